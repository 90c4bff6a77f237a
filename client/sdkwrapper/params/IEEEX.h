#ifndef VN_SDKWRAPPER_PARAMS_IEEEX_H
#define VN_SDKWRAPPER_PARAMS_IEEEX_H

// IEEE 802.1X port authentication of the device (command 819, one 104-byte record per
// device): the switch, the EAPOL version and the EAP identity and password, handed out as
// one object. Defaults are not offered: a defaults read answers the current values. The EAP
// password never reaches a log line.

#include <cstdint>
#include <string>

#include "ParamSinglePage.h"

class IEEEX : public vnparam::ParamSinglePage<104> {
public:
    static constexpr int32_t kMessage = 819;

    IEEEX();
    // A defaults read answers the current values: the flag is taken and ignored.
    std::string QueryAll(bool) override { return querySingle(false); }

    static Json::Value StructToJson(const Record& record);
    static void JsonToStruct(vnparam::ParamJsonIn& in, Record& record);

protected:
    Json::Value toJson(const Record& record) const override { return StructToJson(record); }
    void fromJson(vnparam::ParamJsonIn& in, Record& record) const override { JsonToStruct(in, record); }
};

#endif
