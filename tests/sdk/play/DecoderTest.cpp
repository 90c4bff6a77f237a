// Video decode wrapper and decoders: codecs, frame checks, the P-frame chain and decoder
// re-creation, on frames made by the test media helper.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "TestMedia.h"
#include "decoder/FFmpegDecoder.h"
#include "decoder/Hisi265Decoder.h"
#include "decoder/VideoDecodeWrapper.h"

namespace media = vn::testmedia;

namespace {

// Frames made by the test media helper go through CVideoDecodeWrapper, and the tests check the
// return code, the picture and the decoder chosen. Code 0 means a picture came out, -3 that the
// frame was taken but gave none yet, and -1 that it was refused. Wrapper and picture are new for
// each test, but within a test the wrapper carries its decoder and the P-frame chain from call to
// call, so the order and numbering of frames matter. LoadDll has to run before the first decode,
// hence the suite set-up. The DecoderSettings tests do without the fixture and work on static
// functions or a wrapper of their own.
class DecoderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { CFFmpegDecoder::LoadDll(nullptr); }

    // Uses the fixture's one wrapper, so successive calls continue the same stream. A later call
    // may overwrite picture; read what is needed before decoding on.
    int Decode(media::Frame& f, bool whole = true)
    {
        return wrapper.DecodeVideoFrame(f.head(), f.size(), &picture, whole);
    }

    CVideoDecodeWrapper wrapper;
    __VN_DEC_FRAME_S__ picture{};
};

// Frame count and key frame distance keep the defaults of StreamSpec. Tests that pick frames by
// index, such as 25 for the second key frame, depend on those defaults.
media::StreamSpec Spec(media::Codec codec, int w = 320, int h = 240, const char* pixelFormat = "")
{
    media::StreamSpec s;
    s.codec = codec;
    s.width = w;
    s.height = h;
    s.pixelFormat = pixelFormat;
    return s;
}

// Mean of a plane, to see that real picture content came out (the pattern is neither black
// nor flat grey).
double PlaneMean(const uint8_t* p, int stride, int w, int h)
{
    double sum = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Rows are stepped by the stride, which may be larger than the width; the filling
            // bytes at the end of a row stay out of the mean.
            sum += p[y * stride + x];
        }
    }
    return sum / (double(w) * h);
}

// One row of the codec table: encodeType is written into the frame headers in place of the
// helper's choice, and decoderType is the decoder expected to be in use at the end.
struct CodecCase {
    const char* name;
    media::StreamSpec spec;
    int encodeType;
    bool whole;
    _DECODER_TYPE_ decoderType;
};

class DecoderCodecTest : public DecoderTest, public ::testing::WithParamInterface<CodecCase> {};

TEST_P(DecoderCodecTest, EveryFrameDecodesToAnI420PictureOfTheStreamSize)
{
    const CodecCase& c = GetParam();
    media::FrameOptions options;
    options.encodeType = c.encodeType;
    auto frames = media::VideoFrames(c.spec, options);
    int pictures = 0;
    for (auto& f : frames) {
        const int rc = Decode(f, c.whole);
        // A decoder may take a frame before it can deliver a picture, so -3 is tolerated here and
        // limited by the count after the loop. A refusal ends the test at once.
        ASSERT_TRUE(rc == 0 || rc == -3) << "frame " << f.head()->FrameNo << " rc " << rc;
        if (rc != 0) {
            continue;
        }
        ++pictures;
        ASSERT_EQ(picture.uWidth, uint32_t(c.spec.width));
        ASSERT_EQ(picture.uHeight, uint32_t(c.spec.height));
        ASSERT_NE(picture.pY, nullptr);
        ASSERT_NE(picture.pU, nullptr);
        ASSERT_NE(picture.pV, nullptr);
        ASSERT_GE(picture.nYStride, c.spec.width);
        ASSERT_GE(picture.nUVStride, c.spec.width / 2);
        // 4:2:0: the chroma planes are half size in both directions, so the last chroma row
        // is readable with the chroma stride.
        const double y = PlaneMean(picture.pY, picture.nYStride, c.spec.width, c.spec.height);
        // A plane left at zero or filled with 255 falls outside these bounds.
        EXPECT_GT(y, 20.0);
        EXPECT_LT(y, 235.0);
        // The mean is thrown away; the call is there to touch the whole U plane. For 320x240 it
        // reads 160x120 values, the last one at 119 * stride + 159.
        PlaneMean(picture.pU, picture.nUVStride, c.spec.width / 2, c.spec.height / 2);
    }
    // At most two frames of a stream may pass without a picture.
    EXPECT_GE(pictures, int(frames.size()) - 2);
    ASSERT_NE(wrapper.CurrentDecoder(), nullptr);
    EXPECT_EQ(wrapper.CurrentDecoder()->GetDecoderType(), c.decoderType);
}

