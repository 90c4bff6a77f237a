// Fuzz entry of the thumbnail record and frame pairing: the input is a sequence of answer
// records and frames of either session kind, cut by length bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "ThumbnailPairing.h"
#include "VNFrameHead.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    const bool playback = (data[0] & 1) != 0;
    vnnet::CThumbnailPairing pairing(playback ? 112 : 40, playback ? 4 : 12);
    std::size_t at = 1;
    while (at + 3 <= size) {
        const bool frame = (data[at] & 1) != 0;
        std::size_t length = std::size_t(data[at + 1]) | (std::size_t(data[at + 2]) << 8);
        at += 3;
        if (length > size - at) length = size - at;
        // A copy of exactly the piece, so that a read past it is caught.
        std::vector<uint8_t> piece(data + at, data + at + length);
        const uint8_t* p = piece.empty() ? nullptr : piece.data();
        if (frame) {
            if (pairing.TakeFrame(p, uint32_t(length)) == vnnet::CThumbnailPairing::Outcome::Picture) {
                uint32_t frameSize = 0;
                std::memcpy(&frameSize, p + 12, 4);
                volatile uint8_t last = frameSize == 0 ? 0 : p[VN_FRAME_HEAD_SIZE + frameSize - 1];
                (void)last;
            }
        } else {
            pairing.TakeRecord(p, uint32_t(length));
        }
        volatile uint8_t first = pairing.Record()[pairing.RecordBytes() - 1];
        (void)first;
        at += length;
    }
    return 0;
}
