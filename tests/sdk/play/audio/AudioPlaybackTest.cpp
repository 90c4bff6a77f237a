// Output object: priming, the fixed buffer set, silence when the queue would run dry,
// volume and mute, and playing without a sound device.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "AudioTestFrames.h"
#include "CapturingAudioSink.h"
#include "audio/AppleAudioPlay.h"

using vn::audio::CapturingAudioSink;
using namespace audiotest;

namespace {

class AudioPlayback : public ::testing::Test {
protected:
    // The sink runs in manual mode: a queued buffer stays queued until the test calls
    // CompleteNext, so free and queued counts can be checked exactly. The output must be active
    // before the first frame, because an inactive one ignores what it is fed.
    void SetUp() override
    {
        play.Activate();
    }

    // The PCM that a frame of A-law codes decodes to.
    static std::vector<uint8_t> AlawPcm(const std::vector<uint8_t>& codes)
    {
        // Passing a null state makes spandsp allocate one, which has to be freed again below. Each
        // 8-bit code decodes to one 16-bit sample, so 320 codes become 640 bytes.
        g711_state_t* s = g711_init(nullptr, G711_ALAW);
        std::vector<int16_t> pcm(codes.size());
        g711_decode(s, pcm.data(), codes.data(), int(codes.size()));
        g711_free(s);
        std::vector<uint8_t> out(pcm.size() * 2);
        std::memcpy(out.data(), pcm.data(), out.size());
        return out;
    }

    // The size handed over covers the frame head as well as the payload.
    int Feed(const std::vector<uint8_t>& frame) { return play.UpdateInside(Head(frame), frame.size()); }

    // Declared ahead of the output, whose initializer already uses the tape.
    std::shared_ptr<CapturingAudioSink::Tape> tape =
        std::make_shared<CapturingAudioSink::Tape>(CapturingAudioSink::Mode::kManual);
    AppleAudioPlay play{CapturingAudioSink::Factory(tape)};
};

} // namespace

// Priming ends at 1920 bytes. Two frames of 640 give 1280 and stay held; the third reaches 1920
// and releases everything as two buffers of 960.
TEST_F(AudioPlayback, HoldsSoundUntil1920BytesThenQueues960ByteBuffers)
{
    std::vector<uint8_t> expected;
    // Frames of 320 A-law codes without block heads (640 bytes of PCM each).
    for (int i = 0; i < 2; ++i) {
        // Each frame gets its own pitch, so that a swapped or repeated frame would show in the
        // byte comparison below.
        const auto codes = EncodeG711(Sine(320, 300.0 + i), G711_ALAW);
        const auto pcm = AlawPcm(codes);
        expected.insert(expected.end(), pcm.begin(), pcm.end());
        ASSERT_EQ(Feed(Frame(VN_ACODEC_G711A, {codes})), 0);
        EXPECT_EQ(tape->Opens(), 0) << "nothing is played while priming";
        EXPECT_TRUE(play.IsPriming());
    }
    const auto codes = EncodeG711(Sine(320, 500.0), G711_ALAW);
    const auto pcm = AlawPcm(codes);
    expected.insert(expected.end(), pcm.begin(), pcm.end());
    ASSERT_EQ(Feed(Frame(VN_ACODEC_G711A, {codes})), 0);

    EXPECT_FALSE(play.IsPriming());
    EXPECT_EQ(tape->Opens(), 1);
    EXPECT_EQ(tape->FillerBuffers(), 1u) << "the queue starts with one buffer of silence";
    // The silent first buffer is counted apart as a filler. It appears neither in these sizes nor
    // in the played bytes, which therefore match the decoded frames exactly.
    EXPECT_EQ(tape->DataBufferSizes(), (std::vector<std::size_t>{960, 960}));
    EXPECT_EQ(tape->PlayedBytes(), expected);
    EXPECT_EQ(play.BufferedBytes(), 0u);

    const auto format = tape->LastFormat();
    EXPECT_EQ(format.sampleRate, 8000);
    EXPECT_EQ(format.channels, 1);
    EXPECT_EQ(format.bitsPerSample, 16);
    EXPECT_EQ(format.bufferBytes, 960);
    EXPECT_EQ(format.bufferCount, 20);

    // After priming every whole 960 bytes goes out at once; the rest waits.
    ASSERT_EQ(Feed(G711Frame(1, 320, false)), 0);
    // 640 bytes do not fill a buffer of 960 and stay behind. The next 640 make 1280, of which 960
    // go out and 320 wait.
    EXPECT_EQ(tape->DataBufferSizes().size(), 2u);
    EXPECT_EQ(play.BufferedBytes(), 640u);
    ASSERT_EQ(Feed(G711Frame(1, 320, false)), 0);
    EXPECT_EQ(tape->DataBufferSizes().size(), 3u);
    EXPECT_EQ(play.BufferedBytes(), 320u);
}