// The same H265 stream goes to FFmpeg under codes 8 and 10 and to the Hisi decoder under code 7,
// so the header's code picks the decoder. The size 322x182 gives chroma planes of 161x91, odd in
// both directions. GoogleTest takes the names from the lambda, so they must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Codecs, DecoderCodecTest,
    ::testing::Values(CodecCase{"h264_code2", Spec(media::Codec::H264), 2, true, DECODER_TYPE_FFMPEG},
                      CodecCase{"h264_code1", Spec(media::Codec::H264), 1, true, DECODER_TYPE_FFMPEG},
                      CodecCase{"h264_code9_au", Spec(media::Codec::H264), 9, false, DECODER_TYPE_FFMPEG},
                      CodecCase{"hevc_code8", Spec(media::Codec::H265), 8, true, DECODER_TYPE_FFMPEG},
                      CodecCase{"hevc_code10", Spec(media::Codec::H265), 10, true, DECODER_TYPE_FFMPEG},
                      CodecCase{"hevc_code7_kit", Spec(media::Codec::H265), 7, true, DECODER_TYPE_HISI265},
                      CodecCase{"hevc_code7_kit_au", Spec(media::Codec::H265), 7, false, DECODER_TYPE_HISI265},
                      CodecCase{"mjpeg_code5", Spec(media::Codec::MJPEG), 5, true, DECODER_TYPE_FFMPEG},
                      CodecCase{"mjpeg_code4_422", Spec(media::Codec::MJPEG, 320, 240, "yuvj422p"), 4, true,
                                DECODER_TYPE_FFMPEG},
                      CodecCase{"mjpeg_444", Spec(media::Codec::MJPEG, 320, 240, "yuvj444p"), 5, true,
                                DECODER_TYPE_FFMPEG},
                      CodecCase{"h264_odd_size", Spec(media::Codec::H264, 322, 182), 2, true,
                                DECODER_TYPE_FFMPEG}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DecoderTest, MjpegFromFourTwoTwoKeepsColourOfTheSource)
{
    // The same pattern in 4:2:0 and 4:2:2 gives nearly the same I420 chroma.
    auto a = media::VideoFrames(Spec(media::Codec::MJPEG, 320, 240, "yuvj420p"));
    auto b = media::VideoFrames(Spec(media::Codec::MJPEG, 320, 240, "yuvj422p"));
    ASSERT_EQ(Decode(a[0]), 0);
    // Chroma is measured as 160x120 for both sources. A 4:2:2 picture of this size holds 160x240
    // chroma values, so its rows must have been halved on the way to I420.
    const double u420 = PlaneMean(picture.pU, picture.nUVStride, 160, 120);
    const double v420 = PlaneMean(picture.pV, picture.nUVStride, 160, 120);
    // A separate wrapper lets the second stream start without the state of the first.
    CVideoDecodeWrapper other;
    __VN_DEC_FRAME_S__ p422{};
    ASSERT_EQ(other.DecodeVideoFrame(b[0].head(), b[0].size(), &p422, true), 0);
    EXPECT_NEAR(PlaneMean(p422.pU, p422.nUVStride, 160, 120), u420, 2.0);
    EXPECT_NEAR(PlaneMean(p422.pV, p422.nUVStride, 160, 120), v420, 2.0);
}

