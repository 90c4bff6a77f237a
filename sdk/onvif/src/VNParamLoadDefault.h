#ifndef VN_ONVIF_PARAM_LOAD_DEFAULT_H
#define VN_ONVIF_PARAM_LOAD_DEFAULT_H

#include "VNParamBase.h"

// Type 521: resets the camera to its factory settings.
class CVNParamLoadDefault : public CVNParamBase {
public:
    // SetSystemFactoryDefault Hard; the request's records are not read.
    bool SetParam(const VNNetSetParamParam* param) override;
};

#endif
