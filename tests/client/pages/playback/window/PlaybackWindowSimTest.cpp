// A playback window against the simulated recorder through the real device facade and SDK
// wrapper: the recording is painted into the window's video area, the title follows the
// position, speeds reach the device, and the end of the recording, another client's
// playback and dropped links stop the window. Runs under Xvfb (the view draws with OpenGL).

#include <gtest/gtest.h>

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "DevSim.h"
#include "DeviceItemTestSupport.h"
#include "GlAvailable.h"
#include "GlobalArg.h"
#include "LiveTestSupport.h"
#include "Model_ServiceLocator.h"
#include "PlayLibraryEnvironment.h"
#include "PlaybackRecordLists.h"
#include "PlaybackWindowSupport.h"
#include "VNCurUserRight.h"
#include "VNUser.h"
#include "VideoViewProbe.h"
#include "VnIndexObject.h"
#include "Widget_Playback_TimeCtrl.h"
#include "Widget_Playback_Video.h"
#include "vnChannelData.h"
#include "TestParts.h"

using namespace devitemtest;

namespace {

VN_TEST_ENVIRONMENT(new vntest::PlayLibraryEnvironment);

constexpr quint64 kDeviceId = 31;
// 2024-05-06 10:00:00 UTC, the calendar of the device's times.
constexpr uint64_t kBeginUs = 1714989600ull * 1000000ull;
// The simulator refuses the next playback with this code; in the test below it ends as toast 1146
// and a stopped window.
constexpr uint16_t kAckDevicePlayback = 322;
constexpr int kTextOtherClientPlays = 1146;
constexpr int kLoginWaitMs = 20000;
constexpr int kPlayWaitMs = 15000;

// Open() builds the parts in the order they depend on each other: simulator, services, device,
// login, user, channel, timeline, window. TearDown() undoes this from the window back to the
// simulator. The window gets plain pointers to the slot, the timeline and the channel, so these
// have to outlive it.
class PlaybackWindowSim : public ::testing::Test {
protected:
    // A recorder with a recording of `seconds` on channel 0, logged in straight, and window
    // 0 bound to channel 0 for the recording's span.
    void Open(int seconds)
    {
        if (!vntest::GlAvailable()) GTEST_SKIP() << "no OpenGL";
        devsim::DevSimConfig config;
        config.users = {{"admin", "123456"}};
        config.channels = 4;
        config.login.kind = devsim::SimDeviceKind::Nvr;
        sim = std::make_unique<devsim::CDevSim>(config);
        ASSERT_TRUE(sim->Start(0));
        // `seconds` decides what a test can observe: 3 lets the recording run out while the test
        // waits, 30 leaves room for speed changes, dropped links and reopened streams before the
        // end.
        devsim::SimRecordingSpec spec;
        spec.seconds = seconds;
        spec.beginUs = kBeginUs;
        sim->RecordingStore().AddTestMedia(0, spec);
        sim->Playback().SetSpeed(1);

        services = std::make_unique<Services>(1);
        dev = MakeDevice(kDeviceId, sim->Port());
        // The log is attached before login() so that the "connect 1 0" awaited below cannot be
        // missed.
        log = std::make_unique<SignalLog>(dev.get());
        services->addDevice(dev.get());
        dev->login(true);
        // Login finishes asynchronously, and the window is bound only after it has succeeded. On a
        // timeout the signals seen so far are printed.
        ASSERT_TRUE(WaitUntil([&] { return log->has("connect 1 0"); }, kLoginWaitMs)) << log->joined();
        auto* user = new VNUser;
        user->m_nType = VNUser::kTypeSuper;
        Model_ServiceLocator::setCurUser(user);

        channel = std::make_unique<vnChannelData>(nullptr);
        channel->m_nDeviceID = kDeviceId;
        *GlobalArg::supportPlayBackWnd() = 16;
        timeline = std::make_unique<Widget_Playback_TimeCtrl>(nullptr);
        // The timeline's file spans a full minute whatever `seconds` is. With Open(3) the stream
        // therefore runs out 57 seconds before the listed end.
        pbtest::AddRecordFile(timeline.get(), 0, "2024-05-06 10:00:00", "2024-05-06 10:01:00");
        window = std::make_unique<Widget_Playback_Video>(nullptr, &slot);
        window->setWndIndex(0);
        window->setTimeControl(timeline.get());
        window->setChannel(channel.get());
        window->setStartRecoedInfo(QStringLiteral("2024-05-06 10:00:00"), QStringLiteral("2024-05-06 10:01:00"),
                                   QStringLiteral("main stream"), 1);
        window->resize(400, 300);
        window->show();
        // The spy is made last, so it counts signals from play() onwards and none from the setup
        // above.
        ended = std::make_unique<QSignalSpy>(window.get(), &Widget_Playback_Video::otherClientPbNow);
    }

