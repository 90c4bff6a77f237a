#include "DataBaseWork.h"

#include "GlobalArg.h"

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
    const bool began = local.beginTransaction();
    QVector<SqlStatement>& pending = db->pending();
    int done = 0;
    if (!pending.isEmpty()) {
        const QVector<SqlStatement> batch = pending;
        for (const SqlStatement& s : batch) {
            if (done >= m_nBatchLimit) {
                break;
            }
            db->execSql(s);
            ++done;
        }
        pending.remove(0, done);
    }
    if (began) {
        local.endTransaction();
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
