-- Users and login: local accounts, the super user's security answers, channel rights and
-- the remembered logins of the login dialog.

CREATE TABLE TUser (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Name TEXT NOT NULL DEFAULT '',
    Password TEXT NOT NULL DEFAULT '',
    Type INTEGER NOT NULL DEFAULT 1,
    LoginTimes INTEGER NOT NULL DEFAULT 0,
    LastLoginTime TEXT NOT NULL DEFAULT '',
    DeviceOP INTEGER NOT NULL DEFAULT 1,
    GroupOP INTEGER NOT NULL DEFAULT 1,
    LogOP INTEGER NOT NULL DEFAULT 1,
    EmapOP INTEGER NOT NULL DEFAULT 1,
    LocalRecScheOP INTEGER NOT NULL DEFAULT 1,
    AlarmConfig INTEGER NOT NULL DEFAULT 1,
    GetReportOP INTEGER NOT NULL DEFAULT 1,
    AutoLogin INTEGER NOT NULL DEFAULT 0,
    RememberPwd INTEGER NOT NULL DEFAULT 0,
    PwdLength INTEGER NOT NULL DEFAULT 0,
    LastLoginPwd TEXT NOT NULL DEFAULT '',
    VehicleOP INTEGER NOT NULL DEFAULT 1,
    FaceOP INTEGER NOT NULL DEFAULT 1,
    -- Never written by the client; 0 names no user.
    ParentUserID INTEGER NOT NULL DEFAULT 0
);

-- The two security answers of the super user, in the order they were written.
CREATE TABLE TUserPwdSecurity (
    QuestionID INTEGER NOT NULL DEFAULT 0,
    Answer TEXT NOT NULL DEFAULT ''
);

CREATE TABLE TChannelRight (
    UserID INTEGER NOT NULL,
    GroupChannelID INTEGER NOT NULL,
    LiveView INTEGER NOT NULL DEFAULT 0,
    PTZControl INTEGER NOT NULL DEFAULT 0,
    Capture INTEGER NOT NULL DEFAULT 0,
    Record INTEGER NOT NULL DEFAULT 0,
    Playback INTEGER NOT NULL DEFAULT 0,
    DownloadRecord INTEGER NOT NULL DEFAULT 0,
    RemoteRecord INTEGER NOT NULL DEFAULT 0,
    LocalPlayBack INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX TChannelRightByUser ON TChannelRight(UserID, GroupChannelID);

CREATE TABLE TUserForCMSLogin (
    Name TEXT NOT NULL DEFAULT ''
);

CREATE TABLE TDevForCMSLogin (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    IP TEXT NOT NULL DEFAULT '',
    Port INTEGER NOT NULL DEFAULT 0,
    User TEXT NOT NULL DEFAULT '',
    Password TEXT NOT NULL DEFAULT '',
    RemeberPwd INTEGER NOT NULL DEFAULT 0,
    LastLogin INTEGER NOT NULL DEFAULT 0
);
