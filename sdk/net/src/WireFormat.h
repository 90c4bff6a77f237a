#ifndef VNNET_WIRE_FORMAT_H
#define VNNET_WIRE_FORMAT_H

// The device protocol's framing records: message head, packet head, secure-login probe
// trailer and the envelope block. All packed little-endian.

#include <cstddef>
#include <cstdint>

namespace vnnet {

constexpr uint32_t kMsgHeadBytes = 16;
constexpr uint32_t kPackHeadBytes = 12;
constexpr uint32_t kMaxExtensionBytes = 252;
constexpr uint32_t kInlineBodyBytes = 102400;
constexpr uint32_t kMaxBodyBytes = 16777216;  // 16 MiB
constexpr uint32_t kMaxPackPayloadBytes = 8192;
constexpr uint32_t kPackBufBytes = 8460;      // largest packet datagram accepted
constexpr uint32_t kFramePacketBytes = 1400;  // media frames go out in pieces of this size
constexpr uint32_t kTrailerBytes = 272;
constexpr uint32_t kTrailerValue = 3;
constexpr uint32_t kEnvelopeBlockBytes = 400;
constexpr uint32_t kEnvelopeDigestOffset = 8;
constexpr uint32_t kEnvelopeDigestFieldBytes = 136;
constexpr uint32_t kEnvelopeReservedOffset = 144;
constexpr uint32_t kEnvelopeDigestTextMax = 129;
constexpr uint32_t kSendHeadroomBytes = 40;
constexpr uint32_t kInitialSendBufferBytes = 1064;

constexpr uint16_t kMsgTypeEnvelope = 10003;
constexpr uint16_t kMsgTypeSrp = 10000;
constexpr uint16_t kMsgSubTypeSrpA = 10001;
constexpr uint16_t kMsgSubTypeSrpM1 = 10002;
constexpr uint16_t kMsgSubTypeHashedLogin = 621;
constexpr uint16_t kMsgTypeHeartbeat = 32;

constexpr uint16_t kAckSrpRequired = 10000;
constexpr uint16_t kAckSrpProofRejected = 10002;
constexpr uint16_t kAckNoUser = 11;
constexpr uint16_t kAckBadPassword = 12;
constexpr uint16_t kAckNoUserAfterSrp = 10004;
constexpr uint16_t kAckBadPasswordAfterSrp = 10005;
// The logged-in user has no right to what was asked.
constexpr uint16_t kAckNoRight = 50;

constexpr uint8_t kModeBitsMask = 0x03;
constexpr uint8_t kModeBitsScrambled = 2;
constexpr uint8_t kExtensionMask = 0xFC;

// Pack types of a file or picture transfer: no such file, the file's last pack.
constexpr uint8_t kPackTypeNoData = 2;
constexpr uint8_t kPackTypeFileEnd = 3;

// Socket modes.
constexpr int kSocketModePlain = 0;
constexpr int kSocketModeScrambled = 1;
constexpr int kSocketModeEnveloped = 2;

#pragma pack(push, 1)

struct MsgHeadWrap {
    uint8_t Mode;  // bits 0-1 encoding, bits 2-7 extension length in 4-byte units
    uint8_t Flag;
    uint16_t AckFlag;
    uint16_t MsgType;
    uint16_t MsgSubType;
    uint32_t MsgSize;
    uint32_t Seq;

    uint32_t ExtLen() const { return Mode & kExtensionMask; }
    uint8_t ModeBits() const { return Mode & kModeBitsMask; }
};

struct PackHead {
    uint8_t Ext;  // bits 2-7 extension length in 4-byte units
    uint8_t PackType;
    uint16_t PackNum;
    uint32_t FrameNo;
    uint16_t PackNo;
    uint16_t PackSize;

    uint32_t ExtLen() const { return Ext & kExtensionMask; }
};

struct TrailerRecord {
    uint32_t Length;  // 272
    char Tag[4];      // "TEDD"
    uint32_t Value;   // 3
    uint8_t Zero[260];
};

struct EnvelopeBlock {
    uint32_t Length;   // 400 when sent; the inner message starts at this offset
    uint32_t Counter;
    char Digest[kEnvelopeDigestFieldBytes];
    uint8_t Reserved[256];
};

#pragma pack(pop)

static_assert(sizeof(MsgHeadWrap) == 16, "message head is 16 bytes");
static_assert(offsetof(MsgHeadWrap, Flag) == 1, "flag byte at 1");
static_assert(offsetof(MsgHeadWrap, AckFlag) == 2, "AckFlag at 2");
static_assert(offsetof(MsgHeadWrap, MsgType) == 4, "MsgType at 4");
static_assert(offsetof(MsgHeadWrap, MsgSubType) == 6, "MsgSubType at 6");
static_assert(offsetof(MsgHeadWrap, MsgSize) == 8, "MsgSize at 8");
static_assert(offsetof(MsgHeadWrap, Seq) == 12, "Seq at 12");
static_assert(sizeof(PackHead) == 12, "packet head is 12 bytes");
static_assert(offsetof(PackHead, PackType) == 1, "PackType at 1");
static_assert(offsetof(PackHead, PackNum) == 2, "PackNum at 2");
static_assert(offsetof(PackHead, FrameNo) == 4, "FrameNo at 4");
static_assert(offsetof(PackHead, PackNo) == 8, "PackNo at 8");
static_assert(offsetof(PackHead, PackSize) == 10, "PackSize at 10");
static_assert(sizeof(TrailerRecord) == kTrailerBytes, "trailer is 272 bytes");
static_assert(offsetof(TrailerRecord, Tag) == 4, "trailer tag at 4");
static_assert(offsetof(TrailerRecord, Value) == 8, "trailer value at 8");
static_assert(sizeof(EnvelopeBlock) == kEnvelopeBlockBytes, "envelope block is 400 bytes");
static_assert(offsetof(EnvelopeBlock, Counter) == 4, "counter at 4");
static_assert(offsetof(EnvelopeBlock, Digest) == kEnvelopeDigestOffset, "digest at 8");
static_assert(offsetof(EnvelopeBlock, Reserved) == kEnvelopeReservedOffset, "reserved at 144");

// The login message types; such a message is the secure-login probe when allowed.
inline bool IsLoginMsgType(uint16_t type)
{
    switch (type) {
    case 31: case 617: case 619: case 622: case 624: case 627: case 629:
        return true;
    default:
        return false;
    }
}

}  // namespace vnnet

#endif
