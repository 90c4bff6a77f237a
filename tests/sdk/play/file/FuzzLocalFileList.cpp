// The list and reading side of the local-file instances fed arbitrary bytes: the first bytes
// make the list entries (unterminated fields included), the rest is every entry's file.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "file/LocalFileList.h"

// Turns one fuzz input into a list of one to three entries in one of three entry layouts, then
// opens the list, reads it frame by frame and seeks in it. Every file opened for reading is a
// memory stream over the same leftover input bytes, so a path matters only as a name and an
// extension. The file opener is a static hook that refers to a local buffer, so it is installed
// before the list exists and removed before the function returns.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) {
        return 0;
    }
    const int count = 1 + data[0] % 3;
    const int form = data[1] % 3;
    std::vector<uint8_t> file(data + 2, data + size);
    // A two-byte input leaves no file content, and fmemopen may refuse a size of zero.
    if (file.empty()) {
        file.push_back(0);
    }
    CBaseRecordFile::SetFileOpener([&file](const char*, const char* mode) -> FILE* {
        return mode[0] == 'r' ? fmemopen(file.data(), file.size(), mode) : nullptr;
    });
    const char* exts[] = {"f.rf", "f.avi", "f.mp4"};
    std::vector<CLocalFileList::Entry> entries;
    if (form == 0) {
        std::vector<VNPlayFileListTextEntry> text(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            std::memset(text[i].path, 'x', sizeof text[i].path);
            // Five bytes hold "f.rf" with its terminator, but "f.avi" and "f.mp4" without one, so
            // those fields run unterminated to their last byte.
            std::memcpy(text[i].path + sizeof text[i].path - 8, exts[(data[0] + i) % 3], 5);
        }
        entries = CLocalFileList::FromText(reinterpret_cast<const char*>(text.data()), unsigned(count));
    } else if (form == 1) {
        std::vector<VNPlayFileListEntry> list(static_cast<std::size_t>(count));
        std::memset(list.data(), 'y', list.size() * sizeof list[0]);
        for (int i = 0; i < count; ++i) {
            std::strcpy(list[i].path, exts[(data[0] + i) % 3]);
        }
        VNPlayNewOpenPlayFileListExParam param{list.data(), count};
        entries = CLocalFileList::FromParam(&param);
    } else {
        std::vector<VNPlayFileListEntryV1> list(static_cast<std::size_t>(count));
        std::memset(list.data(), 'z', list.size() * sizeof list[0]);
        for (int i = 0; i < count; ++i) {
            std::strcpy(list[i].path, exts[(data[0] + i) % 3]);
        }
        VNPlayNewOpenPlayFileListExParamV1 param{list.data(), count};
        entries = CLocalFileList::FromParam(&param);
    }
    CLocalFileList files;
    if (files.OpenList(entries) == 0) {
        // Failed reads that move to the next file use up steps too, so the loop ends after 256
        // whatever the input.
        for (int i = 0; i < 256; ++i) {
            int frameSize = 0;
            __VN_FRAME_S__* frame = files.ReadFrame(&frameSize);
            if (frame == nullptr) {
                if (!files.OpenNext()) {
                    break;
                }
                continue;
            }
            // A frame is a 40-byte head plus its payload; adding in 64 bits keeps a huge FrameSize
            // from wrapping into a match.
            if (frameSize < 40 || uint64_t(frameSize) != 40 + uint64_t(frame->FrameSize)) {
                __builtin_trap();
            }
        }
        uint64_t time = uint64_t(data[0]) << 40;
        files.OpenForTime(&time);
    }
    files.Clear();
    CBaseRecordFile::SetFileOpener(nullptr);
    return 0;
}
