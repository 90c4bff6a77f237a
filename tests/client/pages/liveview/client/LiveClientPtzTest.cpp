// PTZ in the whole client: the live page's panel steers the selected channel of the
// simulated recorder, and the device receives each command with its words; each start the
// device took is logged; a refused right and a user without the PTZ right get the rights
// toast.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableWidget>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>

#include "DeviceIteminfo.h"
#include "DevicePtzQueue.h"
#include "GlobalArg.h"
#include "LiveClientSupport.h"
#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "VNEquipmentModel.h"
#include "vnChannelData.h"
#include "vnTreeModel.h"
#include "PTZControlWidget.h"
#include "PTZPushButton.h"
#include "PreviewVideoFrame.h"
#include "VNPreview.h"
#include "VNVideoScreen.h"
#include "Widget_Popup.h"
#include "XmlLanguage.h"
#include "vnDataBase.h"
#include "ui_PTZControlWidget.h"
#include "ui_VNPreview.h"

namespace {

using namespace liveview_client;

constexpr uint32_t kPtzChannelMask = 1u << 1;

liveclient::Options ptzClientOptions(bool right)
{
    liveclient::Options options;
    options.ptzChannels = kPtzChannelMask;
    options.ptzRight = right;
    return options;
}

// Opens a channel in a cell, selects it and shows the PTZ panel, which the channel enables.
PTZControlWidget* ptzPanelFor(Live& live, vnChannelData* ch)
{
    doubleClick(live.tree, ch);
    PTZControlWidget* panel = live.page->ui->m_pPtzControl;
    if (!liveclient::WaitUntil([&] { return live.grid->m_pCurVideo != nullptr && panel->isEnabled(); }, 30000)) {
        ADD_FAILURE() << "the channel was not selected with its PTZ panel enabled (cell "
                      << (live.grid->m_pCurVideo != nullptr) << ", panel " << panel->isEnabled() << ")";
        return nullptr;
    }
    live.page->ui->m_pBtnPTZ->click();
    return panel;
}

void pressDisc(PTZControlWidget* panel, QPoint at, bool release)
{
    if (release) {
        QTest::mouseRelease(panel->ui->PtzDisc, Qt::LeftButton, Qt::NoModifier, at);
    } else {
        QTest::mousePress(panel->ui->PtzDisc, Qt::LeftButton, Qt::NoModifier, at);
    }
}

struct PtzWords {
    uint32_t command, flag, speed, param0, param1;
};

::testing::AssertionResult ptzSentAs(const devsim::SimPtzCommand& c, const PtzWords& w)
{
    if (c.channel == 1 && c.command == w.command && c.flag == w.flag && c.speed == w.speed && c.param0 == w.param0 &&
        c.param1 == w.param1) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << c.Text() << " words " << c.param0 << "," << c.param1;
}

// Every PTZ command the page queued to the device has been answered to the page.
::testing::AssertionResult ptzAnswered(DeviceIteminfo* dev)
{
    if (dev == nullptr) return ::testing::AssertionFailure() << "no device";
    if (!liveclient::WaitUntil([&] { return dev->m_ptzQueue->pending() == 0; }, 20000)) {
        return ::testing::AssertionFailure() << dev->m_ptzQueue->pending() << " PTZ commands unanswered";
    }
    return ::testing::AssertionSuccess();
}

DeviceIteminfo* ch1Device(Live& live)
{
    return live.channels.at(1)->getDevice();
}

// The channel IDs of the PTZ entries (type 6, manner "set") of the operation log, read over a
// connection of the test's own.
QList<qint64> ptzLogChannels()
{
    QList<qint64> ids;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("ptzlog"));
        db.setDatabaseName(vnDataBase::databaseFileFor(*GlobalArg::settingConfigPath()));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("SELECT GroupChannelID FROM TOperationLog WHERE LogType = 6 AND Content = '5' "
                                      "ORDER BY ID"))) {
                while (q.next()) ids << q.value(0).toLongLong();
            }
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("ptzlog"));
    return ids;
}

void markToast()
{
    *Msg() << ToastKind::Success << QStringLiteral("ptz marker");
}

