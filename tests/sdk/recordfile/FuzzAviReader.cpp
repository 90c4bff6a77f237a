// Fuzz entry of the AVI reader: opens the input as a file (from memory), reads every frame,
// seeks and reads again. Each input is tried twice: as it is, and laid over a small valid
// file so that the mutations reach the index, the time table and the chunks; that file is
// one of ours or (chosen by the input) one that ffmpeg made, which is also cut. Some inputs
// are laid over the index of ours, which the reader reads only as far as a seek needs.
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <vector>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "AviTestSupport.h"
#include "ForeignFiles.h"
#include "CVNAVIRecordFile.h"
#include "VNAviFile.h"

namespace {

void Exercise(std::vector<uint8_t> bytes, uint64_t seekTime, int bufferSize)
{
    if (bytes.empty()) {
        return;
    }
    FILE* stream = ::fmemopen(bytes.data(), bytes.size(), "rb");
    if (stream == nullptr) {
        return;
    }
    CVNAVIRecordFile file;
    if (file.OpenStream(stream) != 0) {
        return;
    }
    std::vector<uint8_t> buf(static_cast<size_t>(bufferSize));
    unsigned long long start = 0;
    unsigned long long end = 0;
    file.GetTimeRange(start, end);
    // The seeks read frame heads through the index as they go: one inside the file, one
    // past its end, one before its start, and the first again over heads already read.
    const uint64_t seeks[] = {seekTime, UINT64_MAX, 0, seekTime};
    for (int pass = 0; pass < 5; ++pass) {
        for (int i = 0; i < 64; ++i) {
            int size = int(buf.size());
            if (file.ReadFrame(buf.data(), size) != 0) {
                break;
            }
            if (size < 40 || size > int(buf.size())) {
                __builtin_trap(); // a delivered frame must fit the buffer it was read into
            }
        }
        if (pass < 4) {
            file.SeekByTime(seeks[pass]);
        }
    }
    file.Close();
}

// The repair reads the same bytes from a file, rewrites it in place, and the result must
// read back like any file.
void Repair(const std::vector<uint8_t>& bytes)
{
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("vn-avi-fuzz-repair-" + std::to_string(::getpid()) + ".avi"))
            .string();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        return;
    }
    if (!bytes.empty()) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
    }
    std::fclose(f);
    if (AVI_repair(path.c_str()) == 0) {
        CVNAVIRecordFile file;
        if (file.Open(path.c_str(), true, nullptr, false, nullptr) != 0) {
            __builtin_trap(); // a repaired file opens
        }
        std::vector<uint8_t> buf(4096);
        for (int i = 0; i < 64; ++i) {
            int size = int(buf.size());
            if (file.ReadFrame(buf.data(), size) != 0) {
                break;
            }
        }
    }
    std::remove(path.c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::vector<uint8_t> ours = avitest::SeedFile();
    static const std::vector<uint8_t> foreign = rftest::FfmpegFile("avi");
    if (ours.empty() || foreign.empty()) {
        std::abort(); // a seed could not be made: the run would prove nothing
    }
    const std::vector<uint8_t>& seed = size >= 2 && (data[1] & 8) ? foreign : ours;
    uint64_t seekTime = vn::testmedia::kDefaultFirstTimeUs;
    if (size >= 2) {
        seekTime += uint64_t(data[0]) * 20000;
    }
    const int bufferSize = (size >= 2 && (data[1] & 1)) ? 96 : 4096;
    Exercise(std::vector<uint8_t>(data, data + size), seekTime, bufferSize);

    if (size >= 4 && !seed.empty()) {
        std::vector<uint8_t> mixed = seed;
        uint32_t at = 0;
        std::memcpy(&at, data, 4);
        at %= uint32_t(mixed.size());
        if ((data[1] & 32) && &seed == &ours) {
            // Aim at the index and the time table: entries outside the file, key flags on
            // audio chunks, times that go back.
            static const size_t index = [] {
                const std::string s(ours.begin(), ours.end());
                const size_t i = s.rfind("idx1");
                return i == std::string::npos ? size_t(0) : i;
            }();
            at = uint32_t(index + at % (mixed.size() - index));
        }
        for (size_t i = 4; i < size && at + (i - 4) < mixed.size(); ++i) {
            mixed[at + (i - 4)] = data[i];
        }
        if (data[1] & 2) {
            mixed.resize(at + (size % 64) < mixed.size() ? at + (size % 64) : mixed.size());
        } else if (data[1] & 16) {
            mixed.resize(mixed.size() - mixed.size() * data[0] / 512); // cut, as a writer killed leaves it
        }
        if (data[1] & 4) {
            Repair(mixed);
        }
        Exercise(std::move(mixed), seekTime, bufferSize);
    }
    return 0;
}
