// The remote playback page in the whole client against the device simulator: the live view
// opens the page, the operator ticks channels in its tree and searches, and the simulator's
// recordings fill the calendar and the timeline. Each test starts its own client, so each
// runs in a process of its own. Needs an X display with OpenGL (Xvfb).

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLabel>

#include <cstdlib>

#include "DeviceIteminfo.h"
#include "Dialog_TitleBar.h"
#include "LiveClientSupport.h"
#include "MainWindow.h"
#include "Model_MsgHelper.h"
#include "PlaybackClientPage.h"
#include "Model_ServiceLocator.h"
#include "VNEquipmentModel.h"
#include "PlaybackRecordLists.h"
#include "VNPreview.h"
#include "VnCalendar.h"
#include "Widget_Playback.h"
#include "Widget_Playback_TimeCtrl.h"
#include "Widget_Playback_Video.h"
#include "Widget_Popup.h"
#include "XmlLanguage.h"
#include "vnItemData.h"
#include "vnTreeModel.h"

namespace {

using namespace liveview_client;

// Upper limit for the page to appear after the playback action. Running out of it yields a null
// page, which callers check before they use it.
constexpr int kPageWaitMs = 10000;
// Twice the page limit, for the steps that depend on the device's answers: the month search behind
// the calendar marks, and the login of the ONVIF camera.
constexpr int kSearchWaitMs = 20000;

// Builds the simulator's date and time from a day and a clock time. The braces zero any field not
// set below, and month and day keep QDate's counting from 1. The casts narrow without a check, so
// h, mi and s must already be valid clock values.
devsim::SimDateTime at(const QDate& day, int h, int mi, int s)
{
    devsim::SimDateTime t{};
    t.year = uint16_t(day.year());
    t.month = uint8_t(day.month());
    t.day = uint8_t(day.day());
    t.hour = uint8_t(h);
    t.minute = uint8_t(mi);
    t.second = uint8_t(s);
    return t;
}

// Drops the date, so two results compare correctly only within one day: 23:50 of yesterday would
// sort after 08:00 of today.
QTime timeOfDay(const DateTime& t)
{
    return QTime(t.hour, t.minute, t.second);
}

// Takes the live view's own way to the page. The result is null when the page is not visible
// within kPageWaitMs, so each caller asserts on it first.
Widget_Playback* openPlayback(Live& live)
{
    live.page->OnPlayback();
    return playback_client::shownPlaybackPage(kPageWaitMs);
}

// The page holds 16 windows whatever the layout. Layout 1, which it opens with, shows windows 0 to
// 3 and keeps the other twelve hidden.
TEST(PlaybackClient, ThePlaybackActionShowsThePageWithFourWindows)
{
    runClient([](Live& live) {
        Widget_Playback* page = openPlayback(live);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(page->isVisible());
        EXPECT_EQ(page->objectName(), QStringLiteral("Remote_PlayBack"));
        EXPECT_EQ(page->currentLayout(), 1);
        for (int i = 0; i < 16; ++i) {
            Widget_Playback_Video* window = page->windows().at(i);
            EXPECT_EQ(window->isVisible(), i < 4) << i;
            auto* title = window->findChild<QLabel*>(QStringLiteral("window"));
            ASSERT_NE(title, nullptr);
            // Titles count from 1 while windows count from 0, so window 0 reads 1 and window 15
            // reads 16. The hidden windows carry their titles too.
            EXPECT_EQ(title->text(), LoadStringFromID(314).arg(i + 1));
        }
    });
}

// Follows records from the simulator to the calendar marks and then to the timeline rows. The
// records are added before the client starts, so the first month search can already find them.
TEST(PlaybackClient, TicksMarkTheCalendarAndTheSearchFillsTheTimeline)
{
    liveclient::Run run;
    QString error;
    ASSERT_TRUE(run.prepare(&error)) << error.toStdString();
    const QDate today = QDate::currentDate();
    // Indexed by channel and paired with the colours array further down: channel 2 records with
    // type 4 and its file must be drawn in 0xFFFF00.
    const uint32_t types[] = {1, 2, 4, 8};
    for (uint32_t channel = 0; channel < 4; ++channel) {
        run.sim().Records().Add({channel, at(today, 8, 0, 0), at(today, 8, 10, 0), types[channel], 4096});
    }
    // Crosses midnight on purpose: 20 minutes from yesterday 23:50 to today 00:10. It has to mark
    // both days and appear in today's search.
    run.sim().Records().Add({0, at(today.addDays(-1), 23, 50, 0), at(today, 0, 10, 0), 1, 4096});
    runClient(run, [&](Live& live) {
        Widget_Playback* page = openPlayback(live);
        ASSERT_NE(page, nullptr);
        vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
        for (vnChannelData* ch : live.channels) {
            ASSERT_TRUE(tree->setData(tree->getModelIndex(ch), Qt::Checked, vnItemData::kRoleRemotePbCheck));
        }
        page->calendar()->setSelectDate(today);
        EXPECT_TRUE(liveclient::WaitUntil([&] { return page->calendar()->curDateHasRecord(); }, kSearchWaitMs));
        // On the first of a month yesterday lies in the month before, which the calendar is not
        // showing, so its mark is checked only when both days share a month.
        if (today.addDays(-1).month() == today.month()) {
            page->calendar()->setSelectDate(today.addDays(-1));
            EXPECT_TRUE(page->calendar()->curDateHasRecord());
            // Back to today before the search, since the checks after it expect today's files.
            page->calendar()->setSelectDate(today);
        }

        page->searchRecFilesByDay();  // returns when the last channel's answers are in
        // Plain RGB values without alpha are enough, because QColor built from a QRgb ignores the
        // alpha bits and is opaque.
        const QRgb colours[] = {0x00FF00, 0xFF0000, 0xFFFF00, 0x0081C7};
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            QList<_recfile_info_t>* files = page->timeline()->getAllRecFiles(i);
            ASSERT_NE(files, nullptr);
            bool found = false;
            for (const _recfile_info_t& file : *files) {
                const QTime begin = timeOfDay(file.fileInfo.begin);
                const QTime end = timeOfDay(file.fileInfo.end);
                // Picks the file by a moment it must cover instead of by exact bounds. 08:05 lies
                // inside 08:00 to 08:10, while channel 0's other file ends at 00:10 and is passed
                // over, so its colour is not compared here.
                if (begin <= QTime(8, 5) && QTime(8, 5) <= end) {
                    found = true;
                    EXPECT_EQ(file.color, QColor(colours[i]));
                }
            }
            EXPECT_TRUE(found);
            // The search also assigns channels to windows, in the order of the ticks: channel i
            // goes to window i.
            EXPECT_EQ(page->windows().at(i)->getChannel(), live.channels.at(i));
        }
        // Channel 0's file from yesterday shows from midnight on.
        bool fromMidnight = false;
        for (const _recfile_info_t& file : *page->timeline()->getAllRecFiles(0)) {
            // The begin must have been cut to the searched day. Left at 23:50 it would not equal
            // 00:00, and the flag would stay false.
            fromMidnight = fromMidnight || timeOfDay(file.fileInfo.begin) == QTime(0, 0);
        }
        EXPECT_TRUE(fromMidnight);
    });
}