TEST_F(DecoderTest, RefusesFramesThatBreakTheHeaderRules)
{
    auto frames = media::VideoFrames(Spec(media::Codec::H264));
    struct Case {
        const char* what;
        void (*spoil)(media::Frame&);
        bool shortBuffer;
    };
    // Each entry spoils one thing in an otherwise good key frame, so a refusal can be put down to
    // that rule.
    const Case cases[] = {
        {"wrong magic", [](media::Frame& f) { f.head()->Magic[3] = 'x'; }, false},
        {"no start code", [](media::Frame& f) { f.payload()[3] = 2; }, false},
        {"three-byte start code", [](media::Frame& f) {
             // Dropping one leading zero turns 00 00 00 01 into 00 00 01. FrameSize shrinks along
             // with it, or the frame would be refused for its length instead.
             f.bytes().erase(f.bytes().begin() + VN_FRAME_HEAD_SIZE);
             f.head()->FrameSize -= 1;
         }, false},
        {"unknown codec 3", [](media::Frame& f) { f.head()->EncodeType = 3; }, false},
        {"unknown codec 11", [](media::Frame& f) { f.head()->EncodeType = 11; }, false},
        {"audio frame type", [](media::Frame& f) { f.head()->FrameType = 'A'; }, false},
        {"no payload", [](media::Frame& f) { f.head()->FrameSize = 0; }, false},
        {"payload shorter than FrameSize", [](media::Frame& f) { f.head()->FrameSize += 1; }, false},
        {"buffer shorter than the header", [](media::Frame&) {}, true},
    };
    for (const Case& c : cases) {
        // A new wrapper and a new copy of the frame per case: neither the damage nor the state
        // left by an earlier refusal can carry over.
        CVideoDecodeWrapper fresh;
        media::Frame f = frames[0];
        c.spoil(f);
        // Only the size passed in is short; the buffer itself stays complete.
        const size_t size = c.shortBuffer ? VN_FRAME_HEAD_SIZE - 1 : f.size();
        EXPECT_EQ(fresh.DecodeVideoFrame(f.head(), size, &picture, true), -1) << c.what;
    }
}

TEST_F(DecoderTest, MissingPFrameRefusesEveryPFrameUntilTheNextKeyFrame)
{
    auto frames = media::VideoFrames(Spec(media::Codec::H264));
    // The loops below rely on the second key frame standing at index 25, so this is checked first.
    ASSERT_EQ(frames[25].head()->FrameType, 'I');
    for (int i = 0; i <= 5; ++i) {
        ASSERT_EQ(Decode(frames[i]), 0) << i;
    }
    // Frame 7 (index 6) is lost.
    for (int i = 7; i < 25; ++i) {
        // These frames are intact, but each builds on pictures that go back to the lost one.
        // Indexes 7 to 24 are therefore all refused, not just the first after the gap.
        EXPECT_EQ(Decode(frames[i]), -1) << "P frame " << frames[i].head()->FrameNo;
        EXPECT_TRUE(wrapper.ChainBroken());
    }
    // A key frame needs no earlier picture, so it is taken despite the gap and starts a new chain,
    // which frame 26 then continues.
    EXPECT_EQ(Decode(frames[25]), 0);
    EXPECT_FALSE(wrapper.ChainBroken());
    EXPECT_EQ(Decode(frames[26]), 0);
}

TEST_F(DecoderTest, FrameWithoutPictureYetAnswersNoPictureAndKeepsTheChain)
{
    auto frames = media::VideoFrames(Spec(media::Codec::H265));
    // Only the parameter sets of the first access unit: taken, no picture.
    std::vector<uint8_t> params;
    const uint8_t* p = frames[0].payload();
    // Starts behind the first start code; the bound i + 5 keeps p[i + 4] inside the payload.
    for (size_t i = 4; i + 5 <= frames[0].payloadSize(); ++i) {
        // In H265 the unit type sits in bits 1 to 6 of the byte after the start code, and types
        // below 32 carry picture data. 0x40 gives 32, a parameter set, and the search goes on;
        // 0x26 gives 19, a key picture slice, and it stops.
        if (p[i] == 0 && p[i + 1] == 0 && p[i + 2] == 0 && p[i + 3] == 1 && ((p[i + 4] >> 1) & 0x3F) < 32) {
            params.assign(p, p + i);
            break;
        }
    }
    // Empty means that no picture data was found behind a four-byte start code.
    ASSERT_FALSE(params.empty());
    media::Frame head = media::MakeVideoFrame('I', 8, 1, 0, 320, 240, params.data(), params.size());
    EXPECT_EQ(Decode(head), -3);
    EXPECT_FALSE(wrapper.ChainBroken());
    media::Frame next = frames[0];
    // The parameter sets used up number 1, so the real frames move on to 2 and 3. A gap in the
    // numbers would get the P frame refused.
    next.head()->FrameNo = 2;
    EXPECT_EQ(Decode(next), 0);
    media::Frame following = frames[1];
    following.head()->FrameNo = 3;
    EXPECT_EQ(Decode(following), 0);
}

