#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include "RecFileInfo.h"

class VNLocalRecordFileInfo;
class vnDataBase;

// The stored local record-file index: one table per recording day, named
// "TLocalRecordFileInfo_" and the day as yyyyMMdd, and every statement on those tables.
// Callers make a temporary accessor for each call. Blocking calls wait for the database
// thread and must never be made on it; the searches are queued and answer with a
// QLocalPbDataEvent sent to their receiver on the application's thread, where receivers
// live. The database thread keeps a search's rows until then and never touches the receiver
// or the caller's list and name: they are filled on the application's thread just before
// the event, and only while the receiver lives. A receiver may be deleted while its search
// runs (its answer is dropped); the list and name given with it must live as long as it.
//
// Every value is bound. A table name cannot be bound, so only a valid day table name
// (isDayTableName) ever reaches a statement: calls given any other name do nothing and
// answer false, and names read from the schema that are not day tables are passed over.
class VNLocalRecordFileInfoTable : public QObject
{
public:
    explicit VNLocalRecordFileInfoTable(QObject* parent = nullptr);

    static constexpr int kDayEventType = 1046;   // searchRecByDay, searchAllNullRecFile
    static constexpr int kMonthEventType = 1047; // searchRecByMon
    // The unfinished-file search takes only files larger than this.
    static constexpr qint64 kUnfinishedMinBytes = 102400;

    // True for "TLocalRecordFileInfo_" followed by a valid date as eight digits yyyyMMdd.
    static bool isDayTableName(const QString& name);
    // Day-table text of a date-time: "yyyyMMdd hh:mm:ss" in its own calendar fields (a UTC
    // time writes UTC fields); a null date-time gives the empty text.
    static QString timeText(const QDateTime& time);
    // The same text read back as its fields marked UTC (VNLocalRecordFileInfo::indexTime),
    // so rows written in a zone without offset mean what they always meant; empty or
    // unreadable text gives null.
    static QDateTime parseTime(const QString& text);

    // The day table of a record file: the prefix, "_" and the folder directly holding the
    // file. Empty when that folder is not a valid yyyyMMdd day (or the path has no folder).
    QString getTableName(QString path);

    // Inserts the row into its day table (created when it differs from the last insert's
    // table) and sets its ID; true when the row was inserted.
    bool addRecordFile(VNLocalRecordFileInfo& info);
    // Writes the content times of one row; true when the update ran.
    bool updateRecordFile(RecFileInfo& info);
    // Writes the content times of every entry in one transaction. Returns the entries that
    // could not be written and whose table still exists, for a later try.
    QList<RecFileInfo> updateRecordFile(QList<RecFileInfo> list);
    bool delRecordFile(const VNLocalRecordFileInfo& info);
    bool isExistingForTableName(QString name);
    // Deletes the rows with these IDs; false for a missing table or an empty list.
    bool delRecordFileByID(QString tableName, QList<quint64> ids);
    bool delTableByName(QString name);
    // Appends every row of the table, oldest SaveTime first; a missing table adds nothing.
    void getAllRecordFilesEx(QList<VNLocalRecordFileInfo*>& list, QString tableName);
    void getRecordFileByID(QString tableName, quint64 id, VNLocalRecordFileInfo& info);
    // The first day table in order ("ASC" or "DESC"); name unchanged when there is none.
    void getTableNameList(QString& name, QString order);
    // The oldest day table's name (empty without one); its rows are appended only when it
    // is outdated by days.
    QString getOldestRecordFile(QList<VNLocalRecordFileInfo*>& list, int days);
    // The oldest outdated day table holding files on the volume of one of drives (the save
    // folders that are full): a row is taken when its file, or the folder of a file that is
    // gone, lies on the same file system as one of them. Appends those rows and returns the
    // table's name; empty when no table has such a row.
    QString getOldestRecordFile(QList<VNLocalRecordFileInfo*>& list, int days, QStringList drives);

    // Reads the day of tableName into date; true when the table is outdated: always with 0
    // days, never with fewer, else when day + days is on or before today. A name that is not
    // a day table is never outdated. Any thread.
    static bool bOutdateTable(QDate& date, QString& tableName, int days);
    // On the database thread: appends every row of the table read over db (null: nothing).
    static void getAllRecordFiles(QList<VNLocalRecordFileInfo*>& list, QString tableName, vnDataBase* db);

    // Queued: sends kMonthEventType (channelId, day mask) to receiver; bit n-1 of the mask is
    // set when day n of the month within [from, to] holds a row of the channel.
    void searchRecByMon(quint64 channelId, QDate from, QDate to, QObject* receiver);
    // On the database thread: the day mask of the named tables.
    static quint32 getMonRec(quint64 channelId, QStringList& tableNames, const QDate& from, const QDate& to);
    // Queued when from's day has a table (true): appends the channel's files of that day that
    // still exist, unfinished ones always and finished ones inside [from, to], then sends
    // kDayEventType (channelId, 0).
    bool searchRecByDay(quint64 channelId, QDateTime from, QDateTime to, QObject* receiver,
                        QList<VNLocalRecordFileInfo*>& list);
    // Queued: names the newest day table in tableName and appends its unfinished files of
    // the maker's own formats larger than kUnfinishedMinBytes, then sends kDayEventType (0, 0).
    void searchAllNullRecFile(QObject* receiver, QList<VNLocalRecordFileInfo*>& list, QString& tableName);

    // The table the last addRecordFile created or confirmed. Callers of addRecordFile are
    // serialised (the index manager's callers), so no lock guards it.
    static QString s_tableName;

private:
    QString m_tablePrefix;
};
