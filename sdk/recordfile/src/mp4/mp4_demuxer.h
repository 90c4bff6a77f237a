#ifndef VN_MP4_DEMUXER_H
#define VN_MP4_DEMUXER_H

// Reads MP4 files written by mp4_muxer back as media frames (40-byte frame head and payload),
// in file order, with seeking by time and by key frame. Sample positions and sizes come from
// the sample tables, every frame head from the private frame index; a file without the index
// is refused. Before parsing, the probe refuses a file of the other maker's format (-5) and
// an unfinished or foreign file (-6). A file whose boxes do not read (never finished, or cut
// while being finished) is read from its sidecar when the writer left one.
//
// Every size, count and offset read from the file is checked against the file with 64-bit
// sums; nothing is allocated by a count that the file's own bytes do not back.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Mp4Track.h"
#include "atom_basic.h"
#include "mp4file.h"

class mp4_demuxer {
public:
    explicit mp4_demuxer(const char* path = nullptr);
    ~mp4_demuxer();
    mp4_demuxer(const mp4_demuxer&) = delete;
    mp4_demuxer& operator=(const mp4_demuxer&) = delete;

    // 0, or -1, -2, -3 (file), -5, -6 (probe), -1 (malformed boxes, no frame index).
    int open(const char* path);
    // The same over streams the caller opened; `mp4` is taken over, `sidecar` (optional) is
    // only read during the call.
    int open(std::FILE* mp4, std::FILE* sidecar);
    int close();

    // Delivers the next frame into `frame` (at most `capacity` bytes); `size` becomes its
    // total length. 0, or -1 at the end or when the frame does not fit (nothing consumed).
    int ReadFrame(void* frame, int& size, int capacity);
    // Lands on the first key frame ('I' or 'V') stamped at or after `time`; -1 when there is
    // none. A 'V' frame is preceded by its 'I' frame marked DecodeOnly.
    int SeekByTime(uint64_t time);
    int SeekByKeyFrameIndex(int index);
    int GetKeyFrameCount() const;
    int GetTimeRange(uint64_t& start, uint64_t& end);
    int get_mp4_file_type();

    bool fromSidecar() const { return m_fromSidecar; }

private:
    struct TrakTables;
    struct KeyEntry {
        uint64_t time;
        std::size_t sample;    // video sample index
        std::size_t reference; // sample index of the key frame to decode first
        bool hasReference;
        bool skip;
    };
    struct Slot {
        int kind;
        std::size_t index;
    };

    int openStreams(std::FILE* sidecar, const std::string& sidecarPath);
    int readBoxes();
    void resetTables();
    int read_atom_tag(atom_basic* parent, uint64_t start, uint64_t available, TrakTables* track, int depth);
    int read_table(const char* type, uint64_t payloadAt, uint64_t payloadSize, TrakTables* track);
    int build_chunks_read(TrakTables& t);
    int read_free(uint64_t payloadAt, uint64_t payloadSize);
    int loadSidecar(std::FILE* sidecar, const std::string& sidecarPath);
    int do_after_read_all();
    bool readAt(uint64_t offset, void* buffer, std::size_t length);

    mp4file m_file;
    uint64_t m_fileSize = 0;
    std::unique_ptr<atom_basic> m_root;
    std::vector<std::unique_ptr<TrakTables>> m_traks;
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> m_index; // track id, records
    bool m_haveIndex = false;
    Mp4Track* m_video = nullptr;
    Mp4Track* m_audio = nullptr;
    std::unique_ptr<Mp4Track> m_sidecarVideo;
    std::unique_ptr<Mp4Track> m_sidecarAudio;
    // Every sample in file order, and each video sample's position in it. A lone track whose
    // samples lie in file order is its own order: both stay empty and m_lone names it.
    std::vector<Slot> m_order;
    std::vector<std::size_t> m_videoSlot;
    Mp4Track* m_lone = nullptr;
    std::size_t orderSize() const { return m_lone != nullptr ? m_lone->samples.size() : m_order.size(); }
    Slot slotAt(std::size_t k) const { return m_lone != nullptr ? Slot{m_lone->kind, k} : m_order[k]; }
    std::size_t videoSlotOf(std::size_t sample) const { return m_lone != nullptr ? sample : m_videoSlot[sample]; }
    std::vector<KeyEntry> m_keys;
    std::size_t m_next = 0;
    std::size_t m_pendingSlot = 0;
    bool m_pending = false;
    bool m_markDone = true;
    bool m_fromSidecar = false;
    uint64_t m_streamPos = UINT64_MAX;
};

#endif
