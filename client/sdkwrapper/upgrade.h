#ifndef VN_SDKWRAPPER_UPGRADE_H
#define VN_SDKWRAPPER_UPGRADE_H

// A firmware upgrade: sends a firmware file to a device, or through a recorder to some of
// its cameras, on the network SDK's upgrade transfer and reports the device's progress and
// result as {"status": text} (with "percent" or "channel" where the status has one).
//
// Threads: start and stop on the caller's thread; statuses on the network SDK's transfer
// thread. A status reaches the caller only while `running_` is set; stop clears it, then
// waits in the network SDK's stop until no status call is running or can start, and only
// then forgets the callback, so no status reaches a stopped session's receiver.
//
// The session holds a use of its device's connection handle from its construction until
// its stop has ended the transfer.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include <json/json.h>

#include "VNNet.h"
#include "base_instance.h"
#include "connection.h"
#include "vn_sdk_wrapper.h"

class upgrade : public base_instance {
public:
    static constexpr int32_t kKind = 11;
    // Word 0 of the extended mask stays 0: channels 0-31 are in the first mask.
    static constexpr std::size_t kExtendedMaskWords = 17;
    static constexpr int32_t kHighestChannel = 32 * int32_t(kExtendedMaskWords) - 1;

    struct channel_masks {
        uint32_t low = 0;
        std::array<uint32_t, kExtendedMaskWords> extended{};
    };

    // `use` may be null: the transfer start then fails as on a logged-out device.
    upgrade(CVNDevice* device, std::unique_ptr<connection::handle_use> use);
    ~upgrade() override;

    // 0 started; -1 no file name, unknown file type, or the transfer did not start;
    // -3 not JSON; -14 a camera upgrade without a usable channel list.
    int start(const char* json, vn_upgrade_callback callback, void* user);
    int stop() override;

    static void VNNetRemoteUpgradeCallbackFun(uint32_t status, void* progress, void* user);

    // The type code of a "file type" text, -1 for an unknown text.
    static int32_t type_code(const std::string& fileType);
    static bool needs_channels(int32_t typeCode);
    // Sets the bit of every channel of a list of decimal numbers separated by single
    // spaces (a piece that is not a number counts as 0). 0, or -14 for an empty text,
    // "all", or a channel outside 0 to kHighestChannel.
    static int parse_channels(const std::string& text, channel_masks& out);
    // The answer to a transfer status; for 402 the progress record is marked as read.
    static Json::Value status_json(uint32_t status, void* progress);

private:
    std::unique_ptr<connection::handle_use> use_;
    void* login_handle_;
    void* net_handle_ = nullptr;
    vn_upgrade_callback result_cb_ = nullptr;
    void* user_ = nullptr;
};

#endif
