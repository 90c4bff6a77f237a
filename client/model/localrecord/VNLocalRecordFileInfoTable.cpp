/*
 * Keeps the index of record files in SQLite, one table per day, named after the day folder a file
 * lies in. Statements go to the database thread through DataBaseWrap: sendSqlexec has run its
 * callback when it returns, so callbacks there may fill the caller's locals, while postSqlexec
 * only queues. The month, day and unfinished-file searches run on that thread and hand their
 * result back through answer, as an event on the application's thread. Table names cannot be bound
 * like values, so they are checked against the day pattern before they enter the SQL text.
 */
#include "VNLocalRecordFileInfoTable.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <QtDebug>

#include <functional>
#include <memory>

#include <sys/stat.h>

#include "DataBaseWrap.h"
#include "Model_ServiceLocator.h"
#include "QLocalPbDataEvent.h"
#include "RecordFolderListing.h"
#include "VNLocalRecordFileInfo.h"
#include "vnDataBase.h"

// The day table addRecordFile last made sure of, shared by all instances. Empty means that the
// next insert sends the CREATE statement first.
QString VNLocalRecordFileInfoTable::s_tableName;

namespace {

const QString kTablePrefix = QStringLiteral("TLocalRecordFileInfo");
const QString kDayFormat = QStringLiteral("yyyyMMdd");
const QString kTimeFormat = QStringLiteral("yyyyMMdd hh:mm:ss");
constexpr int kDayDigits = 8;
// Bound values per DELETE ... IN (...): well below SQLite's limit of variables.
constexpr int kMaxIdsPerStatement = 500;

const QString kCreateSql = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS %1 (ID INTEGER PRIMARY KEY AUTOINCREMENT, GroupDevId INTEGER, ChannelId INTEGER, "
    "filePath TEXT, SaveTime TEXT, StartTime TEXT, EndTime TEXT, Factory INTEGER)");
const QString kRowColumns =
    QStringLiteral("SELECT ID, GroupDevId, ChannelId, filePath ,SaveTime, StartTime, EndTime, Factory FROM %1");
// In LIKE an underscore matches any one character, so this may return other names too;
// dayTableNames sorts them out. The day has a fixed width with the year first, so name order is
// date order.
const QString kDayTablesSql = QStringLiteral(
    "select name from sqlite_master where type='table' and name like'TLocalRecordFileInfo_%' ORDER BY name %1");
const QString kExistsSql = QStringLiteral("select * from sqlite_master where type='table' and name=?;");

DataBaseWrap* db()
{
    return DataBaseWrap::getDbWrap();
}

// Whether the table exists, asked on the database thread. When it does and whenFound is given,
// whenFound is queued there behind the question itself, so it needs no second hand-over and
// the caller's later requests still come after it.
bool tableExists(DataBaseWrap* wrap, const QString& name, const sqlCallback& whenFound = nullptr)
{
    bool found = false;
    // The lambda may hold found by reference because it has run by the time sendSqlexec returns.
    wrap->sendSqlexec(kExistsSql, {name}, [&](QSqlQuery* query, bool ok) {
        found = ok && query != nullptr && query->next();
        if (found && whenFound) wrap->postSqlexec(whenFound);
    });
    return found;
}

// The day of a yyyyMMdd text of exactly eight digits; null otherwise.
QDate dayOf(const QString& text)
{
    if (text.size() != kDayDigits) return QDate();
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return QDate();
    }
    // Eight digits alone are not enough: 20240231 gives an invalid date here.
    return QDate::fromString(text, kDayFormat);
}

// The text after the first "_" of a name, or the empty text.
QString afterUnderscore(const QString& name)
{
    // "TLocalRecordFileInfo_20240131" gives "20240131".
    const int at = name.indexOf(QLatin1Char('_'));
    return at < 0 ? QString() : name.mid(at + 1);
}

