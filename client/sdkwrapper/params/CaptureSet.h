#ifndef VN_SDKWRAPPER_PARAMS_CAPTURESET_H
#define VN_SDKWRAPPER_PARAMS_CAPTURESET_H

// The picture capture settings of every channel (command 598, one 344-byte record per
// channel): capture switches, stream, intervals, the alarm pictures' size and quality, the
// file name and mode, e-mail and FTP delivery, and the channel's main-stream and sub-stream
// resolution lists (shown, never written). The five switches and intervals are written
// from every element (a missing key writes 0); the other settings only when the element
// carries them, not null.

#include <cstdint>

#include "ParamListPage.h"

class CaptureSet : public vnparam::ParamListPage<344> {
public:
    static constexpr int32_t kMessage = 598;
    static constexpr int kResolutions = 3;

    CaptureSet();

    static Json::Value StructToJson(const Record& record, int index);
    static void JsonToStruct(vnparam::ParamJsonIn& in, Record& record);

protected:
    Json::Value toJson(const Record& record, int index) const override { return StructToJson(record, index); }
    void fromJson(vnparam::ParamJsonIn& in, Record& record, int) const override { JsonToStruct(in, record); }
};

#endif
