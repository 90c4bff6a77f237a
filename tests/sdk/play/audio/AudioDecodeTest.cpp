// Received audio frames: G.711 and G.726 decoding with and without block heads, and the
// refusal of malformed frames.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AudioTestFrames.h"
#include "CapturingAudioSink.h"
#include "audio/AppleAudioPlay.h"

using vn::audio::CapturingAudioSink;
using namespace audiotest;

namespace {

struct DecodeCase {
    // Becomes the suffix of the generated test name, so it must be unique within the suite and
    // hold only letters, digits or underscores.
    std::string name;
    int codec;
    int bitRate; // G.726 only
    int packets;
    int samplesPerPacket;
    bool blockHeads;
    int expectedResult;
    // Decoded samples are 16 bits wide, so a played case expects packets * samplesPerPacket * 2,
    // for example 2 * 480 * 2 = 1920. It is 0 where nothing is played, even if expectedResult is
    // 0.
    std::size_t expectedPcmBytes;
};

std::vector<uint8_t> Codes(int codec, int bitRate, int samples)
{
    if (codec == VN_ACODEC_G711A) {
        return EncodeG711(Sine(std::size_t(samples)), G711_ALAW);
    }
    if (codec == VN_ACODEC_G711U) {
        return EncodeG711(Sine(std::size_t(samples)), G711_ULAW);
    }
    // The codec is not consulted here: any non-zero bit rate yields real G.726 codes.
    // G726NetworkCode therefore carries a decodable payload, and only its codec number keeps it
    // silent.
    if (bitRate != 0) {
        return EncodeG726(Sine(std::size_t(samples)), bitRate);
    }
    // Reached by the linear PCM and AAC cases, which expect no output, so one filler byte per
    // sample is enough.
    return std::vector<uint8_t>(std::size_t(samples), 0x55);
}

class AudioDecode : public ::testing::TestWithParam<DecodeCase> {};

} // namespace

// Builds a frame from encoded packets, feeds it to a fresh player and compares the return value
// and the amount of PCM produced. Only byte counts are compared, not sample values.
TEST_P(AudioDecode, DecodesEveryPacketToTheExpectedByteCount)
{
    const DecodeCase& c = GetParam();
    auto tape = std::make_shared<CapturingAudioSink::Tape>(CapturingAudioSink::Mode::kManual);
    AppleAudioPlay play(CapturingAudioSink::Factory(tape));
    play.Activate();

    std::vector<std::vector<uint8_t>> packets;
    for (int i = 0; i < c.packets; ++i) {
        packets.push_back(Packet(Codes(c.codec, c.bitRate, c.samplesPerPacket), c.blockHeads));
    }
    const auto frame = Frame(c.codec, packets);
    EXPECT_EQ(play.UpdateInside(Head(frame), frame.size()), c.expectedResult);
    // Decoded bytes may already have been handed to the sink or may still wait in the player.
    // Adding both makes the check independent of how the output is split into buffers.
    std::size_t played = 0;
    for (std::size_t n : tape->DataBufferSizes()) {
        played += n;
    }
    EXPECT_EQ(played + play.BufferedBytes(), c.expectedPcmBytes);
    play.Deactivate();
}

// The G.726 rates pack 2, 3, 4 or 5 bits per sample, so 480 samples take 120 bytes at 16000 but
// 300 at 40000. The PCM size stays at 1920 for all four because it follows the sample count.
INSTANTIATE_TEST_SUITE_P(
    Codecs, AudioDecode,
    ::testing::Values(
        // A talk frame: FrameSize 968, PackLen 484, two packets of 480 codes = 960 samples.
        DecodeCase{"AlawTalkFrame", VN_ACODEC_G711A, 0, 2, 480, true, 0, 1920},
        DecodeCase{"AlawOneBlockNoHead", VN_ACODEC_G711A, 0, 1, 320, false, 0, 640},
        DecodeCase{"AlawThreeBlocksNoHead", VN_ACODEC_G711A, 0, 3, 160, false, 0, 960},
        DecodeCase{"UlawTalkFrame", VN_ACODEC_G711U, 0, 2, 480, true, 0, 1920},
        DecodeCase{"UlawNoHead", VN_ACODEC_G711U, 0, 1, 400, false, 0, 800},
        DecodeCase{"G726At16", VN_ACODEC_G726_16, 16000, 2, 480, true, 0, 1920},
        DecodeCase{"G726At24", VN_ACODEC_G726_24, 24000, 2, 480, true, 0, 1920},
        DecodeCase{"G726At32", VN_ACODEC_G726_32, 32000, 2, 480, true, 0, 1920},
        DecodeCase{"G726At40", VN_ACODEC_G726_40, 40000, 2, 480, true, 0, 1920},
        DecodeCase{"G726At32NoHead", VN_ACODEC_G726_32, 32000, 1, 480, false, 0, 960},
        // The network numbering of G.726 belongs to other readers: the output plays nothing.
        DecodeCase{"G726NetworkCode", VN_ACODEC_G726_16_ONVIF + 2, 32000, 1, 480, false, 0, 0},
        DecodeCase{"LinearPcmIsNotPlayed", VN_ACODEC_PCM, 0, 1, 320, false, 0, 0},
        DecodeCase{"AacIsRefused", VN_ACODEC_AAC, 0, 1, 320, false, -1, 0}),
    [](const ::testing::TestParamInfo<DecodeCase>& info) { return info.param.name; });

