// Picture sizes read from sequence parameter sets: those x264 and x265 write, and hand-made
// ones for the layouts and the malformed input encoders do not produce.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SpsParser.h"
#include "TestMedia.h"

namespace {

using vn::testmedia::Codec;

// Writes syntax elements MSB first.
class BitWriter {
public:
    // Writes the low bits of value and ignores higher ones. At most 64 bits can be asked for,
    // because the shift has to stay below the width of uint64_t; zero bits write nothing.
    void Put(uint64_t value, int bits)
    {
        for (int i = bits - 1; i >= 0; --i) {
            Bit((value >> i) & 1);
        }
    }
    // Exp-Golomb code: value + 1 in binary, led by one zero fewer than it has digits. For 4, coded
    // is 5 (101) and length is 2, so 00101 is written; 0 takes the single bit 1.
    void Ue(uint64_t value)
    {
        const uint64_t coded = value + 1;
        int length = 0;
        while ((coded >> length) > 1) {
            ++length;
        }
        Put(0, length);
        Put(coded, length + 1);
    }
    // Signed values alternate on the unsigned code: 1 becomes 1, -1 becomes 2, 2 becomes 3 and -3
    // becomes 6.
    void Se(int64_t value) { Ue(value > 0 ? uint64_t(2 * value - 1) : uint64_t(-2 * value)); }
    void Zeros(int count) { Put(0, count); }
    // rbsp_trailing_bits: the stop bit, then zeros to the byte boundary.
    std::vector<uint8_t> Finish()
    {
        Bit(1);
        // Adds nothing when the stop bit has just filled a byte.
        while (m_bits % 8 != 0) {
            Bit(0);
        }
        return m_bytes;
    }

private:
    void Bit(unsigned bit)
    {
        // A zero byte is appended at each byte boundary, so the bit only has to be ORed in. With
        // m_bits at 9 it lands in the second byte at mask 0x40.
        if (m_bits % 8 == 0) {
            m_bytes.push_back(0);
        }
        m_bytes.back() |= uint8_t(bit << (7 - m_bits % 8));
        ++m_bits;
    }
    std::vector<uint8_t> m_bytes;
    std::size_t m_bits = 0;
};

// A NAL unit as it travels: emulation prevention bytes inserted, led by a start code, and a
// PPS-like unit after it so that the SPS ends at a start code.
std::vector<uint8_t> AnnexB(std::initializer_list<uint8_t> header, const std::vector<uint8_t>& rbsp)
{
    std::vector<uint8_t> out = {0, 0, 0, 1};
    out.insert(out.end(), header);
    // Counting starts after the header, whose last byte is not zero in either codec, so it can't
    // be part of a run.
    int zeros = 0;
    for (uint8_t b : rbsp) {
        // Two zeros followed by 0 to 3 could be taken for a start code or an escape, so a 3 goes
        // between: 00 00 01 becomes 00 00 03 01. The run restarts after the 3, and 00 00 00 00
        // becomes 00 00 03 00 00. The count therefore never passes 2.
        if (zeros == 2 && b <= 3) {
            out.push_back(3);
            zeros = 0;
        }
        out.push_back(b);
        zeros = b == 0 ? zeros + 1 : 0;
    }
    // The following unit matters because the parser takes an SPS only when a start code ends it.
    // It is eight bytes long, a length MalformedH264Fails relies on when it cuts the unit off.
    out.insert(out.end(), {0, 0, 0, 1, 0x68, 0xCE, 0x38, 0x80});
    return out;
}

// The H.264 SPS fields the cases vary; everything else is written as zero or absent.
struct H264Sps {
    unsigned profile = 66;
    unsigned chromaFormat = 1;     // written for the profiles that carry it
    bool scalingLists = false;     // every list present, flat
    // Sizes count blocks of 16 luma samples: 20 by 15 is 320 by 240. For interlaced streams a map
    // unit covers 32 lines.
    unsigned widthMbs = 20;
    unsigned heightMapUnits = 15;
    bool frameMbsOnly = true;
    std::vector<unsigned> crop;    // left, right, top, bottom; empty: no cropping
    int pocCycle = -1;             // pic_order_cnt_type 1 with this many offsets; -1: type 0
    bool timing = false;           // VUI timing info (its u(32) fields hold 00 00 00 runs)
    int cpbCount = -1;             // NAL HRD with this many CPBs; -1: none
    // Must be set in step with profile. The writer doesn't derive it, and a mismatch shifts every
    // field that follows.
    bool chromaInfo = false;       // whether the profile carries chroma_format_idc
};

// Writes the fields in the order of the H.264 syntax. They are not aligned to bytes, so one field
// too many or too few makes the reader take the size from the wrong bits.
std::vector<uint8_t> H264Rbsp(const H264Sps& s)
{
    BitWriter w;
    w.Put(s.profile, 8);
    w.Put(0, 8);  // constraint flags
    w.Put(30, 8); // level_idc
    w.Ue(0);      // seq_parameter_set_id
    if (s.chromaInfo) {
        w.Ue(s.chromaFormat);
        // separate_colour_plane_flag exists only for 4:4:4.
        if (s.chromaFormat == 3) {
            w.Put(0, 1);
        }
        // Eight-bit luma and chroma, no lossless bypass, then the flag that says whether scaling
        // lists follow.
        w.Ue(0);
        w.Ue(0);
        w.Put(0, 1);
        w.Put(s.scalingLists, 1);
        if (s.scalingLists) {
            // There are eight lists, or twelve for 4:4:4. The first six hold 16 entries and the
            // others 64.
            for (int i = 0; i < (s.chromaFormat == 3 ? 12 : 8); ++i) {
                w.Put(1, 1);
                for (int j = 0; j < (i < 6 ? 16 : 64); ++j) {
                    // A zero delta repeats the previous scale, which makes the list flat. It also
                    // keeps the list from ending early, so a delta must be present for each entry.
                    w.Se(0);
                }
            }
        }
    }
    w.Ue(0); // log2_max_frame_num_minus4
    // Order count type 0 carries just one more field, the length of its low bits.
    if (s.pocCycle < 0) {
        w.Ue(0);
        w.Ue(2);
    } else {
        w.Ue(1);
        w.Put(0, 1);
        w.Se(-3);
        w.Se(5);
        w.Ue(unsigned(s.pocCycle));
        // The offsets run through -3 to 3, so their codes differ in length and a skip of the wrong
        // number of offsets is noticed. The limit of 300 lies above the largest count used, 256.
        for (int i = 0; i < s.pocCycle && i < 300; ++i) {
            w.Se(i % 7 - 3);
        }
    }
    w.Ue(1); // max_num_ref_frames
    w.Put(0, 1);
    // Both sizes are stored minus one, so they must be at least 1 or the unsigned subtraction
    // wraps.
    w.Ue(s.widthMbs - 1);
    w.Ue(s.heightMapUnits - 1);
    w.Put(s.frameMbsOnly, 1);
    // The flag for macroblock-adaptive frame/field coding is present only when fields are allowed.
    if (!s.frameMbsOnly) {
        w.Put(0, 1);
    }
    w.Put(1, 1); // direct_8x8_inference_flag
    w.Put(!s.crop.empty(), 1);
    // The syntax has exactly four offsets after the flag, so crop must hold either four values or
    // none.
    for (unsigned offset : s.crop) {
        w.Ue(offset);
    }
    const bool vui = s.timing || s.cpbCount >= 0;
    w.Put(vui, 1);
    if (vui) {
        w.Put(0, 4); // no aspect ratio, overscan, signal type, chroma location
        w.Put(s.timing, 1);
        if (s.timing) {
            w.Put(1, 32);
            w.Put(50, 32);
            w.Put(1, 1);
        }
        w.Put(s.cpbCount >= 0, 1);
        if (s.cpbCount >= 0) {
            // The count is stored minus one: 32 CPBs are written as 31. The two 4-bit scales for
            // bit rate and buffer size come next.
            w.Ue(unsigned(s.cpbCount) - 1);
            w.Put(0, 8);
            for (int i = 0; i < s.cpbCount && i < 40; ++i) {
                w.Ue(1000);
                w.Ue(2000);
                w.Put(0, 1);
            }
            // Four delay and offset lengths of five bits each.
            w.Put(0, 20);
        }
        w.Put(0, 1); // no VCL HRD
        // The low-delay flag is present only when an HRD was written.
        if (s.cpbCount >= 0) {
            w.Put(0, 1);
        }
        w.Put(0, 2); // pic_struct_present_flag, bitstream_restriction_flag
    }
    return w.Finish();
}

// 0x67 is the header of an SPS: its low five bits hold unit type 7.
std::vector<uint8_t> H264Unit(const H264Sps& s)
{
    return AnnexB({0x67}, H264Rbsp(s));
}

struct H265Sps {
    // Goes into a 3-bit field. Values up to 6 are legal; 7 still fits and serves as the malformed
    // case.
    unsigned subLayersMinus1 = 0;
    unsigned width = 320;
    unsigned height = 240;
    std::vector<unsigned> window; // left, right, top, bottom; empty: none
};

std::vector<uint8_t> H265Unit(const H265Sps& s)
{
    BitWriter w;
    w.Put(0, 4);
    w.Put(s.subLayersMinus1, 3);
    w.Put(1, 1);
    // The general profile part takes 2 + 1 + 5 + 32 + 4 + 44 = 88 bits, with the level byte after
    // it. A sub-layer below has the same layout.
    w.Put(0, 2);
    w.Put(0, 1);
    w.Put(1, 5);           // Main
    w.Put(0x60000000, 32); // compatible with Main and Main 10
    w.Put(0b1001, 4);
    w.Zeros(44);
    w.Put(90, 8);
    const unsigned subLayers = s.subLayersMinus1 <= 7 ? s.subLayersMinus1 : 0;
    for (unsigned i = 0; i < subLayers; ++i) {
        w.Put(i % 2 == 0, 1); // profile present on even layers
        w.Put(1, 1);          // level present on all
    }
    if (subLayers > 0) {
        // When there are sub-layers, the flag pairs are padded to eight. With three of them, five
        // empty pairs follow, making 16 bits in all.
        for (unsigned i = subLayers; i < 8; ++i) {
            w.Put(0, 2);
        }
    }
    for (unsigned i = 0; i < subLayers; ++i) {
        if (i % 2 == 0) {
            // 24 + 64 bits fill the 88 of one sub-layer profile, present only where its flag was
            // set above.
            w.Put(0xFFFFFF, 24); // ones, so a wrong skip misreads what follows
            w.Put(~0ull, 64);
        }
        w.Put(0xFF, 8);
    }
    w.Ue(0); // sps_seq_parameter_set_id
    w.Ue(1); // 4:2:0
    w.Ue(s.width);
    w.Ue(s.height);
    w.Put(!s.window.empty(), 1);
    for (unsigned offset : s.window) {
        w.Ue(offset);
    }
    w.Ue(0); // bit depths and the rest, never read
    w.Ue(0);
    // The HEVC header has two bytes; the type is in bits 1 to 6 of the first, and 0x42 gives 33,
    // an SPS.
    return AnnexB({0x42, 0x01}, w.Finish());
}

struct SizeResult {
    int result;
    int width;
    int height;
};

SizeResult Size(const std::vector<uint8_t>& data, int type, int knownWidth = 0)
{
    // A caller that knows its width also passes the height 77, a value no stream here contains, so
    // a test can tell whether the height was left alone.
    SizeResult r{0, knownWidth, knownWidth == 0 ? 0 : 77};
    r.result = ParseStreamInfo(data.data(), data.size(), r.width, r.height, type);
    return r;
}

TEST(SpsParserTest, EncoderStreamsGiveTheirPictureSize)
{
    struct Case {
        Codec codec;
        int width;
        int height;
        const char* pixelFormat;
    };
    const Case cases[] = {
        {Codec::H264, 320, 240, ""},
        {Codec::H264, 640, 360, ""},        // coded 368 high and cropped
        {Codec::H264, 1920, 1080, ""},
        {Codec::H264, 320, 240, "yuv444p"}, // High 4:4:4 Predictive
        {Codec::H264, 352, 288, "yuv422p"}, // High 4:2:2
        {Codec::H265, 320, 240, ""},
        {Codec::H265, 640, 360, ""},
        {Codec::H265, 1920, 1080, ""},
    };
    for (const Case& c : cases) {
        vn::testmedia::StreamSpec spec;
        spec.codec = c.codec;
        spec.width = c.width;
        spec.height = c.height;
        spec.frames = 2;
        spec.pixelFormat = c.pixelFormat;
        const auto frames = vn::testmedia::VideoFrames(spec);
        ASSERT_FALSE(frames.empty());
        // Only the first frame's payload is parsed, so it has to be the key frame that carries the
        // parameter sets.
        ASSERT_TRUE(frames.front().isKey());
        const std::vector<uint8_t> unit(frames.front().payload(),
                                        frames.front().payload() + frames.front().payloadSize());
        const int type = c.codec == Codec::H264 ? kSpsTypeH264 : kSpsTypeH265;
        const SizeResult r = Size(unit, type);
        EXPECT_EQ(r.result, 0) << c.width << "x" << c.height << " " << c.pixelFormat;
        EXPECT_EQ(r.width, c.width) << c.pixelFormat;
        EXPECT_EQ(r.height, c.height) << c.width << " " << c.pixelFormat;
    }
}

TEST(SpsParserTest, H264SizeRules)
{
    struct Case {
        const char* name;
        H264Sps sps;
        int width;
        int height;
    };
    H264Sps base;
    auto with = [&](auto change) {
        H264Sps s = base;
        change(s);
        return s;
    };
    // Uncropped heights of 1088 and 608 are expected as 1080 and 600, while 45 * 16 = 720 stays.
    // In 4:2:0 an offset counts two samples: a crop of 2 turns 1088 into 1084, and 1 + 2 turns 320
    // into 314. Interlaced streams double the lines, 18 * 32 = 576, and their vertical crop unit
    // is four lines, so 1088 - 2 * 4 = 1080.
    const Case cases[] = {
        {"baseline", base, 320, 240},
        {"1088 uncropped", with([](H264Sps& s) { s.widthMbs = 120; s.heightMapUnits = 68; }), 1920, 1080},
        {"608 uncropped", with([](H264Sps& s) { s.widthMbs = 50; s.heightMapUnits = 38; }), 800, 600},
        {"720 as coded", with([](H264Sps& s) { s.widthMbs = 80; s.heightMapUnits = 45; }), 1280, 720},
        {"1088 cropped to 1084", with([](H264Sps& s) { s.widthMbs = 120; s.heightMapUnits = 68; s.crop = {0, 0, 0, 2}; }),
         1920, 1084},
        {"left and right crop in chroma units",
         with([](H264Sps& s) { s.crop = {1, 2, 0, 0}; }), 314, 240},
        {"interlaced: map units are field pairs",
         with([](H264Sps& s) { s.heightMapUnits = 18; s.frameMbsOnly = false; }), 320, 576},
        {"interlaced 1080 cropped",
         with([](H264Sps& s) { s.widthMbs = 120; s.heightMapUnits = 34; s.frameMbsOnly = false; s.crop = {0, 0, 0, 2}; }),
         1920, 1080},
        {"interlaced 1088 uncropped",
         with([](H264Sps& s) { s.widthMbs = 120; s.heightMapUnits = 34; s.frameMbsOnly = false; }), 1920, 1080},
        {"pic_order_cnt_type 1 with 255 offsets", with([](H264Sps& s) { s.pocCycle = 255; }), 320, 240},
        {"VUI timing and HRD with 32 CPBs", with([](H264Sps& s) { s.timing = true; s.cpbCount = 32; }), 320, 240},
        {"4:4:4 with twelve scaling lists",
         with([](H264Sps& s) { s.profile = 244; s.chromaInfo = true; s.chromaFormat = 3; s.scalingLists = true;
                               // The crop unit in 4:4:4 is one sample each way: 320 - 2 by 240 -
                               // 2.
                               s.crop = {1, 1, 1, 1}; }), 318, 238},
        {"4:2:2 crop unit", with([](H264Sps& s) { s.profile = 122; s.chromaInfo = true; s.chromaFormat = 2;
                                                   // 4:2:2 halves the chroma only across, so one offset
                                                   // takes two columns but a single line.
                                                   s.crop = {0, 1, 0, 1}; }), 318, 239},
        {"monochrome crop unit", with([](H264Sps& s) { s.profile = 100; s.chromaInfo = true; s.chromaFormat = 0;
                                                        // Monochrome has no chroma to align with, so an
                                                        // offset of 1 takes one column or one line.
                                                        s.crop = {0, 1, 0, 1}; }), 319, 239},
    };
    for (const Case& c : cases) {
        const SizeResult r = Size(H264Unit(c.sps), kSpsTypeH264);
        EXPECT_EQ(r.result, 0) << c.name;
        EXPECT_EQ(r.width, c.width) << c.name;
        EXPECT_EQ(r.height, c.height) << c.name;
    }
}

TEST(SpsParserTest, EveryProfileWithChromaFieldsIsReadWithThem)
{
    for (unsigned profile : {100u, 110u, 122u, 244u, 44u, 83u, 86u, 118u, 128u, 138u, 139u, 134u, 135u}) {
        H264Sps s;
        s.profile = profile;
        s.chromaInfo = true;
        // The lists put hundreds of bits before the size, so a profile whose chroma fields were
        // not read would give a wrong picture size.
        s.scalingLists = true;
        const SizeResult r = Size(H264Unit(s), kSpsTypeH264);
        EXPECT_EQ(r.result, 0) << profile;
        EXPECT_EQ(r.width, 320) << profile;
        EXPECT_EQ(r.height, 240) << profile;
    }
    for (unsigned profile : {66u, 77u, 88u}) {
        H264Sps s;
        s.profile = profile;
        const SizeResult r = Size(H264Unit(s), kSpsTypeH264);
        EXPECT_EQ(r.width, 320) << profile;
        EXPECT_EQ(r.height, 240) << profile;
    }
}

TEST(SpsParserTest, EscapedPayloadParsesAndTheFrameKeepsItsEscapes)
{
    H264Sps s;
    s.timing = true; // num_units_in_tick 1 is 00 00 00 01 and needs two escapes
    const std::vector<uint8_t> unit = H264Unit(s);
    int escapes = 0;
    // Counts the 00 00 03 runs, so the test can't pass on a unit that holds no escape at all.
    for (std::size_t i = 2; i < unit.size(); ++i) {
        escapes += unit[i - 2] == 0 && unit[i - 1] == 0 && unit[i] == 3;
    }
    ASSERT_GE(escapes, 1);
    const std::vector<uint8_t> before = unit;
    seq_parameter_set_rbsp_t* sps = AllocSPS();
    ASSERT_NE(sps, nullptr);
    EXPECT_EQ(ParseSPS(unit.data(), unit.size(), sps, kSpsTypeH264), 0);
    EXPECT_EQ(sps->Valid, eTRUE);
    // Both fields hold runs of zero bytes, so they read correctly only if the escapes were taken
    // out first.
    EXPECT_EQ(sps->vui_seq_parameters.num_units_in_tick, 1u);
    EXPECT_EQ(sps->vui_seq_parameters.time_scale, 50u);
    // The unit carries no signal type, and 2 (unspecified) is the value the standard assumes then.
    EXPECT_EQ(sps->vui_seq_parameters.matrix_coefficients, 2u);
    FreeSPS(sps);
    // Escapes must be removed in a copy, as the same bytes still belong to the video frame.
    EXPECT_EQ(unit, before);
}

TEST(SpsParserTest, Unescaping)
{
    struct Case {
        std::vector<uint8_t> in;
        int end;                  // -1: invalid escape
        std::vector<uint8_t> out; // bytes up to the new end
    };
    // A 3 after two zeros is dropped if the next byte is at most 3 or if it is the last byte;
    // before 04 or FF it is invalid. In the third case the second 03 follows only one zero, since
    // the run restarted at the escape, and is kept as data.
    const Case cases[] = {
        {{0x67, 0x00, 0x00, 0x03, 0x01, 0x05}, 5, {0x67, 0x00, 0x00, 0x01, 0x05}},
        {{0x67, 0x00, 0x00, 0x03, 0x00, 0x00, 0x03, 0x02}, 6, {0x67, 0x00, 0x00, 0x00, 0x00, 0x02}},
        {{0x67, 0x00, 0x00, 0x03, 0x00, 0x03, 0x01}, 6, {0x67, 0x00, 0x00, 0x00, 0x03, 0x01}},
        {{0x67, 0x11, 0x00, 0x00, 0x03}, 4, {0x67, 0x11, 0x00, 0x00}}, // final 03 pads
        {{0x67, 0x00, 0x00, 0x02, 0x00, 0x00, 0x01}, 7, {0x67, 0x00, 0x00, 0x02, 0x00, 0x00, 0x01}},
        {{0x67, 0x00, 0x00, 0x03, 0x04}, -1, {}},
        {{0x67, 0x00, 0x00, 0x03, 0xFF}, -1, {}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> buf = c.in;
        // Works in place, hence the copy. The returned end counts from the start of the buffer and
        // includes the header byte.
        const int end = EBSPtoRBSP(buf.data(), int(buf.size()), 1);
        EXPECT_EQ(end, c.end);
        if (end >= 0 && c.end >= 0) {
            EXPECT_EQ(std::vector<uint8_t>(buf.begin(), buf.begin() + end), c.out);
        }
    }
    const uint8_t trimmed[] = {0x42, 0x80, 0x00, 0x00};
    // The two zeros at the end are dropped and the byte with the stop bit still counts, which
    // gives 2. Zeros alone leave nothing.
    EXPECT_EQ(RBSPtoSODB(trimmed, 4), 2);
    EXPECT_EQ(RBSPtoSODB(trimmed + 2, 2), 0);
}

TEST(SpsParserTest, SearchFindsTheUnitUpToTheNextStartCode)
{
    struct Case {
        std::vector<uint8_t> data;
        int type;
        long offset; // of the header; -1: none
        std::size_t length;
    };
    // The length runs from the header to the next start code, and the extra zero of a four-byte
    // start code is not part of it: the second case gives 3. A unit with no start code after it is
    // found but has length 0.
    const Case cases[] = {
        {{0, 0, 0, 1, 0x09, 0xF0, 0, 0, 1, 0x67, 0xAA, 0, 0, 1, 0x68}, kSpsTypeH264, 9, 2},
        {{0, 0, 1, 0x67, 0xAA, 0xBB, 0, 0, 0, 1, 0x68}, kSpsTypeH264, 3, 3},
        {{0, 0, 1, 0x67, 0xAA, 0xBB}, kSpsTypeH264, 3, 0},
        {{0, 0, 1, 0x68, 0xAA, 0, 0, 1, 0x65}, kSpsTypeH264, -1, 0},
        {{0, 0, 1, 0x40, 0x01, 0x0C, 0, 0, 1, 0x42, 0x01, 0x01, 0, 0, 1, 0x44}, kSpsTypeH265, 9, 3},
        {{0, 0, 1}, kSpsTypeH264, -1, 0},
        {{}, kSpsTypeH264, -1, 0},
    };
    for (const Case& c : cases) {
        // Starts from a value no case expects, so the check shows that the length is written even
        // when nothing is found.
        std::size_t length = 99;
        const uint8_t* found = SearchSPS(c.data.data(), c.data.size(), length, c.type);
        EXPECT_EQ(found == nullptr ? -1 : found - c.data.data(), c.offset);
        EXPECT_EQ(length, c.length);
    }
}

TEST(SpsParserTest, BitReaders)
{
    // ue 0, 1, 2, 3, then se from ue 4 and ue 6: 1 010 011 00100 00101 00111 00
    const uint8_t data[] = {0b10100110, 0b01000010, 0b10011100};
    SpsBits bits;
    bits.data = data;
    bits.size = sizeof data;
    EXPECT_EQ(Ue(bits), 0u);
    EXPECT_EQ(Ue(bits), 1u);
    EXPECT_EQ(Ue(bits), 2u);
    EXPECT_EQ(Ue(bits), 3u);
    // Even codes are negative: 4 gives -2 and 6 gives -3. The six codes take 1 + 3 + 3 + 5 + 5 + 5
    // = 22 bits, which leaves two zeros in the last byte.
    EXPECT_EQ(Se(bits), -2); // ue 4
    EXPECT_EQ(Se(bits), -3);
    EXPECT_EQ(bits.pos, 22u);
    EXPECT_EQ(Ue(bits), 0u); // only zeros up to the end
    EXPECT_EQ(bits.pos, 24u);
    EXPECT_EQ(Ue(bits), 0u); // at the end: zero, one position on
    EXPECT_EQ(bits.pos, 25u);
    // Reading past the end yields zeros and doesn't set bad; that flag is for codes too long to
    // hold.
    EXPECT_EQ(u(bits, 32), 0u);
    EXPECT_FALSE(bits.bad);

    // The largest ue(v) has 31 leading zeros; 32 cannot be held.
    BitWriter w;
    // One more than this is 0xFFFFFFFF, which has 32 digits and so 31 leading zeros. The next
    // value needs 33 digits and 32 zeros.
    w.Ue(0xFFFFFFFEull);
    std::vector<uint8_t> largest = w.Finish();
    // SpsBits only points at the bytes, so the vector has to outlive the reader.
    bits = SpsBits{largest.data(), largest.size(), 0, false};
    EXPECT_EQ(Ue(bits), 0xFFFFFFFEu);
    EXPECT_FALSE(bits.bad);
    BitWriter w2;
    w2.Ue(0xFFFFFFFFull);
    std::vector<uint8_t> tooLong = w2.Finish();
    bits = SpsBits{tooLong.data(), tooLong.size(), 0, false};
    Ue(bits);
    EXPECT_TRUE(bits.bad);
}

TEST(SpsParserTest, MalformedH264Fails)
{
    H264Sps base;
    auto unit = [&](auto change) {
        H264Sps s = base;
        change(s);
        return H264Unit(s);
    };
    std::vector<uint8_t> lastUnit = H264Unit(base);
    lastUnit.resize(lastUnit.size() - 8); // drop the unit after it: no start code follows
    BitWriter longWidth; // a baseline SPS whose width has 40 leading zeros
    longWidth.Put(66, 8);
    longWidth.Put(0, 8);
    longWidth.Put(30, 8);
    // The fields before the width: set id, frame number length, order count type with its length,
    // and reference frames. The gaps flag follows, then the zeros.
    for (unsigned v : {0u, 0u, 0u, 2u, 1u}) {
        longWidth.Ue(v);
    }
    longWidth.Put(0, 1);
    longWidth.Zeros(40);
    longWidth.Put(0x1FF, 9);
    std::vector<uint8_t> tooLong = {0, 0, 1, 0x67};
    // A start code and header of four bytes, then one byte more than the limit. 0x55 holds neither
    // escapes nor start codes, so the length alone makes this unit fail.
    tooLong.resize(4 + kSpsMaxBytes + 1, 0x55);
    tooLong.insert(tooLong.end(), {0, 0, 1, 0x68});
    // Several cases lie one step past a limit accepted in H264SizeRules: 256 offsets against 255,
    // 33 CPBs against 32. The crop removes (60 + 60) * 2 = 240 of 240 lines, and 5000 * 16 = 80000
    // doesn't fit 16 bits. The all-zero payload has no stop bit.
    const std::pair<const char*, std::vector<uint8_t>> cases[] = {
        {"no SPS", {0, 0, 0, 1, 0x68, 0xCE, 0, 0, 1, 0x65, 0x88}},
        {"SPS without a start code after it", lastUnit},
        {"SPS longer than 4096 bytes", tooLong},
        {"invalid escape", {0, 0, 1, 0x67, 0x42, 0x00, 0x00, 0x03, 0x07, 0x80, 0, 0, 1, 0x68}},
        {"all zero RBSP", {0, 0, 1, 0x67, 0x00, 0x00, 0x03, 0x00, 0x00, 0, 0, 1, 0x68}},
        {"header only", {0, 0, 1, 0x67, 0, 0, 1, 0x68}},
        {"256 reference frames in the POC cycle", unit([](H264Sps& s) { s.pocCycle = 256; })},
        {"33 CPBs", unit([](H264Sps& s) { s.cpbCount = 33; })},
        {"chroma_format_idc 4", unit([](H264Sps& s) { s.profile = 100; s.chromaInfo = true; s.chromaFormat = 4; })},
        {"crop leaves no picture", unit([](H264Sps& s) { s.crop = {0, 0, 60, 60}; })},
        {"width beyond 16 bits", unit([](H264Sps& s) { s.widthMbs = 5000; })},
        {"ue(v) with 32+ leading zeros", AnnexB({0x67}, longWidth.Finish())},
    };
    for (const auto& c : cases) {
        int width = 0;
        int height = 0;
        EXPECT_EQ(ParseStreamInfo(c.second.data(), c.second.size(), width, height, kSpsTypeH264), -1) << c.first;
        // A failed parse must leave the caller's width as it was.
        EXPECT_EQ(width, 0) << c.first;
    }
}

TEST(SpsParserTest, H265SizeRules)
{
    struct Case {
        const char* name;
        H265Sps sps;
        int result;
        int width;
        int height;
    };
    // The window counts two samples per unit: 640 - (1 + 2) * 2 = 634 and 368 - 4 * 2 = 360. In
    // the last case (16 + 16) * 2 takes all 64 lines, so no picture is left.
    const Case cases[] = {
        {"one layer", {0, 320, 240, {}}, 0, 320, 240},
        {"sub-layer profiles and levels skipped", {3, 352, 288, {}}, 0, 352, 288},
        {"six sub-layers", {6, 352, 288, {}}, 0, 352, 288},
        {"1088 uncropped", {0, 1920, 1088, {}}, 0, 1920, 1080},
        {"608 uncropped", {0, 800, 608, {}}, 0, 800, 600},
        {"conformance window in chroma units", {0, 640, 368, {1, 2, 0, 4}}, 0, 634, 360},
        {"seven sub-layers", {7, 352, 288, {}}, -1, 0, 0},
        {"window larger than the picture", {0, 64, 64, {0, 0, 16, 16}}, -1, 0, 0},
    };
    for (const Case& c : cases) {
        const SizeResult r = Size(H265Unit(c.sps), kSpsTypeH265);
        EXPECT_EQ(r.result, c.result) << c.name;
        EXPECT_EQ(r.width, c.width) << c.name;
        EXPECT_EQ(r.height, c.height) << c.name;
    }
}

TEST(SpsParserTest, H265FailureKeepsASizeTheCallerKnows)
{
    // The two units have types 32 and 19, so the search for type 33 finds nothing. That counts as
    // an error only when the caller has no width yet; with 704 known, the result is 0 and both
    // sizes stay.
    const std::vector<uint8_t> noSps = {0, 0, 0, 1, 0x40, 0x01, 0x0C, 0, 0, 0, 1, 0x26, 0x01};
    const SizeResult known = Size(noSps, kSpsTypeH265, 704);
    EXPECT_EQ(known.result, 0);
    EXPECT_EQ(known.width, 704);
    EXPECT_EQ(known.height, 77);
    EXPECT_EQ(Size(noSps, kSpsTypeH265).result, -1);

    const std::vector<uint8_t> any = H264Unit(H264Sps{});
    const SizeResult other = Size(any, 2, 5);
    EXPECT_EQ(other.result, 0); // an unknown type does nothing
    EXPECT_EQ(other.width, 5);
}

} // namespace
