/*
 * Gives the database tests a file of their own and ways to inspect it from outside the worker.
 * prepareDatabase has to run before a worker is created, because it sets the path the worker
 * starts from. The row count and the change counter are then read from the file itself, while
 * waitUntil keeps events flowing to receivers on the waiting thread.
 */
#include "CoreTestSupport.h"

#include "GlobalArg.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>
#include <QVariant>

namespace coretest {

QString prepareDatabase(const QString& folder, bool withSchema)
{
    *GlobalArg::settingConfigPath() = folder + QStringLiteral("/vnclient.ini");
    const QString db = folder + QStringLiteral("/vnclient.db");
    if (withSchema) {
        // QFile::copy refuses to overwrite, so an older file has to go first.
        QFile::remove(db);
        QFile::copy(QStringLiteral(VN_DEFAULT_DB_FILE), db);
        // The copy inherits the template's permissions, which may be read-only.
        QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner);
    }
    return db;
}

long long countRows(const QString& dbFile, const QString& table)
{
    // A unique name keeps this connection apart from any other in the process.
    const QString name = QUuid::createUuid().toString();
    long long count = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(dbFile);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("SELECT count(*) FROM ") + table) && q.next()) {
                count = q.value(0).toLongLong();
            }
        }
    }
    // Runs after the inner block, because the connection may be removed only once no QSqlDatabase
    // or QSqlQuery uses it.
    QSqlDatabase::removeDatabase(name);
    return count;
}

quint32 fileChangeCounter(const QString& dbFile)
{
    const QByteArray head = readAll(dbFile).left(28);
    if (head.size() < 28) {
        return 0;
    }
    // The counter is a big-endian number in bytes 24 to 27 of the header: 00 00 01 02 gives 258.
    const auto* b = reinterpret_cast<const unsigned char*>(head.constData()) + 24;
    return (quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | quint32(b[3]);
}

bool waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    // Asks once more, so a condition met during the last pass still counts.
    return done();
}

QByteArray readAll(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace coretest
