#ifndef VN_SDKWRAPPER_PARAMS_ALARM_IOALARMMANAGE_H
#define VN_SDKWRAPPER_PARAMS_ALARM_IOALARMMANAGE_H

// The device's alarm input sensors (command 818, one 1056-byte record for the device): a
// device-wide "DispatchedFlag" and, for each of 16 sensors, a "ChangeDispatched" flag and a
// name of at most 64 UTF-8 bytes. Answered as one object; always the current values. The
// record is held per device from its query: a save before a query of that device sends
// nothing, and a refused read answers "no_right" and holds nothing.

#include <cstdint>
#include <string>

#include "ParamSinglePage.h"

class IOAlarmManage : public vnparam::ParamSinglePage<1056> {
public:
    static constexpr int32_t kMessage = 818;
    static constexpr std::size_t kSensors = 16;
    static constexpr std::size_t kNameBytes = 64;

    IOAlarmManage();

    using ParamSinglePage::QueryAll;
    // The device keeps no defaults of it: current values whatever is asked for.
    std::string QueryAll(bool) override { return querySingle(false); }

    static Json::Value StructToJson(const Record& record);
    static void JsonToStruct(vnparam::ParamJsonIn& in, Record& record);

protected:
    Json::Value toJson(const Record& record) const override { return StructToJson(record); }
    void fromJson(vnparam::ParamJsonIn& in, Record& record) const override { JsonToStruct(in, record); }
};

#endif
