-- Alarm handling: the alarm linkage of every channel and kind, and the alarm strategy
-- assigned to channels.

CREATE TABLE TChannelAlarmConfig (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    ChannelID INTEGER NOT NULL DEFAULT 0,
    TriggerCapture INTEGER NOT NULL DEFAULT 0,
    TriggerRecord INTEGER NOT NULL DEFAULT 0,
    TriggerPopup INTEGER NOT NULL DEFAULT 0,
    TriggerSound INTEGER NOT NULL DEFAULT 0,
    AlarmType INTEGER NOT NULL DEFAULT 0,
    IntelligentBit INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX TChannelAlarmConfigByChannel ON TChannelAlarmConfig(ChannelID, AlarmType);

CREATE TABLE TChannelAlarmStrategy (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    ChannelID INTEGER NOT NULL DEFAULT 0,
    StrategyID INTEGER NOT NULL DEFAULT 0
);
