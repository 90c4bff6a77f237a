// Annex B <-> length-prefix conversion in place.
#include <gtest/gtest.h>

#include <vector>

#include "decoder/ExtraData.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Each row is converted in its own buffer and back again. No resizing is needed because a start
// code and a big-endian length both take four bytes: in "two units" the second 0, 0, 0, 1 becomes
// 0, 0, 0, 2, the size of 0x68, 0xCC.
TEST(ExtraData, AnnexBBecomesLengthPrefixedAndBack)
{
    struct Case {
        const char* what;
        Bytes annexB;
        Bytes mp4;
    };
    const Case cases[] = {
        {"one unit", {0, 0, 0, 1, 0x67, 0xAA}, {0, 0, 0, 2, 0x67, 0xAA}},
        {"two units", {0, 0, 0, 1, 0x67, 0xAA, 0xBB, 0, 0, 0, 1, 0x68, 0xCC},
         {0, 0, 0, 3, 0x67, 0xAA, 0xBB, 0, 0, 0, 2, 0x68, 0xCC}},
        // A longer zero run: the start code is its last four bytes, the extra zero stays
        // with the unit before.
        {"zero run", {0, 0, 0, 1, 0x65, 0, 0, 0, 0, 1, 0x41, 0x9A},
         {0, 0, 0, 2, 0x65, 0, 0, 0, 0, 2, 0x41, 0x9A}},
        {"empty unit at the end", {0, 0, 0, 1, 0x09, 0, 0, 0, 1}, {0, 0, 0, 1, 0x09, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Bytes data = c.annexB;
        ASSERT_EQ(vn_write_annexb_to_mp4(data.data(), int(data.size())), 0) << c.what;
        EXPECT_EQ(data, c.mp4) << c.what;
        // mp4[3] is the lowest byte of the first length. Only the row with the empty last unit has
        // 1 there, so that row is checked in one direction.
        if (c.mp4[3] != 1) { // a first length of 1 reads like a start code
            ASSERT_EQ(vn_write_mp4_to_annexb(reinterpret_cast<char*>(data.data()), int(data.size())), 0) << c.what;
            EXPECT_EQ(data, c.annexB) << c.what;
        }
    }
}

TEST(ExtraData, MalformedInputIsRefusedAndLeftUnchanged)
{
    // This start code has two zeros instead of three, and the short form is refused.
    Bytes noStartCode = {0, 0, 1, 0x67, 0xAA};
    const Bytes before = noStartCode;
    EXPECT_EQ(vn_write_annexb_to_mp4(noStartCode.data(), int(noStartCode.size())), -1);
    EXPECT_EQ(noStartCode, before);
    EXPECT_EQ(vn_write_annexb_to_mp4(nullptr, 4), -1);
    unsigned char three[3] = {0, 0, 0};
    EXPECT_EQ(vn_write_annexb_to_mp4(three, 3), -1);

    struct Case {
        const char* what;
        Bytes data;
    };
    // The row with a bad second length begins with a good unit, so it shows that a late failure
    // leaves no half-converted buffer.
    const Case bad[] = {
        {"length past the end", {0, 0, 0, 9, 0x67, 0xAA}},
        {"huge length", {0xFF, 0xFF, 0xFF, 0xFF, 0x67}},
        {"second length past the end", {0, 0, 0, 2, 0x67, 0x55, 0, 0, 0, 7, 0x68}},
        {"trailing bytes", {0, 0, 0, 2, 0x67, 0xAA, 0x00}},
        {"too short", {0, 0, 2}},
    };
    for (const Case& c : bad) {
        Bytes data = c.data;
        EXPECT_EQ(vn_write_mp4_to_annexb(reinterpret_cast<char*>(data.data()), int(data.size())), -1) << c.what;
        EXPECT_EQ(data, c.data) << c.what;
    }
    // Input that already begins with 0, 0, 0, 1 succeeds and keeps its bytes. Taken as a length of
    // 1, it would cover just 0x67 and give the same result.
    Bytes annexB = {0, 0, 0, 1, 0x67};
    EXPECT_EQ(vn_write_mp4_to_annexb(reinterpret_cast<char*>(annexB.data()), int(annexB.size())), 0);
    EXPECT_EQ(annexB, (Bytes{0, 0, 0, 1, 0x67}));
}

} // namespace
