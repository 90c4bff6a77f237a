#pragma once

#include "VNLogBaseClass.h"

// One entry of TSystemLog: logins, locks, log searches and backups, account changes.
class VNSystemLog : public VNLogBaseClass
{
    Q_OBJECT
public:
    // Stored in LogType and again in Content; SysAll is a search key only.
    enum SystemSubType : int {
        SysLogin = 1,
        SysLogoff = 2,
        SysLock = 3,
        SysUnlock = 4,
        SysLogSearch = 5,
        SysLogBackup = 6,
        SysUserAccount = 7,
        SysAll = 8,
    };

    explicit VNSystemLog(QObject* parent = nullptr);

    qint64 UserID = 0;
    quint32 Content = 0;
    quint8 LogType = 0;
};
