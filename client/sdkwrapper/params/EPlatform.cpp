/*
 * Maps the device's single 2400-byte SIP platform record to JSON and back, and reads it with a
 * list query whose leading header is the record. QueryAll lays the delivered bytes over the copy
 * held from the last read, holds the result and answers it. What is held therefore affects later
 * answers, and the failure paths decide whether it survives.
 */
#include "EPlatform.h"

#include <vector>

#include "ParamChannelMaskRequest.h"
#include "ParamItems.h"
#include "ParamSecret.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace eplatform_layout {

using vnparam::ParamField;
using vnparam::ParamText;

using DeviceName = ParamText<4, 128>;
// 132 to 163 reserved.
using Passwd = ParamText<164, 64>;
using DeviceId = ParamText<228, 32>;
using ChannelId = ParamText<260, 2048>;
// Four separate bytes rather than a text, so the address is converted as an item array in both
// directions.
constexpr std::size_t kPlatformIp = 2308;
constexpr std::size_t kPlatformIpBytes = 4;
// 2312 to 2323 reserved.
using PlatformId = ParamText<2324, 32>;
using ScenesId = ParamText<2356, 32>;
using SipPort = ParamField<2388, int32_t>;
using RtspPort = ParamField<2392, int32_t>;
using Expire = ParamField<2396, uint8_t>;
// 2397 reserved.
using RemotePort = ParamField<2398, int16_t>;
// 260 + 2048 = 2308.
static_assert(ChannelId::offset + ChannelId::width == kPlatformIp, "the address follows the channel identifiers");
// 2398 + 2 = 2400.
static_assert(RemotePort::offset + RemotePort::width == EPlatform::kRecordBytes, "the remote port ends the record");

}  // namespace eplatform_layout
}  // namespace

EPlatform::EPlatform() : ParamSinglePage(kMessage) {}

Json::Value EPlatform::StructToJson(const Record& record)
{
    using namespace eplatform_layout;
    using vnparam::get;
    using vnparam::get_text;
    Json::Value out(Json::objectValue);
    out["device_name"] = get_text<DeviceName>(record);
    // Uses the secret helper instead of get_text; JsonToStruct stores the field through the
    // matching put_secret, and the two must stay paired.
    out["passwd"] = vnparam::get_secret<Passwd>(record, "passwd");
    out["device_id"] = get_text<DeviceId>(record);
    out["channel_id"] = get_text<ChannelId>(record);
    out["platform_ip"] = vnparam::ParamItems::itemArray(record.data() + kPlatformIp, kPlatformIpBytes);
    out["platform_id"] = get_text<PlatformId>(record);
    out["scenes_id"] = get_text<ScenesId>(record);
    out["sip_port"] = get<SipPort>(record);
    out["rtsp_port"] = get<RtspPort>(record);
    out["expire"] = get<Expire>(record);
    out["remotePort"] = get<RemotePort>(record);
    return out;
}

void EPlatform::JsonToStruct(vnparam::ParamJsonIn& in, Record& record)
{
    using namespace eplatform_layout;
    using vnparam::put;
    using vnparam::put_text;
    put_text<DeviceName>(record, in.asString("device_name"));
    vnparam::put_secret<Passwd>(record, in, "passwd");
    put_text<DeviceId>(record, in.asString("device_id"));
    put_text<ChannelId>(record, in.asString("channel_id"));
    vnparam::ParamItems::readItemArray(in, in.array("platform_ip"), record.data() + kPlatformIp, kPlatformIpBytes);
    put_text<PlatformId>(record, in.asString("platform_id"));
    put_text<ScenesId>(record, in.asString("scenes_id"));
    put<SipPort>(record, in.asInt("sip_port"));
    put<RtspPort>(record, in.asInt("rtsp_port"));
    put<Expire>(record, in.asInt("expire"));
    put<RemotePort>(record, in.asInt("remotePort"));
}

// Asks for all channels but uses only the reply's header. The outcomes differ in what stays held:
// a failure or refused current values clear it, refused defaults leave it alone, and a success
// replaces it.
std::string EPlatform::QueryAll(bool defaults)
{
    const vnparam::ParamDeviceId id = deviceId();
    std::vector<Record> before;
    // Anything but exactly one held record counts as none. The local name hides the held() method,
    // which is why the calls here go through `this`.
    const bool held = this->held().get(id, before) && before.size() == 1;
    const vnparam::ParamChannelMaskRequest mask = vnparam::ParamChannelMaskRequest::all();
    vnparam::ParamQuery query;
    query.command = command();
    // The query keeps a pointer to the local mask, so the mask must live until the exchange
    // returns.
    query.block = &mask;
    // Asks for a header as long as the record, which is how the record arrives in reply.header.
    query.headerBytes = kRecordBytes;
    query.defaults = defaults;
    vnparam::ParamReply reply;
    const int result = vnparam::ParamExchange::query(device(), query, reply);
    if (result == vnparam::ParamExchange::kFailed) {
        this->held().clear(id);
        return kAnswerFailed;
    }
    // The record is not cleared before a read: what the device does not deliver stays as
    // the last read of this device left it.
    Record record = held ? before.front() : vnparam::sized_record<kRecordBytes>();
    if (result == vnparam::ParamExchange::kNoRight) {
        if (!defaults) {
            this->held().clear(id);
            return kAnswerNoRight;
        }
        // Refused defaults count as read: the answer shows what is held, and nothing new is held.
        return vnparam::ParamJsonText::answer(StructToJson(record));
    }
    // Bounded on both sides. A reply of 100 bytes replaces bytes 0 to 99 and leaves 100 to 2399
    // from the base record, and bytes beyond 2400 are dropped.
    for (std::size_t i = 0; i < kRecordBytes && i < reply.header.size(); ++i) record[i] = reply.header[i];
    // Holds the merged record, not the raw reply, so it becomes the base of the next read.
    this->held().set(id, {record});
    return vnparam::ParamJsonText::answer(StructToJson(record));
}
