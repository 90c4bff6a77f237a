#ifndef VN_SDKWRAPPER_PARAMS_SUBENCODE_H
#define VN_SDKWRAPPER_PARAMS_SUBENCODE_H

// The sub stream's encoding of every channel (command 571): one encode record per channel,
// answered as an array of objects with the record's position under "ch". A save writes the
// elements over the records of the device's last query by position and sends them all.

#include <cstdint>

#include "EncodeRecord.h"
#include "ParamListPage.h"

class SubEncode : public vnparam::ParamListPage<EncodeRecord::kBytes> {
public:
    static constexpr int32_t kMessage = 571;

    SubEncode();

    // The answer object of encode record `index` and the save of one element.
    static Json::Value StructToJson(const Record& record, int index);
    static void JsonToStruct(vnparam::ParamJsonIn& in, Record& record);

protected:
    Json::Value toJson(const Record& record, int index) const override { return StructToJson(record, index); }
    void fromJson(vnparam::ParamJsonIn& in, Record& record, int) const override { JsonToStruct(in, record); }
};

#endif
