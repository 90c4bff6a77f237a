#ifndef VN_SDKWRAPPER_PREVIEW_H
#define VN_SDKWRAPPER_PREVIEW_H

// A live preview: a kind-2 play instance fed straight from the network SDK's live stream
// of one channel, with its stream states and player messages turned into {"status": text}.
//
// Threads: start, switch_stream_type and stop on the caller's thread; frames and statuses
// on the network SDK's preview thread; messages and zoom notices on player threads. The
// frame path takes no lock and allocates nothing. `mutex_` makes a status delivery and its
// running test one step; `frames_mutex_` guards the decoded-frame cache.
//
// The preview holds a use of its device's connection handle from its construction until
// its stop has closed the stream: the stream start, every stream switch and the stop all
// run on a connection that a logout cannot stop meanwhile.

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

#include "VNNet.h"
#include "VNPlay.h"
#include "base_instance.h"
#include "connection.h"
#include "vn_sdk_wrapper.h"

class preview : public base_instance {
public:
    // `use` may be null: the stream start then fails as on a logged-out device.
    preview(CVNDevice* device, std::unique_ptr<connection::handle_use> use);
    ~preview() override;

    int start(const _preview_param_* param);
    int stop() override;
    void* get_decoded_frame() override;
    int switch_stream_type(const char* json) override;

    static void VNNetPreviewDataCallbackFun(void* frame, uint32_t size, void* user);
    static void VNNetPreviewStatusCallbackFun(void* status, void* user);
    static void PLAY_FUN_CALLBACK_FUN(unsigned int message, void* user);
    static void VNPLAY_ZOOM_CALLBACK_fun(const VNPlayZoomCallbackInfo* info, void* user);

    static const char* status_text(uintptr_t code);
    static const char* message_text(unsigned int message);
    // "main stream" 0, "sub stream" 1, "mobile stream" 2, anything else 0.
    static uint8_t stream_code(const std::string& name);

private:
    void deliver(const char* text);

    std::unique_ptr<connection::handle_use> use_;
    void* login_handle_;
    VNNetPreviewParam preview_param_{};
    void* player_ = nullptr;
    void* net_handle_ = nullptr;
    vn_json_callback result_cb_ = nullptr;
    vn_json_callback zoom_cb_ = nullptr;
    void* user_ = nullptr;
    uint32_t channel_ = 0;
    std::mutex frames_mutex_;
    std::deque<void*> frames_;
    int32_t cache_decoded_ = 0;
};

#endif
