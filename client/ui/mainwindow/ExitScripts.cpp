/*
 * Decides at the end of a run which helper scripts to start and with what arguments.
 * currentContext collects the process's data, and run acts on that data alone through a launcher,
 * so both can be used separately. The scripts are started detached and can therefore outlive this
 * process.
 */
#include "ExitScripts.h"

#include "Model_ServiceLocator.h"
#include "VNAppSettings.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

const char* const ExitScripts::kShell = "/bin/sh";
const char* const ExitScripts::kDeleteScript = "delfile.sh";
const char* const ExitScripts::kRelaunchScript = "v.sh";

ExitScripts::Context ExitScripts::currentContext(bool relaunch)
{
    Context context;
    const QString exe = QCoreApplication::applicationFilePath();
    const int slash = exe.lastIndexOf(QLatin1Char('/'));
    // Keeps the slash so that a script name can be appended directly: "/opt/app/client" gives
    // "/opt/app/". Without a slash the folder is empty and the script name stands alone.
    context.scriptDir = slash < 0 ? QString() : exe.left(slash + 1);
    context.pid = QCoreApplication::applicationPid();
    if (VNAppSettings* settings = Model_ServiceLocator::getSettings()) {
        context.faceFolder = settings->facePicCacheFolder();
    }
    context.relaunch = relaunch;
    context.appName = QCoreApplication::applicationName();
    context.appDir = QCoreApplication::applicationDirPath();
    return context;
}

bool ExitScripts::startDetached(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments);
}

void ExitScripts::run(const Context& context, const Launcher& launcher)
{
    // An empty launcher means really starting the processes.
    const Launcher start = launcher ? launcher : Launcher(&ExitScripts::startDetached);
    const QString shell = QString::fromLatin1(kShell);
    const QString pid = QString::number(context.pid);
    qDebug() << "face filePath: " << context.faceFolder;

    if (!context.faceFolder.isEmpty() && QFileInfo(context.faceFolder).isDir()) {
        // rmdir deletes only an empty folder, so its failure is what hands the folder to the
        // script.
        if (!QDir().rmdir(context.faceFolder)) {
            const QStringList arguments{context.scriptDir + QLatin1String(kDeleteScript), pid,
                                        context.faceFolder};
            qDebug() << "start:" << shell << arguments;
            start(shell, arguments);
        }
    }
    // Independent of the folder step: one run can start both scripts, the deletion first.
    if (context.relaunch) {
        const QStringList arguments{context.scriptDir + QLatin1String(kRelaunchScript), pid,
                                    context.appName, context.appDir};
        qDebug() << "start:" << shell << arguments;
        start(shell, arguments);
    }
}
