/*
 * Turns binary device reports into JSON messages and keeps a table of states per channel. A report
 * is first copied into a zero-filled record of its type's full size, so fixed offsets stay in
 * range when the report is short. facts_of takes from the login reply the facts that choose
 * layouts and filters. With them report_object builds one message, while apply writes 0, 1 or 2
 * into rows_, which table lists as JSON. Some recording causes set held flags, and apply then
 * drops alarms of that kind until a clearing cause or reset.
 */
#include "alarm_report_json.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

// Full record sizes in bytes. record_view reads without a bounds check, so an offset plus its
// width must stay within the record it is read from: the short alarm's last word starts at 32 and
// ends at 36.
constexpr std::size_t kLongAlarm = 616;
constexpr std::size_t kShortAlarm = 36;
constexpr std::size_t kVideoLoss = 616;
constexpr std::size_t kAllStatus = 2220;
constexpr std::size_t kChannelRecord = sizeof(RemoteChnStatusRpt);
constexpr std::size_t kChannelInfo = 8;  // where DevChnInfo starts in a channel record
constexpr int kRecorderKind = 6;
constexpr int kCameraKind = 4;
constexpr int kHybridKind = 3;

constexpr uint32_t kLongAlarmBit = 1u << 2;     // byte 247 of the login reply
constexpr uint32_t kPirJsonBit = 1u << 3;       // ControlBit2
constexpr uint32_t kStatusTableBit = 1u << 18;  // PageControl

// table pairs entry k with rows_[c][k], so the order here must follow the column enumerators; the
// strings become the JSON keys.
const char* const kColumnNames[alarm_report_json::kColumns] = {"hdd", "record", "io", "motion", "lens cover",
                                                                "lcd", "sod", "pid", "smart", "pir"};