// The month search asks the device for each ticked channel alone, so the calendar marks only
// the days on which a ticked channel recorded.
TEST(PlaybackClient, TheMonthSearchAsksOnlyForTheTickedChannels)
{
    liveclient::Run run;
    QString error;
    ASSERT_TRUE(run.prepare(&error)) << error.toStdString();
    const QDate today = QDate::currentDate();
    // A neighbouring day that stays in the same month: yesterday, or on the 1st the 2nd. In
    // another month it could not show whether the month search marked it.
    const QDate other = today.day() > 1 ? today.addDays(-1) : today.addDays(1);
    run.sim().Records().Add({0, at(today, 8, 0, 0), at(today, 8, 10, 0), 1, 4096});
    // An unticked channel's recording on another day of the month.
    run.sim().Records().Add({2, at(other, 8, 0, 0), at(other, 8, 10, 0), 1, 4096});
    runClient(run, [&](Live& live) {
        Widget_Playback* page = openPlayback(live);
        ASSERT_NE(page, nullptr);
        vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
        // Channel 0 has a record and channel 1 has none, and both are ticked. Channel 2, which
        // holds the other day's record, stays unticked.
        for (int i : {0, 1}) {
            ASSERT_TRUE(tree->setData(tree->getModelIndex(live.channels.at(i)), Qt::Checked,
                                      vnItemData::kRoleRemotePbCheck));
        }
        page->calendar()->setSelectDate(today);
        ASSERT_TRUE(liveclient::WaitUntil([&] { return page->calendar()->curDateHasRecord(); }, kSearchWaitMs));
        // Channel 0's answer alone can end the wait above, so this leaves time for further month
        // queries to reach the simulator before they are collected.
        liveclient::Spin(500);
        std::vector<std::vector<uint32_t>> asked;
        for (const devsim::SimMessage& query : run.sim().Requests(devsim::CSimRecordHandler::kRecordQuery)) {
            // Other record queries share the message type, so the subtype singles out the month
            // queries. The channels are then read from the mask in the body.
            if (query.head.subType == devsim::CSimRecordHandler::kMonthOutline) {
                asked.push_back(devsim::CSimRecordHandler::MaskChannels(query.body));
            }
        }
        ASSERT_FALSE(asked.empty());
        for (const std::vector<uint32_t>& channels : asked) {
            // Each query must name exactly one ticked channel. A combined {0, 1} fails, and so
            // does any list with channel 2 in it.
            EXPECT_TRUE(channels == std::vector<uint32_t>{0} || channels == std::vector<uint32_t>{1})
                << "a month query asked for " << channels.size() << " channels";
        }
        page->calendar()->setSelectDate(other);
        EXPECT_FALSE(page->calendar()->curDateHasRecord()) << "marked by an unticked channel";
    });
}

