// The main window on a real 1920 x 1080 display: what the operator sees after a local login,
// a page opened from its tile, and a close confirmed with Yes that ends the event loop with 0.
#include "GlobalArg.h"
#include "HomeToolButton.h"
#include "MainWindow.h"
#include "Model_ServiceLocator.h"
#include "TitleBar.h"
#include "VNHomepage.h"
#include "VNUser.h"
#include "VnCloseFlash.h"
#include "Widget_ConfirmBox.h"
#include "XmlLanguage.h"
#include "onvif_sdk_wrapper.h"
#include "vnAccountTableModel.h"
#include "vn_sdk_wrapper.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Sets the login state and hooks by hand, shows the real window, opens a page with a click, then
// closes the window from inside the event loop and reads the loop's exit code.
TEST(MainWindowOnScreen, HomeTilesOpenAPageAndYesEndsTheRun)
{
    // Both skips return before any static state is changed, so a skipped run leaves nothing to put
    // back.
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        GTEST_SKIP() << "needs a display";
    }
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    if (screen.width() < 1920 || screen.height() < 1080) {
        GTEST_SKIP() << "needs a 1920 x 1080 display";
    }
    QTemporaryDir folder;
    // A local whose address goes into a static, so the pointer must be cleared before the test
    // returns.
    vnAccountTableModel users;
    Model_ServiceLocator::vn_nLoginType = 0;
    Model_ServiceLocator::vn_users = &users;
    auto* admin = new VNUser(nullptr);
    admin->m_strName = QStringLiteral("admin");
    admin->m_nType = VNUser::kTypeSuper;
    Model_ServiceLocator::setCurUser(admin);
    *GlobalArg::statusConfigPath() = folder.filePath(QStringLiteral("statusConfig.ini"));

    // The real question, splash and recording stop; no database, SDK or script is touched.
    ShutdownHooks hooks;
    auto nothing = [] {};
    hooks.stopDiskRotation = hooks.stopDatabase = hooks.stopDatabaseNoWait = hooks.stopFaceDisk = nothing;
    hooks.logoutDevices = hooks.logoutLoginDevice = nothing;
    hooks.releasePlayer = hooks.releaseNet = hooks.releaseOnvif = nothing;
    // Reports a started script without starting a process.
    hooks.startScript = [](const QString&, const QStringList&) { return true; };
    QElapsedTimer splashShown;
    qint64 splashMs = -1;
    // The hook returns while the splash is still up. The inner lambda therefore copies closeMain,
    // whose parameter is gone by then, and refers only to locals that outlive the event loop.
    hooks.showClosingSplash = [&](std::function<void()> closeMain) {
        splashShown.start();
        // The splash reads its time from the same timer that sets splashMs, so the minimum checked
        // at the end is measured on one clock.
        auto* splash = new VnCloseFlash(QList<VnCloseFlash::WorkerProbe>{},
                                        [&splashShown] { return splashShown.elapsed(); });
        splash->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(splash, &VnCloseFlash::closeMain, splash, [&, closeMain] {
            splashMs = splashShown.elapsed();
            closeMain();
        });
        splash->show();
    };
    MainWindow::setShutdownHooks(hooks);
    // Yes is the confirm box's Return key.
    VNWindBase::setDialogRunner([](QDialog& dialog) {
        // Queued before exec() because exec() blocks until the dialog ends. With the dialog as
        // context, the timer's call is dropped if the dialog goes first.
        QTimer::singleShot(300, &dialog, [&dialog] {
            if (auto* box = dialog.findChild<Widget_ConfirmBox*>()) QTest::keyClick(box, Qt::Key_Return);
        });
        return dialog.exec();
    });

    auto* window = new MainWindow(nullptr);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->showMaxReq();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QTest::qWait(200);

    TitleBar* bar = window->titleBar();
    ASSERT_TRUE(bar->isVisible());
    // Mapped to global coordinates, since a title bar can be visible and still lie partly off the
    // screen.
    EXPECT_TRUE(screen.contains(QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size())));
    EXPECT_EQ(bar->count(), 1);
    EXPECT_EQ(bar->getText(0), LoadStringFromID(MainWindow::kHomeTabTextId));
    EXPECT_EQ(window->getCurrentWidget(), window->homePage());

    int tilesOnScreen = 0;
    for (HomeToolButton* tile : window->homePage()->findChildren<HomeToolButton*>()) {
        if (!tile->isVisible()) continue;
        const QRect rect(tile->mapToGlobal(QPoint(0, 0)), tile->size());
        EXPECT_TRUE(screen.contains(rect)) << tile->objectName().toStdString();
        ++tilesOnScreen;
    }
    EXPECT_EQ(tilesOnScreen, 16);

    auto* systemConfig = window->homePage()->findChild<HomeToolButton*>(QStringLiteral("m_pBtnSystemConfig"));
    ASSERT_NE(systemConfig, nullptr);
    QTest::mouseClick(systemConfig, Qt::LeftButton, Qt::NoModifier, systemConfig->rect().center());
    EXPECT_EQ(bar->count(), 2);
    ASSERT_NE(window->getCurrentWidget(), nullptr);
    EXPECT_EQ(window->getCurrentWidget()->objectName(), QStringLiteral("System_Config"));

    // Fires once exec() is running: a request to quit made before the loop starts would have no
    // effect.
    QTimer::singleShot(0, window, &QWidget::close);
    bool timedOut = false;
    QTimer guard;
    guard.setSingleShot(true);
    // Ends a run that hangs after 30 seconds. The flag tells this exit from another one that also
    // gives a code other than 0.
    QObject::connect(&guard, &QTimer::timeout, [&timedOut] {
        timedOut = true;
        QCoreApplication::exit(1);
    });
    guard.start(30000);
    const int result = QApplication::exec();
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(result, 0);
    EXPECT_GE(splashMs, VnCloseFlash::kMinimumShowMs);

    // Runs deletions still pending from WA_DeleteOnClose while the hooks, the user model and the
    // folder exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    MainWindow::setShutdownHooks(ShutdownHooks());
    VNWindBase::setDialogRunner(nullptr);
    Model_ServiceLocator::setCurUser(nullptr);
    Model_ServiceLocator::vn_users = nullptr;
    // Leaves both flags true, the value EachSdkIsReleasedOnceWhoeverComesFirst finds after a
    // release.
    s_global_init_lib = true;
    s_global_onvif_init_lib = true;
}

}  // namespace