// Each packet is 480 codes plus a 4-byte block head, giving PackLen 484, and two of them give
// FrameSize 968.
TEST(AudioDecodeSizes, TalkFramePacketsAreRecognisedByTheirBlockHeads)
{
    const auto frame = G711Frame(2, 480, true);
    EXPECT_EQ(Head(frame)->FrameSize, 968u);
    EXPECT_EQ(Head(frame)->AudioHead.PackLen, 484u);
}

namespace {

struct BadFrame {
    std::string name;
    std::vector<uint8_t> frame;
    // Kept apart from frame.size() so that a case can claim fewer bytes than its header announces.
    std::size_t size; // bytes said to be in memory
};

// Each entry starts from an otherwise well-formed frame and breaks one property, so a refusal
// points to the check for that property.
std::vector<BadFrame> BadFrames()
{
    std::vector<BadFrame> list;
    auto packLenZero = G711Frame(2, 480, true);
    reinterpret_cast<__VN_FRAME_S__*>(packLenZero.data())->AudioHead.PackLen = 0;
    list.push_back({"PackLenZero", packLenZero, packLenZero.size()});

    // 1000 bytes hold two packs of 484 and leave 32 over, so the payload cannot be divided into
    // whole packs.
    auto notMultiple = Frame(VN_ACODEC_G711A, {std::vector<uint8_t>(1000, 0xD5)}, 484);
    list.push_back({"FrameSizeNotAMultipleOfPackLen", notMultiple, notMultiple.size()});

    auto shortPayload = G711Frame(2, 480, true);
    list.push_back({"PayloadShorterThanFrameSize", shortPayload, shortPayload.size() - 1});

    auto headOnly = G711Frame(2, 480, true);
    list.push_back({"LessThanAHeader", headOnly, 39});

    auto badMagic = G711Frame(2, 480, true);
    badMagic[0] = 'X';
    list.push_back({"WrongMagic", badMagic, badMagic.size()});

    auto video = G711Frame(2, 480, true);
    // Only the frame type byte changes; the audio header and payload stay as they were.
    video[4] = VN_FRAME_I;
    list.push_back({"VideoFrame", video, video.size()});

    auto empty = Frame(VN_ACODEC_G711A, {}, 484);
    list.push_back({"NoPayload", empty, empty.size()});
    return list;
}

} // namespace

TEST(AudioDecodeRefusal, MalformedFramesAreRefusedAndTheBufferedSoundIsKept)
{
    auto tape = std::make_shared<CapturingAudioSink::Tape>(CapturingAudioSink::Mode::kManual);
    AppleAudioPlay play(CapturingAudioSink::Factory(tape));
    play.Activate();
    const auto good = G711Frame(1, 320, false);
    ASSERT_EQ(play.UpdateInside(Head(good), good.size()), 0);
    // 320 A-law codes decode to 640 bytes. This is the baseline for the loop, hence the ASSERT:
    // without it the later comparisons would mean nothing.
    ASSERT_EQ(play.BufferedBytes(), 640u);

    // One player takes all the bad frames in turn, so bytes added or dropped by any of them break
    // the 640 check at once.
    for (const BadFrame& bad : BadFrames()) {
        SCOPED_TRACE(bad.name);
        // The frame is copied into a buffer of exactly the size given, so that a read beyond
        // it is caught by the address sanitizer.
        std::unique_ptr<uint8_t[]> exact(new uint8_t[bad.size]);
        std::memcpy(exact.get(), bad.frame.data(), bad.size);
        EXPECT_EQ(play.UpdateInside(reinterpret_cast<const __VN_FRAME_S__*>(exact.get()), bad.size), -1);
        EXPECT_EQ(play.BufferedBytes(), 640u);
        EXPECT_EQ(play.PlaybackCodec(), VN_ACODEC_G711A);
    }
    // The size is non-zero, so the null pointer itself has to cause the refusal.
    EXPECT_EQ(play.UpdateInside(nullptr, 100), -1);
    EXPECT_EQ(tape->Opens(), 0);
    play.Deactivate();
}
