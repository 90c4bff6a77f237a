#pragma once

#include <QString>

// One urgent alarm: an identity clash or a disk fault that must not get lost in the alarm list.
// Plain record, copied by value.
struct EagerAlarm {
    QString timeText;   // as text, in the format its source gives
    QString devName;
    QString alarmName;  // kind of urgent alarm, an interface text
    QString alarmInfo;  // detail text
};
