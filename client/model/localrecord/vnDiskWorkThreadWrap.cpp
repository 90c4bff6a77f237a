/*
 * Couples a QThread with a worker object living on it and reaches that worker through signals,
 * which Qt queues across the threads. stopWork() travels the same queue as posted jobs, so it
 * takes effect after them; exitThread() ends the loop after the current job.
 */
#include "vnDiskWorkThreadWrap.h"

#include <QThread>

vnDiskWorkThreadWrap::vnDiskWorkThreadWrap(QObject* parent) : QObject(parent)
{
    // Queued signals can carry a threadCallback only once its type is registered under this name.
    qRegisterMetaType<threadCallback>("threadCallback");
    m_thread = new QThread(this);
    // No parent, because moveToThread() refuses an object that has one.
    m_worker = new vnDiskThreadWork(nullptr);
    m_worker->moveToThread(m_thread);
    connect(m_worker, &vnDiskThreadWork::workFinished, this, &vnDiskWorkThreadWrap::exitThread);
    connect(this, &vnDiskWorkThreadWrap::stopWorkSig, m_worker, &vnDiskThreadWork::stopWorkSlot);
    connect(this, &vnDiskWorkThreadWrap::postWorkSig, m_worker, &vnDiskThreadWork::Work);
}

vnDiskWorkThreadWrap::~vnDiskWorkThreadWrap()
{
    // The owner has ended the thread; the worker had no parent to take it along.
    if (m_thread == nullptr || !m_thread->isRunning()) delete m_worker;
}

void vnDiskWorkThreadWrap::startWork(int interval, threadCallback job, bool runAtStart)
{
    m_worker->setTimer(interval, std::move(job));
    m_worker->setRunAtStart(runAtStart);
    // One connection however often the thread is restarted.
    if (interval > 0 && !m_startConnection)
        m_startConnection = connect(m_thread, &QThread::started, m_worker, &vnDiskThreadWork::startTimer);
    else if (interval <= 0 && m_startConnection)
        disconnect(m_startConnection);
    m_thread->start(QThread::InheritPriority);
}

void vnDiskWorkThreadWrap::postWork(threadCallback job)
{
    emit postWorkSig(job);
}

void vnDiskWorkThreadWrap::stopWork()
{
    emit stopWorkSig();
}

bool vnDiskWorkThreadWrap::isThreadRun() const
{
    return m_thread != nullptr && m_thread->isRunning();
}

void vnDiskWorkThreadWrap::exitThread()
{
    if (m_thread == nullptr) return;
    m_thread->exit(0);
    m_thread->wait();
}
