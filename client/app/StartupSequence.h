#pragma once

#include "LoginDecision.h"

#include <QString>

#include <functional>

class StartupWait;

// The client's run from the process start to its exit status: the single-instance guard,
// the three SDKs, the program's files, the settings and edition, the backup merge, the
// language, the user services, the login decision, the main window behind the start splash,
// the event loop and the teardown. GUI thread only; one run per process.
//
// Exit status: 0 for a second copy and for a login that was not made; -1 when no database
// can be had or opened, or the services did not report ready, each after a notice that
// the operator has closed; otherwise the event loop's.
class StartupSequence
{
public:
    // Everything outside the sequence's own steps. Each empty member means the client's own
    // behaviour; tests replace single members.
    struct Hooks {
        // The executable whose folder holds the settings, the database and the shipped
        // files; empty: this process's executable.
        QString executablePath;
        // The three SDKs' initialisation. Their release belongs to the main window's
        // shut-down and the SDK wrapper's exit handlers, once each.
        std::function<void()> initNet;
        std::function<void()> initPlayer;
        std::function<void()> initOnvif;
        // The dialogs of the login decision and the stop of the database worker.
        LoginDecisionSteps login;
        // The wait of the start splash for the services.
        std::function<StartupWait*()> servicesWait;
        // The event loop once the main window is shown.
        std::function<int()> runEventLoop;
        // Logs out every device (or the one device of a device login) when the services did
        // not start.
        std::function<void()> logoutDevices;
        // A notice to the operator (string 1144 when the start failed, 1450 or 1451 when
        // the settings file was damaged). Replacing it also drops the wait for the operator
        // to close a failed start's notice.
        std::function<void(const QString& text)> notice;
    };

    static constexpr int kServicesFailedTextId = 1144;
    // The settings file was damaged: replaced by its spare copy, or (no sound spare) the run
    // starts from the defaults; each text names the damaged file as it was kept aside.
    static constexpr int kSettingsReplacedTextId = 1450;
    static constexpr int kSettingsResetTextId = 1451;
    // The page indexes of the live view ("Mainview") and of the system configuration window.
    static constexpr int kLiveViewPage = 0;
    static constexpr int kRemotePlaybackPage = 1;
    static constexpr int kLocalPlaybackPage = 2;
    static constexpr int kLogPage = 3;
    static constexpr int kFileManagementPage = 4;
    // The face search page in face mode and in human and vehicle mode.
    static constexpr int kFaceSearchPage = 5;
    static constexpr int kDeviceManagementPage = 6;
    static constexpr int kAlarmConfigPage = 7;
    static constexpr int kTourSettingsPage = 8;
    static constexpr int kAccountManagementPage = 9;
    static constexpr int kLocalRecordPage = 10;
    static constexpr int kSystemConfigPage = 11;
    // The e-map page: the maps as tiles, each opening in its editor.
    static constexpr int kEmapPage = 13;
    static constexpr int kHumanVehicleSearchPage = 14;
    // The face-recognition window: the face-capable devices, each opening its face search page.
    static constexpr int kFaceRecognitionPage = 15;
    static constexpr int kPlaybackWindows = 16;
    // The attendance page: persons of a face device's library against the days of a period.
    static constexpr int kAttendancePage = 16;
    // The face database page: the face-capable devices' library faces, backup and import.
    static constexpr int kFaceConfigPage = 18;
    static constexpr unsigned int kMaxHardwareDecoders = 64;

    explicit StartupSequence(Hooks hooks = Hooks());

    int run(int& argc, char** argv);

private:
    Hooks m_hooks;
};
