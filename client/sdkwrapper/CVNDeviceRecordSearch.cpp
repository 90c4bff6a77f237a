/*
 * Starts a device's record searches as its sessions, and finds a file that one of them holds. The
 * three starts build the same session type and differ only in the callbacks they pass to its
 * start; the handle they return is the one the stop takes. The lookup walks the device's session
 * map itself and asks through the base class, so sessions of other kinds are asked too.
 */
#include "CVNDeviceRecordSearch.h"

#include <algorithm>
#include <mutex>

#include "CVNDevice.h"
#include "base_instance.h"
#include "search_record.h"

void* CVNDeviceRecordSearch::by_month(CVNDevice& device, const char* json, vn_json_callback callback, void* user)
{
    // The month callback comes first and the day callback second; by_day passes them the other way
    // round.
    return device.start_session<search_record>(json, callback, vn_json_callback(nullptr), user);
}

void* CVNDeviceRecordSearch::by_day(CVNDevice& device, const char* json, vn_json_callback callback, void* user)
{
    return device.start_session<search_record>(json, vn_json_callback(nullptr), callback, user);
}

void* CVNDeviceRecordSearch::by_day_batch(CVNDevice& device, const char* json, vn_json_batch_callback callback,
                                          void* user)
{
    return device.start_session<search_record>(json, callback, user);
}

int CVNDeviceRecordSearch::stop(CVNDevice& device, void* handle)
{
    return device.stop_session(handle);
}

bool CVNDeviceRecordSearch::find_record(CVNDevice& device, int index, record_entry& entry, bool& new_layout,
                                        const DateTime* begin, const DateTime* end, uint64_t& total)
{
    // Under the session lock: no search is destroyed while its files are read.
    std::lock_guard<std::mutex> lock(device.session_mutex_);
    // Two passes over the map: an index known in both layouts resolves to the shorter one, even
    // when the session with the longer one comes first.
    for (const bool longer : {false, true}) {
        for (const auto& s : device.sessions_) {
            base_instance* session = s.second;
            if (session == nullptr) continue;
            const bool found = longer ? session->get_new_record_detail(index, &entry)
                                      : session->get_record_detail(index, &entry);
            if (!found) continue;
            new_layout = longer;
            if (begin != nullptr) {
                const int64_t size = longer ? session->get_new_record_size_in_range(begin, end)
                                            : session->get_record_size_in_range(begin, end);
                // A negative size counts as 0; cast directly, -1 would become 2^64 - 1. Without
                // `begin`, `total` keeps the caller's value.
                total = uint64_t(std::max<int64_t>(size, 0));
            }
            return true;
        }
    }
    return false;
}
