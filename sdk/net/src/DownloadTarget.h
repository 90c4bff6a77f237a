#ifndef VNNET_DOWNLOAD_TARGET_H
#define VNNET_DOWNLOAD_TARGET_H

// The local file one download writes: a record file of the format its path's extension
// selects (or, for pictures, the bare frame stream of the base class), written under a
// temporary name beside the target and put in place when it is closed, so that a file
// under the target's name is always a finished one. Owned and used by one session thread.

#include <cstdint>
#include <memory>
#include <string>

#include "CBaseRecordFile.h"

namespace vnnet {

class CDownloadTarget {
public:
    static constexpr const char* kPartialSuffix = ".part";
    // Split names are built in a buffer of this size; the time suffix adds this much.
    static constexpr std::size_t kNameBufferBytes = 256;
    static constexpr std::size_t kSplitSuffixChars = 20;

    enum class Kind { ByExtension, Bare };

    CDownloadTarget() = default;
    ~CDownloadTarget() { Close(); }
    CDownloadTarget(const CDownloadTarget&) = delete;
    CDownloadTarget& operator=(const CDownloadTarget&) = delete;

    // Opens the file that will become `path`; false when the path has no extension (by
    // extension) or the file did not open. A file still open is closed first.
    bool Open(const std::string& path, Kind kind, const char* password, const backupspecialinfo_t* backup);
    // WriteFrame of the record file: 0 or 2 written, negative failed.
    int Write(uint8_t* frame, int size);
    // Finishes the file and puts it under its name; false when either failed (what was
    // written then stays under the temporary name). True when nothing was open.
    bool Close();
    // Closes the file of an unfinished transfer: what was written stays under the
    // temporary name, never under the target's.
    void Abandon();
    bool IsOpen() const { return m_file != nullptr; }

    static bool HasExtension(const std::string& path) { return path.find('.') != std::string::npos; }
    // The name of a later part of `path`: the path without its extension, the UTC time of
    // `timeUs` rounded to the second as "_YYYY-MM-DD_hh-mm-ss", and the extension. False
    // when the path has no extension or the name would not fit the name buffer.
    static bool SplitName(const std::string& path, uint64_t timeUs, std::string& name);

private:
    std::unique_ptr<CBaseRecordFile> m_file;
    std::string m_path;
};

}  // namespace vnnet

#endif
