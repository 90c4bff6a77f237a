// The library-state functions of the exported interface.

#include <cerrno>

#include "NetLog.h"
#include "NetState.h"
#include "VNNet.h"

VN_API void VNNetInitLog(const VNNetInitLogParam* param)
{
    if (param == nullptr) {
        return;
    }
    vnnet::CNetLog::Init(*param);
}

// Passes on the calling thread's errno only when it has one of the VNNET_ERROR_BITS set; any other
// value is reported as 0.
VN_API uint32_t VNNetGetLastError(void)
{
    const uint32_t error = uint32_t(errno);
    return (error & VNNET_ERROR_BITS) != 0 ? error : 0;
}

VN_API void VNNetSetEncription(uint8_t enable)
{
    vnnet::gEncryptionSwitch.store(enable != 0 ? 1 : 0);
}
