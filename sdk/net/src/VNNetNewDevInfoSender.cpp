/*
 * Runs one UDP request and answer on a thread of its own. Start launches Run, which binds to the
 * given local address, sends the body once and puts incoming datagrams through IsAnswer until one
 * matches or the time is up. The outcome is left in m_result, a plain int without a lock, so read
 * it after Join.
 */
#include "VNNetNewDevInfoSender.h"

#include <chrono>
#include <cstring>
#include <memory>
#include <sys/socket.h>
#include <sys/time.h>
#include <system_error>
#include <vector>

#include "MsgCodec.h"
#include "NetState.h"
#include "NetTuning.h"
#include "VNSyncSocketWrapper.h"

namespace vnnet {

namespace {

void SetTimeout(int fd, int option, uint32_t ms)
{
    // 2500 ms becomes 2 s and 500000 us; tv_usec has to stay below one million.
    timeval tv{};
    tv.tv_sec = time_t(ms / 1000);
    tv.tv_usec = suseconds_t((ms % 1000) * 1000);
    setsockopt(fd, SOL_SOCKET, option, &tv, sizeof tv);
}

}  // namespace

VNNetNewDevInfoSender::VNNetNewDevInfoSender(std::string bindAddress, const char* tag, uint16_t msgType,
                                             const void* body, uint32_t bodySize, std::string target)
    : m_bindAddress(std::move(bindAddress)),
      m_msgType(msgType),
      m_body(body),
      m_bodySize(bodySize),
      m_target(std::move(target))
{
    if (tag != nullptr) {
        // At most 16 of the 17 zeroed bytes are written, so m_tag stays NUL-terminated.
        std::memcpy(m_tag, tag, strnlen(tag, 16));
    }
}

VNNetNewDevInfoSender::~VNNetNewDevInfoSender()
{
    // Run uses the members, and destroying a joinable std::thread terminates the program, so the
    // destructor waits.
    Join();
}

bool VNNetNewDevInfoSender::Start()
{
    try {
        m_thread = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        m_result = -1;
        return false;
    }
    return true;
}

void VNNetNewDevInfoSender::Join()
{
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

bool VNNetNewDevInfoSender::IsAnswer(const uint8_t* data, std::size_t length, const MsgHeadWrap& request,
                                     const char* tag, MsgBuf& buf, uint16_t& ack)
{
    if (data == nullptr || !CMsgCodec::ParseMsgDatagram(data, length, buf, nullptr)) {
        return false;
    }
    if (buf.Head.MsgType != request.MsgType || buf.Head.MsgSubType != request.MsgSubType ||
        buf.Head.Seq != request.Seq) {
        return false;
    }
    const std::size_t tagLength = strnlen(tag, 16);
    const uint32_t size = buf.Head.MsgSize;
    // The sum is taken in 64 bits so that a huge MsgSize cannot wrap, and the size tests come
    // before memcmp so that it compares received bytes. An empty tag matches any body.
    if (uint64_t(kMsgHeadBytes) + buf.Head.ExtLen() + size > length || size < tagLength ||
        std::memcmp(buf.Body(), tag, tagLength) != 0) {
        return false;
    }
    ack = buf.Head.AckFlag;
    return true;
}

void VNNetNewDevInfoSender::Run()
{
    // The early returns below rely on this failure value.
    m_result = -1;
    const NetTuning& tuning = Tuning();
    const bool broadcast = m_target.empty();
    VNSyncSocketWrapper socket;
    if (!socket.CreateSocket(broadcast ? "255.255.255.255" : m_target.c_str(), tuning.lanSearchPort, false) ||
        !socket.Bind(m_bindAddress.c_str(), 0)) {
        return;
    }
    // The kernel refuses to send to the broadcast address unless this option is set.
    if (broadcast && !socket.SetOption(SOL_SOCKET, SO_BROADCAST, 1)) {
        return;
    }
    const uint32_t recvTimeoutMs = tuning.lanSettingsRecvTimeoutMs;
    SetTimeout(socket.Descriptor(), SO_SNDTIMEO, tuning.lanSettingsSendTimeoutMs);
    SetTimeout(socket.Descriptor(), SO_RCVTIMEO, recvTimeoutMs);

    MsgHeadWrap request{};
    request.MsgType = m_msgType;
    request.MsgSize = m_bodySize;
    request.Seq = NextSeq();
    if (!socket.SendMsg(request, m_body)) {
        return;
    }
    // Unrelated traffic on the port does not keep the sender alive past its receive time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(recvTimeoutMs);
    std::vector<uint8_t> datagram(kMsgHeadBytes + kInlineBodyBytes);
    auto buf = std::make_unique<MsgBuf>();
    while (std::chrono::steady_clock::now() < deadline) {
        // A receive time-out also ends the wait. The deadline is tested between datagrams, so a
        // receive that has already begun runs to its own time-out.
        const long n = socket.RecvDatagram(datagram.data(), datagram.size());
        if (n <= 0) {
            return;
        }
        uint16_t ack = 0;
        if (IsAnswer(datagram.data(), std::size_t(n), request, m_tag, *buf, ack)) {
            // A matching answer settles the result even when it is a refusal; datagrams that do
            // not match just let the loop go on.
            m_result = ack == 0 ? 0 : -1;
            return;
        }
    }
}

}  // namespace vnnet
