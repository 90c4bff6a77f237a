/*
 * Shows the analog channels as a JSON array and saves their status switch. A query holds every
 * record the device returned but answers only as many as the login reply counts as analog. A save
 * applies the elements to a copy of the held records and sends the full list back, so it needs an
 * earlier successful query.
 */
#include "AnalogCh.h"

#include <algorithm>

#include "CVNDevice.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace analog_layout {

using vnparam::ParamField;
using vnparam::ParamText;

using Name = ParamText<8, 20>;
using Status = ParamField<28, uint8_t>;
using NewNameFlag = ParamField<31, uint8_t>;
using LongName = ParamText<32, 64>;
// 32 + 64 makes 96 bytes. Changing an offset or width so that the long name no longer ends the
// record stops the build.
static_assert(LongName::offset + LongName::width == AnalogCh::kRecordBytes, "the long name ends the record");

}  // namespace analog_layout
}  // namespace

AnalogCh::AnalogCh() : ParamListPage(kMessage) {}

Json::Value AnalogCh::StructToJson(const Record& record, int index)
{
    using namespace analog_layout;
    Json::Value out(Json::objectValue);
    out["ch"] = index;
    out["ChnName"] = vnparam::get_text<Name>(record);
    out["Status"] = vnparam::get<Status>(record);
    out["NewNameFlag"] = vnparam::get<NewNameFlag>(record);
    out["ExtendChnNameMask"] = vnparam::get_text<LongName>(record);
    return out;
}

// Bytes other than the status stay as the device sent them, so an edited "ChnName" in the element
// has no effect.
void AnalogCh::JsonToStruct(vnparam::ParamJsonIn& in, Record& record)
{
    // The switch alone: names cannot be changed here.
    vnparam::put<analog_layout::Status>(record, in.asInt("Status"));
}

std::size_t AnalogCh::analogChannels() const
{
    CVNDevice* dev = device();
    // Without a device the count is 0, which makes a query answer no channels and a save apply no
    // elements.
    return dev != nullptr ? dev->login_reply().AnalogChNum : 0;
}

std::string AnalogCh::QueryAll(bool defaults)
{
    const vnparam::ParamDeviceId id = deviceId();
    // Cleared up front, so a query that fails leaves nothing for SaveAll to send.
    held().clear(id);
    std::vector<Record> records;
    const int result = queryRecords(vnparam::ParamChannelMaskRequest::all(), defaults, records);
    if (result == vnparam::ParamExchange::kFailed) return kAnswerFailed;
    if (result == vnparam::ParamExchange::kNoRight && !defaults) return kAnswerNoRight;
    // With 20 records and 4 analog channels, 4 objects are answered.
    const std::size_t answered = std::min(records.size(), analogChannels());
    Json::Value array(Json::arrayValue);
    for (std::size_t i = 0; i < answered; ++i) array.append(StructToJson(records[i], int(i)));
    // The records are moved, so this must follow the loop that reads them; those past the analog
    // channels are kept for the save.
    held().set(id, std::move(records));
    return vnparam::ParamJsonText::answer(array);
}

int AnalogCh::SaveAll(std::string text)
{
    std::vector<Record> records;
    // Works on a copy: a save that is refused further down leaves the held records unchanged.
    if (!held().get(deviceId(), records) || records.empty()) return kSaveFailed;
    Json::Value array;
    if (!vnparam::ParamJsonText::parseSaveArray(text, array)) return kSaveFailed;
    // An array of 6 elements on a device with 4 analog channels is cut to its first 4.
    const std::size_t n = std::min<std::size_t>(array.size(), analogChannels());
    Json::Value written(Json::arrayValue);
    for (std::size_t j = 0; j < n; ++j) written.append(array[Json::ArrayIndex(j)]);
    // The elements past the analog channels are not read; every held record is sent.
    if (!writeList(written, records)) return kSaveFailed;
    return sendList(records);
}
