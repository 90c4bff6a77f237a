/*
 * Translates between JSON texts and the network SDK's fixed-layout search and change records. A
 * search allocates a small context that travels through the SDK as user data; each found device
 * comes back to VNNetSearchDevCallbackFun with it, becomes a JSON text and goes to the caller, and
 * the call without a device ends the search and frees the context. A change is a single
 * synchronous step: new_dev_info fills a zeroed record from the request, and modify sends it and
 * maps the SDK's answer to a return code.
 */
#include "search_modify.h"

#include <cstring>

#include "connection.h"
#include "json_read.h"
#include "wrapper_log.h"

namespace {

// Owned by one search from its start until the SDK's end-of-search call.
struct search_context {
    vn_json_callback callback = nullptr;
    void* user = nullptr;
};

constexpr const char* kSettingsTag = "12";

// A fixed-width text field of a device record, which need not be terminated.
std::string field_text(const char* field, std::size_t width)
{
    // strnlen stops at the field's width, so a text that fills the whole field is not read past
    // its end.
    return std::string(field, strnlen(field, width));
}

const char* mode_name(int32_t mode)
{
    switch (mode) {
    case 0: return "dhcp";
    case 1: return "pppoe";
    case 2: return "static";
    default: return "unknown";
    }
}

// The reverse of mode_name, except that a missing or unknown name gives 0, the code of dhcp.
uint8_t mode_code(const std::string& name)
{
    if (name == "pppoe") return 1;
    if (name == "static") return 2;
    return 0;
}

// Plain range checks, so the result does not depend on the locale and a negative char needs no
// cast.
bool is_ascii_alnum(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

template <std::size_t N>
void copy_text(char (&field)[N], const std::string& text)
{
    // Writes no terminator and leaves the rest of the field alone, so the record must be zeroed
    // beforehand; a text as long as the field fills it to the last byte.
    std::memcpy(field, text.data(), std::min(text.size(), N));
}

template <typename T>
void read_address(const Json::Value& request, const char* key, T& field)
{
    // The result is ignored on purpose of the flow: a missing or malformed address leaves the
    // field as it was, which is all zero in new_dev_info.
    search_modify::parse_address(vnwrap::read_string(request, key), field);
}

}  // namespace

bool search_modify::parse_address(const std::string& text, uint8_t (&out)[4])
{
    // Collected apart from out, so that a text that fails at its last number has changed nothing.
    uint8_t parts[4] = {};
    std::size_t part = 0;
    std::size_t digits = 0;
    unsigned value = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const char c = i < text.size() ? text[i] : '.';
        if (c == '.') {
            // No digits rejects an empty text and "1..2.3"; four parts already stored rejects a
            // fifth number.
            if (digits == 0 || part == 4) return false;
            parts[part++] = uint8_t(value);
            digits = 0;
            value = 0;
        } else if (c >= '0' && c <= '9') {
            value = value * 10 + unsigned(c - '0');
            // Checked on each digit, so value cannot overflow: "256" fails by value and "0001" by
            // length.
            if (++digits > 3 || value > 255) return false;
        } else {
            return false;
        }
    }
    // A text with too few numbers ends here: "10.0.0" has stored only three.
    if (part != 4) return false;
    std::memcpy(out, parts, sizeof parts);
    return true;
}

int search_modify::search(const char* json, vn_json_callback callback, void* user)
{
    Json::Value request;
    if (!vnwrap::parse_object(json, request)) {
        vnwrap::log_line("[:] call <searh_device> error:vn_parse_json_error\n");
        return -3;
    }
    VNNetSearchDevParam param;
    std::memset(&param, 0, sizeof param);
    // A lambda without captures converts to the plain function pointer the SDK takes; it drops the
    // callback's return value.
    param.callback = [](const SearchDevRsp* device, void* context) { VNNetSearchDevCallbackFun(device, context); };
    param.oemType = int8_t(oem_code_of(vnwrap::read_string(request, "oem type")));
    const std::string start = vnwrap::read_string(request, "start ip");
    const std::string stop = vnwrap::read_string(request, "stop ip");
    // Without a callback nothing would ever release a context.
    param.userData = callback != nullptr ? new search_context{callback, user} : nullptr;
    // A range needs both ends; with only one given the search falls back to the normal one.
    if (!start.empty() && !stop.empty()) {
        copy_text(param.startAddress, start);
        copy_text(param.stopAddress, stop);
        // copy_text may have filled the whole field, so the last byte is given up to keep the
        // address terminated.
        param.startAddress[sizeof param.startAddress - 1] = '\0';
        param.stopAddress[sizeof param.stopAddress - 1] = '\0';
        VNNetSearchDevPoint2Point(&param);
        vnwrap::log_line("[:] call <searh_device udp_point_to_point> result:success\n");
    } else {
        VNNetSearchDev(&param);
        vnwrap::log_line("[:] call <searh_device normal> result:success\n");
    }
    return 0;
}

