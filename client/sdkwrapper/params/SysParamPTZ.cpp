/*
 * Turns PTZ records into JSON and back, in two views that keep separate state. The whole-page view
 * lays a JSON array over the records in held(), checks them for shared addresses and sends them
 * together. The one-channel view keeps its own copies in channels_: QueryOne fills an entry, and
 * SaveOne writes tours over that entry and sends that channel alone. QueryOne also needs held() to
 * be filled, because it takes the valid channel range from there. Both saves edit held records, so
 * bytes without a JSON key go back as they were held.
 */
#include "SysParamPTZ.h"

#include <set>

#include "CVNDevice.h"
#include "ParamByteKey.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace ptz_layout {

using vnparam::ParamField;
using vnparam::get;
using vnparam::put;
using Record = SysParamPTZ::Record;

using StructSize = ParamField<0, uint32_t>;
using Cruise = ParamField<13, uint8_t>;
using Signal = ParamField<15, uint8_t>;  // bits 6-7 the signal type, bit 5 the focus mode
using Number = ParamField<16, uint32_t>;

// Byte offsets and sizes within one record. Byte b of point p in tour t is at 276 + t * 128 + p *
// 4 + b, so tour 1, point 2, byte 3 is at 276 + 128 + 8 + 3 = 415.
constexpr std::size_t kCruiseTimeList = 20;
constexpr std::size_t kTourList = 276;
constexpr std::size_t kTourBytes = 128;
constexpr std::size_t kPointBytes = 4;
static_assert(kCruiseTimeList + SysParamPTZ::kCruiseTimes == kTourList, "the cruise times end where the tours begin");
static_assert(kTourList + SysParamPTZ::kTours * kTourBytes == SysParamPTZ::kRecordBytes, "the tours end the record");
static_assert(SysParamPTZ::kPoints * kPointBytes == kTourBytes, "a tour is 32 points");

constexpr int kSignalShift = 6;
constexpr uint8_t kFocusBit = 1u << 5;
// Bits 0 to 4 of the signal byte have no JSON key, so a save must carry them over from the held
// record.
constexpr uint8_t kKeptBits = 0x1F;

// Devices of these user-interface types check PTZ addresses themselves.
constexpr uint8_t kUiTypesCheckingAddresses[] = {50, 52};

using Key = vnparam::ParamByteKey;
// Used for both directions, so an entry added here is shown and saved alike.
constexpr Key kSerialKeys[] = {{8, "Protocol"}, {9, "Baudrate"}, {10, "DataBit"},
                               {11, "StopBit"}, {12, "Check"},   vnparam::byte_switch(13, "EnablePtzCruise")};
// The position in this list is the byte's position within the point, so the order is part of the
// record layout.
constexpr const char* kPointKeys[] = {"preset", "speed", "delay", "reservel"};

}  // namespace ptz_layout
}  // namespace

SysParamPTZ::SysParamPTZ() : ParamListPage(kMessage) {}

Json::Value SysParamPTZ::StructToJson(const Record& record, int index)
{
    using namespace ptz_layout;
    Json::Value out(Json::objectValue);
    out["ch"] = index;
    vnparam::byte_keys_to_json(record, kSerialKeys, out);
    out["Number"] = Json::UInt(get<Number>(record));
    // Shown only. JsonToStruct never reads it back, so a changed value in the JSON has no effect
    // on the record.
    out["StructSize"] = Json::UInt(get<StructSize>(record));
    out["SignalType"] = get<Signal>(record) >> kSignalShift;
    out["FocusMode"] = (get<Signal>(record) & kFocusBit) != 0 ? 1 : 0;
    return out;
}

// Writes over an existing record and leaves bytes it has no key for alone; `record` must therefore
// already hold the channel's data.
void SysParamPTZ::JsonToStruct(vnparam::ParamJsonIn& in, Record& record)
{
    using namespace ptz_layout;
    vnparam::byte_keys_from_json(in, kSerialKeys, record);
    const uint32_t signal = in.asUInt("SignalType") & 0x03u;
    const uint32_t focus = in.asUInt("FocusMode") & 0x01u;
    // With 0x47 held, SignalType 2 and FocusMode 1 give 0x07 | 0x80 | 0x20 = 0xA7. The masks above
    // cut both inputs to their bit widths, so a SignalType of 5 is stored as 1 and cannot spill
    // out of its two bits.
    put<Signal>(record, (get<Signal>(record) & kKeptBits) | signal << kSignalShift | (focus != 0 ? kFocusBit : 0));
    put<Number>(record, in.asUInt("Number"));
}

Json::Value SysParamPTZ::ToursToJson(const Record& record)
{
    using namespace ptz_layout;
    Json::Value out(Json::objectValue);
    Json::Value times(Json::arrayValue);
    for (std::size_t k = 0; k < std::size_t(SysParamPTZ::kCruiseTimes); ++k) times.append(record[kCruiseTimeList + k]);
    out["ChnCruiseTime"] = times;
    Json::Value tours(Json::arrayValue);
    for (std::size_t t = 0; t < std::size_t(kTours); ++t) {
        Json::Value tour(Json::arrayValue);
        for (std::size_t p = 0; p < std::size_t(kPoints); ++p) {
            const std::size_t at = kTourList + t * kTourBytes + p * kPointBytes;
            Json::Value point(Json::objectValue);
            for (std::size_t b = 0; b < kPointBytes; ++b) point[kPointKeys[b]] = record[at + b];
            tour.append(point);
        }
        tours.append(tour);
    }
    out["Tour"] = tours;
    return out;
}

