// Capture side: cutting captured PCM into talk frames of two packets, the frame head, the
// sound level, and the capture object on its sound input.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "AudioTestFrames.h"
#include "CapturingAudioSink.h"
#include "audio/AppleAudioPlay.h"
#include "audio/AppleAudioRecord.h"
#include "audio/BaseAudio.h"

using vn::audio::CapturingAudioSink;
using namespace audiotest;

namespace {

// Feeds PCM straight into the capture object, without any input device. The callbacks run inside
// HandleCapturedData on the test's own thread, which is why the tests can read the received lists
// without locking.
class TalkFrames : public ::testing::Test {
protected:
    // Format and callback are set before Activate, so the first captured bytes already find both
    // in place.
    void Start(int codec)
    {
        capture.SetCaptureFormat(16, 8000, codec);
        capture.SetCapturedFrameCallback(&OnTalkFrame, &received);
        capture.Activate();
    }
    void TearDown() override { capture.Deactivate(); }

    // Declared before the capture object and so destroyed after it: the user pointer held by the
    // capture stays valid for its whole life.
    TalkReceived received;
    BaseAudio capture{BaseAudio::kTypeCapture, false};
};

} // namespace

TEST_F(TalkFrames, ThreeThousandBytesMakeOneFrameAndKeepTheRest)
{
    Start(VN_ACODEC_G711A);
    // 1500 samples are 3000 bytes. One talk frame uses 1920 of them, two packets of 480 samples,
    // and 1080 stay in the buffer.
    const auto pcm = PcmBytes(Sine(1500));
    capture.HandleCapturedData(pcm.data(), pcm.size());

    ASSERT_EQ(received.frames.size(), 1u);
    EXPECT_EQ(capture.BufferedBytes(), 1080u);
    const auto& frame = received.frames[0];
    // The frame head takes 40 bytes. Each of the two packets is a 4-byte block head plus 480
    // codes, 484 together.
    ASSERT_EQ(frame.size(), 40u + 968u);
    __VN_FRAME_S__ head;
    std::memcpy(&head, frame.data(), sizeof head);
    EXPECT_EQ(std::memcmp(head.Magic, "VNFm", 4), 0);
    EXPECT_EQ(head.FrameType, 'A');
    EXPECT_EQ(head.EncodeType, VN_ACODEC_G711A);
    EXPECT_EQ(head.FrameNo, 1u);
    EXPECT_EQ(head.FrameSize, 968u);
    EXPECT_EQ(head.AudioHead.PackLen, 484u);
    EXPECT_EQ(head.AudioHead.SampleRate, 8000u);
    EXPECT_EQ(head.AudioHead.Channels, 1);
    EXPECT_EQ(head.AudioHead.BitsPerSample, 16);
    EXPECT_EQ(head.TimeStamp, head.Pts);
    EXPECT_EQ(head.TimeStamp % 1000, 0u) << "whole milliseconds";
    // Read as microseconds, the bound is 1.6 billion seconds. A clock counted from the Unix epoch
    // passes it, while one counted from system start would not.
    EXPECT_GT(head.TimeStamp, 1600000000000000ull);
    for (int packet = 0; packet < 2; ++packet) {
        uint16_t mark = 0;
        uint16_t words = 0;
        // The packets start at byte 40 and byte 524. Each opens with the mark, followed two bytes
        // later by the number of 16-bit words, 480 / 2 = 240.
        std::memcpy(&mark, frame.data() + 40 + packet * 484, 2);
        std::memcpy(&words, frame.data() + 42 + packet * 484, 2);
        EXPECT_EQ(mark, 256);
        EXPECT_EQ(words, 240);
    }
    // The codes are the A-law coding of the first 960 samples.
    const auto codes = EncodeG711(Sine(480), G711_ALAW);
    // Compares the first packet only: its codes start at byte 44, after the frame head and the
    // block head. Sine(480) equals the first 480 samples of the longer sine fed in above.
    EXPECT_EQ(std::vector<uint8_t>(frame.begin() + 44, frame.begin() + 44 + 480), codes);

    // 840 more bytes complete the next frame, numbered 2.
    capture.HandleCapturedData(pcm.data(), 840);
    ASSERT_EQ(received.frames.size(), 2u);
    EXPECT_EQ(capture.BufferedBytes(), 0u);
    std::memcpy(&head, received.frames[1].data(), sizeof head);
    EXPECT_EQ(head.FrameNo, 2u);
}

