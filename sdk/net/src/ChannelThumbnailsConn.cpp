/*
 * Supplies the channel-specific hooks of a thumbnail session. Each hook for a record ends in one
 * report to the caller's callback, and a picture is first written to a file whose name the report
 * carries. The end of the session is reported with a null pointer in place of a record.
 */
#include "ChannelThumbnailsConn.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>

#include "PictureFile.h"
#include "VNFrameHead.h"

namespace vnnet {

namespace {

const ThumbnailKind kChannelKind{812,   sizeof(SnapPicForP2PReq), kChannelThumbnailRecordBytes,
                                 offsetof(ChannelThumbnailRsp, picSize), true, false,
                                 "======send :%d\n", "======recv :%d\n"};

// Names come from the time in milliseconds; two pictures in one millisecond would overwrite
// each other, so each takes a stamp above the last one given out in this process.
long long UniqueStampMs()
{
    static std::atomic<long long> last{0};
    const long long now = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
    long long previous = last.load();
    long long next;
    // With 1000 as the last stamp, a clock reading of 1000 gives 1001, and so does one set back to
    // 900. If another thread takes a stamp in between, the exchange fails, reloads `previous` and
    // the next stamp is worked out again.
    do {
        next = std::max(now, previous + 1);
    } while (!last.compare_exchange_weak(previous, next));
    return next;
}

}  // namespace

CChannelThumbnailsConn::CChannelThumbnailsConn(DevConnection& connection, const VNNetChannelThumbnailsParam& param)
    : CThumbnailSessionBase(connection, kChannelKind, param.list_param, param.list_param_size, param.folder),
      m_callback(param.callback),
      m_user(param.userData),
      m_picType(param.picType)
{
}

CChannelThumbnailsConn::~CChannelThumbnailsConn()
{
    // Stopped here and not only in the base destructor, because the task calls hooks that this
    // class overrides.
    Stop();
}

void CChannelThumbnailsConn::Report(const uint8_t* record, uint32_t status, const char* path)
{
    // The record is only a byte pointer, so it is copied into a properly aligned structure. The
    // callback gets the address of this local copy and must not keep it.
    ChannelThumbnailRsp copy;
    std::memcpy(&copy, record, sizeof copy);
    ChannelThumbnailsDecode decode{};
    decode.rsp = &copy;
    decode.status = status;
    decode.path = path;
    if (m_callback != nullptr) m_callback(&decode, m_user);
}

void CChannelThumbnailsConn::OnNoPicture(const uint8_t* record)
{
    Report(record, kThumbnailStatusNoPicture, nullptr);
}

void CChannelThumbnailsConn::OnPicture(const uint8_t* record, const uint8_t* frame, uint32_t)
{
    const auto* head = reinterpret_cast<const VNFrameHead*>(frame);
    // Only type 2 counts as PNG; every other value is named and reported as JPEG.
    const bool png = record[offsetof(ChannelThumbnailRsp, picType)] == kChannelPictureTypePng;
    const std::string name = PictureName(std::to_string(UniqueStampMs()), png);
    if (CPictureFile::Write(name, frame + VN_FRAME_HEAD_SIZE, head->FrameSize)) {
        Report(record, png ? kThumbnailStatusPng : kThumbnailStatusJpeg, name.c_str());
    } else {
        // The name the file was meant to have.
        Report(record, kThumbnailStatusNoFile, name.c_str());
    }
}

void CChannelThumbnailsConn::OnUnpaired(const uint8_t* record, const uint8_t*, uint32_t)
{
    Report(record, kThumbnailStatusBadType, nullptr);
}

void CChannelThumbnailsConn::OnFinished()
{
    // A null decode marks the end, so the callback must test the pointer before it reads a record.
    if (m_callback != nullptr) m_callback(nullptr, m_user);
}

}  // namespace vnnet
