// The firmware upgrade from the device table in the whole client against the device
// simulator: after login the client checks silently by the device's route, a notice of newer
// firmware lights the row's upgrade button, a click shows the offer (or checks again behind
// the busy dialog) and Yes makes the device upgrade itself while the dialog follows its
// progress. What the simulator received and what the dialogs showed are the evidence.
//
// Each test starts its own client, so each runs in a process of its own (ctest runs them one
// by one). Needs an X display with OpenGL (Xvfb).

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>

#include "DeviceIteminfo.h"
#include "Dialog_Base.h"
#include "LiveClientRun.h"
#include "ManagementClientSupport.h"
#include "Model_ServiceLocator.h"
#include "SSPushButton.h"
#include "VNDeviceUpdateWidget.h"
#include "VNEquipmentDelegate.h"
#include "VNEquipmentModel.h"
#include "VNEquipmentmanagement.h"
#include "WaitingDialog.h"
#include "XmlLanguage.h"
#include "widget_device_table.h"

namespace {

constexpr int kLoginWaitMs = 30000;
constexpr int kAnswerWaitMs = 10000;
constexpr int kUpgradeButton = 3;
constexpr uint16_t kReportRequest = 890;
constexpr uint16_t kHttpCheck = 615;

using mgmtclient::whenShown;

VNEquipmentModel* devices() { return Model_ServiceLocator::getDevicesModel(); }

int row(DeviceIteminfo* dev) { return devices()->m_showDevList.indexOf(dev); }

int upgradeState(DeviceIteminfo* dev)
{
    return devices()->index(row(dev), VNEquipmentModel::kColActions).data(VNEquipmentModel::kRoleUpgradeState).toInt();
}

// Clicks the row's upgrade button (button 3) as the operator does; returns when the dialogs
// it opened have ended.
void clickUpgrade(widget_device_table* table, DeviceIteminfo* dev)
{
    const QModelIndex index = devices()->index(row(dev), VNEquipmentModel::kColActions);
    const QRect cell = table->tableView->visualRect(index);
    const QPoint at = VNEquipmentDelegate::buttonRect(cell, kUpgradeButton, upgradeState(dev)).center();
    QTest::mouseMove(table->tableView->viewport(), at);
    QTest::mouseClick(table->tableView->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// The visible busy dialogs.
int busyDialogs()
{
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<WaitingDialog*>(w) != nullptr && w->isVisible()) ++n;
    }
    return n;
}

// Whether the painted row shows the upgrade button's lit image.
bool upgradeLit(widget_device_table* table)
{
    table->tableView->viewport()->grab();  // paints the rows with the delegate
    for (QWidget* w : QApplication::allWidgets()) {
        auto* button = dynamic_cast<SSPushButton*>(w);
        if (button != nullptr && button->styleSheet().contains(QLatin1String("Equipmentmanagement/Upgrade_on"))) {
            return true;
        }
    }
    return false;
}

// Counts the busy dialogs shown while it lives (an answer on loopback may end one before
// any timer could see it).
class BusyShows : public QObject
{
public:
    BusyShows() { qApp->installEventFilter(this); }
    ~BusyShows() override { qApp->removeEventFilter(this); }
    int shows = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<WaitingDialog*>(watched) != nullptr) ++shows;
        return false;
    }
};

struct Page {
    VNEquipmentmanagement* window = nullptr;
    widget_device_table* table = nullptr;
};

// Runs the client with the simulator as its one device, prepared by prepare before the
// client starts, and hands the body the device once it is logged in and checked.
void runWithDevice(liveclient::Options options, const std::function<void(devsim::CDevSim&)>& prepare,
                   const std::function<bool(devsim::CDevSim&, DeviceIteminfo*)>& checked,
                   const std::function<void(devsim::CDevSim&, DeviceIteminfo*, Page&)>& body)
{
    options.analog = 2;
    mgmtclient::runClient(
        options,
        [&](liveclient::Run& run) {
            DeviceIteminfo* dev = devices()->getDeviceByRow(0);
            ASSERT_NE(dev, nullptr);
            ASSERT_TRUE(liveclient::WaitUntil(
                [&] { return dev->m_connState == DeviceIteminfo::kConnLoggedIn && checked(run.sim(), dev); }, kLoginWaitMs))
                << "logged in and checked; upgrade state " << dev->m_upgradeState;
            Page page;
            page.window = mgmtclient::openManagementWindow();
            ASSERT_NE(page.window, nullptr);
            page.table = page.window->m_pDeviceTable;
            body(run.sim(), dev, page);
        },
        [&](liveclient::Run& run) { prepare(run.sim()); });
}

