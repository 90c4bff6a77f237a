/*
 * Reads a device's alarm output count from its login reply, unbounded.
 */
#include "AlarmLinkage.h"

#include "CVNDevice.h"

namespace vnparam {

std::size_t AlarmLinkage::deviceOutputs(const CVNDevice* device)
{
    if (device == nullptr) return 0;
    return device->login_reply().AlarmOutNum;
}

}  // namespace vnparam
