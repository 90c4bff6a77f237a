#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include "VNOperationLog.h"
#include "vnDataBase.h"

class VNUser;
class vnChannelData;

// Accessor of TOperationLog, the local log of what the operator did to devices, groups and
// channels. Holds nothing between calls; callers make one on the stack for each use. An
// entry stores the names of its user, group, channel and device as they were; every value
// is bound. Entries join the worker's once-a-second log batch; searches run like those of
// VNAlarmLogTable, without a cap and without name lookups.
class VNOperationLogTable : public QObject
{
    Q_OBJECT
public:
    explicit VNOperationLogTable(QObject* parent = nullptr);

    // Writes the record; false, with nothing written, under a device login. A log-search
    // entry is written at once and answers whether it succeeded; every other kind is queued
    // for the batch and answers true. level is not stored.
    bool addOperationLog(const VNOperationLog& log, VNLogBaseClass::LogLevel level);
    // The insert statement of the record, not run.
    static SqlStatement insertStatement(const VNOperationLog& log);

    QString getOperationType(VNOperationLog::OperationSubType subtype);
    QString getOperationString(VNOperationLog::OperationSubType subtype, VNOperationLog::OperationManner manner,
                               QString name);

    // LevelUser for device and group searches and for an empty list, else LevelGroupChannel.
    VNLogBaseClass::LogLevel judgeLogLevelFromParams(QList<vnChannelData*> channels,
                                                     VNOperationLog::OperationSubType subtype);
    int judgeQueryTypeFromParams(VNUser* user);

    // The search for one kind and for all kinds; empty without a user and without a
    // logged-in user.
    SqlStatement constructQueryString(VNUser* user, QList<vnChannelData*> channels,
                                      VNOperationLog::OperationSubType subtype, QDateTime start, QDateTime end);
    SqlStatement constructQueryString(VNUser* user, QList<vnChannelData*> channels, QDateTime start, QDateTime end);
    SqlStatement getGrpChStr(QList<vnChannelData*> channels, VNOperationLog::OperationSubType subtype);

    void getOperationLogs(VNUser* user, QList<vnChannelData*> channels, VNOperationLog::OperationSubType subtype,
                          QDateTime start, QDateTime end, QObject* receiver);

    SqlStatement constructQueryString(QDateTime time);
    void deleteOperationLogsByTime(QDateTime time);
};
