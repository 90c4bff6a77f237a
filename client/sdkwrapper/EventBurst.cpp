#include "EventBurst.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// The events of one burst; its queued call holds the only strong reference, so a call that
// Qt drops with its receiver frees the burst's events too.
struct Burst {
    QObject* receiver = nullptr;
    std::vector<QEvent*> events;  // under the registry's lock
    ~Burst();
};

// The burst each receiver may still add to, by receiver.
struct Registry {
    std::mutex mutex;
    std::unordered_map<QObject*, std::weak_ptr<Burst>> open;
};

Registry& registry()
{
    static Registry* r = new Registry;  // outlives every burst, whatever the order of exit
    return *r;
}

Burst::~Burst()
{
    {
        std::lock_guard<std::mutex> lock(registry().mutex);
        auto& open = registry().open;
        const auto it = open.find(receiver);
        if (it != open.end() && it->second.expired()) open.erase(it);
    }
    for (QEvent* e : events) delete e;
}

void deliver(const std::shared_ptr<Burst>& burst)
{
    std::vector<QEvent*> events;
    {
        std::lock_guard<std::mutex> lock(registry().mutex);
        auto& open = registry().open;
        const auto it = open.find(burst->receiver);
        if (it != open.end() && it->second.lock() == burst) open.erase(it);
        events.swap(burst->events);
    }
    // A receiver may go while it handles one of them: the rest are freed unseen.
    const QPointer<QObject> receiver(burst->receiver);
    for (QEvent* e : events) {
        std::unique_ptr<QEvent> owned(e);
        if (receiver) QCoreApplication::sendEvent(receiver.data(), owned.get());
    }
}

}  // namespace

void EventBurst::post(QObject* receiver, QEvent* event, bool closes)
{
    post(receiver, &event, 1, closes);
}

void EventBurst::post(QObject* receiver, QEvent* const* events, std::size_t count, bool closes)
{
    if (receiver == nullptr) {
        for (std::size_t i = 0; i < count; ++i) delete events[i];
        return;
    }
    if (count == 0) return;
    std::shared_ptr<Burst> fresh;
    // Held past the lock: a burst whose call Qt dropped meanwhile is freed here, and its
    // destructor takes the lock.
    std::shared_ptr<Burst> burst;
    {
        std::lock_guard<std::mutex> lock(registry().mutex);
        auto& open = registry().open;
        burst = open[receiver].lock();
        if (!burst) {
            burst = fresh = std::make_shared<Burst>();
            burst->receiver = receiver;
            open[receiver] = burst;
        }
        burst->events.insert(burst->events.end(), events, events + count);
        if (closes) open.erase(receiver);
    }
    if (fresh) {
        QMetaObject::invokeMethod(receiver, [fresh] { deliver(fresh); }, Qt::QueuedConnection);
    }
}
