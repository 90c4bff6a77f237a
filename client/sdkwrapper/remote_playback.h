#ifndef VN_SDKWRAPPER_REMOTE_PLAYBACK_H
#define VN_SDKWRAPPER_REMOTE_PLAYBACK_H

// Playback of a recording stored on a device: the network SDK's record stream of one
// channel and span feeds a kind-1 play instance. Play-mode changes that the device must
// serve differently (key frames only, reverse) reopen the stream at the time on screen,
// as do seeks and stream switches. Statuses reach the caller as {"channel", "status"}.
//
// A member of a synchronised playback prepares its player but opens its stream only when
// the group calls start_net; the group owns it.
//
// Threads: start, stop, play mode, seek and switch on the caller's thread; frames and
// statuses on the network SDK's playback thread; messages and zoom notices on player
// threads. `mutex_` makes a delivery and its running test one step. `net_mutex_` guards the
// stream handle: the player's data requests, a reopen and the group's release of a member
// take it in turn, so that a released member never opens its stream again. Player calls
// that wait for the player's callbacks are made outside it.
//
// The session holds a use of its device's connection handle from its construction until
// its stop has closed the stream.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "VNNet.h"
#include "VNPlay.h"
#include "base_instance.h"
#include "connection.h"
#include "vn_sdk_wrapper.h"

class remote_playback : public base_instance {
public:
    // `use` may be null: the stream then fails to open as on a logged-out device.
    remote_playback(CVNDevice* device, std::unique_ptr<connection::handle_use> use);
    ~remote_playback() override;

    int start(const remote_playback_param* param);
    int stop() override;
    int switch_stream_type(const char* json) override;
    int seek_by_time(const char* time) override;
    int set_play_mode(const char* json) override;
    int start_net() override;
    int stop_net() override;
    bool is_sync_play() override { return sync_play_; }
    void detach_from_device() override;
    int deactivate() override;

    static int VNNetRecordPlayDataCallbackFun(void* frame, uint32_t size, void* user);
    static void VNNetRecordStatusCallbackFun(uint32_t status, void* user);
    static void PLAY_FUN_CALLBACK_FUN(unsigned int message, void* user);
    static void VNPLAY_ZOOM_CALLBACK_fun(const VNPlayZoomCallbackInfo* info, void* user);

    // "YYYY-MM-DD HH:MM:SS", numbers read as far as their digits go; false when a
    // separator is missing or a number is out of its range.
    static bool parse_time_text(const std::string& text, DateTime& out);
    // Play-mode code of an "operation type" text; 0 for an unknown text.
    static uint32_t mode_code(const std::string& text);
    // The control code the device gets for a mode, by its playback capability.
    static uint8_t control_code(uint32_t mode, uint8_t capability);
    static bool need_restart_net(uint32_t from, uint32_t to, uint8_t capability);
    static const char* status_text(uint32_t status);
    static const char* message_text(unsigned int message);

private:
    void deliver(const char* text);
    uint32_t to_player_mode(uint32_t mode);
    uint8_t capability() const;
    bool can_reverse() const;

    std::unique_ptr<connection::handle_use> use_;
    void* login_handle_;
    VNNetRecordPlayParam record_play_param_{};
    uint32_t play_mode_ = 1;
    void* player_ = nullptr;
    void* net_handle_ = nullptr;
    uint32_t channel_ = 0;
    vn_json_callback result_cb_ = nullptr;
    vn_json_callback zoom_cb_ = nullptr;
    void* user_ = nullptr;
    bool sync_play_ = false;
    std::mutex net_mutex_;
    bool released_ = false;  // the group let the member go: its stream stays closed
    bool reverse_ = false;
    int32_t cache_decoded_ = 0;
};

#endif
