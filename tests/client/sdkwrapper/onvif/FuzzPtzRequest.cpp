// Fuzz entry of the ONVIF PTZ job's request reader: any text, and requests whose keys
// and values the bytes choose, answer one of the job's codes and never throw. The SDK
// handle is one the SDK does not know, so nothing leaves the process.
#include <cstddef>
#include <cstdint>
#include <string>

#include <json/json.h>

#include "onvif_ptz_control_impl.h"

namespace {

const char* const kTypes[] = {"normal", "preset", "cruise", ""};
const char* const kOperations[] = {"up", "zoom in", "focus near", "iris open", "scan line", "call", "set", "clear", "x"};
const char* const kKeys[] = {"ptz type", "channel", "operation", "flag", "speed", "index"};

bool Known(int code)
{
    return code == 0 || code == -1 || code == -3 || code == -12;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int unknownHandle = 0;
    const onvif_ptz_control_impl ptz;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!Known(ptz(text.c_str(), &unknownHandle))) __builtin_trap();

    // A request built from the bytes: each byte pair sets one key to a value of some type.
    Json::Value request(Json::objectValue);
    request["ptz type"] = kTypes[size % 4];
    request["operation"] = kOperations[size % 9];
    for (size_t i = 0; i + 1 < size; i += 2) {
        const char* key = kKeys[data[i] % 6];
        const int64_t value = int64_t(int8_t(data[i + 1])) * 0x01010101;
        switch (data[i] >> 6) {
        case 0: request[key] = Json::Int64(value); break;
        case 1: request[key] = Json::UInt64(uint32_t(value)); break;
        case 2: request[key] = std::string(1, char(data[i + 1])); break;
        default: request[key] = Json::Value(Json::arrayValue); break;
        }
    }
    const std::string built = Json::writeString(Json::StreamWriterBuilder(), request);
    if (!Known(ptz(built.c_str(), &unknownHandle))) __builtin_trap();
    return 0;
}
