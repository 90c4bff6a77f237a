#ifndef VN_TESTS_LAN_TEST_SUPPORT_H
#define VN_TESTS_LAN_TEST_SUPPORT_H

// What the LAN search tests share: a callback that collects the records of one search and
// waits for its null record, and the simulated devices' bodies and fields.

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "VNNet.h"

namespace lantest {

struct SearchCollector {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<SearchDevRsp> records;
    int nulls = 0;
    bool recordAfterNull = false;

    static void OnDevice(const SearchDevRsp* device, void* user)
    {
        auto* self = static_cast<SearchCollector*>(user);
        std::lock_guard<std::mutex> lock(self->mutex);
        if (device == nullptr) {
            ++self->nulls;
        } else {
            if (self->nulls != 0) self->recordAfterNull = true;
            self->records.push_back(*device);
        }
        self->changed.notify_all();
    }

    bool WaitDone(int ms)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::milliseconds(ms), [&] { return nulls != 0; });
    }

    VNNetSearchDevParam Param(int8_t oem = 0, const char* start = "", const char* stop = "")
    {
        VNNetSearchDevParam param{};
        param.callback = &SearchCollector::OnDevice;
        param.userData = this;
        param.oemType = oem;
        // A text of 64 characters or more fills its field with no NUL.
        std::memcpy(param.startAddress, start, strnlen(start, sizeof param.startAddress));
        std::memcpy(param.stopAddress, stop, strnlen(stop, sizeof param.stopAddress));
        return param;
    }

    std::vector<std::string> Ips()
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<std::string> ips;
        for (const auto& r : records) ips.emplace_back(r.ip, strnlen(r.ip, sizeof r.ip));
        return ips;
    }
};

}  // namespace lantest

#endif
