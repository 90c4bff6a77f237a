#ifndef VN_SDKWRAPPER_PARAMS_ALARM_ALARMDETECTORPAGE_H
#define VN_SDKWRAPPER_PARAMS_ALARM_ALARMDETECTORPAGE_H

// Base of the motion and PIR pages: one record per channel whose first 280 bytes and whose
// extended linkage block at 312 are laid out alike, the detection area at 72 included. The
// page adds the keys of its own bytes (from 280 on).
//
//   4-7 the record's channel bits (bit n = channel n), which the one-channel answer names
//   8 "Sensitivity" 9 "ChnSwitch" 10 "SendEmail" 11 "BuzzerMooTime" 12-15 "RecordChannel"
//   16 "RecordDelayTime" 17 "Record" 18 "ShowMessage" 19 "FullScreen"
//   20-51 "RegionSetting" (32 numbers; unsigned, as many as given)
//   52 "MbRow" 53 "MbCol" (handed out only)  54 "AlarmOut" 55 "AlarmOutTime"
//   56-71 "AlarmOutManager": one flag per alarm output of the device (its login answer),
//         at most 16; absent from the answer of a device without outputs
//   72-271 detection area   272 "FtpLink" 273 "PushSwitch" 274 "WirelessAlarmSensor"
//   275 "LlluminationRing" 276 "AudioAlert" 277 "AudioSelect" 278 "AlarmDurationTime"
//   279 "CloudNotify"   312-439 extended linkage block
//
// The output count of the last whole query of a device is kept with its records: a save
// writes exactly that many flags. The one-channel query refreshes one held record: a
// delivered record goes to every held channel below 32 its bits name, and from channel 32
// on (which 32 bits cannot name) to the channel asked for; a channel the device's last whole
// query did not deliver answers "err" without asking the device.

#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "AlarmDetectArea.h"
#include "AlarmFields.h"
#include "AlarmLinkage.h"
#include "AlarmLinkageEx.h"
#include "ParamHeldRecords.h"
#include "ParamListPage.h"

namespace vnparam {

template <std::size_t Bytes>
class AlarmDetectorPage : public ParamListPage<Bytes> {
public:
    static_assert(Bytes >= 440, "the detector record ends after the extended linkage block");
    using Record = ParamRecord<Bytes>;
    using ChannelBits = ParamField<4, uint32_t>;
    using MbRow = ParamField<52, uint8_t>;
    static constexpr std::size_t kOutputsAt = 56;
    static constexpr std::size_t kOutputRoom = 16;
    static constexpr std::size_t kRegionSettingAt = 20;
    static constexpr std::size_t kRegionSettingBytes = 32;
    static constexpr AlarmDetectArea kArea{72};
    static constexpr AlarmLinkageEx kLinkageEx = AlarmLinkageEx::at(312);

    explicit AlarmDetectorPage(uint32_t command) : ParamListPage<Bytes>(command) {}

    using ParamListPage<Bytes>::QueryAll;
    std::string QueryAll(bool defaults) override
    {
        const ParamDeviceId id = this->deviceId();
        outputs_.clear(id);
        const std::string answer = this->queryList(defaults);
        if (this->held().holds(id)) outputs_.set(id, {outputCount()});
        return answer;
    }
    std::string QueryOne(int channel) override { return this->template refreshChannel<ChannelBits>(channel); }

    // The common keys of a record with `outputs` output flags.
    static void commonToJson(const Record& record, std::size_t outputs, Json::Value& out)
    {
        AlarmFields::toJson(record, kCommon, out);
        out["RegionSetting"] = AlarmFields::arrayToJson(record.data(), Bytes, kRegionSettingAt, kRegionSettingBytes);
        if (outputs > 0) {
            out[AlarmLinkage::kAlarmOutManager] = AlarmLinkage::outputsToJson(
                record.data(), Bytes, kOutputsAt, AlarmLinkage::bounded(outputs, kOutputRoom));
        }
        kArea.toJson(record.data(), Bytes, out);
        kLinkageEx.toJson(record.data(), Bytes, out);
    }
    static void commonFromJson(ParamJsonIn& in, std::size_t outputs, Record& record)
    {
        AlarmFields::fromJson(in, kCommon, record);
        AlarmFields::arrayFromJson(in, in.array("RegionSetting"), AlarmConversion::Unsigned, true, record.data(),
                                   Bytes, kRegionSettingAt, kRegionSettingBytes);
        AlarmLinkage::outputsFromJson(in, in.array(AlarmLinkage::kAlarmOutManager), record.data(), Bytes, kOutputsAt,
                                      AlarmLinkage::bounded(outputs, kOutputRoom));
        kArea.fromJson(in, get<MbRow>(record), record.data(), Bytes);
        kLinkageEx.fromJson(in, record.data(), Bytes);
    }

protected:
    // The keys of the page's own bytes.
    virtual void ownToJson(const Record& record, Json::Value& out) const = 0;
    virtual void ownFromJson(ParamJsonIn& in, Record& record) const = 0;

    Json::Value toJson(const Record& record, int index) const override
    {
        Json::Value out(Json::objectValue);
        out[AlarmLinkage::kCh] = index;
        commonToJson(record, outputCount(), out);
        ownToJson(record, out);
        return out;
    }
    void fromJson(ParamJsonIn& in, Record& record, int) const override
    {
        std::vector<std::size_t> outputs;
        commonFromJson(in, outputs_.get(this->deviceId(), outputs) && outputs.size() == 1 ? outputs.front() : 0,
                       record);
        ownFromJson(in, record);
    }

private:
    // The device's alarm outputs, bounded by the record's room.
    std::size_t outputCount() const
    {
        return AlarmLinkage::bounded(AlarmLinkage::deviceOutputs(this->device()), kOutputRoom);
    }

    static constexpr AlarmField kCommon[] = {
        alarm_byte(8, "Sensitivity"),
        alarm_switch(9, "ChnSwitch"),
        alarm_switch(10, "SendEmail"),
        alarm_byte(11, "BuzzerMooTime"),
        alarm_mask(12, AlarmLinkage::kRecordChannel),
        alarm_byte(16, "RecordDelayTime"),
        alarm_switch(17, "Record"),
        alarm_switch(18, "ShowMessage"),
        alarm_switch(19, "FullScreen"),
        alarm_byte(52, "MbRow", AlarmSave::AnswerOnly),
        alarm_byte(53, "MbCol", AlarmSave::AnswerOnly),
        alarm_byte(54, "AlarmOut"),
        alarm_byte(55, "AlarmOutTime"),
        alarm_switch(272, "FtpLink"),
        alarm_switch(273, "PushSwitch"),
        alarm_byte(274, "WirelessAlarmSensor"),
        alarm_byte(275, "LlluminationRing"),
        alarm_byte(276, "AudioAlert"),
        alarm_byte(277, "AudioSelect"),
        alarm_byte(278, "AlarmDurationTime"),
        alarm_switch(279, "CloudNotify"),
    };

    ParamHeldRecords<std::size_t> outputs_;
};

}  // namespace vnparam

#endif
