#ifndef VN_SDKWRAPPER_PARAMS_FISHEYE_H
#define VN_SDKWRAPPER_PARAMS_FISHEYE_H

// A fisheye camera's settings (command 711, one 80-byte record per device): code mode, two
// pairs of mount and display modes, and four stored view rectangles. The query sends the
// page's own zeroed record and always reads the current values.

#include <cstdint>

#include "ParamSinglePage.h"

class FishEye : public vnparam::ParamSinglePage<80> {
public:
    static constexpr int32_t kMessage = 711;
    static constexpr int kRectangles = 4;

    FishEye();

    static Json::Value StructToJson(const Record& record);
    static void JsonToStruct(vnparam::ParamJsonIn& in, Record& record);

protected:
    Json::Value toJson(const Record& record) const override { return StructToJson(record); }
    void fromJson(vnparam::ParamJsonIn& in, Record& record) const override { JsonToStruct(in, record); }
};

#endif