// Rows a search found, on their way to its caller: freed with the answer when it is dropped.
struct FoundRows {
    QList<VNLocalRecordFileInfo*> rows;
    ~FoundRows() { qDeleteAll(rows); }
};

// Hands an answer from the database thread to its receiver on the application's thread,
// where the receivers live. There, and only while the receiver lives, write first puts the
// answer into what the caller gave for it, then the event goes to the receiver; an answer
// whose receiver is gone by then is dropped. So the database thread never touches a receiver
// or a caller's objects, and a caller may delete its receiver while its search runs.
void answer(const QPointer<QObject>& receiver, int type, quint64 value1, quint64 value2,
            std::function<void()> write = nullptr)
{
    // Without an application object there is no thread to deliver on, so the answer is dropped,
    // together with the rows its write function holds.
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) return;
    QMetaObject::invokeMethod(
        app,
        [receiver, type, value1, value2, write = std::move(write)] {
            // The pointer is tested on the thread the receivers live on, right before its use, and
            // not on the database thread, where the receiver could vanish between test and use.
            QObject* target = receiver.data();
            if (target == nullptr) return;
            if (write) write();
            // sendEvent delivers before it returns and does not take the event over, so the event
            // can live on the stack.
            QLocalPbDataEvent event(QEvent::Type(type), value1, value2, target);
            QCoreApplication::sendEvent(target, &event);
        },
        Qt::QueuedConnection);
}

// The value numbers follow the column order of kRowColumns. Whoever changes that list must change
// them here and in the searches that read columns by number. The caller owns the returned row.
VNLocalRecordFileInfo* readRow(const QSqlQuery& row)
{
    auto* info = new VNLocalRecordFileInfo();
    info->ID = row.value(0).toULongLong();
    info->GroupDevId = row.value(1).toULongLong();
    info->ChannelId = row.value(2).toULongLong();
    info->filePath = row.value(3).toString();
    info->SaveTime = VNLocalRecordFileInfoTable::parseTime(row.value(4).toString());
    info->StartTime = VNLocalRecordFileInfoTable::parseTime(row.value(5).toString());
    info->EndTime = VNLocalRecordFileInfoTable::parseTime(row.value(6).toString());
    info->Factory = row.value(7).toInt();
    // A text that is empty or not in the stored format parses to a null time, so one missing time
    // is enough to make the row incomplete.
    info->bComplete = !info->StartTime.isNull() && !info->EndTime.isNull();
    return info;
}

// Valid day table names of a schema query, in the order returned.
QStringList dayTableNames(QSqlQuery* names)
{
    QStringList found;
    // Reads the query to its end into a list, so that callers can then use the connection's shared
    // query for the tables themselves.
    while (names != nullptr && names->next()) {
        const QString name = names->value(0).toString();
        if (VNLocalRecordFileInfoTable::isDayTableName(name)) {
            found += name;
        } else {
            qDebug() << "record index: passing over the table" << name;
        }
    }
    return found;
}

// True means that the caller must stop. Whatever is not the prefix, an underscore and a real day
// is turned away before it reaches an SQL text.
bool refuseName(const QString& name)
{
    if (VNLocalRecordFileInfoTable::isDayTableName(name)) return false;
    qDebug() << "record index: refusing the table name" << name;
    return true;
}

// The file system of a path; for a path that is gone, that of the folder that held it.
bool deviceOf(const QString& path, dev_t& device)
{
    struct stat st {};
    QByteArray bytes = QFile::encodeName(path);
    // stat follows links, so a linked file counts for the volume its content lies on.
    if (::stat(bytes.constData(), &st) == 0) {
        device = st.st_dev;
        return true;
    }
    // A row whose file is already gone can still be matched to a volume this way, as long as the
    // folder is there.
    bytes = QFile::encodeName(QFileInfo(path).absolutePath());
    if (::stat(bytes.constData(), &st) == 0) {
        device = st.st_dev;
        return true;
    }
    return false;
}

} // namespace

