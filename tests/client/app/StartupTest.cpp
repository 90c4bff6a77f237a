// The client's start, run for real in a helper process from a prepared folder, with the
// operator's answers given by the test: where each start ends, what it shows on the way and
// that every SDK it started is released exactly once.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include "XmlLanguage.h"

namespace {

const char kServicesFailed[] = "notice The services could not be started.";

unsigned int g_nextUid = 4100000 + unsigned(QCoreApplication::applicationPid() % 1000) * 100;

struct HelperRun {
    QStringList lines;
    QString log;
    int count(const QString& line) const { return lines.count(line); }
    bool has(const QString& line) const { return lines.contains(line); }
};

class Startup : public ::testing::Test
{
public:
    void SetUp() override
    {
        dir = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(dir->isValid());
        ASSERT_TRUE(QDir().mkpath(app()));
        ASSERT_TRUE(QDir().mkpath(app() + QStringLiteral("/Language")));
        ASSERT_TRUE(QDir().mkpath(dir->filePath(QStringLiteral("home"))));
        ASSERT_TRUE(QFile::copy(QStringLiteral(VN_TEMPLATE_DB), app() + QStringLiteral("/default.db")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(VN_TEMPLATE_DB), app() + QStringLiteral("/vnclientEx.db")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(VN_ENGLISH_TABLE), app() + QStringLiteral("/Language/ENU.xml")));
        setSpare(QStringLiteral("function-customize/complete_version"), true);
        uid = g_nextUid++;
    }

    QString app() const { return dir->filePath(QStringLiteral("app")); }

    void setSpare(const QString& key, const QVariant& value)
    {
        QSettings spare(app() + QStringLiteral("/vnclientEx.ini"), QSettings::IniFormat);
        spare.setValue(key, value);
    }

    QProcess* start(const QStringList& args)
    {
        auto* process = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), dir->filePath(QStringLiteral("home")));
        process->setProcessEnvironment(env);
        QStringList all{QStringLiteral("--app"), app(), QStringLiteral("--uid"), QString::number(uid)};
        process->start(QStringLiteral(VN_STARTUP_HELPER), all + args);
        return process;
    }

    HelperRun run(const QStringList& args)
    {
        QProcess* process = start(args);
        EXPECT_TRUE(process->waitForFinished(60000));
        HelperRun result;
        result.lines = QString::fromLocal8Bit(process->readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        result.log = QString::fromLocal8Bit(process->readAllStandardError());
        delete process;
        return result;
    }

    // A started run leaves each SDK released once: by the main window, or else by the
    // wrapper's exit handler.
    static void expectEachSdkReleasedOnce(const HelperRun& run)
    {
        for (const char* sdk : {"net", "onvif"}) {
            const QString name = QString::fromLatin1(sdk);
            EXPECT_EQ(run.count(QStringLiteral("release ") + name) + run.count(QStringLiteral("exit-release ") + name), 1)
                << sdk << "\n" << run.lines.join(QLatin1Char('\n')).toStdString();
        }
        // The player goes with the device network SDK.
        EXPECT_EQ(run.count(QStringLiteral("release player")), run.count(QStringLiteral("release net")));
    }

    std::unique_ptr<QTemporaryDir> dir;
    unsigned int uid = 0;
};

struct Case {
    const char* name;
    std::function<void(Startup&)> prepare;
    QStringList args;
    int status;
    QStringList shown;     // lines the run prints
    QStringList notShown;  // lines it must not print
};

}  // namespace

