#ifndef VNNET_THUMBNAILS_CONN_H
#define VNNET_THUMBNAILS_CONN_H

// Playback thumbnails: one picture per record file of a record search. The receive task
// queues each answered entry; a write task stores the pictures under names from a
// process-wide counter and calls back, so that slow file writing never holds up the socket.
// Owned by the caller through its handle.
//
// Threads: callbacks come on the write task. The queue lock guards the item queue only and
// is never held while an item is written or reported.

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "ThumbnailSessionBase.h"
#include "VNNet.h"

namespace vnnet {

constexpr uint32_t kPlaybackThumbnailRecordBytes = sizeof(PlaybackThumbnailRsp);  // 112
constexpr uint8_t kPictureTypeJpeg = 1;
constexpr uint8_t kPictureTypePng = 2;

static_assert(kPlaybackThumbnailRecordBytes == 112, "playback thumbnail record is 112 bytes");
static_assert(offsetof(PlaybackThumbnailRsp, FrameSize) == 4, "picture length at 4");
static_assert(offsetof(PlaybackThumbnailRsp, picType) == 8, "picture type at 8");
static_assert(offsetof(PlaybackThumbnailRsp, entry) == 64, "request entry at 64");

// The process-wide counter that names playback thumbnails; the first picture gets 1.
extern std::atomic<int32_t> s_vnnet_global_index;

class CThumbnailsConn : public CThumbnailSessionBase {
public:
    CThumbnailsConn(DevConnection& connection, const VNNetPlaybackThumbnailsParam& param);
    ~CThumbnailsConn() override;

    bool Start() override;
    void Stop() override;

protected:
    void OnNoPicture(const uint8_t* record) override;
    void OnPicture(const uint8_t* record, const uint8_t* frame, uint32_t frameBytes) override;
    void OnUnpaired(const uint8_t* record, const uint8_t* frame, uint32_t frameBytes) override;
    void OnFinished() override;

private:
    struct Item {
        bool end = false;
        bool unpaired = false;
        std::vector<uint8_t> bytes;  // the record (112 bytes), then the picture frame
    };

    // The record followed by the frame, as one queued item.
    static Item PictureItem(const uint8_t* record, const uint8_t* frame, uint32_t frameBytes, bool unpaired);
    static long DecodeFun(void* self);
    void NetDecodeVideoFrame();
    void Deliver(Item& item);
    void Queue(Item item);

    VNNetPlaybackThumbnailsCallbackFun m_callback;
    void* m_user;
    uint32_t m_picType;
    std::mutex m_queueLock;  // guards m_items
    std::deque<Item> m_items;
    CSyncEvent m_itemEvent{false, false};
    CSyncEvent m_writeEnded{true, true};
    bool m_writeStarted = false;
};

}  // namespace vnnet

#endif
