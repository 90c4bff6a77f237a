#ifndef VN_ONVIF_PARAM_GENERAL_H
#define VN_ONVIF_PARAM_GENERAL_H

#include "VNParamBase.h"

// A reachability probe of the device service; no type code routes to it.
class CVNParamGeneral : public CVNParamBase {
public:
    // GetSystemDateAndTime; true when it was answered. Delivers nothing.
    bool QueryParamEx(const VNNetQueryParamParamEx* param) override;
};

#endif
