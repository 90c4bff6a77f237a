#ifndef VNNET_ALARM_REQUEST_INFO_H
#define VNNET_ALARM_REQUEST_INFO_H

// The alarm report session: asks the device for its report stream (message 71 with
// content 5) on a socket of its own and hands every report frame, after its 40-byte head,
// to the data callback with the head's last eight bytes as the report head. It reconnects
// after failures for as long as it runs. Owned by the caller through its handle.
//
// Threads: one task; the data callback comes on it.

#include <cstdint>

#include "DevSession.h"
#include "VNNet.h"
#include "VNFrameHead.h"

namespace vnnet {

constexpr uint16_t kMsgTypeReportStream = 71;
constexpr uint8_t kReportStreamContent = 5;
constexpr uint32_t kReportHeadOffset = 32;
constexpr uint32_t kAlarmSessionSendTimeoutMs = 3000;
constexpr int kAlarmSessionRecvBufferBytes = 1048576;
constexpr int32_t kAlarmSessionAttempts = 2147483647;

#pragma pack(push, 1)
struct ReportStreamBody {
    uint32_t Channel;  // 0
    uint8_t Content;   // 5
    uint8_t Zero[3];
    uint32_t LoginId;
};
#pragma pack(pop)
static_assert(sizeof(ReportStreamBody) == 12, "report stream request is 12 bytes");
static_assert(offsetof(ReportStreamBody, LoginId) == 8, "login id at 8");
static_assert(sizeof(VNReportHeadOut) == VN_FRAME_HEAD_SIZE - kReportHeadOffset, "report head is the head's last 8 bytes");

class CAlarmRequestInfo : public DevSession {
public:
    CAlarmRequestInfo(DevConnection& connection, const VNNetAlarmRequestInfoParam& param);
    ~CAlarmRequestInfo() override;

    // Whether a reassembled frame is a report: longer than its head and of type 'I'.
    static bool IsReport(const uint8_t* frame, uint32_t size);

protected:
    void Run() override;

private:
    void AlarmRequestInfoFun();
    void ReceiveReports();

    int32_t m_attempts = kAlarmSessionAttempts;
    VNNetAlarmRequestInfoDataCallbackFun m_dataCallback;
    VNNetAlarmRequestStatusCallbackFun m_statusCallback;  // kept; this session reports no status
    void* m_user;
};

}  // namespace vnnet

#endif
