/*
 * Exchanges JSON with the device over one alarm parameter channel. start stores the caller's
 * callbacks and opens the channel with this object as user data, send_human_face_param writes
 * requests to it, and two static callbacks bring replies and statuses back under the mutex. stop
 * closes the channel first, then clears the callbacks and gives up the connection handle.
 */
#include "human_face_remote_param.h"

#include "CVNDevice.h"
#include "wrapper_log.h"

namespace {
constexpr uintptr_t kChannelOpened = 1;
constexpr uintptr_t kChannelFailed = 2;
}  // namespace

// device must not be null, as its tag is read here. use_ is initialized before login_handle_,
// which takes its value from it.
human_face_remote_param::human_face_remote_param(CVNDevice* device, std::unique_ptr<connection::handle_use> use)
    : base_instance(device, kKind, "human_face_remote_param", device->tag()), use_(std::move(use)),
      login_handle_(use_ != nullptr ? use_->get() : nullptr)
{
}

human_face_remote_param::~human_face_remote_param()
{
    // Has to happen here, while the members that the channel's callbacks reach through the user
    // pointer still exist.
    stop();
}

std::string human_face_remote_param::status_text(uintptr_t status)
{
    if (status == kChannelOpened) return "{\"status\": \"success\"}";
    if (status == kChannelFailed) return "{\"status\": \"fail\"}";
    return std::string();
}

// param is read without a null test, so the caller must pass a valid one.
int human_face_remote_param::start(const human_face_param* param)
{
    stop();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        data_cb_ = param->data_callback;
        status_cb_ = param->status_callback;
        user_ = param->user;
    }
    VNNetAlarmParamInfoParam request{};
    request.dataCallback = &human_face_remote_param::VNNetAlarmParamInfoDataCallbackFun;
    request.statusCallback = &human_face_remote_param::VNNetAlarmRequestStatusCallbackFun;
    request.userData = this;
    // Set before the channel opens: its first status may arrive before the start returns.
    running_.store(true);
    net_handle_ = login_handle_ != nullptr ? VNNetStartAlarmParamInfo(login_handle_, &request) : nullptr;
    const bool started = net_handle_ != nullptr;
    if (!started) running_.store(false);
    vnwrap::log_line("[%s] call <human_face_remote_param start> result:%s\n", tag_.c_str(),
                     started ? "success" : "fail");
    return started ? 0 : -1;
}

int human_face_remote_param::stop()
{
    if (!running_.load() && net_handle_ == nullptr) return 0;
    // Deliveries that have not yet passed their running test are dropped from here on. The channel
    // is closed without mutex_, which a callback on its thread may be waiting for.
    running_.store(false);
    // Returns once its thread has left the data and status callbacks.
    if (net_handle_ != nullptr) VNNetStopAlarmParamInfo(&net_handle_);
    net_handle_ = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        data_cb_ = nullptr;
        status_cb_ = nullptr;
        user_ = nullptr;
    }
    // Released only after the close, because the channel was opened on the handle that this use
    // holds.
    use_.reset();
    login_handle_ = nullptr;
    vnwrap::log_line("[%s] call <human_face_remote_param stop> result:success\n", tag_.c_str());
    return 0;
}

int human_face_remote_param::send_human_face_param(const char* json, int length)
{
    if (!running_.load() || json == nullptr || length <= 0 || net_handle_ == nullptr) return 0;
    VNNetAlarmParamJson message{};
    // The message points at the caller's text without copying it, so json must stay valid during
    // the send call.
    message.param = json;
    message.param_size = length;
    VNNetSendAlarmParamJson(net_handle_, &message);
    return 0;
}

void human_face_remote_param::VNNetAlarmParamInfoDataCallbackFun(const char* data, int32_t size, void* user)
{
    auto* self = static_cast<human_face_remote_param*>(user);
    if (self == nullptr) return;
    std::lock_guard<std::mutex> lock(self->mutex_);
    // Data and size are passed on unchecked, so an empty reply reaches the caller as it came. The
    // callback must not call start or stop, which take the mutex held here.
    if (self->running_.load() && self->data_cb_ != nullptr) self->data_cb_(data, size, self->user_);
}

void human_face_remote_param::VNNetAlarmRequestStatusCallbackFun(void* status, void* user)
{
    auto* self = static_cast<human_face_remote_param*>(user);
    if (self == nullptr) return;
    // The status is a number carried in the pointer argument, not an address: 1 and 2 give a text,
    // while another value gives an empty one and is dropped.
    const std::string text = status_text(reinterpret_cast<uintptr_t>(status));
    if (text.empty()) return;
    std::lock_guard<std::mutex> lock(self->mutex_);
    if (self->running_.load() && self->status_cb_ != nullptr) self->status_cb_(text.c_str(), self->user_);
}
