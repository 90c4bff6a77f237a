#ifndef VN_ONVIF_H264_DEPACKETIZER_H
#define VN_ONVIF_H264_DEPACKETIZER_H

#include "NalDepacketizer.h"

namespace vnonvif {

// RTP payload format for H.264 (RFC 6184), non-interleaved mode: single NAL units,
// STAP-A and FU-A. STAP-B, MTAP and FU-B belong to the interleaved mode and are refused.
class H264Depacketizer : public NalDepacketizer {
public:
    using NalDepacketizer::NalDepacketizer;

protected:
    void Read(const uint8_t* payload, std::size_t size) override;
};

} // namespace vnonvif

#endif
