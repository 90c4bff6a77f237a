#ifndef VN_SDKWRAPPER_TALK_H
#define VN_SDKWRAPPER_TALK_H

// Two-way talk with a device or one of its channels: the network SDK's talk link carries
// framed audio both ways, and a kind-3 play instance captures and encodes the microphone
// and plays what the device sends. The end of the link and the sound levels reach the
// caller as JSON text.
//
// Threads: start and stop on the caller's thread; device audio and link statuses on the
// network SDK's talk thread; microphone frames and levels on the player's sound input
// thread. The audio paths take no lock. `mutex_` makes a delivery and its running test one
// step. Stop ends the microphone first, so that no frame is sent on a closed link, then the
// link, whose receive thread feeds the play instance, and only then the play instance.
//
// The session holds a use of its device's connection handle from its construction until
// its stop has closed the link.

#include <cstdint>
#include <memory>
#include <string>

#include <json/json.h>

#include "VNNet.h"
#include "VNPlay.h"
#include "base_instance.h"
#include "connection.h"
#include "vn_sdk_wrapper.h"

class talk : public base_instance {
public:
    static constexpr int32_t kKind = 10;
    static constexpr int32_t kDefaultSampleRate = 8000;

    // The link's opening as the talk mode asks for it.
    struct mode_flags {
        uint8_t channel_talk;
        uint8_t full_duplex;
        uint8_t analog_audio;
        bool echo_cancel_possible;
    };

    // `use` may be null: the link then fails to open as on a logged-out device.
    talk(CVNDevice* device, std::unique_ptr<connection::handle_use> use);
    ~talk() override;

    // 0 talking; -1 the play instance, the link or the microphone did not start (then
    // nothing of the talk stays open); -3 not JSON.
    int start(const char* json, vn_json_callback callback, void* user);
    int stop() override;

    // "half duplex", "full duplex", "old mode", "analogue audio"; any other text is half
    // duplex.
    static mode_flags flags_for(const std::string& mode);
    // What the play instance captures and encodes, from the request.
    static AudioTalkConfig_t audio_config(const Json::Value& request);
    // The answer to a link status, empty for a status that has none.
    static std::string status_text(int32_t status);
    static std::string level_text(int record, int play);

    static void VNNetDualtalkDataCallbackFun(void* frame, uint32_t size, void* user);
    static void VNNetDualtalkStatusCallbackFun(int32_t status, void* user);
    static int DUAL_SPEAK_CALLBACK_FUN(int size, const char* frame, void* user);
    static void AudioDbCallbackFun(int record, int play, void* user);

private:
    void deliver(const std::string& text);

    std::unique_ptr<connection::handle_use> use_;
    void* login_handle_;
    void* player_ = nullptr;
    void* net_handle_ = nullptr;
    vn_json_callback result_cb_ = nullptr;
    void* user_ = nullptr;
};

#endif
