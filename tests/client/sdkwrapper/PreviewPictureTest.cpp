// A preview drawn into a video widget: the picture size, captures in the format their name
// asks for, and the view area, which waits for the first picture. Needs OpenGL (Xvfb).

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

#include "GlAvailable.h"
#include "PlayLibraryEnvironment.h"
#include "TestMedia.h"
#include "VideoViewProbe.h"
#include "WrapperTestSupport.h"
#include "vn_sdk_wrapper.h"
#include "TestParts.h"

namespace media = vn::testmedia;

namespace {

VN_TEST_ENVIRONMENT(new vntest::PlayLibraryEnvironment);

using vntest::Pump;

TEST(PreviewPicture, SizeCapturesAndViewArea)
{
    // The skip returns from the test before a device is started or a widget is shown, so a machine
    // without OpenGL runs none of the steps below.
    if (!vntest::GlAvailable()) GTEST_SKIP() << "no OpenGL 3.2 core context on this display";
    media::StreamSpec spec;
    spec.frames = 50;
    devsim::SimStreamSource source;
    for (const auto& f : media::VideoFrames(spec)) source.frames.push_back(f.bytes());
    auto sim = wraptest::StartDevice(wraptest::Answer(devsim::SimDeviceKind::Ipc), 1);
    ASSERT_TRUE(sim);
    sim->SetStreamSource(source);
    // Stalling has to be set before the preview opens: it holds the pictures back, so the checks
    // down to the early capture see a session that exists but has no picture yet.
    sim->Faults().stall = true;
    wraptest::Listener login;
    wraptest::Device device;
    ASSERT_EQ(vn_device_login(device.handle, wraptest::LoginText(sim->Port()).c_str(), &wraptest::Listener::OnStatus,
                              nullptr, &login),
              0);
    ASSERT_TRUE(login.WaitStatus("success"));

    QWidget host;
    host.resize(320, 240);
    host.show();
    _preview_param_ p{};
    p.device = device.handle;
    p.json = "{\"channel\": 0, \"stream type\": \"sub stream\", \"auto connect\": true}";
    p.window = &host;
    void* session = vn_start_preview(&p);
    ASSERT_NE(session, nullptr);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string early = (dir.path() + "/early.png").toStdString();
    // Starting from -1 shows that the call itself wrote the zeros; a successful return with
    // untouched outputs would fail the next two checks.
    int width = -1, height = -1;
    EXPECT_EQ(vn_get_frame_width_and_height(session, &width, &height), 0);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    const vn_rect quarter{0.25f, 0.25f, 0.75f, 0.75f};
    EXPECT_EQ(vn_adjust_render_frame_rect(session, &quarter), 0);
    EXPECT_EQ(vn_window_in_zoom_status(session), 0) << "no view area before the first picture";
    // The request is well formed, so -1 here stands for the missing picture; malformed JSON gives
    // -3 further down.
    EXPECT_EQ(vn_capture_picture(session, ("{\"picture name\": \"" + early + "\"}").c_str()), -1);

    sim->Faults().stall = false;
    // The size doubles as the signal for the first picture: it stays 0 until one has arrived, so
    // the captures below cannot run too early.
    ASSERT_TRUE(Pump([&] {
        vn_get_frame_width_and_height(session, &width, &height);
        return width != 0;
    }));
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 240);

    const struct {
        const char* name;
        const char* format;
    } cases[] = {{"still.jpg", "JPEG"}, {"still.png", "PNG"}};
    // The path's extension is the only thing in the request that differs between the two captures,
    // and each result is loaded with the format that extension asks for.
    for (const auto& c : cases) {
        const QString path = dir.path() + "/" + c.name;
        const std::string request = "{\"picture name\": \"" + path.toStdString() + "\"}";
        ASSERT_EQ(vn_capture_picture(session, request.c_str()), 0) << c.name;
        QImage image;
        ASSERT_TRUE(image.load(path, c.format)) << c.name << " holds " << c.format;
        EXPECT_EQ(image.width(), 320) << c.name;
        EXPECT_EQ(image.height(), 240) << c.name;
    }
    EXPECT_EQ(vn_capture_picture(session, "{\"picture name\": "), -3);

    EXPECT_EQ(vn_stop_preview(session), 0);
    // The stopped session's pointer is still passed on purpose: it must be answered with -5.
    EXPECT_EQ(vn_get_frame_width_and_height(session, &width, &height), -5);
}

}  // namespace
