#ifndef VN_SDKWRAPPER_PARAMS_FTPPLAN_H
#define VN_SDKWRAPPER_PARAMS_FTPPLAN_H

// The FTP upload schedule of every channel (command 866, one 456-byte record per channel):
// a week slot schedule of slot bytes with the kinds "Normal" (bit 0), "Motion" (1), "Alarm"
// (2), "Pir" (3) and "Intelligent" (4). A save replaces the kinds' own bits and keeps bits
// 5 to 7, the eighth day and "PageBit" as the device sent them.

#include <cstdint>

#include "ParamListPage.h"
#include "ParamWeekSlots.h"

class FtpPlan : public vnparam::ParamListPage<456> {
public:
    static constexpr int32_t kMessage = 866;
    static constexpr vnparam::ParamWeekSlots kSlots{8, 1};

    FtpPlan();

    static Json::Value StructToJson(const Record& record, int index);
    static void JsonToStruct(vnparam::ParamJsonIn& in, Record& record);

protected:
    Json::Value toJson(const Record& record, int index) const override { return StructToJson(record, index); }
    void fromJson(vnparam::ParamJsonIn& in, Record& record, int) const override { JsonToStruct(in, record); }
};

#endif