// Reads "Tour" alone; the cruise times that ToursToJson shows stay as they are in the record. A
// failure can leave the record half written, so the caller has to check `in` and drop the record,
// as SaveOne does with its copy.
void SysParamPTZ::JsonToTours(vnparam::ParamJsonIn& in, Record& record)
{
    using namespace ptz_layout;
    const Json::Value& tours = in.array("Tour");
    static const Json::Value none;
    for (Json::ArrayIndex t = 0; t < Json::ArrayIndex(kTours); ++t) {
        // A missing tour or point is written as zeros.
        const Json::Value& tour = t < tours.size() ? tours[t] : none;
        if (!tour.isNull() && !tour.isArray()) {
            in.fail();
            return;
        }
        for (Json::ArrayIndex p = 0; p < Json::ArrayIndex(kPoints); ++p) {
            // Each point gets its own reader, so its failure has to be passed on to `in` below or
            // the caller would not see it.
            vnparam::ParamJsonIn point(p < tour.size() ? tour[p] : none);
            const std::size_t at = kTourList + t * kTourBytes + p * kPointBytes;
            for (std::size_t b = 0; b < kPointBytes; ++b) record[at + b] = point.asByte(kPointKeys[b]);
            if (!point.ok()) in.fail();
        }
    }
}

bool SysParamPTZ::AddressesClash(const std::vector<Record>& records, std::size_t channels)
{
    using namespace ptz_layout;
    std::set<uint32_t> seen;
    for (std::size_t i = 0; i < records.size() && i < channels; ++i) {
        const uint32_t number = get<Number>(records[i]);
        // Channels whose cruise byte is not 1, or whose address is 0, take no part: two channels
        // at address 0 do not clash.
        if (get<Cruise>(records[i]) != 1 || number == 0) continue;
        // insert reports false for a number already in the set, so addresses 7, 3, 7 clash at the
        // third channel.
        if (!seen.insert(number).second) return true;
    }
    return false;
}

int SysParamPTZ::SaveAll(std::string text)
{
    using namespace ptz_layout;
    // A local copy: text that fails to parse or apply returns before held() is set, and the held
    // records stay unchanged.
    std::vector<Record> records;
    if (!held().get(deviceId(), records) || records.empty()) return kSaveFailed;
    Json::Value array;
    if (!vnparam::ParamJsonText::parseSaveArray(text, array)) return kSaveFailed;
    if (!writeList(array, records)) return kSaveFailed;
    std::size_t analog = 0;
    bool devicesChecks = false;
    // Without a device `analog` stays 0, so AddressesClash looks at no channel.
    if (const CVNDevice* dev = device()) {
        const DevLoginRsp login = dev->login_reply();
        analog = login.AnalogChNum;
        for (uint8_t type : kUiTypesCheckingAddresses) devicesChecks = devicesChecks || login.UiType == type;
    }
    if (!devicesChecks && AddressesClash(records, analog)) {
        held().set(deviceId(), std::move(records));
        return kSaveAddressClash;
    }
    // Sent with the lengths the device delivered.
    const int result =
        vnparam::ParamExchange::send(device(), command(), nullptr, records.front().data(), records.size());
    // Set after the send, which reads the buffer of `records`; the move may empty it.
    held().set(deviceId(), std::move(records));
    return vnparam::save_result(result);
}

std::string SysParamPTZ::QueryOne(int channel)
{
    const vnparam::ParamDeviceId id = deviceId();
    std::vector<Record> whole;
    if (channel < 0 || !held().get(id, whole) || std::size_t(channel) >= whole.size()) return kAnswerFailed;
    std::vector<ChannelRecord> kept;
    channels_.get(id, kept);
    // Drops the channel's old entry, which keeps at most one entry per channel. It is stored
    // before the query, so after a failed or refused query SaveOne finds no entry and returns
    // kSaveFailed instead of writing over old data.
    for (auto it = kept.begin(); it != kept.end();) it = it->channel == channel ? kept.erase(it) : it + 1;
    channels_.set(id, kept);

    std::vector<Record> delivered;
    const int result = queryChannel(channel, delivered);
    if (result == vnparam::ParamExchange::kFailed) return kAnswerFailed;
    if (result == vnparam::ParamExchange::kNoRight) return kAnswerNoRight;
    ChannelRecord entry;
    entry.channel = channel;
    entry.record = vnparam::sized_record<kRecordBytes>();
    // The last record counts if several were delivered; with none, the fresh record above is kept
    // and shown.
    if (!delivered.empty()) entry.record = delivered.back();
    kept.push_back(entry);
    channels_.set(id, std::move(kept));
    return vnparam::ParamJsonText::answer(ToursToJson(entry.record));
}

int SysParamPTZ::SaveOne(int channel, std::string text)
{
    const vnparam::ParamDeviceId id = deviceId();
    std::vector<ChannelRecord> kept;
    if (!channels_.get(id, kept)) return kSaveFailed;
    auto it = kept.begin();
    while (it != kept.end() && it->channel != channel) ++it;
    if (it == kept.end()) return kSaveFailed;
    Json::Value object;
    if (!vnparam::ParamJsonText::parseSaveObject(text, object)) return kSaveFailed;
    // Edited as a copy, so tours that fail to read leave the held entry as it was.
    Record record = it->record;
    vnparam::ParamJsonIn in(object);
    JsonToTours(in, record);
    if (!in.ok()) return kSaveFailed;
    const int result = sendChannel(channel, record);
    it->record = record;
    channels_.set(id, std::move(kept));
    return result;
}
