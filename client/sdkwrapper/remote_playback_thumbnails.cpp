/*
 * Fetches recording thumbnails in two chained stages: a query for the record files of a span, then
 * a fetch of pictures for the files listed. start() issues the query, the query's callback answers
 * the list and opens the fetch, and the fetch's callback answers each picture. The stages are tied
 * by index_by_time_, which lets a picture carry the index its file got in the list. running_ gates
 * both callbacks, so it goes up before the query and comes down before the teardown in stop().
 */
#include "remote_playback_thumbnails.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "CVNDevice.h"
#include "json_read.h"
#include "preview.h"
#include "search_record.h"
#include "wrapper_log.h"

namespace {

constexpr uint32_t kThumbnailQueryKind = 4;

}  // namespace

// login_handle_ reads use_ rather than the moved-from parameter, which relies on use_ being
// declared before it.
remote_playback_thumbnails::remote_playback_thumbnails(CVNDevice* device, std::unique_ptr<connection::handle_use> use)
    : base_instance(device, kRemotePlaybackThumbnails, "remote_playback_thumbnails", device->tag()),
      use_(std::move(use)), login_handle_(use_ != nullptr ? use_->get() : nullptr)
{
}

remote_playback_thumbnails::~remote_playback_thumbnails()
{
    // Ends the query and the fetch while the members their callbacks use still exist.
    stop();
}

int remote_playback_thumbnails::start(const char* json, vn_json_callback callback, void* user)
{
    // On a fresh session stop() returns at its first test, so the connection use taken at
    // construction survives for the query below.
    stop();
    Json::Value request;
    if (!vnwrap::parse_object(json, request)) {
        vnwrap::log_line("[%s] call <remote_playback_thumbnails start> error:vn_parse_json_error\n", tag_.c_str());
        return -3;
    }
    DateTime begin{}, end{};
    // Every answer goes to the status callback: without one there is nobody to answer.
    if (callback == nullptr || !search_record::read_date_time(request, "begin time", begin) ||
        !search_record::read_date_time(request, "end time", end)) {
        vnwrap::log_line("[%s] call <remote_playback_thumbnails start> error:vn_parse_param_error\n", tag_.c_str());
        return -1;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        result_cb_ = callback;
        user_ = user;
    }
    picture_dir_ = vnwrap::read_string(request, "file directory");
    picture_type_ = vnwrap::read_string(request, "picture type") == "png" ? kPng : kJpeg;
    reverse_order_ = vnwrap::read_bool(request, "reverse callback");
    channel_ = vnwrap::read_uint(request, "channel");
    VNNetRecordByDayParam param;
    std::memset(&param, 0, sizeof param);
    param.channel = channel_;
    param.recordType = vnwrap::read_uint(request, "record type");
    param.streamType = preview::stream_code(vnwrap::read_string(request, "stream type"));
    param.begin = begin;
    param.end = end;
    param.mode = kThumbnailQueryKind;
    param.callback = reinterpret_cast<void*>(&remote_playback_thumbnails::VNNetNewQueryRecordDetailThumbnailsCallbackFunEx);
    param.userData = this;
    // The field has 16 bits: a count of 70000 is sent as 65535 instead of wrapping to 4464.
    param.count = uint16_t(std::min<uint32_t>(vnwrap::read_uint(request, "count"), 0xFFFF));
    // Set before the search goes out: its answer may arrive before the start returns.
    running_.store(true);
    request_id_ = VNNetAsyncQueryRecordFileByDay(login_handle_, &param);
    // An id of 0 means that no query is pending, so the callbacks are gated off again.
    running_.store(request_id_ != 0);
    vnwrap::log_line("[%s ch:%d] call <remote_playback_thumbnails start> result:%s\n", tag_.c_str(), int(channel_),
                     request_id_ != 0 ? "success" : "fail");
    return request_id_ != 0 ? 0 : -1;
}

int remote_playback_thumbnails::stop()
{
    if (!running_.load() && request_id_ == 0 && net_handle_ == nullptr) return 0;
    // Cleared first, so that a callback arriving during the teardown returns early or delivers
    // nothing.
    running_.store(false);
    if (request_id_ != 0 && login_handle_ != nullptr) VNNetAsyncQueryRecordFileStop(login_handle_, request_id_);
    request_id_ = 0;
    void* fetch = nullptr;
    {
        // The handle is taken out under the lock but closed outside it: the fetch's callback locks
        // mutex_ itself, and a close that waited for it would deadlock.
        std::lock_guard<std::mutex> lock(mutex_);
        fetch = net_handle_;
        net_handle_ = nullptr;
    }
    if (fetch != nullptr) VNNetStopGetPlaybackThumbnails(&fetch);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        result_cb_ = nullptr;
        user_ = nullptr;
        index_by_time_.clear();
    }
    picture_type_ = kJpeg;
    reverse_order_ = false;
    // The search and the fetch have ended: the connection may go now.
    use_.reset();
    login_handle_ = nullptr;
    vnwrap::log_line("[%s ch:%d] call <remote_playback_thumbnails stop> result:success\n", tag_.c_str(), int(channel_));
    return 0;
}

