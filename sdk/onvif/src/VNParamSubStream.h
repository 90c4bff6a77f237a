#ifndef VN_ONVIF_VN_PARAM_SUB_STREAM_H
#define VN_ONVIF_VN_PARAM_SUB_STREAM_H

#include "VNParamMainStream.h"

// The sub-stream mapper: the second media profile (or, for the mobile stream, the
// third), whose records leave StructSize at 0.
class CVNParamSubStream : public CVNParamMainStream {
public:
    static constexpr int kSubProfile = 1;
    static constexpr int kMobileProfile = 2;

    explicit CVNParamSubStream(int profileIndex = kSubProfile) : CVNParamMainStream(profileIndex) {}

protected:
    uint32_t RecordSize() const override { return 0; }
    bool WritesEncoding() const override { return false; }
};

#endif
