#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The two shell scripts that finish a run after the process has gone: "delfile.sh" removes
// the face-picture cache folder that still holds files, "v.sh" starts the client again after
// a logout. Both lie beside the executable and are started through /bin/sh with their
// arguments as separate words, so no path is ever parsed by a shell.
class ExitScripts
{
public:
    static const char* const kShell;
    static const char* const kDeleteScript;
    static const char* const kRelaunchScript;

    // Starts program with arguments, detached; true when it started.
    using Launcher = std::function<bool(const QString& program, const QStringList& arguments)>;

    struct Context {
        QString scriptDir;   // folder of the executable with its final "/"; empty: none
        qint64 pid = 0;      // this process
        QString faceFolder;  // the face-picture cache folder; empty: none
        bool relaunch = false;
        QString appName;     // application name, for v.sh
        QString appDir;      // application folder without final "/", for v.sh
    };

    // The context of this process: its executable, id, name and the settings' face folder.
    static Context currentContext(bool relaunch);

    // An empty face folder is removed here; one that still holds files is handed to
    // delfile.sh with the process id. After a logout v.sh gets the process id, the name
    // and the folder, whether or not the face folder was still there.
    static void run(const Context& context, const Launcher& launcher = Launcher());

    // QProcess::startDetached.
    static bool startDetached(const QString& program, const QStringList& arguments);
};
