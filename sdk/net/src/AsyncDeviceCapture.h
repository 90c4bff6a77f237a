#ifndef VNNET_ASYNC_DEVICE_CAPTURE_H
#define VNNET_ASYNC_DEVICE_CAPTURE_H

// The asynchronous capture: has the device take a snapshot of a channel (message 306) on a
// socket of its own, receives the picture bytes that follow the answer raw and writes them
// to the caller's path. It reports nothing: the file is the result. Owned by the caller
// through its handle.

#include <cstdint>
#include <string>

#include "DevSession.h"
#include "VNNet.h"

namespace vnnet {

constexpr uint16_t kMsgTypeCapture = 306;
constexpr uint32_t kCaptureBodyBytes = 20;
constexpr uint32_t kCapturePictureMaxBytes = 16777216;
constexpr uint32_t kCapturePathBytes = 260;
constexpr int kCaptureRecvBufferBytes = 1048576;

#pragma pack(push, 1)
struct CaptureRequestBody {
    uint32_t Size;  // 20
    uint32_t LoginId;
    uint32_t Channel;
    uint64_t Option;
};
#pragma pack(pop)
static_assert(sizeof(CaptureRequestBody) == kCaptureBodyBytes, "capture request is 20 bytes");
static_assert(offsetof(CaptureRequestBody, Option) == 12, "capture option at 12");
static_assert(offsetof(VNNetDevCaptureParam, path) == 16, "capture path at 16");
static_assert(sizeof(VNNetDevCaptureParam) == 288, "capture request is 288 bytes");

class CAsyncDeviceCapture : public DevSession {
public:
    CAsyncDeviceCapture(DevConnection& connection, const VNNetDevCaptureParam& param);
    ~CAsyncDeviceCapture() override;

    // Whether the request's path is NUL-terminated within its 260 bytes.
    static bool PathUsable(const VNNetDevCaptureParam& param);
    // The picture length an answer body announces, or 0 when it announces none usable.
    static uint32_t AnnouncedLength(const uint8_t* body, uint32_t size);

protected:
    void Run() override;

private:
    VNNetDevCaptureParam m_request;
    std::string m_path;
};

}  // namespace vnnet

#endif
