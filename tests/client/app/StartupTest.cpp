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

#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "XmlLanguage.h"

namespace {

// The helper prints a notice as the word notice and its text. Lines are compared whole, so this
// must match to the full stop.
const char kServicesFailed[] = "notice The services could not be started.";

// The user id selects the single-instance channel, so every fixture set-up takes a new one. Each
// test process starts in its own block of 100: process id 12345 gives 345 * 100, hence 4134500.
// This keeps a start from meeting a copy that belongs to another test.
unsigned int g_nextUid = 4100000 + unsigned(QCoreApplication::applicationPid() % 1000) * 100;

// Standard output is split into lines for the helper's step reports, while standard error stays
// one text for the client's log. Both lookups compare whole lines, so a line that merely contains
// the text does not count.
struct HelperRun {
    QStringList lines;
    QString log;
    int count(const QString& line) const { return lines.count(line); }
    bool has(const QString& line) const { return lines.contains(line); }
};

// The members are public because the prepare functions in the case tables work on a plain Startup
// reference, through which a derived test could not reach protected members.
class Startup : public ::testing::Test
{
public:
    // Besides gtest, the tests with case tables call this before each case. It leaves out
    // vnclient.db and vnclient.ini on purpose, so that a run begins as a first start and has to
    // make both from the spare copies or the template.
    void SetUp() override
    {
        // Assigning a new folder deletes the previous one with everything in it, so no case sees
        // the files of the one before.
        dir = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(dir->isValid());
        ASSERT_TRUE(QDir().mkpath(app()));
        ASSERT_TRUE(QDir().mkpath(app() + QStringLiteral("/Language")));
        ASSERT_TRUE(QDir().mkpath(dir->filePath(QStringLiteral("home"))));
        ASSERT_TRUE(QFile::copy(QStringLiteral(VN_TEMPLATE_DB), app() + QStringLiteral("/default.db")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(VN_TEMPLATE_DB), app() + QStringLiteral("/vnclientEx.db")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(VN_ENGLISH_TABLE), app() + QStringLiteral("/Language/ENU.xml")));
        // The edition is written to the spare settings only. A run that behaves as the complete
        // edition has therefore taken its settings from there.
        setSpare(QStringLiteral("function-customize/complete_version"), true);
        uid = g_nextUid++;
    }

    // The path is built from appName at every call, so a test can change the name and call SetUp
    // again to get a folder of that name.
    QString app() const { return dir->filePath(appName); }
    QString appFile(const char* name) const { return app() + QLatin1Char('/') + QLatin1String(name); }

