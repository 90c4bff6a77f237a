#ifndef VN_SDKWRAPPER_PARAMS_ALARM_FACEDETECTION_H
#define VN_SDKWRAPPER_PARAMS_ALARM_FACEDETECTION_H

// The face detection rule of each channel (command 706): the analytics linkage, 16 rule
// rectangles and 16 lines, the extended linkage block and the face snapshot tuning, one
// 440-byte record per channel. Beside the whole-page query it reads the device's default
// values of another command in the same layout ({"defaultKind": command}); a save after that
// writes those records back as this page's command.

#include <cstdint>
#include <string>

#include "ParamListPage.h"

class FaceDetection : public vnparam::ParamListPage<440> {
public:
    static constexpr int32_t kMessage = 706;

    FaceDetection();

    using ParamListPage::QueryAll;
    std::string QueryAll(std::string selection) override;

    static Json::Value StructToJson(const Record& record, int ch);
    static void JsonToStruct(vnparam::ParamJsonIn& in, Record& record);

protected:
    Json::Value toJson(const Record& record, int index) const override { return StructToJson(record, index); }
    void fromJson(vnparam::ParamJsonIn& in, Record& record, int) const override { JsonToStruct(in, record); }
};

#endif