int search_modify::VNNetSearchDevCallbackFun(const SearchDevRsp* device, void* context)
{
    auto* search = static_cast<search_context*>(context);
    if (search == nullptr || search->callback == nullptr) return 1;
    // The context must not be touched after this branch. The caller gets its null text first,
    // since the user pointer is read from the context.
    if (device == nullptr) {
        search->callback(nullptr, search->user);
        delete search;
        return 1;
    }
    const std::string text = vnwrap::write_json(found_device(*device));
    // The text is a local string, so the pointer is good only until the callback returns.
    search->callback(text.c_str(), search->user);
    return 1;
}

Json::Value search_modify::found_device(const SearchDevRsp& d)
{
    Json::Value out(Json::objectValue);
    out["ip"] = field_text(d.ip, sizeof d.ip + sizeof d.reserved0);
    out["netmask"] = field_text(d.netmask, sizeof d.netmask);
    out["gateway"] = field_text(d.gateway, sizeof d.gateway);
    out["dns1"] = field_text(d.dns1, sizeof d.dns1);
    out["dns2"] = field_text(d.dns2, sizeof d.dns2);
    out["media port"] = Json::UInt(uint32_t(d.mediaPort));
    out["web port"] = Json::UInt(uint32_t(d.webPort));
    out["network mode"] = mode_name(d.netMode);
    out["device type"] = field_text(d.devType, sizeof d.devType);
    out["device type ull"] = Json::UInt64(d.devTypeCode);
    out["device version"] = field_text(d.version, sizeof d.version);
    out["device name"] = field_text(d.devName, sizeof d.devName);
    out["mac addr"] = field_text(d.mac, sizeof d.mac);
    out["channel number"] = Json::UInt(uint32_t(d.channelCount));
    out["analogy channel number"] = Json::Int(d.analogChannelCount);
    // The first byte decides whether the field holds an identifier at all; otherwise the key is
    // still present, with an empty text.
    out["p2p id"] = is_ascii_alnum(d.p2pId[0]) ? field_text(d.p2pId, sizeof d.p2pId) : std::string();
    return out;
}

VNNetNewDevInfoParam search_modify::new_dev_info(const Json::Value& request)
{
    VNNetNewDevInfoParam p;
    // Zeroing gives the copies below their terminators and padding, and gives absent or malformed
    // values a defined 0.
    std::memset(&p, 0, sizeof p);
    copy_text(p.tag, kSettingsTag);
    copy_text(p.userName, vnwrap::read_string(request, "user"));
    copy_text(p.password, vnwrap::read_string(request, "password"));
    read_address(request, "original ip", p.curIp);
    read_address(request, "change ip", p.newIp);
    read_address(request, "netmask", p.netmask);
    read_address(request, "gateway", p.gateway);
    read_address(request, "dns1", p.dns1);
    read_address(request, "dns2", p.dns2);
    copy_text(p.mac, vnwrap::read_string(request, "mac addr"));
    const Json::Value& type = request["device type ull"];
    // A missing key reads as a JSON null and fails this test like a text or a negative number
    // does, so the code stays 0 and nothing is converted by force.
    if (type.isUInt64()) p.devTypeCode = type.asUInt64();
    p.mediaPort = vnwrap::read_int(request, "media port");
    p.webPort = vnwrap::read_int(request, "web port");
    p.netMode = mode_code(vnwrap::read_string(request, "network mode"));
    p.option1 = 1;
    p.option2 = 0;
    p.pointToPoint = vnwrap::read_bool(request, "point to point") ? 1 : 0;
    return p;
}

int search_modify::modify(const char* json)
{
    Json::Value request;
    if (!vnwrap::parse_object(json, request)) {
        vnwrap::log_line("[:] call <modify_device> error:vn_parse_json_error\n");
        return -3;
    }
    VNNetNewDevInfoParam record = new_dev_info(request);
    // The record is passed by address and lives on this stack frame; any non-zero answer counts as
    // delivered.
    const uint8_t delivered = VNNetSetNewDevInfoEx(&record);
    // The record held the password in clear; it does not outlive the call.
    std::memset(record.password, 0, sizeof record.password);
    if (delivered != 0) {
        vnwrap::log_line("[:] call <modify_device> result:success\n");
        return 0;
    }
    vnwrap::log_line("[:] call <modify_device> result:fail\n");
    return -1;
}
