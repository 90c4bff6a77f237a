#pragma once

#include "VNMainWindowBridge.h"

// The device runtime's road to the main window's urgent alarm notice. The notice exists only
// under a local-account login, so under a device login no urgent alarm is raised.
class UrgentAlarmBridge : public VNMainWindowBridge
{
public:
    bool hasAlarmDialog() const override;
    void showAlarmDialog() override;
    void inSertAlarmList(const EagerAlarm& alarm) override;
};
