/*
 * Gives each session operation a default that answers -1 and does nothing, so a derived session
 * overrides just what it offers. The constructor only stores the owner and the SDK handle; the
 * destructor releases neither.
 */
#include "onvif_base_instance.h"

namespace {
constexpr int kNotOffered = -1;
}  // namespace

onvif_base_instance::onvif_base_instance(CONVIFDevice* owner, void* sdk_handle) : owner_(owner), sdk_handle_(sdk_handle)
{
}

onvif_base_instance::~onvif_base_instance() = default;

// A session that holds SDK resources must override this, because the owner device deletes the
// session after stop whatever it returned.
int onvif_base_instance::stop() { return kNotOffered; }
int onvif_base_instance::seek_by_time(const char*) { return kNotOffered; }
int onvif_base_instance::set_play_mode(const char*) { return kNotOffered; }
int onvif_base_instance::open_sound() { return kNotOffered; }
int onvif_base_instance::close_sound() { return kNotOffered; }
int onvif_base_instance::set_volume(int) { return kNotOffered; }
int onvif_base_instance::switch_stream_type(const char*) { return kNotOffered; }
int onvif_base_instance::start_record(const char*) { return kNotOffered; }
int onvif_base_instance::stop_record(record_ex_param*) { return kNotOffered; }
int onvif_base_instance::capture_picture(const char*) { return kNotOffered; }
int onvif_base_instance::adjust_render_frame_rect(const vn_rect*) { return kNotOffered; }
int onvif_base_instance::set_color(const vn_color*) { return kNotOffered; }
int onvif_base_instance::draw_rect(const vn_rect*, int) { return kNotOffered; }
