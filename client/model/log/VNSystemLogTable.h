#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

#include "VNSystemLog.h"
#include "vnDataBase.h"

class VNUser;

// Accessor of TSystemLog, the local log of logins, log-offs, locks, log searches and
// backups and account changes. Holds nothing between calls; callers make one on the stack
// for each use. Entries join the worker's once-a-second log batch with their values bound;
// searches run like those of VNAlarmLogTable and look the user's name up by ID.
class VNSystemLogTable : public QObject
{
    Q_OBJECT
public:
    explicit VNSystemLogTable(QObject* parent = nullptr);

    // Queues the record for the batch; nothing under a device login.
    void addSystemLog(const VNSystemLog& log);

    QString getSystemLogType(VNSystemLog::SystemSubType subtype);
    QString getSystemLogString(VNSystemLog::SystemSubType subtype);

    int judgeQueryTypeFromParams(const VNUser* user);
    // The search for one kind and for all kinds; empty without a user and without a
    // logged-in user.
    SqlStatement constructQueryString(const VNUser* user, VNSystemLog::SystemSubType subtype, QDateTime start,
                                      QDateTime end);
    SqlStatement constructQueryString(const VNUser* user, QDateTime start, QDateTime end);

    void getSystemLogs(const VNUser* user, VNSystemLog::SystemSubType subtype, QDateTime start, QDateTime end,
                       QObject* receiver);

    SqlStatement constructQueryString(QDateTime time);
    void deleteSystemLogsByTime(QDateTime time);
};
