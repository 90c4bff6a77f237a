#ifndef VN_ONVIF_RTCP_REPORT_H
#define VN_ONVIF_RTCP_REPORT_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vnonvif {

// RTCP (RFC 3550 6.4, 6.6) as the receiving side needs it: what a compound packet from
// the sender says (sender report, BYE) and the receiver report sent back.
class RtcpReport {
public:
    struct Received {
        bool senderReport = false;
        uint32_t senderSsrc = 0;
        uint32_t ntpMiddle = 0; // middle 32 bits of the report's NTP time (LSR)
        bool bye = false;
    };

    // Walks a compound packet; packets that run past its end end the walk (what was read
    // before them stays). False when not even the first packet is valid.
    static bool Read(const uint8_t* data, std::size_t size, Received& out);

    struct Reception {
        uint32_t ourSsrc = 0;
        uint32_t sourceSsrc = 0;
        uint32_t extendedHighestSequence = 0;
        uint32_t cumulativeLost = 0;
        uint8_t fractionLost = 0;
        uint32_t lastSr = 0;            // LSR
        uint32_t delaySinceLastSr = 0;  // DLSR, 1/65536 s
    };

    // A receiver report with one report block.
    static std::vector<uint8_t> ReceiverReport(const Reception& r);
};

} // namespace vnonvif

#endif