// A run whose simulator holds a minute of the test pattern from today 08:00:00 on channels
// 0 .. channels-1, and the client's page after ticking those channels and searching today.
struct Recorded {
    // Google Test's ASSERT macros cannot be used in a constructor, so a failure is recorded with
    // EXPECT and left in prepared. Tests must assert on prepared before they start the client,
    // because a failed run holds no recordings.
    explicit Recorded(int channels) : count(channels)
    {
        QString error;
        prepared = run.prepare(&error);
        EXPECT_TRUE(prepared) << error.toStdString();
        if (!prepared) return;
        devsim::SimRecordingSpec spec;
        spec.seconds = 60;
        // Today's 08:00 is labelled UTC so that the clock figures go into the timestamp without a
        // time zone shift. Milliseconds become microseconds: the eight hours alone are 28,800,000
        // ms, or 28,800,000,000 us, which needs the 64-bit type.
        spec.beginUs = uint64_t(QDateTime(QDate::currentDate(), QTime(8, 0), Qt::UTC).toMSecsSinceEpoch()) * 1000u;
        for (int channel = 0; channel < channels; ++channel) {
            run.sim().RecordingStore().AddTestMedia(uint32_t(channel), spec);
        }
        run.sim().Playback().SetSpeed(1);
    }

    // Opens the page, ticks the channels and searches today; null when a step failed.
    Widget_Playback* search(Live& live)
    {
        Widget_Playback* page = openPlayback(live);
        if (page == nullptr) return nullptr;
        vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
        for (int i = 0; i < count; ++i) {
            tree->setData(tree->getModelIndex(live.channels.at(i)), Qt::Checked, vnItemData::kRoleRemotePbCheck);
        }
        // The search refuses to run while the shown month has no marked day, so the marks that
        // follow the ticks must arrive first.
        if (!liveclient::WaitUntil([&] { return page->calendar()->curMonthHasRecord(); }, kSearchWaitMs)) return nullptr;
        page->searchRecFilesByDay();
        for (int i = 0; i < count; ++i) {
            // The month mark can come from a single channel, so every ticked window is checked for
            // files. One empty row makes the whole search count as failed.
            if (page->timeline()->getAllRecFilesCount(i) == 0) return nullptr;
        }
        return page;
    }

