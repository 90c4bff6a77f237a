// Test helper: one real start of the client from a prepared folder, with the operator's
// answers and the outside work replaced.
//   vn_startup_helper --app DIR --uid N [--setup R] [--setup-auto] [--login R]
//                     [--wait-cap MS] [--hold MS] [--mark-auto PASSWORD] [--watch-notice]
// DIR stands for the executable's folder. --setup and --login give what the first-start
// setup and the login dialog answer (not given: they must not be shown). --wait-cap sets how
// long the start splash waits for the services (no minimum). --hold keeps the event loop
// running that long. --mark-auto PASSWORD does not start the client: it logs the super
// user in with that password, remembered and with automatic login, and ends.
// --watch-notice shows the client's own notices instead of printing them, and acts as the
// operator: once a notice is on screen it prints "box shown WxH: TEXT", waits, prints "box
// still shown" if it is, and closes it with its close button ("box dismissed").
// The main window step also prints "qt text" with Qt's own text for Cancel, which Qt's
// catalogue of the chosen language translates.
// Prints one line per outside step ("init net", "dialog login", "release onvif", ...),
// "status N" with the run's result, and "exit-release net|onvif" for each SDK that the
// wrapper's exit handler still has to release. With the main window it prints "decoder
// libraries mapped" if libavcodec is in the process already, which only video should bring,
// the same for the sound, speech codec and session bus libraries, and "local player built" if the local record-file player exists, which only its opening
// should build.
#include "ClientHome.h"
#include "DataBaseWrap.h"
#include "MainWindow.h"
#include "Model_ServiceLocator.h"
#include "PageFactory.h"
#include "PasswordCipher.h"
#include "SingleApp.h"
#include "ParamRequestQueue.h"
#include "StartupSequence.h"
#include "StartupWait.h"
#include "Widget_Popup.h"
#include "VNAppSettings.h"
#include "VNUser.h"
#include "VNUserForCMSLoginTable.h"
#include "onvif_sdk_wrapper.h"
#include "vn_sdk_wrapper.h"

#include <QCoreApplication>
#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QFile>
#include <QLabel>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

bool mapped(const char* part)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(part);
}

void sayExitReleases()
{
    if (!s_global_init_lib) say(QStringLiteral("exit-release net"));
    if (!s_global_onvif_init_lib) say(QStringLiteral("exit-release onvif"));
}

constexpr int kNoticeLookMs = 100;
constexpr int kNoticeReadMs = 700;

// The operator at the screen: finds the notice among the top-level windows, reads it, and
// after a moment closes it by its close button.
void watchForNotice()
{
    auto* look = new QTimer(qApp);
    QObject::connect(look, &QTimer::timeout, look, [look] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<Widget_Popup*>(window);
            if (box == nullptr || !box->isVisible()) continue;
            look->stop();
            QStringList texts;
            for (QLabel* label : box->findChildren<QLabel*>()) {
                if (label->isVisible() && !label->text().isEmpty()) texts << label->text();
            }
            say(QStringLiteral("box shown %1x%2: %3").arg(box->width()).arg(box->height()).arg(texts.join(QLatin1String(" | "))));
            QPointer<Widget_Popup> shown(box);
            QTimer::singleShot(kNoticeReadMs, [shown, look] {
                if (shown == nullptr || !shown->isVisible()) return;
                say(QStringLiteral("box still shown"));
                auto* close = shown->findChild<QAbstractButton*>(QStringLiteral("toolbutton"));
                if (close == nullptr) return;
                say(QStringLiteral("box dismissed"));
                close->click();
                look->start();
            });
            return;
        }
    });
    look->start(kNoticeLookMs);
}

