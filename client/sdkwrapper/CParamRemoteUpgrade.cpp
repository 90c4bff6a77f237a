/*
 * Runs one SDK upgrade session at a time and turns its status callbacks into JSON reports for the
 * device object. A start claims the object, fills the request and keeps both the session and a use
 * of the connection; a stop gives them back in the reverse order. Statuses arrive on an SDK
 * thread, are reduced to a code and one number, and are reported together with the mode of the
 * running upgrade.
 */
#include "CParamRemoteUpgrade.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "CVNDevice.h"
#include "VNNet.h"

namespace {

constexpr long kTypeDevice = 0;
constexpr long kTypeDeviceRaw = 7;
constexpr uint32_t kTypeDeviceFlagged = 3;
constexpr int32_t kOtherStatus = -1;

// The callback reads the block at these offsets, so a changed layout must fail the build rather
// than yield wrong channels.
static_assert(offsetof(VNNetRemoteUpgradeChannelProgress, channel) == 4, "channel of a progress block at 4");
static_assert(offsetof(VNNetRemoteUpgradeChannelProgress, finished) == 8, "finished flag of a progress block at 8");

}  // namespace

CParamRemoteUpgrade::~CParamRemoteUpgrade()
{
    // A running session holds this object as its user data, so it has to end while the members
    // still exist.
    StopRemoteUpgrade();
}

int CParamRemoteUpgrade::StartRemoteUpgrade(const std::string& file, long channelMask, long type, int sleepTime,
                                            const unsigned* maskWords)
{
    // A session held already stays as it is.
    if (claimed_.exchange(true)) return -1;
    VNNetRemoteUpgradeParam param;
    std::memset(&param, 0, sizeof param);
    param.path = file.c_str();
    param.callback = &CParamRemoteUpgrade::RemoteUpgradeCallback;
    param.userData = this;
    // A negative pause would become a pause of weeks between the file's pieces.
    param.pauseMs = uint32_t(sleepTime < 0 ? 0 : sleepTime);
    if (device_ == nullptr) {
        claimed_.store(false);
        return -1;
    }
    uint32_t mode = kModeDevice;
    if (type == kTypeDevice) {
        param.fileType = device_->upgrade_kind() != 0 ? kTypeDeviceFlagged : 0;
    } else if (type == kTypeDeviceRaw) {
        param.fileType = uint32_t(kTypeDeviceRaw);
    } else {
        mode = kModeChannels;
        param.fileType = uint32_t(type);
        param.channelMask = uint32_t(channelMask);
        // Without `maskWords` the loop does not run and the words keep the zeros of the memset.
        for (std::size_t k = 0; k < kMaskWords && maskWords != nullptr; ++k) param.channelMaskExt[k] = maskWords[k];
    }
    // Set before the session starts: its first status may come before the start returns.
    mode_.store(mode);
    // Held locally until the session exists: when the start fails, the use is released on return
    // and `use_` stays untouched.
    auto use = std::make_unique<connection::handle_use>(device_->link());
    void* session = VNNetStartRemoteUpgradeEx(use->get(), &param);
    if (session == nullptr) {
        claimed_.store(false);
        return -1;
    }
    use_ = std::move(use);
    session_.store(session);
    return 0;
}

int CParamRemoteUpgrade::StopRemoteUpgrade()
{
    // The exchange gives the session to one caller only; a second stop finds null and returns 0
    // without stopping it again.
    void* session = session_.exchange(nullptr);
    if (session == nullptr) return 0;
    // Returns once the session's thread has left every status call.
    VNNetStopRemoteUpgrade(&session);
    // The use goes after the session that runs on it, and the claim goes last, because the next
    // start may write `use_` as soon as the claim is free.
    use_.reset();
    claimed_.store(false);
    return 0;
}

void CParamRemoteUpgrade::RemoteUpgradeCallback(uint32_t status, void* progress, void* user)
{
    if (user == nullptr) return;
    auto* self = static_cast<CParamRemoteUpgrade*>(user);
    // Outside the channel case the pointer is not followed: its bits are themselves the number,
    // such as a percentage.
    long value = long(reinterpret_cast<intptr_t>(progress));
    if (status == VNNetMsgRemoteUpgradeIPCPercent && self->mode_.load() == kModeChannels && progress != nullptr) {
        // The channel, with the finished flag (a signed byte) above it.
        const auto* block = static_cast<const uint8_t*>(progress);
        uint32_t channel = 0;
        std::memcpy(&channel, block + offsetof(VNNetRemoteUpgradeChannelProgress, channel), sizeof channel);
        const int8_t finished = int8_t(block[offsetof(VNNetRemoteUpgradeChannelProgress, finished)]);
        // Channel 5 with flag 1 gives 65541 (5 + 65536); with flag -1 the sign extension fills the
        // upper half and gives -65531.
        value = long(int32_t(channel | (uint32_t(int32_t(finished)) << 16)));
    }
    self->RemoteUpgradeEventProcess(status, value);
}

Json::Value CParamRemoteUpgrade::status_report(uint32_t status, long value, uint32_t mode)
{
    // A status 391 is reported as 391, while a 394 with value 40 is reported as 40.
    int64_t reported = kOtherStatus;
    if ((status >= 390 && status <= 393) || (status >= 395 && status <= 399) ||
        status == MsgRemoteUpgradeWriteFlashInProgress) {
        reported = status;
    } else if (status == VNNetMsgRemoteUpgradePercent || status == VNNetMsgRemoteUpgradeIPCPercent) {
        reported = value;
    }
    Json::Value report(Json::objectValue);
    report["status"] = Json::Int64(reported);
    report["upgradetype"] = Json::UInt(mode);
    return report;
}

int CParamRemoteUpgrade::RemoteUpgradeEventProcess(uint32_t status, long value)
{
    if (device_ != nullptr) device_->SendMsgToWeb(0, kUpgradeReportKind, status_report(status, value, mode_.load()), nullptr);
    return 1;
}
