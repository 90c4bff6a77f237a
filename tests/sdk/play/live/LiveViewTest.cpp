// A live stream fed at its own pace into kind-2 instances bound to video widgets: pictures
// are drawn in order, and sixteen instances share one window. Needs an X server with
// OpenGL (runs under Xvfb).
#include "VideoViewProbe.h"
#include "GlAvailable.h"
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QWidget>
#include <atomic>
#include <climits>
#include <mutex>
#include <thread>
#include <vector>

#include "CapturingAudioSink.h"
#include "FishPictureChecks.h"
#include "ScratchDir.h"
#include "LiveTestSupport.h"
#include "audio/AudioRenderWrapper.h"
#include "TestMedia.h"
#include "VNPlay.h"
#include "TestParts.h"

namespace media = vn::testmedia;

namespace {

// Plays generated streams through the exported player functions into real widgets, then judges
// what reached the screen or the sound output. A test builds its frames up front, binds a started
// instance to a widget and hands both to FeedAtPace, which returns once the stream is fed and the
// last pictures have had time to settle. Pictures are checked after that and before the instance
// is stopped. Instances are destroyed while the widgets they draw into still exist. Each test
// skips itself when the display has no usable OpenGL.
VN_TEST_ENVIRONMENT(new vntest::PlayLibraryEnvironment);



// Feeds the frames at their own pace from a thread, as a device session does, while the
// GUI thread keeps painting.
void FeedAtPace(const std::vector<void*>& plays, const std::vector<media::Frame>& frames)
{
    // Shared by both threads. The feeder captures it by reference, as it does the arguments, which
    // holds because the join comes before this function returns.
    std::atomic<bool> done{false};
    std::thread feeder([&] {
        const auto start = std::chrono::steady_clock::now();
        // Needs at least one frame, and no later frame stamped before the first: the difference
        // below is unsigned and would wrap to a huge wait.
        const uint64_t first = frames.front().head()->TimeStamp;
        for (const auto& f : frames) {
            // Each wait is counted from the common start and not from the previous frame, so time
            // spent in the input calls does not add up. A frame stamped 80000 after the first is
            // due 80 ms after the start, however long the earlier ones took.
            std::this_thread::sleep_until(start + std::chrono::microseconds(f.head()->TimeStamp - first));
            for (void* p : plays) {
                VNPlayInputNetFrame(p, f.data(), int(f.size()));
            }
        }
        done = true;
    });
    // Joining straight away would block the GUI thread for the whole stream, and the widgets could
    // not paint until it was over.
    while (!done) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    feeder.join();
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 500) { // the cushion and the last pictures
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}


} // namespace

TEST(LiveView, StreamIsDrawnInOrderAtItsOwnPace)
{
    if (!vntest::GlAvailable()) {
        GTEST_SKIP() << "no OpenGL 3.2 core context on this display";
    }
    media::StreamSpec spec;
    spec.frames = 50;
    const auto frames = media::VideoFrames(spec);

    QWidget host;
    host.resize(320, 240);
    host.show();
    vntest::PaintLog log;
    void* play = vntest::StartViewPlayer(&host, &log);
    ASSERT_NE(play, nullptr);
    FeedAtPace({play}, frames);

    std::vector<unsigned long long> times;
    {
        // The instance is still playing here, so the list is copied under the log's mutex and the
        // checks below work on the copy.
        std::lock_guard<std::mutex> lock(log.m);
        times = log.times;
    }
    EXPECT_TRUE(vntest::ShowsAPicture(&host));
    ASSERT_EQ(VNPlayStopPlay(play), 0);
    EXPECT_EQ(VNPlayDestroyPlayInstance(play), 0);

    // Every painted picture is newer than the one before, and most pictures were painted.
    for (std::size_t i = 1; i < times.size(); ++i) {
        // Strictly greater, so a timestamp logged twice fails just as one that goes back does.
        EXPECT_GT(times[i], times[i - 1]);
    }
    // Some pictures may be skipped on a slow machine: with 50 frames, 50 * 3 / 4 gives 37 as the
    // fewest allowed.
    EXPECT_GE(times.size(), frames.size() * 3 / 4);
    // Stops the test here on an empty log, since back() below needs an element.
    ASSERT_FALSE(times.empty());
    EXPECT_EQ(times.back(), frames.back().head()->TimeStamp);
}