TEST_F(AudioPlayback, ACodecChangeEmptiesTheBufferAndPrimesAgain)
{
    ASSERT_EQ(Feed(G711Frame(2, 480, true)), 0); // 1920 bytes: primed and played
    ASSERT_EQ(Feed(G711Frame(1, 320, false)), 0);
    EXPECT_EQ(play.BufferedBytes(), 640u);

    // 480 u-law codes decode to 960 bytes. That would fill a buffer, but priming has started over
    // and 960 is below 1920, so the number of data buffers stays at two.
    ASSERT_EQ(Feed(G711Frame(1, 480, false, VN_ACODEC_G711U)), 0);
    EXPECT_EQ(play.PlaybackCodec(), VN_ACODEC_G711U);
    EXPECT_TRUE(play.IsPriming());
    EXPECT_EQ(play.BufferedBytes(), 960u) << "the A-law remainder is gone, the u-law frame waits";
    EXPECT_EQ(tape->DataBufferSizes().size(), 2u);
}

// A queue that runs empty would stop asking for sound. The output prevents this by refilling the
// last returning buffer with silence instead of freeing it.
TEST_F(AudioPlayback, TheLastBufferComingBackIsQueuedAgainAsSilence)
{
    ASSERT_EQ(Feed(G711Frame(2, 480, true)), 0);
    EXPECT_EQ(play.FreeBuffers(), 17u); // one silence, two data
    ASSERT_TRUE(tape->CompleteNext());  // the silence
    ASSERT_TRUE(tape->CompleteNext());
    // 17 free buffers plus the two that came back. One data buffer is still queued, so no new
    // silence is needed yet.
    EXPECT_EQ(play.FreeBuffers(), 19u);
    EXPECT_EQ(tape->FillerBuffers(), 1u);

    // This buffer goes straight back into the queue as silence, which is why the free count stays
    // at 19 while the filler count rises.
    ASSERT_TRUE(tape->CompleteNext()); // the last one queued
    EXPECT_EQ(play.FreeBuffers(), 19u);
    EXPECT_EQ(tape->FillerBuffers(), 2u);
    EXPECT_EQ(tape->QueuedBuffers(), 1u);
}

// The first frame takes three of the twenty buffers, one silence and two data, and later frames
// take two each. After nine frames 19 are in use, the tenth gets only its first half queued, and
// the other five are dropped entirely.
TEST_F(AudioPlayback, DropsSoundWhenEveryBufferIsQueued)
{
    for (int i = 0; i < 15; ++i) {
        ASSERT_EQ(Feed(G711Frame(2, 480, true)), 0); // two buffers each
    }
    EXPECT_EQ(tape->DataBufferSizes().size(), 19u) << "twenty buffers, one of them the first silence";
    EXPECT_EQ(play.FreeBuffers(), 0u);
    EXPECT_EQ(play.BufferedBytes(), 0u) << "dropped, not piled up";

    ASSERT_TRUE(tape->CompleteNext());
    // One buffer has come back, so only 960 of this frame's 1920 bytes find room. The count rises
    // by one, not two.
    ASSERT_EQ(Feed(G711Frame(2, 480, true)), 0);
    EXPECT_EQ(tape->DataBufferSizes().size(), 20u);
}

TEST_F(AudioPlayback, VolumeAndMuteSetBeforeTheQueueApplyWhenItOpens)
{
    EXPECT_EQ(play.GetVolume(), 50);
    // Without a queue the value is only remembered. 150 reads back unchanged, but the gain given
    // to the sink is limited to 1.0.
    EXPECT_EQ(play.SetVolume(150), 0);
    EXPECT_EQ(play.GetVolume(), 150);
    ASSERT_EQ(Feed(G711Frame(2, 480, true)), 0);
    EXPECT_EQ(tape->Volumes(), (std::vector<double>{1.0}));

    // Deactivate forgets the settings, so the mute has to be set after the next Activate and
    // before the frame that opens the queue.
    play.Deactivate();
    EXPECT_EQ(play.GetVolume(), 50) << "stopping the queue resets the volume";
    play.Activate();
    EXPECT_EQ(play.SetMute(true), 0);
    ASSERT_EQ(Feed(G711Frame(2, 480, true)), 0);
    EXPECT_EQ(tape->Volumes().back(), 0.0);
    EXPECT_EQ(play.GetMute(), 1);
}

