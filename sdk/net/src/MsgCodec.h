#ifndef VNNET_MSG_CODEC_H
#define VNNET_MSG_CODEC_H

// Framing of device messages and media packets in both directions: builds the bytes of
// one outgoing message in the socket's mode, and reads messages and packets from a byte
// source with every length checked before use. Stateless apart from what the caller
// passes in; the socket object holds the state.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "ByteSource.h"
#include "MemorySource.h"
#include "PackBuf.h"
#include "SendBuffer.h"
#include "Envelope.h"
#include "MsgBuf.h"
#include "WireFormat.h"

namespace vnnet {

// Send-side state of one socket that the encoder reads and advances.
struct SendState {
    bool trailerPending = true;
    int mode = kSocketModeScrambled;
    uint32_t envelopeCounter = 0;
};

class CMsgCodec {
public:
    // Frames one message (steps 1-5 of sending) into `out`. `body` holds the head's
    // MsgSize bytes (may be null when MsgSize is 0). The head's extension bits are
    // ignored: the SDK sends no extensions. False when the envelope cannot be sealed.
    static bool Encode(const MsgHeadWrap& head, const void* body, bool withTrailer, SendState& state,
                       CEnvelope* envelope, CSendBuffer& out);

    // Reads one message from a stream: head, extension, body; undoes scrambling and the
    // envelope (`envelope` may be null: an enveloped message then fails).
    static bool ReadMsg(IByteSource& source, MsgBuf& buf, CEnvelope* envelope);
    // The same for one datagram holding a whole message.
    static bool ParseMsgDatagram(const uint8_t* data, std::size_t length, MsgBuf& buf, CEnvelope* envelope);

    // Reads one media packet from a stream; refuses a payload above 8,192 bytes before
    // reading it.
    static bool ReadPack(IByteSource& source, PackBuf& buf);
    // One packet datagram: its length must equal head, extension and payload.
    static bool ParsePackDatagram(const uint8_t* data, std::size_t length, PackBuf& buf);

    // Cuts a media frame (40-byte frame head and payload) into packets; calls
    // `sink(packet, length)` per packet and stops at the first false.
    template <typename Sink>
    static bool CutFrame(const uint8_t* frame, std::size_t total, Sink&& sink);

    static void WriteTrailer(uint8_t out[kTrailerBytes]);

private:
    static bool FinishMsg(MsgBuf& buf, CEnvelope* envelope);
    static bool CheckPack(const PackHead& head);
    static void DescrambleHead(MsgBuf& buf);
};

// Packet count of a frame: ceiling of (payload + 40) / 1,400.
inline uint32_t PackCountForFrame(uint32_t frameSize)
{
    return uint32_t((uint64_t(frameSize) + 40 + kFramePacketBytes - 1) / kFramePacketBytes);
}

template <typename Sink>
bool CMsgCodec::CutFrame(const uint8_t* frame, std::size_t total, Sink&& sink)
{
    if (total < 40) {
        return false;
    }
    uint32_t frameSize = 0;
    uint32_t frameNo = 0;
    std::memcpy(&frameNo, frame + 8, 4);
    std::memcpy(&frameSize, frame + 12, 4);
    if (uint64_t(frameSize) + 40 != total) {
        return false;
    }
    const uint32_t packNum = PackCountForFrame(frameSize);
    if (packNum > 0xFFFF) {
        return false;
    }
    uint8_t packet[kPackHeadBytes + kFramePacketBytes];
    std::size_t offset = 0;
    for (uint32_t no = 0; no < packNum; ++no) {
        const std::size_t piece = total - offset < kFramePacketBytes ? total - offset : kFramePacketBytes;
        PackHead head{};
        head.PackType = 0;
        head.PackNum = uint16_t(packNum);
        head.FrameNo = frameNo;
        head.PackNo = uint16_t(no);
        head.PackSize = uint16_t(piece);
        std::memcpy(packet, &head, sizeof head);
        std::memcpy(packet + kPackHeadBytes, frame + offset, piece);
        if (!sink(packet, kPackHeadBytes + piece)) {
            return false;
        }
        offset += piece;
    }
    return true;
}

}  // namespace vnnet

#endif
