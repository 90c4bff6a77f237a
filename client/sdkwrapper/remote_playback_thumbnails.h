#ifndef VN_SDKWRAPPER_REMOTE_PLAYBACK_THUMBNAILS_H
#define VN_SDKWRAPPER_REMOTE_PLAYBACK_THUMBNAILS_H

// Thumbnails of one day of a channel's recordings: a day search lists the record files,
// which are answered as {"callback type": "day search", "detail info": [...]}; the device
// then sends one picture per file, which the network SDK stores in the caller's folder and
// which is answered as {"callback type": "thumbnail search", "file name", "detail info"}.
// The end of the pictures is answered with a null text.
//
// Threads: start and stop on the caller's thread; the search's and the pictures' answers on
// network SDK threads. `mutex_` makes a delivery and its running test one step and guards
// the index map.
//
// The session holds a use of its device's connection handle from its construction until
// its stop has ended the search and the fetch.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include <json/json.h>

#include "VNNet.h"
#include "base_instance.h"
#include "connection.h"
#include "vn_sdk_wrapper.h"

class remote_playback_thumbnails : public base_instance {
public:
    remote_playback_thumbnails(CVNDevice* device, std::unique_ptr<connection::handle_use> use);
    ~remote_playback_thumbnails() override;

    // 0 searching, -1 refused (no status callback, no complete span) or failed, -3 not JSON.
    int start(const char* json, vn_json_callback callback, void* user);
    int stop() override;

    static void VNNetNewQueryRecordDetailThumbnailsCallbackFunEx(NewRecordDetailRsp* list, uint32_t count, void* user);
    static void VNNetPlaybackThumbnailsCallbackFun(ThumbnailsDecode* picture, void* user);

private:
    static constexpr int32_t kJpeg = 5;
    static constexpr int32_t kPng = 6;

    static Json::Value item(int index, const NewRecordDetailRsp& record);
    void deliver(const char* text);

    std::unique_ptr<connection::handle_use> use_;
    void* login_handle_;
    uint32_t request_id_ = 0;
    std::string picture_dir_;
    int32_t picture_type_ = kJpeg;
    bool reverse_order_ = false;
    void* net_handle_ = nullptr;
    vn_json_callback result_cb_ = nullptr;
    void* user_ = nullptr;
    std::map<int64_t, int> index_by_time_;
    uint32_t channel_ = 0;
};

#endif
