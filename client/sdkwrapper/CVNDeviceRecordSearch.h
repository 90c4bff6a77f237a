#ifndef VN_SDKWRAPPER_CVNDEVICERECORDSEARCH_H
#define VN_SDKWRAPPER_CVNDEVICERECORDSEARCH_H

// The record searches of one of the maker's devices: their starts and stop, and the lookup
// of a file that a running search reported, which a download names by its index. The
// searches are sessions of the device like any other: they are entered in, and stopped
// through, the CVNDevice's session map under its session lock, with the same rules.

#include <cstdint>

#include "vn_sdk_wrapper.h"

class CVNDevice;
struct DateTime;
struct record_entry;

class CVNDeviceRecordSearch {
public:
    // Searches of a month or of a span of one day; the new session's handle, or null.
    static void* by_month(CVNDevice& device, const char* json, vn_json_callback callback, void* user);
    static void* by_day(CVNDevice& device, const char* json, vn_json_callback callback, void* user);
    static void* by_day_batch(CVNDevice& device, const char* json, vn_json_batch_callback callback, void* user);
    static int stop(CVNDevice& device, void* handle);
    // The file a search of this device keeps under `index`, with the file sizes of its
    // search that lie in the span when `begin` is given; false when no search knows it.
    // Holds the device's session lock while it reads, so no search is destroyed under it.
    static bool find_record(CVNDevice& device, int index, record_entry& entry, bool& new_layout,
                            const DateTime* begin, const DateTime* end, uint64_t& total);
};

#endif
