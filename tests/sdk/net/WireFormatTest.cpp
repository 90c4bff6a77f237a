// Golden bytes of the device message framing: heads, scrambling, the probe trailer, the
// envelope and media packets.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include <openssl/evp.h>

#include "MsgCodec.h"
#include "Scrambler.h"
#include "SimWire.h"
#include "WireFormat.h"

using namespace vnnet;

namespace {

// Checks the codec in both directions: messages encoded from a head and body are compared with
// literal bytes, and hand-built bytes are fed to the readers through in-memory sources instead of
// a socket. SendState carries what one link remembers between messages, namely its mode, the
// pending trailer and the envelope counter, so a test sets it up before encoding and may inspect
// it afterwards. CEnvelope holds the key and must have it before an enveloped message is encoded
// or opened. OpenSSL and the simulator's descrambler serve as second implementations, so the codec
// is not measured only against itself.
std::vector<uint8_t> Bytes(const CSendBuffer& buffer)
{
    return std::vector<uint8_t>(buffer.Data(), buffer.Data() + buffer.Size());
}

// Fields not passed in stay zero. The size is that of the body alone; Encode adds the trailer to
// it where one is sent.
MsgHeadWrap Head(uint8_t mode, uint16_t type, uint16_t sub, uint32_t size, uint32_t seq)
{
    MsgHeadWrap head{};
    head.Mode = mode;
    head.MsgType = type;
    head.MsgSubType = sub;
    head.MsgSize = size;
    head.Seq = seq;
    return head;
}

// Gives 40 upper-case digits for the 20 digest bytes, high half first: 0xA5 becomes "A5". The case
// matters, as the envelope's digest is compared as text.
std::string Sha1Hex(const std::vector<uint8_t>& data)
{
    uint8_t digest[20];
    unsigned int length = 0;
    EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha1(), nullptr);
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (uint8_t b : digest) {
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

// OFB combines the data with a key stream, so this one operation both encrypts and decrypts, in
// place and without padding. A failed assertion only leaves this function, so callers wrap it in
// ASSERT_NO_FATAL_FAILURE.
void AesOfb(const uint8_t* key, const uint8_t* iv, uint8_t* data, std::size_t length)
{
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int written = 0;
    ASSERT_EQ(EVP_EncryptInit_ex(ctx, EVP_aes_128_ofb(), nullptr, key, iv), 1);
    ASSERT_EQ(EVP_EncryptUpdate(ctx, data, &written, data, int(length)), 1);
    EVP_CIPHER_CTX_free(ctx);
}

// A link after its handshake: enveloped, the probe trailer already sent.
SendState EnvelopedState()
{
    SendState state;
    state.trailerPending = false;
    state.mode = kSocketModeEnveloped;
    return state;
}

const uint8_t kKey[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
const uint8_t kIv[16] = {0xF0, 0xE1, 0xD2, 0xC3, 0xB4, 0xA5, 0x96, 0x87, 0x78, 0x69, 0x5A, 0x4B, 0x3C, 0x2D, 0x1E, 0x0F};

}  // namespace

TEST(NetWireFormat, PlainHeadIsSixteenLittleEndianBytes)
{
    SendState state;
    CSendBuffer out;
    const uint8_t body[3] = {0xAA, 0xBB, 0xCC};
    // All field values have distinct bytes, so a swapped order or a misplaced field shows: type
    // 0x1234 must appear as 34 12.
    ASSERT_TRUE(CMsgCodec::Encode(Head(0, 0x1234, 0x5678, 3, 0x0A0B0C0D), body, false, state, nullptr, out));
    const std::vector<uint8_t> expected = {0x00, 0x00, 0x00, 0x00, 0x34, 0x12, 0x78, 0x56, 0x03, 0x00,
                                           0x00, 0x00, 0x0D, 0x0C, 0x0B, 0x0A, 0xAA, 0xBB, 0xCC};
    EXPECT_EQ(Bytes(out), expected);
    EXPECT_EQ(state.mode, kSocketModePlain);
    // The counter advances for a plain message too, although its bytes carry no trace of it.
    EXPECT_EQ(state.envelopeCounter, 1u);
}

TEST(NetWireFormat, ScrambledMessageKeepsBytesZeroAndOnePlain)
{
    SendState state;
    CSendBuffer out;
    std::vector<uint8_t> body(50);
    for (std::size_t i = 0; i < body.size(); ++i) body[i] = uint8_t(i * 3);
    MsgHeadWrap head = Head(kModeBitsScrambled, 31, 0, uint32_t(body.size()), 9);
    head.Flag = 0;
    ASSERT_TRUE(CMsgCodec::Encode(head, body.data(), false, state, nullptr, out));
    // The link's mode follows the mode bits of the message just encoded.
    EXPECT_EQ(state.mode, kSocketModeScrambled);
    std::vector<uint8_t> wire = Bytes(out);
    ASSERT_EQ(wire.size(), 16 + body.size());
    // The mode byte has to stay readable, since it tells the receiver that the rest needs
    // descrambling.
    EXPECT_EQ(wire[0], 0x02);
    EXPECT_EQ(wire[1], 0x00);
    // Head bytes 2-15 and the body are scrambled separately, each from its own start.
    std::vector<uint8_t> headPart(wire.begin() + 2, wire.begin() + 16);
    std::vector<uint8_t> bodyPart(wire.begin() + 16, wire.end());
    std::vector<uint8_t> plainHead(reinterpret_cast<uint8_t*>(&head) + 2, reinterpret_cast<uint8_t*>(&head) + 16);
    // Without these two checks, a scrambler that changed nothing would pass the round trip below.
    EXPECT_NE(headPart, plainHead);
    EXPECT_NE(bodyPart, body);
    Descramble(headPart.data(), headPart.size());
    Descramble(bodyPart.data(), bodyPart.size());
    EXPECT_EQ(headPart, plainHead);
    EXPECT_EQ(bodyPart, body);
    // The simulator's own descrambler reads the same bytes.
    std::vector<uint8_t> simBody(wire.begin() + 16, wire.end());
    devsim::SimDescramble(simBody.data(), simBody.size());
    EXPECT_EQ(simBody, body);
}

TEST(NetWireFormat, ScramblerIsLengthPreservingAndPrefixConsistent)
{
    std::vector<uint8_t> data(300);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i ^ 0x5A);
    std::vector<uint8_t> scrambled = data;
    Scramble(scrambled.data(), scrambled.size());
    // 14 bytes is the length of the scrambled part of a head. Descrambling just these out of 300
    // must give the first 14 plain bytes, so the result for a byte may not depend on what follows
    // it or on the total length.
    std::vector<uint8_t> prefix(scrambled.begin(), scrambled.begin() + 14);
    Descramble(prefix.data(), prefix.size());
    EXPECT_TRUE(std::equal(prefix.begin(), prefix.end(), data.begin()));
    Descramble(scrambled.data(), scrambled.size());
    EXPECT_EQ(scrambled, data);
}

TEST(NetWireFormat, ProbeTrailerGoesOnceAndCountsInMsgSize)
{
    SendState state;
    CSendBuffer out;
    std::vector<uint8_t> body(80, 0);
    // The trailer needs both the true argument and a pending state. The plain head test starts
    // from the same default state but passes false, and gets none.
    ASSERT_TRUE(CMsgCodec::Encode(Head(0, 31, 0, 80, 1), body.data(), true, state, nullptr, out));
    std::vector<uint8_t> wire = Bytes(out);
    ASSERT_EQ(wire.size(), 16u + 80 + 272);
    uint32_t size;
    std::memcpy(&size, &wire[8], 4);
    // The head went in with 80, but the size on the wire is 352, so that a receiver reads the
    // trailer as part of the body.
    EXPECT_EQ(size, 80u + 272);
    // The first word, 0x0110, is 272, the trailer's own length. These 12 bytes start at 16 + 80 =
    // 96, and the remaining 260 from offset 108 are zero.
    const std::vector<uint8_t> trailerStart = {0x10, 0x01, 0x00, 0x00, 'T', 'E', 'D', 'D', 0x03, 0x00, 0x00, 0x00};
    EXPECT_TRUE(std::equal(trailerStart.begin(), trailerStart.end(), wire.begin() + 96));
    EXPECT_TRUE(std::all_of(wire.begin() + 108, wire.end(), [](uint8_t b) { return b == 0; }));

    // The trailer is pending only for the first message after a connect.
    state.trailerPending = false;
    // The argument still asks for a trailer, but with nothing pending the message is just the head
    // and its 80 bytes.
    ASSERT_TRUE(CMsgCodec::Encode(Head(0, 31, 0, 80, 2), body.data(), true, state, nullptr, out));
    EXPECT_EQ(out.Size(), 16u + 80);
}

TEST(NetWireFormat, EnvelopeBlockLayoutDigestAndEncryption)
{
    CEnvelope envelope;
    envelope.SetKey(kKey, kIv);
    SendState state = EnvelopedState();
    // Encode steps the counter before using it, so 6 here appears as 7 both in the outer Seq and
    // in the block.
    state.envelopeCounter = 6;
    CSendBuffer out;
    const std::vector<uint8_t> body = {'h', 'e', 'l', 'l', 'o'};
    ASSERT_TRUE(CMsgCodec::Encode(Head(kModeBitsScrambled, 500, 3, 5, 77), body.data(), false, state, &envelope, out));
    std::vector<uint8_t> wire = Bytes(out);
    // Outer head 16, block 400, inner head 16, body 5. The outer size leaves out its own head: 400
    // + 16 + 5 = 421, or 0x01A5.
    ASSERT_EQ(wire.size(), 16u + 400 + 16 + 5);
    // Outer head: plain, type 10003, size block + inner, Seq the counter.
    const std::vector<uint8_t> outer = {0x00, 0x00, 0x00, 0x00, 0x13, 0x27, 0x00, 0x00, 0xA5, 0x01, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00};
    EXPECT_TRUE(std::equal(outer.begin(), outer.end(), wire.begin()));
    std::vector<uint8_t> payload(wire.begin() + 16, wire.end());
    // Encryption starts behind the outer head, which is compared above as it stands on the wire.
    ASSERT_NO_FATAL_FAILURE(AesOfb(kKey, kIv, payload.data(), payload.size()));
    uint32_t blockLength, counter;
    std::memcpy(&blockLength, &payload[0], 4);
    std::memcpy(&counter, &payload[4], 4);
    EXPECT_EQ(blockLength, 400u);
    EXPECT_EQ(counter, 7u);
    // Digest over block bytes 0-7, 144-399 and the inner message, as upper-case hex text.
    std::vector<uint8_t> covered(payload.begin(), payload.begin() + 8);
    covered.insert(covered.end(), payload.begin() + 144, payload.end());
    const std::string digest = Sha1Hex(covered);
    // The string is read up to its first zero byte: 40 digits fill bytes 8-47 and byte 48 ends
    // them. The zero check below therefore starts at 48.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&payload[8])), digest);
    EXPECT_TRUE(std::all_of(payload.begin() + 48, payload.begin() + 400, [](uint8_t b) { return b == 0; }));
    // Inner head with its mode bits cleared, then the body.
    const std::vector<uint8_t> inner = {0x00, 0x00, 0x00, 0x00, 0xF4, 0x01, 0x03, 0x00, 0x05, 0x00, 0x00, 0x00, 0x4D, 0x00, 0x00, 0x00,
                                        'h',  'e',  'l',  'l',  'o'};
    EXPECT_TRUE(std::equal(inner.begin(), inner.end(), payload.begin() + 400));
}

TEST(NetWireFormat, EmptyEnvelopedMessageCarries416BytesBehindTheOuterHead)
{
    CEnvelope envelope;
    envelope.SetKey(kKey, kIv);
    SendState state = EnvelopedState();
    CSendBuffer out;
    ASSERT_TRUE(CMsgCodec::Encode(Head(0, 32, 0, 0, 1), nullptr, false, state, &envelope, out));
    // Even without a body, the 400-byte block and the 16-byte inner head are sent. The same
    // message in plain mode is a bare 16-byte head.
    EXPECT_EQ(out.Size(), 16u + 416);
    state.mode = kSocketModePlain;
    ASSERT_TRUE(CMsgCodec::Encode(Head(0, 32, 0, 0, 1), nullptr, false, state, nullptr, out));
    EXPECT_EQ(out.Size(), 16u);
}

TEST(NetWireFormat, EnvelopeOpensIntoTheInnerMessage)
{
    // Two envelopes with the same key, so opening cannot lean on state left in the sender's
    // object.
    CEnvelope sender, receiver;
    sender.SetKey(kKey, kIv);
    receiver.SetKey(kKey, kIv);
    SendState state = EnvelopedState();
    CSendBuffer out;
    std::vector<uint8_t> body(3000, 0x42);
    ASSERT_TRUE(CMsgCodec::Encode(Head(0, 700, 9, uint32_t(body.size()), 1234), body.data(), false, state, &sender, out));
    // On the heap because the buffer holds its inline body storage, more than 100,000 bytes,
    // within itself.
    auto buf = std::make_unique<MsgBuf>();
    CMemorySource source(out.Data(), out.Size());
    ASSERT_TRUE(CMsgCodec::ReadMsg(source, *buf, &receiver));
    // The reader hands out the inner head; the envelope's own type 10003 and counter do not
    // surface.
    EXPECT_EQ(buf->Head.MsgType, 700);
    EXPECT_EQ(buf->Head.MsgSubType, 9);
    EXPECT_EQ(buf->Head.Seq, 1234u);
    ASSERT_EQ(buf->Head.MsgSize, body.size());
    EXPECT_EQ(0, std::memcmp(buf->Body(), body.data(), body.size()));
}

TEST(NetWireFormat, FramesAreCutIntoPacketsOf1400Bytes)
{
    struct Case {
        uint32_t frameSize;
        std::vector<uint16_t> pieces;
    };
    // The 40-byte frame head counts towards the 1400 while the 12-byte packet head does not. So
    // 1360 fills one packet exactly, 1361 spills a single byte into a second, and 5000 gives 5040
    // = 3 * 1400 + 840.
    const Case cases[] = {
        {0, {40}},
        {1360, {1400}},
        {1361, {1400, 1}},
        {2760, {1400, 1400}},
        {5000, {1400, 1400, 1400, 840}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> frame(40 + c.frameSize);
        const uint32_t frameNo = 0x01020304;
        std::memcpy(&frame[0], "VNFm", 4);
        std::memcpy(&frame[8], &frameNo, 4);
        std::memcpy(&frame[12], &c.frameSize, 4);
        for (std::size_t i = 40; i < frame.size(); ++i) frame[i] = uint8_t(i);
        std::vector<std::vector<uint8_t>> packets;
        ASSERT_TRUE(CMsgCodec::CutFrame(frame.data(), frame.size(), [&](const uint8_t* p, std::size_t n) {
            packets.emplace_back(p, p + n);
            return true;
        }));
        ASSERT_EQ(packets.size(), c.pieces.size()) << c.frameSize;
        std::vector<uint8_t> joined;
        for (std::size_t i = 0; i < packets.size(); ++i) {
            const std::vector<uint8_t>& p = packets[i];
            const uint16_t num = uint16_t(c.pieces.size());
            // Two zero bytes, the packet count, the frame number, the packet's index from 0 and
            // its payload size, all little-endian.
            const std::vector<uint8_t> head = {0x00, 0x00, uint8_t(num), uint8_t(num >> 8), 0x04, 0x03, 0x02, 0x01,
                                               uint8_t(i), uint8_t(i >> 8), uint8_t(c.pieces[i]), uint8_t(c.pieces[i] >> 8)};
            EXPECT_TRUE(std::equal(head.begin(), head.end(), p.begin())) << c.frameSize << " packet " << i;
            joined.insert(joined.end(), p.begin() + 12, p.end());
        }
        EXPECT_EQ(joined, frame);
        // Takes the frame size without the 40-byte head but must allow for it, or 1361 would count
        // as one packet.
        EXPECT_EQ(PackCountForFrame(c.frameSize), c.pieces.size());
    }
}

TEST(NetWireFormat, PacketReaderChecksSizesAndIndices)
{
    // The size written into the head and the real payload length are separate arguments, so a case
    // can make them disagree.
    auto packet = [](uint8_t type, uint16_t num, uint16_t no, uint16_t size, std::size_t payload) {
        std::vector<uint8_t> p(12 + payload, 0x11);
        PackHead head{};
        head.PackType = type;
        head.PackNum = num;
        head.PackNo = no;
        head.PackSize = size;
        std::memcpy(p.data(), &head, 12);
        return p;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool tcpOk;
        bool udpOk;
    };
    // Index 2 of 2 is refused for type 0, while type 5 passes with index 9 and count 0. The one
    // case where the readers differ is a surplus byte: on a stream it belongs to whatever comes
    // next, but a datagram must match its head exactly.
    const Case cases[] = {
        {"largest payload", packet(0, 2, 1, 8192, 8192), true, true},
        {"payload 8193", packet(0, 2, 1, 8193, 8193), false, false},
        {"index equals count", packet(0, 2, 2, 10, 10), false, false},
        {"other type unchecked", packet(5, 0, 9, 10, 10), true, true},
        {"datagram longer than its head says", packet(0, 2, 0, 10, 11), true, false},
        {"truncated payload", packet(0, 2, 0, 10, 9), false, false},
    };
    for (const Case& c : cases) {
        PackBuf buf;
        CMemorySource source(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(CMsgCodec::ReadPack(source, buf), c.tcpOk) << c.name;
        EXPECT_EQ(CMsgCodec::ParsePackDatagram(c.bytes.data(), c.bytes.size(), buf), c.udpOk) << c.name;
    }
}

TEST(NetWireFormat, PayloadAbove8192IsRefusedBeforeItIsRead)
{
    // Only the head is there: a reader that tried to read 8,193 bytes would fail the same
    // way, so count what the source handed out instead.
    struct CountingSource : IByteSource {
        std::vector<uint8_t> head;
        std::size_t asked = 0;
        bool RecvExact(void* out, std::size_t length) override
        {
            asked += length;
            if (asked <= head.size()) {
                // The sum already includes this request, so going back by its length gives the
                // position where this piece starts.
                std::memcpy(out, head.data() + asked - length, length);
                return true;
            }
            return false;
        }
    } source;
    PackHead head{};
    head.PackNum = 1;
    head.PackSize = 8193;
    source.head.assign(reinterpret_cast<uint8_t*>(&head), reinterpret_cast<uint8_t*>(&head) + 12);
    PackBuf buf;
    EXPECT_FALSE(CMsgCodec::ReadPack(source, buf));
    // Only the 12-byte head was requested. An attempt at the payload would have raised the sum to
    // 8205, even though it failed.
    EXPECT_EQ(source.asked, 12u);
}

TEST(NetWireFormat, BodiesStayInlineUpTo102400Bytes)
{
    struct Case {
        uint32_t size;
        bool ok;
        bool bodyBuffer;
    };
    // Both limits are tested from each side: 102400 is the last size kept inline, and 16777216, or
    // 16 MiB, the last one accepted.
    const Case cases[] = {{102400, true, false}, {102401, true, true}, {16777216, true, true}, {16777217, false, false}};
    for (const Case& c : cases) {
        // For the refused size only the head is supplied, as the size in it is enough to turn the
        // message down.
        std::vector<uint8_t> wire(16 + (c.size <= 16777216 ? c.size : 0), 0x33);
        MsgHeadWrap head = Head(0, 600, 0, c.size, 5);
        std::memcpy(wire.data(), &head, 16);
        auto buf = std::make_unique<MsgBuf>();
        CMemorySource source(wire.data(), wire.size());
        EXPECT_EQ(CMsgCodec::ReadMsg(source, *buf, nullptr), c.ok) << c.size;
        if (c.ok) {
            EXPECT_EQ(buf->HasBodyBuffer(), c.bodyBuffer) << c.size;
            // The last byte shows that the body was read to its end; Body() finds it in either
            // kind of storage.
            EXPECT_EQ(buf->Body()[c.size - 1], 0x33);
        }
    }
}

TEST(NetWireFormat, ReusedBufferHoldsNothingOfAnEarlierMessage)
{
    auto buf = std::make_unique<MsgBuf>();
    // With mode 0x04 the message takes four bytes beyond its head and 5000-byte body.
    std::vector<uint8_t> big(16 + 4 + 5000, 0xEE);
    MsgHeadWrap head = Head(0x04, 600, 0, 5000, 1);
    std::memcpy(big.data(), &head, 16);
    CMemorySource first(big.data(), big.size());
    ASSERT_TRUE(CMsgCodec::ReadMsg(first, *buf, nullptr));
    std::vector<uint8_t> small(16 + 3, 0x11);
    head = Head(0, 601, 0, 3, 2);
    std::memcpy(small.data(), &head, 16);
    CMemorySource second(small.data(), small.size());
    ASSERT_TRUE(CMsgCodec::ReadMsg(second, *buf, nullptr));
    EXPECT_EQ(buf->Body()[2], 0x11);
    // The range runs from behind the new 3-byte body to beyond the end of the first message, so
    // any 0xEE left over from it would be found.
    EXPECT_TRUE(std::all_of(buf->Inline + 3, buf->Inline + 6000, [](uint8_t b) { return b == 0; }));
}
