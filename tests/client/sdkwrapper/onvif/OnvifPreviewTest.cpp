// An ONVIF camera's live preview through the wrapper: the camera simulator hands out the
// stream URIs of the RTSP test server (Digest), the session plays them in a video widget,
// answers in the maker's status texts, switches streams, captures and records. Needs
// OpenGL (Xvfb) for the picture.

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QWidget>

#include "GlAvailable.h"
#include "MediaTools.h"
#include "OnvifWrapperTestSupport.h"
#include "PlayLibraryEnvironment.h"
#include "RtspSim.h"
#include "RtspSimMedia.h"
#include "ScratchDir.h"
#include "SimStreamingCamera.h"
#include "TestMedia.h"
#include "vendor_dispatch.h"
#include "TestParts.h"

using namespace onvifwraptest;

namespace {

// Plays a simulated camera's streams in a real widget and follows one session from opening to
// stopping. Online builds the chain in order: the RTSP server with two mounts, a camera that hands
// out their URLs, then a logged-in device. The session reports through a PageRecorder, whose
// status texts are counted to tell a real reopening from a request that changes nothing. Waits for
// pictures and recordings run the Qt event loop, so that the widget keeps working meanwhile.
VN_TEST_ENVIRONMENT(new vntest::PlayLibraryEnvironment);

constexpr const char* kSubStream = "{\"channel\": 0, \"stream type\": \"sub stream\", \"auto connect\": true}";
constexpr const char* kMainStream = "{\"stream type\": \"main stream\"}";

// Runs the event loop until `condition` holds or the time is up.
template <typename F>
bool AwaitOnvif(F condition, int timeoutMs = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < timeoutMs) QApplication::processEvents(QEventLoop::AllEvents, 10);
    // The condition is evaluated once more after the loop, so one with side effects runs again
    // after it first succeeds. A capture used as the condition is therefore taken at least twice,
    // and the last one must succeed too.
    return condition();
}

void AwaitOnvifFor(int ms)
{
    // The condition never holds, so this lasts the full time while still processing events, which
    // a plain sleep would not do.
    AwaitOnvif([] { return false; }, ms);
}

std::string PictureRequest(const std::string& path)
{
    return "{\"picture name\": \"" + path + "\"}";
}

int CountOf(const std::vector<std::string>& texts, const std::string& text)
{
    return int(std::count(texts.begin(), texts.end(), text));
}

vn::rtspsim::MountSpec Mount(const std::string& path)
{
    vn::rtspsim::MovieSpec movie;
    movie.video.codec = vn::testmedia::Codec::H264;
    // Frame count for a movie of twenty seconds at the test frame rate.
    movie.video.frames = 20 * int(vn::testmedia::kFrameRate);
    vn::rtspsim::MountSpec mount;
    mount.path = path;
    mount.movie = vn::rtspsim::MakeMovie(movie);
    return mount;
}

class OnvifPreviewTest : public OnvifWrapperSimTest {
protected:
    void TearDown() override
    {
        // The base class destroys the devices and stops the cameras first, so the RTSP server is
        // still running while the devices go away.
        OnvifWrapperSimTest::TearDown();
        m_rtsp.Stop();
    }

    // A logged-in device of a camera streaming "/main" and "/sub" of the RTSP server.
    void* Online()
    {
        // The same user and password that LoginJson sends to the camera.
        m_rtsp.SetDigestUser(kUser, kPassword);
        m_rtsp.AddMount(Mount("/main"));
        m_rtsp.AddMount(Mount("/sub"));
        // Started before the camera is configured, because the camera is given this server's URLs.
        if (!m_rtsp.Start()) return nullptr;
        onvifsim::OnvifSim* sim = StartSim(onvifsim::CameraWithStreams({m_rtsp.Url("/main"), m_rtsp.Url("/sub")}));
        if (sim == nullptr) return nullptr;
        void* device = NewDevice();
        PageRecorder& login = NewRecorder();
        // Waits for "success" because a login call returning 0 is not yet the reported result. On
        // failure the device stays owned by the fixture, so returning null leaks nothing.
        if (Login(device, LoginJson(sim->Port()), login) != 0 || !login.WaitForStatus("success")) return nullptr;
        return device;
    }

    vn::rtspsim::RtspSim m_rtsp;
};

