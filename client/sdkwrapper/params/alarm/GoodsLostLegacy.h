#ifndef VN_SDKWRAPPER_PARAMS_ALARM_GOODSLOSTLEGACY_H
#define VN_SDKWRAPPER_PARAMS_ALARM_GOODSLOSTLEGACY_H

// The object removal rule of each channel (command 568): the analytics linkage, eight
// rectangle switches, 32 rectangles and the extended linkage block, one 432-byte record per
// channel. The rectangles are handed out with every negative coordinate read as 0 on its own
// (the device marks unused corners so); a save writes the coordinates as given.

#include <cstdint>

#include "ParamListPage.h"

class GoodsLostLegacy : public vnparam::ParamListPage<432> {
public:
    static constexpr int32_t kMessage = 568;

    GoodsLostLegacy();

    static Json::Value StructToJson(const Record& record, int ch);
    static void JsonToStruct(vnparam::ParamJsonIn& in, Record& record);

protected:
    Json::Value toJson(const Record& record, int index) const override { return StructToJson(record, index); }
    void fromJson(vnparam::ParamJsonIn& in, Record& record, int) const override { JsonToStruct(in, record); }
};

#endif
