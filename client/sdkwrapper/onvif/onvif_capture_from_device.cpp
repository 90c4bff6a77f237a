/*
 * Checks a snapshot request, copies it into the SDK's parameter record and queues it with the SDK.
 */
#include "onvif_capture_from_device.h"

#include <cstring>
#include <string>

#include "VNOnvif.h"
#include "json_read.h"

namespace {
constexpr int kRefused = -1;
constexpr int kBadJson = -3;
constexpr int kNotLoggedIn = -13;
constexpr uint64_t kCaptureOption = 8; // as for the maker's devices
}  // namespace

int onvif_capture_from_device::operator()(const char* json, void* sdkHandle) const
{
    Json::Value request;
    if (!vnwrap::parse_object(json, request)) return kBadJson;
    const uint32_t channel = vnwrap::read_uint(request, "channel");
    const std::string picture = vnwrap::read_string(request, "picture name");
    // Tested after parsing, so a malformed request answers -3 even when nobody is logged in.
    if (sdkHandle == nullptr) return kNotLoggedIn;

    VNNetDevCaptureParam param;
    std::memset(&param, 0, sizeof param);
    // A name as long as the field is refused too, because the last zeroed byte must remain as
    // terminator.
    if (picture.size() >= sizeof param.path) return kRefused;
    param.channel = channel;
    std::memcpy(param.path, picture.data(), picture.size());
    param.option = kCaptureOption;
    return VNOnvifAsyncCapture(sdkHandle, &param) != 0 ? 0 : kRefused;
}
