// Fuzz entry of the parameter requests: arbitrary request texts, and requests built from the
// bytes with arbitrary types, data texts, page answers and buffer sizes, reach a scripted
// page through vn_query_param and vn_set_param. Every call answers one of the request's
// result codes, and a failed query leaves the buffer as it was.

#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ScriptedParamPage.h"
#include "json_read.h"
#include "vn_sdk_wrapper.h"

namespace {

constexpr int32_t kPage = 990573;  // a scripted page under a key no page of the build takes
constexpr int kBufferBytes = 48;
constexpr char kFill = 'Z';

bool IsResultCode(int code)
{
    return code == 0 || code == -1 || code == -3 || code == -6 || code == -11 || code == -18;
}

void Check(bool condition)
{
    if (!condition) std::abort();
}

void QueryAndSet(void* device, const std::string& request, int size, const std::string& text)
{
    char buffer[kBufferBytes + 1];
    std::memset(buffer, kFill, sizeof buffer);
    const int code = vn_query_param(device, request.c_str(), buffer, size);
    Check(IsResultCode(code));
    if (code != 0) {
        for (char c : buffer) Check(c == kFill);
    } else {
        Check(size > 0 && std::strlen(buffer) < std::size_t(size));
    }
    Check(IsResultCode(vn_set_param(device, request.c_str(), text.c_str())));
}

// A request whose fields come from the bytes: the message is the scripted page or another
// number, the type any 32-bit value, a near-boundary value, or a value of another JSON type.
std::string BuiltRequest(const uint8_t* data, std::size_t size, std::string& rest)
{
    int32_t raw = 0;
    std::memcpy(&raw, data + 1, sizeof raw);
    static const int32_t kNear[] = {0, 254, 255, 299, 300, 554, 555, 800, 900, 1000, 1100, 1200, 1300, 2000, -1};
    Json::Value request(Json::objectValue);
    request["message"] = (data[0] & 1) != 0 ? Json::Value(kPage) : Json::Value(raw);
    switch ((data[0] >> 1) & 7) {
    case 0: request["type"] = raw; break;
    case 1: request["type"] = kNear[std::size_t(uint32_t(raw)) % (sizeof kNear / sizeof kNear[0])]; break;
    case 2: request["type"] = double(raw) + 0.5; break;
    case 3: request["type"] = std::to_string(raw); break;
    case 4: request["type"] = Json::Int64(raw) * 65536; break;
    case 5: break;
    default: request["type"] = kNear[std::size_t(data[0] >> 4) % (sizeof kNear / sizeof kNear[0])]; break;
    }
    rest.assign(reinterpret_cast<const char*>(data) + 5, size - 5);
    if ((data[0] & 0x80) != 0) request["data"] = rest;
    return vnwrap::write_json(request);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static void* device = vn_create_device();
    static paramtest::ScriptedParamPage& page = paramtest::ScriptedParamPage::At(kPage);

    const std::string text(reinterpret_cast<const char*>(data), size);
    page.SetQueryAnswer(text.c_str());
    QueryAndSet(device, text, kBufferBytes, text);

    if (size >= 5) {
        std::string rest;
        const std::string request = BuiltRequest(data, size, rest);
        static const char* const kAnswers[] = {"err", "no_right", "", "{}"};
        page.SetQueryAnswer(data[1] % 5 < 4 ? std::string(kAnswers[data[1] % 5]) : std::string(rest.c_str()));
        page.SetSaveResult(int8_t(data[2]) % 4);
        QueryAndSet(device, request, int(data[3] % (kBufferBytes + 1)) - 1, rest);
    }
    page.TakeCalls();
    return 0;
}
