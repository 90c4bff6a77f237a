#ifndef VN_ONVIF_RTP_PACKET_H
#define VN_ONVIF_RTP_PACKET_H

#include <cstddef>
#include <cstdint>

namespace vnonvif {

// The fixed RTP header (RFC 3550 5.1) of a received packet and where its payload lies;
// CSRC list, header extension and padding are stepped over. The payload points into the
// packet given to Read.
class RtpPacket {
public:
    // False for anything that is not a whole version-2 packet.
    static bool Read(const uint8_t* data, std::size_t size, RtpPacket& out);

    bool marker = false;
    uint8_t payloadType = 0;
    uint16_t sequence = 0;
    uint32_t timestamp = 0;
    uint32_t ssrc = 0;
    const uint8_t* payload = nullptr;
    std::size_t payloadSize = 0;
};

} // namespace vnonvif

#endif
