#ifndef VN_SDKWRAPPER_PARAMS_ALARM_FLOODLIGHT_H
#define VN_SDKWRAPPER_PARAMS_ALARM_FLOODLIGHT_H

// The camera's deterrence light and siren (command 838, one 624-byte record per channel):
// light and siren settings, the detection area at 400 (written in the view the record's
// "MbRow" at 13 selects), and "Flood", the light's week of half-hour slots: 7 day objects
// {"FloodLo","FloodHi"}, slot k of day d being bit 0 of byte 16 + 48d + k. A save rewrites
// every slot byte of the 7 days whole, as 0 or 1. "SirenType" (612) is left as it was by a
// save without it.

#include <cstdint>

#include "ParamListPage.h"

class FloodLight : public vnparam::ParamListPage<624> {
public:
    static constexpr int32_t kMessage = 838;

    FloodLight();

    static Json::Value StructToJson(const Record& record, int index);
    static void JsonToStruct(vnparam::ParamJsonIn& in, Record& record);

protected:
    Json::Value toJson(const Record& record, int index) const override { return StructToJson(record, index); }
    void fromJson(vnparam::ParamJsonIn& in, Record& record, int) const override { JsonToStruct(in, record); }
};

#endif