TEST_F(OnvifPreviewTest, PlaysSwitchesRecordsAndStopsInTheMakersWords)
{
    if (!vntest::GlAvailable()) GTEST_SKIP() << "no OpenGL 3.2 core context on this display";
    void* device = Online();
    ASSERT_NE(device, nullptr) << m_rtsp.Error();
    QWidget host;
    host.resize(320, 240);
    host.show();
    // A recorder separate from the login's, so the counts below see preview statuses only. The
    // fixture owns it, so it outlives the session.
    PageRecorder& page = NewRecorder();
    _preview_param_ p{};
    p.device = device;
    p.json = kSubStream;
    p.window = &host;
    p.result_callback = &PageRecorder::Status;
    p.user = &page;
    void* session = onvif_start_preview(&p);
    ASSERT_NE(session, nullptr);
    // This wait blocks the thread without running the Qt event loop, so the status has to arrive
    // from another thread.
    ASSERT_TRUE(page.WaitForStatus("open stream success"));
    EXPECT_EQ(page.Statuses().front(), "start open stream");

    vntest::ScratchDir dir("vn-onvif-preview");
    const std::string still = dir.file("still.jpg");
    // A capture can be refused until there is a picture to take, so it is repeated until it
    // returns 0.
    ASSERT_TRUE(AwaitOnvif([&] { return onvif_capture_picture(session, PictureRequest(still).c_str()) == 0; }));
    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(still), "JPEG"));
    EXPECT_EQ(image.width(), 320);
    EXPECT_EQ(image.height(), 240);
    char now[32] = {};
    EXPECT_EQ(qt_get_current_time(VENDOR_ONVIF, session, now, sizeof now), 0);
    EXPECT_EQ(std::strlen(now), 19u) << now;

    // Sound opens and closes once; repeating either changes nothing.
    for (int (*op)(void*) : {&onvif_open_sound, &onvif_open_sound, &onvif_close_sound, &onvif_close_sound}) {
        EXPECT_EQ(op(session), 0);
    }

    // Recording what plays: one recording at a time, its times handed back at the end.
    const std::string file = dir.file("clip.mp4");
    const std::string record = "{\"file name\": \"" + file + "\", \"picture name\": \"" + dir.file("clip.jpg") +
                               "\", \"max single file size\": 0}";
    ASSERT_EQ(onvif_start_record(session, record.c_str()), 0);
    // A second start while one is running is refused and leaves the first going, as the successful
    // stop below shows.
    EXPECT_EQ(onvif_start_record(session, record.c_str()), -1);
    // Gives the recording enough length for its end time to be later than its start time.
    AwaitOnvifFor(2000);
    record_ex_param times{};
    ASSERT_EQ(onvif_stop_record(session, &times), 0);
    EXPECT_GT(times.start_time, 0u);
    EXPECT_GT(times.end_time, times.start_time);
    // The recording has already ended, so there is nothing left to stop.
    EXPECT_EQ(onvif_stop_record(session, nullptr), -1);
    const auto probe = vn::testmedia::ProbeStream(file, "v");
    // The streamed text is evaluated only on failure, so at("error") is not reached when the key
    // is absent and cannot throw then.
    EXPECT_EQ(probe.count("error"), 0u) << probe.at("error");
    EXPECT_EQ(probe.count("codec_name") ? probe.at("codec_name") : "", "h264");
    EXPECT_EQ(probe.count("width") ? probe.at("width") : "", "320");

    // The stream already playing is no switch; a real one keeps reporting to the caller.
    EXPECT_EQ(onvif_switch_stream_type(session, kSubStream), 0);
    // Cut-off JSON gives -3 and leaves the playing stream alone.
    EXPECT_EQ(onvif_switch_stream_type(session, "{\"stream type\": "), -3);
    EXPECT_EQ(CountOf(page.Statuses(), "open stream success"), 1);
    ASSERT_EQ(onvif_switch_stream_type(session, kMainStream), 0);
    ASSERT_TRUE(AwaitOnvif([&] { return CountOf(page.Statuses(), "open stream success") == 2; }));
    // One "start open stream" from the first opening and one from the switch; the two earlier
    // calls added none.
    EXPECT_EQ(CountOf(page.Statuses(), "start open stream"), 2);
    EXPECT_TRUE(AwaitOnvif([&] { return onvif_capture_picture(session, PictureRequest(still).c_str()) == 0; }));

    EXPECT_EQ(onvif_stop_preview(session), 0);
    // Counted after the stop returns; any status arriving in the next 1.5 seconds would make the
    // sizes differ.
    const std::size_t heard = page.Statuses().size();
    AwaitOnvifFor(1500);
    EXPECT_EQ(page.Statuses().size(), heard);
}

TEST_F(OnvifPreviewTest, RefusedStartsLeaveNoSession)
{
    void* device = NewDevice();
    _preview_param_ p{};
    p.device = device;
    // The text is cut off on purpose. The parameter struct is then reused, with one field changed
    // before each further refusal.
    p.json = "{\"channel\": 0, \"stream type\": ";
    EXPECT_EQ(onvif_start_preview(&p), nullptr) << "bad JSON";
    p.json = kSubStream;
    EXPECT_EQ(onvif_start_preview(&p), nullptr) << "not logged in";
    p.device = nullptr;
    EXPECT_EQ(onvif_start_preview(&p), nullptr);
    char now[32];
    EXPECT_EQ(qt_get_current_time(VENDOR_ONVIF, nullptr, now, sizeof now), -5);
}

}  // namespace
