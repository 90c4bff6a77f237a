#ifndef VN_ONVIF_PREVIEW_H
#define VN_ONVIF_PREVIEW_H

// A live preview of an ONVIF camera: the ONVIF SDK's stream, already framed with the media
// frame head, feeds a kind-2 play instance; stream states reach the caller as
// {"status": text} in the maker's words, so the live view drives both kinds alike.
//
// Threads: every operation on the caller's (GUI) thread; frames and statuses on the ONVIF
// SDK's I/O thread. Stopping the SDK stream returns only when none of its callbacks runs,
// so the play instance and the status callback are changed only after that.

#include <cstdint>

#include "VNNet.h"
#include "VNPlay.h"
#include "onvif_base_instance.h"

class onvif_preview : public onvif_base_instance {
public:
    onvif_preview(CONVIFDevice* owner, void* sdk_handle);
    ~onvif_preview() override;

    // 0; -1 the SDK refused the stream; -3 bad JSON.
    int start(const _preview_param_* param);
    int stop() override;
    int switch_stream_type(const char* json) override;
    int capture_picture(const char* json) override;
    int start_record(const char* json) override;
    int stop_record(record_ex_param* param) override;
    int open_sound() override;
    int close_sound() override;
    int adjust_render_frame_rect(const vn_rect* rect) override;
    int set_color(const vn_color* color) override;
    int draw_rect(const vn_rect* rects, int count) override;

    // The play instance, or null; the current-time question reads it.
    void* play_instance() const { return play_; }

    static void preview_data_callback_fun(void* frame, uint32_t size, void* user);
    static void preview_status_callback_fun(void* status, void* user);

private:
    // Stops the SDK stream and the play instance; the caller's callbacks stay when `keep`.
    void release(bool keep);
    // A started kind-2 play instance bound to the kept window, with the kept draw callback.
    void open_player();
    // Asks the SDK for the kept request's stream; 0 or -1.
    int request_stream();

    VNNetPreviewParam request_{};
    int32_t stream_id_ = 0;
    void* play_ = nullptr;
    vn_json_callback status_cb_ = nullptr;
    void* status_user_ = nullptr;
    VNPlayWrapperDrawCallback draw_cb_ = nullptr;
    void* window_ = nullptr;
    bool recording_ = false;
    bool sound_open_ = false;
};

#endif
