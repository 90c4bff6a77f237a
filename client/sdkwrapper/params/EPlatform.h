#ifndef VN_SDKWRAPPER_PARAMS_EPLATFORM_H
#define VN_SDKWRAPPER_PARAMS_EPLATFORM_H

// A SIP platform registration (command 709, one 2400-byte record per device): device name
// and password, platform address (an item array of four bytes), the device, channel,
// platform and scene identifiers, the SIP, RTSP and remote ports and the expiry.
//
// The record comes as the leading record of a list query for every channel (current values
// or defaults). A refused current-values read answers "no_right"; a refused defaults read
// answers what the page holds for the device and leaves it held as it was.

#include <cstdint>
#include <string>

#include "ParamSinglePage.h"

class EPlatform : public vnparam::ParamSinglePage<2400> {
public:
    static constexpr int32_t kMessage = 709;

    EPlatform();

    using ParamSinglePage::QueryAll;
    std::string QueryAll(bool defaults) override;

    static Json::Value StructToJson(const Record& record);
    static void JsonToStruct(vnparam::ParamJsonIn& in, Record& record);

protected:
    Json::Value toJson(const Record& record) const override { return StructToJson(record); }
    void fromJson(vnparam::ParamJsonIn& in, Record& record) const override { JsonToStruct(in, record); }
};

#endif
