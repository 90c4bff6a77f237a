#ifndef VNNET_DEV_SOCKET_OPENER_H
#define VNNET_DEV_SOCKET_OPENER_H

// How a socket of its own reaches a device beside the command connection (one-shot
// transfers and every session): connect to the connection's current address and port with
// the caller's time-outs, then, only while the connection is logged in, exchange the
// opening request (running an SRP handshake of its own when the command socket is
// enveloped) and accept only the answer with the request's type, sub type and Seq.

#include <cstdint>
#include <mutex>

#include "MsgBuf.h"
#include "VNSyncSocketWrapper.h"
#include "WireFormat.h"

namespace vnnet {

class DevConnection;

struct SocketTimings {
    uint32_t sendTimeoutMs;
    uint32_t recvTimeoutMs;
    int recvBufferBytes;  // 0: leave the system's size
    uint32_t connectTimeoutMs;
};

class CDevSocketOpener {
public:
    // Creates `socket` for the connection's address and port and sets its options under
    // `socketLock` (which a stop takes to shut the socket down), then connects. False when
    // the connection is not logged in, before or after the connect, or any step fails.
    static bool Connect(DevConnection& link, VNSyncSocketWrapper& socket, std::mutex& socketLock,
                        const SocketTimings& timings);
    // Sends `head` and `body` and receives one answer; true only for an answer with the
    // request's MsgType, MsgSubType and Seq, whatever its AckFlag. Requires the login.
    static bool Exchange(DevConnection& link, VNSyncSocketWrapper& socket, const MsgHeadWrap& head, const void* body,
                         MsgBuf& answer);
    static bool Matches(const MsgHeadWrap& request, const MsgHeadWrap& answer);
    // Changes the send and receive time-outs of a created socket.
    static bool SetTimeouts(VNSyncSocketWrapper& socket, uint32_t sendTimeoutMs, uint32_t recvTimeoutMs);
};

}  // namespace vnnet

#endif
