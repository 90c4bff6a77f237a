#ifndef VNNET_CHANNEL_THUMBNAILS_CONN_H
#define VNNET_CHANNEL_THUMBNAILS_CONN_H

// Channel thumbnails: one current picture per entry of a channel list, each stored under a
// name from the current time in milliseconds and reported at once. One task receives,
// writes and calls back. Owned by the caller through its handle.

#include <cstdint>

#include "ThumbnailSessionBase.h"
#include "VNNet.h"

namespace vnnet {

constexpr uint32_t kChannelThumbnailRecordBytes = sizeof(ChannelThumbnailRsp);  // 40
constexpr uint8_t kChannelPictureTypePng = 2;

static_assert(kChannelThumbnailRecordBytes == 40, "channel thumbnail record is 40 bytes");
static_assert(offsetof(ChannelThumbnailRsp, picSize) == 12, "picture length at 12");
static_assert(offsetof(ChannelThumbnailRsp, picType) == 17, "picture type at 17");

class CChannelThumbnailsConn : public CThumbnailSessionBase {
public:
    CChannelThumbnailsConn(DevConnection& connection, const VNNetChannelThumbnailsParam& param);
    ~CChannelThumbnailsConn() override;

protected:
    void OnNoPicture(const uint8_t* record) override;
    void OnPicture(const uint8_t* record, const uint8_t* frame, uint32_t frameBytes) override;
    void OnUnpaired(const uint8_t* record, const uint8_t* frame, uint32_t frameBytes) override;
    void OnFinished() override;

private:
    void Report(const uint8_t* record, uint32_t status, const char* path);

    VNNetChannelThumbnailsCallbackFun m_callback;
    void* m_user;
    uint32_t m_picType;
};

}  // namespace vnnet

#endif