// A report copied into a zeroed record of the type's size.
class record_view {
public:
    // Bytes past `length` are dropped and missing ones stay 0: a 20-byte report read as a 36-byte
    // record has zeros from offset 20 on. Null data gives an all-zero record.
    record_view(const void* data, uint32_t size, std::size_t length) : bytes_(length, 0)
    {
        if (data != nullptr) std::memcpy(bytes_.data(), data, std::min<std::size_t>(size, length));
    }
    explicit record_view(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

    uint32_t u32(std::size_t at) const
    {
        // Copied rather than read through a cast, because the offset need not be aligned for a
        // word. The bytes are taken in the host's order.
        uint32_t v;
        std::memcpy(&v, &bytes_[at], sizeof v);
        return v;
    }
    int32_t i32(std::size_t at) const { return int32_t(u32(at)); }
    int u8(std::size_t at) const { return bytes_[at]; }
    int i8(std::size_t at) const { return int8_t(bytes_[at]); }
    Json::Value word(std::size_t at) const { return Json::Value(Json::UInt(u32(at))); }
    Json::Value byte(std::size_t at) const { return Json::Value(u8(at)); }
    Json::Value sbyte(std::size_t at) const { return Json::Value(i8(at)); }
    Json::Value int32(std::size_t at) const { return Json::Value(Json::Int(i32(at))); }
    Json::Value text(std::size_t at, std::size_t length) const
    {
        // strnlen stops at the end of the field, so a text that fills it without a NUL does not
        // run on into the next field.
        const char* start = reinterpret_cast<const char*>(&bytes_[at]);
        return Json::Value(std::string(start, strnlen(start, length)));
    }
    Json::Value date(std::size_t at) const
    {
        // A 16-bit year and five single bytes, printed like 2024-03-05-07-08-09. Nothing is
        // range-checked, but even the longest result, 65535-255-255-255-255-255, has 25 characters
        // and fits the buffer.
        uint16_t year;
        std::memcpy(&year, &bytes_[at], sizeof year);
        char out[40];
        std::snprintf(out, sizeof out, "%04d-%02d-%02d-%02d-%02d-%02d", int(year), u8(at + 2), u8(at + 3),
                      u8(at + 4), u8(at + 5), u8(at + 6));
        return Json::Value(out);
    }
    Json::Value words(std::size_t at, std::size_t count) const
    {
        Json::Value array(Json::arrayValue);
        for (std::size_t i = 0; i < count; ++i) array.append(word(at + 4 * i));
        return array;
    }
    // `count` signed bytes, then zeros up to `padded` entries.
    Json::Value bytes(std::size_t at, std::size_t count, std::size_t padded = 0) const
    {
        // Entries are 0 to 255. With `count` 128 and `padded` 256 the second half is zeros that
        // are not read from the record.
        Json::Value array(Json::arrayValue);
        for (std::size_t i = 0; i < count; ++i) array.append(byte(at + i));
        for (std::size_t i = count; i < padded; ++i) array.append(0);
        return array;
    }
    // Channel c's bit: c < 32 in the word at `low`, the others in word (c - 32) / 32 of the
    // `ext_words` words at `ext`.
    bool channel_bit(std::size_t low, std::size_t ext, std::size_t ext_words, std::size_t c) const
    {
        // Channel 70 is 38 past the low word, so it is bit 6 of extension word 1. Eight extension
        // words reach channel 287 and six reach 223; a higher channel gives false without a read.
        if (c < 32) return ((u32(low) >> c) & 1u) != 0;
        const std::size_t n = (c - 32) / 32;
        return n < ext_words && ((u32(ext + 4 * n) >> ((c - 32) % 32)) & 1u) != 0;
    }
    // The lowest channel below `channels` whose bit is set in the mask at `at`; 0 for none.
    std::size_t first_channel(std::size_t at, std::size_t channels) const
    {
        // Mask 0x0C gives channel 2. A result of 0 means channel 0 or an empty mask, so row 0 also
        // takes the reports that name no channel. Channels from 32 up cannot be named by this
        // single word.
        const uint32_t mask = u32(at);
        for (std::size_t c = 0; c < std::min<std::size_t>(channels, 32); ++c) {
            if (((mask >> c) & 1u) != 0) return c;
        }
        return 0;
    }
    const std::vector<uint8_t>& raw() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

// One field of an object: u32 words are unsigned JSON integers, the others signed.
struct field {
    enum kind_t { word, int32, byte, sbyte, date, text, bit } kind;
    const char* key;
    std::size_t at;
    std::size_t length;  // texts: the field's bytes; bits: the bit's number in the byte
};

Json::Value fields_object(const record_view& r, std::initializer_list<field> fields)
{
    Json::Value o(Json::objectValue);
    for (const field& f : fields) {
        switch (f.kind) {
        case field::word: o[f.key] = r.word(f.at); break;
        case field::int32: o[f.key] = r.int32(f.at); break;
        case field::byte: o[f.key] = r.byte(f.at); break;
        case field::sbyte: o[f.key] = r.sbyte(f.at); break;
        case field::date: o[f.key] = r.date(f.at); break;
        case field::text: o[f.key] = r.text(f.at, f.length); break;
        // `length` is the shift here: byte 99 holding 2 gives bBoxEnable 0 and bBoxDisplay 1.
        case field::bit: o[f.key] = (r.u8(f.at) >> f.length) & 1; break;
        }
    }
    return o;
}

// The two layouts put the same keys at different places: AlarmType is at 100 or at 24, and
// IPCDevTypeFlag is a word in one and a byte in the other. The record must have been sized for the
// chosen form, since the long one is read up to byte 564. The short form yields no Abilities key.
Json::Value alarm_object(const record_view& r, bool long_form)
{
    if (long_form) {
        return fields_object(r, {{field::word, "Channel", 0, 0},
                                 {field::int32, "Status", 4, 0},
                                 {field::date, "AlarmTime", 8, 0},
                                 {field::word, "ProtocolType", 20, 0},
                                 {field::word, "Abilities", 24, 0},
                                 {field::word, "AbilitiesEx", 560, 0},
                                 {field::word, "AlarmType", 100, 0},
                                 {field::word, "IPCDevTypeFlag", 92, 0},
                                 {field::byte, "MsgValidFlagIPCWeb", 96, 0},
                                 {field::bit, "bBoxEnable", 99, 0},
                                 {field::bit, "bBoxDisplay", 99, 1}});
    }
    return fields_object(r, {{field::word, "Channel", 0, 0},
                             {field::int32, "Status", 4, 0},
                             {field::date, "AlarmTime", 8, 0},
                             {field::word, "ProtocolType", 16, 0},
                             {field::word, "AbilitiesEx", 32, 0},
                             {field::word, "AlarmType", 24, 0},
                             {field::byte, "IPCDevTypeFlag", 28, 0},
                             {field::byte, "MsgValidFlagIPCWeb", 29, 0}});
}

Json::Value device_state_object(const record_view& r, const alarm_report_json::device_facts& device)
{
    if (device.long_alarms) {
        return fields_object(r, {{field::word, "Channel", 0, 0},
                                 {field::int32, "Status", 4, 0},
                                 {field::date, "AlarmTime", 8, 0},
                                 {field::sbyte, "RecState", 16, 0},
                                 {field::sbyte, "CurRecType", 17, 0},
                                 {field::sbyte, "Schedule", 18, 0},
                                 {field::sbyte, "RecEnable", 19, 0},
                                 {field::word, "ProtocolType", 20, 0},
                                 {field::word, "Abilities", 24, 0},
                                 {field::word, "AbilitiesEx", 560, 0},
                                 {field::word, "IPCDevTypeFlag", 92, 0},
                                 {field::byte, "InputNum", 97, 0},
                                 {field::byte, "OutputNum", 98, 0},
                                 {field::byte, "chnMode", 552, 0}});
    }
    // Without long alarms only a hybrid device is reported, with its fields nested under "Data".
    // The empty object for other kinds makes report_object return false.
    if (device.kind != kHybridKind) return Json::Value(Json::objectValue);
    Json::Value o(Json::objectValue);
    o["Data"] = fields_object(r, {{field::word, "Channel", 0, 0},
                                  {field::int32, "Status", 4, 0},
                                  {field::date, "AlarmTime", 8, 0},
                                  {field::word, "ProtocolType", 16, 0},
                                  {field::word, "Abilities", 20, 0},
                                  {field::word, "AbilitiesEx", 32, 0},
                                  {field::byte, "IPCDevTypeFlag", 28, 0}});
    return o;
}

Json::Value video_loss_object(const record_view& r, const alarm_report_json::device_facts& device)
{
    Json::Value array(Json::arrayValue);
    // An empty array makes report_object return false.
    if (device.kind != kRecorderKind) return array;
    for (std::size_t c = 0; c < device.channels; ++c) {
        // The first mask says which channels the report speaks of, the second gives their states.
        // With 0x0C in word 0 and 0x04 in word 4 the array holds channel 2 with state 1 and
        // channel 3 with state 0.
        if (!r.channel_bit(0, 28, 8, c)) continue;
        Json::Value entry(Json::objectValue);
        entry["ch"] = Json::UInt(c);
        entry["state"] = r.channel_bit(4, 60, 8, c) ? 1 : 0;
        array.append(entry);
    }
    return array;
}

Json::Value all_status_object(const record_view& r, const alarm_report_json::device_facts& device)
{
    Json::Value o(Json::objectValue);
    o["AlarmTime"] = r.date(0);
    o["RecordEnable"] = r.word(8);
    o["RecordStatus"] = r.word(12);
    o["MotionEnable"] = r.word(16);
    o["MotionStatus"] = r.word(20);
    o["MotionStatusExt"] = r.words(384, 8);
    o["IOEnable"] = r.word(24);
    o["IOStatus"] = r.word(28);
    o["IOStatusExt"] = r.words(416, 8);
    o["VLossStatus"] = r.word(32);
    o["HddStatus"] = r.bytes(36, 8);
    // The codes here and in the eight rows at 448 are the ones apply_device_status breaks up into
    // table columns; in this object they are passed on undecoded.
    o["RecordAllStatus"] = r.bytes(300, 32);
    Json::Value rows(Json::arrayValue);
    for (std::size_t n = 0; n < 8; ++n) rows.append(r.bytes(448 + 32 * n, 32));
    o["RecordAllStatusExt"] = rows;
    o["PirEnable"] = r.word(1408);
    o["PirStatus"] = r.word(1412);
    o["PIRStatusExt"] = r.words(704, 8);
    o["SmokeStatusExt"] = r.words(736, 8);
    o["FtpNewVersFlag"] = r.byte(332);
    o["AudioStatus"] = r.word(336);
    o["IntelligentStatus"] = r.word(372);
    o["CameraCoverSwitch"] = r.word(376);
    o["CameraCoverState"] = r.word(380);
    o["PageIntelligentChn"] = r.bytes(768, 128, 256);
    o["PageIntelligentChnExt"] = r.bytes(1993, 128, 256);
    o["InputNum"] = r.bytes(896, 256);
    o["OutputNum"] = r.bytes(1152, 256);
    o["IntelligentChnStatus"] = r.word(344);
    o["IntelligentChnStatusExt"] = r.words(348, 6);
    o["zeroChSwitch"] = r.byte(335);
    o["AlarmSwitch"] = r.word(2124);
    // The version texts are given for recorders only; VersFlag repeats the byte already stored as
    // FtpNewVersFlag.
    if (device.kind == kRecorderKind) {
        o["OldVer"] = r.text(44, 32);
        o["NewVer"] = r.text(76, 32);
        o["DevType"] = r.text(108, 300 - 108);
        o["VersFlag"] = r.byte(332);
    }
    return o;
}

Json::Value channel_status_object(const std::vector<RemoteChnStatusRpt>& records)
{
    Json::Value array(Json::arrayValue);
    for (const RemoteChnStatusRpt& stored : records) {
        // The offsets below count from DevChnInfo, which starts kChannelInfo bytes into the stored
        // record, so only that part is copied. Without stored records the array stays empty and
        // report_object returns false.
        std::vector<uint8_t> bytes(sizeof(DevChnInfo));
        std::memcpy(bytes.data(), reinterpret_cast<const uint8_t*>(&stored) + kChannelInfo, bytes.size());
        const record_view r(std::move(bytes));
        Json::Value o(Json::objectValue);
        o["DevTypeH"] = r.word(4);
        o["DevTypeL"] = r.word(0);
        o["CurChnName"] = r.text(8, 20);
        o["CurChnState"] = r.sbyte(28);
        o["RecState"] = r.sbyte(29);
        o["CurRecType"] = r.sbyte(30);
        o["MDState"] = r.sbyte(31);
        o["IOState"] = r.sbyte(32);
        o["VLossState"] = r.sbyte(33);
        o["HddState"] = r.sbyte(34);
        o["MDSchedule"] = r.sbyte(35);
        o["AlarmSchedule"] = r.sbyte(36);
        o["ChannelNum"] = r.byte(37);
        o["IPCDevTypeFlag"] = r.byte(38);
        o["ProtocolType"] = r.word(40);
        o["Abilities"] = r.word(44);
        o["chnMode"] = r.sbyte(176);
        o["AbilitiesEx"] = r.word(184);
        o["u8WirelessIpcType"] = r.byte(177);
        o["AbilitiesArr"] = r.words(188, 8);
        o["chnName_EX"] = r.text(48, 128);
        array.append(o);
    }
    return array;
}

// The fixed records: kind, record size and the fields of the object.
struct fixed_report {
    uint16_t type;
    const char* kind;
    std::size_t size;
    // The list only refers to a backing array. Aggregate initialisation of the table at namespace
    // scope keeps these arrays alive as long as the table; a constructor taking the list would
    // leave this member dangling.
    std::initializer_list<field> fields;
};

// A type number belongs in just one of this table, kAlarmTypes and the switch in report_object.
// All three are consulted in turn, so a later match would replace the kind and object of an
// earlier one.
const fixed_report kFixedReports[] = {
    {113, "VNNetMsgLoginForbidIP", 8, {{field::int32, "times", 4, 0}}},
    {203, "MsgFtpUpgradeAlarm", 4, {{field::byte, "pos", 0, 0}, {field::byte, "status", 1, 0}}},
    {207, "MsgVideoHideAlarm", 20,
     {{field::word, "Channel", 0, 0}, {field::word, "Status", 4, 0}, {field::date, "AlarmTime", 8, 0},
      {field::sbyte, "RecState", 16, 0}}},
    {212, "MsgRecordStatusReport", 32,
     {{field::word, "Type", 0, 0}, {field::date, "AlarmTime", 4, 0}, {field::word, "ChannelNum", 12, 0},
      {field::byte, "RecordStatus", 16, 0}, {field::word, "AllChanRecState", 20, 0}}},
    {213, "MsgHddStatusReport", 44,
     {{field::byte, "HddStatus", 0, 0}, {field::text, "HddSN", 4, 32}, {field::date, "AlarmTime", 36, 0}}},
    {252, "MsgAlarmFishEyeIpcStat", 16, {{field::byte, "curStreamNum", 2, 0}}},
    {253, "MsgAlarmPTZIpcStat", 56,
     {{field::word, "ChannelMask", 4, 0}, {field::word, "curZoomValue", 8, 0}, {field::word, "zoomStep", 12, 0},
      {field::word, "curFocusValue", 16, 0}, {field::word, "focusStep", 20, 0},
      {field::byte, "autoFocusState", 24, 0}}},
    {255, "MsgChNameChange", 264, {{field::word, "chn", 4, 0}, {field::text, "Name", 8, 256}}},
    {256, "MsgDevNameChange", 264, {{field::text, "Name", 8, 256}}},
    {257, "MsgDevParamChangeReport", 140, {{field::word, "chn", 4, 0}, {field::word, "pageType", 8, 0}}},
    {258, "MsgDevPreviewChangeReport", 72,
     {{field::word, "chn", 4, 0}, {field::byte, "FloodLightMode", 8, 0}, {field::byte, "FloodLightValue", 9, 0},
      {field::byte, "AudioAlarmSwitch", 10, 0}, {field::byte, "FlashLight", 11, 0},
      {field::byte, "LineOutVolume", 12, 0}}},
    {286, "MsgCustomReportInfo", 768,
     {{field::int32, "structsize", 0, 0}, {field::int32, "type", 4, 0}, {field::int32, "alarmSwitch", 8, 0},
      {field::text, "s8Reserve", 12, 768 - 12}}},
};

// A report shorter than its record still yields every key, with 0 or an empty text where bytes are
// missing.
Json::Value fixed_object(const fixed_report& report, const void* data, uint32_t size)
{
    return fields_object(record_view(data, size, report.size), report.fields);
}

struct alarm_type {
    uint16_t type;
    const char* kind;
};

// These types share the two layouts of alarm_object. report_object passes them on for cameras, and
// type 187 also for a device with pir_json.
const alarm_type kAlarmTypes[] = {{187, "MsgPirAlarm"},         {191, "MsgMotionAlarm"},
                                  {192, "MsgIOAlarm"},          {215, "MsgIntelIpcPeaAlarm"},
                                  {216, "MsgIpcOSCAlarm"},      {218, "MsgIntelIpcPeaAreaAlarm"},
                                  {251, "MsgAlarmIntManage"}};
constexpr uint16_t kPirAlarm = 187;

bool in(int value, std::initializer_list<int> set)
{
    return std::find(set.begin(), set.end(), value) != set.end();
}

}  // namespace

alarm_report_json::device_facts alarm_report_json::facts_of(const DevLoginRsp& reply)
{
    device_facts facts;
    // The kind is bits 8 to 11 of HighType: 0x0612 gives 6, a recorder.
    facts.kind = int((reply.HighType >> 8) & 0xFu);
    // Capped here because video_loss_object loops up to this count without a cap of its own.
    facts.channels = std::min<std::size_t>(reply.ChannelNum, kMaxChannels);
    facts.long_alarms = (reply.Flags247 & kLongAlarmBit) != 0;
    facts.pir_json = (reply.ControlBit2 & kPirJsonBit) != 0;
    facts.status_table = (reply.PageControl & kStatusTableBit) != 0;
    return facts;
}

// Returns true only with both a kind and a non-empty object. `kind` may be filled in on false, as
// for a video loss report from a device that is no recorder, so callers must test the result. For
// type 611 `data` is not read; the object comes from channel_reports.
bool alarm_report_json::report_object(uint16_t type, const void* data, uint32_t size, const device_facts& device,
                                      const std::vector<RemoteChnStatusRpt>& channel_reports, std::string& kind,
                                      Json::Value& object)
{
    kind.clear();
    object = Json::Value();
    for (const fixed_report& report : kFixedReports) {
        if (report.type != type) continue;
        kind = report.kind;
        object = fixed_object(report, data, size);
    }
    for (const alarm_type& alarm : kAlarmTypes) {
        if (alarm.type != type) continue;
        // Leaves before anything is set, so a refused alarm gives an empty kind and a null object.
        if (device.kind != kCameraKind && !(type == kPirAlarm && device.pir_json)) return false;
        kind = alarm.kind;
        object = alarm_object(record_view(data, size, device.long_alarms ? kLongAlarm : kShortAlarm),
                              device.long_alarms);
    }
    switch (type) {
    case 189:
        kind = "MsgVLossAlarm";
        object = video_loss_object(record_view(data, size, kVideoLoss), device);
        break;
    case 190:
        kind = "MsgDevStatReport";
        object = device_state_object(record_view(data, size, device.long_alarms ? kLongAlarm : kShortAlarm), device);
        break;
    case 610:
        kind = "MsgDevAllStatusReq";
        object = all_status_object(record_view(data, size, kAllStatus), device);
        break;
    case 611:
        kind = "MsgRemoteCHStatusReq";
        object = channel_status_object(channel_reports);
        break;
    default: break;
    }
    // empty() is true for null and for an array or object without members, which is how the
    // builders above decline a report.
    return !kind.empty() && !object.empty();
}

// `online` needs an entry for each channel below the smaller of `channels` and kMaxChannels. Only
// channels named in the report are written, with the state inverted: a set loss bit stores 0. The
// result tells whether a channel was named, and the device kind plays no part.
bool alarm_report_json::apply_video_loss(const void* data, uint32_t size, std::size_t channels, uint8_t* online)
{
    const record_view r(data, size, kVideoLoss);
    bool any = false;
    for (std::size_t c = 0; c < std::min(channels, kMaxChannels); ++c) {
        if (!r.channel_bit(0, 28, 8, c)) continue;
        any = true;
        online[c] = r.channel_bit(4, 60, 8, c) ? 0 : 1;
    }
    return any;
}

void alarm_report_json::reset()
{
    std::memset(rows_, 0, sizeof rows_);
    // Cleared together with the rows: a flag left set would keep apply dropping that alarm on a
    // fresh table.
    motion_held_ = false;
    input_held_ = false;
    pir_held_ = false;
}

// False means the report was not used and the table is unchanged; true means it was applied, even
// if no value differs. record_status matters for type 212 alone, where 1 selects the effects of a
// running recording.
bool alarm_report_json::apply(uint16_t type, const void* data, uint32_t size, const device_facts& device,
                              uint32_t record_status)
{
    const bool camera = device.kind == kCameraKind;
    const std::size_t alarm_size = device.long_alarms ? kLongAlarm : kShortAlarm;
    // Used by the alarm types only; 212 and 610 have layouts of their own and build their own
    // views.
    const record_view alarm(data, size, alarm_size);
    switch (type) {
    case 187:
        // While the flag is held, the 2 that a recording cause put into the column must stay; an
        // alarm would overwrite it with 1 or 0. Types 191 and 192 follow the same rule with their
        // own flags.
        if (!camera || pir_held_) return false;
        apply_event(pir, alarm.raw(), device.channels);
        return true;
    case 191:
        if (!camera || motion_held_) return false;
        apply_event(motion, alarm.raw(), device.channels);
        return true;
    case 192:
        if (!camera || input_held_) return false;
        apply_event(io, alarm.raw(), device.channels);
        return true;
    // These three are accepted from every device kind, and no held flag guards their columns.
    case 215: apply_event(lcd, alarm.raw(), device.channels); return true;
    case 216: apply_event(sod, alarm.raw(), device.channels); return true;
    case 218: apply_event(pid, alarm.raw(), device.channels); return true;
    case 251:
        // long_alarms is tested first because a short record ends at byte 36 and has no byte 96.
        if (!camera || (device.long_alarms && alarm.u8(96) == 1)) return false;
        apply_event(smart, alarm.raw(), device.channels);
        return true;
    case 212:
        if (!camera) return false;
        apply_record_status(record_view(data, size, 32).raw(), device.channels, record_status);
        return true;
    case 610:
        if (!device.status_table) return false;
        apply_device_status(record_view(data, size, kAllStatus).raw(), device.channels);
        return true;
    default: return false;
    }
}

void alarm_report_json::apply_event(column c, const std::vector<uint8_t>& bytes, std::size_t channels)
{
    const record_view r(bytes);
    uint8_t* row = rows_[r.first_channel(0, channels)];
    // Only status 1 sets the column; another value, such as 2 or -1, clears it to 0.
    row[c] = r.i32(4) == 1 ? 1 : 0;
}

void alarm_report_json::apply_record_status(const std::vector<uint8_t>& bytes, std::size_t channels,
                                            uint32_t record_status)
{
    // What a recording of each cause does to its column and to the cause's held flag
    // (none: the flag stays as it is).
    struct effect {
        uint32_t cause;
        column target;
        uint8_t state;
        // A pointer to member lets the static tables name a flag without an object; apply_from
        // applies it to this one.
        bool alarm_report_json::*flag;
        bool held;
    };
    // Cause 2 sets motion to 2 and holds it, so type 191 is refused until cause 5 arrives with a
    // record_status other than 1, which stores 0 and releases it. The flags belong to the whole
    // table, not to a row.
    static const effect kWhileRecording[] = {
        {0, record, 2, nullptr, false},
        {2, motion, 2, &alarm_report_json::motion_held_, true},
        {3, io, 2, &alarm_report_json::input_held_, true},
        {13, smart, 2, nullptr, false},
        {15, pir, 2, &alarm_report_json::pir_held_, true},
    };
    // Causes 13 and 15 act as they do while recording; 5, 6, 14 and 16 are the ones that clear a
    // column.
    static const effect kOtherwise[] = {
        {5, motion, 0, &alarm_report_json::motion_held_, false},
        {6, io, 0, &alarm_report_json::input_held_, false},
        {13, smart, 2, nullptr, false},
        {14, smart, 0, nullptr, false},
        {15, pir, 2, &alarm_report_json::pir_held_, true},
        {16, pir, 0, &alarm_report_json::pir_held_, false},
    };
    const record_view r(bytes);
    uint8_t* row = rows_[r.first_channel(12, channels)];
    // Cleared first, so the record column ends at 2 only for cause 0 with record_status 1. A cause
    // missing from the chosen list changes nothing else.
    row[record] = 0;
    const uint32_t cause = r.u32(0);
    // Generic because the two arrays differ in length and therefore in type.
    const auto apply_from = [&](const auto& effects) {
        for (const effect& e : effects) {
            if (e.cause != cause) continue;
            row[e.target] = e.state;
            if (e.flag != nullptr) this->*e.flag = e.held;
        }
    };
    if (record_status == 1) {
        apply_from(kWhileRecording);
    } else {
        apply_from(kOtherwise);
    }
}

void alarm_report_json::apply_device_status(const std::vector<uint8_t>& bytes, std::size_t channels)
{
    const record_view r(bytes);
    // The hdd column is filled in row 0 alone: byte 36 equal to 1 stores 0, another value stores
    // 2.
    rows_[0][hdd] = r.u8(36) == 1 ? 0 : 2;
    const bool analytics_on = r.u32(372) != 0;
    for (std::size_t c = 0; c < std::min(channels, kMaxChannels); ++c) {
        // The first 32 codes start at 300 and the later ones at 448, so channel 40 reads byte 456.
        const int code = c < 32 ? r.u8(300 + c) : r.u8(448 + (c - 32));
        uint8_t* row = rows_[c];
        // The remaining columns keep what earlier events stored, and the held flags are neither
        // read nor changed here.
        row[record] = row[io] = row[motion] = row[smart] = row[pir] = 0;
        // A code stands for a combination of causes: 3 marks motion alone, 5 motion and io, 13
        // motion, io and smart, and 17 those three and pir.
        if (in(code, {3, 5, 8, 10, 12, 13, 15, 17})) row[motion] = 2;
        if (in(code, {4, 5, 9, 10, 11, 13, 16, 17})) row[io] = 2;
        if (code == 1) row[record] = 2;
        // The order decides which value wins. For motion and io a set bit replaces the code's 2
        // with 1, while for smart and pir the code is applied last and its 2 stays. Code 17 with
        // all four bits set ends as motion 1, io 1, smart 2 and pir 2.
        if (r.channel_bit(20, 384, 8, c)) row[motion] = 1;
        if (r.channel_bit(1412, 704, 8, c)) row[pir] = 1;
        if (r.channel_bit(28, 416, 8, c)) row[io] = 1;
        if (r.channel_bit(344, 348, 6, c)) row[smart] = 1;
        if (in(code, {6, 11, 12, 13, 14, 15, 16, 17})) {
            row[smart] = 2;
        } else if (analytics_on) {
            row[smart] = 1;
        }
        if (in(code, {7, 8, 9, 10, 14, 15, 16, 17})) row[pir] = 2;
    }
}

Json::Value alarm_report_json::table(std::size_t channels) const
{
    Json::Value array(Json::arrayValue);
    // The array index is the channel number, which the objects do not repeat. Channels from
    // kMaxChannels up have no row and get no entry.
    for (std::size_t c = 0; c < std::min(channels, kMaxChannels); ++c) {
        Json::Value o(Json::objectValue);
        for (std::size_t k = 0; k < kColumns; ++k) o[kColumnNames[k]] = int(rows_[c][k]);
        array.append(o);
    }
    return array;
}
