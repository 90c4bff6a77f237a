#ifndef VN_ONVIF_VN_PARAM_IMAGE_CONTROL_H
#define VN_ONVIF_VN_PARAM_IMAGE_CONTROL_H

#include "VNNet.h"

#include "VNParamImagingBase.h"

// Maps the image modes of the profile's video source (infrared cut filter, backlight
// compensation, wide dynamic range, white balance) onto the camera image record (type
// 587). The record's values are the ONVIF enumeration numbers.
class CVNParamImageControl : public CVNParamImagingBase {
public:
    bool QueryParam(const VNNetQueryParamParam* param) override;
    bool SetParam(const VNNetSetParamParam* param) override;

    // Reads and keeps the imaging settings and fills the record, when one is given.
    bool QueryCameraSet(VNNetNew_CameraSet_t* record);
    // The record's modes from the camera's settings; a mode the camera leaves out stays.
    static void FillRecord(const tt__ImagingSettings20& settings, VNNetNew_CameraSet_t& record);
};

#endif
