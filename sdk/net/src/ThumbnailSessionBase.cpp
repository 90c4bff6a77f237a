/*
 * Asks the device for thumbnails in rounds on the receive task and sorts what comes back. m_next
 * is the cursor that ties the steps together: Run() builds each request from the slots at m_next
 * onward, and ReceiveRound() moves it on through Advance() as entries are answered, so a later
 * round asks only for the rest. m_pairing decides whether a record and a frame belong together,
 * and its outcome picks the hook to call.
 */
#include "ThumbnailSessionBase.h"

#include <cstring>
#include <memory>

#include "DevConnection.h"
#include "FrameAssembler.h"
#include "NetLog.h"
#include "NetState.h"
#include "NetTuning.h"
#include "PackReader.h"

namespace vnnet {

CThumbnailSessionBase::CThumbnailSessionBase(DevConnection& connection, const ThumbnailKind& kind,
                                             const void* entries, int32_t count, const char* folder)
    : DevSession(connection),
      m_kind(kind),
      m_slots(std::size_t(count) * kind.slotBytes, 0),
      m_count(count),
      m_folder(folder),
      m_pairing(kind.recordBytes, kind.lengthOffset)
{
    // Every entry has the size of the first; shorter ones are padded with zeros.
    uint32_t entryBytes = 0;
    std::memcpy(&entryBytes, entries, sizeof entryBytes);
    const auto* from = static_cast<const uint8_t*>(entries);
    for (int32_t i = 0; i < count; ++i) {
        // With 48-byte slots and 40-byte entries, entry 2 is copied from byte 80 to byte 96, and
        // bytes 136 to 143 stay zero.
        std::memcpy(m_slots.data() + std::size_t(i) * kind.slotBytes, from + std::size_t(i) * entryBytes, entryBytes);
    }
}

std::string CThumbnailSessionBase::PictureName(const std::string& name, bool png) const
{
    return m_folder + "/" + name + (png ? ".png" : ".jpg");
}

void CThumbnailSessionBase::Advance()
{
    // The bound keeps m_count - m_next from going negative when the device sends more answers than
    // there are entries.
    if (m_next < m_count) ++m_next;
}

void CThumbnailSessionBase::Run()
{
    const NetTuning& tuning = Tuning();
    std::unique_ptr<MsgBuf> answer(new MsgBuf());
    for (;;) {
        CloseSocket();
        if (!WaitForLogin(tuning.sessionLoginPollMs)) break;
        CNetLog::Write(gEnableRecordPlayStatus, m_kind.sendText, m_next);
        // With 3 of 10 entries answered and 48-byte slots, the body is 7 * 48 = 336 bytes, taken
        // from byte 144 of m_slots.
        const uint32_t bodyBytes = uint32_t(m_count - m_next) * m_kind.slotBytes;
        const MsgHeadWrap head = Connection().MakeHead(m_kind.msgType, 0, bodyBytes);
        const SocketTimings timings{kThumbnailSocketTimeoutMs, kThumbnailSocketTimeoutMs, kThumbnailRecvBufferBytes,
                                    tuning.connectTimeoutMs};
        if (Open(head, m_slots.data() + std::size_t(m_next) * m_kind.slotBytes, *answer, timings) &&
            answer->Head.AckFlag == 0) {
            ReceiveRound();
        } else {
            CloseSocket();
            // m_rounds is lowered only further down, so a value above 1 here means that another
            // round follows.
            if (m_running && (m_kind.waitOnLastRound || m_rounds > 1)) m_stopEvent.Wait(tuning.thumbnailRetryWaitMs);
        }
        if (!m_running) break;
        --m_rounds;
        // The test is for zero or less because a file end may have set m_rounds to 0, which the
        // decrement turned into -1.
        if (m_rounds <= 0 || m_next >= m_count) break;
    }
    CloseSocket();
    OnFinished();
}

void CThumbnailSessionBase::ReceiveRound()
{
    // A new assembler for each round keeps half a frame from a broken round out of the next one.
    CFrameAssembler assembler;
    std::unique_ptr<PackBuf> pack(new PackBuf());
    CPackReader reader(m_socket);
    while (m_running && Connection().IsLoggedIn()) {
        if (!reader.RecvPack(*pack)) break;
        const uint8_t* payload = pack->Payload();
        const uint8_t type = pack->Head.PackType;
        if (type == kPackTypeAnswerRecord) {
            // A record that announces a picture does not move the cursor yet; its entry stays open
            // until the frame has come.
            if (m_pairing.TakeRecord(payload, pack->Head.PackSize) == CThumbnailPairing::Outcome::NoPicture) {
                OnNoPicture(m_pairing.Record());
                Advance();
            }
        } else if (type == kPackTypeFileEnd) {
            if (m_kind.fileEndEndsAll) {
                CNetLog::Write(gEnableRecordPlayStatus, "======recv file end");
                m_rounds = 0;
            }
            break;
        } else if (assembler.Feed(pack->Head, payload, true)) {
            CNetLog::Write(gEnableRecordPlayStatus, m_kind.recvText, m_next);
            const uint8_t* frame = assembler.Frame();
            const uint32_t bytes = assembler.FrameBytes();
            if (m_pairing.TakeFrame(frame, bytes) == CThumbnailPairing::Outcome::Picture) {
                OnPicture(m_pairing.Record(), frame, bytes);
                Advance();
            } else {
                CNetLog::Write(gEnableNetErr, "thumbnail frame of %u bytes without a matching record", bytes);
                OnUnpaired(m_pairing.Record(), frame, bytes);
                // A record with a wrong length still answered its entry.
                if (m_pairing.UsedRecord()) Advance();
            }
        }
    }
}

}  // namespace vnnet