TEST(LiveView, SixteenInstancesInOneWindowAllShowPictures)
{
    if (!vntest::GlAvailable()) {
        GTEST_SKIP() << "no OpenGL 3.2 core context on this display";
    }
    media::StreamSpec spec;
    spec.frames = 25;
    const auto frames = media::VideoFrames(spec);

    QWidget window;
    const std::vector<QWidget*> cells = vntest::ShowSixteenCells(&window);

    std::vector<void*> plays;
    for (QWidget* cell : cells) {
        void* play = VNPlayCreatePlayInstance(VNPLAY_KIND_NET_STREAM);
        ASSERT_NE(play, nullptr);
        VNPlaySetPlayWnd(play, cell);
        VNPlaySetCushionRange(play, 1, 200);
        VNPlayStartPlay(play);
        plays.push_back(play);
    }
    // One feeder serves all the instances: each frame goes to every one of them before the next
    // frame is due.
    FeedAtPace(plays, frames);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        EXPECT_TRUE(vntest::ShowsAPicture(cells[i])) << "cell " << i;
    }
    for (void* play : plays) {
        EXPECT_EQ(VNPlayStopPlay(play), 0);
        EXPECT_EQ(VNPlayDestroyPlayInstance(play), 0);
    }
}

TEST(LiveView, AudioOfTheStreamReachesTheSoundOutput)
{
    if (!vntest::GlAvailable()) {
        GTEST_SKIP() << "no OpenGL 3.2 core context on this display";
    }
    media::StreamSpec spec;
    spec.frames = 50;
    const auto video = media::VideoFrames(spec);
    const auto audio = media::AudioFrames(2000);
    const auto frames = media::Interleave(video, audio);

    using vn::audio::CapturingAudioSink;
    auto tape = std::make_shared<CapturingAudioSink::Tape>(CapturingAudioSink::Mode::kImmediate);
    // The factory is a static setting and not one of this instance, so it is put back to an empty
    // one after the instance is destroyed.
    AudioRenderWrapper::SetDefaultSinkFactory(CapturingAudioSink::Factory(tape));

    QWidget host;
    host.resize(320, 240);
    host.show();
    void* play = VNPlayCreatePlayInstance(VNPLAY_KIND_NET_STREAM);
    ASSERT_NE(play, nullptr);
    VNPlaySetPlayWnd(play, &host);
    VNPlaySetCushionRange(play, 1, 200);
    ASSERT_EQ(VNPlayOpenSound(play), 0);
    ASSERT_EQ(VNPlaySetPlayVolume_s(play, 80), 0);
    ASSERT_EQ(VNPlayStartPlay(play), 0);
    FeedAtPace({play}, frames);
    EXPECT_EQ(VNPlayGetPlayVolume_s(play), 80);
    ASSERT_EQ(VNPlayStopPlay(play), 0);
    VNPlayDestroyPlayInstance(play);
    AudioRenderWrapper::SetDefaultSinkFactory({});

    // G.711 decodes to two bytes a sample; the output plays whole 960-byte buffers and may
    // hold back less than one.
    const std::size_t decoded = audio.size() * media::kAudioBytesPerFrame * 2;
    // The three checks together allow one value only, the decoded size rounded down to whole
    // buffers. If 2000 bytes were decoded, 1920 would pass, while 960 would be too few and 2880
    // too many.
    const std::size_t played = tape->PlayedBytes().size();
    EXPECT_LE(played, decoded);
    EXPECT_GT(played + 960, decoded);
    EXPECT_EQ(played % 960, 0u);
}

