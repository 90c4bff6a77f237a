/*
 * Converts the registration record to a JSON object and back, field by field. The layout namespace
 * names offsets and widths once and both directions go through it, so a field moved there moves
 * for reading and writing alike. The header's overrides pass the base page's calls to the two
 * static conversions, which hold no state: all data travels through the arguments.
 */
#include "GB28181.h"

#include "ParamByteKey.h"
#include "ParamSecret.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace gb28181_layout {

using vnparam::ParamByteKey;
using vnparam::ParamField;
using vnparam::ParamText;

using ServerPort = ParamField<4, uint32_t>;
using ServerIp = ParamText<8, 32>;
using ServerId = ParamText<40, 64>;
using DeviceId = ParamText<104, 64>;
constexpr std::size_t kChannelIds = 168;
constexpr std::size_t kChannelIdBytes = 64;
using Pwd = ParamText<4264, 32>;
using AlarmId = ParamText<4296, 32>;
// One table serves both conversions, so a byte key added here is handed out and taken back
// together.
constexpr ParamByteKey kByteKeys[] = {vnparam::byte_switch(4328, "enableflag"), {4329, "transprotocol"}};
// 4330 and 4331 reserved.
using LocalPort = ParamField<4332, uint32_t>;
// 4336 to 4347 reserved.
static_assert(kChannelIds + GB28181::kChannelIds * kChannelIdBytes == Pwd::offset,
              "the password follows the 64 channel identifiers");
// 4332 + 4 + 12 = 4348.
static_assert(LocalPort::offset + LocalPort::width + 12 == GB28181::kRecordBytes,
              "twelve reserved bytes end the record");

// Takes i from 0 to 63: slot 0 starts at 168, slot 63 at 168 + 63 * 64 = 4200 and ends at 4264,
// where the password begins.
std::size_t channelAt(int i)
{
    return kChannelIds + std::size_t(i) * kChannelIdBytes;
}

}  // namespace gb28181_layout
}  // namespace

GB28181::GB28181() : ParamSinglePage(kMessage) {}

Json::Value GB28181::StructToJson(const Record& record)
{
    using namespace gb28181_layout;
    using vnparam::get_text;
    Json::Value out(Json::objectValue);
    out["server_port"] = Json::UInt(vnparam::get<ServerPort>(record));
    out["server_ip"] = get_text<ServerIp>(record);
    out["server_id"] = get_text<ServerId>(record);
    out["device_id"] = get_text<DeviceId>(record);
    Json::Value ids(Json::arrayValue);
    // kChannelIds is the class's count, 64, here and in JsonToStruct: class scope is searched
    // before the names the using-directive brings in. In channelAt the same name is the layout's
    // offset, 168.
    for (int i = 0; i < kChannelIds; ++i) {
        ids.append(vnparam::read_text(record.data(), record.size(), channelAt(i), kChannelIdBytes));
    }
    out["channel_nvr_id"] = ids;
    out["pwd"] = vnparam::get_secret<Pwd>(record, "pwd");
    out["alarm_id"] = get_text<AlarmId>(record);
    vnparam::byte_keys_to_json(record, kByteKeys, out);
    out["local_port"] = Json::UInt(vnparam::get<LocalPort>(record));
    return out;
}

void GB28181::JsonToStruct(vnparam::ParamJsonIn& in, Record& record)
{
    using namespace gb28181_layout;
    using vnparam::put_text;
    // The ports are handed out unsigned; a negative or wider number is refused.
    vnparam::put<ServerPort>(record, in.asInt64("server_port"));
    put_text<ServerIp>(record, in.asString("server_ip"));
    put_text<ServerId>(record, in.asString("server_id"));
    put_text<DeviceId>(record, in.asString("device_id"));
    // Entries the array does not reach are emptied; entries past the 64th are ignored.
    const Json::Value& ids = in.array("channel_nvr_id");
    for (int i = 0; i < kChannelIds; ++i) {
        const std::string id = Json::ArrayIndex(i) < ids.size() ? in.toString(ids[Json::ArrayIndex(i)]) : std::string();
        vnparam::write_text(record.data(), record.size(), channelAt(i), kChannelIdBytes, id);
    }
    vnparam::put_secret<Pwd>(record, in, "pwd");
    put_text<AlarmId>(record, in.asString("alarm_id"));
    vnparam::byte_keys_from_json(in, kByteKeys, record);
    vnparam::put<LocalPort>(record, in.asInt64("local_port"));
}