// While muted, a new volume is stored but the sink keeps gain 0.0. Unmuting then applies the
// stored value, 30 / 100 = 0.3. A negative volume ends up as gain 0.0.
TEST_F(AudioPlayback, AMutedOutputStaysSilentWhenTheVolumeChanges)
{
    ASSERT_EQ(Feed(G711Frame(2, 480, true)), 0);
    play.SetMute(true);
    play.SetVolume(30);
    EXPECT_EQ(tape->Volumes().back(), 0.0);
    EXPECT_EQ(play.GetVolume(), 30);
    play.SetMute(false);
    EXPECT_DOUBLE_EQ(tape->Volumes().back(), 0.3);
    play.SetVolume(-5);
    EXPECT_EQ(tape->Volumes().back(), 0.0);
}

TEST_F(AudioPlayback, StopClosesTheQueueAndForgetsTheSettings)
{
    ASSERT_EQ(Feed(G711Frame(2, 480, true)), 0);
    play.SetVolume(80);
    play.SetMute(true);
    play.Deactivate();
    EXPECT_FALSE(play.HasQueue());
    EXPECT_FALSE(tape->IsOpen());
    EXPECT_EQ(play.GetVolume(), 50);
    EXPECT_EQ(play.GetMute(), 0);
    EXPECT_EQ(play.BufferedBytes(), 0u);
    EXPECT_EQ(play.PlaybackChannels(), 0);
    EXPECT_FALSE(tape->CompleteNext()) << "nothing comes back after the stop";
    EXPECT_EQ(Feed(G711Frame(2, 480, true)), 0) << "an inactive object ignores frames";
    EXPECT_EQ(tape->Opens(), 1);
}

TEST(AudioPlaybackWithoutDevice, PlaysSilentlyWithoutError)
{
    auto tape = std::make_shared<CapturingAudioSink::Tape>(CapturingAudioSink::Mode::kNoDevice);
    AppleAudioPlay play(CapturingAudioSink::Factory(tape));
    play.Activate();
    // Each frame brings the full 1920 bytes needed to end priming, so the output gets as far as
    // trying to open the device. The check on failed opens asks only for more than zero and does
    // not fix how often it tries.
    for (int i = 0; i < 10; ++i) {
        const auto frame = G711Frame(2, 480, true);
        EXPECT_EQ(play.UpdateInside(Head(frame), frame.size()), 0);
    }
    EXPECT_FALSE(play.HasQueue());
    EXPECT_GT(tape->FailedOpens(), 0);
    EXPECT_EQ(play.BufferedBytes(), 0u) << "sound without a device is dropped, not kept";
    EXPECT_EQ(play.SetVolume(70), 0);
    EXPECT_EQ(play.GetVolume(), 70);
    play.Deactivate();
}

// The machine's own sound output: with a device the sound plays, without one (as on the
// build machines) it is dropped; either way nothing fails and stopping returns.
TEST(AudioPlaybackWithoutDevice, SystemSinkNeverFailsTheCaller)
{
    AppleAudioPlay play;
    play.Activate();
    play.SetVolume(10);
    // Whether a device exists is unknown here, so only results that hold in both cases are
    // checked: the return values, and no queue after the stop.
    for (int i = 0; i < 10; ++i) {
        const auto frame = G711Frame(2, 480, true);
        EXPECT_EQ(play.UpdateInside(Head(frame), frame.size()), 0);
    }
    play.SetMute(true);
    play.Deactivate();
    EXPECT_FALSE(play.HasQueue());
}

TEST(AudioPlaybackWithoutDevice, UnplayableFormatsPlayNothing)
{
    auto tape = std::make_shared<CapturingAudioSink::Tape>(CapturingAudioSink::Mode::kManual);
    AppleAudioPlay play(CapturingAudioSink::Factory(tape));
    play.Activate();
    // Rate 0 and 0 channels cannot be asked of a device.
    const auto frame = Frame(VN_ACODEC_G711A, {EncodeG711(Sine(1920), G711_ALAW)}, -1, 0, 0);
    EXPECT_EQ(play.UpdateInside(Head(frame), frame.size()), 0);
    EXPECT_EQ(tape->Opens(), 0);
    EXPECT_FALSE(play.HasQueue());
    play.Deactivate();
}
