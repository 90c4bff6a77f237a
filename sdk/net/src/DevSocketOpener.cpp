/*
 * Gives a transfer or session its own socket to the device that a command connection is logged in
 * to. Connect must succeed first; Exchange then sends the opening request on that socket and lets
 * Matches decide whether the answer belongs to it. The login is tested again at each stage because
 * it can end while a step blocks.
 */
#include "DevSocketOpener.h"

#include <string>
#include <sys/socket.h>
#include <sys/time.h>

#include "DevConnection.h"

namespace vnnet {

namespace {

bool SetTimeout(VNSyncSocketWrapper& socket, int option, uint32_t ms)
{
    // The microsecond part must stay below one million, hence the split: 1500 ms becomes 1 s and
    // 500,000 µs.
    timeval tv{};
    tv.tv_sec = ms / 1000;
    tv.tv_usec = (ms % 1000) * 1000;
    return setsockopt(socket.Descriptor(), SOL_SOCKET, option, &tv, sizeof tv) == 0;
}

}  // namespace

bool CDevSocketOpener::Connect(DevConnection& link, VNSyncSocketWrapper& socket, std::mutex& socketLock,
                               const SocketTimings& timings)
{
    if (!link.IsLoggedIn()) return false;
    const std::string address = link.Address();
    const uint16_t port = link.Port();
    // The name lookup may block: it runs before the lock a stop waits for.
    VNSyncSocketWrapper::AddressList peer = VNSyncSocketWrapper::Resolve(address.c_str(), port, true);
    {
        std::lock_guard<std::mutex> lock(socketLock);
        if (!socket.CreateSocket(std::move(peer), port, true)) return false;
        if (!SetTimeouts(socket, timings.sendTimeoutMs, timings.recvTimeoutMs)) return false;
        if (timings.recvBufferBytes > 0 && !socket.SetOption(SOL_SOCKET, SO_RCVBUF, timings.recvBufferBytes)) {
            return false;
        }
    }
    // Connecting runs without the lock, so that a stop can take it and shut the socket down
    // meanwhile.
    return socket.ConnectTimeout(timings.connectTimeoutMs) && link.IsLoggedIn();
}

bool CDevSocketOpener::Exchange(DevConnection& link, VNSyncSocketWrapper& socket, const MsgHeadWrap& head,
                                const void* body, MsgBuf& answer)
{
    if (!link.IsLoggedIn()) return false;
    answer.Clear();
    return socket.SendAndRecvMsg(head, body, answer, true) && Matches(head, answer.Head);
}

bool CDevSocketOpener::SetTimeouts(VNSyncSocketWrapper& socket, uint32_t sendTimeoutMs, uint32_t recvTimeoutMs)
{
    return SetTimeout(socket, SO_SNDTIMEO, sendTimeoutMs) && SetTimeout(socket, SO_RCVTIMEO, recvTimeoutMs);
}

bool CDevSocketOpener::Matches(const MsgHeadWrap& request, const MsgHeadWrap& answer)
{
    // Comparing Seq keeps an answer to an earlier request of the same type from being accepted.
    return request.MsgType == answer.MsgType && request.MsgSubType == answer.MsgSubType && request.Seq == answer.Seq;
}

}  // namespace vnnet