VNLocalRecordFileInfoTable::VNLocalRecordFileInfoTable(QObject* parent) : QObject(parent), m_tablePrefix(kTablePrefix)
{
}

bool VNLocalRecordFileInfoTable::isDayTableName(const QString& name)
{
    const QString head = kTablePrefix + QLatin1Char('_');
    // TLocalRecordFileInfo_20240131 passes; the same name with 20240231, or with a letter after
    // the day, does not.
    return name.startsWith(head) && dayOf(name.mid(head.size())).isValid();
}

QString VNLocalRecordFileInfoTable::timeText(const QDateTime& time)
{
    return time.isNull() ? QString(QLatin1String("")) : time.toString(kTimeFormat);
}

QDateTime VNLocalRecordFileInfoTable::parseTime(const QString& text)
{
    // Read by hand: the format is fixed, and a day search reads three times per row of a
    // table that may hold tens of thousands, where the general parser costs tens of
    // microseconds each.
    constexpr int kTimeTextLength = 17; // "yyyyMMdd hh:mm:ss"
    // The length is tested first, so the fixed positions read here and below lie inside the text.
    // In "20240131 09:05:07" the separators stand at 8, 11 and 14.
    if (text.size() != kTimeTextLength || text[8] != QLatin1Char(' ') || text[11] != QLatin1Char(':') ||
        text[14] != QLatin1Char(':')) {
        return QDateTime();
    }
    const auto number = [&](int from, int digits, bool& ok) {
        int value = 0;
        for (int i = from; i < from + digits; ++i) {
            const QChar c = text[i];
            // A character that is no digit only clears ok; the loop goes on, and the meaningless
            // number is thrown away by the test below.
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) ok = false;
            value = value * 10 + (c.unicode() - '0');
        }
        return value;
    };
    bool ok = true;
    const QDate date(number(0, 4, ok), number(4, 2, ok), number(6, 2, ok));
    const QTime time(number(9, 2, ok), number(12, 2, ok), number(15, 2, ok));
    // Catches texts of the right shape with impossible values, such as "20240131 24:00:00".
    if (!ok || !date.isValid() || !time.isValid()) return QDateTime();
    // Marked UTC like the times from indexTime, so that comparing the two compares the wall-clock
    // fields.
    return QDateTime(date, time, Qt::UTC);
}

// Takes the table from the folder directly above the file: "/rec/20240131/a.mp4" belongs to
// TLocalRecordFileInfo_20240131. A path whose last folder is not a day gives an empty name, which
// the callers treat as a refusal.
QString VNLocalRecordFileInfoTable::getTableName(QString path)
{
    QStringList parts = path.split(QLatin1Char('/'));
    if (parts.size() < 2) return QString();
    parts.removeLast();
    if (!dayOf(parts.last()).isValid()) return QString();
    return m_tablePrefix + QLatin1Char('_') + parts.last();
}

bool VNLocalRecordFileInfoTable::addRecordFile(VNLocalRecordFileInfo& info)
{
    const QString table = getTableName(info.filePath);
    if (table.isEmpty()) {
        qDebug() << "record index: the file" << info.filePath << "does not lie in a day folder";
        return false;
    }
    DataBaseWrap* wrap = db();
    if (wrap == nullptr) return false;
    // While files keep going into one day folder, the CREATE statement is sent only once. Its
    // result is not looked at: if it failed, the insert below fails as well and clears the
    // remembered name.
    if (table != s_tableName) {
        wrap->sendSqlexec(kCreateSql.arg(table), {}, nullptr);
        s_tableName = table;
    }
    bool inserted = false;
    const QString sql = QStringLiteral("INSERT INTO %1 (GroupDevId, ChannelId, filePath ,SaveTime,StartTime,EndTime,Factory) "
                                       "VALUES(?,?,?,?,?,?,?)")
                            .arg(table);
    const QVariantList values{QVariant::fromValue(info.GroupDevId), QVariant::fromValue(info.ChannelId), info.filePath,
                              timeText(info.SaveTime), timeText(info.StartTime), timeText(info.EndTime), info.Factory};
    wrap->sendSqlexec(sql, values, [&](QSqlQuery* query, bool ok) {
        if (!ok || query == nullptr) return;
        // SQLite counts these IDs from 1, so 0 means that no row was made. The caller needs the ID
        // to update or delete the row later.
        info.ID = query->lastInsertId().toULongLong();
        inserted = info.ID != 0;
    });
    if (!inserted) {
        // The table may have been dropped since it was last confirmed: the next insert
        // creates it again.
        s_tableName.clear();
    }
    return inserted;
}