int markAutoLogin(int argc, char** argv, const QString& app, const QString& password)
{
    QCoreApplication core(argc, argv);
    bool ok = false;
    {
        ClientHome home(app);
        ok = home.markAutoLogin(password);
    }
    say(ok ? QStringLiteral("marked") : QStringLiteral("not marked"));
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QString app;
    int setup = -100;
    bool setupAuto = false;
    int login = -100;
    qint64 waitCap = 20000;
    int holdMs = 0;
    QString markPassword;
    bool watchNotice = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* next = i + 1 < argc ? argv[i + 1] : "";
        if (arg == "--app") { app = QString::fromLocal8Bit(next); ++i; }
        else if (arg == "--uid") { CSingleApp::setUserId(unsigned(std::strtoul(next, nullptr, 10))); ++i; }
        else if (arg == "--setup") { setup = std::atoi(next); ++i; }
        else if (arg == "--setup-auto") { setupAuto = true; }
        else if (arg == "--login") { login = std::atoi(next); ++i; }
        else if (arg == "--wait-cap") { waitCap = std::atoll(next); ++i; }
        else if (arg == "--hold") { holdMs = std::atoi(next); ++i; }
        else if (arg == "--mark-auto") { markPassword = QString::fromLocal8Bit(next); ++i; }
        else if (arg == "--watch-notice") { watchNotice = true; }
    }
    if (!markPassword.isEmpty()) {
        return markAutoLogin(argc, argv, app, markPassword);
    }

    StartupSequence::Hooks hooks;
    hooks.executablePath = app + QStringLiteral("/vnclient");
    hooks.initNet = [watchNotice] {
        say(QStringLiteral("init net"));
        if (watchNotice) watchForNotice();
    };
    hooks.initPlayer = [] { say(QStringLiteral("init player")); };
    hooks.initOnvif = [] { say(QStringLiteral("init onvif")); };
    hooks.login.firstStart = [setup, setupAuto](VNUser& admin, bool& autoLogin) {
        say(QStringLiteral("dialog setup"));
        admin.m_strPassword = PasswordCipher::MEncrypt(QStringLiteral("Adm1n-pw"));
        admin.m_nPwdLength = 8;
        autoLogin = setupAuto;
        return setup;
    };
    hooks.login.run = [login](Dialog_Base&) {
        say(QStringLiteral("dialog login"));
        // A device login from the dialog already sends parameter requests.
        if (ParamRequestQueue::installed() != nullptr) {
            say(QStringLiteral("parameter queue ready"));
        }
        return login;
    };
    hooks.login.stopDatabase = [] {
        say(QStringLiteral("stop database without flushing"));
        DataBaseWrap::getDbWrap()->stopSqlnoWait();
    };
    hooks.servicesWait = [waitCap] {
        StartupWait::Timing timing;
        timing.minimumMs = 0;
        timing.capMs = waitCap;
        return new StartupWait(timing);
    };
    hooks.logoutDevices = [] { say(QStringLiteral("devices logged out")); };
    if (!watchNotice) {
        hooks.notice = [](const QString& text) { say(QStringLiteral("notice ") + text); };
    }
    hooks.runEventLoop = [holdMs] {
        MainWindow* window = Model_ServiceLocator::m_hMainWnd;
        say(QStringLiteral("main window %1").arg(window != nullptr && window->isVisible() ? "shown" : "hidden"));
        if (mapped("/libavcodec.so")) say(QStringLiteral("decoder libraries mapped"));
        if (mapped("/libQt5Multimedia.so")) say(QStringLiteral("sound libraries mapped"));
        if (mapped("/libspandsp.so")) say(QStringLiteral("speech codec libraries mapped"));
        if (mapped("/libQt5DBus.so")) say(QStringLiteral("bus libraries mapped"));
        if (MainWindow::m_LocalVideoPlay != nullptr) say(QStringLiteral("local player built"));
        say(QStringLiteral("qt text ") + QCoreApplication::translate("QPlatformTheme", "Cancel"));
        if (PageFactory::hasFactory(PageFactory::keyOf(StartupSequence::kSystemConfigPage))) {
            say(QStringLiteral("configuration page registered"));
        }
        if (holdMs > 0) {
            say(QStringLiteral("holding"));
            QEventLoop loop;
            QTimer::singleShot(holdMs, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return 0;
    };

    ShutdownHooks shutdown;
    shutdown.releasePlayer = [] { say(QStringLiteral("release player")); };
    shutdown.releaseNet = [] { say(QStringLiteral("release net")); };
    shutdown.releaseOnvif = [] { say(QStringLiteral("release onvif")); };
    shutdown.scriptContext = [](bool) { return ExitScripts::Context(); };
    shutdown.startScript = [](const QString&, const QStringList&) { return true; };
    MainWindow::setShutdownHooks(shutdown);

    const int status = StartupSequence(hooks).run(argc, argv);
    say(QStringLiteral("status %1").arg(status));
    sayExitReleases();
    // The exit handlers would release the real SDKs, which this run never started.
    s_global_init_lib = true;
    s_global_onvif_init_lib = true;
    return 0;
}
