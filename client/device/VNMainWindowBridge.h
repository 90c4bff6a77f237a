#pragma once

struct EagerAlarm;

// What the device runtime asks of the main window: its alarm dialog. The main window sits
// above the device runtime, so it installs an implementation once at start-up; every call
// through the statics checks that one is installed and logs when not. Tests install a fake.
// GUI thread only.
class VNMainWindowBridge
{
public:
    virtual ~VNMainWindowBridge() = default;

    // The main window has created its alarm dialog.
    virtual bool hasAlarmDialog() const = 0;
    virtual void showAlarmDialog() = 0;
    virtual void inSertAlarmList(const EagerAlarm& alarm) = 0;

    // Null uninstalls. The caller keeps ownership.
    static void install(VNMainWindowBridge* bridge);
    static VNMainWindowBridge* installed();

    // Shows the alarm dialog and adds the alarm to its list; false (nothing shown) when no
    // bridge is installed or the dialog does not exist yet.
    static bool showUrgentAlarm(const EagerAlarm& alarm);

private:
    static VNMainWindowBridge* s_bridge;
};
