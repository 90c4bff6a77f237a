// Fuzz entry of the firmware check's answers: the FTP check's answer text turned into a
// notice, and any JSON object judged as a notice. The notice built from an answer always
// judges as an FTP notice.
#include "vnUpgrade.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    vnUpgrade upgrade;
    QString answer = QString::fromUtf8(bytes);
    const QJsonObject notice = upgrade.createData(answer);
    const int files = vnUpgrade::analysisData(notice);
    int status = 0;
    vnUpgrade::checkedInt(QJsonDocument::fromJson(answer.toUtf8()).object().value(QStringLiteral("status")), status);
    if (files != status) {
        std::abort();
    }
    (void)vnUpgrade::analysisData(QJsonDocument::fromJson(bytes).object());
    return 0;
}
