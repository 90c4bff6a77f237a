/*
 * Keeps a report stream open by repeating one round: wait for the login, send the request on a new
 * socket, then read until the connection fails. Packs pass from the reader into the frame
 * assembler, and only complete frames that IsReport() accepts reach the data callback.
 */
#include "AlarmRequestInfo.h"

#include <cerrno>
#include <memory>

#include "DevConnection.h"
#include "FrameAssembler.h"
#include "NetLog.h"
#include "NetState.h"
#include "NetTuning.h"
#include "PackReader.h"

namespace vnnet {

CAlarmRequestInfo::CAlarmRequestInfo(DevConnection& connection, const VNNetAlarmRequestInfoParam& param)
    : DevSession(connection),
      m_dataCallback(param.dataCallback),
      m_statusCallback(param.statusCallback),
      m_user(param.userData)
{
}

CAlarmRequestInfo::~CAlarmRequestInfo()
{
    Stop();
}

bool CAlarmRequestInfo::IsReport(const uint8_t* frame, uint32_t size)
{
    // A frame of exactly 40 bytes is refused, so an accepted one has at least one byte of data and
    // a complete report head.
    return frame != nullptr && size > VN_FRAME_HEAD_SIZE && frame[offsetof(VNFrameHead, FrameType)] == VN_FRAME_I;
}

void CAlarmRequestInfo::Run()
{
    AlarmRequestInfoFun();
}

void CAlarmRequestInfo::AlarmRequestInfoFun()
{
    const NetTuning& tuning = Tuning();
    std::unique_ptr<MsgBuf> answer(new MsgBuf());
    while (m_running && m_attempts > 0) {
        CloseSocket();
        if (!WaitForLogin(tuning.sessionLoginPollMs)) break;
        ReportStreamBody body{};
        body.Content = kReportStreamContent;
        body.LoginId = Connection().LoginId();
        const MsgHeadWrap head = Connection().MakeHead(kMsgTypeReportStream, 0, sizeof body);
        const SocketTimings timings{kAlarmSessionSendTimeoutMs, tuning.alarmReportRecvTimeoutMs,
                                    kAlarmSessionRecvBufferBytes, tuning.connectTimeoutMs};
        if (!Open(head, &body, *answer, timings) || answer->Head.AckFlag != 0) {
            CNetLog::Write(gEnableMsgStatus, "report stream refused (AckFlag %u)", answer->Head.AckFlag);
            if (!m_running) break;
            // A stop ends this pause early. Refusals do not count against m_attempts.
            m_stopEvent.Wait(tuning.alarmRetryWaitMs);
            continue;
        }
        ReceiveReports();
    }
    CloseSocket();
}

void CAlarmRequestInfo::ReceiveReports()
{
    // A new assembler for each connection, so half a frame from a lost one is not continued with
    // bytes of the next.
    CFrameAssembler assembler;
    std::unique_ptr<PackBuf> pack(new PackBuf());
    CPackReader reader(m_socket);
    while (m_running && Connection().IsLoggedIn()) {
        // Cleared so that 0 after a failure means a close and not a leftover value.
        errno = 0;
        if (!reader.RecvPack(*pack)) {
            // A device that closed the socket uses up an attempt; a time-out or an error does not.
            if (errno == 0) --m_attempts;
            return;
        }
        if (!assembler.Feed(pack->Head, pack->Payload(), true)) continue;
        const uint8_t* frame = assembler.Frame();
        const uint32_t size = assembler.FrameBytes();
        if (!IsReport(frame, size)) continue;
        // A frame of 140 bytes gives 100 bytes of data, with the report head taken from bytes 32
        // to 39. Both pointers lie in the assembler's frame, so the callback must copy what it
        // wants to keep.
        m_dataCallback(reinterpret_cast<const char*>(frame + VN_FRAME_HEAD_SIZE), int32_t(size - VN_FRAME_HEAD_SIZE),
                       reinterpret_cast<const VNReportHeadOut*>(frame + kReportHeadOffset), m_user);
    }
}

}  // namespace vnnet
