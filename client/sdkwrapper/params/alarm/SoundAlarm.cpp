#include "SoundAlarm.h"

#include <algorithm>

#include "AlarmOutputRow.h"
#include "ParamByteKey.h"
#include "ParamFloatingWord.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace soundalarm_layout {

using vnparam::ParamByteKey;
using vnparam::ParamWeekSlots;

constexpr ParamByteKey kBytes[] = {{8, "AudioAlarmSwitch"},  {9, "RiseSwitch"},     {10, "SoundIntensity"},
                                   {11, "RiseSensitivity"},  {12, "DeclineSensitivity"}, {13, "DeclineSwitch"},
                                   {14, "AlarmOut"},         {15, "AlarmOutTime"},   {16, "RecordSwitch"},
                                   {17, "RecordDelayTime"},  {18, "EmailLink"},      {19, "FtpUploadSwitch"},
                                   {20, "AudioInputEnable"}, {21, "BuzzerMooTime"},  {440, "ShowMessage"},
                                   {441, "FullScreen"},      {459, "FtpVideoLink"},  {460, "CloudPicUpload"},
                                   {461, "CloudVideoUpload"}};
// Written only when the element has them (not null).
constexpr ParamByteKey kKeptBytes[] = {{22, "sendToFTP"}, {23, "Snapshot"}};
constexpr std::size_t kRecordChannel = 408;
constexpr std::size_t kRecordChannelWords = 8;
constexpr uint32_t kSlotBit = 0x01;
constexpr const char* kSound = "Sound";

static_assert(SoundAlarm::kSlots.at(ParamWeekSlots::kDays, 0) == 360, "seven days of slot bytes end at 360");
static_assert(kRecordChannel + 4 * kRecordChannelWords == 440, "the channel words end at 440");
static_assert(SoundAlarm::kAlarmOutAt + SoundAlarm::kAlarmOutRoom == 459, "the output flags end at 459");

}  // namespace soundalarm_layout
}  // namespace

Json::Value SoundAlarm::StructToJson(const Record& record, int index, std::size_t outputs)
{
    using namespace soundalarm_layout;
    Json::Value out(Json::objectValue);
    out["ch"] = index;
    vnparam::byte_keys_to_json(record, kBytes, out);
    vnparam::byte_keys_to_json(record, kKeptBytes, out);
    Json::Value words(Json::arrayValue);
    for (std::size_t w = 0; w < kRecordChannelWords; ++w) {
        words.append(Json::UInt(vnparam::get_at<uint32_t>(record.data(), record.size(), kRecordChannel + 4 * w)));
    }
    out["RecordChannel"] = words;
    Json::Value days(Json::arrayValue);
    for (int d = 0; d < ParamWeekSlots::kDays; ++d) {
        days.append(ParamWeekSlots::dayObject(kSound, kSlots.mask(record.data(), record.size(), d, kSlotBit)));
    }
    out[kSound] = days;
    vnparam::AlarmOutputRow::toJson(record.data() + kAlarmOutAt, std::min(outputs, kAlarmOutRoom), out);
    return out;
}

void SoundAlarm::JsonToStruct(vnparam::ParamJsonIn& in, Record& record, std::size_t outputs)
{
    using namespace soundalarm_layout;
    vnparam::byte_keys_from_json(in, kBytes, record);
    for (const ParamByteKey& key : kKeptBytes) {
        if (!in.value(key.key).isNull()) record[key.offset] = uint8_t(in.asInt(key.key));
    }
    vnparam::read_floating_words(in, in.value("RecordChannel"), record.data() + kRecordChannel, kRecordChannelWords);
    ParamWeekSlots::DayMasks masks;
    ParamWeekSlots::readDays(in, kSound, masks);
    for (int d = 0; d < ParamWeekSlots::kDays; ++d) {
        // Each slot byte becomes its bit alone.
        kSlots.clear(record.data(), record.size(), d);
        kSlots.replace(record.data(), record.size(), d, masks[d], kSlotBit);
    }
    vnparam::AlarmOutputRow::fromJson(in, record.data() + kAlarmOutAt, std::min(outputs, kAlarmOutRoom));
    vnparam::set_record_size(record);
}

std::string SoundAlarm::QueryAll(bool defaults)
{
    outputs_ = vnparam::AlarmOutputRow::count(device(), kAlarmOutRoom);
    return queryList(defaults);
}

int SoundAlarm::SaveAll(std::string text)
{
    outputs_ = vnparam::AlarmOutputRow::count(device(), kAlarmOutRoom);
    return saveList(text);
}
