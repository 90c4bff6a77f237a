/*
 * Gives the recording tests a temporary folder to write into and a way to check what landed there.
 * A test asks ScratchDir for paths, records to them, stops the recording, and then has ReadHeads
 * open each file again and reduce its frames to ReadBack entries. VideoOnly narrows such a list
 * when audio was recorded too.
 */
#ifndef VN_RECORD_TEST_SUPPORT_H
#define VN_RECORD_TEST_SUPPORT_H

// A scratch folder and a reader of record files, shared by the recording tests.

#include <cstdlib>
#include <dirent.h>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "RecordFileFactory.h"
#include "VNFrameHead.h"

namespace rectest {

class ScratchDir {
public:
    ScratchDir()
    {
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/vn-rec23-XXXXXX";
        const char* made = ::mkdtemp(tmpl);
        m_path = made != nullptr ? made : "/tmp";
    }
    ~ScratchDir() { std::system(("rm -rf '" + m_path + "'").c_str()); }
    std::string file(const std::string& name) const { return m_path + "/" + name; }
    const std::string& path() const { return m_path; }

    // Names in the folder, sorted.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        if (DIR* d = ::opendir(m_path.c_str())) {
            while (dirent* e = ::readdir(d)) {
                const std::string n = e->d_name;
                if (n != "." && n != "..") {
                    names.push_back(n);
                }
            }
            ::closedir(d);
        }
        // readdir promises no order; sorting lets tests compare the list directly.
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::string m_path;
};

struct ReadBack {
    uint8_t type;
    uint32_t frameNo;
    uint64_t time;
};

// Every frame a record file gives back: type, number and time.
inline std::vector<ReadBack> ReadHeads(const std::string& path)
{
    std::vector<ReadBack> out;
    std::unique_ptr<CBaseRecordFile> rf = NewRecordFileForPath(path.c_str());
    // A file that is missing or cannot be opened gives the same empty list as one without frames.
    if (rf == nullptr || rf->Open(path.c_str(), true, nullptr, false, nullptr) != 0) {
        return out;
    }
    std::vector<uint8_t> buf(8 << 20);
    for (;;) {
        // Reset for each frame, because size goes in as the room in the buffer and comes back as
        // the frame's length.
        int size = int(buf.size());
        // A read error ends the list just as the end of the file does, keeping the frames read so
        // far.
        if (rf->ReadFrame(buf.data(), size) != 0 || size < VN_FRAME_HEAD_SIZE) {
            break;
        }
        const auto* h = reinterpret_cast<const __VN_FRAME_S__*>(buf.data());
        out.push_back({h->FrameType, h->FrameNo, h->TimeStamp});
    }
    return out;
}

// Only the video frames of a read-back.
inline std::vector<ReadBack> VideoOnly(const std::vector<ReadBack>& frames)
{
    std::vector<ReadBack> out;
    for (const ReadBack& f : frames) {
        if (f.type != VN_FRAME_A) {
            out.push_back(f);
        }
    }
    return out;
}

inline bool FileExists(const std::string& path)
{
    // Follows symbolic links, so a link whose target is gone counts as missing.
    return ::access(path.c_str(), F_OK) == 0;
}

} // namespace rectest

#endif
