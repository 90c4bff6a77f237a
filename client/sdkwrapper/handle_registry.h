#ifndef VN_SDKWRAPPER_HANDLE_REGISTRY_H
#define VN_SDKWRAPPER_HANDLE_REGISTRY_H

// The process-wide list of live device objects and session objects, so that a handle that
// was never handed out, or whose object is gone, is refused instead of used. Devices are
// entered by vn_create_device, sessions by their device once they have started.
//
// A handle is looked up as a lease: the registry counts the calls in flight on each object,
// and `retire_device` / `retire_session` take the object out of the list (new look-ups fail
// from then on) and wait, without holding the registry's mutex, until the leases of the
// calls already running have ended. Only then may the object be stopped and deleted. A
// thread that holds a lease on an object must not retire it (the wait would never end);
// the interface forbids a callback to destroy its device or stop its session for that
// reason. The mutex is held only for the look-ups and the counts.

#include <condition_variable>
#include <map>
#include <mutex>
#include <utility>

class CVNDevice;
class base_instance;

class handle_registry {
    struct table;

public:
    // Keeps an object alive while a call uses it; empty when the handle is not live.
    template <typename T>
    class lease {
    public:
        lease() = default;
        ~lease() { release(); }
        lease(lease&& other) noexcept
            : registry_(std::exchange(other.registry_, nullptr)), table_(std::exchange(other.table_, nullptr)),
              object_(std::exchange(other.object_, nullptr))
        {
        }
        lease& operator=(lease&& other) noexcept
        {
            if (this != &other) {
                release();
                registry_ = std::exchange(other.registry_, nullptr);
                table_ = std::exchange(other.table_, nullptr);
                object_ = std::exchange(other.object_, nullptr);
            }
            return *this;
        }
        lease(const lease&) = delete;
        lease& operator=(const lease&) = delete;

        T* get() const { return object_; }
        T* operator->() const { return object_; }
        explicit operator bool() const { return object_ != nullptr; }

    private:
        friend class handle_registry;
        lease(handle_registry* registry, table* entries, T* object) : registry_(registry), table_(entries), object_(object) {}
        void release()
        {
            if (object_ != nullptr) registry_->end_lease(*table_, object_);
            registry_ = nullptr;
            table_ = nullptr;
            object_ = nullptr;
        }

        handle_registry* registry_ = nullptr;
        table* table_ = nullptr;
        T* object_ = nullptr;
    };
    using device_lease = lease<CVNDevice>;
    using session_lease = lease<base_instance>;

    static handle_registry& instance();

    void add_device(CVNDevice* device);
    // Takes the device out of the list and returns once no call holds a lease on it; false
    // when the device was not in the list (nothing to delete then).
    bool retire_device(CVNDevice* device);
    // A lease on the device behind a handle; empty when the handle is not a live device.
    device_lease lease_device(void* handle);

    void add_session(base_instance* session);
    // Takes the session out of the list and returns once no call holds a lease on it.
    void retire_session(base_instance* session);
    // A lease on the session behind a handle; empty when the handle is not a live session.
    session_lease lease_session(void* handle);

private:
    // Live objects and the calls in flight on each; retired objects whose calls still run.
    struct table {
        std::map<void*, int> live;
        std::map<void*, int> retiring;
    };

    void add(table& entries, void* object);
    bool retire(table& entries, void* object);
    bool begin_lease(table& entries, void* handle);
    void end_lease(table& entries, void* object);

    std::mutex mutex_;
    std::condition_variable leases_ended_;
    table devices_;
    table sessions_;
};

#endif
