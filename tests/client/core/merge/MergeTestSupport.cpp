/*
 * Gives tests direct SQL access to SQLite files: running statements, dumping a table as text,
 * listing tables and checking integrity. Each of these calls goes through one helper that opens a
 * connection for that call alone, so only the file carries state from one call to the next. Failed
 * statements throw, while failed reads come back as plain values that a test can compare.
 */
#include "MergeTestSupport.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <QVariant>

#include <functional>
#include <stdexcept>

namespace mergetest {
namespace {

void withDb(const QString& dbFile, const std::function<void(QSqlDatabase&)>& work)
{
    // Qt replaces a connection that is added again under the same name, so a fresh UUID keeps
    // calls apart.
    const QString name = QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(dbFile);
        if (!db.open()) {
            throw std::runtime_error("cannot open test database");
        }
        work(db);
        db.close();
    }
    // The inner block has already destroyed the handle; Qt warns when a connection is removed
    // while handles to it still exist.
    QSqlDatabase::removeDatabase(name);
}

} // namespace

// Stops at the first failure; earlier statements stay in effect unless the list opened a
// transaction itself.
void runSql(const QString& dbFile, const QStringList& statements)
{
    withDb(dbFile, [&](QSqlDatabase& db) {
        for (const QString& sql : statements) {
            QSqlQuery q(db);
            if (!q.exec(sql)) {
                throw std::runtime_error(("test SQL failed: " + sql + ": " + q.lastError().text()).toStdString());
            }
        }
    });
}

QStringList rowsOf(const QString& dbFile, const QString& table)
{
    QStringList rows;
    withDb(dbFile, [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        QString quotedName = table;
        // Doubles embedded quotes, so a"b is queried as "a""b".
        quotedName.replace(QLatin1Char('"'), QLatin1String("\"\""));
        if (!q.exec(QStringLiteral("SELECT * FROM \"%1\" ORDER BY 1").arg(quotedName))) {
            rows.append(QStringLiteral("<no table>"));
            return;
        }
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i) {
                // Keeps SQL NULL apart from an empty string, which gives an empty cell.
                cells.append(q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
            }
            rows.append(cells.join(QLatin1Char('|')));
        }
    });
    return rows;
}

QStringList tablesOf(const QString& dbFile)
{
    QStringList names;
    withDb(dbFile, [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
        while (q.next()) {
            names.append(q.value(0).toString());
        }
    });
    return names;
}

QString integrityOf(const QString& dbFile)
{
    QString answer;
    withDb(dbFile, [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next()) {
            answer = q.value(0).toString();
        }
    });
    return answer;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
        throw std::runtime_error("cannot write test file");
    }
}

} // namespace mergetest
