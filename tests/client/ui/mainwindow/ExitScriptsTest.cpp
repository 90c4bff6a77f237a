// The scripts that finish a run: which one starts, with which arguments, and what the
// delete script does to the folder it is given.
#include "ExitScripts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// One launch as ExitScripts::run hands it to the launcher. The program and the argument list stay
// apart, so a test can see where one argument ends and the next begins without starting a process.
struct Started {
    QString program;
    QStringList arguments;
};

struct Recorder {
    QList<Started> started;
    // The returned launcher captures this recorder's address, so the recorder must outlive its
    // last call. It reports success each time and appends in call order, which makes last() the
    // script started last.
    ExitScripts::Launcher launcher()
    {
        return [this](const QString& program, const QStringList& arguments) {
            started.append({program, arguments});
            return true;
        };
    }
};

ExitScripts::Context contextFor(const QString& faceFolder, bool relaunch)
{
    ExitScripts::Context context;
    // The folder name holds an apostrophe, spaces, a dollar sign and double quotes. Pasted
    // unquoted into a shell command it would be split or expanded and would no longer equal the
    // expected argument. This path ends in a slash because the script's file name is appended
    // directly; appDir has none.
    context.scriptDir = QStringLiteral("/opt/it's $HOME \"client\"/");
    context.pid = 4242;
    context.faceFolder = faceFolder;
    context.relaunch = relaunch;
    context.appName = QStringLiteral("vnclient");
    context.appDir = QStringLiteral("/opt/it's $HOME \"client\"");
    return context;
}

