#pragma once

#include "VNLogBaseClass.h"

// One entry of TAlarmLog: a channel's or a device's alarm.
class VNAlarmLog : public VNLogBaseClass
{
    Q_OBJECT
public:
    // Stored in LogType; 0 to 2 are never produced, AlarmAll is a search key only.
    enum AlarmSubType : int {
        AlarmMotion = 3,
        AlarmVideoLoss = 4,
        AlarmIO = 5,
        AlarmKind14 = 6,
        AlarmKind13 = 7,
        AlarmPID = 8,
        AlarmLCD = 9,
        AlarmSOD = 10,
        AlarmPIR = 11,
        AlarmPD = 12,
        AlarmFD = 13,
        AlarmCC = 14,
        AlarmDisk = 15,
        AlarmJson8 = 16,
        AlarmJson9 = 17,
        AlarmJsonOther = 18,
        AlarmJsonOp19 = 19,
        AlarmAll = 20,
    };

    explicit VNAlarmLog(QObject* parent = nullptr);

    qint64 UserID = 0;
    qint64 GroupID = 0;
    qint64 GroupDeviceID = 0;
    qint64 GroupChannelID = 0;
    quint32 Content = 0;
    quint8 LogType = 0;
    LogLevel Level = LevelUser;
};
