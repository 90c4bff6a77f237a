// Writing a recording in the private format against writing the same padded bytes with
// fwrite to the same folder: 512 MiB (VN_BENCH_RECORD_MIB to change) of frames sized like
// 1080p H.264 at 25 fps, a 200 KB key frame every 25 frames and 40 KB frames between.
// The payload bytes do not matter to the writer, so the frames are made here. Goal: the
// writer at least 0.9 times as fast as the baseline (its time at most 1.11 times).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "CVNPrivateRecordFile.h"

namespace {

constexpr uint64_t kT0 = 1700000000000000ULL;

std::string Folder()
{
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp");
}

uint64_t TotalBytes()
{
    const char* mib = std::getenv("VN_BENCH_RECORD_MIB");
    const long value = mib != nullptr ? std::atol(mib) : 0;
    return uint64_t(value > 0 ? value : 512) << 20;
}

struct Recording {
    std::vector<std::vector<uint8_t>> frames; // one group of 25: I then 24 P
    uint64_t groups = 0;
};

const Recording& Frames()
{
    static const Recording recording = [] {
        Recording r;
        uint64_t groupBytes = 0;
        for (int i = 0; i < 25; ++i) {
            const uint32_t payload = i == 0 ? 200000 : 40000 + uint32_t(i) * 13;
            std::vector<uint8_t> frame(40 + payload);
            for (std::size_t b = 40; b < frame.size(); ++b) {
                frame[b] = uint8_t(b * 7 + i);
            }
            __VN_FRAME_S__ head;
            std::memset(&head, 0, sizeof head);
            std::memcpy(head.Magic, VN_FRAME_MAGIC, 4);
            head.FrameType = i == 0 ? VN_FRAME_I : VN_FRAME_P;
            head.EncodeType = VN_VCODEC_H264;
            head.FrameSize = payload;
            head.VideoHead.Width = 1920;
            head.VideoHead.Height = 1080;
            head.VideoHead.FrameRate = 25;
            std::memcpy(frame.data(), &head, sizeof head);
            groupBytes += (frame.size() + 7) & ~std::size_t(7);
            r.frames.push_back(std::move(frame));
        }
        r.groups = (TotalBytes() + groupBytes - 1) / groupBytes;
        return r;
    }();
    return recording;
}

void Stamp(std::vector<uint8_t>& frame, uint32_t no)
{
    __VN_FRAME_S__* head = reinterpret_cast<__VN_FRAME_S__*>(frame.data());
    head->FrameNo = no;
    head->TimeStamp = kT0 + uint64_t(no) * 40000;
    head->Pts = head->TimeStamp;
}

void private_write(benchmark::State& state)
{
    Recording recording = Frames();
    const std::string path = Folder() + "/vn-bench-private-" + std::to_string(getpid()) + ".rf";
    for (auto _ : state) {
        CVNPrivateRecordFile writer;
        if (writer.Open(path.c_str(), false, nullptr, true, nullptr) != 0) {
            state.SkipWithError("cannot open the record file");
            break;
        }
        uint32_t no = 1;
        bool failed = false;
        for (uint64_t g = 0; g < recording.groups && !failed; ++g) {
            for (auto& frame : recording.frames) {
                Stamp(frame, no++);
                int size = int(frame.size());
                failed = failed || writer.WriteFrame(frame.data(), size) == -1;
            }
        }
        if (writer.Close() != 0 || failed) {
            state.SkipWithError("write failed");
        }
    }
    std::remove(path.c_str());
}

void private_write_baseline(benchmark::State& state)
{
    Recording recording = Frames();
    const std::string path = Folder() + "/vn-bench-fwrite-" + std::to_string(getpid()) + ".bin";
    static const uint8_t zeros[8] = {};
    for (auto _ : state) {
        FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr) {
            state.SkipWithError("cannot open the file");
            break;
        }
        uint32_t no = 1;
        static const uint8_t head[56] = {};
        bool failed = std::fwrite(head, 1, sizeof head, file) != sizeof head;
        for (uint64_t g = 0; g < recording.groups; ++g) {
            for (auto& frame : recording.frames) {
                Stamp(frame, no++);
                const std::size_t pad = (8 - (frame.size() & 7)) & 7;
                failed = failed || std::fwrite(frame.data(), 1, frame.size(), file) != frame.size();
                failed = failed || (pad != 0 && std::fwrite(zeros, 1, pad, file) != pad);
            }
        }
        if (std::fclose(file) != 0 || failed) {
            state.SkipWithError("write failed");
        }
    }
    std::remove(path.c_str());
}

} // namespace

BENCHMARK(private_write)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(private_write_baseline)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
