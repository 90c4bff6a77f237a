/*
 * Parses a login answer with Qt's JSON reader and hands it on only when it is a non-empty object.
 */
#include "LoginRspObject.h"

#include <QByteArray>
#include <QJsonDocument>

#include <cstring>

namespace vnfacade {

bool loginRspObject(const char* buffer, int size, QJsonObject& out)
{
    if (buffer == nullptr || size <= 0) return false;
    const auto length = int(strnlen(buffer, std::size_t(size)));
    // fromRawData does not copy, so the buffer must stay unchanged until fromJson returns.
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromRawData(buffer, length));
    if (!document.isObject()) return false;
    QJsonObject object = document.object();
    if (object.isEmpty()) return false;
    out = object;
    return true;
}

}  // namespace vnfacade