    // A missing file and an empty one both give empty bytes, so callers compare with content that
    // is known not to be empty.
    static QByteArray bytesOf(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The ASSERT macros return from the function they stand in without a value, which is why this
    // returns void. The file is flushed and closed when the local QFile goes out of scope.
    static void writeBytes(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    // The files beside the executable whose names begin with name + ".damaged-".
    QStringList keptAside(const char* name) const
    {
        // The list holds bare file names, so callers put app() in front to open them. The pattern
        // for vnclient.ini does not match files kept aside for vnclientEx.ini.
        return QDir(app()).entryList({QLatin1String(name) + QStringLiteral(".damaged-*")}, QDir::Files);
    }
    static int modeOf(const QString& path)
    {
        struct stat st {};
        // The mask drops the file type and keeps the permission bits: 0100600 becomes 0600. A file
        // that cannot be examined gives -1, which equals no mode.
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    }

    // QSettings writes its changes at the latest when it is destroyed, which is at the end of this
    // function. The file is therefore complete before a helper is started.
    void setSpare(const QString& key, const QVariant& value)
    {
        QSettings spare(app() + QStringLiteral("/vnclientEx.ini"), QSettings::IniFormat);
        spare.setValue(key, value);
    }

    // The caller owns the returned process and must delete it. Folder and user id come from the
    // fixture, so two starts without a SetUp between them are two copies for the same user and the
    // same installation.
    QProcess* start(const QStringList& args)
    {
        auto* process = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Files that the client keeps below the home folder land in the test's folder and vanish
        // with it, and the real user's files do not influence the run.
        env.insert(QStringLiteral("HOME"), dir->filePath(QStringLiteral("home")));
        process->setProcessEnvironment(env);
        QStringList all{QStringLiteral("--app"), app(), QStringLiteral("--uid"), QString::number(uid)};
        process->start(QStringLiteral(VN_STARTUP_HELPER), all + args);
        return process;
    }

    HelperRun run(const QStringList& args)
    {
        QProcess* process = start(args);
        // EXPECT is used because ASSERT cannot stand in a function that returns a value. After a
        // timeout the output so far is still returned, and deleting the QProcess kills the helper.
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
        // The two counts must add up to one. A run that reached the main window prints release net
        // once and no exit-release net; one that failed earlier prints only the latter. A sum of 0
        // would mean an SDK left unreleased, 2 one released twice. When the exit handler releases
        // the network SDK, neither the player nor the net hook has printed, so the comparison
        // below is 0 with 0.
        for (const char* sdk : {"net", "onvif"}) {
            const QString name = QString::fromLatin1(sdk);
            EXPECT_EQ(run.count(QStringLiteral("release ") + name) + run.count(QStringLiteral("exit-release ") + name), 1)
                << sdk << "\n" << run.lines.join(QLatin1Char('\n')).toStdString();
        }
        // The player goes with the device network SDK.
        EXPECT_EQ(run.count(QStringLiteral("release player")), run.count(QStringLiteral("release net")));
    }

    std::unique_ptr<QTemporaryDir> dir;
    QString appName = QStringLiteral("app");
    unsigned int uid = 0;
};

// One row of the start table. The prepare function runs after SetUp and before the helper, so it
// can remove or spoil files of the fresh folder.
struct StartCase {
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
    // Status 0 also covers an operator who gives up the setup or is refused at the login, since
    // that is an ordinary end; -1 means that the start itself failed. Where a case gives no answer
    // for a dialog, notShown can name that dialog to check that it stayed away.
    const StartCase cases[] = {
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
             // The file exists, so this is not the case of a missing database. Its bytes lack the
             // header that an SQLite file begins with, so it fails only when it is read.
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
             // With the spare and the template both gone there is nothing to make a database from.
             // The run must still have printed init net, so the release check after it covers SDKs
             // that were started before the failure.
             ASSERT_TRUE(QFile::remove(t.app() + QStringLiteral("/vnclientEx.db")));
             ASSERT_TRUE(QFile::remove(t.app() + QStringLiteral("/default.db")));
         },
         {"--setup", "1", "--setup-auto"}, -1, {"init net"}, {"dialog setup", "main window shown"}},
        {"language without its file: English texts",
         [](Startup& t) {
             // The fixture provides only ENU.xml, so this language has no table of its own. The
             // broken database below makes the start fail on purpose: the notice it brings up must
             // then appear in English.
             t.setSpare(QStringLiteral("function-customize/LanguageCurrent"), 8);
             QFile file(t.app() + QStringLiteral("/vnclient.db"));
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("not a database");
         },
         {}, -1, {kServicesFailed}, {}},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        // gtest has already called SetUp once for the test, so the first case simply replaces a
        // folder that was not used.
        SetUp();  // a fresh folder for each case
        c.prepare(*this);
        const HelperRun result = run(c.args);
        // The status is the result of the start sequence as the helper prints it. The helper's own
        // exit code is 0 even after a failed start, so it is of no use here.
        EXPECT_TRUE(result.has(status.arg(c.status))) << result.lines.join(QLatin1Char('\n')).toStdString()
                                                      << result.log.toStdString();
        for (const QString& line : c.shown) EXPECT_TRUE(result.has(line)) << line.toStdString();
        for (const QString& line : c.notShown) EXPECT_FALSE(result.has(line)) << line.toStdString();
        expectEachSdkReleasedOnce(result);
        // The settings file was missing: it comes back from the spare copy.
        QSettings restored(app() + QStringLiteral("/vnclient.ini"), QSettings::IniFormat);
        // The value is compared with the spare of the same case and not with a constant, because
        // the refused login case sets it to false.
        EXPECT_EQ(restored.value(QStringLiteral("function-customize/complete_version")),
                  QSettings(app() + QStringLiteral("/vnclientEx.ini"), QSettings::IniFormat)
                      .value(QStringLiteral("function-customize/complete_version")));
    }
}

TEST_F(Startup, AutomaticLoginWithTheRememberedPasswordShowsNoDialog)
{
    // This run creates the super user. The helper's setup answer uses the same password that is
    // passed to --mark-auto below; with another one the marking would not match the account.
    const HelperRun first = run({QStringLiteral("--setup"), QStringLiteral("1"), QStringLiteral("--setup-auto")});
    ASSERT_TRUE(first.has(QStringLiteral("status 0"))) << first.log.toStdString();
    ASSERT_TRUE(run({QStringLiteral("--mark-auto"), QStringLiteral("Adm1n-pw")}).has(QStringLiteral("marked")));

    // No dialog answers are passed, so this start has to get to the main window on what the two
    // earlier runs left in the folder.
    const HelperRun automatic = run({});
    EXPECT_TRUE(automatic.has(QStringLiteral("main window shown"))) << automatic.log.toStdString();
    EXPECT_FALSE(automatic.has(QStringLiteral("dialog login")));
    EXPECT_FALSE(automatic.has(QStringLiteral("dialog setup")));
    EXPECT_TRUE(automatic.has(QStringLiteral("status 0")));
    expectEachSdkReleasedOnce(automatic);
    EXPECT_TRUE(automatic.log.contains(QStringLiteral("222view :"))) << automatic.log.toStdString();
    // The first window decodes, sounds and reveals nothing and the local player is not on it:
    // each waits for its first use.
    EXPECT_FALSE(automatic.has(QStringLiteral("decoder libraries mapped")));
    // The helper looks for loaded libraries during its main window step. A missing line therefore
    // proves something only because the main window was seen above.
    EXPECT_FALSE(automatic.has(QStringLiteral("sound libraries mapped")));
    EXPECT_FALSE(automatic.has(QStringLiteral("speech codec libraries mapped")));
    EXPECT_FALSE(automatic.has(QStringLiteral("bus libraries mapped")));
    EXPECT_FALSE(automatic.has(QStringLiteral("local player built")));
}

TEST_F(Startup, SecondCopyEndsAtOnceAndTouchesNothing)
{
    // The first copy stays in its event loop for up to 30 seconds, which leaves time for the
    // second start to meet it.
    QProcess* holder = start({QStringLiteral("--setup"), QStringLiteral("1"), QStringLiteral("--setup-auto"),
                              QStringLiteral("--hold"), QStringLiteral("30000")});
    // Output can arrive in pieces, so it is collected until the word appears. The helper prints it
    // from within its event loop step, when the first copy has fully started.
    QByteArray seen;
    while (!seen.contains("holding") && holder->waitForReadyRead(30000)) seen += holder->readAllStandardOutput();
    ASSERT_TRUE(seen.contains("holding")) << seen.toStdString();

    // The second copy gets the same setup answers. If it wrongly went on, it would run through the
    // whole start and print the lines that are ruled out below.
    const HelperRun second = run({QStringLiteral("--setup"), QStringLiteral("1"), QStringLiteral("--setup-auto")});
    EXPECT_TRUE(second.has(QStringLiteral("status 0")));
    EXPECT_TRUE(second.log.contains(QStringLiteral("vms is run")));
    for (const QString& line : second.lines) {
        // The release test uses contains so that it covers both release net and exit-release net.
        // The once-per-SDK check does not fit here, because a copy that ends at once has started
        // no SDK and its counts are 0.
        EXPECT_FALSE(line.startsWith(QStringLiteral("init")) || line.contains(QStringLiteral("release")) ||
                     line.startsWith(QStringLiteral("dialog")))
            << line.toStdString();
    }
    // The first copy is killed instead of waiting out its hold time, and it is waited for before
    // the process object is deleted.
    holder->kill();
    holder->waitForFinished(10000);
    delete holder;
}

TEST_F(Startup, FailedStartShowsItsNoticeUntilTheOperatorClosesIt)
{
    const struct {
        const char* name;
        std::function<void(Startup&)> prepare;
        QStringList args;
    } cases[] = {
        {"database file that is not SQLite",
         [](Startup& t) { writeBytes(t.appFile("vnclient.db"), QByteArray(4096, 'x')); },
         {"--setup", "1", "--setup-auto"}},
        {"no database and no template",
         [](Startup& t) {
             ASSERT_TRUE(QFile::remove(t.appFile("vnclientEx.db")));
             ASSERT_TRUE(QFile::remove(t.appFile("default.db")));
         },
         {"--setup", "1", "--setup-auto"}},
        {"services never ready", [](Startup&) {}, {"--setup", "1", "--setup-auto", "--wait-cap", "0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.prepare(*this);
        // With --watch-notice the helper installs no notice hook, so the client's real popup
        // appears. A timer in the helper finds it, waits 700 ms and then clicks its close button.
        const HelperRun result = run(c.args + QStringList{QStringLiteral("--watch-notice")});
        const QString all = result.lines.join(QLatin1Char('\n'));
        // The helper joins all visible label texts of the box into this line, so an extra label or
        // another size would also keep it from matching.
        const int shown = result.lines.indexOf(QStringLiteral("box shown 400x200: The services could not be started."));
        const int dismissed = result.lines.indexOf(QStringLiteral("box dismissed"));
        const int status = result.lines.indexOf(QStringLiteral("status -1"));
        // indexOf gives -1 for a line that is not there. This check must come first: with shown at
        // -1, the order checks below would mean little.
        EXPECT_GE(shown, 0) << all.toStdString() << result.log.toStdString();
        // Still there after a while: the process waits for the operator, then ends.
        EXPECT_TRUE(result.has(QStringLiteral("box still shown"))) << all.toStdString();
        EXPECT_GT(dismissed, shown) << all.toStdString();
        // The status line comes after the box was closed, so the process did not end behind the
        // open notice.
        EXPECT_GT(status, dismissed) << all.toStdString();
        EXPECT_FALSE(result.has(QStringLiteral("main window shown")));
        expectEachSdkReleasedOnce(result);
    }
}

TEST_F(Startup, DamagedSettingsFileIsKeptAsideAndTheOperatorIsTold)
{
    // The length is given because the text contains zero bytes; without it the array would end at
    // the first one, after eight bytes.
    const QByteArray garbage("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe[[[=\n", 24);
    // The setting itself can still be read, but the last line has no equals sign. One such line is
    // enough for the whole file to count as damaged.
    const QByteArray scribbled = "[function-customize]\ncomplete_version=true\nthis line was cut in half\n";
    const QString replaced = QStringLiteral("notice The settings file was damaged and has been replaced by its spare copy.");
    // Both expected texts are compared as beginnings only, because the notice goes on with details
    // such as the name of the file kept aside.
    const QString reset = QStringLiteral("notice The settings file was damaged and no sound copy of it was left");
    const struct {
        const char* name;
        QByteArray settings;
        QByteArray spare;  // empty: the fixture's sound spare copy
        QStringList args;
        QString told;
        QString dialog;  // account mode of the complete edition: the setup; defaults: login
    } cases[] = {
        {"binary junk, sound spare", garbage, {}, {"--setup", "1", "--setup-auto"}, replaced, "dialog setup"},
        {"a cut line, sound spare", scribbled, {}, {"--setup", "1", "--setup-auto"}, replaced, "dialog setup"},
        {"both damaged", garbage, scribbled, {"--login", "0"}, reset, "dialog login"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Unlike the other cases this one puts a settings file in place, so the run has to judge
        // its content instead of just finding it missing.
        writeBytes(appFile("vnclient.ini"), c.settings);
        if (!c.spare.isEmpty()) writeBytes(appFile("vnclientEx.ini"), c.spare);
        // The spare is read before the run, as the run may replace it. The file kept aside is
        // later compared with these bytes.
        const QByteArray spareBefore = bytesOf(appFile("vnclientEx.ini"));
        const HelperRun result = run(c.args);
        const QString all = result.lines.join(QLatin1Char('\n'));
        EXPECT_TRUE(result.has(QStringLiteral("status 0"))) << all.toStdString() << result.log.toStdString();
        EXPECT_TRUE(result.has(c.dialog)) << all.toStdString();

        // Nothing is lost: each damaged file lies beside its place, byte for byte, and the
        // operator is told its name.
        const QStringList aside = keptAside("vnclient.ini");
        // None would mean that the damaged file was lost, two that it was put aside twice. ASSERT
        // is needed because the next lines read the first entry.
        ASSERT_EQ(aside.size(), 1) << aside.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(bytesOf(app() + QLatin1Char('/') + aside[0]), c.settings);
        const auto told = std::find_if(result.lines.begin(), result.lines.end(),
                                       [&](const QString& line) { return line.startsWith(c.told); });
        ASSERT_NE(told, result.lines.end()) << all.toStdString();
        // The ending of the kept file's name is not known beforehand, so it is taken from the
        // folder and then looked for in the notice.
        EXPECT_TRUE(told->contains(aside[0])) << told->toStdString();
        if (!c.spare.isEmpty()) {
            const QStringList spareAside = keptAside("vnclientEx.ini");
            ASSERT_EQ(spareAside.size(), 1);
            EXPECT_EQ(bytesOf(app() + QLatin1Char('/') + spareAside[0]), spareBefore);
        }
        // What the run wrote back is a sound settings file again.
        const QSettings now(appFile("vnclient.ini"), QSettings::IniFormat);
        EXPECT_EQ(now.status(), QSettings::NoError);
        // With a sound spare the value is true, as the fixture wrote it. With both files damaged
        // it must be false, although the cut spare still contains complete_version=true: nothing
        // is picked out of a damaged file.
        EXPECT_EQ(now.value(QStringLiteral("function-customize/complete_version")).toBool(), c.spare.isEmpty());
    }
}

TEST_F(Startup, SettingsNoticeIsReadBeforeTheLogin)
{
    // The login dialog would stand over the notice: the start waits until it is closed.
    writeBytes(appFile("vnclient.ini"), QByteArray("not a settings file\n\x01\x02", 22));
    // The start is given an answer for the setup, while the real popup is shown and closed by the
    // helper. The order of the printed lines then tells which came first.
    const HelperRun result =
        run({QStringLiteral("--setup"), QStringLiteral("1"), QStringLiteral("--setup-auto"), QStringLiteral("--watch-notice")});
    const QString all = result.lines.join(QLatin1Char('\n'));
    const auto shown = std::find_if(result.lines.begin(), result.lines.end(), [](const QString& line) {
        return line.startsWith(QStringLiteral("box shown 400x200: The settings file was damaged and has been replaced"));
    });
    ASSERT_NE(shown, result.lines.end()) << all.toStdString() << result.log.toStdString();
    const int dismissed = result.lines.indexOf(QStringLiteral("box dismissed"));
    // The iterator is turned into an index so that it can be compared with the results of indexOf.
    // Notice, closing and setup dialog must follow in that order.
    EXPECT_GT(dismissed, int(shown - result.lines.begin())) << all.toStdString();
    EXPECT_GT(result.lines.indexOf(QStringLiteral("dialog setup")), dismissed) << all.toStdString();
    EXPECT_TRUE(result.has(QStringLiteral("status 0")));
}

TEST_F(Startup, FilesWithSecretsAreReadableByTheirOwnerOnly)
{
    const struct {
        const char* name;
        std::function<void(Startup&)> prepare;
    } cases[] = {
        {"made from the spare copies", [](Startup&) {}},
        {"settings made by the run, database from the template",
         [](Startup& t) {
             // Without the spares the run has to write its own settings and take the database from
             // default.db, so other code creates the files than in the first case.
             ASSERT_TRUE(QFile::remove(t.appFile("vnclientEx.ini")));
             ASSERT_TRUE(QFile::remove(t.appFile("vnclientEx.db")));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        for (const char* name : {"vnclientEx.ini", "vnclientEx.db", "default.db"}) {
            if (QFile::exists(appFile(name))) {
                // The sources are made readable by everyone before the run. A copy that simply
                // kept its source's permissions would end up as 0644 and fail the check for 0600.
                ASSERT_EQ(::chmod(QFile::encodeName(appFile(name)).constData(), 0644), 0);
            }
        }
        c.prepare(*this);
        // Removing the spare settings also removes the edition set by the fixture, which decides
        // between setup and login. Answers for both dialogs let one call serve both cases.
        const HelperRun result = run({QStringLiteral("--setup"), QStringLiteral("1"), QStringLiteral("--setup-auto"),
                                      QStringLiteral("--login"), QStringLiteral("1")});
        EXPECT_TRUE(result.has(QStringLiteral("status 0"))) << result.log.toStdString();
        for (const char* name : {"vnclient.ini", "vnclient.db"}) {
            EXPECT_EQ(modeOf(appFile(name)), 0600) << name;
        }
        // The spare copies exist once a start found them or, at the latest, the next start
        // made them; either way they are the owner's alone.
        run({QStringLiteral("--login"), QStringLiteral("0")});
        for (const char* name : {"vnclient.ini", "vnclientEx.ini", "vnclient.db", "vnclientEx.db"}) {
            EXPECT_EQ(modeOf(appFile(name)), 0600) << name;
        }
    }
}

TEST_F(Startup, ProgramFolderWithIniInItsNameStarts)
{
    // The name contains .ini in its middle. If a path were made by replacing that text throughout,
    // the folder would turn into vn.dbtial and the database would not be found.
    appName = QStringLiteral("vn.initial");
    // gtest has already made a folder called app, so the set-up is repeated to fill one with the
    // new name.
    SetUp();
    const HelperRun result = run({QStringLiteral("--setup"), QStringLiteral("1"), QStringLiteral("--setup-auto")});
    EXPECT_TRUE(result.has(QStringLiteral("main window shown"))) << result.lines.join(QLatin1Char('\n')).toStdString()
                                                                 << result.log.toStdString();
    EXPECT_TRUE(result.has(QStringLiteral("status 0")));
    // The database must have been made inside the oddly named folder, not at some path derived
    // wrongly from it.
    EXPECT_TRUE(QFile::exists(appFile("vnclient.db")));
}

TEST_F(Startup, QtsOwnTextsFollowTheLanguage)
{
    // The helper asks Qt to translate its own text Cancel. Without a catalogue for the language,
    // translate returns the source text, which is why the last case expects the English word.
    const struct {
        unsigned int language;
        const char* cancel;
    } cases[] = {
        {32, "Annulla"},     // Italian
        {512, "Cancelar"},   // Spanish
        {16, "Скасувати"},   // Ukrainian
        {64, "Cancel"},      // Greek: Qt has no catalogue
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        SetUp();
        // The language goes into the spare settings before the first start, so the run picks it up
        // while restoring its settings file.
        setSpare(QStringLiteral("function-customize/LanguageCurrent"), c.language);
        const HelperRun result = run({QStringLiteral("--setup"), QStringLiteral("1"), QStringLiteral("--setup-auto")});
        // The expected word is decoded as UTF-8 from this source, whereas the helper's output
        // passes through the local 8-bit encoding on both sides. The Ukrainian case thus needs a
        // locale that can hold Cyrillic letters.
        EXPECT_TRUE(result.has(QStringLiteral("qt text ") + QString::fromUtf8(c.cancel)))
            << result.lines.join(QLatin1Char('\n')).toStdString();
    }
}
