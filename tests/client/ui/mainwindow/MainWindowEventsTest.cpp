// What reaches the main window while it runs: the P2P status and services-loaded events, the
// start-up wait, the alarm dock's buttons and the window's size.
#include "MainWindowFixture.h"

#include "DeviceIteminfo.h"
#include "Dialog_Alarm.h"
#include "FirmwareNoticeButton.h"
#include "QDevDataEvent.h"
#include "StartupWait.h"
#include "VNEventTypes.h"
#include "alarm_tablemodel.h"
#include "alarm_tableview.h"

#include <QElapsedTimer>
#include <QImage>
#include <QJsonObject>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>

namespace {

// Where the pages' area ends, in the window's coordinates.
int pagesBottom(MainWindow& w)
{
    // The mapped point lies one row below the frame's last pixel row, so it equals the y of a
    // widget that starts directly under the pages, with neither gap nor overlap.
    return w.pageFrame()->mapTo(&w, QPoint(0, w.pageFrame()->height())).y();
}

void postP2P(MainWindow& w, const char* text)
{
    // The event queue takes ownership of the event. Posting and then flushing delivers it before
    // this helper returns, so callers can check the window's state on the next line.
    QCoreApplication::postEvent(&w, new QDevDataEvent(VNEvent::P2PStatus, text, nullptr, nullptr));
    QCoreApplication::sendPostedEvents(&w);
}

TEST_F(MainWindowTest, AFirstP2PStatusResetsNothingALaterSuccessDoes)
{
    int resets = 0;
    MainWindow::setP2PReset([&resets] { ++resets; });
    for (int login : {0, 1}) {
        SCOPED_TRACE(login);
        Model_ServiceLocator::vn_nLoginType = login;
        resets = 0;
        MainWindow& w = open();
        // Success, lost, success must give the counts 0, 0, 1: the reset depends on a status
        // having come in earlier, not on the success text alone.
        postP2P(w, "p2p success");
        EXPECT_EQ(resets, 0);
        EXPECT_EQ(w.lastP2PStatus(), QStringLiteral("p2p success"));
        postP2P(w, "p2p lost");
        EXPECT_EQ(resets, 0);
        EXPECT_EQ(w.lastP2PStatus(), QStringLiteral("p2p lost"));
        postP2P(w, "p2p success");
        EXPECT_EQ(resets, 1);
        // open() builds the new window before its assignment destroys the old one, so the old one
        // has to go first; the next pass then starts with a window that has seen no status.
        window.reset();
    }
}

TEST_F(MainWindowTest, ServicesAreReadyAfterTheRepairInALocalLoginAndAtOnceInADeviceLogin)
{
    MainWindow& local = open();
    QCoreApplication::postEvent(&local, new QEvent(VNEvent::ModelsLoaded));
    QCoreApplication::sendPostedEvents(&local);
    // The event has already been delivered here, so false shows that a local login waits for
    // something further. qWaitFor runs the event loop for up to 2000 ms to let that arrive.
    EXPECT_FALSE(local.getServiceState()) << "the repair reports its end later";
    EXPECT_TRUE(QTest::qWaitFor([&local] { return local.getServiceState(); }, 2000));
    window.reset();

    Model_ServiceLocator::vn_nLoginType = 1;
    MainWindow& device = open();
    EXPECT_FALSE(device.getServiceState());
    QCoreApplication::postEvent(&device, new QEvent(VNEvent::ModelsLoaded));
    QCoreApplication::sendPostedEvents(&device);
    EXPECT_TRUE(device.getServiceState());
}

TEST_F(MainWindowTest, TheStartUpWaitEndsJustAfterTheMinimumOnceReadyAndAtTheCapOtherwise)
{
    // The minimum is 400 ms and the cap 2500 ms. Readiness comes at about 100 ms, so a wait ending
    // on readiness alone would break the lower bound, and one running to the cap would break the
    // 2000 ms bound.
    MainWindow::setStartupWaitFactory([] { return new StartupWait(StartupWait::Timing{400, 2500}); });
    MainWindow& w = open();
    QTimer::singleShot(100, &w, [&w] { QCoreApplication::postEvent(&w, new QEvent(VNEvent::ModelsLoaded)); });
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_TRUE(w.WaitForSplashsreen());
    EXPECT_GT(elapsed.elapsed(), 400);
    EXPECT_LT(elapsed.elapsed(), 2000);

    elapsed.restart();
    EXPECT_FALSE(w.WaitForSplashsreen()) << "the wait starts with the services not ready";
    EXPECT_GE(elapsed.elapsed(), 2490);
}

TEST_F(MainWindowTest, TheAlarmDockFollowsItsButtonsAndTheWindowSize)
{
    MainWindow& w = open();
    w.resize(1920, 1080);
    w.btnHideClicked(true);
    EXPECT_EQ(w.alarmDock()->geometry(), QRect(0, 1049, 1920, 30));
    EXPECT_FALSE(w.alarmList()->isVisibleTo(&w));
    w.btnHideClicked(false);
    // The open dock is flush with the window's bottom: 1080 - 230 = 850. The collapsed bar above
    // ends one row higher, at 1049 + 30 = 1079.
    EXPECT_EQ(w.alarmDock()->geometry(), QRect(0, 850, 1920, 230));
    EXPECT_TRUE(w.alarmList()->isVisibleTo(&w));
    // The alarm dialog stands right-aligned just above the dock.
    Dialog_Alarm* dialog = VNWindBase::Alarmdialog;
    ASSERT_NE(dialog, nullptr);
    // QRect::right() and bottom() give the last pixel inside, so 1919 is the last column of a 1920
    // wide window and 849 the row just above the dock's top at 850.
    EXPECT_EQ(dialog->geometry().right(), 1919);
    EXPECT_EQ(dialog->geometry().bottom(), 849);

    // Qt holds back the resize event of a hidden widget until it is shown, so the window must be
    // visible before the resize whose signal is checked.
    w.show();
    QSignalSpy sizes(&w, &MainWindow::WebPageSizeChange);
    w.resize(1280, 800);
    ASSERT_FALSE(sizes.isEmpty());
    EXPECT_EQ(sizes.last(), (QList<QVariant>{1278, 712}));
    EXPECT_EQ(w.alarmDock()->geometry(), QRect(0, 570, 1280, 230));

    // The pages end where the docked bar or panel begins: it never covers their controls.
    for (const bool collapsed : {false, true, false}) {
        // Open, collapsed, open covers the change in both directions, and the loop leaves the
        // panel open for the plain resize that follows.
        w.btnHideClicked(collapsed);
        QCoreApplication::processEvents();
        EXPECT_EQ(pagesBottom(w), w.alarmDock()->y()) << "collapsed " << collapsed;
    }
    w.resize(1024, 768);
    QCoreApplication::processEvents();
    EXPECT_EQ(pagesBottom(w), w.alarmDock()->y());
}

TEST_F(MainWindowTest, TheAlarmPanelBecomesAPageAndDocksBackWhenItsTabCloses)
{
    MainWindow& w = open();
    w.resize(1920, 1080);
    w.openSubWindow(3);
    w.btnMaxClicked();
    EXPECT_EQ(current(), w.alarmDock());
    EXPECT_TRUE(w.statusBar()->m_bMax);
    EXPECT_EQ(bar()->count(), 3);
    EXPECT_EQ(w.pageFrame()->height(), 1080 - MainWindow::kTitleHeightPx) << "as a page the panel takes no room below";

    w.closePage(w.alarmDock());
    // Runs queued deleteLater calls now, so a deletion requested by closePage would have taken
    // effect before the checks below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_NE(w.alarmDock(), nullptr) << "the dock is docked back, not deleted";
    EXPECT_EQ(bar()->count(), 2);
    EXPECT_FALSE(w.statusBar()->m_bMax);
    EXPECT_EQ(w.alarmDock()->parentWidget(), &w);
    // The bar still reports the panel collapsed.
    EXPECT_EQ(w.alarmDock()->geometry(), QRect(0, 1049, 1920, 30));
    EXPECT_EQ(pagesBottom(w), 1049) << "docked back, the bar takes its room again";
}

TEST_F(MainWindowTest, TheTwoConnectingPicturesAreDifferentBitmaps)
{
    MainWindow& w = open();
    const QByteArray loading = w.getImage(0)->data();
    const QByteArray normal = w.getImage(1)->data();
    EXPECT_TRUE(loading.startsWith("BM"));
    EXPECT_TRUE(normal.startsWith("BM"));
    EXPECT_NE(loading, normal);
    EXPECT_FALSE(QImage::fromData(loading, "BMP").isNull());
}

TEST_F(MainWindowTest, ADeviceLoginsFirmwareNoticesReachTheTitleBarsUpgradeButton)
{
    DeviceIteminfo device(false, nullptr);
    Model_ServiceLocator::vn_DevForDevLogin = &device;
    Model_ServiceLocator::vn_nLoginType = 1;
    MainWindow& w = open();
    auto* button = bar()->findChild<FirmwareNoticeButton*>();
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isVisibleTo(bar())) << "a device without known capabilities offers no upgrade";
    device.m_upgrade.m_silentCheck = true;
    emit device.upgradeByDevLogin(QJsonObject{{"OldVersion", "1.0"}, {"NewVersion", "1.1"}, {"model", "NVR-8"},
                                              {"message", "fixes"}});
    EXPECT_TRUE(button->isHighlighted());
    // The device lives on this test's stack and is gone before TearDown runs, so the window that
    // listens to it is destroyed here and the shared pointer cleared while the device still
    // exists.
    window.reset();
    Model_ServiceLocator::vn_DevForDevLogin = nullptr;
    (void)w;
}

