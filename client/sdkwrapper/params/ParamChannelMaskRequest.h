#ifndef VN_SDKWRAPPER_PARAMS_PARAMCHANNELMASKREQUEST_H
#define VN_SDKWRAPPER_PARAMS_PARAMCHANNELMASKREQUEST_H

// The request block of per-channel list queries: its own length (36) and a mask of 256
// channels, channel c being bit c % 32 of word c / 32. Sent as is, so its layout is the
// wire layout.

#include <cstddef>
#include <cstdint>

namespace vnparam {

struct ParamChannelMaskRequest {
    static constexpr uint32_t kBytes = 36;
    static constexpr int kChannels = 256;

    uint32_t length = kBytes;
    uint32_t mask[8] = {};

    // Every channel.
    static ParamChannelMaskRequest all();
    // Only `channel`; an empty mask for a channel outside 0..255.
    static ParamChannelMaskRequest one(int channel);
    bool selects(int channel) const;
};

static_assert(sizeof(ParamChannelMaskRequest) == ParamChannelMaskRequest::kBytes, "mask request is 36 bytes");
static_assert(offsetof(ParamChannelMaskRequest, mask) == 4, "the mask follows the length");

}  // namespace vnparam

#endif