    // Also runs when Open() returned early, hence the null checks before stop() and logout(). The
    // window goes before the timeline and channel it points to. Drain() comes after the logout,
    // while the log and the device still exist to receive what was posted, and the simulator goes
    // last because the device is connected to it.
    void TearDown() override
    {
        if (window) window->stop();
        window.reset();
        timeline.reset();
        channel.reset();
        Model_ServiceLocator::setCurUser(nullptr);
        if (dev) dev->logout();
        Drain();
        log.reset();
        dev.reset();
        services.reset();
        sim.reset();
    }

    // Finds the drawing area by its object name, so renaming that child of the window makes this
    // return null.
    QWidget* videoArea() const { return window->findChild<QWidget*>(QStringLiteral("video")); }

    std::unique_ptr<devsim::CDevSim> sim;
    std::unique_ptr<Services> services;
    std::unique_ptr<DeviceIteminfo> dev;
    std::unique_ptr<SignalLog> log;
    std::unique_ptr<vnChannelData> channel;
    std::unique_ptr<Widget_Playback_TimeCtrl> timeline;
    // Being a plain member, the slot lives until the fixture itself is destroyed, which is after
    // TearDown() has deleted the window that was given its address.
    VnIndexObject slot;
    std::unique_ptr<Widget_Playback_Video> window;
    std::unique_ptr<QSignalSpy> ended;
};

TEST_F(PlaybackWindowSim, PlaysTheRecordingIntoItsVideoAreaWithTheTitleFollowing)
{
    Open(30);
    // These checks tell a broken setup from a failing play(): the window must have found its
    // device, and the current user must hold the playback right for the channel.
    ASSERT_NE(window->m_pDev, nullptr);
    ASSERT_NE(Model_ServiceLocator::getCurUserRight(), nullptr);
    ASSERT_TRUE(Model_ServiceLocator::getCurUserRight()->isPermissionChannelPlayback(channel.get()));
    window->play();
    ASSERT_TRUE(window->m_bPlaying);
    EXPECT_TRUE(vntest::Pump([&] { return vntest::ShowsThePattern(videoArea()); }, kPlayWaitMs));
    ASSERT_TRUE(vntest::Pump([&] { return pbtest::TitleTime(window.get()).startsWith("2024-05-06 10:00:"); },
                             kPlayWaitMs))
        << pbtest::TitleTime(window.get()).toStdString();
    const QString first = pbtest::TitleTime(window.get());
    // The title is zero-padded from year to second, so comparing strings compares times:
    // "2024-05-06 10:00:02" is greater than "2024-05-06 10:00:01". An empty title is smaller than
    // both and cannot pass for progress.
    EXPECT_TRUE(vntest::Pump([&] { return pbtest::TitleTime(window.get()) > first; }, kPlayWaitMs)) << first.toStdString();
    // The position reaches the timeline entry of window 0 as well. The recording begins at 10:00
    // UTC, so hour 10 also shows that no time zone shift was applied.
    EXPECT_EQ(timeline->getWndRecTime(0)->playTime.hour(), 10);

    // Speeds the device takes.
    EXPECT_EQ(window->faster(), 0);
    EXPECT_EQ(pbtest::TitleSpeed(window.get()), QStringLiteral(">>2x"));
    // One step slower from 2x gives 1/2 and not normal speed, because changing direction starts
    // the other sequence at its first entry.
    EXPECT_EQ(window->slower(), 0);
    EXPECT_EQ(pbtest::TitleSpeed(window.get()), QStringLiteral(">>1/2"));
    EXPECT_EQ(window->normalPlay(), 0);
    EXPECT_EQ(pbtest::TitleSpeed(window.get()), QString());

    // Once stopped, nothing the session still reports reaches the window.
    window->stop();
    // The simulator learns of the stop over the link, so its count of running playbacks is waited
    // for. The further 500 ms give late reports time to arrive before the signal count is checked.
    EXPECT_TRUE(WaitUntil([&] { return sim->Playback().RunningCount() == 0; }));
    Spin(500);
    EXPECT_EQ(ended->count(), 0);
    EXPECT_EQ(pbtest::TitleTime(window.get()), QString());
}

TEST_F(PlaybackWindowSim, TheEndOfTheRecordingStopsTheWindow)
{
    Open(3);
    window->play();
    ASSERT_TRUE(window->m_bPlaying);
    // The window has to stop by itself here, as the test never calls stop(). The limit is ten
    // times the three seconds of recording.
    EXPECT_TRUE(WaitUntil([&] { return !window->m_bPlaying; }, 30000));
    EXPECT_EQ(ended->count(), 1);
    EXPECT_EQ(window->m_pHandle, nullptr);
}

TEST_F(PlaybackWindowSim, AnotherClientsPlaybackStopsTheWindowWithANotice)
{
    Open(30);
    // Armed before play(), since the refusal applies to the next opening. The toast marker is also
    // set first, so that an older toast cannot satisfy the check at the end.
    sim->Playback().RefuseNext(kAckDevicePlayback);
    livetest::MarkToasts();
    window->play();
    // This wait would also end if play() had failed at once; the signal count and the toast below
    // are what show that the refusal reached the window.
    EXPECT_TRUE(WaitUntil([&] { return !window->m_bPlaying; }, kPlayWaitMs));
    EXPECT_EQ(ended->count(), 1);
    EXPECT_EQ(livetest::LastToast(), livetest::Text(kTextOtherClientPlays));
}

// A dropped link closes the stream, which the wrapper opens again: the window plays on. The
// device's logout is what stops it.
TEST_F(PlaybackWindowSim, ADroppedLinkResumesAndTheLogoutStopsTheWindow)
{
    Open(30);
    window->play();
    ASSERT_TRUE(vntest::Pump([&] { return pbtest::TitleTime(window.get()) >= "2024-05-06 10:00:01"; }, kPlayWaitMs));
    // Created once the window is playing, so the state change of the start is not counted.
    QSignalSpy states0(window.get(), &Widget_Playback_Video::updatePbPlayState);
    sim->DropLinks();
    // The first opening is the one from play(), so a second one means that the stream was opened
    // again after the drop.
    ASSERT_TRUE(WaitUntil([&] { return sim->Playback().Openings().size() >= 2; }, kPlayWaitMs));
    // Read after the reopening: the position has to pass this value, which a picture standing
    // still would not do.
    const QString dropped = pbtest::TitleTime(window.get());
    EXPECT_TRUE(vntest::Pump([&] { return pbtest::TitleTime(window.get()) > dropped; }, kPlayWaitMs))
        << dropped.toStdString();
    EXPECT_TRUE(window->m_bPlaying);

    EXPECT_EQ(states0.count(), 0) << "a link that comes back at once stops nothing";
    QSignalSpy states(window.get(), &Widget_Playback_Video::updatePbPlayState);
    // The checks after this call do not wait, so the window must already be stopped when logout()
    // returns. Unlike a dropped link, a logout also unbinds the channel and empties the window's
    // record files in the timeline.
    dev->logout();
    EXPECT_FALSE(window->m_bPlaying);
    EXPECT_EQ(states.count(), 1);
    EXPECT_EQ(window->getChannel(), nullptr);
    EXPECT_EQ(timeline->getAllRecFilesCount(0), 0);
    EXPECT_TRUE(WaitUntil([&] { return sim->Playback().RunningCount() == 0; }));
}

// A link that drops and stays down: the stream stands still, and the window stops with the
// device's disconnection notice within seconds instead of showing a frozen picture.
TEST_F(PlaybackWindowSim, ALinkThatDropsAndStaysDownStopsTheWindowWithANotice)
{
    Open(30);
    window->play();
    ASSERT_TRUE(vntest::Pump([&] { return pbtest::TitleTime(window.get()) >= "2024-05-06 10:00:01"; }, kPlayWaitMs));
    QSignalSpy states(window.get(), &Widget_Playback_Video::updatePbPlayState);
    livetest::MarkToasts();
    // New links are refused before the existing ones are dropped. In the other order the wrapper
    // could reconnect in between, and the window would play on.
    ASSERT_TRUE(sim->SetRefuseLinks(true));
    sim->DropLinks();
    EXPECT_TRUE(WaitUntil([&] { return !window->m_bPlaying; }, kPlayWaitMs));
    EXPECT_EQ(states.count(), 1);
    EXPECT_EQ(livetest::LastToast(), livetest::Text(500));
    EXPECT_EQ(pbtest::TitleTime(window.get()), QString());
    EXPECT_EQ(window->getChannel(), channel.get()) << "the channel stays for a later play";
    ASSERT_TRUE(sim->SetRefuseLinks(false));
}

}  // namespace
