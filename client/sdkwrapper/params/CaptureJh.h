#ifndef VN_SDKWRAPPER_PARAMS_CAPTUREJH_H
#define VN_SDKWRAPPER_PARAMS_CAPTUREJH_H

// The capture schedule of every channel (command 599, one 396-byte record per channel): a
// week slot schedule of slot bytes with the kinds "Normal" (bit 0), "Motion" (1), "Alarm"
// (2), "Intelligent" (3) and "Pir" (7). A save rebuilds the slots of the seven days, so
// bits 4 to 6 become 0; the eighth day and "PageBit" go back as the device sent them.

#include <cstdint>

#include "ParamListPage.h"
#include "ParamWeekSlots.h"

class CaptureJh : public vnparam::ParamListPage<396> {
public:
    static constexpr int32_t kMessage = 599;
    static constexpr vnparam::ParamWeekSlots kSlots{8, 1};

    CaptureJh();

    static Json::Value StructToJson(const Record& record, int index);
    static void JsonToStruct(vnparam::ParamJsonIn& in, Record& record);

protected:
    Json::Value toJson(const Record& record, int index) const override { return StructToJson(record, index); }
    void fromJson(vnparam::ParamJsonIn& in, Record& record, int) const override { JsonToStruct(in, record); }
};

#endif
