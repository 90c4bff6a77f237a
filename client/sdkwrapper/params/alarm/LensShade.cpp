/*
 * Translates a channel's lens occlusion record to JSON and back, with a list of output flags whose
 * length depends on the device. Query and save first store the device's output count in outputs_,
 * then run the base page's list handling, whose conversions read it through the protected
 * overrides. Both directions limit the count in the same way, so they cover the same flags.
 */
#include "LensShade.h"

#include "AlarmFields.h"
#include "AlarmLinkage.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace lensshade_layout {

using vnparam::alarm_byte;
using vnparam::alarm_switch;

// The step from offset 19 to 73 leaves room for the channel words and output flags at 24-72, which
// are converted separately.
constexpr vnparam::AlarmField kFields[] = {
    alarm_switch(8, "ODSwitch"),         alarm_byte(9, "Sensitivity"),    alarm_switch(10, "EmailLink"),
    alarm_switch(11, "FtpLink"),         alarm_byte(12, "Alarmout"),      alarm_byte(13, "LatchTime"),
    alarm_switch(14, "sendToFTP"),       alarm_byte(15, "RecordDelayTime"), alarm_switch(16, "ShowMessage"),
    alarm_switch(17, "FullScreen"),      alarm_switch(18, "RecordSwitch"),  alarm_byte(19, "BuzzerMooTime"),
    alarm_switch(73, "FtpVideoLink"),    alarm_switch(74, "CloudPicUpload"), alarm_switch(75, "CloudVideoUpload")};
// Eight channel words, not the one mask of the analytics records.
constexpr std::size_t kRecordChannel = 24;
constexpr std::size_t kRecordChannelWords = 8;

// 24 + 4 * 8 = 56 for the flags' start, and 56 + 17 = 73, the offset of "FtpVideoLink".
static_assert(kRecordChannel + 4 * kRecordChannelWords == LensShade::kAlarmOutAt, "the output flags follow the words");
static_assert(LensShade::kAlarmOutAt + LensShade::kAlarmOutRoom == 73, "the output flags end at 73");

}  // namespace lensshade_layout
}  // namespace

LensShade::LensShade() : ParamListPage(uint32_t(kMessage)) {}

Json::Value LensShade::StructToJson(const Record& record, std::size_t outputs)
{
    using namespace lensshade_layout;
    using vnparam::AlarmLinkage;
    Json::Value out(Json::objectValue);
    vnparam::AlarmFields::toJson(record, kFields, out);
    out[AlarmLinkage::kRecordChannel] =
        vnparam::AlarmFields::arrayToJson(record.data(), record.size(), kRecordChannel, kRecordChannelWords, 4);
    // A device reporting 20 outputs is cut to the 17 flags the record has room for; a higher limit
    // would run into the switches at 73.
    const std::size_t n = AlarmLinkage::bounded(outputs, kAlarmOutRoom);
    if (n != 0) out[AlarmLinkage::kAlarmOutManager] = AlarmLinkage::outputsToJson(record.data(), record.size(), kAlarmOutAt, n);
    return out;
}

void LensShade::JsonToStruct(vnparam::ParamJsonIn& in, Record& record, std::size_t outputs)
{
    using namespace lensshade_layout;
    using vnparam::AlarmLinkage;
    vnparam::AlarmFields::fromJson(in, kFields, record);
    vnparam::AlarmFields::arrayFromJson(in, in.value(AlarmLinkage::kRecordChannel), vnparam::AlarmConversion::Real,
                                        false, record.data(), record.size(), kRecordChannel, kRecordChannelWords, 4);
    const std::size_t n = AlarmLinkage::bounded(outputs, kAlarmOutRoom);
    // With no outputs the key is not read, and the record's flag bytes stay as they were.
    if (n != 0) {
        AlarmLinkage::outputsFromJson(in, in.value(AlarmLinkage::kAlarmOutManager), record.data(), record.size(),
                                      kAlarmOutAt, n);
    }
    vnparam::set_record_size(record);
}

std::string LensShade::QueryAll(bool)
{
    outputs_ = vnparam::AlarmLinkage::deviceOutputs(device());
    return queryList(false);
}

int LensShade::SaveAll(std::string text)
{
    // Looked up again, so that the flags are read with the count of the device now being saved,
    // not the one last queried.
    outputs_ = vnparam::AlarmLinkage::deviceOutputs(device());
    return saveList(text);
}
