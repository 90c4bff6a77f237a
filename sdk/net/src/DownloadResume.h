#ifndef VNNET_DOWNLOAD_RESUME_H
#define VNNET_DOWNLOAD_RESUME_H

// What a download has written of its current file, so that after a lost socket it can ask
// again from a second before the last key frame it wrote and drop what it already has: the
// device sends again from a key frame at or before that time, so everything up to the last
// frame written (frames before its time stamp, and as many frames at that stamp as were
// written) comes twice and is skipped. One per download session, used by its thread only.

#include <cstdint>

#include "VNNet.h"

namespace vnnet {

class CDownloadResume {
public:
    // Nothing written yet (a new file).
    void Clear() { *this = CDownloadResume(); }
    void NoteWritten(uint64_t timeUs, bool keyFrame);
    // Whether the current file has frames written.
    bool Written() const { return m_lastUs != 0; }
    uint64_t LastKeyUs() const { return m_lastKeyUs; }
    // Whole seconds one second before the last key frame written (the last frame when no
    // key frame was written), where the request resumes.
    uint64_t ResumeSeconds() const;
    // From now on Skip() drops what has been written.
    void BeginSkip();
    // True for a frame that was written before the socket was lost.
    bool Skip(uint64_t timeUs);

private:
    uint64_t m_lastUs = 0;
    uint64_t m_lastKeyUs = 0;
    uint32_t m_writtenAtLast = 0;  // frames written with the stamp m_lastUs
    bool m_skipping = false;
    uint32_t m_skippedAtLast = 0;
};

}  // namespace vnnet

#endif
