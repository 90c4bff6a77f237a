// Malformed messages and envelopes are refused with every length checked before use.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include <openssl/evp.h>

#include "MsgCodec.h"
#include "WireFormat.h"

using namespace vnnet;

namespace {

// Envelope encrypts with this key and IV and Read hands the same pair to the reader, so a refusal
// in a keyed test is not caused by differing keys.
const uint8_t kKey[16] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6};
const uint8_t kIv[16] = {1, 1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144, 233, 121, 98, 219};

// The announced body size and the number of bytes really present are separate arguments, so a
// message can claim more than it holds. The bytes after the 16-byte head are all 0x7E.
std::vector<uint8_t> Message(uint8_t mode, uint32_t size, std::size_t actualExtAndBody)
{
    MsgHeadWrap head{};
    head.Mode = mode;
    head.MsgType = 600;
    head.MsgSize = size;
    std::vector<uint8_t> wire(16 + actualExtAndBody, 0x7E);
    std::memcpy(wire.data(), &head, 16);
    return wire;
}

// An enveloped message whose decrypted payload is `plain` (block and inner message).
std::vector<uint8_t> Envelope(std::vector<uint8_t> plain)
{
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int written = 0;
    // OFB works as a stream cipher: the output is as long as the input, so the data can be
    // encrypted in place and no padding or final step is needed. Only the by-value copy of the
    // caller's bytes is overwritten.
    EVP_EncryptInit_ex(ctx, EVP_aes_128_ofb(), nullptr, kKey, kIv);
    EVP_EncryptUpdate(ctx, plain.data(), &written, plain.data(), int(plain.size()));
    EVP_CIPHER_CTX_free(ctx);
    MsgHeadWrap outer{};
    outer.MsgType = kMsgTypeEnvelope;
    // The outer size is always true, so what the tests get wrong lies inside the envelope.
    outer.MsgSize = uint32_t(plain.size());
    std::vector<uint8_t> wire(16);
    std::memcpy(wire.data(), &outer, 16);
    wire.insert(wire.end(), plain.begin(), plain.end());
    return wire;
}

// Writes the length into the first four bytes and leaves the rest zero, the digest text at offset
// 8 included. The total must be at least 4, and it may disagree with the length on purpose.
std::vector<uint8_t> Block(uint32_t length, std::size_t total)
{
    std::vector<uint8_t> plain(total, 0);
    std::memcpy(plain.data(), &length, 4);
    return plain;
}

// With keyed false the envelope object is still passed, but no key has been set on it.
bool Read(const std::vector<uint8_t>& wire, bool keyed = true)
{
    CEnvelope envelope;
    if (keyed) envelope.SetKey(kKey, kIv);
    auto buf = std::make_unique<MsgBuf>();
    CMemorySource source(wire.data(), wire.size());
    return CMsgCodec::ReadMsg(source, *buf, &envelope);
}

}  // namespace

TEST(NetBadInput, TruncatedMessagesAreRefused)
{
    EXPECT_FALSE(Read(std::vector<uint8_t>(10, 0)));                 // head cut short
    EXPECT_FALSE(Read(Message(0x04 * 63, 0, 100)));                  // extension of 252 announced, 100 there
    // The counterpart to the line above: the same mode byte, 63 units of 4 bytes, is accepted once
    // all 252 bytes are there, so the refusal came from the missing bytes.
    EXPECT_TRUE(Read(Message(0x04 * 63, 0, 252)));                   // the largest extension, complete
    EXPECT_FALSE(Read(Message(0, 500, 499)));                        // body one byte short
    EXPECT_FALSE(Read(Message(0, 0xFFFFFFFFu, 0)));                  // body size far beyond 16 MiB
}

TEST(NetBadInput, ExtensionLengthComesFromTheModeByteOnly)
{
    // Bits 0-1 are the encoding; bits 2-7 are the extension in 4-byte units, at most 252.
    std::vector<uint8_t> wire = Message(0xFD, 4, 252 + 4);
    auto buf = std::make_unique<MsgBuf>();
    CMemorySource source(wire.data(), wire.size());
    ASSERT_TRUE(CMsgCodec::ReadMsg(source, *buf, nullptr));
    EXPECT_EQ(buf->Head.ExtLen(), 252u);
    EXPECT_EQ(source.Remaining(), 0u);
}

