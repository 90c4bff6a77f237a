/*
 * Checks the frame head by building 40-byte buffers by hand and comparing them with the struct's
 * fields in both directions, then drives the helpers that judge codec codes, frame bounds and
 * audio payload layout. Bytes reach the struct through memcpy, so the tests pin offsets, bit
 * positions and the host's byte order together. Each test makes its own data and shares no state
 * with the others.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "FrameHeadRules.h"
#include "VNFrameHead.h"

namespace {

// Copies sizeof(T) bytes in host order, so the offset needs no alignment, but offset plus that
// size must fit in the vector. Callers name T because a plain literal such as 1920 would deduce
// int and write four bytes instead of two.
template <typename T>
void Put(std::vector<uint8_t>& bytes, std::size_t offset, T value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

// The vector must hold at least sizeof head bytes; anything after the head is ignored.
__VN_FRAME_S__ HeadFrom(const std::vector<uint8_t>& bytes)
{
    __VN_FRAME_S__ head;
    std::memcpy(&head, bytes.data(), sizeof head);
    return head;
}

} // namespace

TEST(FrameHead, EveryFieldReadsFromItsOffset)
{
    std::vector<uint8_t> b(40, 0);
    std::memcpy(b.data(), "VNFm", 4);
    b[4] = 'V';
    b[5] = 8;
    // The channel sits in the low bits and DecodeOnly in bit 8, so the word is 0x0105.
    Put<uint16_t>(b, 6, uint16_t(5 | (1u << 8)));
    // Four different byte values make a shifted offset or swapped byte order show up as a wrong
    // number.
    Put<uint32_t>(b, 8, 0x01020304u);
    Put<uint32_t>(b, 12, 1234u);
    Put<uint64_t>(b, 16, 0x1122334455667788ull);
    Put<uint64_t>(b, 24, 0x0102030405060708ull);
    Put<uint16_t>(b, 32, 1920);
    Put<uint16_t>(b, 34, 1080);
    b[36] = 25;
    b[37] = 1;
    // RefDistance starts at bit 2 and Fisheye is bit 13: 148 + 8192 = 8340, or 0x2094.
    Put<uint16_t>(b, 38, uint16_t((37u << 2) | (1u << 13)));

    const __VN_FRAME_S__ h = HeadFrom(b);
    EXPECT_TRUE(vn::HasFrameMagic(h));
    EXPECT_EQ(h.FrameType, 'V');
    EXPECT_EQ(h.EncodeType, 8);
    EXPECT_EQ(h.Channel, 5);
    EXPECT_EQ(h.DecodeOnly, 1);
    EXPECT_EQ(h.FrameNo, 0x01020304u);
    EXPECT_EQ(h.FrameSize, 1234u);
    EXPECT_EQ(h.TimeStamp, 0x1122334455667788ull);
    EXPECT_EQ(h.Pts, 0x0102030405060708ull);
    EXPECT_EQ(h.VideoHead.Width, 1920);
    EXPECT_EQ(h.VideoHead.Height, 1080);
    EXPECT_EQ(h.VideoHead.FrameRate, 25);
    EXPECT_EQ(h.VideoHead.RefDistance, 37);
    EXPECT_EQ(h.VideoHead.Fisheye, 1);
    // The distance counts back from the frame's own number, giving 0x010202DF here.
    EXPECT_EQ(vn::ReferencedKeyFrameNo(h), 0x01020304u - 37);

    // The same bytes read as an audio head.
    std::vector<uint8_t> a(b);
    a[4] = 'A';
    // The audio head overlays the video head: these four bytes replace both width and height.
    Put<uint32_t>(a, 32, 8000);
    a[36] = 1;
    a[37] = 16;
    Put<uint16_t>(a, 38, 484);
    const __VN_FRAME_S__ ah = HeadFrom(a);
    EXPECT_EQ(ah.AudioHead.SampleRate, 8000u);
    EXPECT_EQ(ah.AudioHead.Channels, 1);
    EXPECT_EQ(ah.AudioHead.BitsPerSample, 16);
    EXPECT_EQ(ah.AudioHead.PackLen, 484);
}

TEST(FrameHead, WritingFieldsProducesTheWireBytes)
{
    __VN_FRAME_S__ h;
    // Clears the reserved bits too, since the checks below compare whole bytes and words.
    std::memset(&h, 0, sizeof h);
    h.Channel = 127;
    h.DecodeOnly = 1;
    // 2047 fills all eleven bits of the field; shifted by 2 it is 0x1FFC, and Fisheye next to it
    // makes 0x3FFC.
    h.VideoHead.RefDistance = 2047;
    h.VideoHead.Fisheye = 1;
    uint8_t raw[40];
    std::memcpy(raw, &h, sizeof raw);
    EXPECT_EQ(raw[6], 0x7F);
    EXPECT_EQ(raw[7], 0x01);
    uint16_t at38 = 0;
    std::memcpy(&at38, raw + 38, 2);
    EXPECT_EQ(at38, uint16_t((2047u << 2) | (1u << 13)));
}

TEST(FrameHead, ChannelIgnoresReservedBitSeven)
{
    std::vector<uint8_t> b(40, 0);
    Put<uint16_t>(b, 6, 0x00FF); // channel 127 with bit 7 set
    EXPECT_EQ(HeadFrom(b).Channel, 127);
    EXPECT_EQ(HeadFrom(b).DecodeOnly, 0);
}

TEST(FrameHead, CodecAliasesAndUnknownCodes)
{
    // Codes 9 and 10 fold into 2 and 8, the other known codes map to themselves, and the rest give
    // -1.
    const struct {
        int code;
        int expected;
    } cases[] = {{1, 1}, {2, 2}, {9, 2}, {4, 4}, {5, 5}, {7, 7}, {8, 8}, {10, 8},
                 {0, -1}, {3, -1}, {6, -1}, {11, -1}, {255, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(vn::NormalizeVideoCodec(c.code), c.expected) << "code " << c.code;
    }
}

TEST(FrameHead, WellFormedFrameBounds)
{
    std::vector<uint8_t> b(40 + 10, 0);
    std::memcpy(b.data(), "VNFm", 4);
    Put<uint32_t>(b, 12, 10);
    EXPECT_TRUE(vn::IsWellFormedFrame(b.data(), b.size()));
    EXPECT_TRUE(vn::IsWellFormedFrame(b.data(), b.size(), true));
    EXPECT_FALSE(vn::IsWellFormedFrame(b.data(), b.size() - 1));      // payload past the buffer
    EXPECT_FALSE(vn::IsWellFormedFrame(b.data(), 39));                // shorter than a header
    EXPECT_FALSE(vn::IsWellFormedFrame(nullptr, 50));
    // In 32-bit arithmetic 40 + 0xFFFFFFFF becomes 39, which would seem to fit the 50-byte buffer.
    Put<uint32_t>(b, 12, 0xFFFFFFFFu);                                // size that would wrap
    EXPECT_FALSE(vn::IsWellFormedFrame(b.data(), b.size()));
    // Head and payload now make 44 bytes, which fits in 50 but is not equal to it, as the third
    // argument demands.
    Put<uint32_t>(b, 12, 4);
    EXPECT_FALSE(vn::IsWellFormedFrame(b.data(), b.size(), true));    // exact pack mismatch
    b[0] = 'X';
    EXPECT_FALSE(vn::IsWellFormedFrame(b.data(), b.size()));
}

namespace {

// One row of the audio table; the last three values are compared only for rows that are accepted.
struct AudioCase {
    const char* name;
    uint32_t frameSize;
    uint16_t packLen;
    std::vector<uint8_t> firstBytes;
    std::size_t available; // bytes of payload actually present
    bool accepted;
    uint32_t blocks;
    uint32_t dataOffset;
    uint32_t dataLength;
};

} // namespace

TEST(FrameHead, AudioBlockWalk)
{
    // A block head is the bytes 00 01 followed by a word holding half the data length: 240 matches
    // (484 - 4) / 2, so data starts at 4 and runs 480 bytes. In the third row the word is 16 where
    // 158 would match, so the whole block is data. The last row would leave no data after a head,
    // so it also counts as headless.
    const AudioCase cases[] = {
        // Talk frame: two G.711 blocks of 480 data bytes with block heads.
        {"talk two blocks", 968, 484, {0x00, 0x01, 240, 0}, 968, true, 2, 4, 480},
        // Device audio: one block without a head.
        {"single block no head", 320, 320, {0xD5, 0xD5, 0xD5, 0xD5}, 320, true, 1, 0, 320},
        // 256 first but the length word does not match: codec data.
        {"mark without matching length", 320, 320, {0x00, 0x01, 0x10, 0x00}, 320, true, 1, 0, 320},
        {"pack length zero", 320, 0, {0, 0, 0, 0}, 320, false, 0, 0, 0},
        {"size not a multiple", 330, 320, {0, 0, 0, 0}, 330, false, 0, 0, 0},
        {"payload shorter than size", 640, 320, {0, 0, 0, 0}, 320, false, 0, 0, 0},
        {"tiny pack length with head mark", 4, 4, {0x00, 0x01, 0x00, 0x00}, 4, true, 1, 0, 4},
    };
    for (const auto& c : cases) {
        __VN_FRAME_S__ h;
        std::memset(&h, 0, sizeof h);
        h.FrameType = 'A';
        h.FrameSize = c.frameSize;
        h.AudioHead.PackLen = c.packLen;
        // The payload buffer is exactly what is available, so a sanitizer catches any
        // read past it.
        std::vector<uint8_t> payload(c.available, 0xD5);
        // A row's firstBytes must not outnumber its available bytes, or this copy would run past
        // the payload.
        std::copy(c.firstBytes.begin(), c.firstBytes.end(), payload.begin());
        vn::AudioBlockLayout layout;
        const bool ok = vn::GetAudioBlockLayout(h, payload.data(), payload.size(), &layout);
        EXPECT_EQ(ok, c.accepted) << c.name;
        if (ok && c.accepted) {
            EXPECT_EQ(layout.blockCount, c.blocks) << c.name;
            EXPECT_EQ(layout.dataOffset, c.dataOffset) << c.name;
            EXPECT_EQ(layout.dataLength, c.dataLength) << c.name;
        }
    }
}