TEST_F(DecoderTest, CodecAliasKeepsTheDecoderAndTheKitCodeReplacesIt)
{
    auto frames = media::VideoFrames(Spec(media::Codec::H265));
    ASSERT_EQ(Decode(frames[0]), 0);
    // Code 10 names the same codec to the same decoder, so the P frame finds its reference picture
    // and the count stays at 1.
    frames[1].head()->EncodeType = 10;
    ASSERT_EQ(Decode(frames[1]), 0);
    EXPECT_EQ(wrapper.DecodersCreated(), 1u);
    // Indexes 2 to 24 are skipped, and a P frame after a gap is refused. The change of decoder
    // therefore has to come on a key frame, which also suits a new decoder without reference
    // pictures.
    frames[25].head()->EncodeType = 7;
    ASSERT_EQ(Decode(frames[25]), 0);
    ASSERT_NE(wrapper.CurrentDecoder(), nullptr);
    EXPECT_EQ(wrapper.CurrentDecoder()->GetDecoderType(), DECODER_TYPE_HISI265);
    EXPECT_EQ(wrapper.DecodersCreated(), 2u);
}

TEST_F(DecoderTest, SizeChangeInTheStreamRecreatesTheDecoderAndGoesOn)
{
    auto small = media::VideoFrames(Spec(media::Codec::H264, 320, 240));
    media::FrameOptions options;
    // Numbers the second stream as if it followed the whole first one. Only five small frames are
    // decoded, so there is still a gap, which the opening key frame of the large stream bridges.
    options.firstFrameNo = uint32_t(small.size()) + 1;
    auto large = media::VideoFrames(Spec(media::Codec::H264, 640, 360), options);
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(Decode(small[i]), 0);
    }
    EXPECT_EQ(wrapper.DecodersCreated(), 1u);
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(Decode(large[i]), 0);
        EXPECT_EQ(picture.uWidth, 640u);
        EXPECT_EQ(picture.uHeight, 360u);
    }
    // One new decoder for the change of size, and none for the four frames after it.
    EXPECT_EQ(wrapper.DecodersCreated(), 2u);
}

TEST_F(DecoderTest, KitPictureSizeComesFromTheStreamNotFromTheHeader)
{
    media::FrameOptions options;
    options.encodeType = 7;
    auto frames = media::VideoFrames(Spec(media::Codec::H265), options);
    for (auto& f : frames) {
        // A header size far from the real one shows which of the two ends up in the picture.
        f.head()->VideoHead.Width = 4000;
        f.head()->VideoHead.Height = 3000;
    }
    ASSERT_EQ(Decode(frames[0]), 0);
    EXPECT_EQ(picture.uWidth, 320u);
    EXPECT_EQ(picture.uHeight, 240u);
}

TEST_F(DecoderTest, KitRefusesAFrameWithoutPictureSize)
{
    media::FrameOptions options;
    options.encodeType = 7;
    auto frames = media::VideoFrames(Spec(media::Codec::H265), options);
    // The header's size does not decide the picture size, yet a zero in it is enough for a refusal
    // with code 7.
    frames[0].head()->VideoHead.Width = 0;
    EXPECT_EQ(Decode(frames[0]), -1);
}

TEST_F(DecoderTest, UserDecodeFunctionReplacesDecoding)
{
    struct Seen {
        int calls = 0;
        int flag = -1;
    } seen;
    // The lambda captures nothing, so it can serve as a plain function pointer; its state travels
    // through the user pointer. seen must outlive every decode call made while the function is
    // set.
    wrapper.SetUserDecodeFunction(
        [](const __VN_FRAME_S__*, void*, void* user, int flag) {
            auto* s = static_cast<Seen*>(user);
            ++s->calls;
            s->flag = flag;
            // The value is passed through as the result of DecodeVideoFrame; 7 differs from the
            // wrapper's own codes 0, -1 and -3.
            return 7;
        },
        &seen);
    auto frames = media::VideoFrames(Spec(media::Codec::H264));
    frames[0].head()->Magic[0] = 'x'; // not even checked
    EXPECT_EQ(Decode(frames[0], false), 7);
    EXPECT_EQ(seen.calls, 1);
    // The false given for whole arrives as flag 0.
    EXPECT_EQ(seen.flag, 0);
    EXPECT_EQ(wrapper.CurrentDecoder(), nullptr);
}

