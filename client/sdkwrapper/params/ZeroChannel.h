#ifndef VN_SDKWRAPPER_PARAMS_ZEROCHANNEL_H
#define VN_SDKWRAPPER_PARAMS_ZEROCHANNEL_H

// The recorder's zero channel, one composite stream of several channels (command 601, one
// 352-byte record per device): its switch, name, position, frame rate, resolution and
// bitrate codes, split mode, dwell time and a list of 256 channel entries. The device has no
// defaults for it: both whole-page queries answer the current values. The codes are the
// device's and pass as stored.

#include <cstdint>

#include "ParamSinglePage.h"

class ZeroChannel : public vnparam::ParamSinglePage<352> {
public:
    static constexpr int32_t kMessage = 601;
    static constexpr int kListEntries = 256;

    ZeroChannel();

    static Json::Value StructToJson(const Record& record);
    static void JsonToStruct(vnparam::ParamJsonIn& in, Record& record);

protected:
    Json::Value toJson(const Record& record) const override { return StructToJson(record); }
    void fromJson(vnparam::ParamJsonIn& in, Record& record) const override { JsonToStruct(in, record); }
};

#endif
