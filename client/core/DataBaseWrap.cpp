/*
 * Passes SQL requests from any thread to a worker object on one dedicated thread. Queued requests
 * travel as signals; blocking ones register a hand-off, post a job and sleep until it has run or
 * the ending thread releases them. Log statements collect in a shared list, and one notice tells
 * the worker to take it. An orderly stop goes from stopWaitSql through the worker's last write
 * back to waitSqlStop, which ends the thread.
 */
#include "DataBaseWrap.h"

#include "DataBaseWork.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMutexLocker>
#include <QThread>
#include <QtDebug>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>

namespace {

std::mutex g_instanceMutex;
// State 2 is final: a call during exit gets null instead of creating a second worker.
std::atomic<int> g_instanceState{0}; // 0 never created, 1 alive, 2 destroyed
DataBaseWrap* g_instance = nullptr;

void registerTypes()
{
    // A queued connection copies its arguments into an event, which Qt can do only for registered
    // types.
    qRegisterMetaType<sqlCallback>("sqlCallback");
    qRegisterMetaType<QVector<QString>>("sqlCallbackvector");
    qRegisterMetaType<SqlStatement>("SqlStatement");
    qRegisterMetaType<QVector<SqlStatement>>("QVector<SqlStatement>");
}

} // namespace

DataBaseWrap* DataBaseWrap::getDbWrap()
{
    if (g_instanceState.load(std::memory_order_acquire) == 0) {
        std::lock_guard<std::mutex> lock(g_instanceMutex);
        if (g_instanceState.load(std::memory_order_relaxed) == 0) {
            g_instance = new DataBaseWrap();
            g_instanceState.store(1, std::memory_order_release);
            std::atexit([] {
                DataBaseWrap* instance = g_instance;
                g_instanceState.store(2, std::memory_order_release);
                g_instance = nullptr;
                delete instance;
            });
        }
    }
    return g_instanceState.load(std::memory_order_acquire) == 1 ? g_instance : nullptr;
}

// Shared by the waiting caller and the queued job, so it lives until both have let go;
// m_handOffMutex guards both fields.
struct DataBaseWrap::HandOff {
    bool done = false;
    bool result = false;
};

DataBaseWrap::DataBaseWrap(int tickIntervalMs, QObject* parent)
    : QObject(parent), m_pThread(new QThread(this)), m_pWork(new DataBaseWork(tickIntervalMs, kLogBatchLimit))
{
    registerTypes();
    connect(this, &DataBaseWrap::postData, m_pWork,
            [this](QVector<SqlStatement> sqls, bool flag) {
                // Statements carried by the signal itself go first, then all handed over.
                {
                    QMutexLocker lock(&m_logMutex);
                    sqls += m_logHandOff;
                    // Emptying the list makes the next postlogSqlexec send a new notice. Three
                    // calls with one statement each before this runs give one notice and three
                    // statements.
                    m_logHandOff.clear();
                }
                m_pWork->recvPostData(sqls, flag);
            },
            Qt::QueuedConnection);
    connect(this, &DataBaseWrap::postsqlData, m_pWork, &DataBaseWork::recvPostSqlData, Qt::QueuedConnection);
    connect(this, &DataBaseWrap::postdelData, m_pWork, &DataBaseWork::recvPostDelData, Qt::QueuedConnection);
    // A signal emitted from outside waits like sendSqlexec.
    connect(this, &DataBaseWrap::sendData, this,
            [this](QString sql, QVariantList values, sqlCallback cb) {
                sendSqlexec(sql, values, std::move(cb));
            },
            Qt::DirectConnection);
    connect(this, &DataBaseWrap::stopTime, m_pWork, &DataBaseWork::stopTimer);
    connect(m_pThread, &QThread::started, m_pWork, &DataBaseWork::startTimer);
    connect(m_pWork, &DataBaseWork::sqlWorkFinished, this, &DataBaseWrap::waitSqlStop);
    connect(m_pWork, &DataBaseWork::openFailed, this, &DataBaseWrap::onOpenFailed);
    connect(m_pWork, &DataBaseWork::logEntriesLost, this, &DataBaseWrap::logEntriesLost, Qt::QueuedConnection);
    // The last thing the thread does: no job queued from now on would ever run.
    connect(m_pThread, &QThread::finished, m_pWork, [this] { refuseWork(); }, Qt::DirectConnection);
    // The worker and its timer end on their own thread; its handle goes with the thread.
    connect(m_pThread, &QThread::finished, m_pWork, &QObject::deleteLater, Qt::DirectConnection);
    // Moved before the start, so that startTimer creates the timer and the database connection on
    // the database thread. Qt moves only objects without a parent, hence the worker has none.
    m_pWork->moveToThread(m_pThread);
    {
        QMutexLocker lock(&m_handOffMutex);
        m_accepting = true;
    }
    m_pThread->start(); // with the creating thread's priority
    if (!m_pThread->isRunning()) {
        qWarning() << "database worker: the database thread did not start";
        refuseWork();
    }
    // Wait until the thread has opened the database, so that a failure is known at once.
    DataBaseWork* work = m_pWork;
    QString error = QStringLiteral("the database thread did not start");
    // startTimer runs before the thread's event loop, so this job finds the open result ready. A
    // refused job leaves error with the text set above.
    runOnDatabaseThread([work, &error] {
        error = work->openError();
        return true;
    });
    QMutexLocker lock(&m_errorMutex);
    m_openError = error;
}