TEST_F(DecoderTest, DamagedPayloadsAreRefusedOrDecodedWithoutCrashing)
{
    auto frames = media::VideoFrames(Spec(media::Codec::H264));
    // The fixed seed repeats the same damage in every run, so a failing round can be reproduced.
    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round) {
        media::Frame f = frames[round % frames.size()];
        // Cuts at least one byte and keeps the start code: a payload of 1000 bytes leaves 4 to
        // 999.
        const size_t keep = 4 + rng() % (f.payloadSize() - 4);
        f.bytes().resize(VN_FRAME_HEAD_SIZE + keep);
        // The header has to agree with the shortened payload, or the length check would refuse the
        // frame before any decoder saw the damage.
        f.head()->FrameSize = uint32_t(keep);
        // At keep == 4 nothing lies behind the start code, and the modulo below would divide by
        // zero.
        for (int e = 0; e < 8 && keep > 4; ++e) {
            f.payload()[4 + rng() % (keep - 4)] ^= uint8_t(rng());
        }
        const int rc = Decode(f);
        EXPECT_TRUE(rc == 0 || rc == -1 || rc == -3) << rc;
        if (rc == 0) {
            // Damage may spoil the content, but a picture that does come out must still have the
            // stream's width.
            EXPECT_EQ(picture.uWidth, 320u);
        }
    }
}

TEST(DecoderSettings, HardwareLimitStoresZeroForNegativeNumbers)
{
    // The limit is static and outlives the test, which leaves it at 3.
    CFFmpegDecoder::SetMaxHardwareDecodeNumber(-5);
    EXPECT_EQ(CFFmpegDecoder::GetMaxHardwareDecodeNumber(), 0);
    CFFmpegDecoder::SetMaxHardwareDecodeNumber(3);
    EXPECT_EQ(CFFmpegDecoder::GetMaxHardwareDecodeNumber(), 3);
}

TEST(DecoderSettings, KitThreadsOnlyForLargeFastStreams)
{
    struct Case {
        int appType, w, h, fps;
        IH265D_THREADTYPE expected;
    };
    // The table marks the borders. At 1920x1080 and type 4, 15 frames per second stay single and
    // 20 go multi, while type 1 stays single even at 20. The pixel count does not decide:
    // 1919x1079 has more pixels than 1280x1080 and still gets a single thread.
    const Case cases[] = {
        {4, 2560, 1440, 25, IH265D_MULTI_THREAD},  {4, 1920, 1080, 15, IH265D_SINGLE_THREAD},
        {1, 1920, 1080, 20, IH265D_SINGLE_THREAD}, {4, 1920, 1080, 20, IH265D_MULTI_THREAD},
        {4, 1919, 1079, 30, IH265D_SINGLE_THREAD}, {4, 1280, 1080, 25, IH265D_MULTI_THREAD},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CHisi265Decoder::ThreadTypeFor(c.appType, c.w, c.h, c.fps), c.expected)
            << c.appType << " " << c.w << "x" << c.h << "@" << c.fps;
    }
}

TEST(DecoderSettings, DecodingBeforeLoadIsRefused)
{
    // The flag is static and shared by the whole process, so its value is saved and put back for
    // the tests that run later.
    const bool was = CFFmpegDecoder::s_ffmpeg_init_success;
    CFFmpegDecoder::s_ffmpeg_init_success = false;
    auto frames = media::VideoFrames(Spec(media::Codec::H264));
    CVideoDecodeWrapper wrapper;
    __VN_DEC_FRAME_S__ picture{};
    // EXPECT rather than ASSERT: a failure must not leave the test before the flag is restored.
    EXPECT_EQ(wrapper.DecodeVideoFrame(frames[0].head(), frames[0].size(), &picture, true), -1);
    CFFmpegDecoder::s_ffmpeg_init_success = was;
}

} // namespace
