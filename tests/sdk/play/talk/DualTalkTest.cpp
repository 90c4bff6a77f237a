// The two-way talk instance as the client reaches it, through the exported functions: the
// microphone's sound (scripted) becomes talk frames for the talk callback, device audio is
// played (into a capturing sink), and start, stop and the refusals behave.

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "AudioTestFrames.h"
#include "CapturingAudioSink.h"
#include "ScriptedAudioSource.h"
#include "VNPlay.h"
#include "audio/AudioRenderWrapper.h"
#include "talk/DualTalk.h"

using talktest::ScriptedAudioSource;
using vn::audio::CapturingAudioSink;
using namespace audiotest;

namespace {

// Drives one talk instance in both directions and checks what comes out at the far ends. Bytes
// pushed into the scripted microphone come back as talk frames and levels in `received`, while
// frames given to Feed end up as PCM on `tape`. The fixture installs both factories before it
// creates the instance, and a test then registers callbacks, starts talk and pushes sound. Push
// delivers on the calling thread, so most tests can check results as soon as it returns; one test
// pushes from a second thread to race the stop.
__VN_FRAME_S__ HeadOf(const std::vector<uint8_t>& frame)
{
    __VN_FRAME_S__ head;
    std::memcpy(&head, frame.data(), sizeof head);
    return head;
}

AudioTalkConfig_t Config(int rate, int encodeType, int extra = 0)
{
    return AudioTalkConfig_t{rate, 16, encodeType, extra};
}

// One talk instance made through the exports, its microphone scripted and its output
// captured. The process-wide defaults are set for the test and cleared after it.
class Talk : public ::testing::Test {
protected:
    // Each factory keeps the shared pointer it is given here, so a test that replaces `mic` or
    // `tape` later must also install a new factory.
    void SetUp() override
    {
        ASSERT_EQ(VNPlayInitPlayLib(VNPLAY_APP_DESKTOP, 0, nullptr), 0);
        AudioRenderWrapper::SetDefaultSinkFactory(CapturingAudioSink::Factory(tape));
        AudioRenderWrapper::SetDefaultSourceFactory(ScriptedAudioSource::Factory(mic));
        handle = VNPlayCreatePlayInstance(VNPLAY_KIND_DUAL_TALK);
        ASSERT_NE(handle, nullptr);
    }

    // The instance is stopped and destroyed first, while the library is still initialised and
    // `received` is still there for a late callback.
    void TearDown() override
    {
        VNPlayStopDualTalk(handle);
        VNPlayDestroyPlayInstance(handle);
        AudioRenderWrapper::SetDefaultSinkFactory({});
        AudioRenderWrapper::SetDefaultSourceFactory({});
        VNPlayDeinitPlayLib();
    }

    // Both callbacks write into the same `received`. A failed ASSERT in here leaves only this
    // helper, and the test body carries on.
    void Register()
    {
        ASSERT_EQ(VNPlayRegisterSetDualCallback(handle, &OnTalkFrame, &received), 0);
        ASSERT_EQ(VNPlayRegisterSetAudioDbCallback(handle, &OnTalkLevel, &received), 0);
    }

    // Hands back the export's own result, so tests can expect a refusal as well as a success.
    int Start(int rate, int encodeType)
    {
        AudioTalkConfig_t config = Config(rate, encodeType);
        return VNPlayStartDualTalk(handle, &config);
    }

    int Feed(const std::vector<uint8_t>& frame) { return VNPlayInputNetFrame(handle, frame.data(), int(frame.size())); }

    // Lets a test look behind the exports. The cast is valid only while `handle` is a live
    // instance of the dual talk kind.
    CDualTalk& Instance() { return *static_cast<CDualTalk*>(handle); }

    // The output's last volume, -1 when none was set.
    double LastVolume() const
    {
        const std::vector<double> volumes = tape->Volumes();
        return volumes.empty() ? -1.0 : volumes.back();
    }

    std::shared_ptr<CapturingAudioSink::Tape> tape =
        std::make_shared<CapturingAudioSink::Tape>(CapturingAudioSink::Mode::kImmediate);
    std::shared_ptr<ScriptedAudioSource::Script> mic = std::make_shared<ScriptedAudioSource::Script>();
    TalkReceived received;
    void* handle = nullptr;
};

} // namespace

