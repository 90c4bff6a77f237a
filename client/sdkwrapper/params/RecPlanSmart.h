#ifndef VN_SDKWRAPPER_PARAMS_RECPLANSMART_H
#define VN_SDKWRAPPER_PARAMS_RECPLANSMART_H

// The smart-recording schedule of every channel (command 585, one 392-byte record per
// channel): one week slot schedule whose slot bytes carry the flag in bit 0. A save
// rebuilds the slots of the seven days: 63 for a slot that is set, 0 for the others.

#include <cstdint>

#include "ParamListPage.h"
#include "ParamWeekSlots.h"

class RecPlanSmart : public vnparam::ParamListPage<392> {
public:
    static constexpr int32_t kMessage = 585;
    static constexpr vnparam::ParamWeekSlots kSlots{8, 1};
    static constexpr uint32_t kSmartBit = 0x01;
    static constexpr uint32_t kSmartSlot = 0x3F;  // how a set slot goes back

    RecPlanSmart();

    static Json::Value StructToJson(const Record& record, int index);
    static void JsonToStruct(vnparam::ParamJsonIn& in, Record& record);

protected:
    Json::Value toJson(const Record& record, int index) const override { return StructToJson(record, index); }
    void fromJson(vnparam::ParamJsonIn& in, Record& record, int) const override { JsonToStruct(in, record); }
};

#endif
