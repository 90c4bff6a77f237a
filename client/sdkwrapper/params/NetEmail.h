#ifndef VN_SDKWRAPPER_PARAMS_NETEMAIL_H
#define VN_SDKWRAPPER_PARAMS_NETEMAIL_H

// The device's e-mail notification account in the older layout (command 514, one 264-byte
// record per device, texts of 36 bytes). A refused read answers the cleared record, as the
// callers expect of this page, and holds nothing. The password never reaches a log line.

#include <cstdint>

#include "ParamSinglePage.h"

class NetEmail : public vnparam::ParamSinglePage<264> {
public:
    static constexpr int32_t kMessage = 514;

    NetEmail();

    static Json::Value StructToJson(const Record& record);
    static void JsonToStruct(vnparam::ParamJsonIn& in, Record& record);

protected:
    Json::Value toJson(const Record& record) const override { return StructToJson(record); }
    void fromJson(vnparam::ParamJsonIn& in, Record& record) const override { JsonToStruct(in, record); }
};

#endif