// An ID that matches no row is no error in SQL, so a row deleted in the meantime does not show up
// as a failure here.
bool VNLocalRecordFileInfoTable::updateRecordFile(RecFileInfo& info)
{
    if (refuseName(info.tableName)) return false;
    DataBaseWrap* wrap = db();
    if (wrap == nullptr) return false;
    const QString sql = QStringLiteral("UPDATE %1 set StartTime = ?,EndTime = ? WHERE ID = ?;").arg(info.tableName);
    return wrap->sendSqlexec(sql, {timeText(info.startTime), timeText(info.endTime), QVariant::fromValue(info.fileId)},
                             nullptr);
}

// Returns the entries worth another try: those whose update failed although their table is still
// there. Entries with a refused name are dropped for good. Without a database, every entry with a
// valid name comes back.
QList<RecFileInfo> VNLocalRecordFileInfoTable::updateRecordFile(QList<RecFileInfo> list)
{
    QList<RecFileInfo> valid;
    for (const RecFileInfo& entry : list) {
        if (!refuseName(entry.tableName)) valid += entry;
    }
    DataBaseWrap* wrap = db();
    if (valid.isEmpty() || wrap == nullptr) return valid;
    QList<RecFileInfo> kept;
    const bool ran = wrap->sendSqlexec([&](QSqlQuery*, bool) {
        vnDataBase* conn = vnDataBase::threadConnection();
        if (conn == nullptr) {
            kept = valid;
            return;
        }
        // Groups the updates of the batch, which SQLite would otherwise commit one by one, each
        // with its own wait for the disk.
        vnDataBase::TransactionScope transaction(*conn);
        for (const RecFileInfo& entry : valid) {
            const QString sql = QStringLiteral("UPDATE %1 set StartTime = ?,EndTime = ? WHERE ID = ?;").arg(entry.tableName);
            // One failed update does not end the loop; the other entries still get their turn.
            if (conn->execSql(sql, {timeText(entry.startTime), timeText(entry.endTime), QVariant::fromValue(entry.fileId)})) {
                continue;
            }
            // A row whose table is gone has nothing left to write; any other failure is
            // tried again later.
            const bool tableLeft = conn->execSql(kExistsSql, {entry.tableName}) && conn->query()->next();
            if (tableLeft) kept += entry;
        }
    });
    // If the job did not run, kept says nothing, so all valid entries go back. Repeating an update
    // is harmless, as it writes the same times again.
    return ran ? kept : valid;
}

bool VNLocalRecordFileInfoTable::delRecordFile(const VNLocalRecordFileInfo& info)
{
    // An ID is unique only within its table, since each day table counts on its own, so the path
    // has to tell which table is meant.
    const QString table = getTableName(info.filePath);
    if (table.isEmpty() || !isExistingForTableName(table)) return false;
    // db() needs no null test here, because isExistingForTableName answers false without a
    // database.
    return db()->sendSqlexec(QStringLiteral("DELETE FROM %1 WHERE ID = ?").arg(table), {QVariant::fromValue(info.ID)},
                             nullptr);
}

