// The HTTPS certificate page's save against the network SDK's own exchange:
//  - sxhttps_certificate_save: vn_set_param of the HTTPS certificate page (827) naming a
//    certificate file and a key file that fill the record's 10,240-byte area together (6,000
//    and 4,240 bytes), on a simulated device, after one read of the page; against reading the
//    same two files and one VNNetSetParam of the same 10,296-byte record (goal: at most 1.5
//    times; reported, not enforced).

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "WrapperParamBench.h"

namespace {

using namespace wrapperbench;

constexpr uint32_t kCommand = 827;
constexpr std::size_t kRecordBytes = 10296;
constexpr std::size_t kArea = 56;
constexpr std::size_t kCertificateBytes = 6000;
constexpr std::size_t kKeyBytes = 4240;
constexpr int kRounds = 21;
constexpr int kSavesPerRound = 10;

devsim::CDevSim& Device()
{
    static devsim::CDevSim* sim = StartDevice([](devsim::CDevSim& s) {
        devsim::SimParamValue value;
        value.record.assign(kRecordBytes, 0);
        const uint32_t size = kRecordBytes;
        std::memcpy(value.record.data(), &size, 4);
        s.Params().Set(uint16_t(kCommand), value);
    });
    return *sim;
}

// The two files, made once in a folder of their own and removed at exit.
struct Files {
    std::string folder, certificate, key;
    Files()
    {
        std::string pattern = "/tmp/vn-bench-cert-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) return;
        folder = pattern;
        certificate = write("cert.pem", kCertificateBytes, 1);
        key = write("key.pem", kKeyBytes, 2);
    }
    ~Files()
    {
        std::error_code ignored;
        if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    }
    std::string write(const char* name, std::size_t bytes, uint8_t seed) const
    {
        const std::string path = folder + "/" + name;
        std::vector<uint8_t> content(bytes);
        for (std::size_t i = 0; i < bytes; ++i) content[i] = uint8_t(seed + i * 7);
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr) return std::string();
        const bool written = std::fwrite(content.data(), 1, bytes, file) == bytes;
        std::fclose(file);
        return written ? path : std::string();
    }
    bool ready() const { return !certificate.empty() && !key.empty(); }
};

const Files& TheFiles()
{
    static const Files files;
    return files;
}

// The wrapper's device, logged in once and the page read once, so that it holds the record.
void* WrapperDevice()
{
    static void* device = [] {
        void* d = LoginWrapperDevice(Device().Port());
        if (d == nullptr) return d;
        std::vector<char> answer(1 << 20);
        return vn_query_param(d, R"({"message":827,"type":1000})", answer.data(), int(answer.size())) == 0 ? d : nullptr;
    }();
    return device;
}

// Seconds for the saves through the page; negative when one failed.
double WrapperRound()
{
    void* device = WrapperDevice();
    if (device == nullptr || !TheFiles().ready()) return -1;
    static const std::string save = "{\"HttpsEnable\":1,\"FileType\":1,\"CerFile\":\"" + TheFiles().certificate +
                                    "\",\"KeyFile\":\"" + TheFiles().key + "\"}";
    return Timed(kSavesPerRound,
                 [&] { return vn_set_param(device, R"({"message":827,"type":2000})", save.c_str()) == 0; });
}

// Appends the whole file at `at` in the record; false when it does not open or fit.
bool ReadInto(const std::string& path, std::vector<uint8_t>& record, std::size_t& at)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    std::size_t n = 0;
    while (at < record.size() && (n = std::fread(record.data() + at, 1, record.size() - at, file)) > 0) at += n;
    std::fclose(file);
    return true;
}

// Seconds for the same saves on the SDK alone: the files read and the record sent.
double BaselineRound()
{
    static void* connection = ConnectSdk(Device().Port());
    if (connection == nullptr || !TheFiles().ready()) return -1;
    return Timed(kSavesPerRound, [] {
        std::vector<uint8_t> record(kRecordBytes, 0);
        const uint32_t size = kRecordBytes;
        std::memcpy(record.data(), &size, 4);
        record[4] = 1;
        record[5] = 1;
        std::size_t at = kArea;
        if (!ReadInto(TheFiles().certificate, record, at)) return false;
        const uint32_t certificate = uint32_t(at - kArea);
        if (!ReadInto(TheFiles().key, record, at)) return false;
        const uint32_t key = uint32_t(at - kArea) - certificate;
        std::memcpy(record.data() + 16, &certificate, 4);
        std::memcpy(record.data() + 20, &key, 4);
        VNNetSetParamParam set{};
        set.type = kCommand;
        set.record = record.data();
        return VNNetSetParam(connection, &set) == 1;
    });
}

// Medians in milliseconds per save.
const Figures& Measured()
{
    static const Figures figures = Medians(kRounds, kSavesPerRound, &WrapperRound, &BaselineRound);
    return figures;
}

void sxhttps_certificate_save(benchmark::State& state)
{
    ReportFigure(state, [] { return Measured().measured; }, "a save failed");
    state.SetLabel("ms per certificate save of 10,240 file bytes; goal: at most 1.5 times the baseline");
}

void sxhttps_certificate_save_baseline(benchmark::State& state)
{
    ReportFigure(state, [] { return Measured().baseline; }, "a save failed");
}

}  // namespace

BENCHMARK(sxhttps_certificate_save)->Iterations(1)->UseRealTime();
BENCHMARK(sxhttps_certificate_save_baseline)->Iterations(1)->UseRealTime();
BENCHMARK_MAIN();
