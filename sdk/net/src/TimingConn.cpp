/*
 * Sends one request block from the session's own task and reports the outcome through the
 * callback. The constructor copies the block, so the caller's memory is not needed while the task
 * waits for the login. Run() uses its delivered flag to keep the success and failure callbacks
 * apart.
 */
#include "TimingConn.h"

#include <cstring>
#include <memory>

#include "DevConnection.h"
#include "NetLog.h"
#include "NetState.h"
#include "NetTuning.h"

namespace vnnet {

CTimingConn::CTimingConn(DevConnection& connection, const VNNetTimingParam& param)
    : DevSession(connection), m_callback(param.callback), m_user(param.userData)
{
    const int64_t length = BlockLength(param.request);
    // Null (0) and an unsendable block (-1) both leave m_block empty; only BlockLength() tells
    // them apart.
    if (length > 0) {
        const auto* block = static_cast<const uint8_t*>(param.request);
        m_block.assign(block, block + length);
    }
}

CTimingConn::~CTimingConn()
{
    Stop();
}

int64_t CTimingConn::BlockLength(const void* block)
{
    if (block == nullptr) return 0;
    int32_t length = 0;
    std::memcpy(&length, block, sizeof length);
    // The signed comparison comes first, so a negative length is refused before the cast could
    // turn it into a large one.
    if (length < int32_t(sizeof length) || uint32_t(length) > kMaxBodyBytes) return -1;
    return length;
}

void CTimingConn::Run()
{
    const NetTuning& tuning = Tuning();
    bool delivered = false;
    CloseSocket();
    if (WaitForLogin(tuning.sessionLoginPollMs)) {
        std::unique_ptr<MsgBuf> answer(new MsgBuf());
        const MsgHeadWrap head = Connection().MakeHead(kMsgTypeTiming, 0, uint32_t(m_block.size()));
        const SocketTimings timings{kSendTimeoutMs, tuning.timingRecvTimeoutMs, kTimingRecvBufferBytes,
                                    tuning.connectTimeoutMs};
        if (Open(head, m_block.empty() ? nullptr : m_block.data(), *answer, timings) && answer->Head.AckFlag == 0) {
            // The body lies in the answer buffer, which is freed with this block, so the pointer
            // is good only during the call.
            if (m_callback != nullptr) m_callback(answer->Body(), m_user);
            delivered = true;
        } else {
            CNetLog::Write(gEnableMsgStatus, "timing request got no answer (AckFlag %u)", answer->Head.AckFlag);
        }
    }
    CloseSocket();
    if (!delivered && m_callback != nullptr) m_callback(nullptr, m_user);
}

}  // namespace vnnet
