#ifndef VN_SDKWRAPPER_PARAMS_VIDEOOUTPUT_H
#define VN_SDKWRAPPER_PARAMS_VIDEOOUTPUT_H

// The device's video outputs (command 807, one 1216-byte record per device): four outputs
// with their resolution, split and sequence settings and 256 video indexes each, the spot
// output and three device-wide flags. The masks the device reports are not written back;
// "HideNCD" and "IsSpot" are written only when the saved object names them.

#include <cstdint>

#include "ParamSinglePage.h"

class VideoOutput : public vnparam::ParamSinglePage<1216> {
public:
    static constexpr int32_t kMessage = 807;
    static constexpr int kOutputs = 4;
    static constexpr int kVideoIndexes = 256;
    static constexpr int kSpotPollFlags = 8;

    VideoOutput();

    static Json::Value StructToJson(const Record& record);
    static void JsonToStruct(vnparam::ParamJsonIn& in, Record& record);

protected:
    Json::Value toJson(const Record& record) const override { return StructToJson(record); }
    void fromJson(vnparam::ParamJsonIn& in, Record& record) const override { JsonToStruct(in, record); }
};

#endif