// The alarm list is made when the dock first opens; the alarms that came before are in it, in
// the order they were listed (newest first).
TEST_F(MainWindowTest, AlarmsListedBeforeTheDockFirstOpensAreShownInIt)
{
    MainWindow& w = open();
    QStandardItemModel* alarms = alarm_tablemodel::getATModel()->model();
    // The model is shared beyond this test, so the checks count from the rows already present, and
    // the two added rows are removed at the end.
    const int before = alarms->rowCount();
    for (const char* time : {"2026-01-02 03:04:05", "2026-01-02 03:04:09"}) {
        // Inserting at row 0 pushes earlier rows down: the 03:04:05 alarm goes in first and ends
        // at row 1, below 03:04:09. The model takes ownership of the items.
        alarms->insertRow(0, QList<QStandardItem*>{new QStandardItem(QString::fromLatin1(time)),
                                                   new QStandardItem(QStringLiteral("cam"))});
    }
    w.btnHideClicked(false);
    EXPECT_EQ(w.alarmDock()->widget(), w.alarmList()) << "the list is not what the open dock holds";
    alarm_tableview* table = w.alarmList()->alarmTable();
    EXPECT_TRUE(table->isVisibleTo(&w));
    ASSERT_EQ(table->model(), alarms);
    ASSERT_EQ(table->model()->rowCount(), before + 2);
    EXPECT_EQ(table->model()->index(0, 0).data().toString(), QStringLiteral("2026-01-02 03:04:09"));
    EXPECT_EQ(table->model()->index(1, 0).data().toString(), QStringLiteral("2026-01-02 03:04:05"));
    alarms->removeRows(0, 2);
}

TEST_F(MainWindowTest, TheStatusBarsSwitchesReachTheWindow)
{
    MainWindow& w = open();
    EXPECT_FALSE(w.statusBar()->isPopVisiable());
    w.onShowctrl();
    EXPECT_TRUE(w.statusBar()->isPopVisiable());
    // Moving to index 1 first makes the later 0 the result of the signal rather than a value the
    // list may have started with.
    w.alarmList()->setCurrentIndex(1);
    emit w.statusBar()->AlarmClicked();
    EXPECT_EQ(w.alarmList()->currentIndex(), 0);
}

}  // namespace
