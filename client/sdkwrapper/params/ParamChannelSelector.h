#ifndef VN_SDKWRAPPER_PARAMS_PARAMCHANNELSELECTOR_H
#define VN_SDKWRAPPER_PARAMS_PARAMCHANNELSELECTOR_H

// The channel selector: the u32 after the size of a per-channel record that names the
// channel a one-channel save is for. Channels below 32 are one bit; higher channels are
// c - 65536 as an unsigned word (high half all ones, channel in the low half).

#include <cstddef>
#include <cstdint>

namespace vnparam {

class ParamChannelSelector {
public:
    static constexpr std::size_t kOffset = 4;

    static uint32_t of(int channel);
    // The channel a selector names: the low half when the high half is all ones, else the
    // lowest set bit; -1 for none.
    static int channel(uint32_t selector);
};

}  // namespace vnparam

#endif
