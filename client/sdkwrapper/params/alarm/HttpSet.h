#ifndef VN_SDKWRAPPER_PARAMS_ALARM_HTTPSET_H
#define VN_SDKWRAPPER_PARAMS_ALARM_HTTPSET_H

// The device's HTTP notification target and its message per alarm type (command 804, one
// 1028-byte record for the device), answered as one object with nine "data" entries. The
// page always reads the current values. The record is held per device from its query: a
// save before a query of that device sends nothing, and a refused read answers "no_right"
// and holds nothing.

#include <cstdint>
#include <string>

#include "ParamSinglePage.h"

class HttpSet : public vnparam::ParamSinglePage<1028> {
public:
    static constexpr int32_t kMessage = 804;
    static constexpr std::size_t kEntries = 9;

    HttpSet();

    using ParamSinglePage::QueryAll;
    // The device keeps no defaults of it: current values whatever is asked for.
    std::string QueryAll(bool) override { return querySingle(false); }

    static Json::Value StructToJson(const Record& record);
    static void JsonToStruct(vnparam::ParamJsonIn& in, Record& record);

protected:
    Json::Value toJson(const Record& record) const override { return StructToJson(record); }
    void fromJson(vnparam::ParamJsonIn& in, Record& record) const override { JsonToStruct(in, record); }
};

#endif