bool VNLocalRecordFileInfoTable::isExistingForTableName(QString name)
{
    DataBaseWrap* wrap = db();
    if (wrap == nullptr) return false;
    return tableExists(wrap, name);
}

bool VNLocalRecordFileInfoTable::delRecordFileByID(QString tableName, QList<quint64> ids)
{
    if (refuseName(tableName) || !isExistingForTableName(tableName) || ids.isEmpty()) return false;
    bool allRan = true;
    // Splits the IDs so that a statement never has more than 500 placeholders: 1200 IDs go out as
    // 500, 500 and 200.
    for (int from = 0; from < ids.size(); from += kMaxIdsPerStatement) {
        const QList<quint64> part = ids.mid(from, kMaxIdsPerStatement);
        QStringList marks;
        QVariantList values;
        for (quint64 id : part) {
            marks += QStringLiteral("?");
            values += QVariant::fromValue(id);
        }
        const QString sql = QStringLiteral("DELETE FROM %1 WHERE ID IN (%2)").arg(tableName, marks.join(QLatin1Char(',')));
        // The call stands to the left of &&, so later batches are still sent after one has failed.
        allRan = db()->sendSqlexec(sql, values, nullptr) && allRan;
    }
    return allRan;
}

bool VNLocalRecordFileInfoTable::delTableByName(QString name)
{
    if (refuseName(name)) return false;
    DataBaseWrap* wrap = db();
    return wrap != nullptr && wrap->sendSqlexec(QStringLiteral("DROP TABLE %1").arg(name), {}, nullptr);
}

// Appends the rows, oldest save time first, and the caller owns them. The order holds although the
// times are stored as text, because they have a fixed width and start with the year.
// getAllRecordFiles does the same for code that already runs on the database thread.
void VNLocalRecordFileInfoTable::getAllRecordFilesEx(QList<VNLocalRecordFileInfo*>& list, QString tableName)
{
    if (refuseName(tableName) || !isExistingForTableName(tableName)) return;
    db()->sendSqlexec(kRowColumns.arg(tableName) + QStringLiteral(" ORDER BY SaveTime ASC"), {},
                      [&](QSqlQuery* query, bool ok) {
                          while (ok && query != nullptr && query->next()) list += readRow(*query);
                      });
}

void VNLocalRecordFileInfoTable::getRecordFileByID(QString tableName, quint64 id, VNLocalRecordFileInfo& info)
{
    DataBaseWrap* wrap = db();
    if (refuseName(tableName) || wrap == nullptr) return;
    wrap->sendSqlexec(kRowColumns.arg(tableName) + QStringLiteral(" WHERE ID = ?"), {QVariant::fromValue(id)},
                      [&](QSqlQuery* query, bool ok) {
                          // With no such row, info stays as the caller passed it.
                          if (!ok || query == nullptr || !query->next()) return;
                          std::unique_ptr<VNLocalRecordFileInfo> row(readRow(*query));
                          info = *row;
                          // The assignment copies only the stored fields, so the flag is carried
                          // over by hand.
                          info.bComplete = row->bComplete;
                      });
}

// Gives one name: the oldest day table for ASC, the newest for DESC. The order becomes part of the
// SQL text, which is why no other word is accepted. Without a day table, name keeps its value.
void VNLocalRecordFileInfoTable::getTableNameList(QString& name, QString order)
{
    DataBaseWrap* wrap = db();
    if (wrap == nullptr || (order != QLatin1String("ASC") && order != QLatin1String("DESC"))) return;
    wrap->sendSqlexec(kDayTablesSql.arg(order), {}, [&](QSqlQuery* query, bool ok) {
        const QStringList names = ok ? dayTableNames(query) : QStringList();
        if (!names.isEmpty()) name = names.first();
    });
}