TEST(LiveClientPtz, DiscLensPresetAndCruiseReachTheRecorderWithTheirWords)
{
    runClient(
        [](Live& live) {
            PTZControlWidget* panel = ptzPanelFor(live, live.channels.at(1));
            ASSERT_NE(panel, nullptr);
            devsim::CSimPtzHandler& ptz = live.run.sim().Ptz();
            const QPoint up(72, 10);
            pressDisc(panel, up, false);
            pressDisc(panel, up, true);
            QTest::mousePress(panel->ui->PTZZoomIn, Qt::LeftButton);
            QTest::mouseRelease(panel->ui->PTZZoomIn, Qt::LeftButton);
            panel->ui->presettable->setCurrentCell(0, 0);
            panel->ui->m_preset_set->click();
            panel->ui->PTZ_Intervals->setValue(3);
            panel->ui->ptzhorizontalSlider->setValue(50);
            panel->ui->m_patrol_play->click();

            const PtzWords want[] = {
                {1, 0, 50, 0, 0}, {1, 1, 50, 0, 0}, {103, 1, 50, 0, 0}, {103, 2, 50, 0, 0},
                {91, 1, 3, 0, 0}, {51, 0, 1, 3, 50},
            };
            // The commands run on the device's PTZ worker; their answers come back later.
            ASSERT_TRUE(ptzAnswered(ch1Device(live)));
            const std::vector<devsim::SimPtzCommand> got = ptz.Commands();
            ASSERT_EQ(got.size(), std::size(want));
            for (std::size_t i = 0; i < got.size(); ++i) {
                EXPECT_TRUE(ptzSentAs(got[i], want[i])) << "command " << i;
            }
            EXPECT_EQ(panel->ui->presettable->item(0, 1)->text(), LoadStringFromID(202));
            EXPECT_EQ(ptz.Presets(1), (std::set<uint32_t>{1}));
            // The starts of the disc, the zoom and the cruise are logged; releases and the preset set
            // are not.
            const qint64 ch1 = qint64(live.channels.at(1)->m_nID);
            const QList<qint64> logged{ch1, ch1, ch1};
            EXPECT_TRUE(liveclient::WaitUntil([&] { return ptzLogChannels() == logged; }, 5000))
                << ptzLogChannels().size() << " PTZ entries";

            // The device refuses the right: the toast, and a set leaves no mark.
            ptz.SetAnswer(devsim::CSimPtzHandler::Answer::NoRight);
            markToast();
            pressDisc(panel, up, false);
            ASSERT_TRUE(ptzAnswered(ch1Device(live)));
            EXPECT_EQ(lastToast(), LoadStringFromID(183));
            pressDisc(panel, up, true);
            panel->ui->presettable->setCurrentCell(1, 0);
            panel->ui->m_preset_set->click();
            ASSERT_TRUE(ptzAnswered(ch1Device(live)));
            EXPECT_TRUE(panel->ui->presettable->item(1, 1)->text().isEmpty());
            EXPECT_EQ(ptz.Commands().size(), got.size() + 3);
            liveclient::Spin(1500);  // the log's batch is written once a second
            EXPECT_EQ(ptzLogChannels(), logged) << "a refused start is not logged";
        },
        ptzClientOptions(true));
}

// The device describes its channels only after the cell was selected and is playing, and
// later takes PTZ away from that channel: the panel follows both while the cell stays selected.
TEST(LiveClientPtz, ThePanelFollowsTheSelectedChannelsAbilitiesWhenTheyArriveAndChange)
{
    liveclient::Run run(ptzClientOptions(true));
    QString error;
    ASSERT_TRUE(run.prepare(&error)) << error.toStdString();
    run.sim().HoldChannelStatus(true);
    runClient(run, [](Live& live) {
        devsim::CDevSim& sim = live.run.sim();
        vnChannelData* ch1 = live.channels.at(1);
        PTZControlWidget* panel = live.page->ui->m_pPtzControl;
        doubleClick(live.tree, ch1);
        ASSERT_TRUE(liveclient::WaitUntil([&] {
            return live.grid->m_pCurVideo != nullptr && live.grid->m_pCurVideo->m_pChannel == ch1 &&
                   sim.SeenCount(devsim::CDevSim::kReportMsgType, devsim::CSimReportHandler::kChannelStatusReport) > 0;
        }, kPictureWaitMs)) << "the channel's cell was not selected, or the client never asked for its records";
        ASSERT_TRUE(waitPaints(live.grid->m_pCurVideo));
        EXPECT_FALSE(panel->isEnabled()) << "PTZ offered before the device described the channel";

        sim.HoldChannelStatus(false);
        EXPECT_TRUE(liveclient::WaitUntil([&] { return panel->isEnabled(); }, kPictureWaitMs))
            << "the panel stayed disabled after the channel's records offered PTZ";

        const devsim::SimChannel withPtz = sim.Channels().Channel(1);
        sim.Channels().SetAbilities(1, withPtz.abilities & ~devsim::SimChannel::kPtz);
        ASSERT_TRUE(sim.SetChannelOnline(1, true));
        EXPECT_TRUE(liveclient::WaitUntil([&] { return !panel->isEnabled(); }, kPictureWaitMs))
            << "the panel stayed enabled after the channel's state report withdrew PTZ";
    });
}

