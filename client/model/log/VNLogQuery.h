#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include "vnDataBase.h"

#include <functional>

class QObject;
class QSqlQuery;
class VNLogBaseClass;
class VNUser;
class vnChannelData;

// The pieces the three log tables' searches share: the user rule, the channel and group
// condition, the assembly of a SELECT from its conditions, and the run of a search on the
// database thread with the delivery of its records.
class VNLogQuery
{
public:
    // Reads the records of a search's rows on the database thread; db is that thread's
    // connection, for lookups once every row has been read.
    using RowReader = std::function<QList<VNLogBaseClass*>(QSqlQuery& rows, vnDataBase* db)>;

    // count "?" placeholders joined by separator.
    static QString marks(int count, const QString& separator);
    // The text form of log times, compared as text by the searches.
    static QString timeText(const QDateTime& time);

    // The channel condition "GroupChannelID IN(...)" (the channels' IDs in list order) and
    // the group condition "GroupID IN(...)" (their groups, each once, ascending); both
    // together as "(channels OR groups)". Empty for an empty list or neither part.
    static SqlStatement placeCondition(const QList<vnChannelData*>& channels, bool channelPart, bool groupPart);

    // head, then the user rule, place and "LogType = subtype" (left out when subtype is
    // negative) joined by AND, then the time range (both ends included) newest first. The
    // user rule: the given user's entries; without one, every entry for the super user and
    // the entries of the current user and of the users whose parent it is for an ordinary
    // user. Without a user and without a logged-in user the result is empty.
    static SqlStatement select(const QString& head, const VNUser* user, const SqlStatement& place, int subtype,
                               const QDateTime& start, const QDateTime& end);

    // The deletion of a log table's entries up to time.
    static SqlStatement deleteUpTo(const QString& table, const QDateTime& time);
    // Queues statement on the database thread without a result handler.
    static void queue(const SqlStatement& statement);

    // Queues statement on the database thread; reader builds the records there when the
    // statement succeeded (none for an empty statement or a failure). The records then go
    // in one QlogEvent to receiver, which must live on the GUI thread: the receiver is held
    // by a guarded pointer and checked there, so a receiver deleted before the delivery
    // gets nothing and the records are freed, as they are for a null receiver.
    static void post(const SqlStatement& statement, RowReader reader, QObject* receiver);

    static constexpr int kLogEventType = 1040;
};
