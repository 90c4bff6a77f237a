/*
 * Converts the 664-byte sound alarm record of a channel to JSON and back: plain fields by table,
 * then the recording channels, the weekly slots and the alarm output flags. How many output flags
 * are handled depends on the device, so QueryAll and SaveAll first store its output count in
 * outputs_, which the toJson and fromJson overrides then pass to the static converters.
 */
#include "SoundAlarm.h"

#include "AlarmFields.h"
#include "AlarmLinkage.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace soundalarm_layout {

using vnparam::alarm_byte;
using vnparam::alarm_switch;
using vnparam::AlarmSave;
using vnparam::ParamWeekSlots;

// The table skips the regions that have their own code below: the slots at 24-359, the channel
// words at 408-439 and the output flags at 442-458.
constexpr vnparam::AlarmField kFields[] = {
    alarm_switch(8, "AudioAlarmSwitch"),   alarm_switch(9, "RiseSwitch"),
    alarm_byte(10, "SoundIntensity"),    alarm_byte(11, "RiseSensitivity"),
    alarm_byte(12, "DeclineSensitivity"), alarm_switch(13, "DeclineSwitch"),
    alarm_byte(14, "AlarmOut"),          alarm_byte(15, "AlarmOutTime"),
    alarm_switch(16, "RecordSwitch"),      alarm_byte(17, "RecordDelayTime"),
    alarm_switch(18, "EmailLink"),         alarm_switch(19, "FtpUploadSwitch"),
    alarm_switch(20, "AudioInputEnable"),  alarm_byte(21, "BuzzerMooTime"),
    alarm_switch(22, "sendToFTP", AlarmSave::KeptWhenAbsent), alarm_switch(23, "Snapshot", AlarmSave::KeptWhenAbsent),
    alarm_switch(440, "ShowMessage"),      alarm_switch(441, "FullScreen"),
    alarm_switch(459, "FtpVideoLink"),     alarm_switch(460, "CloudPicUpload"),
    alarm_switch(461, "CloudVideoUpload")};
// Eight channel words, not the one mask of the analytics records.
constexpr std::size_t kRecordChannel = 408;
constexpr std::size_t kRecordChannelWords = 8;
constexpr uint32_t kSlotBit = 0x01;
constexpr const char* kSound = "Sound";

// One byte per half-hour slot makes 48 a day: 24 + 7 * 48 = 360.
static_assert(SoundAlarm::kSlots.at(ParamWeekSlots::kDays, 0) == 360, "seven days of slot bytes end at 360");
static_assert(kRecordChannel + 4 * kRecordChannelWords == 440, "the channel words end at 440");
static_assert(SoundAlarm::kAlarmOutAt + SoundAlarm::kAlarmOutRoom == 459, "the output flags end at 459");

}  // namespace soundalarm_layout
}  // namespace

SoundAlarm::SoundAlarm() : ParamListPage(uint32_t(kMessage)) {}

Json::Value SoundAlarm::StructToJson(const Record& record, int index, std::size_t outputs)
{
    using namespace soundalarm_layout;
    using vnparam::AlarmLinkage;
    Json::Value out(Json::objectValue);
    out[AlarmLinkage::kCh] = index;
    vnparam::AlarmFields::toJson(record, kFields, out);
    out[AlarmLinkage::kRecordChannel] =
        vnparam::AlarmFields::arrayToJson(record.data(), record.size(), kRecordChannel, kRecordChannelWords, 4);
    Json::Value days(Json::arrayValue);
    for (int d = 0; d < ParamWeekSlots::kDays; ++d) {
        days.append(ParamWeekSlots::dayObject(kSound, kSlots.mask(record.data(), record.size(), d, kSlotBit)));
    }
    out[kSound] = days;
    // A device with 32 outputs is cut to the 17 flags the record has room for; one with none gets
    // no "AlarmOutManager" key at all.
    const std::size_t n = AlarmLinkage::bounded(outputs, kAlarmOutRoom);
    if (n != 0) out[AlarmLinkage::kAlarmOutManager] = AlarmLinkage::outputsToJson(record.data(), record.size(), kAlarmOutAt, n);
    return out;
}

// The record must already hold the channel's current values: the fields marked KeptWhenAbsent, and
// the bytes no step touches, keep what is in it.
void SoundAlarm::JsonToStruct(vnparam::ParamJsonIn& in, Record& record, std::size_t outputs)
{
    using namespace soundalarm_layout;
    using vnparam::AlarmLinkage;
    vnparam::AlarmFields::fromJson(in, kFields, record);
    vnparam::AlarmFields::arrayFromJson(in, in.value(AlarmLinkage::kRecordChannel), vnparam::AlarmConversion::Real,
                                        false, record.data(), record.size(), kRecordChannel, kRecordChannelWords, 4);
    ParamWeekSlots::DayMasks masks;
    ParamWeekSlots::readDays(in, kSound, masks);
    for (int d = 0; d < ParamWeekSlots::kDays; ++d) {
        // Each slot byte becomes its bit alone.
        kSlots.clear(record.data(), record.size(), d);
        // Only bit 0 is set again after the clearing. A slot byte of 0x05 ends as 0x01 when its
        // slot is chosen in the day's mask, and as 0 when it is not.
        kSlots.replace(record.data(), record.size(), d, masks[d], kSlotBit);
    }
    // The same bound as in StructToJson, so a save covers just the flags an answer hands out. With
    // no outputs the flag bytes are left alone.
    const std::size_t n = AlarmLinkage::bounded(outputs, kAlarmOutRoom);
    if (n != 0) {
        AlarmLinkage::outputsFromJson(in, in.value(AlarmLinkage::kAlarmOutManager), record.data(), record.size(),
                                      kAlarmOutAt, n);
    }
    // The steps above write from byte 8 onwards, so the size is set on its own.
    vnparam::set_record_size(record);
}

// The count has to be in place before queryList, because the toJson override reads it for each
// record converted.
std::string SoundAlarm::QueryAll(bool defaults)
{
    outputs_ = vnparam::AlarmLinkage::deviceOutputs(device());
    return queryList(defaults);
}

// Fetches the count again instead of relying on an earlier query: outputs_ starts at 0, and with 0
// the save would pass over the output flags.
int SoundAlarm::SaveAll(std::string text)
{
    outputs_ = vnparam::AlarmLinkage::deviceOutputs(device());
    return saveList(text);
}
