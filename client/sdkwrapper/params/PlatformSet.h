#ifndef VN_SDKWRAPPER_PARAMS_PLATFORMSET_H
#define VN_SDKWRAPPER_PARAMS_PLATFORMSET_H

// The management platform the device registers with (command 529, one 88-byte record per
// device): the device's identifier on the platform, the platform's address and port, the
// choice of platform, its protocol and the switch, handed out as one object.
//
// The device keeps no defaults of it: a request for defaults reads the current values. A
// refused read answers "no_right" and holds nothing, so a save cannot write a cleared
// record over the device's settings.

#include <cstdint>
#include <string>

#include "ParamSinglePage.h"

class PlatformSet : public vnparam::ParamSinglePage<88> {
public:
    static constexpr int32_t kMessage = 529;

    PlatformSet();

    using ParamSinglePage::QueryAll;
    std::string QueryAll(bool) override { return querySingle(false); }

    static Json::Value StructToJson(const Record& record);
    static void JsonToStruct(vnparam::ParamJsonIn& in, Record& record);

protected:
    Json::Value toJson(const Record& record) const override { return StructToJson(record); }
    void fromJson(vnparam::ParamJsonIn& in, Record& record) const override { JsonToStruct(in, record); }
};

#endif
