#pragma once

#include <QMetaObject>
#include <QObject>

#include "vnDiskThreadWork.h"

class QThread;

// A private worker thread for its owner: one job repeated at a fixed interval, jobs posted to
// run once, or both. All jobs of one wrapper run one after the other on its thread. The owner
// ends the thread (stopWork, then the thread ends by itself; or exitThread) before it deletes
// the wrapper.
class vnDiskWorkThreadWrap : public QObject
{
    Q_OBJECT
public:
    explicit vnDiskWorkThreadWrap(QObject* parent = nullptr);
    ~vnDiskWorkThreadWrap() override;

    // Stores the periodic job and starts the thread; with interval > 0 the job runs every
    // interval ms (once at once when runAtStart). Called before the thread runs or after it
    // has ended, never while it runs.
    void startWork(int interval, threadCallback job, bool runAtStart);
    // The job runs once on the worker thread after every job posted before it.
    void postWork(threadCallback job);
    // Ends the periodic job and then the thread, after the jobs already posted.
    void stopWork();
    bool isThreadRun() const;

signals:
    void postWorkSig(threadCallback job);
    void stopWorkSig();

public slots:
    // Ends the thread's event loop and waits for the thread; never on the worker thread.
    void exitThread();

private:
    QThread* m_thread = nullptr;
    vnDiskThreadWork* m_worker = nullptr;
    QMetaObject::Connection m_startConnection;
};
