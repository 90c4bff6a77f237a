// Fuzz entry of what an RTSP server sends: the first byte picks the reader (RTSP response
// head, SDP, '$' interleave, H.264 or H.265 depacketiser feeding the frame assembler, a
// Base64 parameter set with or without padding), the rest is the input. The same entries serve the unit tests.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FrameAssembler.h"
#include "H264Depacketizer.h"
#include "H265Depacketizer.h"
#include "InterleaveDemux.h"
#include "RtcpReport.h"
#include "RtpPacket.h"
#include "RtspResponse.h"
#include "SdpDescription.h"

using namespace vnonvif;

namespace {

// Packets cut from the input: a 16-bit length, then that many bytes, as RTP.
template <typename Depacketizer>
void FeedDepacketizer(const uint8_t* data, std::size_t size, uint8_t codec)
{
    FrameAssembler assembler([](std::vector<uint8_t>&&) {}, [](int) {});
    assembler.SetVideoTrack(codec, 0, 0, 0, {{0x67, 0x42, 0, 0x1e}});
    Depacketizer d([&](const uint8_t* unit, std::size_t n) { assembler.AddUnit(unit, n); });
    std::size_t offset = 0;
    while (offset + 2 <= size) {
        const std::size_t length = (std::size_t(data[offset]) << 8) | data[offset + 1];
        offset += 2;
        const std::size_t take = length < size - offset ? length : size - offset;
        RtpPacket packet;
        if (RtpPacket::Read(data + offset, take, packet)) {
            assembler.BeginPacket(packet.timestamp, packet.timestamp);
            d.Push(packet.payload, packet.payloadSize, packet.sequence);
            assembler.EndPacket(packet.marker);
        }
        offset += take;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    const uint8_t which = data[0] % 6;
    ++data;
    --size;
    switch (which) {
    case 0: {
        RtspResponse r;
        std::size_t consumed = 0;
        RtspResponse::Read(data, size, r, consumed);
        break;
    }
    case 1: {
        SdpDescription d;
        if (d.Parse(std::string(reinterpret_cast<const char*>(data), size))) {
            for (const SdpMedia& m : d.media) {
                SdpDescription::ParameterSets(m);
            }
        }
        break;
    }
    case 2: {
        InterleaveDemux demux([](RtspResponse&&) {},
                              [](uint8_t, const uint8_t* p, std::size_t n) {
                                  RtcpReport::Received r;
                                  RtcpReport::Read(p, n, r);
                              });
        // Fed in two pieces so that frames and heads split across reads are exercised.
        const std::size_t half = size / 2;
        demux.Feed(data, half);
        demux.Feed(data + half, size - half);
        break;
    }
    case 3:
        FeedDepacketizer<H264Depacketizer>(data, size, FrameAssembler::kCodecH264);
        break;
    case 5: {
        std::vector<uint8_t> out;
        SdpDescription::DecodeBase64(std::string(reinterpret_cast<const char*>(data), size), out);
        break;
    }
    default:
        FeedDepacketizer<H265Depacketizer>(data, size, FrameAssembler::kCodecH265);
        break;
    }
    return 0;
}
