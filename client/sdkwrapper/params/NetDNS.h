#ifndef VN_SDKWRAPPER_PARAMS_NETDNS_H
#define VN_SDKWRAPPER_PARAMS_NETDNS_H

// The device's dynamic-DNS account and host name (command 512, one 304-byte record per
// device), handed out as one object. The service selector is a number whose meaning the
// device defines. "IpType" and "UserUrl" are written only when a save carries them, so a
// form that does not know them keeps the device's values. The size field stays as the query
// left it. A refused read answers the cleared record, as the callers expect of this page, and
// holds nothing. The account password never reaches a log line.

#include <cstdint>
#include <string>

#include "ParamSinglePage.h"

class NetDNS : public vnparam::ParamSinglePage<304> {
public:
    static constexpr int32_t kMessage = 512;

    NetDNS();

    static Json::Value StructToJson(const Record& record);
    static void JsonToStruct(vnparam::ParamJsonIn& in, Record& record);

protected:
    Json::Value toJson(const Record& record) const override { return StructToJson(record); }
    void fromJson(vnparam::ParamJsonIn& in, Record& record) const override { JsonToStruct(in, record); }
};

#endif
