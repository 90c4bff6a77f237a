// The playback window's session against a recording facade: what play sends and when it
// sends nothing, stop and restore, the title and the timeline pointer, seeking, the relay
// cap, the device's logout and the sound that follows the selection.

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include "DeviceItemTestSupport.h"
#include "LiveTestSupport.h"
#include "Model_ServiceLocator.h"
#include "PlaybackRecordLists.h"
#include "PlaybackWindowSupport.h"
#include "VNUser.h"
#include "Widget_Playback_TimeCtrl.h"
#include "Widget_Playback_Video.h"
#include "vnChannelData.h"

using namespace pbtest;

namespace {

constexpr int kTextNoPlaybackRight = 255;
constexpr int kTextRelayLimit = 996;

_WndInfo* Row(World& w, int index)
{
    return w.timeline->getWndRecTime(index);
}

TEST(PlaybackWindowPlay, OpensOneSessionWithTheSearchedRangeIntoItsVideoArea)
{
    World w;
    w.window->m_bSyncPlay = true;
    w.window->play();
    w.window->play();
    ASSERT_EQ(w.log.starts.size(), 1) << "a second play opens no second session";
    const QJsonObject request = QJsonDocument::fromJson(w.log.starts.first().toUtf8()).object();
    EXPECT_EQ(request, (QJsonObject{{"channel", 0},
                                    {"record type", 1},
                                    {"stream type", "main stream"},
                                    {"begin time", "2026-12-12 00:00:00"},
                                    {"end time", "2026-12-12 23:59:59"},
                                    {"sync play", true}}));
    EXPECT_EQ(w.log.views.front(), static_cast<void*>(w.window->findChild<QWidget*>(QStringLiteral("video"))));
    EXPECT_TRUE(w.window->m_bPlaying);
    EXPECT_EQ(w.window->m_nPlayState, Widget_Playback_Video::kNormal);
}

TEST(PlaybackWindowPlay, NothingStartsWithoutFilesRightsOrASession)
{
    World w;
    // A window whose timeline row is empty: no start, not even a message.
    auto empty = w.makeWindow(1);
    livetest::MarkToasts();
    empty->play();
    EXPECT_EQ(w.log.starts.size(), 0);
    EXPECT_EQ(livetest::LastToast(), QStringLiteral("marker toast"));

    // A refused start leaves the window stopped, without position poll or pointer.
    w.log.refuseStart = true;
    w.window->play();
    EXPECT_FALSE(w.window->m_bPlaying);
    w.log.timeResult = 0;
    w.window->SetTitelTime();
    EXPECT_EQ(TitleTime(w.window.get()), QString());
    EXPECT_FALSE(Row(w, 0)->bShowPointer);

    // An account user without the channel's playback right gets the toast only.
    w.log.refuseStart = false;
    Model_ServiceLocator::vn_nLoginType = 0;
    auto* ordinary = new VNUser;
    ordinary->m_nType = 1;
    Model_ServiceLocator::setCurUser(ordinary);
    w.window->play();
    EXPECT_EQ(w.log.starts.size(), 0);
    EXPECT_EQ(livetest::LastToast(), livetest::Text(kTextNoPlaybackRight));
}

TEST(PlaybackWindowPlay, TheTitleAndThePointerFollowThePolledPosition)
{
    World w;
    w.window->play();
    EXPECT_TRUE(Row(w, 0)->bShowPointer);
    w.log.playTime = "2026-12-12 10:20:30";
    w.window->SetTitelTime();
    EXPECT_EQ(TitleTime(w.window.get()), QStringLiteral("2026-12-12 10:20:30"));
    EXPECT_EQ(Row(w, 0)->playTime, QTime(10, 20, 30));

    // A failed poll and a text that is no time keep what was shown.
    w.log.timeResult = -1;
    w.window->SetTitelTime();
    EXPECT_EQ(TitleTime(w.window.get()), QStringLiteral("2026-12-12 10:20:30"));
    w.log.timeResult = 0;
    w.log.playTime = "garbage";
    w.window->SetTitelTime();
    EXPECT_EQ(Row(w, 0)->playTime, QTime(10, 20, 30));

    w.window->stop();
    EXPECT_EQ(TitleTime(w.window.get()), QString());
    EXPECT_FALSE(Row(w, 0)->bShowPointer);
}

TEST(PlaybackWindowPlay, StopEndsTheSessionAndRestoreReturnsToWhereItStopped)
{
    World w;
    w.window->play();
    w.log.playTime = "2026-12-12 10:40:00";
    w.window->SetTitelTime();
    w.window->stop();
    ASSERT_EQ(w.log.stops.size(), 1u);
    EXPECT_FALSE(w.window->m_bPlaying);
    EXPECT_EQ(w.window->m_nPlayState, Widget_Playback_Video::kStopped);

    w.window->restorePlay();
    EXPECT_EQ(w.log.starts.size(), 2);
    EXPECT_EQ(w.log.seeks, QStringList{QStringLiteral("2026-12-12 10:40:00")});

    // A second stop of a stopped window clears the restart mark.
    w.window->stop();
    w.window->stop();
    w.window->restorePlay();
    EXPECT_EQ(w.log.starts.size(), 2);

    // A synchronised window leaves its session to the page's synchronised session.
    w.window->m_bSyncPlay = true;
    w.window->play();
    w.window->stop();
    EXPECT_EQ(w.log.stops.size(), 2u);
    EXPECT_FALSE(w.window->m_bPlaying);
}

TEST(PlaybackWindowPlay, ASeekStartsAStoppedWindowAtTheTimeOfItsDay)
{
    World w;
    w.window->changeVideoPlayTime(QTime(10, 30, 0));
    EXPECT_TRUE(w.window->m_bPlaying);
    EXPECT_EQ(w.log.seeks, QStringList{QStringLiteral("2026-12-12 10:30:00")});

    // A window without files refuses every time.
    auto empty = w.makeWindow(1);
    empty->changeVideoPlayTime(QTime(10, 30, 0));
    EXPECT_FALSE(empty->m_bPlaying);
    EXPECT_EQ(w.log.seeks.size(), 1);
}

// The maker's P2P devices reached through the relay play five minutes at a time; the test
// shortens the cap.
TEST(PlaybackWindowPlay, TheRelayCapStopsOnlyTheSessionItWasStartedFor)
{
    const struct {
        const char* id;
        int relayMode;
        bool capped;
    } cases[] = {
        {"vnv0123456789012345", 1, true},   // 19 characters, any case
        {"VNV01234567890123456", 1, false}, // 20 characters
        {"VNV0123456789", 0, false},        // not through the relay
        {"ABC0123456789", 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        World w;
        w.device->P2PID = QString::fromLatin1(c.id);
        w.device->m_relayMode = c.relayMode;
        w.window->setRelayLimitMs(50);
        w.window->play();
        QTest::qWait(150);
        EXPECT_EQ(w.window->m_bPlaying, !c.capped);
        if (c.capped) {
            EXPECT_EQ(livetest::LastToast(), livetest::Text(kTextRelayLimit));
        }
    }

    // A capped session stopped early leaves no timer behind to stop the next, uncapped one.
    World w;
    w.device->P2PID = QStringLiteral("VNV0123456789");
    w.device->m_relayMode = 1;
    w.window->setRelayLimitMs(100);
    w.window->play();
    w.window->stop();
    w.device->m_relayMode = 0;
    w.window->play();
    QTest::qWait(250);
    EXPECT_TRUE(w.window->m_bPlaying);
}

// Exposes how many connections the device's logout signal has.
class CountingDevice : public DeviceIteminfo
{
public:
    CountingDevice() : DeviceIteminfo(false, nullptr) {}
    int logoutReceivers() const { return receivers(SIGNAL(DevLogout(qulonglong, int))); }
};

TEST(PlaybackWindowPlay, EachSearchBindsTheChannelButOneLogoutStopsTheWindowOnce)
{
    World w;
    auto* device = new CountingDevice;
    device->ID = 9;
    device->m_dev = w.device->m_dev;
    device->m_loginRsp = w.device->m_loginRsp;
    w.device->m_dev = nullptr;
    std::unique_ptr<DeviceIteminfo> owner(device);
    Model_ServiceLocator::vn_DevForDevLogin = device;
    w.channel->m_nDeviceID = 9;
    w.channel->m_nChannelNo = 2;
    w.window->setChannel(w.channel.get());
    w.window->setChannel(w.channel.get());
    w.window->setChannel(w.channel.get());
    EXPECT_EQ(device->logoutReceivers(), 1);

    QSignalSpy states(w.window.get(), &Widget_Playback_Video::updatePbPlayState);
    w.window->play();
    emit device->DevLogout(9, 3);  // another channel
    emit device->DevLogout(8, -1); // another device
    EXPECT_TRUE(w.window->m_bPlaying);
    EXPECT_EQ(states.count(), 0);
    emit device->DevLogout(9, 2);
    EXPECT_FALSE(w.window->m_bPlaying);
    EXPECT_EQ(w.window->getChannel(), nullptr);
    EXPECT_EQ(w.timeline->getAllRecFilesCount(0), 0);
    EXPECT_EQ(states.count(), 1);
    w.device.reset();
    Model_ServiceLocator::vn_DevForDevLogin = nullptr;
}

TEST(PlaybackWindowPlay, SelectingAnotherWindowClosesTheSoundOfTheOneBefore)
{
    World w;
    AddRecordFile(w.timeline.get(), 1, "2026-12-12 10:00:00", "2026-12-12 11:00:00");
    auto other = w.makeWindow(1);
    w.window->setSelected(true);
    w.window->play();
    other->play();
    QSignalSpy sound(w.window.get(), &Widget_Playback_Video::updateVideoSound);
    QSignalSpy index(other.get(), &Widget_Playback_Video::curIndexChanged);

    // Without open sound nothing is closed.
    other->setSelected(true);
    EXPECT_TRUE(w.log.sounds.empty());
    w.window->setSelected(true);
    w.window->openSound();
    other->setSelected(true);
    EXPECT_EQ(w.log.sounds, (std::vector<int>{1, 0}));
    EXPECT_FALSE(w.window->m_bSoundOpen);
    EXPECT_EQ(sound.count(), 2);
    EXPECT_EQ(w.slot.m_pCurSelWnd, other.get());
    ASSERT_EQ(index.count(), 2);
    EXPECT_EQ(index.last().at(0).toInt(), 1);
}

}  // namespace
