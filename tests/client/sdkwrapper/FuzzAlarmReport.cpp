// Fuzz entry of the alarm report translations: any report of any type, from any device the
// login reply can describe, gives a kind and object or nothing, keeps the table's states
// within 0-2 and reads nothing outside the report.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "alarm_report_json.h"
#include "connection.h"
#include "json_read.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Type (2 bytes), device kind, channel count, flags, record status, then the report.
    constexpr std::size_t kHead = 6;
    if (size < kHead) return 0;
    uint16_t type;
    std::memcpy(&type, data, sizeof type);
    DevLoginRsp reply{};
    reply.HighType = uint32_t(data[2] & 0xF) << 8;
    reply.ChannelNum = data[3];
    reply.Flags247 = uint8_t(data[4] & 0x4);
    reply.ControlBit2 = data[4] & 0x8;
    reply.PageControl = (data[4] & 0x10) != 0 ? 1u << 18 : 0;
    const uint32_t recordStatus = data[5] & 1;
    // An exact copy, so that a read past the report is a read past this heap block.
    const std::vector<uint8_t> report(data + kHead, data + size);
    const void* bytes = report.empty() ? nullptr : report.data();
    const uint32_t length = uint32_t(report.size());

    const auto device = alarm_report_json::facts_of(reply);
    const auto records = connection::parse_channel_status(bytes, length, device.channels);
    std::string kind;
    Json::Value object;
    if (alarm_report_json::report_object(type, bytes, length, device, records, kind, object)) {
        if (kind.empty() || vnwrap::write_json(object).empty()) std::abort();
    }
    uint8_t online[alarm_report_json::kMaxChannels] = {};
    alarm_report_json::apply_video_loss(bytes, length, device.channels, online);
    alarm_report_json table;
    table.apply(type, bytes, length, device, recordStatus);
    table.apply(type, bytes, length, device, recordStatus ^ 1);
    const Json::Value rows = table.table(device.channels);
    if (rows.size() != device.channels) std::abort();
    for (const Json::Value& row : rows) {
        for (const std::string& key : row.getMemberNames()) {
            if (row[key].asInt() < 0 || row[key].asInt() > 2) std::abort();
        }
    }
    return 0;
}
