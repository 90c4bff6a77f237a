#ifndef VN_ONVIF_H265_DEPACKETIZER_H
#define VN_ONVIF_H265_DEPACKETIZER_H

#include "NalDepacketizer.h"

namespace vnonvif {

// RTP payload format for H.265 (RFC 7798): single NAL units, aggregation packets and
// fragmentation units; with a decoding order number field (sprop-max-don-diff above 0)
// the DONL/DOND fields are stepped over. PACI packets are refused.
class H265Depacketizer : public NalDepacketizer {
public:
    using NalDepacketizer::NalDepacketizer;

    void SetDonPresent(bool present) { m_don = present; }

protected:
    void Read(const uint8_t* payload, std::size_t size) override;

private:
    bool m_don = false;
};

} // namespace vnonvif

#endif
