#ifndef VN_SDKWRAPPER_PARAMS_ALARM_TYPEMETERRECOGNITION_H
#define VN_SDKWRAPPER_PARAMS_ALARM_TYPEMETERRECOGNITION_H

// Dial meter reading on each channel (command 724): the dial's region and calibration, one
// 48-byte record per channel.

#include <cstdint>

#include "ParamListPage.h"

class TypeMeterRecognition : public vnparam::ParamListPage<48> {
public:
    static constexpr int32_t kMessage = 724;

    TypeMeterRecognition();

    static Json::Value StructToJson(const Record& record, int ch);
    static void JsonToStruct(vnparam::ParamJsonIn& in, Record& record);

protected:
    Json::Value toJson(const Record& record, int index) const override { return StructToJson(record, index); }
    void fromJson(vnparam::ParamJsonIn& in, Record& record, int) const override { JsonToStruct(in, record); }
};

#endif
