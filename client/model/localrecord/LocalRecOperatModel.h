#pragma once

#include <QMutex>
#include <QObject>
#include <QPointer>

class QThread;

// The channels under local recording and the record worker that stops them. One instance
// for the run, built on first use on the GUI thread.
class LocalRecOperatModel : public QObject
{
    Q_OBJECT
public:
    static LocalRecOperatModel* getLocalReModel();

    // Hands the record worker a job that stops every recording channel; with quit the worker
    // then ends and recThreadStop() is emitted from its thread.
    void StopCheckedRecord(bool quit);
    // Whether the record worker's thread still runs.
    bool isRecordThreadRunning() const;
    // Waits until the record worker's thread has ended (exit and tests).
    void waitRecordThread();

signals:
    void recThreadStop();

private:
    explicit LocalRecOperatModel(QObject* parent = nullptr);

    // Guards m_pWorker: the worker ends on its own thread.
    mutable QMutex m_mutex;
    QPointer<QThread> m_pWorker;
};