// Returns the name of the oldest day table even when it is not due yet; rows are added only when
// it is. An empty list can therefore mean a table that is not due or one without rows.
QString VNLocalRecordFileInfoTable::getOldestRecordFile(QList<VNLocalRecordFileInfo*>& list, int days)
{
    DataBaseWrap* wrap = db();
    if (wrap == nullptr) return QString();
    QString oldest;
    wrap->sendSqlexec(kDayTablesSql.arg(QStringLiteral("ASC")), {}, [&](QSqlQuery* query, bool ok) {
        const QStringList names = ok ? dayTableNames(query) : QStringList();
        if (names.isEmpty()) return;
        oldest = names.first();
        QDate day;
        // This already runs on the database thread, so the rows are read directly on its
        // connection. The names were copied out before, as reading the rows reuses the shared
        // query.
        if (bOutdateTable(day, oldest, days)) getAllRecordFiles(list, oldest, vnDataBase::threadConnection());
    });
    return oldest;
}

// Unlike the overload above, this goes through all tables that are due, oldest first, and stops at
// the first with a row on one of the given drives. Only that table's rows on those drives are
// handed over, and the caller owns them. Without such a row the name is empty and the list
// unchanged.
QString VNLocalRecordFileInfoTable::getOldestRecordFile(QList<VNLocalRecordFileInfo*>& list, int days,
                                                        QStringList drives)
{
    DataBaseWrap* wrap = db();
    if (wrap == nullptr) return QString();
    QList<dev_t> volumes;
    for (const QString& folder : drives) {
        struct stat st {};
        // Paths on one mounted file system share st_dev, so a folder stands for its whole volume.
        // A folder that cannot be read adds none.
        if (::stat(QFile::encodeName(folder).constData(), &st) == 0) volumes += st.st_dev;
    }
    if (volumes.isEmpty()) return QString();
    QStringList outdated;
    wrap->sendSqlexec(kDayTablesSql.arg(QStringLiteral("ASC")), {}, [&](QSqlQuery* query, bool ok) {
        for (QString name : ok ? dayTableNames(query) : QStringList()) {
            QDate day;
            if (bOutdateTable(day, name, days)) outdated += name;
        }
    });
    // The rows are read on the database thread; their files are looked at here, so the
    // database thread never waits for a slow disk.
    for (const QString& name : outdated) {
        QList<VNLocalRecordFileInfo*> rows;
        // Tables are read one at a time, so those after the first match are not loaded at all.
        wrap->sendSqlexec([&](QSqlQuery*, bool) { getAllRecordFiles(rows, name, vnDataBase::threadConnection()); });
        bool taken = false;
        for (VNLocalRecordFileInfo* row : rows) {
            dev_t device = 0;
            if (deviceOf(row->filePath, device) && volumes.contains(device)) {
                list += row;
                taken = true;
            } else {
                // Frees only the object in memory; the row of the other volume stays in the index.
                delete row;
            }
        }
        if (taken) return name;
    }
    return QString();
}

bool VNLocalRecordFileInfoTable::bOutdateTable(QDate& date, QString& tableName, int days)
{
    if (tableName.isEmpty()) return false;
    // Set before the name is judged, so date may be invalid when the result is false.
    date = QDate::fromString(afterUnderscore(tableName), kDayFormat);
    if (!isDayTableName(tableName)) return false;
    // Zero makes every day table due, today's included; a negative number makes none due.
    if (days == 0) return true;
    if (days < 0) return false;
    // With 7 days, the table of 20240101 is due from 8 January 2024 on.
    const QDate due = date.addDays(days);
    return due.isValid() && due <= QDate::currentDate();
}

// Meant for code already on the database thread, with that thread's connection. It runs on the
// connection's shared query, so the caller must be done with earlier results of it. Rows are
// appended and belong to the caller.
void VNLocalRecordFileInfoTable::getAllRecordFiles(QList<VNLocalRecordFileInfo*>& list, QString tableName,
                                                   vnDataBase* db)
{
    // The parameter db hides the function of the same name in this method.
    if (db == nullptr || refuseName(tableName)) return;
    if (!db->execSql(kRowColumns.arg(tableName) + QStringLiteral(" ORDER BY SaveTime ASC"), {})) return;
    QSqlQuery* query = db->query();
    while (query->next()) list += readRow(*query);
}