    liveclient::Run run;
    int count;
    bool prepared = false;
};

// Follows one playback from start to stop on both sides: the window's flag, title and speed in the
// client, and the running sessions in the simulator.
TEST(PlaybackClient, PlayingWindowZeroOpensOnePlaybackWhoseTimeAdvances)
{
    Recorded recorded(1);
    ASSERT_TRUE(recorded.prepared);
    runClient(recorded.run, [&](Live& live) {
        Widget_Playback* page = recorded.search(live);
        ASSERT_NE(page, nullptr);
        Widget_Playback_Video* window = page->windows().at(0);
        // playOrPause is called without naming a window, so this makes sure the selected one is
        // the window examined below.
        ASSERT_EQ(page->m_pCurSelWnd, window);
        page->playOrPause();
        ASSERT_TRUE(window->m_bPlaying);
        // The state reads 2 during normal play, 1 after the faster presses below, and 0 in the
        // lost-device test once its window has stopped.
        EXPECT_EQ(page->playState(), 2);
        EXPECT_TRUE(liveclient::WaitUntil([&] { return recorded.run.sim().Playback().RunningCount() == 1; }, 10000));
        // Counts every opening so far, not just the running ones, so a playback that was opened,
        // dropped and opened again would show up here.
        EXPECT_EQ(recorded.run.sim().Playback().Openings().size(), 1u);
        auto* datetime = window->findChild<QLabel*>(QStringLiteral("datetime"));
        ASSERT_NE(datetime, nullptr);
        EXPECT_TRUE(liveclient::WaitUntil([&] { return datetime->text().startsWith(QDate::currentDate().toString("yyyy-MM-dd")); }, 10000));
        const QString first = datetime->text();
        // Comparing text works as comparing time because the fields are zero-padded and run from
        // year to second: "08:00:09" sorts before "08:00:10".
        EXPECT_TRUE(liveclient::WaitUntil([&] { return datetime->text() > first; }, 10000)) << first.toStdString();
        // The window's pointer on the timeline stands at the time its title shows.
        const QTime shown = QDateTime::fromString(datetime->text(), QStringLiteral("yyyy-MM-dd hh:mm:ss")).time();
        const QTime pointer = page->timeline()->getWndRecTime(0)->playTime;
        // Title and pointer are read one after the other and the title has whole seconds only, so
        // a difference of one second is accepted.
        EXPECT_LE(std::abs(pointer.secsTo(shown)), 1) << pointer.toString().toStdString();

        // Five faster presses walk 2x, 4x, 8x, 16x and start again at 2x.
        QList<int> steps;
        for (int i = 0; i < 5; ++i) {
            page->fasterVideo();
            steps << window->m_nFastSpeed;
        }
        // Steps 6, 7, 8 and 9 stand for 2x, 4x, 8x and 16x; the fifth press goes from 9 back to 6.
        EXPECT_EQ(steps, (QList<int>{6, 7, 8, 9, 6}));
        EXPECT_EQ(page->playState(), 1);

        page->stopVideo();
        EXPECT_FALSE(window->m_bPlaying);
        // The window's flag clears within stopVideo, but the simulator learns of the stop over the
        // connection, hence the wait.
        EXPECT_TRUE(liveclient::WaitUntil([&] { return recorded.run.sim().Playback().RunningCount() == 0; }, 10000));
    });
}

