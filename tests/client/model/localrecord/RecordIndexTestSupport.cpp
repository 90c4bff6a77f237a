/*
 * Gives the index tests a way to prepare and check day tables that does not go through the index
 * code under test: PutRow, Times and DayTables run plain SQL through tabletest. SearchReceiver
 * gathers the answers that arrive as custom events while waitFor waits. IndexTest resets the state
 * that outlives a single test, namely the day tables, the static table names and the login type,
 * before each test.
 */
#include "RecordIndexTestSupport.h"

#include <QDir>
#include <QFile>
#include <QVariant>

#include "CoreTestSupport.h"
#include "Model_ServiceLocator.h"
#include "QLocalPbDataEvent.h"
#include "VNLocalRecordFileInfoTable.h"
#include "vnChannelData.h"

namespace indextest {

bool SearchReceiver::waitFor(int count, int timeoutMs)
{
    // More answers than count also end the wait, so a test that needs an exact number has to check
    // the list's size itself.
    return coretest::waitUntil([&] { return answers.size() >= count; }, timeoutMs);
}

void SearchReceiver::customEvent(QEvent* e)
{
    auto* answer = dynamic_cast<QLocalPbDataEvent*>(e);
    // Custom events of other types are ignored and do not count towards waitFor.
    if (answer == nullptr) return;
    EXPECT_EQ(answer->user(), this);
    answers.append({int(e->type()), answer->value1(), answer->value2()});
}

std::unique_ptr<vnChannelData> Channel(quint64 id, quint64 deviceId)
{
    auto ch = std::make_unique<vnChannelData>(nullptr);
    ch->m_nID = id;
    ch->m_nDeviceID = deviceId;
    return ch;
}

QDateTime At(const char* text)
{
    // Text that does not fit the pattern gives an invalid date-time, not an error.
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyyMMdd hh:mm:ss"));
}

QStringList Times(const QString& table, quint64 id)
{
    // A table name cannot be bound as a parameter, so it is quoted inside the statement; only the
    // ID is bound.
    const QList<QVariantList> rows =
        tabletest::Select(QStringLiteral("SELECT StartTime, EndTime FROM \"%1\" WHERE ID = ?").arg(table), {id});
    if (rows.isEmpty()) return {};
    return {rows.first().value(0).toString(), rows.first().value(1).toString()};
}

QStringList DayTables()
{
    QStringList names;
    for (const QVariantList& row : tabletest::Select(QStringLiteral(
             "SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'TLocalRecordFileInfo%' ORDER BY name"))) {
        names += row.value(0).toString();
    }
    return names;
}

quint64 PutRow(const QString& table, quint64 channelId, const QString& path, const QString& saveTime,
               const QString& startTime, const QString& endTime)
{
    EXPECT_TRUE(tabletest::Exec(QStringLiteral("CREATE TABLE IF NOT EXISTS \"%1\" (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                                               "GroupDevId INTEGER, ChannelId INTEGER, filePath TEXT, SaveTime TEXT, "
                                               "StartTime TEXT, EndTime TEXT, Factory INTEGER)")
                                    .arg(table)));
    // A null QString would be bound as NULL. Unfinished rows hold empty text in both time columns,
    // so null is turned into "" here.
    EXPECT_TRUE(tabletest::Exec(QStringLiteral("INSERT INTO \"%1\" (GroupDevId, ChannelId, filePath, SaveTime, StartTime, "
                                               "EndTime, Factory) VALUES(0, ?, ?, ?, ?, ?, 0)")
                                    .arg(table),
                                {channelId, path, saveTime, startTime.isNull() ? QString("") : startTime,
                                 endTime.isNull() ? QString("") : endTime}));
    // AUTOINCREMENT gives a new row an ID above all earlier ones, so the highest ID is the row
    // just inserted as long as nothing else inserts in between.
    const QList<QVariantList> rows = tabletest::Select(QStringLiteral("SELECT max(ID) FROM \"%1\"").arg(table));
    return rows.isEmpty() ? 0 : rows.first().value(0).toULongLong();
}

void IndexTest::SetUp()
{
    tabletest::TablesTest::SetUp();
    // The names are read completely before the first drop, so no query is still running on the
    // schema while it changes.
    for (const QString& table : DayTables()) {
        ASSERT_TRUE(tabletest::Exec(QStringLiteral("DROP TABLE \"%1\"").arg(table))) << table.toStdString();
    }
    // This static outlives the test, and names left in it would refer to tables that were just
    // dropped.
    VNLocalRecordFileInfoTable::s_tableName.clear();
    Model_ServiceLocator::vn_nLoginType = 0;
    ASSERT_TRUE(m_folder.isValid());
}

void IndexTest::TearDown()
{
    // The scratch folder is a member and is removed only after this, so its files still exist
    // while the base class cleans up.
    tabletest::TablesTest::TearDown();
}

QString IndexTest::MakeFile(const QString& day, const QString& name, qint64 size)
{
    const QString dir = m_folder.path() + QLatin1Char('/') + day;
    EXPECT_TRUE(QDir().mkpath(dir));
    const QString path = dir + QLatin1Char('/') + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // Growing the file gives it the wanted size without any media content, so it never passes for
    // a real recording.
    EXPECT_TRUE(file.resize(size));
    return path;
}

}  // namespace indextest
