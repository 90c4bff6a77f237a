// The whole road of an ONVIF camera's live picture: the RTSP test server plays the test
// pattern with A-law sound, the SDK's preview builds the frames and a kind-2 player
// instance bound to a video widget decodes and draws them and plays the sound. Needs an X
// server with OpenGL (Xvfb).

#include "GlAvailable.h"
#include "VideoViewProbe.h"

#include <QWidget>

#include "CapturingAudioSink.h"
#include "PlayLibraryEnvironment.h"
#include "PreviewTestSupport.h"
#include "VNPlay.h"
#include "audio/AudioRenderWrapper.h"
#include "TestParts.h"

using namespace onviftest;
using vn::testmedia::Codec;

namespace {

VN_TEST_ENVIRONMENT(new vntest::PlayLibraryEnvironment);

void OnFrame(void* frame, uint32_t size, void* user)
{
    VNPlayInputNetFrame(user, frame, int(size));
}

void OnStatus(void*, void*) {}

class OnvifPreviewViewTest : public OnvifPreviewTest, public ::testing::WithParamInterface<Codec> {};

TEST_P(OnvifPreviewViewTest, CameraPictureAndSoundReachTheScreenAndTheSpeaker)
{
    if (!vntest::GlAvailable()) {
        GTEST_SKIP() << "no OpenGL 3.2 core context on this display";
    }
    m_rtsp.SetDigestUser(kUser, kPassword);
    m_rtsp.AddMount(Mount("/live", GetParam(), 4, vn::rtspsim::AudioCodec::Alaw));
    ASSERT_TRUE(m_rtsp.Start()) << m_rtsp.Error();
    StatusRecorder device;
    void* handle = Online(device, {m_rtsp.Url("/live")});

    using vn::audio::CapturingAudioSink;
    auto tape = std::make_shared<CapturingAudioSink::Tape>(CapturingAudioSink::Mode::kImmediate);
    AudioRenderWrapper::SetDefaultSinkFactory(CapturingAudioSink::Factory(tape));
    QWidget host;
    host.resize(320, 240);
    host.show();
    vntest::PaintLog log;
    void* play = vntest::StartViewPlayer(&host, &log, true);
    ASSERT_NE(play, nullptr);

    VNNetPreviewParam p{};
    p.dataCallback = &OnFrame;
    p.statusCallback = &OnStatus;
    p.userData = play;
    const int number = RORirurUtartPreview(handle, &p);
    ASSERT_GE(number, 1);

    // Until a second's pictures were painted and some sound played (the camera's movie
    // lasts four), with a grab every half second once pictures have begun.
    const vntest::ViewWatch watch = vntest::WatchViewUntil(
        &host, log, [&] { return log.Times().size() >= 25u && !tape->PlayedBytes().empty(); });
    RORirurUtopPreview(handle, number);
    ASSERT_EQ(VNPlayStopPlay(play), 0);
    VNPlayDestroyPlayInstance(play);
    AudioRenderWrapper::SetDefaultSinkFactory({});

    const std::vector<unsigned long long> times = log.Times();
    EXPECT_TRUE(watch.done) << times.size() << " pictures painted, " << tape->PlayedBytes().size()
                            << " bytes of sound played";
    EXPECT_EQ(watch.lit, watch.grabs);
    ASSERT_FALSE(times.empty());
    for (std::size_t i = 1; i < times.size(); ++i) {
        EXPECT_GT(times[i], times[i - 1]);
    }
    EXPECT_GE(times.size(), 25u); // at least one of the two seconds played
    EXPECT_GT(tape->PlayedBytes().size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Codecs, OnvifPreviewViewTest, ::testing::Values(Codec::H264, Codec::H265),
                         [](const ::testing::TestParamInfo<Codec>& info) {
                             return std::string(info.param == Codec::H264 ? "H264" : "H265");
                         });

} // namespace
