// Talk as the client runs it: the talk instance of the player captures the microphone
// (scripted) into talk frames, the talk session sends them to the simulated device, the
// device sends the sound back, and the session hands it to the same instance, whose sound
// output (a capturing sink) then holds what was said.

#include <gtest/gtest.h>

#include <spandsp.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "AudioTestFrames.h"
#include "CapturingAudioSink.h"
#include "ConnectionTestSupport.h"
#include "DevSim.h"
#include "PreviewTestSupport.h"
#include "ScriptedAudioSource.h"
#include "VNNet.h"
#include "VNPlay.h"
#include "audio/AudioRenderWrapper.h"

namespace {

using nettest::Eventually;
using talktest::ScriptedAudioSource;
using vn::audio::CapturingAudioSink;

constexpr std::size_t kSamplesPerTalkFrame = 960;

std::vector<uint8_t> AlawRoundTrip(const std::vector<int16_t>& pcm)
{
    const std::vector<uint8_t> codes = audiotest::EncodeG711(pcm, G711_ALAW);
    g711_state_t* state = g711_init(nullptr, G711_ALAW);
    std::vector<int16_t> decoded(codes.size());
    decoded.resize(std::size_t(g711_decode(state, decoded.data(), codes.data(), int(codes.size()))));
    g711_free(state);
    return audiotest::PcmBytes(decoded);
}

class TalkPlayerTest : public nettest::SimulatedDeviceTest {
protected:
    void SetUp() override
    {
        SimulatedDeviceTest::SetUp();
        ASSERT_EQ(VNPlayInitPlayLib(VNPLAY_APP_DESKTOP, 0, nullptr), 0);
        AudioRenderWrapper::SetDefaultSinkFactory(CapturingAudioSink::Factory(tape));
        AudioRenderWrapper::SetDefaultSourceFactory(ScriptedAudioSource::Factory(mic));
        player = VNPlayCreatePlayInstance(VNPLAY_KIND_DUAL_TALK);
        ASSERT_NE(player, nullptr);
        ASSERT_NO_FATAL_FAILURE(LogIn());
    }
    void TearDown() override
    {
        VNNetStopDualtalk(&talk);
        if (player != nullptr) {
            VNPlayStopDualTalk(player);
            VNPlayDestroyPlayInstance(player);
        }
        AudioRenderWrapper::SetDefaultSinkFactory({});
        AudioRenderWrapper::SetDefaultSourceFactory({});
        VNPlayDeinitPlayLib();
        SimulatedDeviceTest::TearDown();
    }

    // Microphone frames go to the device.
    static int OnMicFrame(int, const char* frame, void* user)
    {
        VNNetSendDualtalkData(static_cast<TalkPlayerTest*>(user)->talk, frame);
        return 0;
    }
    // The device's sound goes to the player.
    static void OnDeviceSound(void* frame, uint32_t size, void* user)
    {
        VNPlayInputNetFrame(user, frame, int(size));
    }

    std::shared_ptr<CapturingAudioSink::Tape> tape =
        std::make_shared<CapturingAudioSink::Tape>(CapturingAudioSink::Mode::kImmediate);
    std::shared_ptr<ScriptedAudioSource::Script> mic = std::make_shared<ScriptedAudioSource::Script>();
    void* player = nullptr;
    void* talk = nullptr;
};

TEST_F(TalkPlayerTest, WhatTheMicrophoneHearsComesBackOutOfTheSpeaker)
{
    VNNetDualtalkParam param{};
    param.dataCallback = &TalkPlayerTest::OnDeviceSound;
    param.userData = player;
    param.channelTalk = 1;
    param.fullDuplex = 1;
    talk = VNNetStartDualtalk(handle, &param);
    ASSERT_NE(talk, nullptr);
    ASSERT_EQ(VNPlayRegisterSetDualCallback(player, &TalkPlayerTest::OnMicFrame, this), 0);
    AudioTalkConfig_t config{8000, 16, VN_ACODEC_G711A, 0};
    ASSERT_EQ(VNPlayStartDualTalk(player, &config), 0);

    // Each capture of 960 samples makes one talk frame; those captured before the device
    // accepted the talk are dropped, so speak until the device hears something.
    const std::vector<int16_t> tone = audiotest::Sine(kSamplesPerTalkFrame);
    const std::vector<uint8_t> pcm = audiotest::PcmBytes(tone);
    ASSERT_TRUE(Eventually([&] {
        mic->Push(pcm);
        return !sim->Talk().Frames().empty();
    }));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(mic->Push(pcm));
    // Everything the device heard is played, once and in order.
    const std::size_t frameBytes = kSamplesPerTalkFrame * 2;
    ASSERT_TRUE(Eventually([&] {
        const std::size_t heard = sim->Talk().Frames().size();
        return heard >= 4 && tape->PlayedBytes().size() == heard * frameBytes;
    }));
    const std::vector<uint8_t> played = tape->PlayedBytes();
    const std::vector<uint8_t> once = AlawRoundTrip(tone);
    std::vector<uint8_t> expected;
    for (std::size_t i = 0; i < played.size() / frameBytes; ++i) expected.insert(expected.end(), once.begin(), once.end());
    EXPECT_EQ(played, expected);
    EXPECT_EQ(tape->LastFormat().sampleRate, 8000);
}

}  // namespace
