// The H.265 decoder kit: creation record checks, the caller's allocation callbacks, decode
// statuses and pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "IHW265D.h"
#include "TestMedia.h"

namespace {

namespace media = vn::testmedia;

// Checks the H.265 decoder interface from creation to deletion. Param() builds a valid creation
// record whose callbacks count allocations and frees in these globals, and tests spoil one field
// at a time to see it refused. The decoding tests feed generated frames through both entry points
// and compare return codes, statuses and picture sizes. The counters and the failure flag are
// shared by the whole file, so a test that relies on them must reset them first.
int g_allocations = 0;
int g_frees = 0;
bool g_failAllocation = false;

// A refused request returns before the count, so g_allocations leaves it out.
void* TestMalloc(uint32_t, uint32_t size)
{
    if (g_failAllocation) {
        return nullptr;
    }
    ++g_allocations;
    return std::malloc(size);
}

void TestFree(uint32_t, void* p)
{
    ++g_frees;
    std::free(p);
}

// Fields not set here stay zero through the memset, which also covers members a test does not care
// about.
IHW265D_INIT_PARAM Param(int w, int h)
{
    IHW265D_INIT_PARAM p;
    std::memset(&p, 0, sizeof p);
    p.iMaxWidth = w;
    p.iMaxHeight = h;
    p.iMaxRefNum = 4;
    p.iMaxVPSNum = 16;
    p.iMaxSPSNum = 16;
    p.iMaxPPSNum = 64;
    p.iBitDepth = 8;
    p.MallocFxn = TestMalloc;
    p.FreeFxn = TestFree;
    return p;
}

TEST(Hw265Kit, CreationChecksItsRecordAndUsesTheCallersAllocator)
{
    IH265DEC_HANDLE handle = nullptr;
    IHW265D_INIT_PARAM p = Param(320, 240);
    EXPECT_EQ(IHW265D_Create(nullptr, &p), IHW265D_INVALID_ARGUMENT);
    EXPECT_EQ(IHW265D_Create(&handle, nullptr), IHW265D_INVALID_ARGUMENT);
    IHW265D_INIT_PARAM noSize = Param(0, 240);
    EXPECT_EQ(IHW265D_Create(&handle, &noSize), IHW265D_INVALID_ARGUMENT);
    IHW265D_INIT_PARAM tenBit = Param(320, 240);
    tenBit.iBitDepth = 10;
    EXPECT_EQ(IHW265D_Create(&handle, &tenBit), IHW265D_INVALID_ARGUMENT);
    IHW265D_INIT_PARAM noAllocator = Param(320, 240);
    noAllocator.MallocFxn = nullptr;
    EXPECT_EQ(IHW265D_Create(&handle, &noAllocator), IHW265D_INVALID_ARGUMENT);

    // Only the allocator fails now, as the record itself is valid. The handle must stay null.
    g_failAllocation = true;
    EXPECT_EQ(IHW265D_Create(&handle, &p), IHW265D_MALLOC_FAIL);
    EXPECT_EQ(handle, nullptr);
    g_failAllocation = false;

    // Cleared so that the counts cover exactly one create and delete pair.
    g_allocations = g_frees = 0;
    ASSERT_EQ(IHW265D_Create(&handle, &p), IHW265D_OK);
    EXPECT_NE(handle, nullptr);
    EXPECT_EQ(g_allocations, 1);
    EXPECT_EQ(IHW265D_Delete(handle), IHW265D_OK);
    EXPECT_EQ(g_frees, 1);
    EXPECT_EQ(IHW265D_Delete(nullptr), IHW265D_INVALID_ARGUMENT);
}

TEST(Hw265Kit, DecodesFramesAndReportsStatuses)
{
    media::StreamSpec spec;
    spec.codec = media::Codec::H265;
    auto frames = media::VideoFrames(spec);
    IH265DEC_HANDLE handle = nullptr;
    IHW265D_INIT_PARAM p = Param(320, 240);
    p.eThreadType = IH265D_MULTI_THREAD;
    ASSERT_EQ(IHW265D_Create(&handle, &p), IHW265D_OK);
    IHW265D_OUTARGS out;
    for (size_t i = 0; i < frames.size(); ++i) {
        IHW265D_INARGS in{frames[i].payload(), uint32_t(frames[i].payloadSize()), 0};
        // Even frames go through DecodeFrame and odd ones through DecodeAU on the same handle, so
        // the two calls must share one decoding state.
        const int rc = i % 2 ? IHW265D_DecodeAU(handle, &in, &out) : IHW265D_DecodeFrame(handle, &in, &out);
        ASSERT_EQ(rc, IHW265D_OK) << i;
        EXPECT_EQ(out.eDecodeStatus, IH265D_GETDISPLAY) << i;
        EXPECT_EQ(out.uiBytsConsumed, frames[i].payloadSize());
        EXPECT_EQ(out.uiDecWidth, 320u);
        EXPECT_EQ(out.uiDecHeight, 240u);
        // Rows may be padded, so a stride can exceed the width. Chroma rows hold half the luma
        // samples: 320 / 2 = 160.
        EXPECT_GE(out.uiYStride, 320u);
        EXPECT_GE(out.uiUVStride, 160u);
        EXPECT_NE(out.pucOutYUV[0], nullptr);
    }
    // Nothing to decode: worked, no picture.
    IHW265D_INARGS empty{nullptr, 0, 0};
    // DecodeFrame accepts empty input as success without a picture, while DecodeAU below answers
    // the same input with an error code.
    EXPECT_EQ(IHW265D_DecodeFrame(handle, &empty, &out), IHW265D_OK);
    EXPECT_EQ(out.eDecodeStatus, IH265D_NO_PICTURE);
    EXPECT_GE(IHW265D_DecodeAU(handle, &empty, &out), IHW265D_INVALID_ARGUMENT);
    EXPECT_EQ(IHW265D_DecodeFrame(nullptr, &empty, &out), IHW265D_INVALID_ARGUMENT);
    EXPECT_EQ(IHW265D_DecodeFrame(handle, nullptr, &out), IHW265D_INVALID_ARGUMENT);
    EXPECT_EQ(IHW265D_Delete(handle), IHW265D_OK);
}

TEST(Hw265Kit, ParameterSetsAloneGiveNoPictureYet)
{
    media::StreamSpec spec;
    spec.codec = media::Codec::H265;
    auto frames = media::VideoFrames(spec);
    const uint8_t* p = frames[0].payload();
    size_t end = 0;
    // Looks for the first slice, so that only the parameter sets before it are sent. A unit starts
    // with 0, 0, 0, 1, and its type is in bits 1 to 6 of the next byte. Types below 32 are slices:
    // 0x40 gives 32, a parameter set, and is passed over, while 0x26 gives 19 and stops the
    // search. Starting at 4 skips the first start code, and i + 5 keeps p[i + 4] inside the
    // payload.
    for (size_t i = 4; i + 5 <= frames[0].payloadSize(); ++i) {
        if (p[i] == 0 && p[i + 1] == 0 && p[i + 2] == 0 && p[i + 3] == 1 && ((p[i + 4] >> 1) & 0x3F) < 32) {
            end = i;
            break;
        }
    }
    // Zero means no slice was found, which would leave nothing to send.
    ASSERT_GT(end, 0u);
    IH265DEC_HANDLE handle = nullptr;
    IHW265D_INIT_PARAM param = Param(320, 240);
    ASSERT_EQ(IHW265D_Create(&handle, &param), IHW265D_OK);
    IHW265D_INARGS in{p, uint32_t(end), 0};
    IHW265D_OUTARGS out;
    EXPECT_EQ(IHW265D_DecodeFrame(handle, &in, &out), IHW265D_OK);
    EXPECT_EQ(out.eDecodeStatus, IH265D_NEED_MORE_BITS);
    // DecodeFrame returns OK and puts the need for more data in eDecodeStatus; DecodeAU gives it
    // as the return code.
    EXPECT_EQ(IHW265D_DecodeAU(handle, &in, &out), IHW265D_NEED_MORE_BITS);
    IHW265D_Delete(handle);
}

TEST(Hw265Kit, VersionNamesTheLayer)
{
    IHW265D_VERSION version;
    ASSERT_EQ(IHW265D_GetVersion(&version), IHW265D_OK);
    EXPECT_NE(std::strstr(version.cVersionChar, "IHW265D"), nullptr);
    EXPECT_EQ(IHW265D_GetVersion(nullptr), IHW265D_INVALID_ARGUMENT);
}

} // namespace
