#ifndef VN_SDKWRAPPER_PARAMS_ALARM_LENSSHADE_H
#define VN_SDKWRAPPER_PARAMS_ALARM_LENSSHADE_H

// The lens occlusion alarm of each channel (command 592, one 88-byte record per channel):
// its switch, sensitivity and linkage, and the recording channels. "AlarmOutManager" has one
// flag per alarm output of the device (its login answer's count, at most the record's 17).
// The objects carry no "ch"; the page always reads the current values.

#include <cstdint>
#include <string>

#include "ParamListPage.h"

class LensShade : public vnparam::ParamListPage<88> {
public:
    static constexpr int32_t kMessage = 592;
    static constexpr std::size_t kAlarmOutAt = 56;
    static constexpr std::size_t kAlarmOutRoom = 17;

    LensShade();

    using ParamListPage::QueryAll;
    // The device keeps no defaults of it: current values whatever is asked for.
    std::string QueryAll(bool defaults) override;
    int SaveAll(std::string text) override;

    // `outputs`: the device's alarm output count; only kAlarmOutRoom flags fit the record.
    static Json::Value StructToJson(const Record& record, std::size_t outputs);
    static void JsonToStruct(vnparam::ParamJsonIn& in, Record& record, std::size_t outputs);

protected:
    Json::Value toJson(const Record& record, int) const override { return StructToJson(record, outputs_); }
    void fromJson(vnparam::ParamJsonIn& in, Record& record, int) const override
    {
        JsonToStruct(in, record, outputs_);
    }

private:
    // The alarm output count of the device of the request under way.
    std::size_t outputs_ = 0;
};

#endif
