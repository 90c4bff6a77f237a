/*
 * Runs one file conversion at a time through a play instance and passes its progress to the
 * caller's JSON callback. start ends any earlier conversion, stores the callback and only then
 * starts the converter, so the first report finds its receiver in place. stop goes the other way
 * and clears the callback last. running_ decides whether a report is delivered, and mutex_ joins
 * its final test to the delivery.
 */
#include "convert_file_type.h"

#include <json/json.h>

#include "VNPlay.h"
#include "json_read.h"
#include "wrapper_log.h"

convert_file_type::convert_file_type() : base_instance(nullptr, kConvertFileType, "convert_file_type", std::string())
{
}

convert_file_type::~convert_file_type()
{
    stop();
}

int convert_file_type::start(const char* json, vn_json_callback callback, void* user)
{
    // Comes before the parsing, so even a request that is then refused with -3 ends the conversion
    // in progress.
    stop();
    Json::Value request;
    if (!vnwrap::parse_object(json, request)) {
        vnwrap::log_line("[:] call <convert_file_type start> error:vn_parse_json_error\n");
        return -3;
    }
    const std::string source = vnwrap::read_string(request, "source file");
    const std::string target = vnwrap::read_string(request, "target file");
    {
        std::lock_guard<std::mutex> lock(mutex_);
        result_cb_ = callback;
        user_ = user;
    }
    player_ = VNPlayCreatePlayInstance(VNPLAY_KIND_LOCAL_FILE);
    // Set before the converter starts: its first report may come before the start returns.
    running_.store(player_ != nullptr);
    const bool started = player_ != nullptr &&
                         VNPlayConvertFileStart(player_, source.c_str(), target.c_str(), this,
                                                &convert_file_type::CONVERT_STATUS_CALLBACK_FUN) == 0;
    running_.store(started);
    vnwrap::log_line("[:] call <convert_file_type start> result:%s\n", started ? "success" : "fail");
    // A failed start keeps no play instance: the session is deleted without a stop.
    if (!started) stop();
    return started ? 0 : -1;
}

int convert_file_type::stop()
{
    if (!running_.load() && player_ == nullptr) return 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Cleared under the mutex: a delivery in progress ends first, and later reports are
        // dropped. The lock is released before the converter is stopped, since its thread may be
        // waiting for the mutex in the callback.
        running_.store(false);
    }
    if (player_ != nullptr) {
        VNPlayConvertFileStop(player_);
        VNPlayDestroyPlayInstance(player_);
        player_ = nullptr;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        result_cb_ = nullptr;
        user_ = nullptr;
    }
    vnwrap::log_line("[:] call <convert_file_type stop> result:success\n");
    return 0;
}

int convert_file_type::CONVERT_STATUS_CALLBACK_FUN(int status, void* user)
{
    auto* self = static_cast<convert_file_type*>(user);
    // A cheap exit without the lock. stop may run just after it, so the same test is repeated
    // under mutex_.
    if (self == nullptr || !self->running_.load()) return 0;
    Json::Value answer(Json::objectValue);
    answer["progress"] = status;
    const std::string json = vnwrap::write_json(answer);
    std::lock_guard<std::mutex> lock(self->mutex_);
    // Runs with mutex_ held, so the callback must not call start or stop, which lock it again. The
    // text is freed on return; a status of 40 arrives as an object whose "progress" is 40.
    if (self->running_.load() && self->result_cb_ != nullptr) self->result_cb_(json.c_str(), self->user_);
    return 0;
}
