/*
 * Asks a device for pictures on a socket of its own and passes each completed frame to the data
 * callback. The constructor copies the request block and puts the login identifier into the copy.
 * Run then makes up to three attempts, each opening the socket with that block and, when the
 * answer carries no refusal, moving on to ReceivePictures. That method feeds packets to a frame
 * assembler until an end marker, a failed read, a lost login or a stop. Status values leave
 * through Report, and the closed status is the last of them.
 */
#include "GetDevicePicture.h"

#include <cstring>
#include <memory>

#include "DevConnection.h"
#include "FrameAssembler.h"
#include "NetLog.h"
#include "NetState.h"
#include "NetTuning.h"
#include "PackReader.h"
#include "VNFrameHead.h"

namespace vnnet {

GetDevicePicture::GetDevicePicture(DevConnection& connection, const VNNetGetPictureParam& param)
    : DevSession(connection),
      m_length(SentLength(param.request)),
      m_dataCallback(param.dataCallback),
      m_statusCallback(param.statusCallback),
      m_user(param.userData)
{
    // Only the bytes the block says it has are read; the login identifier goes into the copy.
    if (m_length != 0) std::memcpy(m_block, param.request, m_length);
    // Written after the copy, so it replaces whatever the caller's block held at bytes 32 to 35.
    const uint32_t loginId = connection.LoginId();
    std::memcpy(m_block + kPictureLoginIdOffset, &loginId, sizeof loginId);
}

GetDevicePicture::~GetDevicePicture()
{
    // Called here because Run uses the block and the callbacks, which are already gone when the
    // base destructor runs.
    Stop();
}

uint32_t GetDevicePicture::SentLength(const void* block)
{
    if (block == nullptr) return 0;
    uint32_t length = 0;
    // The block's first four bytes are its declared length: 48 gives 48, 200 is cut to 64, and 0
    // makes the constructor copy nothing.
    std::memcpy(&length, block, sizeof length);
    return length < kPictureBlockBytes ? length : kPictureBlockBytes;
}

void GetDevicePicture::Report(uint32_t status)
{
    // The number itself travels in the pointer argument; the callback must convert it back and
    // never dereference it.
    if (m_statusCallback != nullptr) m_statusCallback(reinterpret_cast<void*>(uintptr_t(status)), m_user);
}

void GetDevicePicture::Run()
{
    const NetTuning& tuning = Tuning();
    std::unique_ptr<MsgBuf> answer(new MsgBuf());
    // A stream that breaks off also uses up an attempt, but goes round without the retry wait,
    // which follows a failed open or a refusal only.
    for (uint32_t attempts = kPictureAttempts; attempts > 0; --attempts) {
        CloseSocket();
        if (!WaitForLogin(tuning.sessionLoginPollMs)) break;
        const MsgHeadWrap head = Connection().MakeHead(kMsgTypeDevicePicture, 0, m_length);
        const SocketTimings timings{kPictureSocketTimeoutMs, kPictureSocketTimeoutMs, kPictureRecvBufferBytes,
                                    tuning.connectTimeoutMs};
        const bool answered = Open(head, m_block, *answer, timings);
        if (answered && answer->Head.AckFlag == 0) {
            if (!ReceivePictures()) break;
        } else if (m_running && attempts > 1) {
            // No answer gives -1, which is not reported. The last attempt skips this branch, as
            // there is no retry left to wait for.
            const int status = answered ? RefusalStatus(answer->Head.AckFlag) : -1;
            if (status >= 0) Report(uint32_t(status));
            CloseSocket();
            m_stopEvent.Wait(tuning.thumbnailRetryWaitMs);
        }
        if (!m_running) break;
    }
    CloseSocket();
    Report(VNNetMsgRecordPlayClosed);
}

bool GetDevicePicture::ReceivePictures()
{
    // A new assembler for each attempt keeps half a frame from a lost socket out of the next
    // stream.
    CFrameAssembler assembler;
    std::unique_ptr<PackBuf> pack(new PackBuf());
    CPackReader reader(m_socket);
    while (m_running && Connection().IsLoggedIn()) {
        if (!reader.RecvPack(*pack)) break;
        if (pack->Head.PackType == kPackTypeFileEnd) {
            CNetLog::Write(gEnableRecordPlayStatus, "======recv file end");
            Report(VNNetMsgRecordPlayIFrameEnd);
            return false;
        }
        if (pack->Head.PackType == kPackTypeNoData) {
            CNetLog::Write(gEnableRecordPlayStatus, "======recv file no data");
            Report(VNNetMsgRecordPlayNoData);
            return false;
        }
        if (!assembler.Feed(pack->Head, pack->Payload(), true)) continue;
        // Whole-frame mode hands out only frames that hold their head and FrameSize bytes.
        uint8_t* frame = assembler.Frame();
        const auto* head = reinterpret_cast<const VNFrameHead*>(frame);
        CNetLog::Write(gEnableRecordPlayStatus, "======recv frame:no:%d, type:%c, encode type:%d\n", int(head->FrameNo),
                       head->FrameType, int(head->EncodeType));
        if (m_dataCallback == nullptr) continue;
        VNNetPictureFrameInfo info{};
        // Points into the assembler's buffer, which the next Feed may overwrite or free, so the
        // callback must use or copy the picture before it returns.
        info.picture = frame + VN_FRAME_HEAD_SIZE;
        info.length = head->FrameSize;
        info.kind = head->EncodeType == kPictureKindJpeg ? kPictureKindJpeg : kPictureKindOther;
        info.timeStamp = head->TimeStamp;
        m_dataCallback(&info, m_user);
    }
    // True lets Run try again after a failed read; the two end markers return false and finish the
    // session.
    return true;
}

}  // namespace vnnet
