#include "DevicePtzQueue.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>

struct DevicePtzQueue::Shared {
    struct Command {
        quint64 id = 0;
        Send send;
        QByteArray json;
    };

    std::mutex lock;  // guards everything below
    std::condition_variable wake;
    std::deque<Command> commands;
    bool closed = false;
    // Null once the queue is being destroyed: answers are posted to it only under the lock,
    // so none can reach it after its destructor took the lock.
    DevicePtzQueue* front = nullptr;
};

DevicePtzQueue::DevicePtzQueue(QObject* parent)
    : QObject(parent), m_shared(std::make_shared<Shared>())
{
    m_shared->front = this;
}

DevicePtzQueue::~DevicePtzQueue()
{
    std::deque<Shared::Command> dropped;
    {
        std::lock_guard<std::mutex> lock(m_shared->lock);
        m_shared->closed = true;
        m_shared->front = nullptr;
        dropped.swap(m_shared->commands);
    }
    m_shared->wake.notify_all();
    if (m_worker.joinable()) {
        m_worker.join();
    }
}

void DevicePtzQueue::post(Send send, const QByteArray& json, Done done)
{
    const quint64 id = m_nextId++;
    m_waiting.insert(id, std::move(done));
    {
        std::lock_guard<std::mutex> lock(m_shared->lock);
        m_shared->commands.push_back(Shared::Command{id, std::move(send), json});
    }
    m_shared->wake.notify_one();
    if (!m_worker.joinable()) {
        m_worker = std::thread(&DevicePtzQueue::work, m_shared);
    }
}

void DevicePtzQueue::work(std::shared_ptr<Shared> shared)
{
    std::unique_lock<std::mutex> lock(shared->lock);
    for (;;) {
        shared->wake.wait(lock, [&] { return shared->closed || !shared->commands.empty(); });
        if (shared->closed) {
            return;
        }
        Shared::Command command = std::move(shared->commands.front());
        shared->commands.pop_front();
        lock.unlock();
        const int result = command.send ? command.send(command.json.constData()) : -1;
        command.send = nullptr;  // whatever it holds is released here, not under the lock
        lock.lock();
        if (DevicePtzQueue* front = shared->front) {
            const quint64 id = command.id;
            QMetaObject::invokeMethod(
                front, [front, id, result] { front->deliver(id, result); }, Qt::QueuedConnection);
        }
    }
}

void DevicePtzQueue::deliver(quint64 id, int result)
{
    const Done done = m_waiting.take(id);
    if (done) {
        done(result);
    }
    emit answered(result);
}
