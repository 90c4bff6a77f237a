// The sound part of a play instance: sound on and off, the sound hook, volume and mute that
// survive codec and format changes, and frames arriving while settings change.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "AudioTestFrames.h"
#include "CapturingAudioSink.h"
#include "audio/AudioRenderWrapper.h"

using vn::audio::CapturingAudioSink;
using namespace audiotest;

namespace {

// The sink runs in immediate mode, so no test here has to hand buffers back. Frames enter through
// the wrapper, which creates, restarts or drops the output behind it.
class SoundPart : public ::testing::Test {
protected:
    // The tape and the wrapper are both initialized before this body runs. The factory has to be
    // set before the first frame that needs an output.
    SoundPart() { sound.SetSinkFactory(CapturingAudioSink::Factory(tape)); }

    int Feed(const std::vector<uint8_t>& frame) { return sound.Update(Head(frame), frame.size()); }

    std::shared_ptr<CapturingAudioSink::Tape> tape =
        std::make_shared<CapturingAudioSink::Tape>(CapturingAudioSink::Mode::kImmediate);
    AudioRenderWrapper sound;
};

// Returns a different number for each codec, so a test can tell that Update passes on the hook's
// own result. The count goes through the user pointer.
int CountingHook(const __VN_FRAME_S__* frame, void* user)
{
    ++*static_cast<int*>(user);
    return frame->EncodeType == VN_ACODEC_G711A ? 7 : 8;
}

} // namespace

TEST_F(SoundPart, PlaysNothingWhileTheSoundIsClosed)
{
    EXPECT_FALSE(sound.IsSoundOpen());
    // A frame that comes while the sound is closed is accepted with 0, yet it neither creates an
    // output nor is kept for later.
    EXPECT_EQ(Feed(G711Frame(2, 480, true)), 0);
    EXPECT_EQ(sound.Output(), nullptr);
    EXPECT_EQ(tape->Opens(), 0);

    EXPECT_EQ(sound.OpenSound(), 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Feed(G711Frame(2, 480, true)), 0);
    }
    ASSERT_NE(sound.Output(), nullptr);
    // Three frames of 2 x 480 codes at two bytes a sample, 5760 bytes in all. The frame fed before
    // OpenSound is not among them.
    EXPECT_EQ(tape->PlayedBytes().size(), 3u * 1920u);
}

// The wrapper keeps volume and mute itself, because the output forgets its own settings when it is
// stopped. A restart that did not set them again would fall back to volume 50, unmuted.
TEST_F(SoundPart, VolumeAndMuteSurviveCodecAndFormatChanges)
{
    sound.OpenSound();
    EXPECT_EQ(sound.SetPlayVolume(70), 0);
    EXPECT_EQ(sound.SetMute(true), 0);
    ASSERT_EQ(Feed(G711Frame(2, 480, true)), 0);
    EXPECT_EQ(tape->Volumes().back(), 0.0);

    // Codec change: the output empties its buffer and primes again, the device stays.
    ASSERT_EQ(Feed(G711Frame(2, 480, true, VN_ACODEC_G711U)), 0);
    EXPECT_EQ(sound.GetPlayVolume(), 70);
    EXPECT_EQ(sound.GetMute(), 1);
    // The device was opened once for both codecs, since rate, channels and sample size did not
    // change.
    EXPECT_EQ(tape->Opens(), 1);

    // Sample-rate change: the output is restarted and given the remembered settings.
    ASSERT_EQ(Feed(G711Frame(2, 480, true, VN_ACODEC_G711U, 16000)), 0);
    EXPECT_EQ(tape->Opens(), 2);
    EXPECT_EQ(tape->LastFormat().sampleRate, 16000);
    // The new queue must start at gain 0.0 as well, or a muted stream would become audible after
    // the change of rate.
    EXPECT_EQ(tape->Volumes().back(), 0.0);
    EXPECT_EQ(sound.GetPlayVolume(), 70);
    EXPECT_EQ(sound.GetMute(), 1);

    sound.SetMute(false);
    EXPECT_DOUBLE_EQ(tape->Volumes().back(), 0.7);
    // Only the codec changes here, as the rate stays at 16000. The gain must still be the 0.7 that
    // unmuting set.
    ASSERT_EQ(Feed(G711Frame(2, 480, true, VN_ACODEC_G711A, 16000)), 0);
    EXPECT_EQ(sound.GetPlayVolume(), 70);
    EXPECT_EQ(sound.GetMute(), 0);
    EXPECT_DOUBLE_EQ(tape->Volumes().back(), 0.7);
}

