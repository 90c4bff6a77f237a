#include "LiveParam.h"

#include <cstring>

#include "ParamChannelSelector.h"
#include "ParamExchange.h"
#include "ParamJsonText.h"
#include "json_read.h"

namespace {

constexpr std::size_t kOffSelector = 4;
constexpr std::size_t kOffCross = 8;
constexpr std::size_t kOffVersion = 24;
constexpr std::size_t kVersionBytes = 40;
constexpr std::size_t kOffOperBtn = 22;
constexpr std::size_t kOffSnapFlag = 23;
constexpr std::size_t kOffFlashFrequency = 18;

// The one-byte switches in record order, with their keys.
struct ByteField {
    std::size_t offset;
    const char* key;
    bool saved;
};
constexpr ByteField kByteFields[] = {
    {12, "PreviewAudioEnable", false}, {13, "FloodLightMode", true}, {14, "FloodLightValue", true},
    {15, "AudioAlarmSwitch", true},    {16, "FlashLight", true},     {17, "LineOutVolume", true},
    {kOffFlashFrequency, "FlashFrequency", false},
};

uint32_t getU32(const LiveParam::Record& r, std::size_t at)
{
    uint32_t v = 0;
    std::memcpy(&v, r.data() + at, 4);
    return v;
}

void putU32(LiveParam::Record& r, std::size_t at, uint32_t v)
{
    std::memcpy(r.data() + at, &v, 4);
}

std::string answerText(const Json::Value& value)
{
    return vnparam::ParamJsonText::answer(value);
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
    out["IntCrossSwitch"] = Json::UInt(getU32(record, kOffCross));
    for (const ByteField& field : kByteFields) out[field.key] = Json::UInt(record[field.offset]);
    const char* version = reinterpret_cast<const char*>(record.data() + kOffVersion);
    out["OnvifVersion"] = std::string(version, strnlen(version, kVersionBytes));
    return out;
}

void LiveParam::writeRecord(Record& record, const Json::Value& object, int channel)
{
    putU32(record, 0, uint32_t(kRecordBytes));
    putU32(record, kOffSelector, channelSelector(channel));
    putU32(record, kOffCross, uint32_t(vnwrap::read_int(object, "IntCrossSwitch")));
    for (const ByteField& field : kByteFields) {
        if (field.saved) record[field.offset] = uint8_t(vnwrap::read_int(object, field.key));
    }
    // These three only when the caller names them.
    const std::pair<std::size_t, const char*> optional[] = {
        {kOffFlashFrequency, "FlashFrequency"}, {kOffOperBtn, "OperBtn"}, {kOffSnapFlag, "SnapFlag"}};
    for (const auto& field : optional) {
        int32_t value = 0;
        if (vnwrap::find_int(object, field.second, value)) record[field.first] = uint8_t(value);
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
    return answerText(array);
}

std::string LiveParam::QueryOne(int channel)
{
    const vnparam::ParamDeviceId id = vnparam::ParamDeviceStore::idOf(device());
    single_.clear(id);
    if (channel < 0 || channel >= vnparam::ParamChannelMaskRequest::kChannels) return kAnswerFailed;
    std::vector<Record> delivered;
    const int result = query(vnparam::ParamChannelMaskRequest::one(channel), delivered);
    if (result == vnparam::ParamExchange::kFailed) return kAnswerFailed;
    if (result == vnparam::ParamExchange::kNoRight) return kAnswerNoRight;
    Record single{};
    if (!delivered.empty()) single = delivered.back();
    single_.set(id, {single});
    return answerText(recordToJson(single, channel));
}

int LiveParam::SaveOne(int channel, std::string text)
{
    std::vector<Record> held;
    const vnparam::ParamDeviceId id = vnparam::ParamDeviceStore::idOf(device());
    if (!single_.get(id, held) || held.size() != 1) return kSaveFailed;
    Json::Value object;
    if (!vnwrap::parse_object(text.c_str(), object)) return kSaveFailed;
    Record& single = held.front();
    writeRecord(single, object, channel);
    const int result = vnparam::ParamExchange::send(device(), uint32_t(kMessage), single.data(), nullptr, 0);
    single_.set(id, held);
    if (result == vnparam::ParamExchange::kNoRight) return kSaveNoRight;
    return result != vnparam::ParamExchange::kFailed ? kSaveDone : kSaveFailed;
}
