#ifndef VN_ONVIF_INTERLEAVE_DEMUX_H
#define VN_ONVIF_INTERLEAVE_DEMUX_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "RtspResponse.h"

namespace vnonvif {

// Splits the byte stream of an RTSP connection that carries RTP over TCP into RTSP
// responses and '$'-framed packets (channel byte, 16-bit length, packet). Bytes that
// start neither a frame nor a response are skipped up to the next '$'; a malformed
// response head stops the demultiplexer for good (the connection is then unusable).
// Owned and fed by one thread.
class InterleaveDemux {
public:
    using ResponseHandler = std::function<void(RtspResponse&&)>;
    using PacketHandler = std::function<void(uint8_t channel, const uint8_t* data, std::size_t size)>;

    InterleaveDemux(ResponseHandler onResponse, PacketHandler onPacket);

    // Adds received bytes and hands out every complete response and packet; false once
    // the stream is broken.
    bool Feed(const uint8_t* data, std::size_t size);
    bool Broken() const { return m_broken; }
    // Bytes skipped because they belonged to neither framing.
    std::size_t SkippedBytes() const { return m_skipped; }

private:
    ResponseHandler m_onResponse;
    PacketHandler m_onPacket;
    std::vector<uint8_t> m_buf;
    std::size_t m_offset = 0;
    std::size_t m_skipped = 0;
    bool m_broken = false;
};

} // namespace vnonvif

#endif
