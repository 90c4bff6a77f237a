#ifndef VN_SDKWRAPPER_PARAMS_NETVPN_H
#define VN_SDKWRAPPER_PARAMS_NETVPN_H

// The device's VPN client (command 872, one 392-byte record per device): switches, protocol,
// server, account, cipher and extra options, handed out as one object. Defaults are not
// offered: a defaults read answers the current values. The account password never reaches a
// log line.

#include <cstdint>
#include <string>

#include "ParamSinglePage.h"

class NetVPN : public vnparam::ParamSinglePage<392> {
public:
    static constexpr int32_t kMessage = 872;

    NetVPN();
    // A defaults read answers the current values: the flag is taken and ignored.
    std::string QueryAll(bool) override { return querySingle(false); }

    static Json::Value StructToJson(const Record& record);
    static void JsonToStruct(vnparam::ParamJsonIn& in, Record& record);

protected:
    Json::Value toJson(const Record& record) const override { return StructToJson(record); }
    void fromJson(vnparam::ParamJsonIn& in, Record& record) const override { JsonToStruct(in, record); }
};

#endif