// A device that drops off the network during playback: its link ends at the heartbeat limit
// (five unanswered heartbeats five seconds apart), and the window playing it stops with a
// notice instead of keeping a frozen picture.
TEST(PlaybackClient, AWindowWhoseDeviceIsLostStopsWithANotice)
{
    // Five heartbeats times 5000 ms. With the slack added, the window has 30 seconds to stop.
    constexpr qint64 kHeartbeatLimitMs = 25000;
    constexpr qint64 kSlackMs = 5000;
    Recorded recorded(1);
    ASSERT_TRUE(recorded.prepared);
    runClient(recorded.run, [&](Live& live) {
        Widget_Playback* page = recorded.search(live);
        ASSERT_NE(page, nullptr);
        Widget_Playback_Video* window = page->windows().at(0);
        page->playOrPause();
        ASSERT_TRUE(window->m_bPlaying);
        auto* datetime = window->findChild<QLabel*>(QStringLiteral("datetime"));
        ASSERT_NE(datetime, nullptr);
        // Waits until the title shows a time, so that the loss hits a playback already under way
        // and the empty title checked later is a real change.
        ASSERT_TRUE(liveclient::WaitUntil(
            [&] { return datetime->text().startsWith(QDate::currentDate().toString("yyyy-MM-dd")); }, 10000));
        const QString before = lastToast();
        QElapsedTimer lost;
        lost.start();
        // The device answers nothing more and its playback stream ends.
        recorded.run.sim().SetSilent(true);
        // Silence is set first, so by the time the stream ends the device no longer replies to
        // anything the client may send.
        recorded.run.sim().Playback().DropSessions();
        EXPECT_TRUE(liveclient::WaitUntil([&] { return !window->m_bPlaying; }, int(kHeartbeatLimitMs + kSlackMs)))
            << "the window still plays after " << lost.elapsed() << " ms";
        EXPECT_LE(lost.elapsed(), kHeartbeatLimitMs + kSlackMs);
        EXPECT_EQ(lastToast(), LoadStringFromID(500)) << "before: " << before.toStdString();
        Widget_Popup* toast = Msg()->popup();
        ASSERT_NE(toast, nullptr);
        // The notice must not carry the failure style, so the style is checked as well as the
        // text.
        EXPECT_NE(toast->titleBar()->getStyleIndex(), Model_MsgHelper::kTitleStyleFailure);
        EXPECT_TRUE(datetime->text().isEmpty()) << datetime->text().toStdString();
        EXPECT_EQ(page->playState(), 0);
        EXPECT_EQ(window->getChannel(), live.channels.at(0)) << "the channel stays for a later play";
        recorded.run.sim().SetSilent(false);
    });
}

// In synchronised mode the page owns one session for all windows. It exists from playVideo until
// stopVideo, and the simulator still counts one running playback per channel, four here.
TEST(PlaybackClient, SynchronisedPlaybackStartsEveryWindowWithRecordsAsOneSession)
{
    Recorded recorded(4);
    ASSERT_TRUE(recorded.prepared);
    runClient(recorded.run, [&](Live& live) {
        Widget_Playback* page = recorded.search(live);
        ASSERT_NE(page, nullptr);
        page->switchSyncMode(true);
        page->playVideo();
        ASSERT_NE(page->syncSession(), nullptr);
        for (int i = 0; i < 4; ++i) {
            EXPECT_TRUE(page->windows().at(i)->m_bPlaying) << i;
        }
        EXPECT_TRUE(liveclient::WaitUntil([&] { return recorded.run.sim().Playback().RunningCount() == 4; }, 10000));
        page->fasterVideo();
        // The page tracks the speed for the whole session: after one press, to step 6, the next
        // step is 7.
        EXPECT_EQ(page->nextFasterStep(), 7);
        page->stopVideo();
        EXPECT_EQ(page->syncSession(), nullptr);
        for (int i = 0; i < 4; ++i) {
            EXPECT_FALSE(page->windows().at(i)->m_bPlaying) << i;
        }
        EXPECT_TRUE(liveclient::WaitUntil([&] { return recorded.run.sim().Playback().RunningCount() == 0; }, 10000));
    });
}

