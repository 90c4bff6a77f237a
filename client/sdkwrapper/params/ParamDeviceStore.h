#ifndef VN_SDKWRAPPER_PARAMS_PARAMDEVICESTORE_H
#define VN_SDKWRAPPER_PARAMS_PARAMDEVICESTORE_H

// What a page keeps from one request to the next, kept apart per device. A device is known
// by its wrapper handle, an id the handle registry never hands out twice, so records of a
// device that is gone can never be written to a new device that happens to get its address.
// Every store enters itself in a process-wide list; when the wrapper deletes a device it
// calls release(), which drops that device's entries from every store.
//
// `list_mutex` (in the .cpp) guards the list of stores; each store's own mutex guards its
// entries. A page works on its store under the registry's request lock, but release() comes
// from whichever thread deletes the device, so the entries need their own lock.

#include <cstdint>

class CVNDevice;

namespace vnparam {

using ParamDeviceId = uint64_t;

class ParamDeviceStore {
public:
    // The id of the device (its wrapper handle); 0 for none.
    static ParamDeviceId idOf(const CVNDevice* device);
    // Drops everything every store keeps for the device.
    static void release(ParamDeviceId id);

    ParamDeviceStore(const ParamDeviceStore&) = delete;
    ParamDeviceStore& operator=(const ParamDeviceStore&) = delete;

protected:
    ParamDeviceStore();
    virtual ~ParamDeviceStore();
    virtual void drop(ParamDeviceId id) = 0;
};

}  // namespace vnparam

#endif
