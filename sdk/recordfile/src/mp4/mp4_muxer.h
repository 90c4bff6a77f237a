#ifndef VN_MP4_MUXER_H
#define VN_MP4_MUXER_H

// Writes media frames (40-byte frame head and payload) into an MP4 file with at most one video
// and one audio track: the file type box and an empty media data box at the first frame, every
// payload appended as it comes, and at close the movie box followed by the private frame
// index ("free" box holding every frame's head), which the reader needs.
//
// Each sample lasts until the next sample of its track; the last one takes the duration of
// the one before. A refused write makes WriteFrame answer -1 and cuts the torn sample off
// again; recording goes on, the video from its next key frame. The sample tables list only
// whole samples that reached the file. While writing, a sidecar "<path>.vnidx" lists the
// samples on disk so that a recording cut off by a power loss can still be read and repaired.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Mp4Sidecar.h"
#include "Mp4Track.h"
#include "atom_basic.h"
#include "mp4file.h"

struct g726_state_s;

class mp4_muxer {
public:
    explicit mp4_muxer(const char* path = nullptr);
    ~mp4_muxer();
    mp4_muxer(const mp4_muxer&) = delete;
    mp4_muxer& operator=(const mp4_muxer&) = delete;

    // close(), then opens the file for writing: 0, -1, -2, -3.
    int open(const char* path);
    // One frame (head and payload within `size` bytes). 0, or -1 when the frame is malformed
    // or the file refused its bytes.
    int WriteFrame(const void* frame, int size);
    // Finishes the file; 0, or -1 when the file refused bytes (frames accepted before may then
    // be missing, and the sidecar stays when the frame index is not complete).
    int close();
    // The latest TimeStamp among the samples the last close() kept; 0 when none.
    uint64_t lastClosedTime() const { return m_lastTime; }

    // Rebuilds the state of a cut-off recording from its sidecar entries and finishes the
    // file (used by the repair). 0 or -1.
    int resume(const char* path, const std::vector<Mp4SidecarEntry>& entries);

    const Mp4Track* videoTrack() const { return m_video.get(); }
    const Mp4Track* audioTrack() const { return m_audio.get(); }

private:
    void add_video_track(uint32_t timeScale, uint32_t width, uint32_t height, int codec);
    void add_audio_track(uint32_t timeScale, uint32_t channels, uint32_t bits, int codec);
    bool build_root_atom();
    void note_sample(Mp4Track& t, uint64_t offset, uint32_t size, uint64_t time, bool key, const uint8_t* record);
    // Drops the samples that do not lie wholly before `end`; returns where the kept ones end.
    uint64_t trim_to(uint64_t end);
    bool write_free_tag();
    void reset();

    mp4file m_file;
    std::string m_path;
    std::unique_ptr<atom_basic> m_root;
    std::unique_ptr<Mp4Track> m_video;
    std::unique_ptr<Mp4Track> m_audio;
    std::vector<Mp4Track*> m_order; // creation order
    bool m_h264 = true;
    uint32_t m_nextTrackId = 1;
    uint64_t m_prologueAt = 0;
    int m_g726Bits = 0;
    g726_state_s* m_g726 = nullptr;
    std::vector<int16_t> m_pcm;
    std::vector<uint8_t> m_scratch;
    std::vector<std::pair<std::size_t, std::size_t>> m_units; // of the frame being written
    Mp4Sidecar m_sidecar;
    bool m_videoWaitsForKey = false;
    bool m_resuming = false;
    uint64_t m_lastTime = 0;
};

#endif