TEST_F(Talk, CapturedSoundBecomesNumberedAlawTalkFrames)
{
    Register();
    ASSERT_EQ(Start(8000, VN_ACODEC_G711A), 0);
    ASSERT_TRUE(mic->IsOpen());
    const vn::audio::AudioFormat format = mic->LastFormat();
    EXPECT_EQ(format.sampleRate, 8000);
    EXPECT_EQ(format.channels, 1);
    EXPECT_EQ(format.bitsPerSample, 16);
    // 960 bytes are 480 samples of 16 bits, or 60 ms at 8000 Hz. Twenty such buffers hold 1.2
    // seconds.
    EXPECT_EQ(format.bufferBytes, 960);
    EXPECT_EQ(format.bufferCount, 20);

    // 3000 bytes: one frame of 1920, the other 1080 wait for the next capture.
    const auto pcm = PcmBytes(Sine(1500));
    ASSERT_TRUE(mic->Push(pcm));
    ASSERT_EQ(received.Frames(), 1u);
    const auto& frame = received.frames[0];
    // A 40-byte head is followed by two packets of 484 bytes, each a 4-byte block head and 480
    // A-law bytes, one per sample. The 1920 PCM bytes of a frame are 960 samples, which fill
    // exactly two packets.
    ASSERT_EQ(frame.size(), 40u + 968u);
    __VN_FRAME_S__ head = HeadOf(frame);
    EXPECT_EQ(std::memcmp(head.Magic, "VNFm", 4), 0);
    EXPECT_EQ(head.FrameType, 'A');
    EXPECT_EQ(head.EncodeType, VN_ACODEC_G711A);
    EXPECT_EQ(head.FrameNo, 1u);
    EXPECT_EQ(head.FrameSize, 968u);
    EXPECT_EQ(head.AudioHead.PackLen, 484u);
    EXPECT_EQ(head.AudioHead.SampleRate, 8000u);
    EXPECT_EQ(head.AudioHead.Channels, 1);
    EXPECT_EQ(head.AudioHead.BitsPerSample, 16);
    for (int packet = 0; packet < 2; ++packet) {
        uint16_t mark = 0;
        uint16_t words = 0;
        // The block head is two 16-bit values. The second counts the payload in 16-bit words, so
        // 480 bytes give 240.
        std::memcpy(&mark, frame.data() + 40 + packet * 484, 2);
        std::memcpy(&words, frame.data() + 42 + packet * 484, 2);
        EXPECT_EQ(mark, 256) << packet;
        EXPECT_EQ(words, 240) << packet;
    }
    // The payload of the first packet starts after the frame head and its block head, at 40 + 4 =
    // 44, and must equal the first 480 samples coded on their own.
    EXPECT_EQ(std::vector<uint8_t>(frame.begin() + 44, frame.begin() + 44 + 480), EncodeG711(Sine(480), G711_ALAW));

    // 840 more complete the second frame.
    ASSERT_TRUE(mic->Push(std::vector<uint8_t>(pcm.begin(), pcm.begin() + 840)));
    ASSERT_EQ(received.Frames(), 2u);
    EXPECT_EQ(HeadOf(received.frames[1]).FrameNo, 2u);
    // Levels follow complete frames and not captures: the 3840 bytes arrived in five pieces, four
    // from the first push and one from the second, yet two levels were reported.
    EXPECT_EQ(received.Levels(), 2u);
}

namespace {

// The packet length follows from the bits per sample: 4 bytes of block head plus 480 samples.
// G.726 at 16 kbit/s uses 2 bits, so 120 + 4 = 124, and at 40 kbit/s 5 bits, so 300 + 4 = 304.
struct EncodeCase {
    int configured;  // encode type in the config
    int sent;        // EncodeType of the talk frames
    uint16_t packLen; // bytes of one packet with its block head
};

class TalkEncodeTypes : public Talk, public ::testing::WithParamInterface<EncodeCase> {};

} // namespace

TEST_P(TalkEncodeTypes, ConfigChoosesTheCoding)
{
    Register();
    ASSERT_EQ(Start(8000, GetParam().configured), 0);
    // 960 samples are exactly one frame of two packets, so one push gives one frame for every
    // coding.
    ASSERT_TRUE(mic->Push(PcmBytes(Sine(960))));
    ASSERT_EQ(received.Frames(), 1u);
    const __VN_FRAME_S__ head = HeadOf(received.frames[0]);
    EXPECT_EQ(head.EncodeType, GetParam().sent);
    EXPECT_EQ(head.AudioHead.PackLen, GetParam().packLen);
    EXPECT_EQ(head.FrameSize, 2u * GetParam().packLen);
    EXPECT_EQ(received.frames[0].size(), 40u + head.FrameSize);
}

