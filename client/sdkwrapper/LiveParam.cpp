#include "LiveParam.h"

#include "ParamChannelSelector.h"
#include "ParamExchange.h"
#include "ParamJsonText.h"
#include "ParamRecord.h"

namespace {

using Cross = vnparam::ParamField<8, uint32_t>;
using Version = vnparam::ParamText<24, 40>;
static_assert(Version::offset + Version::width == LiveParam::kRecordBytes, "the version ends the record");

// The one-byte switches in record order, with their keys; `saved` false for those a save
// never writes or writes only when named.
struct ByteField {
    std::size_t offset;
    const char* key;
    bool saved;
};
constexpr ByteField kByteFields[] = {
    {12, "PreviewAudioEnable", false}, {13, "FloodLightMode", true}, {14, "FloodLightValue", true},
    {15, "AudioAlarmSwitch", true},    {16, "FlashLight", true},     {17, "LineOutVolume", true},
    {18, "FlashFrequency", false},
};
// Written only when the caller names them; the last two are never answered.
constexpr ByteField kOptionalFields[] = {{18, "FlashFrequency", true}, {22, "OperBtn", true}, {23, "SnapFlag", true}};

bool present(const vnparam::ParamJsonIn& in, const char* key)
{
    return in.has(key) && !in.value(key).isNull();
}

}  // namespace

uint32_t LiveParam::channelSelector(int channel)
{
    return vnparam::ParamChannelSelector::of(channel);
}

Json::Value LiveParam::recordToJson(const Record& record, int chn)
{
    Json::Value out(Json::objectValue);
    out["chn"] = chn;
    out["IntCrossSwitch"] = Json::UInt(vnparam::get<Cross>(record));
    for (const ByteField& field : kByteFields) out[field.key] = Json::UInt(record[field.offset]);
    out["OnvifVersion"] = vnparam::get_text<Version>(record);
    return out;
}

void LiveParam::writeRecord(vnparam::ParamJsonIn& in, Record& record, int channel)
{
    vnparam::set_record_size(record);
    vnparam::le_store<uint32_t>(record.data() + vnparam::ParamChannelSelector::kOffset, channelSelector(channel));
    // Handed out unsigned: a negative or wider number is refused, as is a byte outside 0 ... 255.
    vnparam::put<Cross>(record, in.asInt64("IntCrossSwitch"));
    for (const ByteField& field : kByteFields) {
        if (field.saved) record[field.offset] = in.asByte(field.key);
    }
    for (const ByteField& field : kOptionalFields) {
        if (present(in, field.key)) record[field.offset] = in.asByte(field.key);
    }
}

int LiveParam::query(const vnparam::ParamChannelMaskRequest& request, std::vector<Record>& delivered)
{
    // The device lists one record per selected channel after its main record, which the
    // page does not read.
    vnparam::ParamQuery query;
    query.command = uint32_t(kMessage);
    query.block = &request;
    query.recordBytes = kRecordBytes;
    vnparam::ParamReply reply;
    const int result = vnparam::ParamExchange::query(device(), query, reply);
    delivered = vnparam::ParamExchange::records<Record>(reply);
    return result;
}

std::string LiveParam::QueryAll(std::string /*selection*/)
{
    const vnparam::ParamDeviceId id = vnparam::ParamDeviceStore::idOf(device());
    held_.clear(id);
    std::vector<Record> records;
    const int result = query(vnparam::ParamChannelMaskRequest::all(), records);
    if (result == vnparam::ParamExchange::kFailed) return kAnswerFailed;
    if (result == vnparam::ParamExchange::kNoRight) return kAnswerNoRight;
    Json::Value array(Json::arrayValue);
    for (std::size_t i = 0; i < records.size(); ++i) array.append(recordToJson(records[i], int(i)));
    held_.set(id, std::move(records));
    return vnparam::ParamJsonText::answer(array);
}

std::string LiveParam::QueryOne(int channel)
{
    const vnparam::ParamDeviceId id = vnparam::ParamDeviceStore::idOf(device());
    single_.clear(id, channel);
    if (channel < 0 || channel >= vnparam::ParamChannelMaskRequest::kChannels) return kAnswerFailed;
    std::vector<Record> delivered;
    const int result = query(vnparam::ParamChannelMaskRequest::one(channel), delivered);
    if (result == vnparam::ParamExchange::kFailed) return kAnswerFailed;
    if (result == vnparam::ParamExchange::kNoRight) return kAnswerNoRight;
    // A device that answers without a record leaves the cleared one.
    Record single = vnparam::sized_record<kRecordBytes>();
    if (!delivered.empty()) single = delivered.back();
    single_.set(id, channel, single);
    return vnparam::ParamJsonText::answer(recordToJson(single, channel));
}

int LiveParam::SaveOne(int channel, std::string text)
{
    // Only over the record this device's last query of this channel delivered: another
    // channel's record would carry that channel's untouched bytes to this one.
    const vnparam::ParamDeviceId id = vnparam::ParamDeviceStore::idOf(device());
    Record single{};
    if (!single_.get(id, channel, single)) return kSaveFailed;
    Json::Value object;
    if (!vnparam::ParamJsonText::parseSaveObject(text, object)) return kSaveFailed;
    vnparam::ParamJsonIn in(object);
    writeRecord(in, single, channel);
    if (!in.ok()) return kSaveFailed;
    const int result = vnparam::ParamExchange::send(device(), uint32_t(kMessage), nullptr, single.data(), 1);
    single_.set(id, channel, single);
    if (result == vnparam::ParamExchange::kNoRight) return kSaveNoRight;
    return result != vnparam::ParamExchange::kFailed ? kSaveDone : kSaveFailed;
}
