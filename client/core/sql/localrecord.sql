-- Local recording: record strategies with their week plans and the channels given to
-- them. The per-day file index tables are made by the client as days begin.

CREATE TABLE TLocalRecordStrategy (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Name TEXT NOT NULL DEFAULT '',
    LocalRecordStreamType INTEGER NOT NULL DEFAULT 1,
    RecordType INTEGER NOT NULL DEFAULT 0,
    TemplateType INTEGER NOT NULL DEFAULT 0,
    SundayPlan TEXT NOT NULL DEFAULT '',
    MondayPlan TEXT NOT NULL DEFAULT '',
    TuesdayPlan TEXT NOT NULL DEFAULT '',
    WednesdayPlan TEXT NOT NULL DEFAULT '',
    ThursdayPlan TEXT NOT NULL DEFAULT '',
    FridayPlan TEXT NOT NULL DEFAULT '',
    SaturdayPlan TEXT NOT NULL DEFAULT '',
    switchFileTime INTEGER NOT NULL DEFAULT 30
);

CREATE TABLE TLocalRecordSchedule (
    ChannelID INTEGER NOT NULL,
    StrategyID INTEGER NOT NULL,
    IsChecked INTEGER NOT NULL DEFAULT 0,
    IsStart INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX TLocalRecordScheduleByChannel ON TLocalRecordSchedule(ChannelID);
