/*
 * Turns one JSON request text into a device command number with its channel, flag, speed and
 * parameter words. Both entry points parse the text; the first then picks a reader by "ptz type",
 * the second goes straight to the lens reader. A reader pulls its keys through small typed
 * look-ups, translates the operation through a constant table where it has one, and fills the
 * caller's command as it goes. It can therefore fail half way, which is why the entry points clear
 * the command before reading and again after a refusal.
 */
#include "ptz_request.h"

#include <cstring>
#include <string>

#include "json_read.h"

namespace vnwrap {

namespace {

constexpr int kPtzBadJson = -3;
constexpr int kPtzRefused = -12;
constexpr uint32_t kPtzZoomCommand = 103;
constexpr uint32_t kPresetSpeedWord = 3;
// "scan line" in the normal table uses this number too; a cruise differs by its fixed speed word
// and the two parameters it fills.
constexpr uint32_t kCruiseCommand = 51;
constexpr uint32_t kCruiseSpeedWord = 1;

struct PtzOperation {
    const char* name;
    uint32_t command;
    uint32_t startFlag;  // the flag word of a start; the lens table's direction
};

// Both zooms share command 103 and differ only in the flag, 1 for in and 0 for out, so their stop
// needs a third value.
constexpr PtzOperation kNormalOperations[] = {
    {"up", 1, 0},          {"down", 2, 0},         {"left", 3, 0},        {"right", 4, 0},
    {"up left", 5, 0},     {"up right", 6, 0},     {"down left", 7, 0},   {"down right", 8, 0},
    {"focus near", 13, 0}, {"focus far", 14, 0},   {"iris open", 15, 0},  {"iris close", 16, 0},
    {"auto scan", 21, 0},  {"scan line", 51, 0},   {"zoom in", 103, 1},   {"zoom out", 103, 0},
};

constexpr PtzOperation kPresetOperations[] = {{"call", 93, 0}, {"set", 91, 0}, {"clear", 92, 0}};

constexpr PtzOperation kLensOperations[] = {
    {"zoom out", 103, 0},     {"zoom in", 103, 1}, {"focus near", 104, 0}, {"focus far", 104, 1},
    {"zoom position", 101, 0}, {"focus position", 102, 0}, {"auto focus", 105, 0}, {"restore", 100, 0},
    {"refresh", 107, 0},
};

// Exact, case-sensitive match; null means the operation is unknown and the caller refuses the
// request.
template <std::size_t N>
const PtzOperation* PtzFind(const PtzOperation (&table)[N], const std::string& name)
{
    for (const PtzOperation& op : table) {
        if (name == op.name) return &op;
    }
    return nullptr;
}

// Typed look-ups: a missing key leaves `out` as it is and is accepted unless `required`;
// a key of another type is never accepted.
const Json::Value* PtzFind(const Json::Value& object, const char* key)
{
    // `object` must be a JSON object, which parsing has ensured. A key holding JSON null is still
    // found, so the typed look-ups refuse it instead of taking it as missing.
    return object.find(key, key + std::strlen(key));
}

bool PtzText(const Json::Value& object, const char* key, std::string& out, bool required)
{
    const Json::Value* v = PtzFind(object, key);
    if (v == nullptr) return !required;
    if (!v->isString()) return false;
    out = v->asString();
    return true;
}

bool PtzInt(const Json::Value& object, const char* key, int32_t& out, bool required)
{
    const Json::Value* v = PtzFind(object, key);
    if (v == nullptr) return !required;
    // A fraction such as 2.5 or a number outside the 32-bit signed range, such as 3000000000,
    // fails here.
    if (!v->isInt()) return false;
    out = v->asInt();
    return true;
}

bool PtzUInt(const Json::Value& object, const char* key, uint32_t& out, bool required)
{
    const Json::Value* v = PtzFind(object, key);
    if (v == nullptr) return !required;
    if (!v->isUInt()) return false;
    out = v->asUInt();
    return true;
}

// The channel must be there and stay below 2^31: the device reads it as a signed number.
bool PtzChannel(const Json::Value& object, uint32_t& out)
{
    // Channel 0 is valid, so the start value is negative.
    int32_t channel = -1;
    if (!PtzInt(object, "channel", channel, true) || channel < 0) return false;
    out = uint32_t(channel);
    return true;
}

bool PtzNormal(const Json::Value& request, ptz_command& out)
{
    std::string operation;
    std::string flag;
    int32_t speed = 0;
    if (!PtzText(request, "operation", operation, true) || !PtzText(request, "flag", flag, false) ||
        !PtzInt(request, "speed", speed, false) || !PtzChannel(request, out.request.channel)) {
        return false;
    }
    const PtzOperation* op = PtzFind(kNormalOperations, operation);
    if (op == nullptr) return false;
    out.command = op->command;
    if (flag == "start") {
        out.request.flag = op->startFlag;
    } else {
        // Anything but "start", a missing flag included, is a stop. "left" gives command 3 with
        // flag 0 on start and 1 on stop; "zoom in" gives 103 with 1 on start and 2 on stop, since
        // 1 already means a direction there.
        out.request.flag = op->command == kPtzZoomCommand ? 2u : 1u;
    }
    out.request.speed = uint32_t(speed);
    return true;
}

bool PtzPreset(const Json::Value& request, ptz_command& out)
{
    std::string operation;
    int32_t index = -1;
    if (!PtzText(request, "operation", operation, true) || !PtzInt(request, "index", index, true) || index < 0 ||
        !PtzChannel(request, out.request.channel)) {
        return false;
    }
    const PtzOperation* op = PtzFind(kPresetOperations, operation);
    if (op == nullptr) return false;
    out.command = op->command;
    // Index 0 becomes preset 1. The addition is done unsigned, so the largest index, 2147483647,
    // gives 2147483648 without signed overflow.
    out.request.flag = uint32_t(index) + 1u;  // preset numbers count from 1
    out.request.speed = kPresetSpeedWord;
    return true;
}

// The page names the cruise's speed "line speed"; "speed" wins when both are there.
bool PtzCruise(const Json::Value& request, ptz_command& out)
{
    std::string flag;
    uint32_t time = 0;
    uint32_t speed = 0;
    // Presence alone decides: a "speed" of the wrong type refuses the request even when "line
    // speed" is good.
    const bool hasSpeed = PtzFind(request, "speed") != nullptr;
    if (!PtzText(request, "flag", flag, false) || !PtzUInt(request, "time", time, false) ||
        !PtzUInt(request, hasSpeed ? "speed" : "line speed", speed, false) || !PtzChannel(request, out.request.channel)) {
        return false;
    }
    out.command = kCruiseCommand;
    // Only "stop" stops a cruise; a missing flag starts it, the opposite of the normal operations.
    out.request.flag = flag == "stop" ? 1u : 0u;
    out.request.speed = kCruiseSpeedWord;
    out.request.param[0] = time;
    out.request.param[1] = speed;
    return true;
}

bool PtzLens(const Json::Value& request, ptz_command& out)
{
    std::string type;
    std::string operation;
    std::string flag;
    int32_t speed = 0;
    if (!PtzText(request, "ptz type", type, true) || type != "normal" || !PtzText(request, "operation", operation, true) ||
        !PtzText(request, "flag", flag, false) || !PtzInt(request, "speed", speed, false) ||
        !PtzChannel(request, out.request.channel)) {
        return false;
    }
    const PtzOperation* op = PtzFind(kLensOperations, operation);
    if (op == nullptr) return false;
    out.command = op->command;
    // "focus far" gives 1 on start and 2 on stop. A flag that is neither gives 0, which suits
    // operations sent without one, such as "auto focus".
    out.request.flag = flag == "start" ? op->startFlag : flag == "stop" ? 2u : 0u;
    out.request.speed = uint32_t(speed);  // the target of the position commands
    return true;
}

}  // namespace

ptz_read read_ptz_request(const char* json, ptz_command& out)
{
    out = ptz_command{};
    Json::Value request;
    if (!parse_object(json, request)) return {kPtzBadJson, ""};
    std::string type;
    if (!PtzText(request, "ptz type", type, true)) return {kPtzRefused, ""};
    bool read = false;
    // Points at literals, not into `type`, because the result outlives this function. It is set
    // before the reader runs, so a refused request still reports its kind; an unknown kind leaves
    // it empty.
    const char* kind = "";
    if (type == "normal") {
        kind = "normal";
        read = PtzNormal(request, out);
    } else if (type == "preset") {
        kind = "preset";
        read = PtzPreset(request, out);
    } else if (type == "cruise") {
        kind = "cruise";
        read = PtzCruise(request, out);
    }
    // The reader may already have stored a channel or command, so a refusal hands back a zeroed
    // command.
    if (!read) out = ptz_command{};
    return {read ? 0 : kPtzRefused, kind};
}

ptz_read read_new_ptz_request(const char* json, ptz_command& out)
{
    out = ptz_command{};
    Json::Value request;
    if (!parse_object(json, request)) return {kPtzBadJson, ""};
    const bool read = PtzLens(request, out);
    if (!read) out = ptz_command{};
    return {read ? 0 : kPtzRefused, "normal"};
}

}  // namespace vnwrap
