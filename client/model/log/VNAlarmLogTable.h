#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QVector>

#include "VNAlarmLog.h"
#include "vnDataBase.h"

class VNUser;
class vnChannelData;

// Accessor of TAlarmLog, the local log of channel and device alarms. Holds nothing between
// calls; callers make one on the stack for each use. Every statement binds its values, so
// names, comments and alarm texts are stored exactly as handed in.
//
// Writing: one record is queued on the database thread at once; a batch of statements
// (built with getAddStr) joins the worker's once-a-second log batch. Searching: the query
// runs on the database thread, which builds the records there and hands them in one
// QlogEvent to the receiver; a receiver that is gone by then gets nothing and the records
// are freed. Name lookups (getNameByID) run on the database thread only.
class VNAlarmLogTable : public QObject
{
    Q_OBJECT
public:
    // At most this many records, the newest, are delivered by one search.
    static constexpr int kMaxSearchRecords = 4000;

    explicit VNAlarmLogTable(QObject* parent = nullptr);
    ~VNAlarmLogTable() override;

    // The INSERT statement of the record by its level; an empty statement for a level
    // without a template (3 or any unknown value).
    static SqlStatement getAddStr(VNAlarmLog& log);
    // Queues the record's statement on the database thread; returns at once.
    void addAlarmLog(VNAlarmLog& log);
    // Hands the statements (empty ones left out) to the batched log writer; always true.
    bool addAlarmLog(QVector<SqlStatement>& statements);

    static QString getAlarmType(VNAlarmLog::AlarmSubType subtype);
    static QString getAlarmString(VNAlarmLog::AlarmSubType subtype);

    // LevelUser for an empty channel list, LevelGroupChannel otherwise.
    VNLogBaseClass::LogLevel judgeLogLevelFromParams(QList<vnChannelData*> channels, VNAlarmLog::AlarmSubType subtype);
    // 1 without a user (the current user's rule applies), 2 with one (that user only).
    int judgeQueryTypeFromParams(VNUser* user);

    // The search for one kind and for all kinds. Without a user and without a logged-in
    // user the statement is empty: such a search finds nothing.
    SqlStatement constructQueryString(VNUser* user, QList<vnChannelData*> channels, VNAlarmLog::AlarmSubType subtype,
                                      QDateTime start, QDateTime end);
    SqlStatement constructQueryString(VNUser* user, QList<vnChannelData*> channels, QDateTime start, QDateTime end);
    // The channel or group condition of a search over these channels; empty for no channels.
    static SqlStatement getGrpChStr(QList<vnChannelData*> channels, VNAlarmLog::AlarmSubType subtype);

    // Queues the search; the records arrive later as one QlogEvent posted to receiver.
    void getAlarmLogs(VNUser* user, QList<vnChannelData*> channels, VNAlarmLog::AlarmSubType subtype, QDateTime start,
                      QDateTime end, QObject* receiver);

    // Name of row id of table on connection db (database thread only). Only TUser, TGroup
    // and TGroupChannel are looked up; any other table, a null connection, a failed
    // statement or a missing row gives an empty text.
    static QString getNameByID(vnDataBase* db, QString table, qint64 id);

    // Deletion of the entries up to time.
    SqlStatement constructQueryString(QDateTime time);
    void deleteAlarmLogsByTime(QDateTime time);
};