TEST(NetBadInput, EnvelopeBlockLengthsOutsideTheBodyAreRefused)
{
    struct Case {
        const char* name;
        uint32_t blockLength;
        std::size_t total;
    };
    // In the third case the block itself fits, but the 16-byte inner head after it would end at
    // 590 + 16 = 606, past the 600 bytes present.
    const Case cases[] = {
        {"block shorter than its digest field", 143, 600},
        {"block length far past the body", 0xFFFFFF00u, 600},
        {"inner head would pass the end", 590, 600},
        {"body shorter than the digest field", 400, 100},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(Read(Envelope(Block(c.blockLength, c.total)))) << c.name;
    }
}

TEST(NetBadInput, EnvelopeInnerBodyPastTheEndIsRefused)
{
    // 400 bytes of block, 16 of inner head and 10 of body make 426, while an inner size of 11
    // would end at 427.
    std::vector<uint8_t> plain = Block(400, 400 + 16 + 10);
    MsgHeadWrap inner{};
    inner.MsgType = 700;
    inner.MsgSize = 11;  // one byte more than there is
    std::memcpy(&plain[400], &inner, 16);
    EXPECT_FALSE(Read(Envelope(plain)));
}

TEST(NetBadInput, EnvelopeWithoutKeyOrWithWrongDigestIsRefused)
{
    std::vector<uint8_t> plain = Block(400, 400 + 16);
    // Forty characters without a terminator, placed where the digest text belongs: well formed,
    // but not the digest of this content.
    std::memcpy(&plain[8], "0000000000000000000000000000000000000000", 40);
    EXPECT_FALSE(Read(Envelope(plain)));
    EXPECT_FALSE(Read(Envelope(plain), false));
}

TEST(NetEnvelope, InnerExtensionAndBodyLandWhereReadersLook)
{
    // The two sizes lie on either side of the inline limit: 10 bytes stay in the message buffer,
    // while exactly kInlineBodyBytes already takes a separate body buffer.
    for (std::size_t bodySize : {std::size_t(10), std::size_t(kInlineBodyBytes)}) {
        CEnvelope envelope;
        envelope.SetKey(kKey, kIv);
        std::vector<uint8_t> plain = Block(400, 400);
        MsgHeadWrap inner{};
        inner.Mode = 8;  // an 8-byte extension
        inner.MsgType = 701;
        inner.MsgSize = uint32_t(bodySize);
        const uint8_t* h = reinterpret_cast<const uint8_t*>(&inner);
        plain.insert(plain.end(), h, h + 16);
        plain.insert(plain.end(), 8, 0xE0);
        // The pattern repeats only every 251 bytes, so a body that lands a few bytes off shows at
        // its first or last byte.
        for (std::size_t i = 0; i < bodySize; ++i) plain.push_back(uint8_t(i % 251));
        char digest[kSha1TextChars + 1];
        // The digest covers the block while its digest field is still zero, and the inner message
        // after it. The text is written into the block only afterwards, and before encryption.
        ASSERT_TRUE(envelope.DigestText(plain.data(), 400, plain.data() + 400, plain.size() - 400, digest));
        std::memcpy(&plain[8], digest, kSha1TextChars);
        const std::vector<uint8_t> wire = Envelope(plain);
        auto buf = std::make_unique<MsgBuf>();
        CMemorySource source(wire.data(), wire.size());
        ASSERT_TRUE(CMsgCodec::ReadMsg(source, *buf, &envelope)) << bodySize;
        // After reading, the head is the inner message's: type 701 and not the envelope's own
        // type.
        EXPECT_EQ(buf->Head.MsgType, 701);
        EXPECT_EQ(buf->Head.ExtLen(), 8u);
        EXPECT_EQ(buf->HasBodyBuffer(), bodySize == kInlineBodyBytes);
        EXPECT_EQ(buf->Extension()[7], 0xE0);
        EXPECT_EQ(buf->Body()[0], 0);
        EXPECT_EQ(buf->Body()[bodySize - 1], uint8_t((bodySize - 1) % 251));
    }
}
