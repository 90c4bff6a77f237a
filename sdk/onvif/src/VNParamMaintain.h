#ifndef VN_ONVIF_PARAM_MAINTAIN_H
#define VN_ONVIF_PARAM_MAINTAIN_H

#include "VNParamBase.h"

// Remote test 303: reboots the camera.
class CVNParamMaintain : public CVNParamBase {
public:
    // SystemReboot; true when the camera accepted it.
    bool RemoteTest(const VNNetRemoteTestParam* param) override;
};

#endif
