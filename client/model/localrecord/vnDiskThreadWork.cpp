/*
 * Runs one periodic job and posted single jobs in the event loop of the thread this object lives
 * on. The timer is both made and destroyed there, as Qt demands of timers.
 */
#include "vnDiskThreadWork.h"

#include <QTimer>

vnDiskThreadWork::vnDiskThreadWork(QObject* parent) : QObject(parent) {}

void vnDiskThreadWork::setTimer(int interval, threadCallback job)
{
    m_interval = interval;
    m_job = std::move(job);
}

void vnDiskThreadWork::startTimer()
{
    if (m_timer != nullptr) return;
    m_timer = new QTimer(this);
    m_timer->setInterval(m_interval);
    connect(m_timer, &QTimer::timeout, this, &vnDiskThreadWork::timeOutWork);
    if (m_runAtStart && m_job) m_job();
    // The job may have stopped the worker; then there is no timer left to start.
    if (m_timer != nullptr) m_timer->start();
}

void vnDiskThreadWork::timeOutWork()
{
    if (m_job) m_job();
}

void vnDiskThreadWork::Work(threadCallback cb)
{
    if (cb) cb();
}

void vnDiskThreadWork::stopWorkSlot()
{
    if (m_timer != nullptr) {
        m_timer->stop();
        delete m_timer;
        m_timer = nullptr;
    }
    // Releases whatever the job captured; a later timeOutWork() then finds nothing to run.
    m_job = threadCallback();
    emit workFinished();
}
