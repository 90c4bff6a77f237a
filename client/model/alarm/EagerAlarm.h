#pragma once

#include <QString>

// One urgent alarm of the alarm dialog's list.
struct EagerAlarm {
    QString time;
    QString deviceName;
    QString kind;
    QString description;
};
