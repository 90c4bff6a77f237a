#ifndef VN_SDKWRAPPER_PARAMS_SSL_H
#define VN_SDKWRAPPER_PARAMS_SSL_H

// The device's HTTPS service (command 822, one 16-byte record per device): switch, type and
// port. The device keeps no defaults of its own for it: a defaults read answers the current
// values. A refused read answers "no_right" and holds nothing.

#include <cstdint>
#include <string>

#include "ParamSinglePage.h"

class SSL : public vnparam::ParamSinglePage<16> {
public:
    static constexpr int32_t kMessage = 822;

    SSL();

    using ParamSinglePage::QueryAll;
    std::string QueryAll(bool) override { return querySingle(false); }

    static Json::Value StructToJson(const Record& record);
    static void JsonToStruct(vnparam::ParamJsonIn& in, Record& record);

protected:
    Json::Value toJson(const Record& record) const override { return StructToJson(record); }
    void fromJson(vnparam::ParamJsonIn& in, Record& record) const override { JsonToStruct(in, record); }
};

#endif
