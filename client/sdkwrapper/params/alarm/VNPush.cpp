/*
 * Builds a registration record from the caller's JSON and sends it to the device in one step.
 * SaveAll parses the text, JsonToStruct checks it and fills the record, and only a fully converted
 * object reaches the send. Each save starts from a new record, so nothing is left over from an
 * earlier one.
 */
#include "VNPush.h"

#include "ParamExchange.h"
#include "ParamJsonText.h"
#include "ParamListPage.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace vnpush_layout {

struct Code {
    std::size_t offset;
    const char* key;
};
constexpr Code kCodes[] = {
    {4, "msg type"}, {8, "device type"}, {12, "push flag"}, {16, "push type"}, {20, "status"}};

constexpr std::size_t kTextBytes = 256;
struct Text {
    std::size_t offset;
    const char* key;
};
constexpr Text kTexts[] = {{32, "device token"}, {288, "channel id"},  {544, "api key"},   {800, "secret key"},
                           {1056, "deviece name"}, {1312, "phone name"}, {1568, "phone type"}};
// The texts follow each other every 256 bytes from 32 on, and the last ends at 1568 + 256 = 1824.
static_assert(kTexts[6].offset + kTextBytes == VNPush::kRecordBytes, "the texts end the record");

}  // namespace vnpush_layout
}  // namespace

// The record is reset before anything is checked, so after false it may be partly filled and must
// not be sent. timeoutMs is set only on success.
bool VNPush::JsonToStruct(const Json::Value& object, Record& record, uint32_t& timeoutMs)
{
    using namespace vnpush_layout;
    record = vnparam::sized_record<kRecordBytes>();
    vnparam::ParamJsonIn in(object);
    if (!object.isObject()) return false;
    for (const Code& code : kCodes) vnparam::put_at<int32_t>(record.data(), record.size(), code.offset, in.asInt(code.key));
    for (const Text& text : kTexts) {
        // The texts are taken as strings only: a number or a missing token is a caller's
        // mistake, not an empty registration.
        const Json::Value& value = in.value(text.key);
        if (!value.isString()) return false;
        vnparam::write_text(record.data(), record.size(), text.offset, kTextBytes, value.asString());
    }
    const int32_t timeout = in.asInt("time out");
    // The codes read above are judged here too, through ok(). The sign is tested before the cast,
    // since -1 would turn into a wait of 4294967295 ms, about 49 days.
    if (!in.ok() || timeout < 0) return false;
    timeoutMs = uint32_t(timeout);
    return true;
}

int VNPush::SaveAll(std::string text)
{
    Json::Value object;
    if (!vnparam::ParamJsonText::parseSaveObject(text, object)) return kSaveFailed;
    Record record{};
    uint32_t timeoutMs = 0;
    if (!JsonToStruct(object, record, timeoutMs)) return kSaveFailed;
    // The record goes alone, with no list of further records behind it.
    return vnparam::save_result(
        vnparam::ParamExchange::send(device(), uint32_t(kMessage), record.data(), nullptr, 0, timeoutMs));
}
