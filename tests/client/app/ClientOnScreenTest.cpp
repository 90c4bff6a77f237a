// The real client on a real X display: started from a prepared folder whose administrator
// logs in automatically, it loads its services, says so ("222view :") and maps its main
// window once the start splash is done.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include "ClientHome.h"

namespace {

constexpr int kSplashWidth = 598;
constexpr int kSplashHeight = 366;

QString runTool(const QString& program, const QStringList& args)
{
    QProcess tool;
    tool.start(program, args);
    tool.waitForFinished(10000);
    return QString::fromLocal8Bit(tool.readAllStandardOutput());
}

// The size of a viewable top-level window of pid other than the start splash; empty when
// there is none.
QSize mappedMainWindow(qint64 pid)
{
    const QString tree = runTool(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")});
    static const QRegularExpression idLine(QStringLiteral("^\\s+(0x[0-9a-f]+) "), QRegularExpression::MultilineOption);
    auto it = idLine.globalMatch(tree);
    while (it.hasNext()) {
        const QString id = it.next().captured(1);
        const QString owner = runTool(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_WM_PID")});
        if (!owner.trimmed().endsWith(QStringLiteral("= %1").arg(pid))) continue;
        const QString info = runTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
        if (!info.contains(QStringLiteral("Map State: IsViewable"))) continue;
        const int width = QRegularExpression(QStringLiteral("Width: (\\d+)")).match(info).captured(1).toInt();
        const int height = QRegularExpression(QStringLiteral("Height: (\\d+)")).match(info).captured(1).toInt();
        if (width != kSplashWidth || height != kSplashHeight) return QSize(width, height);
    }
    return QSize();
}

}  // namespace

TEST(ClientOnScreen, StartsWithAutomaticLoginAndMapsItsMainWindow)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        GTEST_SKIP() << "needs an X display";
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString app = dir.filePath(QStringLiteral("app"));
    const QString home = dir.filePath(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkpath(home));
    QString error;
    ASSERT_TRUE(ClientHome::placeClient(QStringLiteral(VN_CLIENT_FOLDER), app, &error)) << error.toStdString();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    // A temporary folder of its own: the client's one-copy guard keeps its lock and socket
    // there, so a client the user runs elsewhere on the machine does not take this start.
    const QString tmp = dir.filePath(QStringLiteral("tmp"));
    ASSERT_TRUE(QDir().mkpath(tmp));
    env.insert(QStringLiteral("TMPDIR"), tmp);

    // The first start's administrator, then the automatic login with the remembered password.
    for (const QStringList& args : {QStringList{QStringLiteral("--setup"), QStringLiteral("1"), QStringLiteral("--setup-auto")},
                                    QStringList{QStringLiteral("--mark-auto"), QStringLiteral("Adm1n-pw")}}) {
        QProcess prepare;
        prepare.setProcessEnvironment(env);
        prepare.start(QStringLiteral(VN_STARTUP_HELPER), QStringList{QStringLiteral("--app"), app} + args);
        ASSERT_TRUE(prepare.waitForFinished(60000));
        ASSERT_EQ(prepare.exitCode(), 0) << prepare.readAllStandardError().toStdString();
    }

    QProcess client;
    client.setProcessEnvironment(env);
    client.start(app + QStringLiteral("/vnclient"), QStringList());
    ASSERT_TRUE(client.waitForStarted(10000));
    QByteArray log;
    QElapsedTimer timer;
    timer.start();
    while (!log.contains("222view :") && timer.elapsed() < 60000 && client.state() == QProcess::Running) {
        client.waitForReadyRead(500);
        log += client.readAllStandardError();
    }
    EXPECT_TRUE(log.contains("222view :")) << log.toStdString();

    QSize mapped;
    while (mapped.isEmpty() && timer.elapsed() < 90000 && client.state() == QProcess::Running) {
        QThread::msleep(300);
        mapped = mappedMainWindow(client.processId());
    }
    EXPECT_FALSE(mapped.isEmpty()) << "no main window mapped\n" << log.toStdString();
    client.kill();
    client.waitForFinished(10000);
}
