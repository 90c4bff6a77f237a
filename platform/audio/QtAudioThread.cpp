/*
 * Runs work on one Qt thread by invoking functors on a context object that lives there. RunAndWait
 * and Post both start the thread on demand through EnsureRunning.
 */
#include "QtAudioThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QThread>

namespace vn {
namespace audio {

QtAudioThread& QtAudioThread::Instance()
{
    static QtAudioThread instance;
    return instance;
}

QtAudioThread::QtAudioThread() : m_thread(new QThread), m_context(new QObject)
{
    m_thread->setObjectName(QStringLiteral("vn-audio"));
    m_context->moveToThread(m_thread);
}

QtAudioThread::~QtAudioThread()
{
    m_thread->quit();
    // The event loop must have ended before m_context, which belongs to that thread, is deleted
    // from this one.
    m_thread->wait();
    delete m_context;
    delete m_thread;
}

bool QtAudioThread::EnsureRunning()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (QCoreApplication::instance() == nullptr) {
        return false;
    }
    if (!m_thread->isRunning()) {
        m_thread->start();
    }
    return m_thread->isRunning();
}

bool QtAudioThread::IsAudioThread() const
{
    return QThread::currentThread() == m_thread;
}

bool QtAudioThread::RunAndWait(const std::function<void()>& work)
{
    if (QThread::currentThread() == m_thread) {
        work();
        return true;
    }
    if (!EnsureRunning()) {
        return false;
    }
    // Capturing by reference works because the blocking call returns only after the functor has
    // run.
    return QMetaObject::invokeMethod(m_context, [&work]() { work(); }, Qt::BlockingQueuedConnection);
}

void QtAudioThread::Post(std::function<void()> work)
{
    if (EnsureRunning()) {
        // Moved into the event, since the caller may be gone before it runs.
        QMetaObject::invokeMethod(m_context, std::move(work), Qt::QueuedConnection);
    }
}

} // namespace audio
} // namespace vn
