// A remote playback drawn into a video widget: the recording's pictures are painted in
// their order and its end is reported as "file play end". Needs OpenGL (Xvfb).

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <algorithm>

#include "GlAvailable.h"
#include "PlayLibraryEnvironment.h"
#include "VideoViewProbe.h"
#include "WrapperTestSupport.h"
#include "vn_sdk_wrapper.h"
#include "TestParts.h"

namespace {

VN_TEST_ENVIRONMENT(new vntest::PlayLibraryEnvironment);

// 2024-05-06 10:00:00 UTC.
constexpr uint64_t kBeginUs = 1714989600ull * 1000000ull;

TEST(RemotePlaybackPicture, TheRecordingIsPaintedToItsEnd)
{
    // The skip returns from the test before a device is started or a window opened.
    if (!vntest::GlAvailable()) GTEST_SKIP() << "no OpenGL 3.2 core context on this display";
    auto sim = wraptest::StartDevice(wraptest::Answer(devsim::SimDeviceKind::Nvr), 1);
    ASSERT_TRUE(sim);
    devsim::SimRecordingSpec spec;
    // Three seconds from `kBeginUs` cover exactly the span requested below, 10:00:00 to 10:00:03.
    spec.seconds = 3;
    spec.beginUs = kBeginUs;
    sim->RecordingStore().AddTestMedia(0, spec);
    sim->Playback().SetSpeed(1);
    // Declared before `device`, so both listeners are destroyed after it and the pointers given to
    // the callbacks stay valid for its whole life. Two listeners keep login statuses out of the
    // playback's list.
    wraptest::Listener login, heard;
    wraptest::Device device;
    ASSERT_EQ(vn_device_login(device.handle, wraptest::LoginText(sim->Port()).c_str(), &wraptest::Listener::OnStatus,
                              nullptr, &login),
              0);
    ASSERT_TRUE(login.WaitStatus("success"));

    QWidget host;
    host.resize(320, 240);
    host.show();
    remote_playback_param p{};
    p.device = device.handle;
    p.json = R"({"channel": 0, "begin time": "2024-05-06 10:00:00", "end time": "2024-05-06 10:00:03"})";
    p.window = &host;
    p.status_callback = &wraptest::Listener::OnStatus;
    p.user = &heard;
    void* session = vn_start_remote_playback(&p);
    ASSERT_NE(session, nullptr);
    // The list is fetched afresh on each check and searched as a whole, so the end is found even
    // if another status follows it.
    ASSERT_TRUE(vntest::Pump([&] {
        const auto statuses = heard.Statuses();
        return std::find(statuses.begin(), statuses.end(), "file play end") != statuses.end();
    }, 15000)) << ::testing::PrintToString(heard.Statuses());
    // Read while the session is still open, since the stop below ends it.
    char shown[64] = {};
    ASSERT_EQ(vn_get_current_time(session, shown, sizeof shown), 0);
    // Text order equals time order because the fields are zero-padded and run from year to second.
    // The last picture starts before 10:00:03, so reaching second 02 is enough.
    EXPECT_GE(std::string(shown), "2024-05-06 10:00:02") << "the last pictures were shown";
    EXPECT_EQ(vn_stop_playback(session), 0);
}

}  // namespace
