#pragma once

#include "ExitScripts.h"

#include <functional>

class MainWindow;

// The outside work of the main window's shut-down, one call per step: the question, the
// workers to stop, the closing splash, the SDK releases and the exit scripts. The defaults
// reach the client's services; tests replace single calls with fakes. Every call is made on
// the GUI thread.
struct ShutdownHooks {
    // Asks the operator whether to close; the dialog's exec() result (0 is Yes).
    std::function<int()> confirmClose;
    // The periodic alarm work.
    std::function<void()> stopAlarmTimer;
    // Local recording stops every channel; its worker then ends and reports recThreadStop().
    std::function<void()> stopCheckedRecord;
    // Writes the window-status file.
    std::function<void(MainWindow& window)> saveStatus;
    // Shows the closing splash; it calls closeMain once the workers have stopped and its
    // minimum time has passed.
    std::function<void(std::function<void()> closeMain)> showClosingSplash;
    // Local login: every device of the device list logs out. Device login: the one device.
    std::function<void()> logoutDevices;
    std::function<void()> logoutLoginDevice;
    // Workers stopped once recording has stopped.
    // The user's log-off, queued while the database worker still takes statements.
    std::function<void()> recordLogoff;
    std::function<void()> stopAlarmPictures;
    std::function<void()> stopDiskRotation;
    std::function<void()> stopDatabase;        // finishes its queue, does not wait
    std::function<void()> stopDatabaseNoWait;  // drops its queue, waits for the thread
    std::function<void()> stopFaceDisk;
    // The three SDKs; each is called at most once per process.
    std::function<void()> releasePlayer;
    std::function<void()> releaseNet;
    std::function<void()> releaseOnvif;
    // The exit scripts: this process's context and the launcher.
    std::function<ExitScripts::Context(bool relaunch)> scriptContext;
    ExitScripts::Launcher startScript;

    // The client's own services.
    static ShutdownHooks defaults();
};