TEST(LiveView, AFisheyeStreamIsDewarpedByTheChosenCombination)
{
    if (!vntest::GlAvailable()) {
        GTEST_SKIP() << "no OpenGL 3.2 core context on this display";
    }
    // The test disc as a fisheye camera sends it: H.264 frames marked fisheye.
    vntest::ScratchDir dir("vn-fisheye-stream");
    const std::string picture = dir.file("disc.png");
    ASSERT_TRUE(fishtest::MakeImage().save(QString::fromStdString(picture)));
    media::StreamSpec spec;
    // A square picture in a window twice as wide as high: when shown flat it is stretched to fill,
    // so circles become ellipses.
    spec.width = spec.height = fishtest::kPictureSide;
    spec.frames = 25;
    spec.picture = picture;
    auto frames = media::VideoFrames(spec);
    for (auto& f : frames) {
        // Written into the frame's own header, so the mark stays for each later feed until it is
        // cleared below.
        f.head()->VideoHead.Fisheye = 1;
    }

    const int w = 640, h = 320;
    QWidget host;
    host.resize(w, h);
    host.show();
    vntest::PaintLog log;
    void* play = vntest::StartViewPlayer(&host, &log);
    ASSERT_NE(play, nullptr);
    // Gestures before the first picture and values outside the combinations change nothing.
    _FISH_CONTROL_REQ_S_ left{};
    left.kind = FISH_REQUEST_PTZ;
    left.action = FISH_PTZ_LEFT;
    left.x = 1.0f;
    left.data[0] = 1;
    VNPlayFishControl(play, &left);
    for (const int bad : {-1, 42, INT_MIN, INT_MAX}) {
        VNPlayFishSetMode(play, bad);
    }
    FeedAtPace({play}, frames);
    using fishtest::Tint;
    const auto plain = fishtest::Frame::Of(host.findChild<QOpenGLWidget*>()->grabFramebuffer());
    for (const float r : fishtest::kCircleRadii) {
        // Samples the horizontal centre line, where a circle's radius scales with half the width:
        // for a radius of 0.5, x is 320 + 160 = 480 and y is 160.
        EXPECT_TRUE(plain.Near(Tint::White, w / 2.0f + r * w / 2.0f, h / 2.0f, 3)) << "flat circle " << r;
    }

    ASSERT_EQ(VNPlayFishSetMode(play, FISH_COMB_CEIL_PANORAMA360), 0);
    // The same frames again, into the instance that is still playing; FeedAtPace takes a new start
    // time, so the pace is the same as before.
    FeedAtPace({play}, frames);
    const auto panorama = fishtest::Frame::Of(host.findChild<QOpenGLWidget*>()->grabFramebuffer());
    fishtest::ExpectCeilingPanoramaOfAStream(panorama);

    // The stream stops marking its frames fisheye: the view stops dewarping and shows the
    // picture plain again, though the combination chosen stays.
    for (auto& f : frames) {
        f.head()->VideoHead.Fisheye = 0;
    }
    FeedAtPace({play}, frames);
    const auto unmarked = fishtest::Frame::Of(host.findChild<QOpenGLWidget*>()->grabFramebuffer());
    for (const float r : fishtest::kCircleRadii) {
        EXPECT_TRUE(unmarked.Near(Tint::White, w / 2.0f + r * w / 2.0f, h / 2.0f, 3)) << "plain circle " << r;
        // The left side is checked as well, so the circles must be centred: a radius of 0.5 is
        // looked for at x 480 and at x 160.
        EXPECT_TRUE(unmarked.Near(Tint::White, w / 2.0f - r * w / 2.0f, h / 2.0f, 3)) << "plain circle " << r;
    }
    if (HasFailure()) {
        plain.Save("stream-plain");
        panorama.Save("stream-panorama360");
        unmarked.Save("stream-unmarked");
    }
    EXPECT_EQ(VNPlayStopPlay(play), 0);
    EXPECT_EQ(VNPlayDestroyPlayInstance(play), 0);
}
