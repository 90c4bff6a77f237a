#ifndef VNNET_THUMBNAIL_SESSION_BASE_H
#define VNNET_THUMBNAIL_SESSION_BASE_H

// The receiving side that playback and channel thumbnail sessions share: up to three
// rounds, each asking the device (811 or 812) for the entries not yet answered and taking
// its answer records and picture frames until the round's end packet. What happens to an
// answered entry is the kind's own (a queue and a write task, or a file and a callback at
// once). Picture names come from here: the folder, a name and the picture type's extension.
//
// Threads: Run() is the receive task; the hooks are called on it.

#include <cstdint>
#include <string>
#include <vector>

#include "DevSession.h"
#include "ThumbnailPairing.h"

namespace vnnet {

constexpr uint32_t kThumbnailRounds = 3;
constexpr uint8_t kPackTypeAnswerRecord = 5;
constexpr int kThumbnailRecvBufferBytes = 1048576;
constexpr uint32_t kThumbnailSocketTimeoutMs = 5000;  // send and receive

// Statuses of an answered entry.
constexpr uint32_t kThumbnailStatusBadType = 1;
constexpr uint32_t kThumbnailStatusNoFile = 2;
constexpr uint32_t kThumbnailStatusNoPicture = 3;
constexpr uint32_t kThumbnailStatusJpeg = 5;
constexpr uint32_t kThumbnailStatusPng = 6;

struct ThumbnailKind {
    uint16_t msgType;       // 811 or 812
    uint32_t slotBytes;     // request entry slot: 48 or 56
    uint32_t recordBytes;   // answer record: 112 or 40
    uint32_t lengthOffset;  // picture length in the answer record: 4 or 12
    bool fileEndEndsAll;    // the end packet uses up every round
    bool waitOnLastRound;   // a failed request waits even when no round is left after it
    const char* sendText;
    const char* recvText;
};

class CThumbnailSessionBase : public DevSession {
public:
    // `entries`: `count` records of the caller, each beginning with its size; every one is
    // copied into a zero-filled slot.
    CThumbnailSessionBase(DevConnection& connection, const ThumbnailKind& kind, const void* entries, int32_t count,
                          const char* folder);

protected:
    void Run() override;

    // "<folder>/<name><.png|.jpg>": PNG for `png`, else JPEG.
    std::string PictureName(const std::string& name, bool png) const;

    // An entry without picture: the record, zero-filled to its size.
    virtual void OnNoPicture(const uint8_t* record) = 0;
    // A picture frame with its record.
    virtual void OnPicture(const uint8_t* record, const uint8_t* frame, uint32_t frameBytes) = 0;
    // A frame the device sent without its record or of another length than its record
    // says (the record is all zero when there was none).
    virtual void OnUnpaired(const uint8_t* record, const uint8_t* frame, uint32_t frameBytes) = 0;
    // The receive task is about to end.
    virtual void OnFinished() = 0;

private:
    void ReceiveRound();
    void Advance();

    ThumbnailKind m_kind;
    std::vector<uint8_t> m_slots;
    int32_t m_count;
    int32_t m_next = 0;
    int32_t m_rounds = kThumbnailRounds;
    std::string m_folder;
    CThumbnailPairing m_pairing;
};

}  // namespace vnnet

#endif
