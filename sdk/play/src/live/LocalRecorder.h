#ifndef VN_LOCAL_RECORDER_H
#define VN_LOCAL_RECORDER_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CBaseRecordFile.h"
#include "VNFrameHead.h"

// Local recording of a live instance: which record file the frames go to, when a file is
// begun, switched or rolled over, which frames open a file, and the cover picture of each
// file.
//
// It holds no lock of its own and calls nothing back: the owning instance holds its queue
// mutex around every call, and whatever must be told or made afterwards (messages 31 and 32,
// the cross-day callback, cover pictures) is gathered in Events and carried out by the
// owner once the mutex is released.
class CLocalRecorder {
public:
    // An AVI file cannot grow past 2,000,000,000 bytes: it is rolled over at the first 'I'
    // frame after this many bytes, with or without a size limit.
    static constexpr int64_t kAviRollOverBytes = 1900000000;
    static constexpr int64_t kBytesPerMiB = 1048576;

    // A cover picture still to be made: the frames to decode, oldest first, and where to save it.
    struct CoverJob {
        std::string path;
        std::vector<std::vector<uint8_t>> frames;
    };

    // What a write asks the owner to do once its lock is released.
    struct Events {
        int createFailed = 0; // message 31
        int writeFailed = 0;  // message 32
        int crossDay = 0;     // the cross-day callback
        std::vector<CoverJob> covers;

        bool Empty() const { return createFailed == 0 && writeFailed == 0 && crossDay == 0 && covers.empty(); }
    };

    struct StartParams {
        const char* path = nullptr;
        const char* coverPath = nullptr;
        int recordMode = 0;
        bool extended = false;          // the Ex form: a size limit and the backup block
        int sizeLimitMiB = 0;
        const backupspecialinfo_t* backup = nullptr;
        // 0: frames keep their times. Otherwise frames before the first key frame are not
        // stored, that key frame gets this time (µs) and every later frame keeps its distance
        // from it, across switches and roll-overs.
        uint64_t firstFrameTime = 0;
    };

    CLocalRecorder();
    ~CLocalRecorder();
    CLocalRecorder(const CLocalRecorder&) = delete;
    CLocalRecorder& operator=(const CLocalRecorder&) = delete;

    // 0 when a recording runs afterwards (a running one only takes the new limits), -1 for a
    // path without '.', a file that does not open, or a negative size limit.
    int Start(const StartParams& params);
    // Closes the file and gives the first and last times of the frames it holds; 0 and 0
    // without a file. A close that fails is counted as a failed write.
    void Stop(unsigned long long& start, unsigned long long& end, Events* events);
    // The file changes to `path` at the next key frame; -1 while a switch is pending, or for a
    // path without '.' (no file could ever be made from it).
    int Switch(const char* path, int value);

    // One frame on its way into the recording. `keptKey` is the last 'I' frame taken for
    // decoding (or null): a file that begins at a 'V' frame begins with it.
    void Write(const __VN_FRAME_S__* frame, const __VN_FRAME_S__* keptKey, Events* events);

    // What the instance's reset forgets; the recording and its file stay.
    void ResetLimits();

    bool Recording() const { return m_recording; }
    int RecordMode() const { return m_recordMode; }
    // The times of the file being written; false without one.
    bool TimeRange(unsigned long long& start, unsigned long long& end);

    // Test seam: the byte count after which an AVI file rolls over.
    void SetAviRollOverBytes(int64_t bytes) { m_aviRollOverBytes = bytes; }

    // The name of a file begun at `timeStamp` (µs): "_YYYY-MM-DD-HH-MM-SS" in UTC, the
    // second rounded, inserted before the extension. Empty for a path without '.'.
    static std::string RollOverName(const std::string& path, uint64_t timeStamp);

    // Decodes each job's frames with a decoder of its own and saves the picture in the
    // format its file name asks for. Runs with no lock held.
    static void MakeCovers(std::vector<CoverJob>* jobs);

private:
    // A record file of the path's format opened for writing, or null.
    std::unique_ptr<CBaseRecordFile> OpenFile(const std::string& path, bool withBackup) const;
    int WriteOne(const __VN_FRAME_S__* frame, Events* events);
    // The frame as it is stored: itself, or a copy in `scratch` with its time moved.
    const __VN_FRAME_S__* Stamped(const __VN_FRAME_S__* frame, std::vector<uint8_t>& scratch) const;
    void CloseFile(Events* events);
    // Closes the current file and goes on in `next`.
    void Replace(std::unique_ptr<CBaseRecordFile> next, Events* events);
    bool SwitchIfPending(Events* events);
    bool RollOverIfDue(const __VN_FRAME_S__* frame, Events* events);
    void FirstKeyFrame(const __VN_FRAME_S__* frame, const __VN_FRAME_S__* keptKey, Events* events);

    bool m_recording = false;
    int m_recordMode = 0;
    std::unique_ptr<CBaseRecordFile> m_file;
    std::string m_currentPath;
    std::string m_coverTemplate;
    std::string m_pendingCover;
    bool m_switchPending = false;
    std::string m_switchPath;
    int m_switchValue = 0;
    bool m_firstFrameOfFile = true;
    int64_t m_sizeLimit = 0;
    int64_t m_bytesWritten = 0;
    std::unique_ptr<backupspecialinfo_t> m_backup;
    int64_t m_aviRollOverBytes = kAviRollOverBytes;
    // Time given for the first key frame (0: none) and, once that frame came, the distance
    // added to every frame's time.
    uint64_t m_firstFrameTime = 0;
    bool m_shiftKnown = false;
    int64_t m_shiftUs = 0;
    std::vector<uint8_t> m_stampedFrame;
    std::vector<uint8_t> m_stampedKey;
};

#endif
