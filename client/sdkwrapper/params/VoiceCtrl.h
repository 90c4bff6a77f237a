#ifndef VN_SDKWRAPPER_PARAMS_VOICECTRL_H
#define VN_SDKWRAPPER_PARAMS_VOICECTRL_H

// The device's audio settings (command 581, one 24-byte record per device): switch,
// microphone and line-out volumes, encoding and sample rate. What the device reports about
// its abilities goes back as it came.

#include <cstdint>

#include "ParamSinglePage.h"

class VoiceCtrl : public vnparam::ParamSinglePage<24> {
public:
    static constexpr int32_t kMessage = 581;

    VoiceCtrl();

    static Json::Value StructToJson(const Record& record);
    static void JsonToStruct(vnparam::ParamJsonIn& in, Record& record);

protected:
    Json::Value toJson(const Record& record) const override { return StructToJson(record); }
    void fromJson(vnparam::ParamJsonIn& in, Record& record) const override { JsonToStruct(in, record); }
};

#endif
