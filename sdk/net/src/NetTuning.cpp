/*
 * Keeps the process's single set of timers and ports and its list of directory hosts. The timers
 * are separate atomics that callers read straight from the object Tuning returns, whereas the host
 * list is a vector and is reached only through functions that take its mutex. Reset restores both
 * one value at a time, so a concurrent reader can see a mix of old and default values.
 */
#include "NetTuning.h"

#include <mutex>

namespace vnnet {

namespace {

// Eight placeholder directory hosts under the reserved ".invalid" domain, so that nothing
// is asked until a deployment names its directory's hosts with SetDdnsHosts.
std::vector<std::string> DefaultDdnsHosts()
{
    std::vector<std::string> hosts;
    for (int i = 1; i <= 8; ++i) {
        hosts.push_back("ddns" + std::to_string(i) + ".directory.invalid");
    }
    return hosts;
}

std::mutex gDdnsLock;  // guards gDdnsHosts
std::vector<std::string> gDdnsHosts = DefaultDdnsHosts();

}  // namespace

// A field added to NetTuning needs a line here too, or Reset leaves its changed value in place.
void NetTuning::Reset()
{
    connectTimeoutMs = kConnectTimeoutMs;
    sendTimeoutMs = kSendTimeoutMs;
    recvTimeoutMs = kRecvTimeoutMs;
    heartbeatIntervalMs = kHeartbeatIntervalMs;
    retryWaitMs = kRetryWaitMs;
    p2pAnswerWaitMs = kP2PAnswerWaitMs;
    p2pDaemonSilenceMs = kP2PDaemonSilenceMs;
    p2pLocalPort = kP2PLocalPort;
    lookupHttpPort = kLookupHttpPort;
    ddnsPort = kDdnsPort;
    previewRecvTimeoutMs = kPreviewRecvTimeoutMs;
    previewRetryWaitMs = kPreviewRetryWaitMs;
    previewRefusalWaitMs = kPreviewRefusalWaitMs;
    previewLoginPollMs = kPreviewLoginPollMs;
    recordQueryWaitMs = kRecordQueryWaitMs;
    paramWaitMs = kParamWaitMs;
    temporaryParamWaitMs = kTemporaryParamWaitMs;
    lanSearchPort = kLanSearchPort;
    lanSearchSendTimeoutMs = kLanSearchSendTimeoutMs;
    lanSearchRecvTimeoutMs = kLanSearchRecvTimeoutMs;
    lanSearchAnswerWindowMs = kLanSearchAnswerWindowMs;
    lanSearchMaxTasks = kLanSearchMaxTasks;
    lanSettingsSendTimeoutMs = kLanSettingsSendTimeoutMs;
    lanSettingsRecvTimeoutMs = kLanSettingsRecvTimeoutMs;
    downloadRetryWaitMs = kDownloadRetryWaitMs;
    downloadReportIntervalMs = kDownloadReportIntervalMs;
    recordPlayRecvTimeoutMs = kRecordPlayRecvTimeoutMs;
    recordPlayRetryWaitMs = kRecordPlayRetryWaitMs;
    recordPlayLoginPollMs = kRecordPlayLoginPollMs;
    sessionLoginPollMs = kSessionLoginPollMs;
    thumbnailRetryWaitMs = kThumbnailRetryWaitMs;
    timingRecvTimeoutMs = kTimingRecvTimeoutMs;
    captureRecvTimeoutMs = kCaptureRecvTimeoutMs;
    alarmRetryWaitMs = kAlarmRetryWaitMs;
    alarmReportRecvTimeoutMs = kAlarmReportRecvTimeoutMs;
    alarmParamRecvTimeoutMs = kAlarmParamRecvTimeoutMs;
    alarmParamHeartbeatMs = kAlarmParamHeartbeatMs;
    talkKeepAliveMs = kTalkKeepAliveMs;
    talkRecvTimeoutMs = kTalkRecvTimeoutMs;
    upgradePercentIntervalMs = kUpgradePercentIntervalMs;
    // The host list is not a member of NetTuning but is reset with it. SetDdnsHosts takes the lock
    // itself.
    SetDdnsHosts(DefaultDdnsHosts());
}

NetTuning& Tuning()
{
    // Built on the first call, which the language makes thread-safe, and shared by every caller
    // after that.
    static NetTuning tuning;
    return tuning;
}

std::vector<std::string> DdnsHosts()
{
    std::lock_guard<std::mutex> lock(gDdnsLock);
    // Returns a copy made under the lock, so the caller can walk it freely but does not see later
    // changes.
    return gDdnsHosts;
}

void SetDdnsHosts(std::vector<std::string> hosts)
{
    std::lock_guard<std::mutex> lock(gDdnsLock);
    gDdnsHosts = std::move(hosts);
}

bool IsDdnsHost(const std::string& host)
{
    std::lock_guard<std::mutex> lock(gDdnsLock);
    for (const auto& entry : gDdnsHosts) {
        // The comparison is exact: a name that differs in letter case or has a trailing dot does
        // not match.
        if (entry == host) return true;
    }
    return false;
}

}  // namespace vnnet