namespace {

// One G.726 codec and the packet length it must produce, block head included.
struct G726Case {
    int codec;
    uint16_t packLen;
};

class TalkFramesG726 : public ::testing::TestWithParam<G726Case> {};

} // namespace

TEST_P(TalkFramesG726, PacketSizesFollowTheBitRate)
{
    TalkReceived received;
    BaseAudio capture(BaseAudio::kTypeCapture, false);
    capture.SetCaptureFormat(16, 8000, GetParam().codec);
    capture.SetCapturedFrameCallback(&OnTalkFrame, &received);
    capture.Activate();
    // 960 samples are 1920 bytes, exactly one talk frame.
    const auto pcm = PcmBytes(Sine(960));
    capture.HandleCapturedData(pcm.data(), pcm.size());
    capture.Deactivate();

    ASSERT_EQ(received.frames.size(), 1u);
    __VN_FRAME_S__ head;
    std::memcpy(&head, received.frames[0].data(), sizeof head);
    EXPECT_EQ(head.EncodeType, GetParam().codec);
    EXPECT_EQ(head.AudioHead.PackLen, GetParam().packLen);
    EXPECT_EQ(head.FrameSize, 2u * GetParam().packLen);
    EXPECT_EQ(received.frames[0].size(), 40u + head.FrameSize);
}

// A packet covers 480 samples. At 2, 3, 4 and 5 bits each that makes 120, 180, 240 and 300 bytes,
// plus 4 for the block head.
INSTANTIATE_TEST_SUITE_P(Rates, TalkFramesG726,
                         ::testing::Values(G726Case{VN_ACODEC_G726_16, 124}, G726Case{VN_ACODEC_G726_24, 184},
                                           G726Case{VN_ACODEC_G726_32, 244}, G726Case{VN_ACODEC_G726_40, 304}));

TEST_F(TalkFrames, AnUnknownTalkCodecIsTakenAsAlaw)
{
    // Not a codec the capture side can send. It is replaced when the format is set, so both the
    // getter and the frame head show A-law.
    Start(5);
    EXPECT_EQ(capture.CaptureCodec(), VN_ACODEC_G711A);
    const auto pcm = PcmBytes(Sine(960));
    capture.HandleCapturedData(pcm.data(), pcm.size());
    ASSERT_EQ(received.frames.size(), 1u);
    // The codec is the sixth byte of the frame, after the four magic bytes and the frame type.
    EXPECT_EQ(received.frames[0][5], VN_ACODEC_G711A);
}

TEST_F(TalkFrames, CodecTenSendsNothingAndEmptiesTheBuffer)
{
    // Registered to show that no level is reported either when no frame is sent.
    capture.SetAudioDbCallback(&OnTalkLevel, &received);
    Start(VN_ACODEC_AAC);
    const auto pcm = PcmBytes(Sine(1500));
    capture.HandleCapturedData(pcm.data(), pcm.size());
    EXPECT_TRUE(received.frames.empty());
    EXPECT_TRUE(received.levels.empty());
    // The PCM is thrown away completely. Cutting off one frame's worth would have left 1080 bytes,
    // and keeping it would let the buffer grow with every call.
    EXPECT_EQ(capture.BufferedBytes(), 0u);
}

// Activate is left out on purpose. Bytes that arrive before it must not be buffered, or old sound
// would lead the first talk frame.
TEST_F(TalkFrames, NothingIsTakenWhileInactive)
{
    capture.SetCaptureFormat(16, 8000, VN_ACODEC_G711A);
    capture.SetCapturedFrameCallback(&OnTalkFrame, &received);
    const auto pcm = PcmBytes(Sine(960));
    capture.HandleCapturedData(pcm.data(), pcm.size());
    EXPECT_TRUE(received.frames.empty());
    EXPECT_EQ(capture.BufferedBytes(), 0u);
}