DataBaseWrap::~DataBaseWrap()
{
    if (m_pThread->isRunning()) {
        m_pThread->quit();
        m_pThread->wait();
    }
}

bool DataBaseWrap::runOnDatabaseThread(std::function<bool()> job)
{
    auto handOff = std::make_shared<HandOff>();
    QMutexLocker lock(&m_handOffMutex);
    // Once refuseWork has run the worker may be deleted, so m_pWork is not touched past this
    // check.
    if (!m_accepting) {
        return false;
    }
    m_handOffs.push_back(handOff);
    QMetaObject::invokeMethod(
        m_pWork,
        [this, handOff, job = std::move(job)] {
            // The job runs without the mutex, so other threads can queue work meanwhile.
            const bool result = job();
            QMutexLocker done(&m_handOffMutex);
            handOff->result = result;
            handOff->done = true;
            m_handOffs.erase(std::remove(m_handOffs.begin(), m_handOffs.end(), handOff), m_handOffs.end());
            m_handedOver.wakeAll();
        },
        Qt::QueuedConnection);
    // The wait releases the mutex while asleep. wakeAll wakes every waiter, so of two callers the
    // one whose job is still queued goes back to sleep.
    while (!handOff->done) {
        m_handedOver.wait(&m_handOffMutex);
    }
    return handOff->result;
}

void DataBaseWrap::refuseWork()
{
    QMutexLocker lock(&m_handOffMutex);
    m_accepting = false;
    // A job that ran has removed its own entry, so only those that never ran are failed here.
    for (const std::shared_ptr<HandOff>& handOff : m_handOffs) {
        handOff->done = true;
        handOff->result = false;
    }
    m_handOffs.clear();
    m_handedOver.wakeAll();
}

QString DataBaseWrap::openError() const
{
    QMutexLocker lock(&m_errorMutex);
    return m_openError;
}

void DataBaseWrap::onOpenFailed(QString path, QString error)
{
    // Arrives through the wrap's event loop, so a failure during construction still reaches
    // listeners connected after the constructor returns.
    emit databaseOpenFailed(path, error);
}

bool DataBaseWrap::sendSqlexec(sqlCallback cb)
{
    return sendSqlexec(QString(), QVariantList(), std::move(cb));
}

bool DataBaseWrap::sendSqlexec(const QString& sql, const QVariantList& values, sqlCallback cb)
{
    bool ok = false;
    sqlCallback wrapped = [&ok, &cb](QSqlQuery* query, bool result) {
        // Stored before cb runs, so a callback that throws does not change the returned result.
        // The references stay valid because the caller waits.
        ok = result;
        if (cb) {
            cb(query, result);
        }
    };
    if (QThread::currentThread() == m_pThread) {
        // A blocking call from a callback would wait for itself.
        qWarning() << "sendSqlexec called on the database thread; runs in place";
        m_pWork->recvSendData(sql, values, wrapped);
        return ok;
    }
    DataBaseWork* work = m_pWork;
    // The job's true says only that it ran; the statement's own result comes back in ok.
    if (!runOnDatabaseThread([work, sql, values, wrapped] {
            work->recvSendData(sql, values, wrapped);
            return true;
        })) {
        qWarning() << "sendSqlexec: the database worker has stopped:" << sql;
        return false;
    }
    return ok;
}

void DataBaseWrap::postSqlexec(const QString& sql, const QVariantList& values, sqlCallback cb)
{
    // Shares the worker's event queue with blocking calls, so a later sendSqlexec from the same
    // thread runs after this statement.
    emit postsqlData(sql, values, std::move(cb));
}

void DataBaseWrap::postSqlexec(sqlCallback cb)
{
    emit postdelData(std::move(cb));
}

void DataBaseWrap::postlogSqlexec(const QVector<SqlStatement>& sqls)
{
    if (sqls.isEmpty()) {
        return;
    }
    bool wake = false;
    {
        QMutexLocker lock(&m_logMutex);
        wake = m_logHandOff.isEmpty();
        m_logHandOff += sqls;
    }
    // The statements travel beside the notice: the database thread takes all handed over.
    if (wake) {
        emit postData(QVector<SqlStatement>(), true);
    }
}


void DataBaseWrap::stopWaitSql(QObject* receiver)
{
    m_pStopReceiver = receiver;
    emit stopTime();
}

void DataBaseWrap::stopSqlnoWait()
{
    // The event loop ends after the job in progress; callers whose jobs are still queued are
    // released with false.
    m_pThread->exit(0);
    m_pThread->wait();
}

bool DataBaseWrap::isDataThreadWork() const
{
    return m_pThread->isRunning();
}

void DataBaseWrap::waitSqlStop()
{
    m_pThread->exit(0);
    if (m_pStopReceiver != nullptr) {
        // The event is posted only after the thread has ended. The receiver is checked again
        // because it may be destroyed during the wait.
        m_pThread->wait();
        if (m_pStopReceiver != nullptr) {
            QCoreApplication::postEvent(m_pStopReceiver.data(),
                                        new QEvent(static_cast<QEvent::Type>(kStopEventType)));
        }
    }
}
