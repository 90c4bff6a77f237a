#ifndef VN_MP4_TRACK_H
#define VN_MP4_TRACK_H

// One track of an MP4 file as the writer collects it and as the reader rebuilds it: the
// sample list and the 48-byte frame index records (a frame's 40-byte head as received and
// the first 8 bytes of its payload), one record per sample.

#include <cstdint>
#include <vector>

constexpr std::size_t kMp4RecordSize = 48;
constexpr uint32_t kMp4VideoTimeScale = 90000;
constexpr uint32_t kMp4MaxChunkBytes = 0xFFFFF;

enum VNTrakType { VN_TRAK_VIDEO = 0, VN_TRAK_AUDIO = 1 };

struct Mp4Sample {
    uint64_t offset = 0;
    uint64_t duration = 0;       // time-scale units
    uint32_t size = 0;
    uint32_t samplesInChunk = 0; // at a chunk's first sample
    uint32_t chunkNumber = 0;    // 1-based at a chunk's first sample, else 0
    bool key = false;
};

struct Mp4Track {
    int kind = -1;
    uint32_t trackId = 0;
    int codec = 0;
    uint32_t timeScale = 0;
    uint32_t channels = 1;
    uint32_t bits = 16;
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<Mp4Sample> samples;
    uint32_t chunkCount = 0;
    uint32_t hasKeyframes = 0;
    std::vector<uint8_t> firstFrameCopy;
    std::vector<uint8_t> records; // 48 bytes per sample
    uint64_t lastTime = 0;
    bool haveLast = false;
    // Sample durations are differences of the rounded running time, so that rounding never
    // adds up over a long recording.
    int64_t elapsedUs = 0;
    uint64_t elapsedUnits = 0;
    int64_t lastGapUs = 0;

    uint64_t duration() const
    {
        uint64_t d = 0;
        for (const auto& s : samples) {
            d += uint32_t(s.duration);
        }
        return d;
    }
    uint64_t totalBytes() const
    {
        uint64_t n = 0;
        for (const auto& s : samples) {
            n += s.size;
        }
        return n;
    }
};

#endif
