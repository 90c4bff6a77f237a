// Fuzz entry of the export check of the device's parameter file: the bytes as a whole
// parameter request and, since random bytes are seldom JSON, as the "data" text of a
// well-formed one and as the texts of a well-formed data object; the operator's choice is a cancel or one of a few paths. A request the
// check rewrites must come out as JSON whose "data" holds the chosen file's name; any other
// page passes unchanged.
#include <QFileInfo>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "vnWebJson.h"
#include "vnWebPageCommands.h"

namespace {

constexpr int kDeviceExport = 161121;

void check(int message, Json::Value request, const QString& chosen)
{
    const Json::Value before = request;
    QString rewritten;
    const bool accepted = vnWebPageCommands::exportCheck(message, request, rewritten,
                                                         [&](const QString&) { return chosen; });
    if (message != kDeviceExport) {
        if (!accepted || !rewritten.isEmpty() || !(request == before)) std::abort();
        return;
    }
    if (!accepted) return;
    if (chosen.isEmpty()) std::abort();
    Json::Value sent;
    Json::Value data;
    if (!vnWebJson::parse(rewritten.toStdString(), sent) || !vnWebJson::parse(vnWebJson::readString(sent, "data"), data))
        std::abort();
    const std::string name = vnWebJson::readString(data, "fileName");
    if (name.empty() || name.find('/') != std::string::npos) std::abort();
    // The folder written into is the chosen path's, never one the request named.
    if (vnWebJson::readString(data, "filePath") != QFileInfo(chosen).absolutePath().toStdString()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size == 0) return 0;
    const uint8_t control = bytes[0];
    const std::string text(reinterpret_cast<const char*>(bytes + 1), size - 1);
    static const char* const kChoices[] = {"", "/tmp/out/param.bin", "/tmp/out/", "relative name", "/tmp/\xC3\xA9t\xC3\xA9"};
    const QString chosen = QString::fromUtf8(kChoices[control % 5]);
    const int message = (control & 0x80) != 0 ? 1000 : kDeviceExport;

    Json::Value whole;
    if (vnWebJson::parse(text, whole)) check(message, whole, chosen);

    Json::Value wrapped(Json::objectValue);
    wrapped["message"] = message;
    wrapped["optType"] = 0;
    wrapped["data"] = text;
    check(message, wrapped, chosen);

    // A well-formed data object whose texts are the bytes.
    Json::Value data(Json::objectValue);
    data["filePath"] = text;
    data["fileName"] = text;
    wrapped["data"] = vnWebJson::fastWrite(data);
    check(message, wrapped, chosen);
    return 0;
}
