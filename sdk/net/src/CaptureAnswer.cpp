/*
 * Turns a capture answer into picture bytes by checking the size word at the start of its body and
 * then reading exactly that many bytes from the socket.
 */
#include "CaptureAnswer.h"

#include <cstring>
#include <new>

#include "NetLog.h"
#include "NetState.h"

namespace vnnet {

bool CCaptureAnswer::ReadPicture(const MsgBuf& answer, VNSyncSocketWrapper& socket, std::vector<uint8_t>& picture)
{
    // Cleared first, so the picture is empty after every failure.
    picture.clear();
    if (answer.Head.AckFlag != 0 || answer.Head.MsgSize < sizeof(uint32_t)) return false;
    uint32_t size = 0;
    std::memcpy(&size, answer.Body(), sizeof size);
    if (size == 0) return false;
    // Tested before the resize, so the announced size cannot ask for more than 16 MiB.
    if (size > kMaxPictureBytes) {
        CNetLog::Write(gEnableNetErr, "capture of %u bytes refused\n", unsigned(size));
        return false;
    }
    try {
        picture.resize(size);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (!socket.RecvExactly(picture.data(), picture.size())) {
        picture.clear();
        return false;
    }
    return true;
}

}  // namespace vnnet
