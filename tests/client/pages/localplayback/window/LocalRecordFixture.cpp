/*
 * Makes a day of local recordings for tests and reads its rows back. WriteDay stores a device and
 * two channels, then hands two recordings to the ClientHome writer, which fills the day table that
 * Rows queries later. Both reach the database through withDatabase, which opens a connection for
 * one piece of work and drops it again. FixtureDay picks the day table and ChannelId the channel,
 * so writing and reading agree only while both use them.
 */
#include "LocalRecordFixture.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include "ClientHome.h"

namespace localrecfixture {

namespace {

constexpr quint64 kDeviceId = 41;
constexpr quint64 kFirstChannelId = 1001;
const char* const kRowTimeFormat = "yyyyMMdd hh:mm:ss";

QDateTime at(int hour, int minute)
{
    return QDateTime(FixtureDay(), QTime(hour, minute, 0), Qt::UTC);
}

// Runs f with a connection of its own to the database file.
template <typename F>
auto withDatabase(const QString& file, F f)
{
    // The name is fixed, so calls must not be nested: the inner one would replace the outer one's
    // connection.
    const QString name = QStringLiteral("localrecfixture");
    // The inner lambda ends the life of db, and of queries local to f, before removeDatabase;
    // otherwise Qt warns that the connection is still in use. What f returns must therefore not
    // hold a query.
    auto result = [&] {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.open();
        return f(db);
    }();
    QSqlDatabase::removeDatabase(name);
    return result;
}

QDateTime rowTime(const QString& text)
{
    // The text is parsed as local time, then its date and clock fields are relabelled as UTC
    // without a shift. Empty text does not parse and gives the null time of a row without times.
    const QDateTime t = QDateTime::fromString(text, QLatin1String(kRowTimeFormat));
    return t.isValid() ? QDateTime(t.date(), t.time(), Qt::UTC) : QDateTime();
}

}  // namespace

QDate FixtureDay()
{
    // The 10th exists in every month, whatever day addMonths lands on. The clock is read on each
    // call, so calls on either side of a month's end give different days.
    const QDate last = QDate::currentDate().addMonths(-1);
    return QDate(last.year(), last.month(), 10);
}

quint64 ChannelId(int channel)
{
    return kFirstChannelId + quint64(channel);
}

bool WriteDay(const QString& databaseFile, const QString& videoFolder, QString* error)
{
    const bool stored = withDatabase(databaseFile, [](QSqlDatabase& db) {
        QSqlQuery query(db);
        // Existing tables are kept, but the ids are primary keys, so storing the same device twice
        // in one file fails and WriteDay returns false.
        bool ok = query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS TDevice (ID INTEGER PRIMARY KEY)")) &&
                  query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS TGroupChannel (ID INTEGER PRIMARY KEY, "
                                            "Name TEXT, DeviceID INTEGER, NO INTEGER)"));
        ok = ok && query.prepare(QStringLiteral("INSERT INTO TDevice (ID) VALUES (?)"));
        query.addBindValue(kDeviceId);
        ok = ok && query.exec();
        for (int channel = 0; ok && channel < 2; ++channel) {
            ok = query.prepare(QStringLiteral("INSERT INTO TGroupChannel (ID, Name, DeviceID, NO) VALUES (?, ?, ?, ?)"));
            query.addBindValue(ChannelId(channel));
            query.addBindValue(QStringLiteral("Gate %1").arg(channel));
            query.addBindValue(kDeviceId);
            query.addBindValue(channel);
            ok = ok && query.exec();
        }
        return ok;
    });
    if (!stored) {
        *error = QStringLiteral("cannot store the device and its channels in %1").arg(databaseFile);
        return false;
    }
    ClientHome::LocalRecording first;
    first.channel = 0;
    first.begin = at(8, 0);
    first.end = at(8, 20);
    first.files = 2;
    first.lastUntimed = true;
    ClientHome::LocalRecording second;
    second.channel = 1;
    second.begin = at(8, 0);
    second.end = at(8, 10);
    second.format = QStringLiteral("avi");
    return ClientHome::writeLocalRecordings(databaseFile, videoFolder, {first, second}, nullptr, error);
}

QList<Row> Rows(const QString& databaseFile, int channel)
{
    return withDatabase(databaseFile, [channel](QSqlDatabase& db) {
        QList<Row> rows;
        QSqlQuery query(db);
        query.prepare(QStringLiteral("SELECT filePath, StartTime, EndTime FROM TLocalRecordFileInfo_%1 "
                                     "WHERE ChannelId = ? ORDER BY ID")
                          .arg(FixtureDay().toString(QStringLiteral("yyyyMMdd"))));
        query.addBindValue(ChannelId(channel));
        // A missing day table makes the query fail, and the caller gets an empty list, just as for
        // a channel without rows.
        if (query.exec()) {
            while (query.next()) {
                rows.append({query.value(0).toString(), rowTime(query.value(1).toString()),
                             rowTime(query.value(2).toString())});
            }
        }
        return rows;
    });
}

}  // namespace localrecfixture
