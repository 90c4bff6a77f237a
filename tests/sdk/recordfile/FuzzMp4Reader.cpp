// The MP4 reader fed arbitrary bytes: open, read every frame, seek. Half the inputs are edits
// of a small valid file (a byte flipped or a word replaced at an input-chosen place), so the
// mutations reach the sample tables and the frame index; the rest go in as they are, and some
// as a sidecar beside an unfinished file. A quarter are an MP4 that ffmpeg made, cut where the
// input says and edited, some with the input as a sidecar beside it.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "CVNMP4RecordFile.h"
#include "ForeignFiles.h"
#include "VNFrameHead.h"
#include "mp4_demuxer.h"
#include "mp4_muxer.h"

namespace {

std::vector<uint8_t> Frame(uint8_t type, uint8_t codec, uint32_t no, uint64_t t, std::vector<uint8_t> payload)
{
    __VN_FRAME_S__ h{};
    std::memcpy(h.Magic, VN_FRAME_MAGIC, 4);
    h.FrameType = type;
    h.EncodeType = codec;
    h.FrameNo = no;
    h.FrameSize = uint32_t(payload.size());
    h.TimeStamp = t;
    if (type == 'A') {
        h.AudioHead.SampleRate = 8000;
        h.AudioHead.Channels = 1;
        h.AudioHead.BitsPerSample = 16;
        h.AudioHead.PackLen = uint16_t(payload.size());
    } else {
        h.VideoHead.Width = 320;
        h.VideoHead.Height = 240;
    }
    std::vector<uint8_t> out(reinterpret_cast<uint8_t*>(&h), reinterpret_cast<uint8_t*>(&h) + 40);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

const std::vector<uint8_t>& Seed()
{
    static const std::vector<uint8_t> seed = [] {
        char name[] = "/tmp/vn-mp4-fuzz-XXXXXX";
        const int fd = ::mkstemp(name);
        ::close(fd);
        {
            mp4_muxer m;
            m.open(name);
            const uint64_t t0 = 1700000000000000ULL;
            const char types[] = {'I', 'P', 'V', 'P', 'I', 'P'};
            for (int i = 0; i < 6; ++i) {
                std::vector<uint8_t> p = {0, 0, 0, 1, 0x67, 0x64, 0, 0x28, 0, 0, 0, 1, 0x68, 1, 0, 0, 0, 1, 0x65, uint8_t(i)};
                auto f = Frame(uint8_t(types[i]), 2, uint32_t(i + 1), t0 + uint64_t(i) * 40000, p);
                m.WriteFrame(f.data(), int(f.size()));
                std::vector<uint8_t> a = {0x00, 0x01, 2, 0, 9, 9, 9, 9};
                auto af = Frame('A', 1, uint32_t(i + 1), t0 + uint64_t(i) * 40000 + 1, a);
                m.WriteFrame(af.data(), int(af.size()));
            }
            m.close();
        }
        std::vector<uint8_t> bytes;
        if (std::FILE* f = std::fopen(name, "rb")) {
            int c;
            while ((c = std::fgetc(f)) != EOF) {
                bytes.push_back(uint8_t(c));
            }
            std::fclose(f);
        }
        ::unlink(name);
        return bytes;
    }();
    return seed;
}

void Exercise(std::vector<uint8_t>& file, std::vector<uint8_t>* sidecar)
{
    std::FILE* f = ::fmemopen(file.data(), file.size(), "rb");
    std::FILE* s = sidecar != nullptr && !sidecar->empty() ? ::fmemopen(sidecar->data(), sidecar->size(), "rb") : nullptr;
    if (f == nullptr) {
        if (s) std::fclose(s);
        return;
    }
    mp4_demuxer d;
    if (d.open(f, s) == 0) {
        std::vector<uint8_t> buf(1 << 16);
        for (int i = 0; i < 64; ++i) {
            int size = 0;
            if (d.ReadFrame(buf.data(), size, int(buf.size())) != 0) {
                break;
            }
        }
        uint64_t a = 0;
        uint64_t b = 0;
        d.GetTimeRange(a, b);
        d.SeekByTime(b);
        d.SeekByKeyFrameIndex(1);
        int size = 0;
        d.ReadFrame(buf.data(), size, int(buf.size()));
    }
    d.close();
    if (s) std::fclose(s);
}

// The same bytes as files on disk, opened through the record file: a file with a sidecar is
// finished in place by the repair, which must leave a file that opens.
void ExerciseRepair(const std::vector<uint8_t>& file, const std::vector<uint8_t>& sidecar)
{
    static const std::string path = "/tmp/vn-mp4-fuzz-repair-" + std::to_string(::getpid()) + ".mp4";
    for (const auto& [name, bytes] : {std::make_pair(path, &file), std::make_pair(path + ".vnidx", &sidecar)}) {
        std::FILE* f = std::fopen(name.c_str(), "wb");
        if (f == nullptr) {
            return;
        }
        std::fwrite(bytes->data(), 1, bytes->size(), f);
        std::fclose(f);
    }
    const bool repaired = CVNMP4RecordFile::Repair(path.c_str()) == 0;
    CVNMP4RecordFile rf;
    const int opened = rf.Open(path.c_str(), true, nullptr, false, nullptr);
    if (repaired && opened != 0) {
        __builtin_trap(); // a repaired file opens
    }
    if (opened == 0) {
        std::vector<uint8_t> buf(1 << 16);
        for (int i = 0; i < 16; ++i) {
            int size = int(buf.size());
            if (rf.ReadFrame(buf.data(), size) != 0) {
                break;
            }
        }
    }
    rf.Close();
    std::remove(path.c_str());
    std::remove((path + ".vnidx").c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    const std::vector<uint8_t>& seed = Seed();
    if (seed.size() < 200) {
        std::abort(); // the seed file could not be written: the run would prove nothing
    }
    static const std::vector<uint8_t> foreign = rftest::FfmpegFile("mp4");
    if (foreign.size() < 200) {
        std::abort();
    }
    switch (data[0] % 4) {
    case 0: { // raw bytes
        std::vector<uint8_t> file(data + 1, data + size);
        if (file.empty()) file.push_back(0);
        Exercise(file, nullptr);
        break;
    }
    case 1: { // edits of the valid file: (position u16, value u8) triples
        std::vector<uint8_t> file = seed;
        for (size_t i = 1; i + 3 <= size; i += 3) {
            const size_t at = (size_t(data[i]) << 8 | data[i + 1]) % file.size();
            file[at] = (i / 3) % 2 ? data[i + 2] : uint8_t(file[at] ^ data[i + 2]);
        }
        Exercise(file, nullptr);
        break;
    }
    case 3: { // ffmpeg's file cut at an input-chosen length, then edited like the valid one
        std::size_t keep = foreign.size();
        if (size >= 3) {
            keep = std::max<std::size_t>(1, foreign.size() * (std::size_t(data[1]) << 8 | data[2]) / 65536 + 1);
        }
        std::vector<uint8_t> file(foreign.begin(), foreign.begin() + std::min(keep, foreign.size()));
        for (size_t i = 3; i + 3 <= size && i < 30; i += 3) {
            const size_t at = (size_t(data[i]) << 8 | data[i + 1]) % file.size();
            file[at] ^= data[i + 2];
        }
        std::vector<uint8_t> sidecar = {'V', 'N', 'I', 'D', 'X', 0, 0, 1};
        if (size > 30) {
            sidecar.insert(sidecar.end(), data + 30, data + size);
        }
        Exercise(file, size > 30 ? &sidecar : nullptr);
        if (size > 30 && (data[size - 1] & 1)) {
            ExerciseRepair(file, sidecar);
        }
        break;
    }
    default: { // an unfinished file (the seed cut) with the input as its sidecar
        std::vector<uint8_t> file(seed.begin(), seed.begin() + std::min<size_t>(seed.size(), 200));
        std::vector<uint8_t> sidecar = {'V', 'N', 'I', 'D', 'X', 0, 0, 1};
        sidecar.insert(sidecar.end(), data + 1, data + size);
        Exercise(file, &sidecar);
        if (data[size - 1] & 1) {
            ExerciseRepair(file, sidecar);
        }
        break;
    }
    }
    return 0;
}
