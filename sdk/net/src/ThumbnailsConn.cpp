/*
 * Splits thumbnail handling between two tasks joined by a queue. The hooks run on the receive task
 * and copy the record and frame into an Item, because the buffers they are given are used again
 * for later packets. The write task takes the items in order, and Deliver() turns each into a
 * file, a status and a callback. OnFinished() queues an end item behind everything else, which is
 * how the write task learns that no more will come.
 */
#include "ThumbnailsConn.h"

#include <cstring>
#include <string>

#include "PictureFile.h"
#include "VNFrameHead.h"

namespace vnnet {

std::atomic<int32_t> s_vnnet_global_index{0};

namespace {

// The two flags mean that an end packet closes only its own round, so open entries are asked for
// again, and that a failed request waits even in the last round.
const ThumbnailKind kPlaybackKind{811,   sizeof(NewRecordDetailRsp), kPlaybackThumbnailRecordBytes,
                                  offsetof(PlaybackThumbnailRsp, FrameSize), false, true,
                                  "===brixo, thunmbails send :%d\n", "===brixo, thunmbails recv :%d\n"};

}  // namespace

CThumbnailsConn::CThumbnailsConn(DevConnection& connection, const VNNetPlaybackThumbnailsParam& param)
    : CThumbnailSessionBase(connection, kPlaybackKind, param.list_param, param.list_param_size, param.folder),
      m_callback(param.callback),
      m_user(param.userData),
      m_picType(param.picType)
{
}

CThumbnailsConn::~CThumbnailsConn()
{
    // The qualified call runs this class's Stop(), so the write task has ended before the queue
    // and events it uses are destroyed.
    CThumbnailsConn::Stop();
}

bool CThumbnailsConn::Start()
{
    // This must come before the write task exists: a reset after a quick end of that task would
    // wipe out its signal and leave Stop() waiting forever.
    m_writeEnded.Reset();
    if (!DevSession::Start()) {
        m_writeEnded.Set();
        return false;
    }
    if (AddTask(&CThumbnailsConn::DecodeFun, this) != 0) {
        m_writeEnded.Set();
        DevSession::Stop();
        return false;
    }
    m_writeStarted = true;
    return true;
}

void CThumbnailsConn::Stop()
{
    DevSession::Stop();
    if (m_writeStarted) {
        // The write task waits without a time limit on an empty queue, so it has to be woken to
        // look at m_running again.
        m_itemEvent.Set();
        m_writeEnded.Wait(CSyncEvent::kInfinite);
        // A second Stop(), such as the destructor's, then skips the wait.
        m_writeStarted = false;
    }
    std::lock_guard<std::mutex> lock(m_queueLock);
    m_items.clear();
}

void CThumbnailsConn::Queue(Item item)
{
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        m_items.push_back(std::move(item));
    }
    m_itemEvent.Set();
}

void CThumbnailsConn::OnNoPicture(const uint8_t* record)
{
    Item item;
    // An item of exactly 112 bytes has no frame; Deliver() tells this from the size alone.
    item.bytes.assign(record, record + kPlaybackThumbnailRecordBytes);
    Queue(std::move(item));
}

void CThumbnailsConn::OnPicture(const uint8_t* record, const uint8_t* frame, uint32_t frameBytes)
{
    Queue(PictureItem(record, frame, frameBytes, false));
}

void CThumbnailsConn::OnUnpaired(const uint8_t* record, const uint8_t* frame, uint32_t frameBytes)
{
    // Marked before it is queued: once queued, the writer thread may already have taken it.
    Queue(PictureItem(record, frame, frameBytes, true));
}

CThumbnailsConn::Item CThumbnailsConn::PictureItem(const uint8_t* record, const uint8_t* frame, uint32_t frameBytes,
                                                   bool unpaired)
{
    Item item;
    item.unpaired = unpaired;
    item.bytes.reserve(kPlaybackThumbnailRecordBytes + frameBytes);
    item.bytes.assign(record, record + kPlaybackThumbnailRecordBytes);
    item.bytes.insert(item.bytes.end(), frame, frame + frameBytes);
    return item;
}

void CThumbnailsConn::OnFinished()
{
    Item end;
    end.end = true;
    Queue(std::move(end));
}

long CThumbnailsConn::DecodeFun(void* self)
{
    auto* session = static_cast<CThumbnailsConn*>(self);
    session->NetDecodeVideoFrame();
    // The last touch of the session: Stop() may free it as soon as this is set.
    session->m_writeEnded.Set();
    return 0;
}

void CThumbnailsConn::NetDecodeVideoFrame()
{
    bool endSeen = false;
    while (!endSeen && m_running) {
        m_itemEvent.Wait(CSyncEvent::kInfinite);
        // Several items may have been queued by the time the task wakes, so it empties the queue
        // before it waits again.
        while (!endSeen && m_running) {
            Item item;
            {
                std::lock_guard<std::mutex> lock(m_queueLock);
                if (m_items.empty()) break;
                item = std::move(m_items.front());
                m_items.pop_front();
            }
            if (item.end) {
                // The null result marks the end of the list. It is left out when m_running is
                // cleared before the end item is reached.
                if (m_callback != nullptr) m_callback(nullptr, m_user);
                endSeen = true;
            } else {
                Deliver(item);
            }
        }
    }
}

void CThumbnailsConn::Deliver(Item& item)
{
    PlaybackThumbnailRsp record;
    std::memcpy(&record, item.bytes.data(), sizeof record);
    uint8_t* frame = item.bytes.size() > sizeof record ? item.bytes.data() + sizeof record : nullptr;
    std::string path;
    uint32_t status = kThumbnailStatusBadType;
    // This test has to be first: a frame without a record carries an all-zero record, whose
    // FrameSize of 0 would otherwise report it as having no picture.
    if (item.unpaired) {
        status = kThumbnailStatusBadType;
    } else if (record.FrameSize == 0 || frame == nullptr) {
        status = kThumbnailStatusNoPicture;
    } else if (record.picType == kPictureTypeJpeg || record.picType == kPictureTypePng) {
        // The pairing checked that the frame holds its head and FrameSize picture bytes.
        const auto* head = reinterpret_cast<const VNFrameHead*>(frame);
        const bool png = record.picType == kPictureTypePng;
        // The number is used up even when the write fails, so names may have gaps. Number 7 as PNG
        // in folder "thumbs" becomes "thumbs/7.png".
        const std::string name = PictureName(std::to_string(++s_vnnet_global_index), png);
        if (CPictureFile::Write(name, frame + VN_FRAME_HEAD_SIZE, head->FrameSize)) {
            path = name;
            status = png ? kThumbnailStatusPng : kThumbnailStatusJpeg;
        } else {
            status = kThumbnailStatusNoFile;
        }
    }
    ThumbnailsDecode decode{};
    // The result points into locals and the item's bytes, so the callback must copy whatever it
    // wants to keep.
    decode.rsp = &record;
    decode.frame = frame;
    decode.status = status;
    decode.path = path.empty() ? nullptr : path.c_str();
    if (m_callback != nullptr) m_callback(&decode, m_user);
}

}  // namespace vnnet
