/*
 * Maps three focus bytes of a channel record to JSON, for the whole list through the base page and
 * for one channel here. The calls depend on each other: QueryOne needs the list in held(), and
 * SaveOne needs the record QueryOne left in one_.
 */
#include "UserAF.h"

#include <vector>

#include "ParamByteKey.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace focus_layout {

using Key = vnparam::ParamByteKey;
constexpr Key kKeys[] = {{8, "AFMode"}, {9, "PowerMode"}, vnparam::byte_switch(10, "TDNAFSwitch")};
static_assert(10 + 1 + 21 == UserAF::kRecordBytes, "21 reserved bytes end the record");

}  // namespace focus_layout
}  // namespace

UserAF::UserAF() : ParamListPage(kMessage) {}

Json::Value UserAF::StructToJson(const Record& record)
{
    using namespace focus_layout;
    Json::Value out(Json::objectValue);
    vnparam::byte_keys_to_json(record, kKeys, out);
    return out;
}

void UserAF::JsonToStruct(vnparam::ParamJsonIn& in, Record& record)
{
    using namespace focus_layout;
    vnparam::byte_keys_from_json(in, kKeys, record);
}

std::string UserAF::QueryOne(int channel)
{
    const vnparam::ParamDeviceId id = deviceId();
    // Dropped before any check, so a failed or refused query leaves SaveOne nothing to edit.
    one_.clear(id, channel);
    std::vector<Record> held;
    // With four held records, channels 0 to 3 pass and 4 fails.
    if (channel < 0 || !this->held().get(id, held) || std::size_t(channel) >= held.size()) return kAnswerFailed;
    std::vector<Record> delivered;
    const int result = queryChannel(channel, delivered);
    if (result == vnparam::ParamExchange::kFailed) return kAnswerFailed;
    if (result == vnparam::ParamExchange::kNoRight) return kAnswerNoRight;
    Record record = vnparam::sized_record<kRecordBytes>();
    // Of several delivered records the last counts; an empty delivery answers the blank record.
    if (!delivered.empty()) record = delivered.back();
    one_.set(id, channel, record);
    Json::Value answer = StructToJson(record);
    answer["chn"] = channel;
    return vnparam::ParamJsonText::answer(answer);
}

int UserAF::SaveOne(int channel, std::string text)
{
    const vnparam::ParamDeviceId id = deviceId();
    Record record{};
    if (!one_.get(id, channel, record)) return kSaveFailed;
    Json::Value object;
    if (!vnparam::ParamJsonText::parseSaveObject(text, object)) return kSaveFailed;
    vnparam::ParamJsonIn in(object);
    JsonToStruct(in, record);
    if (!in.ok()) return kSaveFailed;
    const int result = sendChannel(channel, record);
    // Stored whatever the send returned, so a second save builds on this one.
    one_.set(id, channel, record);
    return result;
}
