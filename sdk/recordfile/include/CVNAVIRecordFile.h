#ifndef VN_CVNAVI_RECORD_FILE_H
#define VN_CVNAVI_RECORD_FILE_H

// Recordings as RIFF AVI files that ordinary players open, each chunk followed by the
// frame's head so that our reader gives the frames back as they were written. Chosen for
// paths whose extension begins with "avi".

#include <cstdio>

#include "CBaseRecordFile.h"

struct avi_t;

class CVNAVIRecordFile : public CBaseRecordFile {
public:
    CVNAVIRecordFile() = default;
    ~CVNAVIRecordFile() override;

    int Open(const char* path, bool read, const char* password, bool checkPassword,
             const backupspecialinfo_t* backup) override;
    // Finishes a file being written (index, time table, header); -1 when that failed.
    int Close() override;
    int ReadFrame(void* frame, int& size) override;
    int WriteFrame(void* frame, int& size) override;
    // Positions on the last I or V frame stamped strictly before `time`; a V frame comes
    // after its I frame marked DecodeOnly. Always 0.
    int SeekByTime(unsigned long long time) override;
    int GetTimeRange(unsigned long long& start, unsigned long long& end) override;
    int GetKeyFrameCount() override;
    int SeekByKeyFrameIndex(int index) override;

    // Reading over an open stream, which the object then owns: the seam through which
    // tests drive the reader from memory.
    int OpenStream(FILE* stream);

    // The AVI format tag written for an audio EncodeType.
    static int AudioFormatTag(int encodeType);
    // The fourcc written for a video EncodeType: "H265", "MJPG" or "H264".
    static const char* VideoFourcc(int encodeType);

private:
    void ResetState(bool read);
    int WriteAudio(const __VN_FRAME_S__& head, const uint8_t* payload, int payloadSize);

    avi_t* m_avi = nullptr;
    bool m_audioSet = false;
};

#endif