TEST_F(Startup, EachStartEndsWhereItShould)
{
    const QString status = QStringLiteral("status %1");
    const Case cases[] = {
        {"complete edition without super user: setup, then the main window", [](Startup&) {},
         {"--setup", "1", "--setup-auto"}, 0,
         {"init net", "init player", "init onvif", "dialog setup", "main window shown", "configuration page registered"},
         {"dialog login"}},
        {"setup given up", [](Startup&) {}, {"--setup", "0"}, 0,
         {"dialog setup", "stop database without flushing"}, {"main window shown"}},
        {"login refused", [](Startup& t) { t.setSpare(QStringLiteral("function-customize/complete_version"), false); },
         {"--login", "0"}, 0, {"dialog login", "parameter queue ready", "stop database without flushing"},
         {"dialog setup", "main window shown"}},
        {"services never ready", [](Startup&) {}, {"--setup", "1", "--setup-auto", "--wait-cap", "0"}, -1,
         {kServicesFailed, "devices logged out", "stop database without flushing"}, {"main window shown"}},
        {"database file that is not SQLite",
         [](Startup& t) {
             QFile file(t.app() + QStringLiteral("/vnclient.db"));
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write(QByteArray(4096, 'x'));
         },
         {"--setup", "1", "--setup-auto"}, -1, {kServicesFailed, "stop database without flushing"},
         {"dialog setup", "dialog login", "main window shown"}},
        {"no database, no spare: the template is copied",
         [](Startup& t) { ASSERT_TRUE(QFile::remove(t.app() + QStringLiteral("/vnclientEx.db"))); },
         {"--setup", "1", "--setup-auto"}, 0, {"dialog setup", "main window shown"}, {}},
        {"no database and no template",
         [](Startup& t) {
             ASSERT_TRUE(QFile::remove(t.app() + QStringLiteral("/vnclientEx.db")));
             ASSERT_TRUE(QFile::remove(t.app() + QStringLiteral("/default.db")));
         },
         {"--setup", "1", "--setup-auto"}, -1, {"init net"}, {"dialog setup", "main window shown"}},
        {"language without its file: English texts",
         [](Startup& t) {
             t.setSpare(QStringLiteral("function-customize/LanguageCurrent"), 8);
             QFile file(t.app() + QStringLiteral("/vnclient.db"));
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("not a database");
         },
         {}, -1, {kServicesFailed}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();  // a fresh folder for each case
        c.prepare(*this);
        const HelperRun result = run(c.args);
        EXPECT_TRUE(result.has(status.arg(c.status))) << result.lines.join(QLatin1Char('\n')).toStdString()
                                                      << result.log.toStdString();
        for (const QString& line : c.shown) EXPECT_TRUE(result.has(line)) << line.toStdString();
        for (const QString& line : c.notShown) EXPECT_FALSE(result.has(line)) << line.toStdString();
        expectEachSdkReleasedOnce(result);
        // The settings file was missing: it comes back from the spare copy.
        QSettings restored(app() + QStringLiteral("/vnclient.ini"), QSettings::IniFormat);
        EXPECT_EQ(restored.value(QStringLiteral("function-customize/complete_version")),
                  QSettings(app() + QStringLiteral("/vnclientEx.ini"), QSettings::IniFormat)
                      .value(QStringLiteral("function-customize/complete_version")));
    }
}

TEST_F(Startup, AutomaticLoginWithTheRememberedPasswordShowsNoDialog)
{
    const HelperRun first = run({QStringLiteral("--setup"), QStringLiteral("1"), QStringLiteral("--setup-auto")});
    ASSERT_TRUE(first.has(QStringLiteral("status 0"))) << first.log.toStdString();
    ASSERT_TRUE(run({QStringLiteral("--mark-auto"), QStringLiteral("Adm1n-pw")}).has(QStringLiteral("marked")));

    const HelperRun automatic = run({});
    EXPECT_TRUE(automatic.has(QStringLiteral("main window shown"))) << automatic.log.toStdString();
    EXPECT_FALSE(automatic.has(QStringLiteral("dialog login")));
    EXPECT_FALSE(automatic.has(QStringLiteral("dialog setup")));
    EXPECT_TRUE(automatic.has(QStringLiteral("status 0")));
    expectEachSdkReleasedOnce(automatic);
    EXPECT_TRUE(automatic.log.contains(QStringLiteral("222view :"))) << automatic.log.toStdString();
}

TEST_F(Startup, SecondCopyEndsAtOnceAndTouchesNothing)
{
    QProcess* holder = start({QStringLiteral("--setup"), QStringLiteral("1"), QStringLiteral("--setup-auto"),
                              QStringLiteral("--hold"), QStringLiteral("30000")});
    QByteArray seen;
    while (!seen.contains("holding") && holder->waitForReadyRead(30000)) seen += holder->readAllStandardOutput();
    ASSERT_TRUE(seen.contains("holding")) << seen.toStdString();

    const HelperRun second = run({QStringLiteral("--setup"), QStringLiteral("1"), QStringLiteral("--setup-auto")});
    EXPECT_TRUE(second.has(QStringLiteral("status 0")));
    EXPECT_TRUE(second.log.contains(QStringLiteral("vms is run")));
    for (const QString& line : second.lines) {
        EXPECT_FALSE(line.startsWith(QStringLiteral("init")) || line.contains(QStringLiteral("release")) ||
                     line.startsWith(QStringLiteral("dialog")))
            << line.toStdString();
    }
    holder->kill();
    holder->waitForFinished(10000);
    delete holder;
}
