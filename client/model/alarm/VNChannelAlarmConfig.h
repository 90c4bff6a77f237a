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

    // Whether the triggers and intelligent kinds equal other's.
    bool sameSettings(const VNChannelAlarmConfig& other) const;
    // Takes written's settings as what the database holds for the row: on load, and after a
    // save that stored them. A new row holds the defaults (every trigger off).
    void markStored(const VNChannelAlarmConfig& written);
    // Puts the settings back to what the database holds; the row is no longer modified.
    void revertToStored();

private:
    struct Settings {
        bool capture = false;
        bool record = false;
        bool popup = false;
        bool sound = false;
        int intelligentBit = 0;
    };
    Settings m_stored;
};
Q_DECLARE_METATYPE(VNChannelAlarmConfig*)
