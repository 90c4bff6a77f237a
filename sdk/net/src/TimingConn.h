#ifndef VNNET_TIMING_CONN_H
#define VNNET_TIMING_CONN_H

// The timing session: sends the caller's request block as message 721 on a socket of its
// own and hands the device's answer body to the callback, once; when no answer came the
// callback gets a null body instead. Owned by the caller through its handle.
//
// Threads: one task; the callback comes on it.

#include <cstdint>
#include <vector>

#include "DevSession.h"
#include "VNNet.h"

namespace vnnet {

constexpr uint16_t kMsgTypeTiming = 721;
constexpr int kTimingRecvBufferBytes = 4096;

class CTimingConn : public DevSession {
public:
    CTimingConn(DevConnection& connection, const VNNetTimingParam& param);
    ~CTimingConn() override;

    // The block's length from its first i32, or -1 when the block cannot be sent (shorter
    // than its own length field or larger than a message body may be). Null: no body, 0.
    static int64_t BlockLength(const void* block);

protected:
    void Run() override;

private:
    VNNetTimingCallbackFun m_callback;
    void* m_user;
    std::vector<uint8_t> m_block;
};

}  // namespace vnnet

#endif