// The first four cases all send A-law: it is also what the mu-law code, 5 and a negative value
// turn into. The G.726 codes are kept as configured.
INSTANTIATE_TEST_SUITE_P(Types, TalkEncodeTypes,
                         ::testing::Values(EncodeCase{VN_ACODEC_G711A, VN_ACODEC_G711A, 484},
                                           EncodeCase{5, VN_ACODEC_G711A, 484},
                                           EncodeCase{VN_ACODEC_G711U, VN_ACODEC_G711A, 484},
                                           EncodeCase{-7, VN_ACODEC_G711A, 484},
                                           EncodeCase{VN_ACODEC_G726_16, VN_ACODEC_G726_16, 124},
                                           EncodeCase{VN_ACODEC_G726_24, VN_ACODEC_G726_24, 184},
                                           EncodeCase{VN_ACODEC_G726_32, VN_ACODEC_G726_32, 244},
                                           EncodeCase{VN_ACODEC_G726_40, VN_ACODEC_G726_40, 304}),
                         [](const ::testing::TestParamInfo<EncodeCase>& info) {
                             // GoogleTest allows only letters, digits and underscores in a
                             // parameter name, so -7 becomes "minus7". The configured codes must
                             // stay distinct, because duplicate names are rejected.
                             const int code = info.param.configured;
                             return (code < 0 ? "minus" + std::to_string(-code) : std::to_string(code));
                         });

TEST_F(Talk, EncodeTypeTenCapturesButSendsNothing)
{
    Register();
    ASSERT_EQ(Start(8000, VN_ACODEC_AAC), 0);
    ASSERT_TRUE(mic->Push(PcmBytes(Sine(1500))));
    EXPECT_EQ(received.Frames(), 0u);
    EXPECT_EQ(received.Levels(), 0u);
    // The 3000 bytes are dropped and not saved up. With a coding that sends, 1080 of them would
    // still be waiting here.
    EXPECT_EQ(Instance().Sound().Capture()->BufferedBytes(), 0u);
}

TEST_F(Talk, CallbackBeforeStartGivesDefaultsAndStartReplacesThem)
{
    ASSERT_EQ(VNPlayRegisterSetDualCallback(handle, &OnTalkFrame, &received), 0);
    // Registering the talk callback is enough to create the capture object, before any start.
    AppleAudioRecord* capture = Instance().Sound().Capture();
    ASSERT_NE(capture, nullptr);
    EXPECT_EQ(capture->CaptureChannels(), 1);
    EXPECT_EQ(capture->CaptureBitsPerSample(), 16);
    EXPECT_EQ(capture->CaptureSampleRate(), 8000);
    EXPECT_EQ(capture->CaptureCodec(), VN_ACODEC_G711A);

    // Started without a config, talk captures with those defaults.
    ASSERT_EQ(VNPlayStartDualTalk(handle, nullptr), 0);
    EXPECT_EQ(mic->LastFormat().sampleRate, 8000);
    ASSERT_TRUE(mic->Push(PcmBytes(Sine(960))));
    ASSERT_EQ(received.Frames(), 1u);
    EXPECT_EQ(HeadOf(received.frames[0]).EncodeType, VN_ACODEC_G711A);

    // A config given while talk runs reopens the input in the new format and codes anew.
    AudioTalkConfig_t config = Config(16000, VN_ACODEC_G726_32, 9);
    ASSERT_EQ(VNPlayStartDualTalk(handle, &config), 0);
    // The scripted source refuses an open while another is open, so the count of two shows that
    // the old input was closed before the new one was opened.
    EXPECT_EQ(mic->Opens(), 2);
    EXPECT_EQ(mic->Closes(), 1);
    EXPECT_EQ(mic->LastFormat().sampleRate, 16000);
    EXPECT_EQ(Instance().Sound().TalkExtraFlag(), 9);
    ASSERT_TRUE(mic->Push(PcmBytes(Sine(960))));
    ASSERT_EQ(received.Frames(), 2u);
    const __VN_FRAME_S__ head = HeadOf(received.frames[1]);
    EXPECT_EQ(head.EncodeType, VN_ACODEC_G726_32);
    EXPECT_EQ(head.AudioHead.SampleRate, 16000u);
    // The new coding applies from the next frame on: 480 samples at 4 bits are 240 bytes, plus the
    // 4-byte block head.
    EXPECT_EQ(head.AudioHead.PackLen, 244u);
}

