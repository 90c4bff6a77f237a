// The PNG reader behind overlay pictures: colour types, head layout and damaged input.
#include <gtest/gtest.h>

#include "PngTestImages.h"
#include "decoder/DecFrame.h"
#include "render/VnPng.h"

namespace {

using pngtest::MakePng;
using pngtest::PngSpec;

// A picture of the given size and colour type made of `pixels`, packed rows as libpng takes them.
PngSpec Spec(int width, int height, int colourType, std::vector<uint8_t> pixels)
{
    // Bit depth stays 8 and interlacing off; a test that needs something else changes the returned
    // spec.
    PngSpec spec;
    spec.width = width;
    spec.height = height;
    spec.colourType = colourType;
    spec.pixels = std::move(pixels);
    return spec;
}

class PngReaderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { vn_png::load_dll(nullptr); }

    // Owns one decoded block and releases it at the end of the scope, also when decoding failed
    // and the block is null. The head and the pixels lie inside the block, so pointers to them end
    // with it. A copy would release the block twice, so hand it on by pointer.
    struct Decoded {
        unsigned char* block = nullptr;
        ~Decoded() { vn_png::free_picture(block); }
        const __VN_DEC_FRAME_S__* head() const { return reinterpret_cast<const __VN_DEC_FRAME_S__*>(block); }
        const uint8_t* pixel(int x, int y) const
        {
            // Rows are nYStride apart, padding included, while pixels within a row are packed. In
            // the 3 x 2 RGB picture the stride is 12, so pixel (2, 1) starts at 12 + 2 * 3 = 18.
            return head()->pY + size_t(y) * head()->nYStride + size_t(x) * vn_png::channels(block);
        }
    };

    // The old block is overwritten without being released, so pass a fresh Decoded each time.
    static void Read(const std::vector<uint8_t>& png, Decoded* out, int headSize = 56)
    {
        out->block = vn_png::read_from_memory(reinterpret_cast<const char*>(png.data()), int(png.size()), headSize);
    }
};