// Returns at once; the result arrives as an event of kMonthEventType with the channel and a mask
// of days. Without a database no event is sent.
void VNLocalRecordFileInfoTable::searchRecByMon(quint64 channelId, QDate from, QDate to, QObject* receiver)
{
    DataBaseWrap* wrap = db();
    if (wrap == nullptr) return;
    const QPointer<QObject> asker(receiver);
    wrap->postSqlexec(kDayTablesSql.arg(QStringLiteral("ASC")), {}, [=](QSqlQuery* query, bool ok) {
        QStringList names = ok ? dayTableNames(query) : QStringList();
        // A failed query gives 0, the same as a range without recordings.
        const quint32 mask = ok ? getMonRec(channelId, names, from, to) : 0;
        answer(asker, kMonthEventType, channelId, mask);
    });
}

quint32 VNLocalRecordFileInfoTable::getMonRec(quint64 channelId, QStringList& tableNames, const QDate& from,
                                              const QDate& to)
{
    vnDataBase* conn = vnDataBase::threadConnection();
    if (conn == nullptr) return 0;
    quint32 mask = 0;
    for (const QString& name : tableNames) {
        if (!isDayTableName(name)) continue;
        const QDate day = dayOf(afterUnderscore(name));
        // Both ends of the range count.
        if (day < from || day > to) continue;
        if (!conn->execSql(QStringLiteral("select count(*) from %1 where ChannelID = ?").arg(name),
                           {QVariant::fromValue(channelId)})) {
            // A table that cannot be read leaves its day's bit clear and does not end the search.
            continue;
        }
        QSqlQuery* query = conn->query();
        // Bit 0 stands for the first of the month and bit 30 for the 31st, so a month fits into 32
        // bits. The month itself is not in the mask: 5 January and 5 February would set the same
        // bit, so the range should stay within one month.
        if (query->next() && query->value(0).toLongLong() > 0) mask |= quint32(1) << (day.day() - 1);
    }
    return mask;
}

bool VNLocalRecordFileInfoTable::searchRecByDay(quint64 channelId, QDateTime from, QDateTime to, QObject* receiver,
                                                QList<VNLocalRecordFileInfo*>& list)
{
    // Only the table of the start date is searched, so a range that runs past midnight finds just
    // the files indexed under its first day.
    const QString table = m_tablePrefix + QLatin1Char('_') + from.date().toString(kDayFormat);
    DataBaseWrap* wrap = db();
    if (refuseName(table) || wrap == nullptr) return false;
    const QPointer<QObject> asker(receiver);
    // The search runs after this method has returned, so it keeps a pointer to the list. The list
    // is written only while the receiver lives and must last as long as the receiver does.
    QList<VNLocalRecordFileInfo*>* into = &list;
    const QString sql = kRowColumns.arg(table) + QStringLiteral(" where ChannelId= ?");
    const sqlCallback search = [=](QSqlQuery*, bool) {
        vnDataBase* conn = vnDataBase::threadConnection();
        if (conn == nullptr) return;
        // Shared, because the callback that carries the rows must be copyable. If the answer is
        // dropped, the last copy to go frees the rows.
        auto found = std::make_shared<FoundRows>();
        // A query of its own that reads forward only: a day may hold tens of thousands of
        // rows, which the connection's shared query would keep in memory as it reads them.
        QSqlQuery query(*conn);
        query.setForwardOnly(true);
        bool ok = query.prepare(sql);
        query.addBindValue(QVariant::fromValue(channelId));
        ok = ok && query.exec();
        if (!ok) qDebug() << "sql errno:" << query.lastError().text() << "sql :" << sql;
        RecordFolderListing files;
        // The rows hold wall-clock fields: the range is compared by its fields too.
        const QDateTime first = VNLocalRecordFileInfo::indexTime(from);
        const QDateTime last = VNLocalRecordFileInfo::indexTime(to);
        while (ok && query.next()) {
            // Asked before readRow, so a row whose file is missing costs neither an object nor the
            // parsing of its times.
            if (!files.exists(query.value(3).toString())) continue;
            VNLocalRecordFileInfo* row = readRow(query);
            // An incomplete row is kept whatever the range, as it lacks a time to compare. A
            // complete one must lie wholly inside: for 10:00 to 11:00, a file from 09:55 to 10:05
            // is left out.
            if (!row->bComplete || (row->StartTime >= first && row->EndTime <= last)) {
                found->rows += row;
            } else {
                delete row;
            }
        }
        // Sent after a failed query too, then without rows, so the receiver still gets its event.
        answer(asker, kDayEventType, channelId, 0, [into, found] {
            if (into->isEmpty()) {
                // The list is empty, so the swap also leaves found empty and its destructor
                // deletes nothing that was handed over.
                into->swap(found->rows);
            } else {
                *into += found->rows;
                // Without this the destructor of found would delete rows the list now holds.
                found->rows.clear();
            }
        });
    };
    // False means that the day has no table and no search was queued, so no event will follow.
    return tableExists(wrap, table, search);
}

