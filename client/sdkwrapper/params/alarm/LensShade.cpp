#include "LensShade.h"

#include <algorithm>

#include "AlarmOutputRow.h"
#include "ParamByteKey.h"
#include "ParamFloatingWord.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace lensshade_layout {

using vnparam::ParamByteKey;

constexpr ParamByteKey kBytes[] = {{8, "ODSwitch"},         {9, "Sensitivity"},   {10, "EmailLink"},
                                   {11, "FtpLink"},         {12, "Alarmout"},     {13, "LatchTime"},
                                   {14, "sendToFTP"},       {15, "RecordDelayTime"}, {16, "ShowMessage"},
                                   {17, "FullScreen"},      {18, "RecordSwitch"}, {19, "BuzzerMooTime"},
                                   {73, "FtpVideoLink"},    {74, "CloudPicUpload"}, {75, "CloudVideoUpload"}};
constexpr std::size_t kRecordChannel = 24;
constexpr std::size_t kRecordChannelWords = 8;

static_assert(kRecordChannel + 4 * kRecordChannelWords == LensShade::kAlarmOutAt, "the output flags follow the words");
static_assert(LensShade::kAlarmOutAt + LensShade::kAlarmOutRoom == 73, "the output flags end at 73");

}  // namespace lensshade_layout
}  // namespace

Json::Value LensShade::StructToJson(const Record& record, std::size_t outputs)
{
    using namespace lensshade_layout;
    Json::Value out(Json::objectValue);
    vnparam::byte_keys_to_json(record, kBytes, out);
    Json::Value words(Json::arrayValue);
    for (std::size_t w = 0; w < kRecordChannelWords; ++w) {
        words.append(Json::UInt(vnparam::get_at<uint32_t>(record.data(), record.size(), kRecordChannel + 4 * w)));
    }
    out["RecordChannel"] = words;
    vnparam::AlarmOutputRow::toJson(record.data() + kAlarmOutAt, std::min(outputs, kAlarmOutRoom), out);
    return out;
}

void LensShade::JsonToStruct(vnparam::ParamJsonIn& in, Record& record, std::size_t outputs)
{
    using namespace lensshade_layout;
    vnparam::byte_keys_from_json(in, kBytes, record);
    vnparam::read_floating_words(in, in.value("RecordChannel"), record.data() + kRecordChannel, kRecordChannelWords);
    vnparam::AlarmOutputRow::fromJson(in, record.data() + kAlarmOutAt, std::min(outputs, kAlarmOutRoom));
    vnparam::set_record_size(record);
}

std::string LensShade::QueryAll(bool)
{
    outputs_ = vnparam::AlarmOutputRow::count(device(), kAlarmOutRoom);
    return queryList(false);
}

int LensShade::SaveAll(std::string text)
{
    outputs_ = vnparam::AlarmOutputRow::count(device(), kAlarmOutRoom);
    return saveList(text);
}