TEST_F(PngReaderTest, ColourTypesComeOutAsGreyRgbOrRgba)
{
    struct Case {
        const char* what;
        PngSpec spec;
        int channels;
        bool alpha;
        std::vector<uint8_t> firstPixel;
        std::vector<uint8_t> lastPixel;
    };
    const PngSpec rgb = Spec(3, 2, PNG_COLOR_TYPE_RGB, {10, 20, 30, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 40, 50, 60});
    const PngSpec rgba = Spec(2, 1, PNG_COLOR_TYPE_RGBA, {255, 0, 0, 128, 0, 0, 255, 7});
    // The pixels are palette indices 1 and 0, so the first one comes out as {1, 2, 3} and the last
    // one as {200, 100, 50}.
    PngSpec palette = Spec(2, 1, PNG_COLOR_TYPE_PALETTE, {1, 0});
    palette.palette = {{200, 100, 50}, {1, 2, 3}, {9, 9, 9}};
    PngSpec paletteTrivialAlpha = palette;
    paletteTrivialAlpha.transparency = {255, 0, 255};
    PngSpec paletteAlpha = palette;
    // Two alpha values for three entries: PNG lets the list be shorter than the palette, and
    // entries without a value are opaque.
    paletteAlpha.transparency = {255, 128};
    const PngSpec grey = Spec(2, 1, PNG_COLOR_TYPE_GRAY, {0, 77});
    PngSpec greyTwoBit = grey;
    greyTwoBit.bitDepth = 2;
    // 0x30 is 00 11 00 00 in binary, and the last four bits are padding. The largest two-bit
    // value, 3, is expected to be scaled to 255.
    greyTwoBit.pixels = {0x30}; // pixels 0 and 3
    const PngSpec greyAlpha = Spec(1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, {90, 33});
    // Samples of 16 bits are stored high byte first and the high byte is what remains: 0x12, 0x34
    // gives 0x12.
    PngSpec deep = Spec(1, 1, PNG_COLOR_TYPE_RGB, {0x12, 0x34, 0xAB, 0xCD, 0xFF, 0xFF});
    deep.bitDepth = 16;
    PngSpec interlaced = Spec(9, 9, PNG_COLOR_TYPE_RGB, {});
    interlaced.interlaced = true;
    for (int i = 0; i < 81; ++i) {
        // The values follow the pixel index, so a pixel put in the wrong place by the interlace
        // passes shows up. The last index, 80, gives {80, 160, 175}.
        interlaced.pixels.insert(interlaced.pixels.end(), {uint8_t(i), uint8_t(2 * i), uint8_t(255 - i)});
    }

    const Case cases[] = {
        {"rgb", rgb, 3, false, {10, 20, 30}, {40, 50, 60}},
        {"rgba", rgba, 4, true, {255, 0, 0, 128}, {0, 0, 255, 7}},
        {"palette", palette, 3, false, {1, 2, 3}, {200, 100, 50}},
        {"palette with one transparent entry", paletteTrivialAlpha, 4, true, {1, 2, 3, 0}, {200, 100, 50, 255}},
        {"palette with partial alpha", paletteAlpha, 4, true, {1, 2, 3, 128}, {200, 100, 50, 255}},
        {"grey", grey, 1, false, {0}, {77}},
        {"grey two bits", greyTwoBit, 1, false, {0}, {255}},
        {"grey with alpha", greyAlpha, 4, true, {90, 90, 90, 33}, {90, 90, 90, 33}},
        {"sixteen bits", deep, 3, false, {0x12, 0xAB, 0xFF}, {0x12, 0xAB, 0xFF}},
        {"interlaced", interlaced, 3, false, {0, 0, 255}, {80, 160, 175}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto png = MakePng(c.spec);
        ASSERT_FALSE(png.empty());
        Decoded d;
        Read(png, &d);
        ASSERT_NE(d.block, nullptr);
        EXPECT_EQ(vn_png::channels(d.block), c.channels);
        EXPECT_EQ(vn_png::has_alpha(d.block), c.alpha);
        EXPECT_EQ(d.head()->uWidth, uint32_t(c.spec.width));
        EXPECT_EQ(d.head()->uHeight, uint32_t(c.spec.height));
        // Rows are padded to a multiple of four bytes: 9 RGB pixels take 27 bytes and get a stride
        // of 28.
        EXPECT_EQ(d.head()->nYStride, (c.spec.width * c.channels + 3) / 4 * 4);
        EXPECT_EQ(std::vector<uint8_t>(d.pixel(0, 0), d.pixel(0, 0) + c.channels), c.firstPixel);
        // The bottom right pixel is found only if both the stride and the channel count are right.
        const uint8_t* last = d.pixel(c.spec.width - 1, c.spec.height - 1);
        EXPECT_EQ(std::vector<uint8_t>(last, last + c.channels), c.lastPixel);
    }
}

TEST_F(PngReaderTest, HeadIsLaidOutLikeADecodedPicture)
{
    // Ten RGBA pixels make 40 bytes, already a multiple of four, so the expected stride has no
    // padding.
    const PngSpec spec = Spec(10, 10, PNG_COLOR_TYPE_RGBA, std::vector<uint8_t>(400, 0x5A));
    Decoded d;
    Read(MakePng(spec), &d);
    ASSERT_NE(d.block, nullptr);
    EXPECT_EQ(d.head()->pY, d.block + 56);
    EXPECT_EQ(d.head()->pU, nullptr);
    EXPECT_EQ(d.head()->pV, nullptr);
    EXPECT_EQ(d.head()->pDecFrame, nullptr);
    EXPECT_EQ(d.head()->nYStride, 40);
    EXPECT_EQ(d.head()->nUVStride, 0);
    EXPECT_EQ((d.head()->uUser >> 8) & 0xFF, 1u);
}

TEST_F(PngReaderTest, DamagedOrForeignInputGivesNull)
{
    const auto good = pngtest::SolidRgbaPng(8, 8, 1, 2, 3, 4);
    // The length is separate from the vector so that a call can announce fewer bytes than it
    // holds. The block is released here and only success is reported.
    auto decode = [](const std::vector<uint8_t>& bytes, int length, int head = 56) {
        unsigned char* block = vn_png::read_from_memory(reinterpret_cast<const char*>(bytes.data()), length, head);
        const bool ok = block != nullptr;
        vn_png::free_picture(block);
        return ok;
    };
    EXPECT_TRUE(decode(good, int(good.size())));
    // One byte less than the eight-byte PNG signature.
    EXPECT_FALSE(decode(good, 7));
    std::vector<uint8_t> notPng(good.size(), 0x42);
    EXPECT_FALSE(decode(notPng, int(notPng.size())));
    EXPECT_FALSE(vn_png::read_from_memory(nullptr, 100, 56));
    EXPECT_FALSE(decode(good, int(good.size()), 16)) << "head smaller than a picture head";
    // The cuts fall after the signature, inside the header chunk, right after it (8 + 25 = 33),
    // halfway, and 13 bytes before the end. That last one removes the 12-byte end chunk and one
    // byte of the checksum before it.
    for (size_t cut : {size_t(8), size_t(20), size_t(33), good.size() / 2, good.size() - 13}) {
        // The copy holds exactly the bytes handed over, so ASan sees any read past them.
        std::vector<uint8_t> truncated(good.begin(), good.begin() + long(cut));
        EXPECT_FALSE(decode(truncated, int(truncated.size()))) << "cut at " << cut;
    }
    std::vector<uint8_t> flipped = good;
    flipped[good.size() / 2] ^= 0xFF;
    EXPECT_FALSE(decode(flipped, int(flipped.size())));

    // The pixel data matches the announced size, so the width is the reason for the refusal.
    const PngSpec huge = Spec(100000, 1, PNG_COLOR_TYPE_GRAY, std::vector<uint8_t>(100000, 0));
    EXPECT_FALSE(decode(MakePng(huge), int(MakePng(huge).size()))) << "absurd width";

    // The flag is shared by the whole process, so it must be set back for later tests. The same
    // bytes decoded above, which leaves the flag as the only cause of this failure.
    vn_png::s_png_init_success = false;
    EXPECT_FALSE(decode(good, int(good.size())));
    vn_png::s_png_init_success = true;
}

} // namespace
