#ifndef VN_CBASE_RECORD_FILE_H
#define VN_CBASE_RECORD_FILE_H

// The one interface that writers and readers of recordings use. Each format (private,
// AVI, MP4) derives from it; the base itself writes and reads a bare frame stream: padded
// frames back to back from offset 0, no head, no index.
//
// Times are the frame head's TimeStamp: microseconds since 1970-01-01, UTC calendar.
// Nothing throws; failures answer -1 (the private format adds -4 for a password).
// No locks: one thread uses an object at a time.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>

#include "VNFrameHead.h"

#pragma pack(push, 1)

// The special-backup information block. The caller fills it; Open replaces bytes 0-11 by
// the tag and the size. Only the private format stores it in the file.
typedef struct backupspecialinfo_t {
    char Tag[8];             // "BackInfo", no terminator
    uint32_t Size;           // always 512
    uint32_t Channel;        // the private writer stores the first key frame's Channel
    uint8_t Content1[96];    // caller's bytes, stored unchanged
    uint64_t StartTime;      // the private writer stores the file's times here at close
    uint64_t EndTime;
    uint8_t Content2[384];   // caller's bytes, stored unchanged
} backupspecialinfo_t;

#pragma pack(pop)

static_assert(sizeof(backupspecialinfo_t) == 512, "backup block is 512 bytes");
static_assert(offsetof(backupspecialinfo_t, Size) == 8, "Size at 8");
static_assert(offsetof(backupspecialinfo_t, Channel) == 12, "Channel at 12");
static_assert(offsetof(backupspecialinfo_t, Content1) == 16, "content at 16");
static_assert(offsetof(backupspecialinfo_t, StartTime) == 112, "StartTime at 112");
static_assert(offsetof(backupspecialinfo_t, EndTime) == 120, "EndTime at 120");
static_assert(offsetof(backupspecialinfo_t, Content2) == 128, "content at 128");

#define VN_BACKUP_INFO_TAG "BackInfo"
#define VN_BACKUP_INFO_SIZE 512

class CBaseRecordFile {
public:
    // The format a path selects: the text after its last '.'; "avi" or "mp4" as its first
    // three characters (case-sensitive) select those, anything else the private format.
    enum Format { FormatNone = -1, FormatPrivate = 0, FormatAVI = 1, FormatMP4 = 2 };
    static Format FormatFromPath(const char* path);

    // Length a frame of `frameSize` payload bytes takes when stored: 40-byte head plus
    // payload, rounded up to a multiple of 8 (pad bytes zero).
    static uint64_t PaddedFrameLength(uint64_t frameSize) { return (frameSize + 47) & ~uint64_t(7); }

    // How files are opened. Tests replace it (e.g. by fmemopen over a buffer) to drive the
    // readers without a file system; an empty function restores fopen. Not thread-safe:
    // set it before any object opens a file.
    using FileOpener = std::function<FILE*(const char* path, const char* mode)>;
    static void SetFileOpener(FileOpener opener);

    CBaseRecordFile();
    virtual ~CBaseRecordFile();

    CBaseRecordFile(const CBaseRecordFile&) = delete;
    CBaseRecordFile& operator=(const CBaseRecordFile&) = delete;

    // Opens for reading ("rb") or writing ("wb", truncating). `password` and `checkPassword`
    // are used by the private format only; `backup` (writing) is copied and its tag and size
    // set. 0, or -1 when the file did not open.
    virtual int Open(const char* path, bool read, const char* password, bool checkPassword,
                     const backupspecialinfo_t* backup);
    // Closes the file; formats finish theirs (index, trailer) first. 0, or -1 when a
    // writer's last bytes could not be written.
    virtual int Close();
    // On entry `size` is the buffer's capacity; on success the bytes stored (head plus
    // payload, padded). 0 or -1.
    virtual int ReadFrame(void* frame, int& size);
    // `frame` is a head and its payload, `size` their length. 0 written (or dropped by the
    // format's rules), 2 written and a new UTC day has begun, -1 failure (size unchanged).
    virtual int WriteFrame(void* frame, int& size);
    virtual int SeekByTime(unsigned long long time);
    virtual int GetTimeRange(unsigned long long& start, unsigned long long& end);
    virtual int GetKeyFrameCount();
    virtual int SeekByKeyFrameIndex(int index);

    bool IsOpen() const { return m_file != nullptr; }
    // The special-backup block read from (or given to) the open file; false without one.
    bool GetBackupInfo(backupspecialinfo_t* out) const
    {
        if (!m_hasBackupInfo || out == nullptr) {
            return false;
        }
        *out = m_backupInfo;
        return true;
    }
    bool IsReadMode() const { return m_readMode; }
    // Frames a writer has put into its file since it was opened (frames it dropped by its
    // rules or could not write are not counted).
    uint64_t FramesWritten() const { return m_framesWritten; }

protected:
    // 0 when `len` bytes were read and also when the read stopped at the end of the file;
    // -1 on any other failure. Callers clear their buffers and check what they expect.
    int Read(void* buf, int len);
    // 0 only when exactly `len` bytes were read (no end-of-file success).
    int ReadExact(void* buf, std::size_t len);
    // 0 when all bytes were written, else -1.
    int Write(const void* buf, int len);
    int Seek(long offset, int whence);
    long Tell();
    // Size of the open file in bytes, -1 when unknown; the position is kept.
    int64_t FileSize();
    // Called with the time of each key frame written: true when a new UTC day has begun.
    // Evaluated on every fifth call only.
    bool CrossDay(unsigned long long time);

    FILE* m_file = nullptr;
    bool m_readMode = false;
    bool m_waitKeyFrame = true;
    uint64_t m_startTime = 0;
    uint64_t m_endTime = 0;
    int m_crossDayCount = 0;
    int m_lastHour = 0;
    int m_lastDayOfYear = 0;
    bool m_dayKnown = false;
    bool m_hasBackupInfo = false;
    backupspecialinfo_t m_backupInfo;
    uint64_t m_framesWritten = 0;
};

#endif
