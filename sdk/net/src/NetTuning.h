#ifndef VNNET_NET_TUNING_H
#define VNNET_NET_TUNING_H

// The protocol's timers, local ports and the DDNS host list in one place. The defaults are
// the protocol's values; tests shorten the timers and move the ports to free ones before
// they start connections (every field is atomic, so a change never tears, but a running
// connection may see the old or the new value).

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace vnnet {

constexpr uint32_t kConnectTimeoutMs = 5000;
constexpr uint32_t kSendTimeoutMs = 5000;
constexpr uint32_t kRecvTimeoutMs = 15000;
constexpr uint32_t kHeartbeatIntervalMs = 5000;
constexpr uint32_t kHeartbeatMaxMissed = 4;  // the link ends when the missed count exceeds this
constexpr uint32_t kRetryWaitMs = 5000;
constexpr uint32_t kFailuresBeforeResolve = 5;
constexpr uint32_t kResolveFailuresBeforeGiveUp = 3;
constexpr uint32_t kP2PAnswerWaitMs = 15000;
constexpr uint32_t kP2PDaemonSilenceMs = 6000;
constexpr uint32_t kP2PDaemonSocketTimeoutMs = 1000;
constexpr uint16_t kP2PLocalPort = 59527;
constexpr uint16_t kLookupHttpPort = 80;
constexpr uint16_t kDdnsPort = 7026;
constexpr uint32_t kPreviewRecvTimeoutMs = 15000;     // a stream silent this long is closed
constexpr uint32_t kPreviewRetryWaitMs = 1000;        // pause after a failed opening (auto reconnect)
constexpr uint32_t kPreviewRefusalWaitMs = 2000;      // extra pause after a refused opening
constexpr uint32_t kPreviewLoginPollMs = 100;         // how often a waiting preview looks at the login
constexpr uint32_t kRecordQueryWaitMs = 20000;        // a synchronous record search waits this long
constexpr uint32_t kParamWaitMs = 25000;              // parameter requests without a time-out of their own
constexpr uint32_t kTemporaryParamWaitMs = 30000;     // temporary parameter queries
constexpr uint16_t kLanSearchPort = 9333;             // LAN search and network settings change
constexpr uint32_t kLanSearchSendTimeoutMs = 1000;
constexpr uint32_t kLanSearchRecvTimeoutMs = 250;     // a silence this long ends an address
constexpr uint32_t kLanSearchAnswerWindowMs = 5000;   // answers later than this after the send are dropped
constexpr uint32_t kLanSearchMaxTasks = 32;           // range blocks searched at once (0: one task per block)
constexpr uint32_t kLanSettingsSendTimeoutMs = 5000;
constexpr uint32_t kLanSettingsRecvTimeoutMs = 10000;
constexpr uint32_t kDownloadRetryWaitMs = 1000;       // pause of a download after a failed or refused request
constexpr uint32_t kDownloadReportIntervalMs = 301;   // a download's percentages come at least this far apart
constexpr uint32_t kRecordPlayRecvTimeoutMs = 15000;  // a playback silent this long asks again or closes
constexpr uint32_t kRecordPlayRetryWaitMs = 1000;     // pause after a failed playback opening
constexpr uint32_t kRecordPlayLoginPollMs = 100;      // how often a waiting playback looks at the login
constexpr uint32_t kSessionLoginPollMs = 100;         // how often a waiting transfer session looks at the login
constexpr uint32_t kThumbnailRetryWaitMs = 1000;      // pause after a failed thumbnail or picture request
constexpr uint32_t kTimingRecvTimeoutMs = 35000;      // the timing answer may take this long
constexpr uint32_t kCaptureRecvTimeoutMs = 15000;     // the capture answer and its picture bytes
constexpr uint32_t kAlarmRetryWaitMs = 10000;         // pause after a failed report or parameter channel opening
constexpr uint32_t kAlarmReportRecvTimeoutMs = 30000; // the report stream's receive time-out
constexpr uint32_t kAlarmParamRecvTimeoutMs = 5000;   // the parameter channel wakes this often to count heartbeats
constexpr uint32_t kAlarmParamHeartbeatMs = 5000;     // heartbeat period of the parameter channel
constexpr uint32_t kTalkKeepAliveMs = 5000;           // half-duplex talk keep-alive period
constexpr uint32_t kTalkRecvTimeoutMs = 15000;        // a talk whose device is silent this long ends
constexpr uint32_t kUpgradePercentIntervalMs = 301;   // least time between two upgrade percent reports

struct NetTuning {
    std::atomic<uint32_t> connectTimeoutMs{kConnectTimeoutMs};
    std::atomic<uint32_t> sendTimeoutMs{kSendTimeoutMs};
    std::atomic<uint32_t> recvTimeoutMs{kRecvTimeoutMs};
    std::atomic<uint32_t> heartbeatIntervalMs{kHeartbeatIntervalMs};
    std::atomic<uint32_t> retryWaitMs{kRetryWaitMs};
    std::atomic<uint32_t> p2pAnswerWaitMs{kP2PAnswerWaitMs};
    std::atomic<uint32_t> p2pDaemonSilenceMs{kP2PDaemonSilenceMs};
    std::atomic<uint16_t> p2pLocalPort{kP2PLocalPort};  // 0: a free port (tests)
    std::atomic<uint16_t> lookupHttpPort{kLookupHttpPort};
    std::atomic<uint16_t> ddnsPort{kDdnsPort};
    std::atomic<uint32_t> previewRecvTimeoutMs{kPreviewRecvTimeoutMs};
    std::atomic<uint32_t> previewRetryWaitMs{kPreviewRetryWaitMs};
    std::atomic<uint32_t> previewRefusalWaitMs{kPreviewRefusalWaitMs};
    std::atomic<uint32_t> previewLoginPollMs{kPreviewLoginPollMs};
    std::atomic<uint32_t> recordQueryWaitMs{kRecordQueryWaitMs};
    std::atomic<uint32_t> paramWaitMs{kParamWaitMs};
    std::atomic<uint32_t> temporaryParamWaitMs{kTemporaryParamWaitMs};
    std::atomic<uint16_t> lanSearchPort{kLanSearchPort};
    std::atomic<uint32_t> lanSearchSendTimeoutMs{kLanSearchSendTimeoutMs};
    std::atomic<uint32_t> lanSearchRecvTimeoutMs{kLanSearchRecvTimeoutMs};
    std::atomic<uint32_t> lanSearchAnswerWindowMs{kLanSearchAnswerWindowMs};
    std::atomic<uint32_t> lanSearchMaxTasks{kLanSearchMaxTasks};
    std::atomic<uint32_t> lanSettingsSendTimeoutMs{kLanSettingsSendTimeoutMs};
    std::atomic<uint32_t> lanSettingsRecvTimeoutMs{kLanSettingsRecvTimeoutMs};
    std::atomic<uint32_t> downloadRetryWaitMs{kDownloadRetryWaitMs};
    std::atomic<uint32_t> downloadReportIntervalMs{kDownloadReportIntervalMs};
    std::atomic<uint32_t> recordPlayRecvTimeoutMs{kRecordPlayRecvTimeoutMs};
    std::atomic<uint32_t> recordPlayRetryWaitMs{kRecordPlayRetryWaitMs};
    std::atomic<uint32_t> recordPlayLoginPollMs{kRecordPlayLoginPollMs};
    std::atomic<uint32_t> sessionLoginPollMs{kSessionLoginPollMs};
    std::atomic<uint32_t> thumbnailRetryWaitMs{kThumbnailRetryWaitMs};
    std::atomic<uint32_t> timingRecvTimeoutMs{kTimingRecvTimeoutMs};
    std::atomic<uint32_t> captureRecvTimeoutMs{kCaptureRecvTimeoutMs};
    std::atomic<uint32_t> alarmRetryWaitMs{kAlarmRetryWaitMs};
    std::atomic<uint32_t> alarmReportRecvTimeoutMs{kAlarmReportRecvTimeoutMs};
    std::atomic<uint32_t> alarmParamRecvTimeoutMs{kAlarmParamRecvTimeoutMs};
    std::atomic<uint32_t> alarmParamHeartbeatMs{kAlarmParamHeartbeatMs};
    std::atomic<uint32_t> talkKeepAliveMs{kTalkKeepAliveMs};
    std::atomic<uint32_t> talkRecvTimeoutMs{kTalkRecvTimeoutMs};
    std::atomic<uint32_t> upgradePercentIntervalMs{kUpgradePercentIntervalMs};

    // Puts every value back to its default.
    void Reset();
};

NetTuning& Tuning();

// Host names of the DDNS directory service that connection type 10 may ask. The
// directory belongs to an outside service; the list is configurable so that a deployment
// can name its own directory hosts.
std::vector<std::string> DdnsHosts();
void SetDdnsHosts(std::vector<std::string> hosts);
bool IsDdnsHost(const std::string& host);

}  // namespace vnnet

#endif
