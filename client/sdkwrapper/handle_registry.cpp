#include "handle_registry.h"

#include "CVNDevice.h"
#include "base_instance.h"

handle_registry& handle_registry::instance()
{
    static handle_registry* registry = new handle_registry;  // alive through at-exit handlers
    return *registry;
}

void handle_registry::add(table& entries, void* object)
{
    std::lock_guard<std::mutex> lock(mutex_);
    entries.live.emplace(object, 0);
}

bool handle_registry::retire(table& entries, void* object)
{
    std::unique_lock<std::mutex> lock(mutex_);
    const auto it = entries.live.find(object);
    if (it == entries.live.end()) return false;
    const int inFlight = it->second;
    entries.live.erase(it);
    if (inFlight == 0) return true;
    entries.retiring[object] = inFlight;
    // The wait releases the mutex, so the calls in flight can end their leases.
    leases_ended_.wait(lock, [&] { return entries.retiring.count(object) == 0; });
    return true;
}

bool handle_registry::begin_lease(table& entries, void* handle)
{
    if (handle == nullptr) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = entries.live.find(handle);
    if (it == entries.live.end()) return false;
    ++it->second;
    return true;
}

void handle_registry::end_lease(table& entries, void* object)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const auto live = entries.live.find(object);
    if (live != entries.live.end()) {
        --live->second;
        return;
    }
    const auto retiring = entries.retiring.find(object);
    if (retiring == entries.retiring.end()) return;
    if (--retiring->second == 0) {
        entries.retiring.erase(retiring);
        leases_ended_.notify_all();
    }
}

void handle_registry::add_device(CVNDevice* device)
{
    add(devices_, device);
}

bool handle_registry::retire_device(CVNDevice* device)
{
    return retire(devices_, device);
}

handle_registry::device_lease handle_registry::lease_device(void* handle)
{
    if (!begin_lease(devices_, handle)) return device_lease();
    return device_lease(this, &devices_, static_cast<CVNDevice*>(handle));
}

void handle_registry::add_session(base_instance* session)
{
    add(sessions_, session);
}

void handle_registry::retire_session(base_instance* session)
{
    retire(sessions_, session);
}

handle_registry::session_lease handle_registry::lease_session(void* handle)
{
    if (!begin_lease(sessions_, handle)) return session_lease();
    return session_lease(this, &sessions_, static_cast<base_instance*>(handle));
}
