#include "handle_registry.h"

#include <utility>

#include "CVNDevice.h"
#include "base_instance.h"

handle_registry::device_lease::~device_lease()
{
    release();
}

handle_registry::device_lease::device_lease(device_lease&& other) noexcept
    : registry_(std::exchange(other.registry_, nullptr)), device_(std::exchange(other.device_, nullptr))
{
}

handle_registry::device_lease& handle_registry::device_lease::operator=(device_lease&& other) noexcept
{
    if (this != &other) {
        release();
        registry_ = std::exchange(other.registry_, nullptr);
        device_ = std::exchange(other.device_, nullptr);
    }
    return *this;
}

void handle_registry::device_lease::release()
{
    if (registry_ != nullptr && device_ != nullptr) registry_->end_lease(device_);
    registry_ = nullptr;
    device_ = nullptr;
}

handle_registry& handle_registry::instance()
{
    static handle_registry* registry = new handle_registry;  // alive through at-exit handlers
    return *registry;
}

void handle_registry::add_device(CVNDevice* device)
{
    std::lock_guard<std::mutex> lock(mutex_);
    devices_.emplace(device, 0);
}

bool handle_registry::retire_device(CVNDevice* device)
{
    std::unique_lock<std::mutex> lock(mutex_);
    const auto it = devices_.find(device);
    if (it == devices_.end()) return false;
    const int inFlight = it->second;
    devices_.erase(it);
    if (inFlight == 0) return true;
    retiring_[device] = inFlight;
    // The wait releases the mutex, so the calls in flight can end their leases.
    leases_ended_.wait(lock, [&] { return retiring_.count(device) == 0; });
    return true;
}

handle_registry::device_lease handle_registry::lease_device(void* handle)
{
    if (handle == nullptr) return device_lease();
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = devices_.find(handle);
    if (it == devices_.end()) return device_lease();
    ++it->second;
    return device_lease(this, static_cast<CVNDevice*>(handle));
}

void handle_registry::end_lease(CVNDevice* device)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const auto live = devices_.find(device);
    if (live != devices_.end()) {
        --live->second;
        return;
    }
    const auto retiring = retiring_.find(device);
    if (retiring == retiring_.end()) return;
    if (--retiring->second == 0) {
        retiring_.erase(retiring);
        leases_ended_.notify_all();
    }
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
