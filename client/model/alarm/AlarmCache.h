#pragma once

#include <QByteArray>
#include <QtGlobal>

#include "VNNet.h"

// The client's alarm kinds. The intelligent kinds (5, 6, 7, 10, 11, 12) are filed and
// linked under kind 4.
enum ALARM_TYPE : qint32 {
    ALARM_MOTION = 0,
    ALARM_IO = 1,
    ALARM_VIDEO_LOSS = 2,
    ALARM_HDD = 3,
    ALARM_INTELLIGENT = 4,
    ALARM_PID = 5,
    ALARM_LCD = 6,
    ALARM_SOD = 7,
    ALARM_PIR = 8,
    ALARM_COVER = 9,
    ALARM_PD = 10,
    ALARM_FD = 11,
    ALARM_CC = 12,
    ALARM_REPORT_259 = 13,
    ALARM_REPORT_272 = 14,
    ALARM_JSON = 15,
};

// The alarm kind of a device report code; false for a code that is no alarm of the client.
bool alarmTypeForCode(int code, ALARM_TYPE* type);
// The kind under which an alarm is listed and linked: 4 for the intelligent kinds, the kind
// itself otherwise.
int alarmGroupOf(int type);

// One alarm as the distributor keeps it until its tick; copied by value.
struct AlarmCache {
    ALARM_TYPE type = ALARM_MOTION;
    // Channel number on the device, from 0; 0 for disk alarms.
    qulonglong chNo = 0;
    // 1 started, 0 ended; for disk alarms the disk status the device sent.
    int state = 0;
    DateTime alarmTime{};
    // Kind 15 only: the message text, NUL-terminated (the array's own terminator).
    QByteArray jsonData;
};
