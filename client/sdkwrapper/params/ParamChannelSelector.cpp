/*
 * Converts between a channel number and its selector word.
 */
#include "ParamChannelSelector.h"

namespace vnparam {

uint32_t ParamChannelSelector::of(int channel)
{
    if (channel >= 0 && channel < 32) return 1u << channel;
    return uint32_t(int64_t(channel) - 65536);
}

int ParamChannelSelector::channel(uint32_t selector)
{
    // Tested before the bit scan: channel 40 is 0xFFFF0028, whose lowest set bit alone would read
    // as channel 3.
    if ((selector >> 16) == 0xFFFFu) return int(selector & 0xFFFFu);
    for (int bit = 0; bit < 32; ++bit) {
        if ((selector >> bit) & 1u) return bit;
    }
    return -1;
}

}  // namespace vnparam
