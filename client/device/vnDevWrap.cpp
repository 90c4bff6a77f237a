#include "vnDevWrap.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QThread>
#include <QtDebug>

#include <cstdlib>
#include <mutex>

#include "QDevDataEvent.h"
#include "vnMsgWrap.h"

namespace {

// Guards the creation and the end of the front, never a request.
std::mutex s_frontMutex;
vnDevWrap* s_front = nullptr;
bool s_frontEnded = false;

void destroyFront()
{
    vnDevWrap* front = nullptr;
    {
        std::lock_guard<std::mutex> lock(s_frontMutex);
        front = s_front;
        s_frontEnded = true;
        if (ParamRequestQueue::installed() == front) ParamRequestQueue::install(nullptr);
    }
    // Deleted outside the lock: the destruction waits for the running request, whose
    // worker still reaches the front through getDevWrap().
    delete front;
    std::lock_guard<std::mutex> lock(s_frontMutex);
    s_front = nullptr;
}

}  // namespace

vnDevWrap* vnDevWrap::getDevWrap()
{
    std::lock_guard<std::mutex> lock(s_frontMutex);
    if (s_front == nullptr && !s_frontEnded) {
        s_front = new vnDevWrap;
        ParamRequestQueue::install(s_front);
        std::atexit(destroyFront);
    }
    return s_front;
}

vnDevWrap::vnDevWrap()
    : QObject(nullptr), m_thread(new QThread(this))
{
    m_thread->setObjectName(QStringLiteral("vnMsgWrap"));
    auto* worker = new vnMsgWrap;
    connect(this, &vnDevWrap::postMsg, worker, &vnMsgWrap::recvMsg);
    connect(this, &vnDevWrap::postSetMsg, worker, &vnMsgWrap::recvSetMsg);
    connect(this, &vnDevWrap::postSimpleMsg, worker, &vnMsgWrap::recvSimpleMsg);
    connect(this, &vnDevWrap::postSetSimpleMsg, worker, &vnMsgWrap::recvSetSimpleMsg);
    connect(m_thread, &QThread::finished, worker, &QObject::deleteLater);
    worker->moveToThread(m_thread);
    m_thread->start();
    if (!m_thread->isRunning()) {
        qCritical("vnDevWrap: the parameter worker thread did not start; no request will run");
    }
}

vnDevWrap::~vnDevWrap()
{
    m_thread->quit();
    m_thread->wait();
}

void vnDevWrap::record(QObject* requester)
{
    QMutexLocker lock(&m_lock);
    m_requesters.insert(requester, true);
}

// Each post records the requester before it queues, so the worker can never finish a
// request before its requester is entered.
void vnDevWrap::postQueryMsgToDev(int vendor, void* device, int message, const QString& request, QObject* requester)
{
    record(requester);
    emit postMsg(vendor, device, message, request, requester);
}

void vnDevWrap::postSetMsgToDev(int vendor, void* device, int message, const QString& request, const QString& data,
                                QObject* requester)
{
    record(requester);
    emit postSetMsg(vendor, device, message, request, data, requester);
}

void vnDevWrap::postSimpleMsgToDev(int vendor, void* device, int command, int value, QObject* requester)
{
    record(requester);
    emit postSimpleMsg(vendor, device, command, value, requester);
}

void vnDevWrap::postSetSimpleMsgToDev(int vendor, void* device, int command, int value, void* data, int length,
                                      QObject* requester)
{
    QByteArray block;
    if (data != nullptr && length > 0) block = QByteArray(static_cast<const char*>(data), length);
    record(requester);
    emit postSetSimpleMsg(vendor, device, command, value, block, length, requester);
}

void vnDevWrap::RemoveWebRemoteMap(QObject* requester)
{
    QMutexLocker lock(&m_lock);
    m_requesters.remove(requester);
}

bool vnDevWrap::isIntab(QObject* requester)
{
    QMutexLocker lock(&m_lock);
    return m_requesters.contains(requester);
}

void vnDevWrap::postAnswer(QObject* requester, QEvent::Type type, int value1, int value2, const char* text)
{
    if (requester == nullptr) return;
    // The check and the post are one step under the lock: a requester unregisters in its
    // destructor, so it cannot be destroyed between the two, and a requester destroyed
    // after the post takes the pending event with it. postEvent takes only the receiving
    // thread's queue lock, never this one.
    QMutexLocker lock(&m_lock);
    if (!m_requesters.contains(requester)) return;
    QCoreApplication::postEvent(requester, new QDevDataEvent(type, value1, value2, text, nullptr));
}
