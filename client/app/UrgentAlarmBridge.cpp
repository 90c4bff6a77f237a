#include "UrgentAlarmBridge.h"

#include "Dialog_Alarm.h"
#include "VNWindBase.h"

bool UrgentAlarmBridge::hasAlarmDialog() const
{
    return VNWindBase::Alarmdialog != nullptr;
}

void UrgentAlarmBridge::showAlarmDialog()
{
    if (Dialog_Alarm* dialog = VNWindBase::Alarmdialog) {
        dialog->show();
        // Above the pages, which are later children of the main window.
        dialog->raise();
    }
}

void UrgentAlarmBridge::inSertAlarmList(const EagerAlarm& alarm)
{
    if (Dialog_Alarm* dialog = VNWindBase::Alarmdialog) dialog->inSertAlarmList(alarm);
}
