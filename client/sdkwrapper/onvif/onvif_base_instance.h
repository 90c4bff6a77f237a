#ifndef VN_ONVIF_BASE_INSTANCE_H
#define VN_ONVIF_BASE_INSTANCE_H

// The abstract base of the ONVIF wrapper's sessions; a session's address is its handle.
// Its owner device keeps it in its session map until the session is stopped and deleted.
// Every operation that a session class does not offer answers -1.

#include <atomic>

#include "vn_sdk_wrapper.h"

class CONVIFDevice;

class onvif_base_instance {
public:
    virtual ~onvif_base_instance();
    onvif_base_instance(const onvif_base_instance&) = delete;
    onvif_base_instance& operator=(const onvif_base_instance&) = delete;

    virtual int stop();
    virtual int seek_by_time(const char* json);
    virtual int set_play_mode(const char* json);
    virtual int open_sound();
    virtual int close_sound();
    virtual int set_volume(int volume);
    virtual int switch_stream_type(const char* json);
    virtual int start_record(const char* json);
    virtual int stop_record(record_ex_param* param);
    virtual int capture_picture(const char* json);
    virtual int adjust_render_frame_rect(const vn_rect* rect);
    virtual int set_color(const vn_color* color);
    virtual int draw_rect(const vn_rect* rects, int count);

    CONVIFDevice* owner() const { return owner_; }
    bool active() const { return active_.load(); }
    void* sdk_handle() const { return sdk_handle_; }

protected:
    // The device that creates the session, and the device's ONVIF SDK handle at that time.
    onvif_base_instance(CONVIFDevice* owner, void* sdk_handle);

    CONVIFDevice* owner_;
    // Read by the SDK's callbacks on its I/O thread.
    std::atomic<bool> active_{false};
    void* sdk_handle_;
};

#endif
