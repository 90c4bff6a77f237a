/*
 * Builds and tests the 256-bit channel mask; one() and selects() share the same word and bit
 * arithmetic, so channel 37 is bit 5 of word 1 in both.
 */
#include "ParamChannelMaskRequest.h"

namespace vnparam {

ParamChannelMaskRequest ParamChannelMaskRequest::all()
{
    ParamChannelMaskRequest request;
    for (uint32_t& word : request.mask) word = 0xFFFFFFFFu;
    return request;
}

ParamChannelMaskRequest ParamChannelMaskRequest::one(int channel)
{
    ParamChannelMaskRequest request;
    if (channel >= 0 && channel < kChannels) request.mask[channel / 32] = 1u << (channel % 32);
    return request;
}

bool ParamChannelMaskRequest::selects(int channel) const
{
    return channel >= 0 && channel < kChannels && ((mask[channel / 32] >> (channel % 32)) & 1u) != 0;
}

}  // namespace vnparam
