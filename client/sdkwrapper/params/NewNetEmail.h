#ifndef VN_SDKWRAPPER_PARAMS_NEWNETEMAIL_H
#define VN_SDKWRAPPER_PARAMS_NEWNETEMAIL_H

// The device's e-mail notification account in the newer layout (command 813, one 912-byte
// record per device, texts of 128 bytes), with the receivers' password switches
// ("EnReceivePasswd", three bytes) and the stream type. A refused read answers the cleared
// record, as the callers expect of this page, and holds nothing. The password never reaches
// a log line.

#include <cstdint>

#include "ParamSinglePage.h"

class NewNetEmail : public vnparam::ParamSinglePage<912> {
public:
    static constexpr int32_t kMessage = 813;

    NewNetEmail();

    static Json::Value StructToJson(const Record& record);
    static void JsonToStruct(vnparam::ParamJsonIn& in, Record& record);

protected:
    Json::Value toJson(const Record& record) const override { return StructToJson(record); }
    void fromJson(vnparam::ParamJsonIn& in, Record& record) const override { JsonToStruct(in, record); }
};

#endif
