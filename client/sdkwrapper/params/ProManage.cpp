/*
 * Turns the raw entries of a device's list into JSON objects and back, and ties each save to an
 * earlier read. QueryAll keeps the records it received under the device's id; SaveAll fetches
 * them, lays the caller's array over them and sends the result, so without a completed read there
 * is nothing to save. Working on the stored records rather than fresh ones is what carries the
 * reserved bytes back to the device.
 */
#include "ProManage.h"

#include <utility>
#include <vector>

#include "ParamByteKey.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace promanage_layout {

using vnparam::ParamByteKey;
using vnparam::ParamField;
using vnparam::ParamText;

using ProtocolMask = ParamField<4, uint32_t>;
// 9 to 11 reserved.
using ProtocolName = ParamText<12, 16>;
using MainPort = ParamField<28, uint32_t>;
// 34, 35 reserved.
using MainSourcePath = ParamText<36, 120>;
using SubPort = ParamField<156, uint32_t>;
// 162, 163 reserved.
using SubSourcePath = ParamText<164, 120>;
// One table serves both directions, so a key added here is handed out and written back together.
// The sub stream repeats the main stream's arrangement 128 bytes later: 28, 32 and 36 become 156,
// 160 and 164.
constexpr ParamByteKey kByteKeys[] = {vnparam::byte_switch(8, "EnableSubStream"), {32, "MainType"},
                                      {33, "MainTransmisson"},
                                      {160, "SubType"},       {161, "SubTransmisson"}};
// 12 + 16 = 28, 36 + 120 = 156 and 164 + 120 = 284; a text width changed alone stops the build.
static_assert(ProtocolName::offset + ProtocolName::width == MainPort::offset, "the main stream follows the name");
static_assert(MainSourcePath::offset + MainSourcePath::width == SubPort::offset, "the sub stream follows the main");
static_assert(SubSourcePath::offset + SubSourcePath::width == ProManage::kRecordBytes, "the sub path ends the entry");

}  // namespace promanage_layout
}  // namespace

ProManage::ProManage() : ParamListPage(kMessage) {}

Json::Value ProManage::StructToJson(const Record& record, int index)
{
    using namespace promanage_layout;
    using vnparam::get;
    using vnparam::get_text;
    Json::Value out(Json::objectValue);
    out["ch"] = index;
    out["ProtocolMask"] = Json::UInt(get<ProtocolMask>(record));
    out["ProtocolName"] = get_text<ProtocolName>(record);
    out["MainPort"] = Json::UInt(get<MainPort>(record));
    out["MainSourcePath"] = get_text<MainSourcePath>(record);
    out["SubPort"] = Json::UInt(get<SubPort>(record));
    out["SubSourcePath"] = get_text<SubSourcePath>(record);
    vnparam::byte_keys_to_json(record, kByteKeys, out);
    return out;
}

void ProManage::JsonToStruct(vnparam::ParamJsonIn& in, Record& record)
{
    using namespace promanage_layout;
    using vnparam::put;
    using vnparam::put_text;
    // The mask and ports are handed out unsigned; a negative or wider number is refused.
    put<ProtocolMask>(record, in.asInt64("ProtocolMask"));
    put_text<ProtocolName>(record, in.asString("ProtocolName"));
    put<MainPort>(record, in.asInt64("MainPort"));
    put_text<MainSourcePath>(record, in.asString("MainSourcePath"));
    put<SubPort>(record, in.asInt64("SubPort"));
    put_text<SubSourcePath>(record, in.asString("SubSourcePath"));
    vnparam::byte_keys_from_json(in, kByteKeys, record);
    vnparam::set_record_size(record);
}

std::string ProManage::QueryAll(bool defaults)
{
    const vnparam::ParamDeviceId id = deviceId();
    // Dropped before the request goes out, so that after a failed or refused read SaveAll finds
    // nothing instead of an older list.
    held().clear(id);
    std::vector<Record> records;
    const int result = queryRecords(vnparam::ParamChannelMaskRequest::all(), defaults, records);
    if (result == vnparam::ParamExchange::kFailed) return kAnswerFailed;
    if (result == vnparam::ParamExchange::kNoRight) {
        if (!defaults) return kAnswerNoRight;
        // Refused defaults count as read, with what was delivered (nothing); held, an empty
        // list would let a save empty the device's list.
        return answerList(records);
    }
    // Built before the records are moved away below, which leaves the vector's contents
    // unspecified.
    std::string answer = answerList(records);
    held().set(id, std::move(records));
    return answer;
}

int ProManage::SaveAll(std::string text)
{
    std::vector<Record> records;
    if (!held().get(deviceId(), records)) return kSaveFailed;
    Json::Value array;
    if (!vnparam::ParamJsonText::parseSaveArray(text, array)) return kSaveFailed;
    // A failure here returns before sendList, so a partly written list is not sent.
    if (!writeList(array, records)) return kSaveFailed;
    return sendList(records);
}