void touch(const QString& path)
{
    QFile file(path);
    // A failed ASSERT leaves this helper but not the calling test. The file is closed when the
    // QFile goes out of scope.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

TEST(ExitScripts, AnEmptyFaceFolderIsRemovedWithoutAScript)
{
    QTemporaryDir root;
    const QString face = root.filePath(QStringLiteral("facePicChche"));
    ASSERT_TRUE(QDir().mkdir(face));
    Recorder recorder;
    // With an empty folder and no relaunch there is nothing for a script to do, so run must remove
    // the folder itself and leave the launcher uncalled.
    ExitScripts::run(contextFor(face, false), recorder.launcher());
    EXPECT_FALSE(QDir(face).exists());
    EXPECT_TRUE(recorder.started.isEmpty());
}

TEST(ExitScripts, AFolderWithFilesGoesToTheDeleteScriptAsSeparateWords)
{
    QTemporaryDir root;
    const QString face = root.filePath(QStringLiteral("facePicChche"));
    ASSERT_TRUE(QDir().mkdir(face));
    touch(face + QStringLiteral("/1.jpg"));
    Recorder recorder;
    const ExitScripts::Context context = contextFor(face, false);
    ExitScripts::run(context, recorder.launcher());
    ASSERT_EQ(recorder.started.size(), 1);
    EXPECT_EQ(recorder.started[0].program, QStringLiteral("/bin/sh"));
    // The shell receives the script path, the process id as text and the folder as three list
    // elements, so none of them is parsed as shell code.
    EXPECT_EQ(recorder.started[0].arguments,
              (QStringList{context.scriptDir + QStringLiteral("delfile.sh"), QStringLiteral("4242"), face}));
    // The recorder starts nothing, so a folder that still exists shows that run left the deletion
    // to the script.
    EXPECT_TRUE(QDir(face).exists());
}

TEST(ExitScripts, ALogoutStartsTheRelaunchScriptWhateverTheFaceFolder)
{
    QTemporaryDir root;
    const QString withFiles = root.filePath(QStringLiteral("facePicChche"));
    ASSERT_TRUE(QDir().mkdir(withFiles));
    touch(withFiles + QStringLiteral("/1.jpg"));
    const QString relaunchScript = QStringLiteral("/opt/it's $HOME \"client\"/v.sh");
    const QStringList relaunchArguments{relaunchScript, QStringLiteral("4242"), QStringLiteral("vnclient"),
                                        QStringLiteral("/opt/it's $HOME \"client\"")};
    struct Case {
        const char* name;
        QString face;
        // Number of launches expected: 1 is the relaunch alone, 2 is the delete script followed by
        // the relaunch.
        int scripts;
    };
    const Case cases[] = {
        {"no face folder set", QString(), 1},
        {"the face folder is gone", root.filePath(QStringLiteral("gone")), 1},
        {"the face folder still holds files", withFiles, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder recorder;
        ExitScripts::run(contextFor(c.face, true), recorder.launcher());
        // This must stop the case on a mismatch, because last() needs a list that is not empty.
        ASSERT_EQ(recorder.started.size(), c.scripts);
        EXPECT_EQ(recorder.started.last().program, QStringLiteral("/bin/sh"));
        EXPECT_EQ(recorder.started.last().arguments, relaunchArguments);
    }
}

TEST(ExitScripts, TheScriptFolderIsTheExecutablesFolder)
{
    const ExitScripts::Context context = ExitScripts::currentContext(true);
    EXPECT_EQ(context.scriptDir, QCoreApplication::applicationDirPath() + QLatin1Char('/'));
    EXPECT_EQ(context.pid, QCoreApplication::applicationPid());
    EXPECT_TRUE(context.relaunch);
}

// The scripts themselves, run to their end.
int runScript(const char* script, const QStringList& arguments)
{
    QProcess shell;
    shell.start(QStringLiteral("/bin/sh"), QStringList{QStringLiteral(VN_SCRIPT_DIR "/") + QLatin1String(script)} + arguments);
    // Reached when the shell did not start or ran longer than 20 seconds; -1 lies outside the 0 to
    // 255 of a normal exit code.
    if (!shell.waitForFinished(20000)) return -1;
    return shell.exitCode();
}

int runDeleteScript(const QStringList& arguments)
{
    return runScript("delfile.sh", arguments);
}

// Gives the id of a process that has already ended, for scripts that are told which process to
// look at. Falls back to "1" if /bin/true cannot be started.
QString endedProcessId()
{
    QProcess finished;
    finished.start(QStringLiteral("/bin/true"), QStringList());
    if (!finished.waitForStarted()) return QStringLiteral("1");
    // The id has to be read before the wait below, since QProcess reports 0 once the process is no
    // longer running.
    const QString pid = QString::number(finished.processId());
    finished.waitForFinished();
    return pid;
}

TEST(ExitScripts, TheDeleteScriptRemovesOnlyTheFaceFolder)
{
    QTemporaryDir root;
    const QString face = root.filePath(QStringLiteral("facePicChche"));
    const QString other = root.filePath(QStringLiteral("pictures"));
    for (const QString& dir : {face, other}) {
        ASSERT_TRUE(QDir().mkdir(dir));
        touch(dir + QStringLiteral("/1.jpg"));
    }
    const QString pid = endedProcessId();

    // This call differs from the accepted one further down just in the folder's name, so the
    // refusal must come from that name.
    EXPECT_NE(runDeleteScript({pid, other}), 0);
    EXPECT_TRUE(QDir(other).exists());
    // Here the folder is the right one and the process id is not a number; the next call has a
    // good id and an empty folder. Both must fail and leave the face folder in place.
    EXPECT_NE(runDeleteScript({QStringLiteral("12; rm -rf /tmp/x"), face}), 0);
    EXPECT_NE(runDeleteScript({pid, QString()}), 0);
    EXPECT_TRUE(QDir(face).exists());

    EXPECT_EQ(runDeleteScript({pid, face}), 0);
    EXPECT_FALSE(QDir(face).exists());
    EXPECT_TRUE(QDir(other).exists());
}

TEST(ExitScripts, TheRelaunchScriptStartsTheNamedProgramInItsFolder)
{
    QTemporaryDir app;
    const QString marker = app.filePath(QStringLiteral("started"));
    const QString program = app.filePath(QStringLiteral("client"));
    {
        QFile file(program);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The program writes its working directory to a relative path, so the marker appears in
        // the app folder when the script has changed to that folder first.
        file.write("#!/bin/sh\npwd > started\n");
        // Closed before the script runs it: the text must be on disk, and Linux refuses to execute
        // a file that is still open for writing.
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const QString pid = endedProcessId();
    // A program name that leads out of the folder is refused, and so is a process id that is not a
    // number; the missing marker then shows that neither call started the program.
    EXPECT_NE(runScript("v.sh", {pid, QStringLiteral("../client"), app.path()}), 0);
    EXPECT_NE(runScript("v.sh", {QStringLiteral("x"), QStringLiteral("client"), app.path()}), 0);
    EXPECT_FALSE(QFile::exists(marker));

    EXPECT_EQ(runScript("v.sh", {pid, QStringLiteral("client"), app.path()}), 0);
    QFile started(marker);
    ASSERT_TRUE(started.open(QIODevice::ReadOnly));
    // Both sides are made canonical because the temporary folder may be reached through a symbolic
    // link; trimmed() drops the newline that pwd adds.
    EXPECT_EQ(QDir(QString::fromUtf8(started.readAll().trimmed())).canonicalPath(), QDir(app.path()).canonicalPath());
}

}  // namespace
