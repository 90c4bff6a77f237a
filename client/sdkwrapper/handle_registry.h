#ifndef VN_SDKWRAPPER_HANDLE_REGISTRY_H
#define VN_SDKWRAPPER_HANDLE_REGISTRY_H

// The process-wide list of live device objects and session objects, so that a handle that
// was never handed out, or whose object is gone, is refused instead of used. Devices are
// entered by vn_create_device and leave before they are destroyed; sessions are entered by
// their constructor and leave in their destructor. One mutex guards both lists and is held
// only for the look-up itself.
//
// A device is looked up as a lease: the registry counts the calls in flight on each device,
// and `retire_device` takes the device out of the list (new look-ups fail from then on) and
// waits, without holding the mutex, until the leases of calls already running have ended.
// Only then may the device be deleted. A call that still holds a lease on a device must not
// retire it (the wait would never end); the interface forbids a callback to destroy its
// device for that reason.

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>

class CVNDevice;
class base_instance;

class handle_registry {
public:
    // Keeps a device alive while a call uses it; empty when the handle is not a live device.
    class device_lease {
    public:
        device_lease() = default;
        ~device_lease();
        device_lease(device_lease&& other) noexcept;
        device_lease& operator=(device_lease&& other) noexcept;
        device_lease(const device_lease&) = delete;
        device_lease& operator=(const device_lease&) = delete;

        CVNDevice* get() const { return device_; }
        CVNDevice* operator->() const { return device_; }
        explicit operator bool() const { return device_ != nullptr; }

    private:
        friend class handle_registry;
        device_lease(handle_registry* registry, CVNDevice* device) : registry_(registry), device_(device) {}
        void release();

        handle_registry* registry_ = nullptr;
        CVNDevice* device_ = nullptr;
    };

    static handle_registry& instance();

    void add_device(CVNDevice* device);
    // Takes the device out of the list and returns once no call holds a lease on it; false
    // when the device was not in the list (nothing to delete then).
    bool retire_device(CVNDevice* device);
    // A lease on the device behind a handle; empty when the handle is not a live device.
    device_lease lease_device(void* handle);

    void add_session(base_instance* session);
    void remove_session(base_instance* session);
    // The session behind a handle, or null when the handle is not a live session.
    base_instance* session(void* handle) const;

private:
    void end_lease(CVNDevice* device);

    mutable std::mutex mutex_;
    std::condition_variable leases_ended_;
    // Live devices and the number of calls in flight on each.
    std::map<void*, int> devices_;
    // Devices being retired, with the calls that still run on them.
    std::map<void*, int> retiring_;
    std::set<void*> sessions_;
};

#endif