// Goes through the refusals in turn, each stage meeting the condition that stopped the one before.
// The order matters, since the first unmet condition decides the toast.
TEST(PlaybackClient, SearchesAreRefusedWithTheirReasons)
{
    Recorded recorded(1);
    ASSERT_TRUE(recorded.prepared);
    runClient(recorded.run, [&](Live& live) {
        Widget_Playback* page = openPlayback(live);
        ASSERT_NE(page, nullptr);
        // No marked day in the shown month.
        page->searchRecFilesByDay();
        EXPECT_EQ(lastToast(), LoadStringFromID(825));

        // A marked day but no ticked channel.
        page->calendar()->setRecordFlag(QDate::currentDate());
        // The mark set by hand gets past the month check, so the missing tick is now what stops
        // the search.
        page->searchRecFilesByDay();
        EXPECT_EQ(lastToast(), LoadStringFromID(285));

        // Channel 1 has no recordings.
        vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
        tree->setData(tree->getModelIndex(live.channels.at(1)), Qt::Checked, vnItemData::kRoleRemotePbCheck);
        // Ticking starts a month search of its own, and channel 1 has nothing to mark. The mark is
        // therefore set by hand only after this pause.
        liveclient::Spin(500);
        page->calendar()->setRecordFlag(QDate::currentDate());
        page->searchRecFilesByDay();
        EXPECT_EQ(lastToast(), LoadStringFromID(155));
        EXPECT_EQ(page->timeline()->getAllRecFilesCount(0), 0);

        // A search while a window plays.
        tree->setData(tree->getModelIndex(live.channels.at(1)), Qt::Unchecked, vnItemData::kRoleRemotePbCheck);
        // Ticks channel 0, which does have a recording, so the search succeeds and there is
        // something to play.
        ASSERT_NE(recorded.search(live), nullptr);
        page->playVideo();
        ASSERT_TRUE(page->windows().at(0)->m_bPlaying);
        page->searchRecFilesByDay();
        EXPECT_EQ(lastToast(), LoadStringFromID(826));
        page->stopVideo();
    });
}

// Mixes a channel of the simulated device with one of an ONVIF camera and expects the synchronised
// search to turn the pair down.
TEST(PlaybackClient, SynchronisedSearchRefusesChannelsOfAnotherMaker)
{
    liveclient::Options options;
    options.onvifCamera = true;
    options.onvifCameraListed = true;
    runClient(
        [](Live& live) {
            Widget_Playback* page = openPlayback(live);
            ASSERT_NE(page, nullptr);
            vnChannelData* camera = nullptr;
            liveclient::WaitUntil([&] {
                for (DeviceIteminfo* dev : Model_ServiceLocator::getDevicesModel()->m_devList) {
                    QList<vnChannelData*> chs;
                    Model_ServiceLocator::getGroupModel()->getChsForDev(dev->ID, chs, -1);
                    // The camera counts only once it is logged in and its channels are in the
                    // tree; the check for an empty list also guards front(). Until then camera
                    // stays null and the wait goes on.
                    if (dev->FactoryType == 3 && dev->m_connState == DeviceIteminfo::kConnLoggedIn && !chs.isEmpty()) {
                        camera = chs.front();
                    }
                }
                return camera != nullptr;
            }, kSearchWaitMs);
            ASSERT_NE(camera, nullptr) << "the ONVIF camera did not log in";
            vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
            for (vnChannelData* ch : {live.channels.at(0), camera}) {
                ASSERT_TRUE(tree->setData(tree->getModelIndex(ch), Qt::Checked, vnItemData::kRoleRemotePbCheck));
            }
            liveclient::Spin(500);
            // Marked by hand so that the search gets past the month check whatever the two devices
            // have recorded.
            page->calendar()->setRecordFlag(QDate::currentDate());
            page->switchSyncMode(true);
            page->searchRecFilesByDay();
            EXPECT_EQ(lastToast(), LoadStringFromID(278));
        },
        options);
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Comes after InitGoogleTest, which removes the test flags it recognises from argc and argv,
    // so the client receives only what is left.
    liveview_client::setArguments(argc, argv);
    return RUN_ALL_TESTS();
}
