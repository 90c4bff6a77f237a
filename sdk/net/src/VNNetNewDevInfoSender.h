#ifndef VNNET_NEW_DEV_INFO_SENDER_H
#define VNNET_NEW_DEV_INFO_SENDER_H

// One sending thread of a network settings change: one local address, one body layout.
// It sends the body to the device (or broadcasts it) over UDP and waits for the device's
// acknowledgement.

#include <cstdint>
#include <string>
#include <thread>

#include "MsgBuf.h"
#include "WireFormat.h"

namespace vnnet {

constexpr uint16_t kMsgTypeOldDevInfo = 12;
constexpr uint16_t kMsgTypeNewDevInfo = 13;

class VNNetNewDevInfoSender {
public:
    // `body` of `bodySize` bytes must outlive the sender; an empty target broadcasts.
    VNNetNewDevInfoSender(std::string bindAddress, const char* tag, uint16_t msgType, const void* body,
                          uint32_t bodySize, std::string target);
    ~VNNetNewDevInfoSender();
    VNNetNewDevInfoSender(const VNNetNewDevInfoSender&) = delete;
    VNNetNewDevInfoSender& operator=(const VNNetNewDevInfoSender&) = delete;

    // Starts the thread; false (and result -1) when it could not be started.
    bool Start();
    void Join();
    // 0 acknowledged, -1 not.
    int Result() const { return m_result; }

    // Whether a received datagram is the device's answer to `request` for `tag`: the
    // head matches and the body begins with the tag. `ack` gets its AckFlag.
    static bool IsAnswer(const uint8_t* data, std::size_t length, const MsgHeadWrap& request, const char* tag,
                         MsgBuf& buf, uint16_t& ack);

private:
    void Run();

    std::string m_bindAddress;
    char m_tag[17]{};
    std::thread m_thread;
    uint16_t m_msgType;
    const void* m_body;
    uint32_t m_bodySize;
    int m_result = -1;
    std::string m_target;
};

}  // namespace vnnet

#endif
