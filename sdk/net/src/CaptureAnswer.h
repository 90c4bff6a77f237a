#ifndef VNNET_CAPTURE_ANSWER_H
#define VNNET_CAPTURE_ANSWER_H

// The device's answer to a picture capture on a temporary socket: an answer message whose
// body begins with the picture size, followed on the same socket by that many raw picture
// bytes. Both come from the device and are checked before use.

#include <cstdint>
#include <vector>

#include "MsgBuf.h"
#include "VNSyncSocketWrapper.h"

namespace vnnet {

class CCaptureAnswer {
public:
    static constexpr uint32_t kMaxPictureBytes = 16777216;  // 16 MiB

    // Reads the picture the accepted answer announces from `socket` into `picture`. False
    // for a refusal (AckFlag not 0), a body too short for the size word, a size of 0 or
    // above 16 MiB (nothing is read then), or a picture that does not arrive whole.
    static bool ReadPicture(const MsgBuf& answer, VNSyncSocketWrapper& socket, std::vector<uint8_t>& picture);
};

}  // namespace vnnet

#endif
