/*
 * Carries two-way speech between a microphone and a device. A start creates a player, opens the
 * network link, hooks up the player's callbacks and turns the microphone on last. From then on
 * device frames go from the link into the player, microphone frames go from the player to the
 * link, and status and level texts reach the caller through `deliver`. `running_` gates all these
 * paths, and `stop` takes them down in an order that keeps each handle valid while a callback may
 * still use it.
 */
#include "talk.h"

#include <cstdio>
#include <cstring>

#include "CVNDevice.h"
#include "json_read.h"
#include "wrapper_log.h"

namespace {

constexpr int32_t kTalkBitsPerSample = 16;
// The player's G.711 A-law coder.
constexpr int32_t kTalkEncoding = 1;

}  // namespace

// `device` must not be null, since its tag is read here. `use` may be: the login handle is then
// null.
talk::talk(CVNDevice* device, std::unique_ptr<connection::handle_use> use)
    : base_instance(device, kKind, "talk", device->tag()), use_(std::move(use)),
      login_handle_(use_ != nullptr ? use_->get() : nullptr)
{
}

talk::~talk()
{
    stop();
}

talk::mode_flags talk::flags_for(const std::string& mode)
{
    if (mode == "full duplex") return {1, 1, 0, true};
    if (mode == "old mode") return {0, 0, 0, true};
    if (mode == "analogue audio") return {0, 0, 1, true};
    // Any other text, the empty one included, ends here, and echo cancellation is then refused
    // even if the request asks for it.
    return {1, 0, 0, false};
}

AudioTalkConfig_t talk::audio_config(const Json::Value& request)
{
    const int32_t rate = vnwrap::read_int(request, "sample rate");
    // Both the request and the mode must agree: "enable aec" with "full duplex" gives `extraFlag`
    // 0, but with an unknown mode it gives 1.
    const bool echoCancel =
        vnwrap::read_bool(request, "enable aec") && flags_for(vnwrap::read_string(request, "talk mode")).echo_cancel_possible;
    AudioTalkConfig_t config{};
    // A rate of 0 selects the default; any other value is passed on unchecked.
    config.sampleRate = rate != 0 ? rate : kDefaultSampleRate;
    config.bitsPerSample = kTalkBitsPerSample;
    config.encodeType = kTalkEncoding;
    // Set when echo cancellation stays off.
    config.extraFlag = echoCancel ? 0 : 1;
    return config;
}

std::string talk::status_text(int32_t status)
{
    // An empty result means there is nothing to tell the caller, and `deliver` drops it.
    if (status != VNNetMsgDualtalkClosed) return std::string();
    Json::Value object(Json::objectValue);
    object["status"] = "talk close";
    return vnwrap::write_json(object);
}

std::string talk::level_text(int record, int play)
{
    // Large enough for any pair of 32-bit values: 28 fixed characters, two numbers of at most 11
    // and the ending null make 51.
    char text[64];
    std::snprintf(text, sizeof text, "{\"record db\": %d, \"play db\": %d}", record, play);
    return text;
}

