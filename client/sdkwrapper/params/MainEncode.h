#ifndef VN_SDKWRAPPER_PARAMS_MAINENCODE_H
#define VN_SDKWRAPPER_PARAMS_MAINENCODE_H

// The main stream's encoding of every channel (command 570): one encode record per channel,
// answered as an array of objects with the record's position under "ch". A save writes the
// elements over the records of the device's last query by position and sends them all.

#include <cstdint>
#include <string>

#include "EncodeRecord.h"
#include "ParamListPage.h"

class MainEncode : public vnparam::ParamListPage<EncodeRecord::kBytes> {
public:
    static constexpr int32_t kMessage = 570;

    MainEncode();

    // The answer object of encode record `index` and the save of one element.
    static Json::Value StructToJson(const Record& record, int index);
    static void JsonToStruct(vnparam::ParamJsonIn& in, Record& record);
    // The answer text of StructToJson's object, written straight from the record.
    static void StructToText(std::string& out, const Record& record, int index, vnparam::ParamJsonObjectText& writer);

protected:
    Json::Value toJson(const Record& record, int index) const override { return StructToJson(record, index); }
    void fromJson(vnparam::ParamJsonIn& in, Record& record, int) const override { JsonToStruct(in, record); }
    void appendJson(std::string& out, const Record& record, int index, vnparam::ParamJsonObjectText& writer) const override
    {
        StructToText(out, record, index, writer);
    }
};

#endif
