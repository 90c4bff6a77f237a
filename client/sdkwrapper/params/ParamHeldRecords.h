#ifndef VN_SDKWRAPPER_PARAMS_PARAMHELDRECORDS_H
#define VN_SDKWRAPPER_PARAMS_PARAMHELDRECORDS_H

// The records a page holds per device: those of its last query of that device, the base of
// its next save to it. A device with no entry holds nothing (never queried, its last query
// failed or was refused, or it was released); an entry may be an empty list.

#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "ParamDeviceStore.h"

namespace vnparam {

template <typename Record>
class ParamHeldRecords : public ParamDeviceStore {
public:
    ParamHeldRecords() = default;
    ~ParamHeldRecords() override = default;

    // A copy of the device's records; false when it holds nothing.
    bool get(ParamDeviceId id, std::vector<Record>& out) const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto it = held_.find(id);
        if (it == held_.end()) return false;
        out = it->second;
        return true;
    }
    bool holds(ParamDeviceId id) const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return held_.count(id) != 0;
    }
    void set(ParamDeviceId id, std::vector<Record> records)
    {
        if (id == 0) return;
        std::lock_guard<std::mutex> lock(mutex_);
        held_[id] = std::move(records);
    }
    // The same as set() of a copy of `records`, written over the room of those held before:
    // a page's save holds what it sent without a fresh allocation of its size.
    void assign(ParamDeviceId id, const std::vector<Record>& records)
    {
        if (id == 0) return;
        std::lock_guard<std::mutex> lock(mutex_);
        held_[id] = records;
    }
    void clear(ParamDeviceId id)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        held_.erase(id);
    }
    std::size_t devices() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return held_.size();
    }

protected:
    void drop(ParamDeviceId id) override { clear(id); }

private:
    mutable std::mutex mutex_;
    std::map<ParamDeviceId, std::vector<Record>> held_;
};

}  // namespace vnparam

#endif