TEST_F(SoundPart, SettingsMadeBeforeAnyFrameAreRemembered)
{
    EXPECT_EQ(sound.GetPlayVolume(), 50);
    EXPECT_EQ(sound.GetMute(), 0);
    sound.SetPlayVolume(20);
    sound.SetMute(true);
    // Closing resets volume and mute only if the sound was open. Otherwise settings made ahead of
    // OpenSound would be lost.
    EXPECT_EQ(sound.CloseSound(), 0) << "closing a closed sound changes nothing";
    EXPECT_EQ(sound.GetPlayVolume(), 20);
    EXPECT_EQ(sound.GetMute(), 1);
    sound.OpenSound();
    sound.SetMute(false);
    ASSERT_EQ(Feed(G711Frame(2, 480, true)), 0);
    // The sink sees a single gain, 20 / 100 = 0.2. The earlier mute was taken back before there
    // was any output and leaves no trace.
    EXPECT_EQ(tape->Volumes(), (std::vector<double>{0.2}));
}

TEST_F(SoundPart, ClosingTheSoundStopsTheOutputAndResetsTheSettings)
{
    sound.OpenSound();
    sound.SetPlayVolume(90);
    sound.SetMute(true);
    ASSERT_EQ(Feed(G711Frame(2, 480, true)), 0);
    EXPECT_TRUE(tape->IsOpen());

    EXPECT_EQ(sound.CloseSound(), 0);
    EXPECT_FALSE(sound.IsSoundOpen());
    EXPECT_FALSE(tape->IsOpen());
    EXPECT_EQ(sound.GetPlayVolume(), 50);
    EXPECT_EQ(sound.GetMute(), 0);

    // Reopened, the same stream starts a fresh output at the default volume.
    sound.OpenSound();
    ASSERT_EQ(Feed(G711Frame(2, 480, true)), 0);
    EXPECT_EQ(tape->Opens(), 2);
    EXPECT_DOUBLE_EQ(tape->Volumes().back(), 0.5);
}

TEST_F(SoundPart, TheSoundHookReplacesTheOutput)
{
    int calls = 0;
    VNPlayHookTable table{};
    // The counter reaches the hook through the table's user pointer, so it has to outlive the
    // calls to Update.
    table.user = &calls;
    table.sound = &CountingHook;
    sound.SetHookTable(table);
    sound.OpenSound();
    // With a hook set, its result becomes the result of Update and no output object is created.
    EXPECT_EQ(Feed(G711Frame(2, 480, true)), 7);
    EXPECT_EQ(Feed(G711Frame(2, 480, true, VN_ACODEC_G711U)), 8);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(sound.Output(), nullptr);
    EXPECT_EQ(tape->Opens(), 0);

    // Malformed frames never reach the hook.
    auto bad = G711Frame(2, 480, true);
    // Overwrites the packet length inside the frame's own bytes. The frame is checked before the
    // hook is called, so the count stays at two.
    reinterpret_cast<__VN_FRAME_S__*>(bad.data())->AudioHead.PackLen = 0;
    EXPECT_EQ(Feed(bad), -1);
    EXPECT_EQ(calls, 2);
}

