// The file revealer against a file browser on a private session bus: the window never waits
// for the browser's answer, and a bus without a browser opens the folder instead.
#include "FileRevealer.h"

#include <QApplication>
#include <QDir>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

constexpr int kSlowBrowserMs = 3000;

bool spinUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < timeoutMs) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return condition();
}

class FileRevealerBus : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!QDBusConnection::sessionBus().isConnected()) {
            GTEST_SKIP() << "no private session bus (dbus-daemon missing)";
        }
        FileRevealer::setShowItemsCall({});
        FileRevealer::setFolderOpener([this](const QUrl& folder) {
            opened << folder;
            return true;
        });
    }
    void TearDown() override
    {
        FileRevealer::setFolderOpener({});
        if (browser) {
            browser->kill();
            browser->waitForFinished(5000);
        }
    }

    void startBrowser(int delayMs)
    {
        browser = std::make_unique<QProcess>();
        browser->start(QStringLiteral(VN_FAKE_FILE_MANAGER), {QStringLiteral("--delay"), QString::number(delayMs)});
        ASSERT_TRUE(spinUntil([this] { return output().contains("ready"); }, 10000)) << output().constData();
    }
    const QByteArray& output()
    {
        if (browser) seen += browser->readAllStandardOutput();
        return seen;
    }

    std::unique_ptr<QProcess> browser;
    QByteArray seen;
    QList<QUrl> opened;
};

} // namespace

TEST_F(FileRevealerBus, SlowBrowserDoesNotHoldTheWindow)
{
    startBrowser(kSlowBrowserMs);
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(FileRevealer::reveal(QStringLiteral("/srv/cap dir/a.png")));
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_TRUE(spinUntil([this] { return output().contains("shown file:///srv/cap%20dir/a.png"); }, 5000))
        << output().constData();
    // The browser's late answer is a success: no folder is opened on top of it.
    spinUntil([] { return false; }, kSlowBrowserMs + 500);
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(FileRevealerBus, BusWithoutABrowserOpensTheFolder)
{
    EXPECT_TRUE(FileRevealer::reveal(QStringLiteral("/srv/cap dir/a.png")));
    ASSERT_TRUE(spinUntil([this] { return !opened.isEmpty(); }, 5000));
    EXPECT_EQ(opened[0].toLocalFile(), QStringLiteral("/srv/cap dir"));
}

// A session bus of the test's own, started before the application object so that every
// bus connection of the process goes to it.
int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QProcess daemon;
    // Listening in the temporary folder of the run (the session bus's own setting names /tmp,
    // where a killed daemon's socket would stay).
    daemon.start(QStringLiteral("dbus-daemon"),
                 {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                  QStringLiteral("--address=unix:tmpdir=") + QDir::tempPath()});
    if (daemon.waitForStarted(5000) && daemon.waitForReadyRead(5000)) {
        const QByteArray address = daemon.readLine().trimmed();
        setenv("DBUS_SESSION_BUS_ADDRESS", address.constData(), 1);
    } else {
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    int status = 0;
    {
        QApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        status = RUN_ALL_TESTS();
    }
    // Ended with a signal it handles, so that it removes its socket.
    daemon.terminate();
    if (!daemon.waitForFinished(5000)) {
        daemon.kill();
        daemon.waitForFinished(5000);
    }
    return status;
}
