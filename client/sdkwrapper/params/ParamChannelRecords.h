#ifndef VN_SDKWRAPPER_PARAMS_PARAMCHANNELRECORDS_H
#define VN_SDKWRAPPER_PARAMS_PARAMCHANNELRECORDS_H

// The records a page's one-channel operations keep per device and channel: the record the
// last one-channel query of that channel delivered, the base of the next one-channel save
// to it. A channel with no entry holds nothing (never queried, or its query failed or was
// refused, or the device was released), and a save to it sends nothing.

#include <climits>
#include <map>
#include <mutex>
#include <utility>

#include "ParamDeviceStore.h"

namespace vnparam {

template <typename Record>
class ParamChannelRecords : public ParamDeviceStore {
public:
    ParamChannelRecords() = default;
    ~ParamChannelRecords() override = default;

    bool get(ParamDeviceId id, int channel, Record& out) const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto it = held_.find({id, channel});
        if (it == held_.end()) return false;
        out = it->second;
        return true;
    }
    void set(ParamDeviceId id, int channel, const Record& record)
    {
        if (id == 0) return;
        std::lock_guard<std::mutex> lock(mutex_);
        held_[{id, channel}] = record;
    }
    void clear(ParamDeviceId id, int channel)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        held_.erase({id, channel});
    }

protected:
    void drop(ParamDeviceId id) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        held_.erase(held_.lower_bound({id, INT_MIN}), held_.upper_bound({id, INT_MAX}));
    }

private:
    mutable std::mutex mutex_;
    std::map<std::pair<ParamDeviceId, int>, Record> held_;
};

}  // namespace vnparam

#endif
