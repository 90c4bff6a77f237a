/*
 * Feeds devices found by an ONVIF SDK search to a caller's callback as JSON. Starting a search
 * allocates a context holding the callback and user pointer and gives it to the SDK as user data;
 * the SDK passes it back to the result callback for each device. The class is all static, so the
 * flag, handle and context are shared by the whole process.
 */
#include "onvif_search_modify.h"

#include <cctype>

#include <json/json.h>

#include "VNOnvif.h"
#include "json_read.h"
#include "login_response.h"

// The caller's result callback and user pointer for one search; owned here, freed only
// after the SDK's stop has returned, so no SDK thread can still be reading it.
struct onvif_search_modify::search_context {
    vn_json_callback callback = nullptr;
    void* user = nullptr;
};

std::atomic<bool> onvif_search_modify::bsearch_{false};
void* onvif_search_modify::search_device_handle_ = nullptr;
onvif_search_modify::search_context* onvif_search_modify::context_ = nullptr;

namespace {

const char* network_mode_text(int32_t mode)
{
    switch (mode) {
    case 0:
        return "dhcp";
    case 1:
        return "pppoe";
    case 2:
        return "static";
    default:
        return "unknown";
    }
}

template <std::size_t N>
std::string text_of(const char (&field)[N])
{
    // N is deduced from the array type, so the size passed on always matches the field.
    return vnwrap::field_text(field, N);
}

}  // namespace

int onvif_search_modify::search_device_start(const char*, vn_json_callback callback, void* user)
{
    // A null user pointer is refused as well, so a caller without state of its own must still pass
    // something non-null.
    if (callback == nullptr || user == nullptr) {
        return -1;
    }
    // Must come before context_ and the handle are overwritten, or the earlier context would leak
    // and its search could no longer be stopped.
    search_device_stop();
    context_ = new search_context{callback, user};
    VNNetSearchDevParam param{};
    param.callback = &onvif_search_modify::search_device_callback_process;
    param.userData = context_;
    // Set before the SDK starts: a result may arrive on its thread before the start call returns,
    // and the callback drops results while the flag is false.
    bsearch_ = true;
    search_device_handle_ = RORirurUearchDevStart(&param);
    return 0;
}

int onvif_search_modify::search_device_stop()
{
    if (bsearch_) {
        RORirurUearchDevStop(&search_device_handle_);
    }
    delete context_;
    // Cleared so that a second stop deletes null, which does nothing, instead of the same context
    // again.
    context_ = nullptr;
    return 0;
}

void onvif_search_modify::search_device_callback_process(const SearchDevRsp* device, void* context)
{
    const auto* ctx = static_cast<const search_context*>(context);
    if (ctx == nullptr || !bsearch_ || ctx->callback == nullptr) {
        return;
    }
    // Copied first: the caller's callback may stop the search, which frees the context.
    const vn_json_callback callback = ctx->callback;
    void* user = ctx->user;
    if (device == nullptr) {
        callback(nullptr, user);
        return;
    }
    // The JSON text is a temporary that dies when this statement ends, so the callback must copy
    // what it wants to keep.
    callback(device_json(*device).c_str(), user);
}

std::string onvif_search_modify::device_json(const SearchDevRsp& device)
{
    Json::Value value(Json::objectValue);
    value["ip"] = text_of(device.ip);
    value["netmask"] = text_of(device.netmask);
    value["gateway"] = text_of(device.gateway);
    value["dns1"] = text_of(device.dns1);
    value["dns2"] = text_of(device.dns2);
    value["media port"] = Json::UInt(device.mediaPort);
    value["web port"] = Json::UInt(device.webPort);
    value["network mode"] = network_mode_text(device.netMode);
    value["device type"] = text_of(device.devType);
    value["device type ull"] = Json::UInt64(device.devTypeCode);
    value["device version"] = text_of(device.version);
    value["device name"] = text_of(device.devName);
    value["mac addr"] = text_of(device.mac);
    value["channel number"] = Json::UInt(device.channelCount);
    // An id that does not begin with a letter or digit is reported as an empty text. The cast is
    // needed because isalnum is undefined for negative char values.
    const bool hasP2pId = std::isalnum(static_cast<unsigned char>(device.p2pId[0])) != 0;
    value["p2p id"] = hasP2pId ? text_of(device.p2pId) : std::string();
    return vnwrap::write_json(value);
}
