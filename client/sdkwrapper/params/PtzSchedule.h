#ifndef VN_SDKWRAPPER_PARAMS_PTZSCHEDULE_H
#define VN_SDKWRAPPER_PARAMS_PTZSCHEDULE_H

// The PTZ week schedules of the channels (command 868, one 1560-byte record per channel):
// eight PTZ flags in each half-hour slot of seven days, a recover time and a cruise switch.
// In JSON the slots of one flag on one day are a 48-bit mask split in "PTZLo" (slots 0-31)
// and "PTZHi" (slots 32-47). A save rebuilds every slot of the seven days from the masks;
// the reserved bits of a slot become 0 and the record's eighth day is kept as delivered.

#include <cstdint>

#include "ParamListPage.h"

class PtzSchedule : public vnparam::ParamListPage<1560> {
public:
    static constexpr int32_t kMessage = 868;
    static constexpr int kKinds = 8;
    static constexpr int kDays = 7;
    static constexpr int kSlots = 48;

    PtzSchedule();

    static Json::Value StructToJson(const Record& record, int index);
    static void JsonToStruct(vnparam::ParamJsonIn& in, Record& record);

protected:
    Json::Value toJson(const Record& record, int index) const override { return StructToJson(record, index); }
    void fromJson(vnparam::ParamJsonIn& in, Record& record, int) const override { JsonToStruct(in, record); }
};

#endif
