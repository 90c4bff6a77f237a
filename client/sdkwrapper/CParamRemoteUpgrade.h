#ifndef VN_SDKWRAPPER_CPARAMREMOTEUPGRADE_H
#define VN_SDKWRAPPER_CPARAMREMOTEUPGRADE_H

// A firmware upgrade request of one device through the network SDK's upgrade session, with
// its status reported as JSON to the device object (`CVNDevice::SendMsgToWeb`, kind 6, which
// the device object hands to no callback). Nothing in the client creates one: firmware
// upgrades run through the wrapper's own upgrade session. The creator sets the device and
// stops the upgrade before the device logs out (a running upgrade holds a use of the
// device's connection, which a logout waits for); the destructor stops it too.
//
// One upgrade at a time: a start while a session is held (running or ended but not yet
// stopped) is refused and leaves that session alone.
//
// Threads: start and stop on the caller's thread; status callbacks on a network SDK thread.
// The session fields are atomic; a start claims the object before it touches them, so two
// starts never both run one.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include <json/json.h>

#include "connection.h"

class CVNDevice;

class CParamRemoteUpgrade {
public:
    static constexpr int kUpgradeReportKind = 6;
    // The mode of the running upgrade: the whole device, or selected channels.
    static constexpr uint32_t kModeDevice = 0;
    static constexpr uint32_t kModeChannels = 1;
    static constexpr std::size_t kMaskWords = 8;

    CParamRemoteUpgrade() = default;
    virtual ~CParamRemoteUpgrade();
    CParamRemoteUpgrade(const CParamRemoteUpgrade&) = delete;
    CParamRemoteUpgrade& operator=(const CParamRemoteUpgrade&) = delete;

    void set_device(CVNDevice* device) { device_ = device; }

    // 0 when the session started, -1 otherwise. Types 0 and 7 upgrade the whole device (0
    // goes out as 3 when the device's upgrade-kind flag is set); any other type upgrades the
    // channels of `channelMask` (channels 0 to 31) and the eight words of `maskWords`
    // (null: none).
    int StartRemoteUpgrade(const std::string& file, long channelMask, long type, int sleepTime,
                           const unsigned* maskWords);
    // Stops and forgets the session; 0.
    int StopRemoteUpgrade();

    // The network SDK's status callback; `user` is the `CParamRemoteUpgrade`.
    static void RemoteUpgradeCallback(uint32_t status, void* progress, void* user);
    // Reports the status to the device object; 1.
    virtual int RemoteUpgradeEventProcess(uint32_t status, long value);

    // The report of a status: the code itself for the plain statuses, `value` for the
    // progress statuses (394, 402), -1 for every other code.
    static Json::Value status_report(uint32_t status, long value, uint32_t mode);

    bool running() const { return session_.load() != nullptr; }
    uint32_t mode() const { return mode_.load(); }

private:
    CVNDevice* device_ = nullptr;
    // Set by the start that owns the object until its stop; guards use_ and file_.
    std::atomic<bool> claimed_{false};
    std::atomic<void*> session_{nullptr};
    std::atomic<uint32_t> mode_{kModeDevice};
    std::unique_ptr<connection::handle_use> use_;
};

#endif
