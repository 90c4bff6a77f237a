#include "handle_registry.h"

#include "CVNDevice.h"
#include "base_instance.h"

handle_registry& handle_registry::instance()
{
    static handle_registry* registry = new handle_registry;  // alive through at-exit handlers
    return *registry;
}

void handle_registry::add_device(CVNDevice* device)
{
    std::lock_guard<std::mutex> lock(mutex_);
    devices_.insert(device);
}

void handle_registry::remove_device(CVNDevice* device)
{
    std::lock_guard<std::mutex> lock(mutex_);
    devices_.erase(device);
}

CVNDevice* handle_registry::device(void* handle) const
{
    if (handle == nullptr) return nullptr;
    std::lock_guard<std::mutex> lock(mutex_);
    return devices_.count(handle) != 0 ? static_cast<CVNDevice*>(handle) : nullptr;
}

void handle_registry::add_session(base_instance* session)
{
    std::lock_guard<std::mutex> lock(mutex_);
    sessions_.insert(session);
}

void handle_registry::remove_session(base_instance* session)
{
    std::lock_guard<std::mutex> lock(mutex_);
    sessions_.erase(session);
}

base_instance* handle_registry::session(void* handle) const
{
    if (handle == nullptr) return nullptr;
    std::lock_guard<std::mutex> lock(mutex_);
    return sessions_.count(handle) != 0 ? static_cast<base_instance*>(handle) : nullptr;
}