// The level is 20 * log10(mean magnitude / 65535) + 96, scaled by 100 / 96 and cut to an integer.
// Full scale is about half of 65535, so -6.02 + 96 = 89.98 and then 93.7, which gives 93. Silence
// has no logarithm and must still yield 0.
TEST(AudioLevel, SilenceIsZeroAndFullScaleIs93)
{
    const std::vector<int16_t> silence(960, 0);
    const std::vector<int16_t> full(960, 32767);
    // The magnitude 32768 does not fit in 16 bits, so this value fails if the sign is removed in
    // the sample's own type.
    const std::vector<int16_t> negativeFull(960, -32768);
    std::vector<int16_t> alternating(960);
    for (std::size_t i = 0; i < alternating.size(); ++i) {
        // The plain mean of these samples is zero. Only averaging the magnitudes gives the same 93
        // as a constant full-scale signal.
        alternating[i] = (i % 2 == 0) ? 32767 : -32767;
    }
    EXPECT_EQ(BaseAudio::AudioLevel(silence.data(), silence.size()), 0);
    EXPECT_EQ(BaseAudio::AudioLevel(full.data(), full.size()), 93);
    EXPECT_EQ(BaseAudio::AudioLevel(negativeFull.data(), negativeFull.size()), 93);
    EXPECT_EQ(BaseAudio::AudioLevel(alternating.data(), alternating.size()), 93);
    // A mean magnitude of 1 lies just below 0 dB of the scale and is cut towards zero.
    const std::vector<int16_t> faint(960, 1);
    EXPECT_EQ(BaseAudio::AudioLevel(faint.data(), faint.size()), 0);
    // Half of 65535 is 6 dB down: (90 * 100 / 96) = 93.7 -> 93; a quarter: 84 dB -> 87.
    const std::vector<int16_t> quarter(960, 16384);
    EXPECT_EQ(BaseAudio::AudioLevel(quarter.data(), quarter.size()),
              int((20.0 * std::log10(16384.0 / 65535.0) + 96.0) * 100.0 / 96.0));
}

TEST_F(TalkFrames, EachTalkFrameReportsItsLevel)
{
    capture.SetAudioDbCallback(&OnTalkLevel, &received);
    Start(VN_ACODEC_G711A);
    // 1920 loud samples fill two talk frames and the 960 quiet ones a third. The levels 93, 93, 0
    // show that each is measured over its own frame and not over the whole call.
    const std::vector<int16_t> loud(960 * 2, 32767);
    const std::vector<int16_t> quiet(960, 0);
    const auto loudBytes = PcmBytes(loud);
    const auto quietBytes = PcmBytes(quiet);
    capture.HandleCapturedData(loudBytes.data(), loudBytes.size());
    capture.HandleCapturedData(quietBytes.data(), quietBytes.size());
    ASSERT_EQ(received.levels.size(), 3u);
    EXPECT_EQ(received.levels[0], std::make_pair(93, 0));
    EXPECT_EQ(received.levels[1], std::make_pair(93, 0));
    EXPECT_EQ(received.levels[2], std::make_pair(0, 0));
    EXPECT_EQ(received.frames.size(), 3u);
}

// A talk frame played back by an output object yields the captured sound again: the packet
// layout, the block heads and the G.726 bit packing agree on both sides.
TEST(TalkFrameRoundTrip, OutputDecodesWhatCaptureCoded)
{
    for (int codec : {VN_ACODEC_G711A, VN_ACODEC_G726_16, VN_ACODEC_G726_24, VN_ACODEC_G726_32, VN_ACODEC_G726_40}) {
        SCOPED_TRACE(codec);
        TalkReceived received;
        BaseAudio capture(BaseAudio::kTypeCapture, false);
        capture.SetCaptureFormat(16, 8000, codec);
        capture.SetCapturedFrameCallback(&OnTalkFrame, &received);
        capture.Activate();
        // 3840 samples, four talk frames of 960 samples each.
        const auto sine = Sine(960 * 4, 400.0);
        const auto pcm = PcmBytes(sine);
        capture.HandleCapturedData(pcm.data(), pcm.size());
        capture.Deactivate();
        ASSERT_EQ(received.frames.size(), 4u);

        auto tape = std::make_shared<CapturingAudioSink::Tape>(CapturingAudioSink::Mode::kImmediate);
        AppleAudioPlay play(CapturingAudioSink::Factory(tape));
        play.Activate();
        // The first frame already decodes to 1920 bytes and ends priming, so nothing is held back
        // and all 7680 bytes are played.
        for (const auto& frame : received.frames) {
            ASSERT_EQ(play.UpdateInside(Head(frame), frame.size()), 0);
        }
        const auto played = tape->PlayedBytes();
        ASSERT_EQ(played.size(), pcm.size());
        std::vector<int16_t> out(played.size() / 2);
        std::memcpy(out.data(), played.data(), played.size());
        // Past the coders' adaptation the signals line up closely.
        double dot = 0, a2 = 0, b2 = 0;
        for (std::size_t i = 960; i < out.size(); ++i) {
            dot += double(sine[i]) * out[i];
            a2 += double(sine[i]) * sine[i];
            b2 += double(out[i]) * out[i];
        }
        // This is the normalized correlation, 1.0 for signals of the same shape whatever their
        // loudness. A period at 400 Hz is 20 samples, so a shift of two samples would already
        // bring it down to about cos 36° = 0.81.
        EXPECT_GT(dot / std::sqrt(a2 * b2), 0.9);
        play.Deactivate();
    }
}

