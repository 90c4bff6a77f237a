#ifndef VN_LOCAL_FILE_LIST_H
#define VN_LOCAL_FILE_LIST_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CBaseRecordFile.h"
#include "VNPlay.h"

// The files a local-file instance plays or takes thumbnails from: one record file, or a
// list played one after the other, with the open reader of the current entry and the one
// frame buffer it reads into.
//
// It holds no lock: the owning instance guards it with its file mutex.
class CLocalFileList {
public:
    // The largest frame a reader accepts: 2 MiB of payload and its 40-byte head.
    static constexpr int kFrameBufferSize = 2097192;

    struct Entry {
        std::string path;
        uint64_t startTime = 0;
        uint64_t endTime = 0;
        uint8_t carried[16] = {};
        std::string password; // empty: none
    };

    // A text field of `width` bytes that the caller may have left unterminated: at most
    // width - 1 characters are taken.
    static std::string BoundedText(const char* field, std::size_t width);

    // The entries of the three list forms; empty for a null parameter, a null entry array or
    // a count below 1.
    static std::vector<Entry> FromText(const char* entries, unsigned long count);
    static std::vector<Entry> FromParam(const VNPlayNewOpenPlayFileListExParam* param);
    static std::vector<Entry> FromParam(const VNPlayNewOpenPlayFileListExParamV1* param);

    // A reader of the record file at `path`, its class chosen by the extension; 0, -1 (no '.',
    // not readable) or -4 (protected private file without its password).
    static int OpenReader(const char* path, const char* password, bool checkPassword,
                          std::unique_ptr<CBaseRecordFile>* reader);

    // Closes the current file and opens `path`; the list is kept. 0, -1 or -4.
    int OpenFile(const char* path, const char* password);
    // Replaces the list and opens its entries in order until one opens, which becomes current.
    // 0, or the failure of the last entry tried (-1 for an empty list).
    int OpenList(std::vector<Entry> entries);
    // Opens the first entry after the current one that opens; false when none is left, the
    // current file then staying open.
    bool OpenNext();
    // Opens the first entry that ends after `*time`, raising `*time` to its start when it lies
    // before it, and seeks there; an entry that does not open passes to the next. False when
    // no entry is left (no file is then open).
    bool OpenForTime(uint64_t* time);

    // Closes the current file; the list stays.
    void CloseFile();
    // Closes the file and forgets the list.
    void Clear();

    // The next frame of the current file in the frame buffer, valid until the next read or
    // close; null at the end of the file or for a frame that is unreadable or too large.
    __VN_FRAME_S__* ReadFrame(int* size);

    CBaseRecordFile* File() { return m_file.get(); }
    bool IsOpen() const { return m_file != nullptr; }
    std::size_t EntryCount() const { return m_entries.size(); }
    std::size_t CurrentEntry() const { return m_current; }

private:
    int OpenEntry(std::size_t index);

    std::unique_ptr<CBaseRecordFile> m_file;
    std::vector<uint8_t> m_buffer;
    std::vector<Entry> m_entries;
    std::size_t m_current = 0;
};

#endif
