#include "LiveParam.h"

#include <cstring>

#include "CVNDevice.h"
#include "VNNet.h"
#include "connection.h"
#include "json_read.h"

namespace {

constexpr std::size_t kOffSelector = 4;
constexpr std::size_t kOffCross = 8;
constexpr std::size_t kOffVersion = 24;
constexpr std::size_t kVersionBytes = 40;
constexpr std::size_t kOffOperBtn = 22;
constexpr std::size_t kOffSnapFlag = 23;
constexpr std::size_t kOffFlashFrequency = 18;
constexpr int kQueryRefused = 2;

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
    return vnwrap::write_json(value);
}

}  // namespace

uint32_t LiveParam::channelSelector(int channel)
{
    return channel >= 0 && channel < 32 ? (1u << channel) : (0xFFFF0000u | (uint32_t(channel) & 0xFFFFu));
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

void LiveParam::onRecord(void* record, void* user)
{
    if (record == nullptr || user == nullptr) return;
    Record copy{};
    std::memcpy(copy.data(), record, kRecordBytes);
    static_cast<std::vector<Record>*>(user)->push_back(copy);
}

int LiveParam::query(const std::array<uint32_t, kRequestBytes / 4>& request, std::vector<Record>& delivered)
{
    CVNDevice* dev = device();
    if (dev == nullptr) return 0;
    std::array<uint32_t, kRequestBytes / 4> block = request;
    VNNetQueryParamParam param{};
    param.type = uint32_t(kMessage);
    param.request = block.data();
    // The device lists one record per selected channel after its main record, which the
    // page does not read.
    param.elementSize = uint32_t(kRecordBytes);
    param.elementCallback = &LiveParam::onRecord;
    param.userData = &delivered;
    const connection::handle_use use(dev->link());
    if (use.get() == nullptr) return 0;
    return VNNetQueryParam(use.get(), &param);
}

std::string LiveParam::QueryAll(std::string /*selection*/)
{
    held_.clear();
    std::array<uint32_t, kRequestBytes / 4> request;
    request.fill(0xFFFFFFFFu);
    request[0] = uint32_t(kRequestBytes);
    const int result = query(request, held_);
    if (result == 0) return kAnswerFailed;
    if (result == kQueryRefused) return kAnswerNoRight;
    Json::Value array(Json::arrayValue);
    for (std::size_t i = 0; i < held_.size(); ++i) array.append(recordToJson(held_[i], int(i)));
    return answerText(array);
}

std::string LiveParam::QueryOne(int channel)
{
    single_.fill(0);
    if (channel < 0 || channel >= 256) return kAnswerFailed;
    std::array<uint32_t, kRequestBytes / 4> request{};
    request[0] = uint32_t(kRequestBytes);
    request[1 + channel / 32] = 1u << (channel % 32);
    std::vector<Record> delivered;
    const int result = query(request, delivered);
    if (result == 0) return kAnswerFailed;
    if (result == kQueryRefused) return kAnswerNoRight;
    if (!delivered.empty()) single_ = delivered.back();
    return answerText(recordToJson(single_, channel));
}

int LiveParam::SaveOne(int channel, std::string text)
{
    Json::Value object;
    if (!vnwrap::parse_object(text.c_str(), object)) return kSaveFailed;
    writeRecord(single_, object, channel);
    CVNDevice* dev = device();
    if (dev == nullptr) return kSaveFailed;
    VNNetSetParamParam param{};
    param.type = uint32_t(kMessage);
    param.record = single_.data();
    param.count = 1;
    const connection::handle_use use(dev->link());
    if (use.get() == nullptr) return kSaveFailed;
    const int result = VNNetSetParam(use.get(), &param);
    if (result == kQueryRefused) return kSaveNoRight;
    return result != 0 ? kSaveDone : kSaveFailed;
}