devsim::SimFirmwareNotice notice(const char* oldVersion, const char* newVersion)
{
    devsim::SimFirmwareNotice n;
    n.oldVersion = oldVersion;
    n.newVersion = newVersion;
    n.model = "NVR-8";
    n.message = "Fixes and improvements";
    return n;
}

TEST(FirmwareUpgradeClient, HttpNoticeLightsTheRowAndYesUpgradesWithProgress)
{
    liveclient::Options options;
    options.httpUpgrade = true;
    runWithDevice(
        options, [](devsim::CDevSim& sim) { sim.Firmware().SetHttpNotice(notice("V1", "V2")); },
        [](devsim::CDevSim&, DeviceIteminfo* dev) { return dev->m_upgradeState == 1; },
        [](devsim::CDevSim& sim, DeviceIteminfo* dev, Page& page) {
            EXPECT_EQ(sim.SeenCount(kReportRequest, kHttpCheck), 1);
            EXPECT_EQ(sim.SeenCount(626, 0), 0);
            EXPECT_EQ(upgradeState(dev), 1) << "four buttons, the upgrade one lit";
            EXPECT_TRUE(upgradeLit(page.table));

            bool shown = false;
            QStringList statuses;
            whenShown<VNDeviceUpdateWidget>([&](Dialog_Base* frame, VNDeviceUpdateWidget* w) {
                shown = true;
                EXPECT_EQ(frame->windowTitle(), LoadStringFromID(568));
                EXPECT_EQ(busyDialogs(), 0) << "a kept notice shows at once";
                EXPECT_EQ(w->m_pStack->currentIndex(), VNDeviceUpdateWidget::kPagePrompt);
                EXPECT_EQ(w->m_pLabels[0]->text(), QStringLiteral("The current device type is NVR-8"));
                EXPECT_EQ(w->m_pLabels[1]->text(), LoadStringFromID(571).arg(QStringLiteral("V1")));
                EXPECT_EQ(w->m_pLabels[2]->text(), LoadStringFromID(572).arg(QStringLiteral("V2")));
                EXPECT_EQ(w->m_pLabels[3]->text(), QStringLiteral("Fixes and improvements"));
                // Each progress report's text, read after the dialog took it.
                QObject::connect(dev, &DeviceIteminfo::updateProcessBar, w, [&statuses, w] { statuses << w->m_pStatus->text(); });
                QTest::mouseClick(w->m_pBtnYes, Qt::LeftButton);
                EXPECT_EQ(w->m_pStack->currentIndex(), VNDeviceUpdateWidget::kPageProgress);
                EXPECT_TRUE(liveclient::WaitUntil([&] { return w->m_pBtnProgressOK->isVisible(); }, kAnswerWaitMs));
                EXPECT_EQ(sim.SeenCount(361, 0), 1);
                EXPECT_EQ(sim.SeenCount(320, 0), 0);
                EXPECT_EQ(w->m_pStatus->text(), LoadStringFromID(520));
                QTest::mouseClick(w->m_pBtnProgressOK, Qt::LeftButton);
            });
            clickUpgrade(page.table, dev);
            EXPECT_TRUE(shown);
            EXPECT_EQ(statuses, (QStringList{LoadStringFromID(1025), LoadStringFromID(519), LoadStringFromID(520)}));
            EXPECT_EQ(sim.SeenCount(kReportRequest, kHttpCheck), 1) << "the kept notice needed no new check";
        });
}

