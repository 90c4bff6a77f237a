// The plain command of the exported interface: one message on the logged-in command
// connection, sent without waiting for an answer.

#include <cstring>
#include <vector>

#include "DevConnection.h"
#include "VNNet.h"

using vnnet::DevConnection;

VN_API int32_t VNNetSimpleCmd(void* handle, const VNNetSimpleCmdParam* param)
{
    if (handle == nullptr || param == nullptr) return 0;
    auto* link = static_cast<DevConnection*>(handle);
    const uint16_t type = uint16_t(param->msgType);
    const uint16_t subType = uint16_t(param->subType);
    if (param->record == nullptr) {
        return link->SendCommand(link->MakeHead(type, subType, 0), nullptr) ? 1 : 0;
    }
    // A framed record goes out as its own size and then that many of its bytes.
    uint32_t size = 0;
    std::memcpy(&size, param->record, sizeof size);
    std::vector<uint8_t> body(sizeof size + size_t(size));
    std::memcpy(body.data(), &size, sizeof size);
    std::memcpy(body.data() + sizeof size, param->record, size);
    return link->SendCommand(link->MakeHead(type, subType, uint32_t(body.size())), body.data()) ? 1 : 0;
}
