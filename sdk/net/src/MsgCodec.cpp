/*
 * Turns one outgoing message into wire bytes, and incoming bytes back into a message or a media
 * packet. Encode chooses the plain, scrambled or enveloped form from the caller's SendState and
 * advances its counter; it does not clear trailerPending, so until the caller does, each message
 * counts as the socket's first. The message readers go the other way: head, extension, size check,
 * body, then descrambling and last the envelope. Packets are neither scrambled nor enveloped here,
 * only checked for length and numbering.
 */
#include "MsgCodec.h"

#include <cstdio>
#include <cstring>

#include "Scrambler.h"

namespace vnnet {

void CMsgCodec::WriteTrailer(uint8_t out[kTrailerBytes])
{
    TrailerRecord trailer{};
    trailer.Length = kTrailerBytes;
    std::memcpy(trailer.Tag, "TEDD", 4);
    trailer.Value = kTrailerValue;
    std::memcpy(out, &trailer, sizeof trailer);
}

bool CMsgCodec::Encode(const MsgHeadWrap& head, const void* body, bool withTrailer, SendState& state,
                       CEnvelope* envelope, CSendBuffer& out)
{
    out.Reset();
    MsgHeadWrap copy = head;
    copy.Mode &= kModeBitsMask;  // no extension travels with messages the SDK builds
    const uint32_t bodySize = head.MsgSize;
    const bool addTrailer = withTrailer && state.trailerPending;
    if (addTrailer) {
        // The head counts the trailer as part of the body, while bodySize keeps the caller's
        // length, so the copy below never reads past the caller's bytes.
        copy.MsgSize += kTrailerBytes;
    }

    bool enveloped = false;
    if (state.trailerPending) {
        // The first message on a fresh socket decides between plain and scrambled.
        state.mode = copy.ModeBits() != 0 ? kSocketModeScrambled : kSocketModePlain;
        ++state.envelopeCounter;
    } else if (state.mode == kSocketModeEnveloped) {
        copy.Mode &= uint8_t(~kModeBitsMask);
        ++state.envelopeCounter;
        // The counter in this block is the same value that goes into Seq of the outer head.
        EnvelopeBlock block{};
        block.Length = kEnvelopeBlockBytes;
        block.Counter = state.envelopeCounter;
        out.Append(&block, sizeof block);
        enveloped = true;
    } else {
        ++state.envelopeCounter;
    }
    // Once the socket is scrambled, a message passed in with mode bits 0 is scrambled too, so the
    // bits are set here to match the bytes.
    if (state.mode == kSocketModeScrambled && !enveloped) {
        // A scrambled message announces itself with mode bits 2.
        copy.Mode = uint8_t((copy.Mode & kExtensionMask) | kModeBitsScrambled);
    }

    const std::size_t headOffset = out.Size();
    out.Append(&copy, sizeof copy);
    if (bodySize != 0 && body != nullptr) {
        out.Append(body, bodySize);
    } else if (bodySize != 0) {
        // A size without a body is sent as zeros, which keeps the bytes in step with MsgSize.
        out.AppendZeros(bodySize);
    }
    if (addTrailer) {
        uint8_t trailer[kTrailerBytes];
        WriteTrailer(trailer);
        out.Append(trailer, sizeof trailer);
    }

    if (enveloped) {
        if (envelope == nullptr || !envelope->Seal(out.Data(), out.Size())) {
            return false;
        }
        // The seal covers the block and the inner message. The outer head goes in front afterwards
        // and stays readable, and its MsgSize is taken before Prepend so that it does not count
        // itself.
        MsgHeadWrap outer{};
        outer.MsgType = kMsgTypeEnvelope;
        outer.MsgSize = uint32_t(out.Size());
        outer.Seq = state.envelopeCounter;
        out.Prepend(&outer, sizeof outer);
    } else if (state.mode == kSocketModeScrambled) {
        // The first two bytes stay clear because the receiver needs the mode bits and extension
        // length before it can descramble. Head and body are separate runs, as on the reading
        // side.
        Scramble(out.At(headOffset + 2), kMsgHeadBytes - 2);
        if (copy.MsgSize != 0) {
            Scramble(out.At(headOffset + kMsgHeadBytes), copy.MsgSize);
        }
    }
    return true;
}

// The head after its first two bytes and the extension form one scrambled run, so they are joined
// in a local region, descrambled in one call and put back. Run it once per message: ExtLen is read
// from the clear bytes and stays valid throughout.
void CMsgCodec::DescrambleHead(MsgBuf& buf)
{
    uint8_t region[kMsgHeadBytes - 2 + kMaxExtensionBytes];
    const uint32_t extLen = buf.Head.ExtLen();
    std::memcpy(region, reinterpret_cast<uint8_t*>(&buf.Head) + 2, kMsgHeadBytes - 2);
    std::memcpy(region + kMsgHeadBytes - 2, buf.Inline, extLen);
    Descramble(region, kMsgHeadBytes - 2 + extLen);
    std::memcpy(reinterpret_cast<uint8_t*>(&buf.Head) + 2, region, kMsgHeadBytes - 2);
    std::memcpy(buf.Inline, region + kMsgHeadBytes - 2, extLen);
}

namespace {

// MsgSize of a head as it will read once descrambled.
uint32_t PlainMsgSize(const MsgHeadWrap& head)
{
    // Works on a copy because DescrambleHead still has to process the real head later. The head is
    // descrambled here without its extension, so this relies on Descramble giving the same head
    // bytes whether or not more bytes follow in the run.
    if (head.ModeBits() != kModeBitsScrambled) {
        return head.MsgSize;
    }
    uint8_t copy[kMsgHeadBytes - 2];
    std::memcpy(copy, reinterpret_cast<const uint8_t*>(&head) + 2, sizeof copy);
    Descramble(copy, sizeof copy);
    MsgHeadWrap plain{};
    std::memcpy(reinterpret_cast<uint8_t*>(&plain) + 2, copy, sizeof copy);
    return plain.MsgSize;
}

bool RefuseSize(const MsgHeadWrap& head, uint32_t size)
{
    std::printf("**************Msgbuf is not big enough, and data is too big(%d), type:%d, sub type:%d, size:%d, seq:%d\n",
                int(size), int(head.MsgType), int(head.MsgSubType), int(size), int(head.Seq));
    return false;
}

}  // namespace

bool CMsgCodec::FinishMsg(MsgBuf& buf, CEnvelope* envelope)
{
    if (buf.Head.ModeBits() == kModeBitsScrambled) {
        DescrambleHead(buf);
        Descramble(buf.Body(), buf.Head.MsgSize);
    }
    if (buf.Head.MsgType != kMsgTypeEnvelope) {
        return true;
    }
    return envelope != nullptr && envelope->Open(buf);
}

bool CMsgCodec::ReadMsg(IByteSource& source, MsgBuf& buf, CEnvelope* envelope)
{
    buf.Clear();
    if (!source.RecvExact(&buf.Head, kMsgHeadBytes)) {
        return false;
    }
    const uint32_t extLen = buf.Head.ExtLen();
    const uint32_t size = PlainMsgSize(buf.Head);
    // Marked before the read, so that bytes left by a receive that fails half-way are still wiped
    // by the next Clear.
    buf.MarkInlineUsed(extLen);
    if (!source.RecvExact(buf.Inline, extLen)) {
        return false;
    }
    // Tested before anything is allocated or read for the body. After a refusal the body is still
    // in the stream, so the next read would not start at a head.
    if (size > kMaxBodyBytes) {
        return RefuseSize(buf.Head, size);
    }
    if (!buf.PrepareBody(extLen, size)) {
        return false;
    }
    // The body pointer depends on the extension length, which scrambling leaves readable.
    uint8_t* body = buf.HasBodyBuffer() ? buf.Body() : buf.Inline + extLen;
    if (!source.RecvExact(body, size)) {
        return false;
    }
    if (buf.Head.ModeBits() == kModeBitsScrambled) {
        DescrambleHead(buf);
        Descramble(body, size);
        if (buf.Head.MsgType != kMsgTypeEnvelope) {
            return true;
        }
        return envelope != nullptr && envelope->Open(buf);
    }
    return FinishMsg(buf, envelope);
}

bool CMsgCodec::ParseMsgDatagram(const uint8_t* data, std::size_t length, MsgBuf& buf, CEnvelope* envelope)
{
    buf.Clear();
    buf.ReleaseBodyBuffer();
    if (length < kMsgHeadBytes || length > kMsgHeadBytes + kInlineBodyBytes) {
        return false;
    }
    std::memcpy(&buf.Head, data, kMsgHeadBytes);
    const uint32_t extLen = buf.Head.ExtLen();
    const uint32_t size = PlainMsgSize(buf.Head);
    // A datagram may be longer than its message, and the extra bytes are ignored. With the length
    // limit above, this also keeps extension and body within the inline area, so no body buffer is
    // needed.
    if (uint64_t(kMsgHeadBytes) + extLen + size > length) {
        return false;
    }
    buf.MarkInlineUsed(extLen + std::size_t(size));
    std::memcpy(buf.Inline, data + kMsgHeadBytes, extLen + std::size_t(size));
    if (buf.Head.ModeBits() == kModeBitsScrambled) {
        DescrambleHead(buf);
        Descramble(buf.Inline + extLen, size);
        if (buf.Head.MsgType != kMsgTypeEnvelope) {
            return true;
        }
        return envelope != nullptr && envelope->Open(buf);
    }
    return FinishMsg(buf, envelope);
}

// Numbering is checked for PackType 0 only. PackNo counts from 0: with PackNum 3, number 2 passes
// and 3 is refused, and PackNum 0 refuses every number.
bool CMsgCodec::CheckPack(const PackHead& head)
{
    if (head.PackType == 0 && (head.PackNo >= head.PackNum || head.PackSize > kMaxPackPayloadBytes)) {
        std::printf("***Invalid pack PackType:%d, PackNum:%d, PackNo:%d, PackSize:%d***\n", 0, int(head.PackNum),
                    int(head.PackNo), int(head.PackSize));
        return false;
    }
    return true;
}

bool CMsgCodec::ReadPack(IByteSource& source, PackBuf& buf)
{
    if (!source.RecvExact(&buf.Head, kPackHeadBytes)) {
        return false;
    }
    const uint32_t extLen = buf.Head.ExtLen();
    if (!source.RecvExact(buf.Data, extLen)) {
        return false;
    }
    if (buf.Head.PackSize > kMaxPackPayloadBytes) {
        return false;
    }
    if (!source.RecvExact(buf.Data + extLen, buf.Head.PackSize)) {
        return false;
    }
    // The payload has been consumed by now, so a packet refused here leaves the source at the next
    // packet head, unlike the size refusal above.
    return CheckPack(buf.Head);
}

bool CMsgCodec::ParsePackDatagram(const uint8_t* data, std::size_t length, PackBuf& buf)
{
    if (length < kPackHeadBytes || length > kPackBufBytes) {
        return false;
    }
    std::memcpy(&buf.Head, data, kPackHeadBytes);
    const uint32_t extLen = buf.Head.ExtLen();
    // The match must be exact, so the copy below takes just the extension and payload.
    if (uint64_t(kPackHeadBytes) + extLen + buf.Head.PackSize != length) {
        return false;
    }
    std::memcpy(buf.Data, data + kPackHeadBytes, length - kPackHeadBytes);
    return CheckPack(buf.Head);
}

}  // namespace vnnet
