#ifndef VN_CVNMP4_RECORD_FILE_H
#define VN_CVNMP4_RECORD_FILE_H

// The MP4 record file: the MP4 writer and reader behind the common record-file interface.
// Writing drops everything before the first key frame, so every file begins with a video key
// frame; closing finishes the file (movie box and frame index). Reading delivers the stored
// frames with their heads; a seek lands on the first key frame at or after the time.
//
// A recording cut off by a power loss keeps a sidecar "<path>.vnidx" (so does a close that
// failed): opening such a file for reading finishes it in place with Repair() when it can,
// and otherwise reads the samples the sidecar lists.

#include <memory>

#include "CBaseRecordFile.h"

class mp4_muxer;
class mp4_demuxer;

class CVNMP4RecordFile : public CBaseRecordFile {
public:
    CVNMP4RecordFile();
    ~CVNMP4RecordFile() override;

    // 0, or -1, -2 (no such file or folder), -3 (no permission); reading also -5 (the other
    // maker's format) and -6 (not a finished file, and no sidecar). Password and backup block
    // are ignored.
    int Open(const char* path, bool read, const char* password, bool checkPassword,
             const backupspecialinfo_t* backup) override;
    // Finishes a written file. 0, or -1 when the file could not be finished.
    int Close() override;
    int ReadFrame(void* frame, int& size) override;
    // 0, 2 (a new UTC day began), or -1 (read mode, malformed frame, refused write).
    int WriteFrame(void* frame, int& size) override;
    int SeekByTime(unsigned long long time) override;
    int GetTimeRange(unsigned long long& start, unsigned long long& end) override;
    int GetKeyFrameCount() override;
    int SeekByKeyFrameIndex(int index) override;
    int Tidy();

    // Finishes an MP4 cut off while being written, from its sidecar. 0 or -1.
    static int Repair(const char* path);

private:
    std::unique_ptr<mp4_demuxer> m_reader;
    std::unique_ptr<mp4_muxer> m_writer;
    bool m_opened = false;
};

#endif
