// Writing a recording in the private format against writing the same padded bytes with
// fwrite to the same folder: 512 MiB (VN_BENCH_RECORD_MIB to change) of frames sized like
// 1080p H.264 at 25 fps, a 200 KB key frame every 25 frames and 40 KB frames between.
// Goal: the writer at least 0.9 times as fast as the baseline (its time at most 1.11 times).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "CVNPrivateRecordFile.h"
#include "RecordBenchFrames.h"

namespace {

using namespace recordbench;

const Recording& Frames()
{
    static const Recording recording = MakeRecording(200000, 40000, TotalBytes(), 0);
    return recording;
}

void private_write(benchmark::State& state)
{
    Recording recording = Frames();
    const std::string path = Folder() + "/vn-bench-private-" + std::to_string(getpid()) + ".rf";
    for (auto _ : state) {
        if (!WriteRecording<CVNPrivateRecordFile>(path, recording)) {
            state.SkipWithError("write failed");
            break;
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