TEST_F(Talk, LevelsOfSilenceAndFullScale)
{
    // Registered before anything else made the capture object: still reported.
    ASSERT_EQ(VNPlayRegisterSetAudioDbCallback(handle, &OnTalkLevel, &received), 0);
    ASSERT_EQ(Start(8000, VN_ACODEC_G711A), 0);
    ASSERT_TRUE(mic->Push(PcmBytes(std::vector<int16_t>(960, 0))));
    ASSERT_TRUE(mic->Push(PcmBytes(std::vector<int16_t>(960, 32767))));
    // -32768 has no positive counterpart in 16 bits, so this input would expose a level computed
    // by negating within int16_t. It must give the same 93 as 32767.
    ASSERT_TRUE(mic->Push(PcmBytes(std::vector<int16_t>(960, -32768))));
    // The vectors are read directly here, so the test takes their mutex itself. It is released
    // when the body ends, before TearDown stops the talk.
    std::lock_guard<std::mutex> lock(received.mutex);
    ASSERT_EQ(received.levels.size(), 3u);
    EXPECT_EQ(received.levels[0], std::make_pair(0, 0));
    EXPECT_EQ(received.levels[1], std::make_pair(93, 0));
    EXPECT_EQ(received.levels[2], std::make_pair(93, 0));
    EXPECT_TRUE(received.frames.empty()) << "no talk callback was registered";
}

TEST_F(Talk, WithoutAMicrophoneStartFailsAndDeviceAudioStillPlays)
{
    mic = std::make_shared<ScriptedAudioSource::Script>(false);
    // The factory from SetUp still holds the first script, so the one without a device needs its
    // own. It takes effect although the instance already exists, because the input is made later
    // than the instance.
    AudioRenderWrapper::SetDefaultSourceFactory(ScriptedAudioSource::Factory(mic));
    Register();
    EXPECT_EQ(Start(8000, VN_ACODEC_G711A), -1);
    EXPECT_EQ(mic->FailedOpens(), 1);
    EXPECT_FALSE(Instance().Sound().Capture()->IsActive());

    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Feed(G711Frame(2, 480, true)), 0);
    }
    // Each frame carries two packets of 480 samples, which decode to 2 * 480 * 2 = 1920 bytes of
    // PCM.
    EXPECT_EQ(tape->PlayedBytes().size(), 2u * 1920u);
    EXPECT_EQ(received.Frames(), 0u);
}

TEST_F(Talk, StartWithNothingToCaptureWithFails)
{
    // No callback was registered, so there are no default capture settings to fall back on, and a
    // null config is refused. After a registration the same call succeeds.
    EXPECT_EQ(VNPlayStartDualTalk(handle, nullptr), -1);
    EXPECT_EQ(mic->Opens(), 0);
    AudioTalkConfig_t badRate = Config(0, VN_ACODEC_G711A);
    EXPECT_EQ(VNPlayStartDualTalk(handle, &badRate), -1);
    EXPECT_FALSE(mic->IsOpen());
}

TEST_F(Talk, DeviceAudioPlaysAndARateChangeKeepsVolumeAndMute)
{
    // Before the first frame the settings are only remembered.
    EXPECT_EQ(VNPlaySetPlayVolume_s(handle, 70), 0);
    EXPECT_EQ(VNPlayGetPlayVolume_s(handle), 70);
    EXPECT_EQ(VNPlaySetMute_s(handle, 1), 0);
    EXPECT_EQ(VNPlayGetMute_s(handle), 1);
    EXPECT_EQ(Instance().Sound().Output(), nullptr);

    // Played without talk running: the first frame makes the output.
    EXPECT_EQ(Feed(G711Frame(2, 480, true)), 0);
    EXPECT_EQ(Feed(G711Frame(2, 480, true)), 0);
    ASSERT_NE(Instance().Sound().Output(), nullptr);
    EXPECT_EQ(tape->Opens(), 1);
    EXPECT_EQ(tape->LastFormat().sampleRate, 8000);
    EXPECT_EQ(tape->PlayedBytes().size(), 2u * 1920u);
    // Mute reaches the output as volume 0, while the instance goes on reporting the remembered 70.
    EXPECT_EQ(LastVolume(), 0.0);

    // Another rate restarts the output, with the same volume and mute.
    EXPECT_EQ(Feed(G711Frame(2, 480, true, VN_ACODEC_G711A, 16000)), 0);
    EXPECT_EQ(tape->Opens(), 2);
    EXPECT_EQ(tape->Closes(), 1);
    EXPECT_EQ(tape->LastFormat().sampleRate, 16000);
    EXPECT_EQ(LastVolume(), 0.0);
    EXPECT_EQ(VNPlayGetPlayVolume_s(handle), 70);
    EXPECT_EQ(VNPlayGetMute_s(handle), 1);
    EXPECT_EQ(VNPlaySetMute_s(handle, 0), 0);
    // Unmuting brings back the remembered volume, scaled from 0..100 to 0..1, so 70 becomes 0.7.
    EXPECT_DOUBLE_EQ(LastVolume(), 0.7);
}

