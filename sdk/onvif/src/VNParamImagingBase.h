#ifndef VN_ONVIF_VN_PARAM_IMAGING_BASE_H
#define VN_ONVIF_VN_PARAM_IMAGING_BASE_H

#include <memory>

#include "VNParamBase.h"

class ImagingBindingProxy;
template <typename Proxy>
class SoapProxyGuard;
struct tt__ImagingSettings20;

// Common ground of the mappers that change the imaging settings of the profile's video
// source: they read the whole settings object, change the values they map and send the
// object back. The settings read last live in the member guard's SOAP context, so they
// stay valid until the next read through that guard or the mapper's end.
class CVNParamImagingBase : public CVNParamBase {
public:
    CVNParamImagingBase();
    ~CVNParamImagingBase() override;

protected:
    // GetImagingSettings through a new proxy of the member guard. False when the call
    // failed; an answer without settings succeeds and keeps none.
    bool ReadSettings();
    // The settings of the last read, or null.
    tt__ImagingSettings20* KeptSettings() const { return m_settings; }
    // SetImagingSettings with the kept settings, not made persistent, through a fresh
    // proxy. False without kept settings or when the call failed.
    bool WriteSettings();

private:
    std::unique_ptr<SoapProxyGuard<ImagingBindingProxy>> m_guard;
    tt__ImagingSettings20* m_settings = nullptr;
};

#endif
