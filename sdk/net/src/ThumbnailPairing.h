#ifndef VNNET_THUMBNAIL_PAIRING_H
#define VNNET_THUMBNAIL_PAIRING_H

// Pairs the answer records of a thumbnail session with the picture frames that follow
// them. A record whose picture length is not 0 is kept for the next frame; a frame must
// follow a kept record whose picture length equals the frame's head plus its FrameSize.
// Everything the device sends is checked here before a session uses it: a record too short
// to hold its picture length is dropped, a frame without a kept record or with a length the
// record disagrees with comes out as Unpaired, never as a picture.

#include <cstdint>
#include <vector>

namespace vnnet {

class CThumbnailPairing {
public:
    enum class Outcome {
        Ignored,    // a record too short to read, or kept for the frame that follows
        NoPicture,  // a record for an entry without picture; Record() holds it
        Picture,    // a frame that belongs to the kept record; Record() holds the record
        Unpaired,   // a frame without a kept record (Record() all zero) or of another length
    };

    // `recordBytes`: the size of the answer record (112 or 40); `lengthOffset`: where its
    // u32 picture length lies (4 or 12).
    CThumbnailPairing(uint32_t recordBytes, uint32_t lengthOffset);

    // The payload of an answer-record packet.
    Outcome TakeRecord(const uint8_t* payload, uint32_t size);
    // A complete frame (40-byte head and payload).
    Outcome TakeFrame(const uint8_t* frame, uint32_t size);
    // The record of the last outcome: the first bytes the device sent (at most its own size
    // field and the record size), zero-filled to the record size.
    const uint8_t* Record() const { return m_record.data(); }
    uint32_t RecordBytes() const { return uint32_t(m_record.size()); }
    // Whether a record waits for its frame.
    bool Holding() const { return m_holding; }
    // Whether the last Unpaired frame used up a kept record (the device did answer an entry).
    bool UsedRecord() const { return m_usedRecord; }

private:
    uint32_t PictureLength() const;

    uint32_t m_lengthOffset;
    std::vector<uint8_t> m_record;
    bool m_holding = false;
    bool m_usedRecord = false;
};

}  // namespace vnnet

#endif