TEST_F(Talk, StopTurnsCaptureOffAndResetsVolumeAndMute)
{
    Register();
    ASSERT_EQ(Start(8000, VN_ACODEC_G711A), 0);
    VNPlaySetPlayVolume_s(handle, 30);
    VNPlaySetMute_s(handle, 1);
    ASSERT_EQ(Feed(G711Frame(2, 480, true)), 0);
    ASSERT_TRUE(mic->Push(PcmBytes(Sine(1500)))); // leaves 1080 bytes behind
    ASSERT_EQ(received.Frames(), 1u);

    EXPECT_EQ(VNPlayStopDualTalk(handle), 0);
    // Stop puts the volume back to 50 and the mute to off, whatever the owner had set before.
    EXPECT_EQ(VNPlayGetPlayVolume_s(handle), 50);
    EXPECT_EQ(VNPlayGetMute_s(handle), 0);
    EXPECT_FALSE(mic->IsOpen());
    EXPECT_EQ(mic->Closes(), 1);
    EXPECT_FALSE(tape->IsOpen());
    EXPECT_FALSE(Instance().Sound().Capture()->IsActive());
    EXPECT_EQ(Instance().Sound().Capture()->BufferedBytes(), 0u);
    // Push returns false because the stop closed the source, so these samples reach nobody and the
    // counts below stay as they were.
    EXPECT_FALSE(mic->Push(PcmBytes(Sine(960))));
    EXPECT_EQ(received.Frames(), 1u);
    EXPECT_EQ(received.Levels(), 1u);

    // Device audio after the stop plays at the reset volume.
    ASSERT_EQ(Feed(G711Frame(2, 480, true)), 0);
    EXPECT_TRUE(tape->IsOpen());
    EXPECT_DOUBLE_EQ(LastVolume(), 0.5);

    // Started again, capture resumes from a clean buffer: 960 samples make exactly one frame.
    ASSERT_EQ(Start(8000, VN_ACODEC_G711A), 0);
    ASSERT_TRUE(mic->Push(PcmBytes(Sine(960))));
    EXPECT_EQ(received.Frames(), 2u);
    // This check is the one that proves the clean start. With 1080 old bytes left over, the push
    // would also have made one frame, since 1080 + 1920 = 3000, but 1080 bytes would remain.
    EXPECT_EQ(Instance().Sound().Capture()->BufferedBytes(), 0u);
}

TEST_F(Talk, OnlyAudioFramesArePlayed)
{
    const auto video = std::vector<uint8_t>(40 + 16, 0);
    // A well-formed picture frame of 40 + 16 bytes: the magic, the type at byte 4 and the payload
    // size at byte 12 are filled in, so it is the type that makes it unplayable.
    std::vector<uint8_t> iFrame = video;
    std::memcpy(iFrame.data(), "VNFm", 4);
    iFrame[4] = 'I';
    const uint32_t sixteen = 16;
    std::memcpy(iFrame.data() + 12, &sixteen, 4);
    EXPECT_EQ(Feed(iFrame), -1);

    EXPECT_EQ(VNPlayInputNetFrame(handle, nullptr, 0), -1);
    const auto audio = G711Frame(2, 480, true);
    EXPECT_EQ(VNPlayInputNetFrame(handle, audio.data(), 0), -1) << "a control frame has no sound";
    EXPECT_EQ(Instance().InputNetFrame(nullptr, 100), -1);
    // FrameSize 968 is not a whole number of 500-byte packets.
    auto misfit = audio;
    const uint16_t packLen = 500;
    // The packet length is the last 16-bit field of the 40-byte head. One packet of 500 leaves 468
    // of the 968 bytes, which is no whole packet.
    std::memcpy(misfit.data() + 38, &packLen, 2);
    EXPECT_EQ(Feed(misfit), -1);
    // A refused frame must not even open the output.
    EXPECT_EQ(tape->Opens(), 0);
    EXPECT_TRUE(tape->PlayedBytes().empty());
}

