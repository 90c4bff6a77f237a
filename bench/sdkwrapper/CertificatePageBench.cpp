// The HTTPS certificate page's save against the network SDK's own exchange:
//  - sxhttps_certificate_save: vn_set_param of the HTTPS certificate page (827) naming a
//    certificate file and a key file that fill the record's 10,240-byte area together (6,000
//    and 4,240 bytes), on a simulated device, after one read of the page; against reading the
//    same two files and one VNNetSetParam of the same 10,296-byte record (goal: at most 1.5
//    times; reported, not enforced).

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "AlternateRounds.h"
#include "DevSim.h"
#include "NetLoginWait.h"
#include "VNNet.h"
#include "vn_sdk_wrapper.h"

namespace {

constexpr uint32_t kCommand = 827;
constexpr std::size_t kRecordBytes = 10296;
constexpr std::size_t kArea = 56;
constexpr std::size_t kCertificateBytes = 6000;
constexpr std::size_t kKeyBytes = 4240;
constexpr int kRounds = 21;
constexpr int kSavesPerRound = 10;
using Clock = std::chrono::steady_clock;

devsim::CDevSim& Device()
{
    static devsim::CDevSim* sim = [] {
        devsim::DevSimConfig config;
        config.udp = false;
        auto* s = new devsim::CDevSim(config);
        if (!s->Start(0)) return static_cast<devsim::CDevSim*>(nullptr);
        devsim::SimParamValue value;
        value.record.assign(kRecordBytes, 0);
        const uint32_t size = kRecordBytes;
        std::memcpy(value.record.data(), &size, 4);
        s->Params().Set(uint16_t(kCommand), value);
        return s;
    }();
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

std::atomic<bool> g_wrapperIn{false};

void OnJson(const char* json, void*)
{
    if (std::string(json).find("\"success\"") != std::string::npos) g_wrapperIn = true;
}

bool Wait(const std::atomic<bool>& flag)
{
    const auto end = Clock::now() + std::chrono::seconds(20);
    while (!flag.load() && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return flag.load();
}

// The wrapper's device, logged in once and the page read once, so that it holds the record.
void* WrapperDevice()
{
    static void* device = [] {
        void* d = vn_create_device();
        const std::string login = "{\"ip or id\": \"127.0.0.1\", \"media port\": " + std::to_string(Device().Port()) +
                                  ", \"user\": \"admin\", \"password\": \"123456\"}";
        vn_device_login(d, login.c_str(), &OnJson, nullptr, nullptr);
        if (!Wait(g_wrapperIn)) return static_cast<void*>(nullptr);
        std::vector<char> answer(1 << 20);
        if (vn_query_param(d, R"({"message":827,"type":1000})", answer.data(), int(answer.size())) != 0) {
            return static_cast<void*>(nullptr);
        }
        return d;
    }();
    return device;
}

void* SdkConnection()
{
    static NetLoginWait wait;
    static void* connection = wait.Connect(Device().Port());
    return connection;
}

// Seconds for the saves through the page; negative when one failed.
double WrapperRound()
{
    void* device = WrapperDevice();
    if (device == nullptr || !TheFiles().ready()) return -1;
    static const std::string save = "{\"HttpsEnable\":1,\"FileType\":1,\"CerFile\":\"" + TheFiles().certificate +
                                    "\",\"KeyFile\":\"" + TheFiles().key + "\"}";
    const auto t0 = Clock::now();
    for (int i = 0; i < kSavesPerRound; ++i) {
        if (vn_set_param(device, R"({"message":827,"type":2000})", save.c_str()) != 0) return -1;
    }
    return std::chrono::duration<double>(Clock::now() - t0).count();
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
    void* connection = SdkConnection();
    if (connection == nullptr || !TheFiles().ready()) return -1;
    const auto t0 = Clock::now();
    for (int i = 0; i < kSavesPerRound; ++i) {
        std::vector<uint8_t> record(kRecordBytes, 0);
        const uint32_t size = kRecordBytes;
        std::memcpy(record.data(), &size, 4);
        record[4] = 1;
        record[5] = 1;
        std::size_t at = kArea;
        if (!ReadInto(TheFiles().certificate, record, at)) return -1;
        const uint32_t certificate = uint32_t(at - kArea);
        if (!ReadInto(TheFiles().key, record, at)) return -1;
        const uint32_t key = uint32_t(at - kArea) - certificate;
        std::memcpy(record.data() + 16, &certificate, 4);
        std::memcpy(record.data() + 20, &key, 4);
        VNNetSetParamParam set{};
        set.type = kCommand;
        set.record = record.data();
        if (VNNetSetParam(connection, &set) != 1) return -1;
    }
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

struct Figures {
    double wrapper = 0, baseline = 0;
};

// Medians in milliseconds per save.
const Figures& Measured()
{
    static const Figures figures = [] {
        std::vector<double> w, b;
        AlternateRounds(kRounds, [&] { w.push_back(WrapperRound()); }, [&] { b.push_back(BaselineRound()); });
        const auto failed = [](double s) { return s < 0; };
        if (std::any_of(w.begin(), w.end(), failed) || std::any_of(b.begin(), b.end(), failed)) return Figures{-1, -1};
        std::sort(w.begin(), w.end());
        std::sort(b.begin(), b.end());
        return Figures{w[w.size() / 2] * 1e3 / kSavesPerRound, b[b.size() / 2] * 1e3 / kSavesPerRound};
    }();
    return figures;
}

void sxhttps_certificate_save(benchmark::State& state)
{
    for (auto _ : state) {
        if (Measured().wrapper < 0) state.SkipWithError("a save failed");
        state.counters["figure"] = Measured().wrapper;
    }
    state.SetLabel("ms per certificate save of 10,240 file bytes; goal: at most 1.5 times the baseline");
}

void sxhttps_certificate_save_baseline(benchmark::State& state)
{
    for (auto _ : state) {
        if (Measured().baseline < 0) state.SkipWithError("a save failed");
        state.counters["figure"] = Measured().baseline;
    }
}

}  // namespace

BENCHMARK(sxhttps_certificate_save)->Iterations(1)->UseRealTime();
BENCHMARK(sxhttps_certificate_save_baseline)->Iterations(1)->UseRealTime();
BENCHMARK_MAIN();