TEST_F(SoundPart, MalformedFramesChangeNothing)
{
    sound.OpenSound();
    ASSERT_EQ(Feed(G711Frame(2, 480, true)), 0);
    // The payload is 1000 bytes with a packet length of 484: two packets take 968 and 32 are left
    // over. The head also names a rate of 16000, so an output that restarted before checking the
    // frame would show a second open.
    auto bad = Frame(VN_ACODEC_G711A, {std::vector<uint8_t>(1000, 0xD5)}, 484, 16000);
    EXPECT_EQ(Feed(bad), -1);
    EXPECT_EQ(tape->Opens(), 1) << "a refused frame with another rate does not restart the output";
    EXPECT_EQ(sound.Update(nullptr, 0), -1);
}

TEST_F(SoundPart, WithoutASoundDeviceEveryFrameIsAcceptedSilently)
{
    auto noDevice = std::make_shared<CapturingAudioSink::Tape>(CapturingAudioSink::Mode::kNoDevice);
    AudioRenderWrapper silent;
    silent.SetSinkFactory(CapturingAudioSink::Factory(noDevice));
    silent.OpenSound();
    silent.SetPlayVolume(80);
    for (int i = 0; i < 20; ++i) {
        // Both temporary frames live until the end of the full expression, so the pointer from
        // Head stays valid throughout the call to Update.
        EXPECT_EQ(silent.Update(Head(G711Frame(2, 480, true)), G711Frame(2, 480, true).size()), 0);
    }
    EXPECT_EQ(silent.GetPlayVolume(), 80);
    EXPECT_EQ(noDevice->Opens(), 0);
    EXPECT_EQ(silent.CloseSound(), 0);
}

// Frames from a feeder thread while another thread changes the settings and switches the
// sound off and on: nothing is lost track of and nothing crashes (the sanitizer build checks
// the memory side).
TEST_F(SoundPart, FramesAndSettingsFromDifferentThreads)
{
    sound.OpenSound();
    std::atomic<bool> stop{false};
    std::thread feeder([&]() {
        const auto alaw = G711Frame(2, 480, true);
        // Differs from the other frame in codec, rate and packet count. Switching every 25 frames
        // drives both codec changes and output restarts while the settings are being changed.
        const auto ulaw = G711Frame(1, 320, false, VN_ACODEC_G711U, 16000);
        for (int i = 0; i < 400; ++i) {
            const auto& frame = (i % 50 < 25) ? alaw : ulaw;
            // Which frames meet a closed sound depends on timing, so only the absence of an error
            // is checked, not what was played.
            EXPECT_GE(sound.Update(Head(frame), frame.size()), 0);
        }
        stop = true;
    });
    int round = 0;
    while (!stop) {
        sound.SetPlayVolume(round % 101);
        sound.SetMute(round % 2 == 0);
        if (round % 25 == 0) {
            sound.CloseSound();
            sound.OpenSound();
        }
        ++round;
        std::this_thread::yield();
    }
    // The feeder must have finished before the final close. No later frame can then open the
    // output again, and the check on the tape is reliable.
    feeder.join();
    sound.CloseSound();
    EXPECT_FALSE(tape->IsOpen());
}

TEST(SoundPartDefaultSink, WrappersWithoutTheirOwnFactoryUseTheProcessDefault)
{
    auto tape = std::make_shared<CapturingAudioSink::Tape>(CapturingAudioSink::Mode::kImmediate);
    // Set before the wrapper below is used, which is given no factory of its own.
    AudioRenderWrapper::SetDefaultSinkFactory(CapturingAudioSink::Factory(tape));
    {
        // The inner scope ends the wrapper's life without a CloseSound. The check after it
        // therefore shows that destruction alone closes the device.
        AudioRenderWrapper sound;
        sound.OpenSound();
        const auto frame = G711Frame(2, 480, true);
        ASSERT_EQ(sound.Update(Head(frame), frame.size()), 0);
        EXPECT_EQ(tape->PlayedBytes().size(), 1920u);
    }
    // The default belongs to the whole process, so it is put back to empty for the tests that run
    // after this one.
    AudioRenderWrapper::SetDefaultSinkFactory({});
    EXPECT_FALSE(tape->IsOpen());
}
