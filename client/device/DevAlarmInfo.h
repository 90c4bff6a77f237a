#pragma once

#include <QDateTime>

// One open alarm that a device reported as JSON, kept until no report has refreshed it for
// a while (VNDevParamWrap closes it then).
struct DevAlarmInfo {
    int alarmCode = 0;    // device alarm code: 191, 192, 189 or 207
    int alarmFlags = 0;   // flag word passed when the state is stored: 1 motion, 2 I/O
    int alarmState = 0;   // the report's "Status"; 0 once the alarm has expired
    QDateTime alarmTime;  // the report's "AlarmTime"
    QDateTime receivedAt; // local time of the last report for this alarm
};
