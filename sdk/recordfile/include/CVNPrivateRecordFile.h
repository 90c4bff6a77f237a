#ifndef VN_CVN_PRIVATE_RECORD_FILE_H
#define VN_CVN_PRIVATE_RECORD_FILE_H

// The system's own recording format (".rf", ".lf" and every extension but avi/mp4):
//
//   0    40-byte file head: magic "ALVNFile" (or "KVORFile" with a password block),
//        u32 info length 16, state "Data" (open or never closed) / "Full" (closed),
//        u64 index offset (0 until closed), 16-byte password block
//   40   info block: u64 start time, u64 end time (0 until closed)
//   56   frames as they travel: 40-byte head + payload, zero-padded to 8
//   ...  index: "ListIdx" block head, one {u64 time, u64 offset} per 'I' and 'V' frame
//   ...  optional 512-byte "BackInfo" block
//
// A file that was never closed is read by scanning its frames; the same reader also opens
// a bare frame stream (padded frames from offset 0).

#include <cstdint>
#include <vector>

#include "CBaseRecordFile.h"

#pragma pack(push, 1)

struct VNPrivateFileHead {
    char Magic[8];          // "ALVNFile" or "KVORFile"
    uint32_t InfoLength;    // 16
    char State[4];          // "Data" or "Full"
    uint64_t IndexOffset;   // 0 until closed
    uint8_t Password[16];   // encrypted password; zero without one
};

struct VNPrivateIndexHead {
    char Tag[8];            // "ListIdx" and a zero byte
    uint16_t ExtraLength;   // bytes between this head and the entries
    uint16_t EntrySize;     // 16
    uint32_t DataLength;    // entry bytes (count x entry size), extra head not counted
};

#pragma pack(pop)

static_assert(sizeof(VNPrivateFileHead) == 40, "file head is 40 bytes");
static_assert(offsetof(VNPrivateFileHead, InfoLength) == 8, "InfoLength at 8");
static_assert(offsetof(VNPrivateFileHead, State) == 12, "State at 12");
static_assert(offsetof(VNPrivateFileHead, IndexOffset) == 16, "IndexOffset at 16");
static_assert(offsetof(VNPrivateFileHead, Password) == 24, "Password at 24");
static_assert(sizeof(VNPrivateIndexHead) == 16, "index block head is 16 bytes");

struct VNFileFrameIndexItem {
    uint64_t Time = 0;
    uint64_t FrameOffset = 0;
    uint64_t KeyFrameOffset = 0; // the 'I' frame this frame depends on; itself for an 'I'
    bool RefOnly = false;        // first item of a file that begins with a reference key frame
};

class CVNPrivateRecordFile : public CBaseRecordFile {
public:
    CVNPrivateRecordFile();
    ~CVNPrivateRecordFile() override;

    // Writing: `password` (optional) and `backup`. Reading: `password`, `checkPassword`;
    // -4 for a missing or wrong password of a protected file.
    int Open(const char* path, bool read, const char* password, bool checkPassword,
             const backupspecialinfo_t* backup) override;
    // A writer writes its index, times and "Full" first; -1 when that failed (the file then
    // stays "Data" and is rebuilt by its next reader).
    int Close() override;
    int ReadFrame(void* frame, int& size) override;
    int WriteFrame(void* frame, int& size) override;
    // The last 'I' or 'V' stamped at or before `time` (the first when earlier); a 'V' is
    // preceded by its 'I' marked DecodeOnly.
    int SeekByTime(unsigned long long time) override;
    int GetTimeRange(unsigned long long& start, unsigned long long& end) override;
    int GetKeyFrameCount() override;
    int SeekByKeyFrameIndex(int index) override;

private:
    void Tidy();
    int ReadFileHeadInfo(const char* password, bool checkPassword);
    int ReadFileTailInfo();
    int GenerateTailInfo();
    int DirectlyReadTailInfo();
    int ReadRefFrameInfo();
    int WriteFileInfo();
    std::size_t GetFrameIndex(uint64_t time) const;

    VNPrivateFileHead m_head;
    std::vector<VNFileFrameIndexItem> m_index;
    int64_t m_fileSize = -1;          // reading: bounds every offset taken from the file
    uint64_t m_writeOffset = 56;
    uint64_t m_pendingJump = 0;
    uint64_t m_lastKeyOffset = 0;
    uint32_t m_lastKeyNo = 0;
    bool m_keySeen = false;           // an 'I' frame has been written or read
    bool m_markNextFrame = true;
    bool m_startFromSecond = true;
};

#endif
