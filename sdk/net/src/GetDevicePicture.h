#ifndef VNNET_GET_DEVICE_PICTURE_H
#define VNNET_GET_DEVICE_PICTURE_H

// The device picture session: sends the caller's picture request (message 277) on a
// socket of its own and hands every picture frame the device sends to the data callback;
// the end of the pictures, refusals and the session's end go to the status callback. Up to
// three attempts. Owned by the caller through its handle.
//
// Threads: one task; both callbacks come on it.

#include <cstdint>

#include "DevSession.h"
#include "VNNet.h"

namespace vnnet {

constexpr uint16_t kMsgTypeDevicePicture = 277;
constexpr uint32_t kPictureBlockBytes = 64;
constexpr uint32_t kPictureLoginIdOffset = 32;
constexpr uint32_t kPictureAttempts = 3;
constexpr uint32_t kPictureSocketTimeoutMs = 5000;  // send and receive
constexpr int kPictureRecvBufferBytes = 1048576;
constexpr uint8_t kPictureKindJpeg = 5;
constexpr uint8_t kPictureKindOther = 1;

static_assert(sizeof(VNNetPictureFrameInfo) == 88, "picture frame record is 88 bytes");

class GetDevicePicture : public DevSession {
public:
    GetDevicePicture(DevConnection& connection, const VNNetGetPictureParam& param);
    ~GetDevicePicture() override;

    // The bytes of the caller's block that are sent: its first u32, at most 64.
    static uint32_t SentLength(const void* block);

protected:
    void Run() override;

private:
    // Receives the pictures of an accepted request; false when the device said it was done.
    bool ReceivePictures();
    void Report(uint32_t status);

    uint8_t m_block[kPictureBlockBytes] = {};
    uint32_t m_length;
    VNNetGetPictureDataCallbackFun m_dataCallback;
    VNNetGetPictureStatusCallbackFun m_statusCallback;
    void* m_user;
};

}  // namespace vnnet

#endif