Json::Value remote_playback_thumbnails::item(int index, const NewRecordDetailRsp& record)
{
    Json::Value answer(Json::objectValue);
    answer["index"] = index;
    answer["time"] = search_record::time_text(record.begin, record.end);
    answer["size"] = record.size;
    answer["type"] = record.recordType;
    return answer;
}

void remote_playback_thumbnails::deliver(const char* text)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // The callback runs with mutex_ held, so it must not call stop() on a running session, which
    // locks the same non-recursive mutex.
    if (running_.load() && result_cb_ != nullptr) result_cb_(text, user_);
}

void remote_playback_thumbnails::VNNetNewQueryRecordDetailThumbnailsCallbackFunEx(NewRecordDetailRsp* list,
                                                                                  uint32_t count, void* user)
{
    auto* self = static_cast<remote_playback_thumbnails*>(user);
    if (self == nullptr || list == nullptr || count == 0 || !self->running_.load()) return;
    const auto* bytes = reinterpret_cast<const uint8_t*>(list);
    uint32_t stride = 0;
    // The list's first four bytes give the distance between records, which may differ from the
    // size of the struct here. With a stride of 64, record 2 starts at byte 128.
    std::memcpy(&stride, bytes, 4);
    if (stride < 4) return;
    std::vector<NewRecordDetailRsp> records(count);
    for (uint32_t i = 0; i < count; ++i) {
        // Zeroed first, so that fields beyond a shorter stride read as zero; a longer stride has
        // its extra bytes skipped.
        std::memset(&records[i], 0, sizeof records[i]);
        std::memcpy(&records[i], bytes + std::size_t(i) * stride, std::min<std::size_t>(stride, sizeof records[i]));
    }
    // Reversed before numbering, so the indexes, the answered list and the fetch share one order.
    if (self->reverse_order_) std::reverse(records.begin(), records.end());
    Json::Value details(Json::arrayValue);
    {
        std::lock_guard<std::mutex> lock(self->mutex_);
        for (const auto& r : records) {
            const int index = search_record::next_index();
            // emplace keeps the first index when two records begin in the same second, and a
            // picture of either one then reports that index.
            self->index_by_time_.emplace(search_record::seconds_of(r.begin), index);
            details.append(item(index, r));
        }
    }
    Json::Value answer(Json::objectValue);
    answer["callback type"] = "day search";
    answer["detail info"] = details;
    self->deliver(vnwrap::write_json(answer).c_str());
    // Tested again because a stop may have come while the list was being delivered.
    if (!self->running_.load()) return;
    VNNetPlaybackThumbnailsParam param{};
    param.list_param = records.data();
    param.list_param_size = int32_t(records.size());
    param.callback = &remote_playback_thumbnails::VNNetPlaybackThumbnailsCallbackFun;
    param.userData = self;
    param.folder = self->picture_dir_.c_str();
    param.picType = uint32_t(self->picture_type_);
    void* fetch = VNNetStartGetPlaybackThumbnails(self->login_handle_, &param);
    void* earlier = nullptr;
    {
        std::lock_guard<std::mutex> lock(self->mutex_);
        earlier = self->net_handle_;
        self->net_handle_ = fetch;
    }
    // A second list replaces the fetch of the first.
    if (earlier != nullptr) VNNetStopGetPlaybackThumbnails(&earlier);
}

void remote_playback_thumbnails::VNNetPlaybackThumbnailsCallbackFun(ThumbnailsDecode* picture, void* user)
{
    auto* self = static_cast<remote_playback_thumbnails*>(user);
    if (self == nullptr || !self->running_.load()) return;
    if (picture == nullptr) {
        self->deliver(nullptr);
        return;
    }
    NewRecordDetailRsp record{};
    if (picture->rsp != nullptr) record = picture->rsp->entry;
    // Stays 0 when the picture's begin time matches no listed record.
    int index = 0;
    {
        std::lock_guard<std::mutex> lock(self->mutex_);
        const auto it = self->index_by_time_.find(search_record::seconds_of(record.begin));
        if (it != self->index_by_time_.end()) index = it->second;
    }
    Json::Value answer(Json::objectValue);
    answer["callback type"] = "thumbnail search";
    answer["file name"] = picture->path != nullptr ? picture->path : "";
    Json::Value details(Json::arrayValue);
    details.append(item(index, record));
    answer["detail info"] = details;
    self->deliver(vnwrap::write_json(answer).c_str());
}
