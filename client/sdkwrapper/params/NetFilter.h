#ifndef VN_SDKWRAPPER_PARAMS_NETFILTER_H
#define VN_SDKWRAPPER_PARAMS_NETFILTER_H

// The device's address filter table (command 809, one 304-byte record per device): a switch,
// a mode and up to 16 rows of a type and eight address bytes, handed out as "RowsData" with
// "RowNum" rows. The record holds 16 rows: a device count above that is handed out as 16
// rows, and a save of more than 16 writes the first 16 and counts 16, so no row is read or
// written outside the record. Rows a save does not reach keep their bytes. Defaults are not
// offered: a defaults read answers the current values. A refused read answers the cleared
// record and holds nothing.

#include <cstdint>
#include <string>

#include "ParamSinglePage.h"

class NetFilter : public vnparam::ParamSinglePage<304> {
public:
    static constexpr int32_t kMessage = 809;
    static constexpr int kRows = 16;

    NetFilter();

    std::string QueryAll(bool defaults) override;

    static Json::Value StructToJson(const Record& record);
    static void JsonToStruct(vnparam::ParamJsonIn& in, Record& record);

protected:
    Json::Value toJson(const Record& record) const override { return StructToJson(record); }
    void fromJson(vnparam::ParamJsonIn& in, Record& record) const override { JsonToStruct(in, record); }
};

#endif