TEST_F(Talk, ExportsRefuseWhatTalkDoesNotSupport)
{
    // The level callback needs both a function and a user pointer, and either one missing is
    // refused.
    EXPECT_EQ(VNPlayRegisterSetAudioDbCallback(handle, &OnTalkLevel, nullptr), -1);
    EXPECT_EQ(VNPlayRegisterSetAudioDbCallback(handle, nullptr, &received), -1);
    EXPECT_EQ(VNPlayStartPlay(handle), -1);
    EXPECT_EQ(VNPlayOpenSound(handle), -1);

    // The reverse case: an instance of another kind refuses the talk calls, and no microphone is
    // opened for it.
    void* live = VNPlayCreatePlayInstance(VNPLAY_KIND_NET_STREAM);
    ASSERT_NE(live, nullptr);
    AudioTalkConfig_t config = Config(8000, VN_ACODEC_G711A);
    EXPECT_EQ(VNPlayStartDualTalk(live, &config), -1);
    EXPECT_EQ(VNPlayRegisterSetDualCallback(live, &OnTalkFrame, &received), -1);
    VNPlayDestroyPlayInstance(live);
    EXPECT_EQ(mic->Opens(), 0);
}

namespace {

// A level callback that asks the instance for its volume and registers itself again, as an
// owner's meter might; it must not block a stop that is waiting for it.
struct Meter {
    TalkReceived* received;
    void* handle;
};

// Runs on the thread that delivers the sound. If either export needed a lock that the stop holds
// while it waits for this callback, the test would hang. Registering again passes the same
// `meter`, so the user pointer stays valid.
void OnLevelAsking(int level, int reserved, void* user)
{
    auto* meter = static_cast<Meter*>(user);
    VNPlayGetPlayVolume_s(meter->handle);
    VNPlayRegisterSetAudioDbCallback(meter->handle, &OnLevelAsking, meter);
    OnTalkLevel(level, reserved, meter->received);
}

} // namespace

// The input's thread keeps delivering while the owner stops: the stop returns only when no
// callback runs, and none comes afterwards.
TEST_F(Talk, NoTalkCallbackAfterStopReturns)
{
    // `meter` lives in the test body and is gone when TearDown runs, so the callbacks must have
    // ended with the stop below.
    Meter meter{&received, handle};
    ASSERT_EQ(VNPlayRegisterSetDualCallback(handle, &OnTalkFrame, &received), 0);
    ASSERT_EQ(VNPlayRegisterSetAudioDbCallback(handle, &OnLevelAsking, &meter), 0);
    ASSERT_EQ(Start(8000, VN_ACODEC_G711A), 0);
    std::atomic<bool> running{true};
    const auto pcm = PcmBytes(Sine(960));
    // Until the join, use only checks that do not return: leaving the body with a joinable thread
    // would terminate the whole program.
    std::thread input([&] {
        while (running.load()) {
            mic->Push(pcm);
        }
    });
    // Twenty frames make sure that the stop meets a stream already in full flow.
    while (received.Frames() < 20) {
        std::this_thread::yield();
    }
    EXPECT_EQ(VNPlayStopDualTalk(handle), 0);
    const std::size_t frames = received.Frames();
    const std::size_t levels = received.Levels();
    // The input thread keeps pushing during this pause. If it were ended first, a late callback
    // would have no chance to show up.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    running.store(false);
    input.join();
    EXPECT_EQ(received.Frames(), frames);
    EXPECT_EQ(received.Levels(), levels);
    // Each complete frame reports a level too, so the levels may be ahead of the frames but not
    // behind them.
    EXPECT_GE(levels, frames);
}

TEST_F(Talk, DestroyingATalkingInstanceClosesTheInput)
{
    Register();
    ASSERT_EQ(Start(8000, VN_ACODEC_G711A), 0);
    ASSERT_EQ(Feed(G711Frame(2, 480, true)), 0);
    // Destroyed without a stop, the instance must close both the microphone and the output by
    // itself.
    EXPECT_EQ(VNPlayDestroyPlayInstance(handle), 0);
    EXPECT_FALSE(mic->IsOpen());
    EXPECT_FALSE(tape->IsOpen());
    EXPECT_FALSE(mic->Push(PcmBytes(Sine(960))));
    // Keeps TearDown from using the destroyed instance.
    handle = nullptr;
}
