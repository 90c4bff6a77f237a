// The private reader's open, read and seek fed arbitrary files through the file-opening
// seam: either the input itself, or a small valid recording with the input's edits applied
// (so that the fuzzing reaches the index and the frames, not only the head).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "CVNPrivateRecordFile.h"

namespace {

std::vector<uint8_t> MakeFrame(uint8_t type, uint32_t no, uint64_t t, uint32_t payload, uint16_t ref)
{
    std::vector<uint8_t> bytes(40 + payload, uint8_t(no));
    __VN_FRAME_S__ head;
    std::memset(&head, 0, sizeof head);
    std::memcpy(head.Magic, VN_FRAME_MAGIC, 4);
    head.FrameType = type;
    head.EncodeType = VN_VCODEC_H264;
    head.FrameNo = no;
    head.FrameSize = payload;
    head.TimeStamp = t;
    head.VideoHead.RefDistance = ref & 0x7FF;
    std::memcpy(bytes.data(), &head, sizeof head);
    return bytes;
}

// A closed recording with a backup block: I P V P I P, written once through the writer.
const std::vector<uint8_t>& Seed()
{
    static const std::vector<uint8_t> seed = [] {
        char path[] = "/tmp/vn-rf-fuzz-seed-XXXXXX";
        const int fd = mkstemp(path);
        if (fd >= 0) {
            close(fd);
        }
        backupspecialinfo_t info;
        std::memset(&info, 0, sizeof info);
        {
            CVNPrivateRecordFile writer;
            writer.Open(path, false, "pw", true, &info);
            const uint64_t t = 1700000000000000ULL;
            std::vector<std::vector<uint8_t>> frames = {
                MakeFrame('I', 1, t, 33, 0), MakeFrame('P', 2, t + 40000, 9, 0), MakeFrame('V', 3, t + 80000, 17, 2),
                MakeFrame('P', 4, t + 120000, 5, 0), MakeFrame('I', 5, t + 160000, 21, 0),
                MakeFrame('P', 6, t + 200000, 3, 0)};
            for (auto& f : frames) {
                int size = int(f.size());
                writer.WriteFrame(f.data(), size);
            }
            writer.Close();
        }
        std::vector<uint8_t> bytes;
        if (FILE* f = std::fopen(path, "rb")) {
            uint8_t buf[4096];
            std::size_t n = 0;
            while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
                bytes.insert(bytes.end(), buf, buf + n);
            }
            std::fclose(f);
        }
        std::remove(path);
        return bytes;
    }();
    return seed;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> file;
    if (size > 0 && (data[0] & 3) == 0) {
        file.assign(data + 1, data + size);
    } else {
        file = Seed();
        // Up to four edits of 5 bytes each: a 16-bit position and a byte to store, or a cut.
        // Few edits keep most files readable, so the index and frame paths are reached.
        for (size_t i = 1; i + 5 <= size && i <= 16 && !file.empty(); i += 5) {
            const uint32_t at = (uint32_t(data[i]) | uint32_t(data[i + 1]) << 8) % file.size();
            if (data[i + 2] == 0xFF) {
                file.resize(at);
            } else {
                file[at] = data[i + 3] ^ data[i + 4];
            }
        }
    }
    if (file.empty()) {
        file.push_back(0);
    }

    CBaseRecordFile::SetFileOpener([&file](const char*, const char* mode) -> FILE* {
        return fmemopen(file.data(), file.size(), mode);
    });
    CVNPrivateRecordFile reader;
    const bool withPassword = size > 1 && (data[size - 1] & 1);
    if (reader.Open("fuzz.rf", true, withPassword ? "pw" : nullptr, withPassword, nullptr) == 0) {
        std::vector<uint8_t> buffer(4096);
        for (int i = 0; i < 64; ++i) {
            int len = int(buffer.size());
            if (reader.ReadFrame(buffer.data(), len) != 0) {
                break;
            }
        }
        unsigned long long start = 0;
        unsigned long long end = 0;
        reader.GetTimeRange(start, end);
        const int count = reader.GetKeyFrameCount();
        for (int i = -1; i <= count; ++i) {
            if (reader.SeekByKeyFrameIndex(i) == 0) {
                int len = int(buffer.size());
                reader.ReadFrame(buffer.data(), len);
                len = int(buffer.size());
                reader.ReadFrame(buffer.data(), len);
            }
        }
        for (unsigned long long t : {0ULL, start, (start + end) / 2, end, ~0ULL}) {
            if (reader.SeekByTime(t) == 0) {
                int len = int(buffer.size());
                reader.ReadFrame(buffer.data(), len);
            }
        }
        reader.Close();
    }
    CBaseRecordFile::SetFileOpener({});
    return 0;
}
