/*
 * Maps opaque handles to live objects under one mutex. add enters an object, begin_lease and
 * end_lease count the calls using it, and retire and retire_later take it out: at once when the
 * count is zero, otherwise by marking the entry so that the last end_lease erases it.
 */
#include "handle_registry.h"

namespace {

// Handles count up from here in steps of this size: never null, never -1, and far from the
// small numbers a caller might pass by mistake.
constexpr uintptr_t kFirstId = 0x10000;
constexpr uintptr_t kIdStep = 0x10;

}  // namespace

handle_registry& handle_registry::instance()
{
    static handle_registry* registry = new handle_registry;  // alive through at-exit handlers
    return *registry;
}

void* handle_registry::add(kind k, void* object)
{
    if (object == nullptr) return nullptr;
    std::lock_guard<std::mutex> lock(mutex_);
    // Zero means that no id was handed out yet. The first three ids are 0x10000, 0x10010 and
    // 0x10020.
    next_id_ = next_id_ == 0 ? kFirstId : next_id_ + kIdStep;
    entries_.emplace(next_id_, entry{k, object, 0, false, nullptr});
    return reinterpret_cast<void*>(next_id_);
}

void* handle_registry::retire(kind k, void* handle)
{
    const auto id = reinterpret_cast<uintptr_t>(handle);
    std::unique_lock<std::mutex> lock(mutex_);
    const auto it = entries_.find(id);
    // An entry already marked is refused too, so of two competing calls one gets the object and
    // the other null.
    if (it == entries_.end() || it->second.k != k || it->second.retiring) return nullptr;
    void* object = it->second.object;
    if (it->second.leases == 0) {
        entries_.erase(it);
        return object;
    }
    // begin_lease refuses the handle from here on, so the count can only fall. The wait looks the
    // id up again because the erase in end_lease invalidates the iterator.
    it->second.retiring = true;
    // The wait releases the mutex, so the calls in flight can end their leases; the last one
    // erases the entry.
    leases_ended_.wait(lock, [&] { return entries_.count(id) == 0; });
    return object;
}

bool handle_registry::retire_later(kind k, void* handle, std::function<void(void*)> finish)
{
    const auto id = reinterpret_cast<uintptr_t>(handle);
    void* object = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto it = entries_.find(id);
        if (it == entries_.end() || it->second.k != k || it->second.retiring) return false;
        if (it->second.leases != 0) {
            it->second.retiring = true;
            it->second.finish = std::move(finish);
            return true;
        }
        object = it->second.object;
        entries_.erase(it);
    }
    // Runs after the block has released the mutex, so finish may itself call the registry.
    if (finish) finish(object);
    return true;
}

void* handle_registry::peek(kind k, void* handle)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = entries_.find(reinterpret_cast<uintptr_t>(handle));
    if (it == entries_.end() || it->second.k != k || it->second.retiring) return nullptr;
    return it->second.object;
}

void* handle_registry::begin_lease(kind k, void* handle)
{
    if (handle == nullptr) return nullptr;
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = entries_.find(reinterpret_cast<uintptr_t>(handle));
    if (it == entries_.end() || it->second.k != k || it->second.retiring) return nullptr;
    ++it->second.leases;
    return it->second.object;
}

void handle_registry::end_lease(uintptr_t id)
{
    std::function<void(void*)> finish;
    void* object = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto it = entries_.find(id);
        if (it == entries_.end()) return;
        // With two leases on a marked entry the first call leaves 1 and returns, the second
        // reaches 0 and goes on. An unmarked entry stays listed at 0.
        if (--it->second.leases != 0 || !it->second.retiring) return;
        finish = std::move(it->second.finish);
        object = it->second.object;
        entries_.erase(it);
        // retire leaves finish empty and waits for this signal. All waiters are woken because
        // threads waiting for different ids share the condition variable.
        if (!finish) leases_ended_.notify_all();
    }
    if (finish) finish(object);
}
