// The whole road of a live picture: a simulated device streams the test pattern, the
// preview session rebuilds the frames and a kind-2 player instance bound to a video widget
// decodes and draws them, and plays the audio. Needs an X server with OpenGL (Xvfb).

#include "VideoViewProbe.h"
#include "GlAvailable.h"
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QOpenGLWidget>
#include <QWidget>
#include <mutex>
#include <set>
#include <vector>

#include "CapturingAudioSink.h"
#include "ConnectionTestSupport.h"
#include "DevSim.h"
#include "PreviewTestSupport.h"
#include "TestMedia.h"
#include "VNNet.h"
#include "VNPlay.h"
#include "audio/AudioRenderWrapper.h"
#include "TestParts.h"

namespace media = vn::testmedia;

namespace {

VN_TEST_ENVIRONMENT(new vntest::PlayLibraryEnvironment);


void OnFrame(void* frame, uint32_t size, void* user)
{
    VNPlayInputNetFrame(user, frame, int(size));
}

// Without a status callback of its own a preview reports through the connection's, with
// the preview's user data (here the player).
void OnPreviewStatus(void*, void*) {}


struct CodecCase {
    const char* name;
    media::Codec codec;
};

void PrintTo(const CodecCase& c, std::ostream* os) { *os << c.name; }

class PreviewViewTest : public ::testing::TestWithParam<CodecCase> {};

TEST_P(PreviewViewTest, DevicePictureAndSoundReachTheScreenAndTheSpeaker)
{
    if (!vntest::GlAvailable()) {
        GTEST_SKIP() << "no OpenGL 3.2 core context on this display";
    }
    nettest::UsePreviewTimers();
    media::StreamSpec spec;
    spec.codec = GetParam().codec;
    spec.frames = 50;
    const auto video = media::VideoFrames(spec);
    const auto audio = media::AudioFrames(2000);
    devsim::SimStreamSource source;
    for (const auto& f : media::Interleave(video, audio)) source.frames.push_back(f.bytes());
    std::set<unsigned long long> videoTimes;
    for (const auto& f : video) videoTimes.insert(f.head()->TimeStamp);

    devsim::CDevSim sim;
    sim.SetStreamSource(source);
    ASSERT_TRUE(sim.Start());
    nettest::Recorder recorder;
    VNNetConnectionParam cp = nettest::Request(recorder, "admin", "123456", sim.Port());
    void* connection = VNNetConnectionStartEx(&cp);
    ASSERT_NE(connection, nullptr);
    ASSERT_TRUE(recorder.WaitFor(VNNetMsgLoginSuccess));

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
    p.statusCallback = &OnPreviewStatus;
    p.userData = play;
    p.autoReconnect = 1;
    void* preview = VNNetStartPreview(connection, &p);
    ASSERT_NE(preview, nullptr);

    // The device loops the media (2 s a pass): until most of a pass's pictures were painted
    // and some sound played, with a grab every half second once pictures have begun.
    const vntest::ViewWatch watch = vntest::WatchViewUntil(&host, log, [&] {
        return log.Times().size() >= video.size() / 2 && !tape->PlayedBytes().empty();
    });
    VNNetStopPreview(connection, &preview);
    ASSERT_EQ(VNPlayStopPlay(play), 0);
    VNPlayDestroyPlayInstance(play);
    AudioRenderWrapper::SetDefaultSinkFactory({});
    VNNetConnectionStop(&connection);
    sim.Stop();
    vnnet::Tuning().Reset();

    const std::vector<unsigned long long> times = log.Times();
    EXPECT_TRUE(watch.done) << times.size() << " pictures painted, " << tape->PlayedBytes().size()
                            << " bytes of sound played";
    EXPECT_EQ(watch.lit, watch.grabs);
    // Pictures of the pattern, in order, most of one pass.
    ASSERT_FALSE(times.empty());
    for (std::size_t i = 1; i < times.size(); ++i) EXPECT_GT(times[i], times[i - 1]);
    EXPECT_GE(times.size(), video.size() / 2);
    for (unsigned long long t : times) {
        EXPECT_TRUE(videoTimes.count(t) == 1 || t > *videoTimes.rbegin()) << t;
    }
    EXPECT_GT(tape->PlayedBytes().size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Codecs, PreviewViewTest,
                         ::testing::Values(CodecCase{"H264", media::Codec::H264}, CodecCase{"H265", media::Codec::H265}),
                         [](const ::testing::TestParamInfo<CodecCase>& info) { return std::string(info.param.name); });

}  // namespace
