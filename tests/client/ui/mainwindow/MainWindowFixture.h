/*
 * Builds the surroundings for one main window per test and takes them down again. Much of the
 * state is static and shared by the whole process, so SetUp gives it known values and TearDown
 * detaches what belongs to the test. A test first changes the login type, page factories or hooks
 * it needs, then calls open(), and reads the window through the small accessors. Shut-down steps
 * land in steps and scripts in the order they ran.
 */
#pragma once

// A main window after a local login (or a device login) with the shut-down's outside work
// replaced by recorders, the status file in a folder of the test's own and a super user
// logged in.
#include "GlobalArg.h"
#include "MainWindow.h"
#include "Model_ServiceLocator.h"
#include "PageFactory.h"
#include "TitleBar.h"
#include "MainViewStatus.h"
#include "VNPageHooks.h"
#include "VnDockWidget.h"
#include "Widget_StatusBar.h"
#include "alarm_widget.h"
#include "VNTab.h"
#include "VNUser.h"
#include "VNWindBase.h"
#include "onvif_sdk_wrapper.h"
#include "vnAccountTableModel.h"
#include "vn_sdk_wrapper.h"

#include <QCoreApplication>
#include <QStackedWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// A live page that keeps what the window asked of it.
class FakeLivePage : public QWidget, public VNPageHooks
{
public:
    explicit FakeLivePage(QWidget* parent) : QWidget(parent) {}
    // Saves the fixed screen 3, while restoredScreen starts at -1. A test can thus tell a page
    // that was not restored (-1) from one that got the saved value back (3).
    void getLastStatus(MainViewStatus& status) override { status.screenIndex = 3; }
    void restoreLastStatus(MainViewStatus& status) override { restoredScreen = status.screenIndex; }
    void stopAllForClose() override { ++stops; }
    int getFaceWidgetXPos() override { return faceX; }
    int restoredScreen = -1;
    int faceX = 0;
    int stops = 0;
};

class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without a
        // folder for its status file. TearDown still runs.
        ASSERT_TRUE(folder.isValid());
        Model_ServiceLocator::vn_nLoginType = 0;
        Model_ServiceLocator::s_simpleLogout = false;
        Model_ServiceLocator::vn_users = &users;
        auto* admin = new VNUser(nullptr);
        admin->m_strName = QStringLiteral("admin");
        admin->m_nType = VNUser::kTypeSuper;
        Model_ServiceLocator::setCurUser(admin);
        *GlobalArg::statusConfigPath() = statusPath();
        MainWindow::s_bOpenPreview = false;
        s_global_init_lib = false;
        s_global_onvif_init_lib = false;
        PageFactory::registerFactory(PageFactory::kLivePage, [](QWidget* parent) { return new FakeLivePage(parent); });
        MainWindow::setShutdownHooks(recordingHooks());
    }

    void TearDown() override
    {
        // The window goes first, while the user, the account model and the recording hooks it may
        // use are still in place. Deletions it queued are then run before those are detached.
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        PageFactory::clearFactories();
        // The recorders capture this fixture, so they are replaced before it is destroyed; left in
        // place, they would write into freed members.
        MainWindow::setShutdownHooks(ShutdownHooks());
        MainWindow::setP2PReset(nullptr);
        MainWindow::setStartupWaitFactory(nullptr);
        VNWindBase::setDialogRunner(nullptr);
        Model_ServiceLocator::setCurUser(nullptr);
        Model_ServiceLocator::vn_users = nullptr;
        Model_ServiceLocator::vn_nLoginType = 0;
        Model_ServiceLocator::s_simpleLogout = false;
        // No SDK was started here: keep the exit clean-up from releasing them.
        s_global_init_lib = true;
        s_global_onvif_init_lib = true;
    }

    QString statusPath() const { return folder.filePath(QStringLiteral("statusConfig.ini")); }

    // Every outside step of the shut-down notes its name.
    ShutdownHooks recordingHooks()
    {
        ShutdownHooks hooks;
        // The returned closure keeps only the pointer to the name, which is enough because the
        // names passed in are string literals.
        auto note = [this](const char* name) { return [this, name] { steps << QString::fromLatin1(name); }; };
        hooks.confirmClose = [this] {
            steps << QStringLiteral("ask");
            return answer;
        };
        hooks.stopAlarmTimer = note("stopAlarmTimer");
        hooks.stopCheckedRecord = note("stopCheckedRecord");
        // Besides noting the step, this really saves, so a window opened later in the same test
        // can restore from the status file.
        hooks.saveStatus = [this](MainWindow& w) {
            steps << QStringLiteral("saveStatus");
            w.saveWindowsStatus();
        };
        // The closing callback is stored instead of run: the shut-down pauses here until the test
        // calls splashClose itself.
        hooks.showClosingSplash = [this](std::function<void()> closeMain) {
            steps << QStringLiteral("splash");
            splashClose = std::move(closeMain);
        };
        hooks.logoutDevices = note("logoutDevices");
        hooks.logoutLoginDevice = note("logoutLoginDevice");
        hooks.stopAlarmPictures = note("stopAlarmPictures");
        hooks.recordLogoff = note("recordLogoff");
        hooks.stopDiskRotation = note("stopDiskRotation");
        hooks.stopDatabase = note("stopDatabase");
        hooks.stopDatabaseNoWait = note("stopDatabaseNoWait");
        hooks.stopFaceDisk = note("stopFaceDisk");
        hooks.releasePlayer = note("releasePlayer");
        hooks.releaseNet = note("releaseNet");
        hooks.releaseOnvif = note("releaseOnvif");
        // Fixed values make the script arguments predictable. faceFolder is read at the time of
        // the call, so a test can still set it after SetUp.
        hooks.scriptContext = [this](bool relaunch) {
            ExitScripts::Context context;
            context.scriptDir = QStringLiteral("/opt/client/");
            context.pid = 777;
            context.faceFolder = faceFolder;
            context.relaunch = relaunch;
            context.appName = QStringLiteral("vnclient");
            context.appDir = QStringLiteral("/opt/client");
            return context;
        };
        hooks.startScript = [this](const QString& program, const QStringList& arguments) {
            scripts << (QStringList{program} + arguments);
            return true;
        };
        return hooks;
    }

    // On a second call the new window is constructed before the old one is destroyed; call
    // window.reset() first where the two must not overlap.
    MainWindow& open()
    {
        window = std::make_unique<MainWindow>(nullptr);
        window->resize(1280, 800);
        return *window;
    }

    TitleBar* bar() const { return window->titleBar(); }

    QStringList tabTexts() const
    {
        QStringList texts;
        for (int i = 0; i < bar()->count(); ++i) texts << bar()->getText(i);
        return texts;
    }

    QStringList pageKeys(VNWindBase& w) const
    {
        QStringList keys;
        for (int i = 0; i < w.pageStack()->count(); ++i) keys << w.pageStack()->widget(i)->objectName();
        return keys;
    }

    QWidget* current() const { return window->getCurrentWidget(); }

    vnAccountTableModel users;
    QTemporaryDir folder;
    std::unique_ptr<MainWindow> window;
    QStringList steps;
    QList<QStringList> scripts;
    int answer = -1;
    std::function<void()> splashClose;
    QString faceFolder;
};