// Collects, from the newest day table only, the files whose row lacks a start or end time. The job
// sends one event whether it finds rows, finds none or fails on the way; without a database there
// is no job and no event.
void VNLocalRecordFileInfoTable::searchAllNullRecFile(QObject* receiver, QList<VNLocalRecordFileInfo*>& list,
                                                      QString& tableName)
{
    DataBaseWrap* wrap = db();
    if (wrap == nullptr) return;
    const QPointer<QObject> asker(receiver);
    QList<VNLocalRecordFileInfo*>* into = &list;
    QString* intoName = &tableName;
    wrap->postSqlexec([=](QSqlQuery*, bool) {
        auto found = std::make_shared<FoundRows>();
        QString newest;
        // reply is called only inside this job and may use references. The function it passes to
        // answer runs later on another thread, so that one copies its captures, with newest as it
        // stands at the call.
        auto reply = [&] {
            answer(asker, kDayEventType, 0, 0, [into, intoName, found, newest] {
                // Without a day table the caller's name keeps its value.
                if (!newest.isEmpty()) *intoName = newest;
                *into += found->rows;
                found->rows.clear();
            });
        };
        vnDataBase* conn = vnDataBase::threadConnection();
        if (conn == nullptr || !conn->execSql(kDayTablesSql.arg(QStringLiteral("DESC")), {})) return reply();
        const QStringList names = dayTableNames(conn->query());
        if (names.isEmpty()) return reply();
        newest = names.first();
        if (conn->execSql(kRowColumns.arg(newest) + QLatin1Char(';'), {})) {
            QSqlQuery* query = conn->query();
            while (query->next()) {
                const QString path = query->value(3).toString();
                const QFileInfo file(path);
                const bool unfinished = query->value(5).toString().isEmpty() || query->value(6).toString().isEmpty();
                // The file is looked at only when a time is missing. A file of exactly
                // kUnfinishedMinBytes is still passed over.
                if (!unfinished || !file.exists() || file.size() <= kUnfinishedMinBytes ||
                    Model_ServiceLocator::getFileFactoryType(path) != 0) {
                    continue;
                }
                // Filled by hand: all three times stay null, even if the row holds one of them,
                // and bComplete stays false.
                auto* row = new VNLocalRecordFileInfo();
                row->ID = query->value(0).toULongLong();
                row->GroupDevId = query->value(1).toULongLong();
                row->ChannelId = query->value(2).toULongLong();
                row->filePath = path;
                row->Factory = query->value(7).toInt();
                found->rows += row;
            }
        }
        reply();
    });
}
