/*
 * Runs device commands one at a time, in the order posted, on a worker thread, so the posting
 * thread does not wait for a send. post() queues a command and starts the worker on first use;
 * work() sends it and offers the result to onWorker, and a result not taken there goes back as a
 * queued call to deliver(). Both threads hold the Shared block, whose lock guards the command list
 * and the closing flag.
 */
#include "DevicePtzQueue.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>

struct DevicePtzQueue::Shared {
    struct Command {
        Send send;
        QByteArray json;
        Done done;
        OnWorker onWorker;
    };

    std::mutex lock;  // guards everything below
    std::condition_variable wake;
    std::deque<Command> commands;
    bool closed = false;
    // Null once the queue is being destroyed: answers are posted to it only under the lock,
    // so none can reach it after its destructor took the lock.
    DevicePtzQueue* front = nullptr;
    // Posted and not yet handled; lowered after the answer's last function ran.
    std::atomic<int> pending{0};
};

DevicePtzQueue::DevicePtzQueue(QObject* parent)
    : QObject(parent), m_shared(std::make_shared<Shared>())
{
    m_shared->front = this;
}

DevicePtzQueue::~DevicePtzQueue()
{
    // Declared outside the locked block, so the functions of unsent commands are destroyed without
    // the lock held; their done is not called.
    std::deque<Shared::Command> dropped;
    {
        std::lock_guard<std::mutex> lock(m_shared->lock);
        m_shared->closed = true;
        m_shared->front = nullptr;
        dropped.swap(m_shared->commands);
    }
    m_shared->wake.notify_all();
    // Blocks until a send in progress returns; its result is then not posted, as front is null.
    if (m_worker.joinable()) {
        m_worker.join();
    }
}

int DevicePtzQueue::pending() const
{
    return m_shared->pending.load();
}

void DevicePtzQueue::post(Send send, const QByteArray& json, Done done, OnWorker onWorker)
{
    // Counted before the worker can see the command, or its decrement could come first and give
    // -1.
    m_shared->pending.fetch_add(1);
    {
        std::lock_guard<std::mutex> lock(m_shared->lock);
        m_shared->commands.push_back(Shared::Command{std::move(send), json, std::move(done), std::move(onWorker)});
    }
    m_shared->wake.notify_one();
    // m_worker is not guarded by the lock, so calls to post() must not overlap.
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
        if (command.onWorker && command.onWorker(result)) {
            command = Shared::Command{};
            shared->pending.fetch_sub(1);
            lock.lock();
            continue;
        }
        command.onWorker = nullptr;
        lock.lock();
        // Qt discards the queued call if front is destroyed before it runs.
        if (DevicePtzQueue* front = shared->front) {
            QMetaObject::invokeMethod(
                front, [front, done = std::move(command.done), result] { front->deliver(done, result); },
                Qt::QueuedConnection);
        }
    }
}

void DevicePtzQueue::deliver(const Done& done, int result)
{
    if (done) {
        done(result);
    }
    m_shared->pending.fetch_sub(1);
    emit answered(result);
}
