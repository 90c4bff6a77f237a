/*
 * Turns one JSON request into at most one SDK command. The call operator parses the text and picks
 * the normal or preset path by "ptz type"; each path looks the operation up in its own table,
 * checks channel and handle, fills a zeroed request record and sends it. Everything is checked
 * before the SDK is called, so a refused request never reaches the camera.
 */
#include "onvif_ptz_control_impl.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "VNOnvif.h"
#include "json_read.h"

namespace {

constexpr int kAccepted = 0;
constexpr int kRefused = -1;
constexpr int kBadJson = -3;
constexpr int kPtzRefused = -12;
constexpr uint32_t kChannelLimit = 2147483648u;

struct Operation {
    const char* name;
    uint32_t command;
};

// Names must match exactly, case and spaces included: "up left" gives command 5, "Up Left" gives
// none.
constexpr Operation kNormalOperations[] = {
    {"up", 1},          {"down", 2},        {"left", 3},         {"right", 4},
    {"up left", 5},     {"up right", 6},    {"down left", 7},    {"down right", 8},
    {"zoom in", 11},    {"zoom out", 12},   {"focus near", 13},  {"focus far", 14},
    {"iris open", 15},  {"iris close", 16}, {"auto scan", 21},   {"scan line", 51},
};

constexpr Operation kPresetOperations[] = {
    {"set", 91},
    {"clear", 92},
    {"call", 93},
};

// The table size is deduced, so both tables can use this and grow freely. When no name matches,
// command is left unchanged.
template <std::size_t N>
bool FindCommand(const Operation (&table)[N], const std::string& name, uint32_t& command)
{
    for (const Operation& op : table) {
        if (name == op.name) {
            command = op.command;
            return true;
        }
    }
    return false;
}

int Send(void* sdkHandle, uint32_t command, const PTZControlReq& request)
{
    // The SDK signals success with a nonzero value, the reverse of this wrapper's 0.
    return VNOnvifPTZControl(sdkHandle, command, &request) != 0 ? kAccepted : kRefused;
}

// The request's channel, or false for one that is negative or 2^31 and more (a negative
// number stands for such a channel).
bool ReadChannel(const Json::Value& request, uint32_t& channel)
{
    // The sign is read separately, so -1 is refused whatever the unsigned read makes of it;
    // 2147483647 is the highest channel that passes.
    int32_t signedChannel = 0;
    const bool negative = vnwrap::find_int(request, "channel", signedChannel) && signedChannel < 0;
    channel = vnwrap::read_uint(request, "channel");
    return !negative && channel < kChannelLimit;
}

int Normal(const Json::Value& request, void* sdkHandle)
{
    uint32_t channel = 0;
    const bool channelValid = ReadChannel(request, channel);
    const int32_t speed = vnwrap::read_int(request, "speed");
    uint32_t command = 0;
    if (!FindCommand(kNormalOperations, vnwrap::read_string(request, "operation"), command)) return kPtzRefused;
    if (sdkHandle == nullptr || !channelValid) return kPtzRefused;

    PTZControlReq ptz;
    std::memset(&ptz, 0, sizeof ptz);
    ptz.channel = channel;
    // Only the exact text "stop" gives 1; a missing or different flag counts as a start.
    ptz.flag = vnwrap::read_string(request, "flag") == "stop" ? 1u : 0u;
    ptz.speed = static_cast<uint32_t>(speed);
    return Send(sdkHandle, command, ptz);
}

int Preset(const Json::Value& request, void* sdkHandle)
{
    uint32_t channel = 0;
    const bool channelValid = ReadChannel(request, channel);
    const int32_t index = vnwrap::read_int(request, "index");
    uint32_t command = 0;
    if (!FindCommand(kPresetOperations, vnwrap::read_string(request, "operation"), command)) return kPtzRefused;
    if (sdkHandle == nullptr || !channelValid || index < 0) return kPtzRefused;

    PTZControlReq ptz;
    // Speed is not set for a preset and stays 0 through this.
    std::memset(&ptz, 0, sizeof ptz);
    ptz.channel = channel;
    // Index 0 is sent as 1. Converting before adding keeps the largest index, 2147483647, from
    // overflowing a signed int.
    ptz.flag = static_cast<uint32_t>(index) + 1u; // preset numbers count from 1
    return Send(sdkHandle, command, ptz);
}

}  // namespace

int onvif_ptz_control_impl::operator()(const char* json, void* sdkHandle) const
{
    Json::Value request;
    if (!vnwrap::parse_object(json, request)) return kBadJson;
    const std::string type = vnwrap::read_string(request, "ptz type");
    if (type == "normal") return Normal(request, sdkHandle);
    if (type == "preset") return Preset(request, sdkHandle);
    return kPtzRefused; // "cruise" among them
}
