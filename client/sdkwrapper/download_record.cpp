#include "download_record.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <json/json.h>

#include "CVNDevice.h"
#include "json_read.h"
#include "search_record.h"
#include "wrapper_log.h"

namespace {

constexpr std::size_t kNameAreaBytes = 512;
constexpr uint32_t kShortLayout = 1;
constexpr uint32_t kLongLayout = 2;

}  // namespace

download_record::download_record(CVNDevice* device, std::unique_ptr<connection::handle_use> use)
    : base_instance(device, kDownloadRecord, "download_record", device->tag()), use_(std::move(use)),
      login_handle_(use_ != nullptr ? use_->get() : nullptr)
{
}

download_record::~download_record()
{
    stop();
}

const char* download_record::status_text(uint32_t code)
{
    switch (code) {
    case 290: return "download close";
    case 291: return "download ok";
    case 292: return "no file";
    case 294: return "storage record file err";
    case 295: return "download percent";
    case 306: return "device playback";
    case 307: return "hdd format";
    case 308: return "not enough bandwidth";
    case 310: return "no authority";
    case 311: return "modify hdd";
    default: return "unknown error";
    }
}

int download_record::start(const record_entry& entry, const char* json, vn_json_callback callback, void* user,
                           bool by_file, bool new_layout, uint64_t total_size)
{
    stop();
    Json::Value request;
    if (!vnwrap::parse_object(json, request)) {
        vnwrap::log_line("[%s] call <download_record start> error:vn_parse_json_error\n", tag_.c_str());
        return -3;
    }
    std::string name = vnwrap::read_string(request, "file name");
    if (name.empty()) {
        vnwrap::log_line("[%s] call <download_record start> error:vn_parse_file_name_error\n", tag_.c_str());
        return -1;
    }
    name.resize(std::min(name.size(), kMaxNameBytes));
    {
        std::lock_guard<std::mutex> lock(mutex_);
        result_cb_ = callback;
        user_ = user;
    }
    channel_ = entry.channel;
    const int32_t split = vnwrap::read_int(request, "max single file size");
    // Set before the transfer starts: its first notice may arrive before the start returns.
    running_.store(true);
    if (by_file) {
        std::vector<char> names(kNameAreaBytes, 0);
        std::memcpy(names.data(), name.data(), name.size());
        NewRecordDetailRsp record = entry.record;
        VNNetDownloadByFileParam param;
        std::memset(&param, 0, sizeof param);
        param.channel = entry.channel;
        param.kind = uint8_t(entry.stream_type);
        param.listKind = new_layout ? kLongLayout : kShortLayout;
        param.list = &record;
        param.paths = names.data();
        param.count = 1;
        param.statusCallback = &download_record::VNNetDownloadRecordStatusCallbackExFun;
        param.userData = this;
        param.splitMiB = split;
        net_handle_ = VNNetStartDownloadByFile(login_handle_, &param);
    } else {
        DateTime begin{}, end{};
        if (!search_record::read_date_time(request, "begin time", begin) ||
            !search_record::read_date_time(request, "end time", end)) {
            running_.store(false);
            vnwrap::log_line("[%s ch:%d] call <download_record start> error:vn_parse_time_error\n", tag_.c_str(),
                             int(channel_));
            return -1;
        }
        VNNetDownloadByTimeParam param;
        std::memset(&param, 0, sizeof param);
        param.channel = entry.channel;
        param.recordType = entry.record.recordType;
        param.kind = uint8_t(entry.stream_type);
        param.begin = begin;
        param.end = end;
        std::memcpy(param.path, name.data(), name.size());
        param.endPackets = 1;
        param.totalSize = total_size;
        param.statusCallback = &download_record::VNNetDownloadRecordStatusCallbackExFun;
        param.userData = this;
        param.splitMiB = split;
        net_handle_ = VNNetStartDownloadByTime(login_handle_, &param);
    }
    running_.store(net_handle_ != nullptr);
    vnwrap::log_line("[%s ch:%d] call <download_record start> result:%s\n", tag_.c_str(), int(channel_),
                     net_handle_ != nullptr ? "success" : "fail");
    return net_handle_ != nullptr ? 0 : -1;
}

int download_record::stop()
{
    if (!running_.load() && net_handle_ == nullptr) return 0;
    running_.store(false);
    if (net_handle_ != nullptr) VNNetStopDownloadFile(&net_handle_);
    net_handle_ = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        result_cb_ = nullptr;
        user_ = nullptr;
    }
    // The transfer has ended: the connection may go now.
    use_.reset();
    login_handle_ = nullptr;
    vnwrap::log_line("[%s ch:%d] call <download_record stop> result:success\n", tag_.c_str(), int(channel_));
    return 0;
}

void download_record::VNNetDownloadRecordStatusCallbackExFun(uint32_t code, uint32_t percent, uint32_t, void* user)
{
    auto* self = static_cast<download_record*>(user);
    if (self == nullptr || !self->running_.load()) return;
    Json::Value answer(Json::objectValue);
    answer["status"] = status_text(code);
    answer["percent"] = percent;
    const std::string json = vnwrap::write_json(answer);
    std::lock_guard<std::mutex> lock(self->mutex_);
    if (self->running_.load() && self->result_cb_ != nullptr) self->result_cb_(json.c_str(), self->user_);
}