TEST(FirmwareUpgradeClient, FtpAnswerOffersAtOnceAndNoFileShowsItsText)
{
    liveclient::Options options;
    options.ftpUpgrade = true;
    runWithDevice(
        options, [](devsim::CDevSim& sim) { sim.Firmware().SetFtpStatus(1); },
        [](devsim::CDevSim&, DeviceIteminfo* dev) { return dev->m_upgradeState == 1; },
        [](devsim::CDevSim& sim, DeviceIteminfo* dev, Page& page) {
            EXPECT_EQ(sim.SeenCount(626, 0), 1);
            EXPECT_EQ(sim.SeenCount(kReportRequest, kHttpCheck), 0);
            bool shown = false;
            whenShown<VNDeviceUpdateWidget>([&](Dialog_Base*, VNDeviceUpdateWidget* w) {
                shown = true;
                EXPECT_EQ(busyDialogs(), 0);
                EXPECT_TRUE(w->isFtp());
                EXPECT_EQ(w->m_pLabels[0]->text(), LoadStringFromID(574));
                QTest::mouseClick(w->m_pBtnYes, Qt::LeftButton);
                EXPECT_TRUE(liveclient::WaitUntil([&] { return w->m_pBtnProgressOK->isVisible(); }, kAnswerWaitMs));
                EXPECT_EQ(sim.SeenCount(320, 0), 1);
                EXPECT_EQ(sim.SeenCount(361, 0), 0);
                QTest::mouseClick(w->m_pBtnProgressOK, Qt::LeftButton);
            });
            clickUpgrade(page.table, dev);
            EXPECT_TRUE(shown);

            // Asked again, the device answers -1: no new file.
            sim.Firmware().SetFtpStatus(-1);
            QString info;
            whenShown<VNDeviceUpdateWidget>([&](Dialog_Base*, VNDeviceUpdateWidget* w) {
                info = w->m_pStack->currentIndex() == VNDeviceUpdateWidget::kPageInfo ? w->m_pInfo->text() : QString();
                QTest::mouseClick(w->m_pBtnInfoOK, Qt::LeftButton);
            });
            clickUpgrade(page.table, dev);
            EXPECT_EQ(info, LoadStringFromID(549));
            EXPECT_EQ(sim.SeenCount(626, 0), 2);
        });
}

TEST(FirmwareUpgradeClient, EqualVersionsCheckAgainBehindTheBusyDialog)
{
    liveclient::Options options;
    options.httpUpgrade = true;
    runWithDevice(
        options, [](devsim::CDevSim& sim) { sim.Firmware().SetHttpNotice(notice("V2", "V2")); },
        [](devsim::CDevSim&, DeviceIteminfo* dev) { return dev->m_upgradeState == 2; },
        [](devsim::CDevSim& sim, DeviceIteminfo* dev, Page& page) {
            EXPECT_FALSE(upgradeLit(page.table));
            EXPECT_TRUE(dev->m_upgrade.m_keptNotice.isEmpty());

            // The click checks again behind the busy dialog; the answer replaces it with 569.
            BusyShows busy;
            QString info;
            whenShown<VNDeviceUpdateWidget>([&](Dialog_Base*, VNDeviceUpdateWidget* w) {
                EXPECT_EQ(busyDialogs(), 0);
                info = w->m_pStack->currentIndex() == VNDeviceUpdateWidget::kPageInfo ? w->m_pInfo->text() : QString();
                QTest::mouseClick(w->m_pBtnInfoOK, Qt::LeftButton);
            });
            clickUpgrade(page.table, dev);
            EXPECT_EQ(busy.shows, 1);
            EXPECT_EQ(info, LoadStringFromID(569));
            EXPECT_EQ(sim.SeenCount(kReportRequest, kHttpCheck), 2);

            // No answer: the busy dialog ends after its limit; a second click while it is
            // open checks again and opens no second dialog.
            sim.Firmware().ClearHttpNotice();
            constexpr int kLimitMs = 1500;
            dev->setTimerIntervals(kLimitMs, DeviceIteminfo::kStatusQueryDelayMs, DeviceIteminfo::kLockTickMs);
            int busyDuringSecond = -1;
            bool offerShown = false;
            whenShown<VNDeviceUpdateWidget>([&](Dialog_Base* frame, VNDeviceUpdateWidget*) {
                offerShown = true;
                frame->closeDialog();
            });
            QTimer::singleShot(300, [&] {
                EXPECT_EQ(busyDialogs(), 1);
                clickUpgrade(page.table, dev);
                busyDuringSecond = busyDialogs();
            });
            BusyShows secondBusy;
            QElapsedTimer elapsed;
            elapsed.start();
            clickUpgrade(page.table, dev);
            EXPECT_EQ(secondBusy.shows, 1);
            EXPECT_GE(elapsed.elapsed(), kLimitMs - 100);
            EXPECT_EQ(busyDuringSecond, 1);
            EXPECT_EQ(busyDialogs(), 0);
            EXPECT_TRUE(liveclient::WaitUntil([&] { return sim.SeenCount(kReportRequest, kHttpCheck) == 4; }, kAnswerWaitMs))
                << "checks seen: " << sim.SeenCount(kReportRequest, kHttpCheck);
            liveclient::Spin(300);
            EXPECT_FALSE(offerShown);
        });
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    mgmtclient::Process::argc() = argc;
    mgmtclient::Process::argv() = argv;
    return RUN_ALL_TESTS();
}
