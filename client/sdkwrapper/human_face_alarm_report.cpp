/*
 * Receives reports over one channel opened on the device's login handle and passes them to the
 * caller's data callback. start stores the callbacks and opens the channel with this object as
 * user data; the static callback leads back to on_report, which decodes type 0 into documents and
 * forwards other types. stop closes the channel before it clears what the reports use.
 */
#include "human_face_alarm_report.h"

#include <string>
#include <vector>

#include "CVNDevice.h"
#include "wrapper_log.h"

// device is dereferenced for its tag and must not be null. The handle is read from use_ because
// the move has emptied use, so use_ has to stay declared before login_handle_.
human_face_alarm_report::human_face_alarm_report(CVNDevice* device, std::unique_ptr<connection::handle_use> use)
    : base_instance(device, kKind, "human_face_alarm_report", device->tag()), use_(std::move(use)),
      login_handle_(use_ != nullptr ? use_->get() : nullptr)
{
}

human_face_alarm_report::~human_face_alarm_report()
{
    stop();
}

int human_face_alarm_report::start(const human_face_alarm_report_param* param)
{
    stop();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        data_cb_ = param->data_callback;
        status_cb_ = param->status_callback;
        user_ = param->user;
    }
    VNNetAlarmRequestInfoParam request{};
    request.dataCallback = &human_face_alarm_report::VNNetAlarmRequestInfoDataCallbackFun;
    request.statusCallback = &human_face_alarm_report::VNNetAlarmRequestStatusCallbackFun;
    request.userData = this;
    // Set before the channel opens, since on_report drops what arrives while this is false.
    running_.store(true);
    net_handle_ = login_handle_ != nullptr ? VNNetStartAlarmRequestInfo(login_handle_, &request) : nullptr;
    const bool started = net_handle_ != nullptr;
    if (!started) running_.store(false);
    vnwrap::log_line("[%s] call <human_face_alarm_report start> result:%s\n", tag_.c_str(),
                     started ? "success" : "fail");
    return started ? 0 : -1;
}

int human_face_alarm_report::stop()
{
    // After a failed start nothing is open, so this returns early and the login handle stays for
    // another try.
    if (!running_.load() && net_handle_ == nullptr) return 0;
    // Cleared first, so late reports are dropped. mutex_ is not held while the channel closes: a
    // delivery on its thread may be waiting for it.
    running_.store(false);
    // Returns once its thread has left the data callback: the work area is free after it.
    if (net_handle_ != nullptr) VNNetStopAlarmRequestInfo(&net_handle_);
    net_handle_ = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        data_cb_ = nullptr;
        status_cb_ = nullptr;
        user_ = nullptr;
    }
    b64_.data.reset();
    b64_.size = 0;
    documents_.clear();
    // The login handle goes with the use behind it; a later start finds null and returns -1.
    use_.reset();
    login_handle_ = nullptr;
    vnwrap::log_line("[%s] call <human_face_alarm_report stop> result:success\n", tag_.c_str());
    return 0;
}

void human_face_alarm_report::on_report(const char* data, int32_t size, const VNReportHeadOut* head)
{
    if (data == nullptr || size <= 0 || head == nullptr || !running_.load()) return;
    if (head->type != 0) {
        const std::string text = face_snapshot_report::head_text(head->type, head->version);
        std::lock_guard<std::mutex> lock(mutex_);
        if (running_.load() && data_cb_ != nullptr) data_cb_(data, size, text.c_str(), user_);
        return;
    }
    if (!face_snapshot_report::decode(data, size, b64_, documents_)) return;
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& d : documents_) {
        // Tested again for each document: when a stop begins during the first of three, the other
        // two are not delivered. The callback runs with mutex_ held, so it must not call start or
        // stop.
        if (!running_.load() || data_cb_ == nullptr) return;
        data_cb_(d.text.data(), int(d.text.size()), d.head.c_str(), user_);
    }
}

void human_face_alarm_report::VNNetAlarmRequestInfoDataCallbackFun(const char* data, int32_t size,
                                                                  const VNReportHeadOut* head, void* user)
{
    auto* self = static_cast<human_face_alarm_report*>(user);
    if (self != nullptr) self->on_report(data, size, head);
}

void human_face_alarm_report::VNNetAlarmRequestStatusCallbackFun(void* /*status*/, void* /*user*/)
{
    // The report channel's status does not reach the caller.
}
