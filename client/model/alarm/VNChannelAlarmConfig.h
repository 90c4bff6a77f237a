#pragma once

#include <QObject>

#include "AlarmCache.h"

// One linkage row of a channel and alarm kind: what an alarm of that kind triggers.
class VNChannelAlarmConfig : public QObject
{
    Q_OBJECT
public:
    explicit VNChannelAlarmConfig(QObject* parent = nullptr);
    VNChannelAlarmConfig(quint64 channelId, ALARM_TYPE type, QObject* parent = nullptr);

    quint64 ID = 0;
    quint64 ChannelID = 0;
    ALARM_TYPE AlarmType = ALARM_MOTION;
    // 1 while changed and not yet saved; the editor sets it.
    int modified = 0;
    bool TriggerCapture = false;
    bool TriggerRecord = false;
    bool TriggerPopup = false;
    bool TriggerSound = false;
    // Type 4 only: the intelligent kinds that trigger the row, bit 0 PID, 1 LCD, 2 SOD,
    // 3 PD, 4 FD, 5 CC.
    int IntelligentBit = 0;
};
Q_DECLARE_METATYPE(VNChannelAlarmConfig*)
