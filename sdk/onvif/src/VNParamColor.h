#ifndef VN_ONVIF_VN_PARAM_COLOR_H
#define VN_ONVIF_VN_PARAM_COLOR_H

#include <cstdint>

#include "VNNet.h"

#include "VNParamImagingBase.h"

struct tt__ImagingOptions20;

// Maps brightness, contrast, colour saturation and sharpness of the profile's video source
// onto the colour record (type 508) as percentages of the ranges the camera offers.
class CVNParamColor : public CVNParamImagingBase {
public:
    struct Range {
        float min = 0;
        float max = 0;
    };
    // The option ranges of the last options read; all zero until one succeeds.
    struct Ranges {
        Range brightness;
        Range saturation;
        Range contrast;
        Range sharpness;
    };

    bool QueryParam(const VNNetQueryParamParam* param) override;
    bool SetParam(const VNNetSetParamParam* param) override;

    bool QueryImageOptions();
    // Reads and keeps the imaging settings and fills the record, when one is given.
    bool GetImageSettings(VNNet_SoleColorSet_t* record);

    // The record's values from the camera's settings and the ranges of its options.
    static void FillRecord(const tt__ImagingSettings20& settings, const Ranges& ranges, VNNet_SoleColorSet_t& record);
    static void StoreRanges(const tt__ImagingOptions20& options, Ranges& ranges);
    // A camera value as a percentage of the range's maximum (0 without a range) and back.
    static uint8_t ToPercent(float value, float max);
    static float FromPercent(uint8_t percent, float max);

private:
    Ranges m_ranges;
};

#endif