int talk::start(const char* json, vn_json_callback callback, void* user)
{
    stop();
    Json::Value request;
    if (!vnwrap::parse_object(json, request)) {
        vnwrap::log_line("[%s] call <talk start> error:vn_parse_json_error\n", tag_.c_str());
        return -3;
    }
    player_ = VNPlayCreatePlayInstance(VNPLAY_KIND_DUAL_TALK);
    play_handle_.store(player_);
    if (player_ == nullptr) return -1;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        result_cb_ = callback;
        user_ = user;
    }
    const mode_flags flags = flags_for(vnwrap::read_string(request, "talk mode"));
    VNNetDualtalkParam param;
    // Fields not assigned below reach the SDK as zero.
    std::memset(&param, 0, sizeof param);
    param.dataCallback = &talk::VNNetDualtalkDataCallbackFun;
    param.userData = this;
    param.channelTalk = flags.channel_talk;
    param.fullDuplex = flags.full_duplex;
    param.analogAudio = flags.analog_audio;
    param.channel = vnwrap::read_uint(request, "channel");
    param.statusCallback = &talk::VNNetDualtalkStatusCallbackFun;
    // Set before the link opens: its first status may arrive before the start returns.
    running_.store(true);
    net_handle_ = VNNetStartDualtalk(login_handle_, &param);
    if (net_handle_ == nullptr) {
        running_.store(false);
        vnwrap::log_line("[%s] call <talk start> result:fail\n", tag_.c_str());
        return -1;
    }
    VNPlayRegisterSetDualCallback(player_, &talk::DUAL_SPEAK_CALLBACK_FUN, this);
    VNPlayRegisterSetAudioDbCallback(player_, &talk::AudioDbCallbackFun, this);
    // The microphone starts after `net_handle_` is set, because its frames are dropped while that
    // is null.
    AudioTalkConfig_t config = audio_config(request);
    if (VNPlayStartDualTalk(player_, &config) != 0) {
        // Without a microphone the device would wait on a talk that never says anything.
        stop();
        vnwrap::log_line("[%s] call <talk start> error:microphone did not start\n", tag_.c_str());
        return -1;
    }
    vnwrap::log_line("[%s] call <talk start> result:success\n", tag_.c_str());
    return 0;
}

int talk::stop()
{
    // Any one of the three calls for a teardown: a start whose link did not open leaves only a
    // player. On a fresh object all are unset, so the stop at the head of the first start returns
    // here and keeps the connection use.
    if (!running_.load() && net_handle_ == nullptr && player_ == nullptr) return 0;
    running_.store(false);
    // Returns once no microphone frame is being sent.
    if (player_ != nullptr) VNPlayStopDualTalk(player_);
    // Returns once its receive thread has left the data and status callbacks.
    if (net_handle_ != nullptr) VNNetStopDualtalk(&net_handle_);
    net_handle_ = nullptr;
    if (player_ != nullptr) {
        VNPlayDestroyPlayInstance(player_);
        player_ = nullptr;
        play_handle_.store(nullptr);
    }
    {
        // Waits for a `deliver` that passed its check before `running_` was cleared; afterwards
        // the caller's `user` pointer is no longer used.
        std::lock_guard<std::mutex> lock(mutex_);
        result_cb_ = nullptr;
        user_ = nullptr;
    }
    // The link is closed: the connection may go now.
    use_.reset();
    login_handle_ = nullptr;
    vnwrap::log_line("[%s] call <talk stop> result:success\n", tag_.c_str());
    return 0;
}

void talk::deliver(const std::string& text)
{
    if (text.empty()) return;
    std::lock_guard<std::mutex> lock(mutex_);
    // Tested again under the lock, as a stop may have begun since the SDK callback made its own
    // test. The caller's callback runs with `mutex_` held, so it must not start or stop this talk.
    if (running_.load() && result_cb_ != nullptr) result_cb_(text.c_str(), user_);
}

void talk::VNNetDualtalkDataCallbackFun(void* frame, uint32_t size, void* user)
{
    auto* self = static_cast<talk*>(user);
    // `player_` is set before `running_` becomes true and outlives the link, so frames arriving
    // while the start is still under way already have a player.
    if (self == nullptr || !self->running_.load() || self->player_ == nullptr) return;
    VNPlayInputNetFrame(self->player_, frame, int(size));
}

void talk::VNNetDualtalkStatusCallbackFun(int32_t status, void* user)
{
    auto* self = static_cast<talk*>(user);
    if (self == nullptr || !self->running_.load()) return;
    self->deliver(status_text(status));
}

int talk::DUAL_SPEAK_CALLBACK_FUN(int /*size*/, const char* frame, void* user)
{
    auto* self = static_cast<talk*>(user);
    if (self == nullptr || frame == nullptr || !self->running_.load() || self->net_handle_ == nullptr) return 0;
    // The frame's own head carries its length.
    VNNetSendDualtalkData(self->net_handle_, frame);
    return 0;
}

void talk::AudioDbCallbackFun(int record, int play, void* user)
{
    auto* self = static_cast<talk*>(user);
    if (self == nullptr || !self->running_.load()) return;
    self->deliver(level_text(record, play));
}