TEST(LiveClientPtz, AUserWithoutThePtzRightGetsTheToastOnPressAndReleaseAndNothingIsSent)
{
    runClient(
        [](Live& live) {
            PTZControlWidget* panel = ptzPanelFor(live, live.channels.at(1));
            ASSERT_NE(panel, nullptr);
            for (const bool release : {false, true}) {
                markToast();
                pressDisc(panel, QPoint(72, 10), release);
                EXPECT_EQ(lastToast(), LoadStringFromID(183)) << (release ? "release" : "press");
            }
            EXPECT_TRUE(live.run.sim().Ptz().Commands().empty());
        },
        ptzClientOptions(false));
}

// The longest time the GUI thread's event loop went without turning while work() ran (the
// loop is turned by work itself), from a 5 ms timer's ticks.
qint64 longestStallMs(const std::function<void()>& work)
{
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    clock.start();
    tick.start();
    liveclient::Spin(50);
    work();
    liveclient::Spin(50);
    tick.stop();
    return std::max(longest, clock.elapsed() - last);
}

TEST(LiveClientPtz, ASilentDeviceLeavesTheWindowAnsweringDuringAPressAndItsRelease)
{
    runClient(
        [](Live& live) {
            PTZControlWidget* panel = ptzPanelFor(live, live.channels.at(1));
            ASSERT_NE(panel, nullptr);
            // The cell's start (its first pictures) is over before the loop is watched.
            ASSERT_TRUE(waitPaints(live.grid->m_pCurVideo));
            liveclient::Spin(500);
            const QPoint up(72, 10);
            live.run.sim().SetSilent(true);
            const qint64 stall = longestStallMs([&] {
                pressDisc(panel, up, false);
                liveclient::Spin(300);
                pressDisc(panel, up, true);
                liveclient::Spin(300);
            });
            // A window that waited for the silent device would stand still for the SDK's 5 s
            // PTZ time-out; a loaded machine may hold the loop back a few hundred ms, and how
            // short the stalls are is the PTZ benchmark's figure.
            EXPECT_LT(stall, 2500) << "the event loop waited for the device during the press and release";
            EXPECT_EQ(ch1Device(live)->m_ptzQueue->pending(), 2) << "both wait for the silent device";
            live.run.sim().SetSilent(false);
            // The press the device never heard ends at the SDK's time-out; the release, sent
            // after it, stops the camera. Then a press and its release arrive in that order.
            ASSERT_TRUE(ptzAnswered(ch1Device(live)));
            const std::size_t before = live.run.sim().Ptz().Commands().size();
            ASSERT_GE(before, 1u);
            EXPECT_TRUE(ptzSentAs(live.run.sim().Ptz().Commands().back(), {1, 1, 50, 0, 0}));
            pressDisc(panel, up, false);
            pressDisc(panel, up, true);
            ASSERT_TRUE(ptzAnswered(ch1Device(live)));
            const std::vector<devsim::SimPtzCommand> got = live.run.sim().Ptz().Commands();
            ASSERT_EQ(got.size(), before + 2);
            EXPECT_TRUE(ptzSentAs(got[before], {1, 0, 50, 0, 0}));
            EXPECT_TRUE(ptzSentAs(got[before + 1], {1, 1, 50, 0, 0}));
        },
        ptzClientOptions(true));
}

std::vector<std::string> onvifOperations(liveclient::Run& run)
{
    std::vector<std::string> out;
    for (const onvifsim::SimPtzRequest& r : run.onvif().Ptz().Requests()) {
        out.push_back(r.operation == "PTZ.GotoPreset" ? r.operation + " " + r.presetToken : r.operation);
    }
    return out;
}

TEST(LiveClientPtz, OnAnOnvifCameraTheDiscMovesAndStopsPresetsGoAndCruiseSendsNothing)
{
    liveclient::Options options;
    options.onvifCamera = true;
    options.onvifCameraListed = true;
    runClient(
        [](Live& live) {
            vnChannelData* ch = onvifCameraChannel();
            ASSERT_NE(ch, nullptr) << "the ONVIF camera did not log in";
            PTZControlWidget* panel = ptzPanelFor(live, ch);
            ASSERT_NE(panel, nullptr);
            live.run.onvif().Ptz().ClearRequests();
            pressDisc(panel, QPoint(72, 10), false);
            pressDisc(panel, QPoint(72, 10), true);
            panel->ui->presettable->setCurrentCell(4, 0);
            panel->ui->m_preset_call->click();
            panel->ui->m_patrol_play->click();
            ASSERT_TRUE(ptzAnswered(ch->getDevice()));
            EXPECT_EQ(onvifOperations(live.run),
                      (std::vector<std::string>{"PTZ.ContinuousMove", "PTZ.Stop", "PTZ.GotoPreset 5"}));
            const std::vector<onvifsim::SimPtzRequest> sent = live.run.onvif().Ptz().Requests();
            ASSERT_FALSE(sent.empty());
            EXPECT_TRUE(sent.front().hasPanTilt);
            EXPECT_GT(sent.front().tilt, 0.0f) << "up";
        },
        options);
}

}  // namespace