namespace {

// An input device stand-in: the test pushes captured PCM through it.
class FakeSource : public vn::audio::IAudioSource {
public:
    // Held jointly by the test and the source. The record object owns the source, and the test can
    // still read the counters after that source is gone.
    struct Shared {
        bool hasDevice = true;
        int opens = 0;
        int closes = 0;
        vn::audio::AudioFormat format;
        DataReady ready;
    };
    explicit FakeSource(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) {}
    bool Open(const vn::audio::AudioFormat& format, DataReady ready) override
    {
        // A refused open leaves the counters and the callback untouched, so a later Close counts
        // nothing.
        if (!m_shared->hasDevice) {
            return false;
        }
        ++m_shared->opens;
        m_shared->format = format;
        m_shared->ready = std::move(ready);
        return true;
    }
    void Close() override
    {
        // A stored callback marks the source as open. Clearing it makes a second Close, such as
        // the one from the destructor, do nothing, so each open is counted as closed once.
        if (m_shared->ready) {
            ++m_shared->closes;
            m_shared->ready = nullptr;
        }
    }
    ~FakeSource() override { Close(); }

private:
    std::shared_ptr<Shared> m_shared;
};

} // namespace

TEST(AudioRecordObject, CapturesFromItsInputAndStopsCleanly)
{
    auto shared = std::make_shared<FakeSource::Shared>();
    TalkReceived received;
    // The factory holds its own reference to the shared state and makes a new source on each call.
    AppleAudioRecord record([shared]() { return std::make_unique<FakeSource>(shared); });
    record.SetCaptureFormat(16, 8000, VN_ACODEC_G726_32);
    record.SetCapturedFrameCallback(&OnTalkFrame, &received);
    record.Activate();
    ASSERT_EQ(shared->opens, 1);
    EXPECT_EQ(shared->format.sampleRate, 8000);
    EXPECT_EQ(shared->format.channels, 1);
    EXPECT_EQ(shared->format.bitsPerSample, 16);
    EXPECT_EQ(shared->format.bufferBytes, 960);
    EXPECT_EQ(shared->format.bufferCount, 20);

    const auto pcm = PcmBytes(Sine(960 * 2));
    // Delivers the 3840 bytes as a device would, in four buffers of 960. Two buffers make one talk
    // frame, so two frames come out.
    for (std::size_t at = 0; at < pcm.size(); at += 960) {
        shared->ready(pcm.data() + at, 960);
    }
    EXPECT_EQ(received.frames.size(), 2u);

    record.Deactivate();
    // Deactivate closes the input once and clears the capture format too, hence the sample rate of
    // 0 below.
    EXPECT_EQ(shared->closes, 1);
    EXPECT_EQ(record.BufferedBytes(), 0u);
    EXPECT_EQ(record.CaptureSampleRate(), 0);
}

TEST(AudioRecordObject, WithoutAnInputDeviceNothingIsCaptured)
{
    auto shared = std::make_shared<FakeSource::Shared>();
    shared->hasDevice = false;
    AppleAudioRecord record([shared]() { return std::make_unique<FakeSource>(shared); });
    record.SetCaptureFormat(16, 8000, VN_ACODEC_G711A);
    // Start reports the missing device with -1, whereas Activate still leaves the object active.
    // Deactivate must then work although no input was ever opened.
    EXPECT_EQ(record.Start(), -1);
    record.Activate();
    EXPECT_TRUE(record.IsActive());
    record.Deactivate();
    EXPECT_FALSE(record.IsActive());
}
