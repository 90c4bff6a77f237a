#ifndef VN_SDKWRAPPER_BASE_INSTANCE_H
#define VN_SDKWRAPPER_BASE_INSTANCE_H

// Base of every session of the wrapper: one running job (a live preview, a playback, a
// search ...). Its handle is the id the handle registry gave it once it had started (null
// before). Its device owns it once it started and
// stops and deletes it; callbacks of the job reach the caller only while `running_` is set,
// and `stop` clears the flag before it closes the job.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "VNNet.h"

class CVNDevice;

// A record file that a search reported, as a download or a thumbnail run uses it: the
// channel and stream type of its search and the record. For a search of the shorter layout
// only the first 28 bytes of the record are filled.
struct record_entry {
    uint32_t channel = 0;
    uint32_t stream_type = 0;
    NewRecordDetailRsp record{};
};

class base_instance {
public:
    // Session kinds.
    static constexpr int32_t kConvertFileType = 0;
    static constexpr int32_t kDownloadRecord = 1;
    static constexpr int32_t kLocalPlayback = 4;
    static constexpr int32_t kLocalPlaybackThumbnails = 5;
    static constexpr int32_t kPreview = 6;
    static constexpr int32_t kRemotePlayback = 7;
    static constexpr int32_t kRemotePlaybackThumbnails = 8;
    static constexpr int32_t kSearchRecord = 9;
    static constexpr int32_t kSyncPlayback = 12;

    base_instance(CVNDevice* device, int32_t kind, const char* name, std::string tag);
    virtual ~base_instance();
    base_instance(const base_instance&) = delete;
    base_instance& operator=(const base_instance&) = delete;

    virtual int stop() = 0;
    virtual void* get_decoded_frame() { return nullptr; }
    virtual int switch_stream_type(const char* /*json*/) { return -1; }
    virtual int seek_by_time(const char* /*time*/) { return -1; }
    virtual int set_play_mode(const char* /*json*/) { return -1; }
    virtual bool get_record_detail(int /*index*/, record_entry* /*out*/) { return false; }
    virtual int64_t get_record_size_in_range(const DateTime* /*begin*/, const DateTime* /*end*/) { return 0; }
    virtual int64_t get_new_record_size_in_range(const DateTime* /*begin*/, const DateTime* /*end*/) { return 0; }
    virtual bool get_new_record_detail(int /*index*/, record_entry* /*out*/) { return false; }
    virtual int seek_by_key_frame_index(int /*index*/) { return -1; }
    virtual int input_local_playback_time(uint64_t /*time*/) { return -1; }
    virtual int send_human_face_param(const char* /*json*/, int /*length*/) { return -1; }
    virtual int start_net() { return -1; }
    virtual int stop_net() { return -1; }
    virtual bool is_sync_play() { return false; }
    virtual void detach_from_device() {}
    virtual int add_session(base_instance* /*session*/) { return -1; }
    virtual int del_session(base_instance* /*session*/) { return -1; }
    virtual int deactivate() { return -1; }

    CVNDevice* device() const { return device_; }
    void* handle() const { return handle_; }
    void set_handle(void* handle) { handle_ = handle; }
    void* play_handle() const { return play_handle_.load(); }
    int32_t kind() const { return kind_; }
    // The synchronised playback that lists this session, or null: while set, only that
    // group stops and deletes the session.
    base_instance* group() const { return group_.load(); }
    void set_group(base_instance* group) { group_.store(group); }
    const std::string& name() const { return name_; }

protected:
    // Ends deliveries (running_ cleared under mutex_), then stops and destroys player, which
    // is set to null. The stop runs outside mutex_: it waits for a delivery, which takes it.
    void end_player(void*& player);

    CVNDevice* device_;
    void* handle_ = nullptr;
    std::atomic<bool> running_{false};
    std::mutex mutex_;  // makes the running test and a result delivery one step
    std::atomic<void*> play_handle_{nullptr};
    std::string tag_;
    std::atomic<base_instance*> group_{nullptr};
    int32_t kind_;
    std::string name_;
};

#endif
