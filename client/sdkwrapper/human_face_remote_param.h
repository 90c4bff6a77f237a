#ifndef VN_SDKWRAPPER_HUMAN_FACE_REMOTE_PARAM_H
#define VN_SDKWRAPPER_HUMAN_FACE_REMOTE_PARAM_H

// The face parameter session: the device's alarm parameter channel carries the client's
// JSON requests to the device and hands the device's replies back unchanged; the opening
// and the end of the channel reach the caller as {"status": "success"} and
// {"status": "fail"}. A device has at most one such session.
//
// Threads: start, send and stop on the caller's thread; replies and statuses on the network
// SDK's channel thread. `mutex_` makes a delivery and its running test one step.
//
// The session holds a use of its device's connection handle from its construction until
// its stop has closed the channel.

#include <cstdint>
#include <memory>
#include <string>

#include "VNNet.h"
#include "base_instance.h"
#include "connection.h"
#include "vn_sdk_wrapper.h"

class human_face_remote_param : public base_instance {
public:
    static constexpr int32_t kKind = 3;

    // `use` may be null: the channel then fails to open as on a logged-out device.
    human_face_remote_param(CVNDevice* device, std::unique_ptr<connection::handle_use> use);
    ~human_face_remote_param() override;

    // 0 open; -1 the network SDK refused the channel.
    int start(const human_face_param* param);
    int stop() override;
    // Sends one request while the channel is open; 0 whether or not it was sent.
    int send_human_face_param(const char* json, int length) override;

    // The answer to a channel status, empty for a status that has none.
    static std::string status_text(uintptr_t status);

    static void VNNetAlarmParamInfoDataCallbackFun(const char* data, int32_t size, void* user);
    static void VNNetAlarmRequestStatusCallbackFun(void* status, void* user);

private:
    std::unique_ptr<connection::handle_use> use_;
    void* login_handle_;
    void* net_handle_ = nullptr;
    vn_face_param_data_callback data_cb_ = nullptr;
    vn_json_callback status_cb_ = nullptr;
    void* user_ = nullptr;
};

#endif
