#ifndef VNNET_PACK_BUF_H
#define VNNET_PACK_BUF_H

#include <cstdint>

#include "WireFormat.h"

namespace vnnet {

// A received media packet: head, extension and payload (at most 8,460 bytes in all).
struct PackBuf {
    PackHead Head{};
    uint8_t Data[kPackBufBytes - kPackHeadBytes]{};

    uint8_t* Payload() { return Data + Head.ExtLen(); }
};

}  // namespace vnnet

#endif
