#include "DataBaseWork.h"

#include "GlobalArg.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QtDebug>

#include <exception>

namespace {

// A callback that throws must not end the database thread (a waiting caller would never
// return); the fault is logged.
void invokeCallback(const sqlCallback& cb, QSqlQuery* query, bool ok)
{
    if (!cb) {
        return;
    }
    try {
        cb(query, ok);
    } catch (const std::exception& e) {
        qWarning() << "sql callback crash:" << e.what();
    } catch (...) {
        qWarning() << "sql callback crash";
    }
}

} // namespace

DataBaseWork::DataBaseWork(int tickIntervalMs, int batchLimit)
    : m_nBatchLimit(batchLimit), m_nTickIntervalMs(tickIntervalMs)
{
}

DataBaseWork::~DataBaseWork() = default;

void DataBaseWork::startTimer()
{
    if (m_pTimer != nullptr) {
        return;
    }
    m_pDb = new vnDataBase();
    if (!m_pDb->isUsable()) {
        const QString* settings = GlobalArg::settingConfigPath();
        const QString path = settings != nullptr ? vnDataBase::databaseFileFor(*settings) : QString();
        const QString error = m_pDb->openError().isEmpty() ? QStringLiteral("cannot open")
                                                           : m_pDb->openError();
        m_strOpenError = error;
        delete m_pDb;
        m_pDb = nullptr;
        qWarning() << "database worker: no database:" << path << error;
        emit openFailed(path, error);
    }
    m_pTimer = new QTimer(this);
    m_pTimer->setInterval(m_nTickIntervalMs);
    connect(m_pTimer, &QTimer::timeout, this, &DataBaseWork::timeOutWork);
    m_pTimer->start();
}

void DataBaseWork::runRequest(const QString& sql, const QVariantList& values, const sqlCallback& cb)
{
    vnDataBase* db = vnDataBase::threadConnection();
    if (db == nullptr) {
        // Without a database the caller learns it at once instead of waiting for a result
        // that never comes.
        invokeCallback(cb, nullptr, false);
        return;
    }
    const bool ok = sql.isEmpty() ? true : db->execSql(sql, values);
    invokeCallback(cb, db->query(), ok);
}

void DataBaseWork::recvSendData(QString sql, QVariantList values, sqlCallback cb)
{
    runRequest(sql, values, cb);
}

void DataBaseWork::recvPostSqlData(QString sql, QVariantList values, sqlCallback cb)
{
    runRequest(sql, values, cb);
}

void DataBaseWork::recvPostDelData(sqlCallback cb)
{
    invokeCallback(cb, nullptr, true);
}

void DataBaseWork::recvPostData(QVector<SqlStatement> sqls, bool)
{
    if (m_pDb == nullptr) {
        qWarning() << "database worker: no database, dropped" << sqls.size() << "log statements";
        return;
    }
    m_pDb->pending() += sqls;
}

void DataBaseWork::timeOutWork()
{
    vnDataBase* db = vnDataBase::threadConnection();
    if (db == nullptr) {
        return;
    }
    vnDataBase local;
    QVector<SqlStatement>& pending = db->pending();
    if (pending.isEmpty()) {
        return;
    }
    const bool began = local.beginTransaction();
    const QVector<SqlStatement> batch = pending.mid(0, m_nBatchLimit);
    pending.remove(0, batch.size());
    int refused = 0;
    QString error;
    for (const SqlStatement& s : batch) {
        if (!db->execSql(s)) {
            // A refused entry would be refused again: it is counted and left out, and the
            // rest of the batch is kept.
            if (error.isEmpty() && db->query() != nullptr) error = db->query()->lastError().text();
            ++refused;
        }
    }
    if (began && !local.endTransaction()) {
        // A commit that failed leaves its transaction open, and every later statement would
        // run inside it uncommitted: end it. None of the batch was stored.
        if (db->query() != nullptr) error = db->query()->lastError().text();
        local.execSql(QStringLiteral("ROLLBACK"));
        refused = batch.size();
    }
    noteLogBatch(batch.size(), refused, error);
}

void DataBaseWork::noteLogBatch(int entries, int refused, const QString& error)
{
    if (refused == 0) {
        if (m_nLostLogEntries > 0) {
            qWarning() << "database worker: log entries are stored again;" << m_nLostLogEntries
                       << "entries were not stored";
            m_nLostLogEntries = 0;
        }
        return;
    }
    // One report per failing period: a burst of alarms against a database that refuses them
    // must not turn into one warning per alarm.
    const bool first = m_nLostLogEntries == 0;
    m_nLostLogEntries += refused;
    if (first) {
        qWarning() << "database worker:" << refused << "of" << entries << "log entries were not stored:" << error;
        emit logEntriesLost(error);
    }
}

void DataBaseWork::stopTimer()
{
    if (m_pTimer != nullptr) {
        m_pTimer->stop();
        delete m_pTimer;
        m_pTimer = nullptr;
    }
    if (m_pDb != nullptr) {
        m_nBatchLimit = m_pDb->pending().size();
    }
    timeOutWork();
    emit sqlWorkFinished();
}
