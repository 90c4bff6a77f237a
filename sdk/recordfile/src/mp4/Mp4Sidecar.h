#ifndef VN_MP4_SIDECAR_H
#define VN_MP4_SIDECAR_H

// The sidecar "<path>.vnidx" of an MP4 being written: each sample's 48-byte record with its
// offset, stored size and track, appended while recording and flushed at every video key
// frame (after the media bytes it lists are in the file). A normal close deletes it; after a
// power loss it lets the reader read the samples it lists and the repair finish the file.
//
// Layout (little-endian): 8 bytes "VNIDX\0\0\1", then 64-byte entries: record (48), u64
// offset, u32 size, u8 track kind (0 video, 1 audio), 3 zero bytes.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct Mp4SidecarEntry {
    uint8_t record[48];
    uint64_t offset;
    uint32_t size;
    uint8_t kind;
};

class Mp4Sidecar {
public:
    static constexpr std::size_t kEntrySize = 64;
    static std::string PathFor(const std::string& mp4Path) { return mp4Path + ".vnidx"; }

    Mp4Sidecar() = default;
    ~Mp4Sidecar();
    Mp4Sidecar(const Mp4Sidecar&) = delete;
    Mp4Sidecar& operator=(const Mp4Sidecar&) = delete;

    bool open(const std::string& mp4Path);
    void add(const uint8_t* record, uint64_t offset, uint32_t size, int kind);
    // Appends the entries added since the last flush whose samples end at or before `end`
    // (the bytes known to be in the MP4 file), in order, and flushes the stream.
    bool flush(uint64_t end);
    // Closes; removes the file when `remove` is set.
    void close(bool remove);
    bool isOpen() const { return m_file != nullptr; }

    // Reads the whole entries of a sidecar whose samples lie within `mp4Size` bytes and carry
    // a frame head; stops at the first entry that does not. False when there is no sidecar.
    static bool Load(const std::string& mp4Path, uint64_t mp4Size, std::vector<Mp4SidecarEntry>& entries);
    static bool Load(std::FILE* stream, uint64_t mp4Size, std::vector<Mp4SidecarEntry>& entries);

private:
    std::FILE* m_file = nullptr;
    std::string m_path;
    std::vector<uint8_t> m_pending;
    bool m_headWritten = false;
};

// Finishes an MP4 that was cut off while being written, from its sidecar: the file is cut
// after the last listed sample, the movie box and the frame index are appended and the media
// data size is set; the sidecar is then removed. 0, or -1 when there is no usable sidecar or
// the file cannot be written.
int Mp4RepairFile(const char* path);

#endif
