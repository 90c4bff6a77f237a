#ifndef VN_SDKWRAPPER_PARAMS_ALARM_SOUNDALARM_H
#define VN_SDKWRAPPER_PARAMS_ALARM_SOUNDALARM_H

// The sound level alarm of each channel (command 861, one 664-byte record per channel): its
// switches and sensitivities, linkage, recording channels and weekly schedule ("Sound", bit
// 0 of one byte per half-hour slot). "AlarmOutManager" has one flag per alarm output of the
// device (its login answer's count, at most the record's 17). A save rebuilds each slot byte
// as 0 or 1 and keeps "sendToFTP" and "Snapshot" when the element lacks them.

#include <cstdint>
#include <string>

#include "ParamListPage.h"
#include "ParamWeekSlots.h"

class SoundAlarm : public vnparam::ParamListPage<664> {
public:
    static constexpr int32_t kMessage = 861;
    static constexpr vnparam::ParamWeekSlots kSlots{24, 1};
    static constexpr std::size_t kAlarmOutAt = 442;
    static constexpr std::size_t kAlarmOutRoom = 17;

    SoundAlarm();

    using ParamListPage::QueryAll;
    std::string QueryAll(bool defaults) override;
    int SaveAll(std::string text) override;

    // `outputs`: the device's alarm output count; only kAlarmOutRoom flags fit the record.
    static Json::Value StructToJson(const Record& record, int index, std::size_t outputs);
    static void JsonToStruct(vnparam::ParamJsonIn& in, Record& record, std::size_t outputs);

protected:
    Json::Value toJson(const Record& record, int index) const override
    {
        return StructToJson(record, index, outputs_);
    }
    void fromJson(vnparam::ParamJsonIn& in, Record& record, int) const override
    {
        JsonToStruct(in, record, outputs_);
    }

private:
    // The alarm output count of the device of the request under way.
    std::size_t outputs_ = 0;
};

#endif
