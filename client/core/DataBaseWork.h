#pragma once

#include "vnDataBase.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVector>

class QTimer;

// The worker that lives on the database thread and runs every statement, callback and
// batch tick there. Created and wired by DataBaseWrap.
class DataBaseWork : public QObject
{
    Q_OBJECT
public:
    explicit DataBaseWork(int tickIntervalMs, int batchLimit);
    ~DataBaseWork() override;

    // Why the database could not be opened; empty when it is open. Written once on the
    // database thread when it starts.
    QString openError() const { return m_strOpenError; }

signals:
    void sqlWorkFinished();
    void openFailed(QString path, QString error);
    // Log entries of a batch were not stored, with the database's reason; sent once when a
    // failing period starts (the first batch with an entry not stored after one that stored
    // all). The period ends with the next batch that stores every entry.
    void logEntriesLost(QString error);

public slots:
    void recvPostData(QVector<SqlStatement> sqls, bool flag);
    void recvPostSqlData(QString sql, QVariantList values, sqlCallback cb);
    void recvSendData(QString sql, QVariantList values, sqlCallback cb);
    void recvPostDelData(sqlCallback cb);
    void timeOutWork();
    void startTimer();
    void stopTimer();

private:
    void runRequest(const QString& sql, const QVariantList& values, const sqlCallback& cb);
    // Reports a written batch: entries in it, how many were not stored and why.
    void noteLogBatch(int entries, int refused, const QString& error);

    QTimer* m_pTimer = nullptr;
    vnDataBase* m_pDb = nullptr;
    int m_nBatchLimit;
    int m_nTickIntervalMs;
    QString m_strOpenError;
    // Log entries not stored in the current failing period; 0 while the log is written.
    int m_nLostLogEntries = 0;
};
