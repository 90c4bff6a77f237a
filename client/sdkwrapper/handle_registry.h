#ifndef VN_SDKWRAPPER_HANDLE_REGISTRY_H
#define VN_SDKWRAPPER_HANDLE_REGISTRY_H

// The process-wide list of the live device and session objects of both wrappers (the
// maker's and the ONVIF one). A handle is an id that the registry hands out when an object
// is entered and never again for the process's life, so a handle that was never handed
// out, or whose object is gone, is refused instead of acting on whatever now lives at the
// old address. Devices are entered when they are created, sessions by their device once
// they have started.
//
// A handle is looked up as a lease: the registry counts the calls in flight on each object.
// `retire` takes the object out of the list (new look-ups fail from then on) and waits,
// without holding the registry's mutex, until the leases of the calls already running have
// ended; only then may the object be stopped and deleted. A thread that holds a lease on an
// object must not retire it (the wait would never end); the interface forbids a callback to
// destroy its device or stop its session for that reason. `retire_later` does not wait: the
// object is finished by whoever ends the last lease. The mutex is held only for the
// look-ups and the counts, never while an object is finished.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <unordered_map>
#include <utility>

class CVNDevice;
class base_instance;
class CONVIFDevice;
class onvif_base_instance;

class handle_registry {
public:
    enum class kind : uint8_t { device, session, onvif_device, onvif_session };

    // Keeps an object alive while a call uses it; empty when the handle is not live.
    template <typename T>
    class lease {
    public:
        lease() = default;
        ~lease() { release(); }
        lease(lease&& other) noexcept
            : registry_(std::exchange(other.registry_, nullptr)), id_(std::exchange(other.id_, 0)),
              object_(std::exchange(other.object_, nullptr))
        {
        }
        lease& operator=(lease&& other) noexcept
        {
            if (this != &other) {
                release();
                registry_ = std::exchange(other.registry_, nullptr);
                id_ = std::exchange(other.id_, 0);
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
        lease(handle_registry* registry, uintptr_t id, T* object) : registry_(registry), id_(id), object_(object) {}
        void release()
        {
            if (object_ != nullptr) registry_->end_lease(id_);
            registry_ = nullptr;
            id_ = 0;
            object_ = nullptr;
        }

        handle_registry* registry_ = nullptr;
        uintptr_t id_ = 0;
        T* object_ = nullptr;
    };
    using device_lease = lease<CVNDevice>;
    using session_lease = lease<base_instance>;
    using onvif_device_lease = lease<CONVIFDevice>;
    using onvif_session_lease = lease<onvif_base_instance>;

    static handle_registry& instance();

    // Enters a live object and returns its new handle.
    void* add(kind k, void* object);
    // Takes the handle out and returns its object once no call holds a lease on it; null
    // when the handle is not a live object of that kind (nothing to finish then).
    void* retire(kind k, void* handle);
    // Takes the handle out without waiting. `finish` runs with the object at once when no
    // call holds a lease on it, else when the last lease ends, on that lease's thread.
    // False when the handle is not a live object of that kind (`finish` never runs then).
    bool retire_later(kind k, void* handle, std::function<void(void*)> finish);
    // The object behind a live handle without a lease: for a caller that alone decides when
    // the object goes (a test, or the object's owner), never for calls from other threads.
    void* peek(kind k, void* handle);

    void* add_device(CVNDevice* device) { return add(kind::device, device); }
    device_lease lease_device(void* handle) { return lease_of<CVNDevice>(kind::device, handle); }
    void* add_session(base_instance* session) { return add(kind::session, session); }
    void retire_session(void* handle) { retire(kind::session, handle); }
    session_lease lease_session(void* handle) { return lease_of<base_instance>(kind::session, handle); }
    onvif_device_lease lease_onvif_device(void* handle) { return lease_of<CONVIFDevice>(kind::onvif_device, handle); }
    onvif_session_lease lease_onvif_session(void* handle)
    {
        return lease_of<onvif_base_instance>(kind::onvif_session, handle);
    }

private:
    struct entry {
        kind k;
        void* object;
        int leases;
        bool retiring;
        std::function<void(void*)> finish;
    };

    template <typename T>
    lease<T> lease_of(kind k, void* handle)
    {
        void* object = begin_lease(k, handle);
        if (object == nullptr) return lease<T>();
        return lease<T>(this, reinterpret_cast<uintptr_t>(handle), static_cast<T*>(object));
    }
    void* begin_lease(kind k, void* handle);
    void end_lease(uintptr_t id);

    std::mutex mutex_;
    std::condition_variable leases_ended_;
    // Live objects, and retired ones whose calls still run, by handle.
    std::unordered_map<uintptr_t, entry> entries_;
    uintptr_t next_id_ = 0;
};

#endif
