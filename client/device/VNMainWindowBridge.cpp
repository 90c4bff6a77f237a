/*
 * Holds the one bridge pointer and passes an urgent alarm through it to the main window, answering
 * false when there is nowhere to show it.
 */
#include "VNMainWindowBridge.h"

#include <QDebug>

VNMainWindowBridge* VNMainWindowBridge::s_bridge = nullptr;

void VNMainWindowBridge::install(VNMainWindowBridge* bridge)
{
    s_bridge = bridge;
}

VNMainWindowBridge* VNMainWindowBridge::installed()
{
    return s_bridge;
}

bool VNMainWindowBridge::showUrgentAlarm(const EagerAlarm& alarm)
{
    if (!s_bridge) {
        qWarning() << "VNMainWindowBridge: no main window installed; urgent alarm not shown";
        return false;
    }
    // Unlike a missing bridge, this refusal is not logged.
    if (!s_bridge->hasAlarmDialog()) {
        return false;
    }
    s_bridge->showAlarmDialog();
    s_bridge->inSertAlarmList(alarm);
    return true;
}
