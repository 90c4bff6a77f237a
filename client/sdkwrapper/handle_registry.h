#ifndef VN_SDKWRAPPER_HANDLE_REGISTRY_H
#define VN_SDKWRAPPER_HANDLE_REGISTRY_H

// The process-wide list of live device objects and session objects, so that a handle that
// was never handed out, or whose object is gone, is refused instead of used. Devices are
// entered by vn_create_device and leave before they are destroyed; sessions are entered by
// their constructor and leave in their destructor. One mutex guards both lists and is held
// only for the look-up itself.

#include <map>
#include <mutex>
#include <set>

class CVNDevice;
class base_instance;

class handle_registry {
public:
    static handle_registry& instance();

    void add_device(CVNDevice* device);
    void remove_device(CVNDevice* device);
    // The device behind a handle, or null when the handle is not a live device.
    CVNDevice* device(void* handle) const;

    void add_session(base_instance* session);
    void remove_session(base_instance* session);
    // The session behind a handle, or null when the handle is not a live session.
    base_instance* session(void* handle) const;

private:
    mutable std::mutex mutex_;
    std::set<void*> devices_;
    std::set<void*> sessions_;
};

#endif
