#pragma once

#include "vnDataBase.h"

#include <QMutex>
#include <QObject>
#include <QWaitCondition>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

class QThread;
class DataBaseWork;

// The SQL worker: one database thread that runs every statement of the client database,
// in the order the requests were made from each thread. Blocking calls wait until the
// statement and its callback have run; queued calls return at once; log statements are
// batched and written once per tick, at most kLogBatchLimit per transaction.
// Calls may come from any thread; the wrap itself lives on the thread that created it
// (the GUI thread), where the stop notice is handled.
class DataBaseWrap : public QObject
{
    Q_OBJECT
public:
    // The process uses getDbWrap(); tests make their own with a shorter tick.
    explicit DataBaseWrap(int tickIntervalMs = kLogBatchTickMs, QObject* parent = nullptr);
    ~DataBaseWrap() override;

    // The process-wide worker, created on first use; null after its exit-time destruction.
    static DataBaseWrap* getDbWrap();

    // Every statement travels with its values beside it, bound to its "?" placeholders
    // (an empty list for a statement that has none): there is no call that takes SQL text
    // alone, so no caller is invited to paste a value into the text.

    // Runs sql with values on the database thread and waits for it and the callback.
    // Returns whether the statement succeeded; false at once when the database is not open
    // or the worker has stopped. On the database thread itself the request runs in place
    // instead of waiting for itself.
    bool sendSqlexec(const QString& sql, const QVariantList& values, sqlCallback cb);
    // Runs cb on the database thread with the thread's query and true, and waits.
    bool sendSqlexec(sqlCallback cb);

    // Queues sql with values; cb later runs on the database thread with the result.
    void postSqlexec(const QString& sql, const QVariantList& values, sqlCallback cb);
    // Runs cb later on the database thread with a null query and true: a job.
    void postSqlexec(sqlCallback cb);
    // Adds statements to the batch queue.
    void postlogSqlexec(const QVector<SqlStatement>& sqls);

    // Writes every pending log statement in one last transaction, ends the thread and then
    // posts a plain event of type kStopEventType to receiver (none for a null receiver).
    void stopWaitSql(QObject* receiver);
    // Ends the thread without writing the pending log statements and waits for it.
    void stopSqlnoWait();
    bool isDataThreadWork() const;

    // Empty while the database is open; otherwise why it could not be opened.
    QString openError() const;

    static constexpr int kLogBatchTickMs = 1000;
    static constexpr int kLogBatchLimit = 64;
    static constexpr int kStopEventType = 1026;

signals:
    void postData(QVector<SqlStatement> sqls, bool flag);
    void postsqlData(QString sql, QVariantList values, sqlCallback cb);
    void postdelData(sqlCallback cb);
    void sendData(QString sql, QVariantList values, sqlCallback cb);
    void stopTime();
    // The database file could not be opened or is not a database; every request then
    // fails at once.
    void databaseOpenFailed(QString path, QString error);
    // Log entries queued with postlogSqlexec were not stored, with the database's reason;
    // once per failing period (see DataBaseWork::logEntriesLost), on the wrap's thread.
    void logEntriesLost(QString error);

public slots:
    void waitSqlStop();

private slots:
    void onOpenFailed(QString path, QString error);

private:
    struct HandOff;
    // Hands job to the database thread and waits until it has run: true with the job's
    // result, false at once when the thread no longer takes work, and false when the
    // thread ends before it ran the job. Accepting and queueing happen under one lock that
    // the thread's end also takes, so no job is queued to a thread that will not run it.
    bool runOnDatabaseThread(std::function<bool()> job);
    // On the database thread as it ends: takes no more work and releases every waiter.
    void refuseWork();

    QThread* m_pThread;
    QPointer<QObject> m_pStopReceiver;
    DataBaseWork* m_pWork;
    mutable QMutex m_errorMutex;
    QString m_openError;

    // Guards m_accepting and m_handOffs; m_handedOver is signalled whenever a hand-off
    // ends (run or refused).
    QMutex m_handOffMutex;
    QWaitCondition m_handedOver;
    bool m_accepting = false;
    std::vector<std::shared_ptr<HandOff>> m_handOffs;

    // Log statements handed over and not yet taken by the database thread. One postData
    // travels per run of them, so a burst of entries wakes the thread once, not once each.
    QMutex m_logMutex;
    QVector<SqlStatement> m_logHandOff;
};
