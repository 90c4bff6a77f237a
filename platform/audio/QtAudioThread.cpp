#include "QtAudioThread.h"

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
    m_thread->start();
}

QtAudioThread::~QtAudioThread()
{
    m_thread->quit();
    m_thread->wait();
    delete m_context;
    delete m_thread;
}

void QtAudioThread::RunAndWait(const std::function<void()>& work)
{
    if (QThread::currentThread() == m_thread) {
        work();
        return;
    }
    QMetaObject::invokeMethod(m_context, [&work]() { work(); }, Qt::BlockingQueuedConnection);
}

void QtAudioThread::Post(std::function<void()> work)
{
    QMetaObject::invokeMethod(m_context, std::move(work), Qt::QueuedConnection);
}

} // namespace audio
} // namespace vn
