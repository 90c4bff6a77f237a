// The PTZ linkage page's query under load: vn_query_param of the page (814) on a simulated
// device with 4 channel records of 112 bytes and the 65,544-byte head, whose answer is some
// 200 KB of JSON, measured against
//  - vn_query_param of the motion page (516) on the same device (4 records of 440 bytes):
//    the ratio is reported, there is no goal;
//  - VNNetQueryParam of the same 814 head and records alone (goal: at most 2 times).
// The answer's size is reported as "answer_bytes".

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "DevSim.h"
#include "VNNet.h"
#include "vn_sdk_wrapper.h"

namespace {

// Measures three kinds of parameter query against one simulated device: two through the wrapper's
// JSON interface and one through VNNetQueryParam directly. The device, the wrapper login and the
// SDK connection are each created on first use and kept for the whole process. The first call of
// Measured runs the rounds and stores the medians; the four benchmark functions only publish them
// as the "figure" counter, so that counter, and not the time the library reports, is the result.
// One failed query turns the three figures into -1.
constexpr int kChannels = 4;
constexpr uint32_t kPtz = 814;
constexpr std::size_t kPtzBytes = 112;
constexpr std::size_t kPtzHeadBytes = 65544;
constexpr uint32_t kMotion = 516;
constexpr std::size_t kMotionBytes = 440;
// Odd, so the median is a real middle value, and a multiple of 3, so each kind of query goes first
// in 7 rounds.
constexpr int kRounds = 21;
constexpr int kQueriesPerRound = 5;
constexpr std::size_t kAnswerBufferBytes = 4 << 20;
using Clock = std::chrono::steady_clock;

std::vector<uint8_t> Bytes(std::size_t size, int seed)
{
    std::vector<uint8_t> r(size);
    // i * 13 alone would repeat after 256 bytes; i / 256 shifts each following block by one, so
    // neighbouring blocks differ. The first four bytes are then overwritten with the size, so size
    // must be at least 4.
    for (std::size_t i = 0; i < r.size(); ++i) r[i] = uint8_t(seed * 7 + i * 13 + i / 256);
    const auto n = uint32_t(size);
    std::memcpy(r.data(), &n, 4);
    return r;
}

devsim::CDevSim& Device()
{
    static devsim::CDevSim* sim = [] {
        devsim::DevSimConfig config;
        config.udp = false;
        auto* s = new devsim::CDevSim(config);
        if (!s->Start(0)) return static_cast<devsim::CDevSim*>(nullptr);
        std::vector<std::vector<uint8_t>> ptz, motion;
        for (int c = 0; c < kChannels; ++c) {
            ptz.push_back(Bytes(kPtzBytes, c));
            motion.push_back(Bytes(kMotionBytes, c));
        }
        s->Params().SetRecords(uint16_t(kPtz), ptz, Bytes(kPtzHeadBytes, 99));
        s->Params().SetRecords(uint16_t(kMotion), motion);
        return s;
    }();
    return *sim;
}

std::atomic<bool> g_wrapperIn{false};
std::atomic<bool> g_sdkIn{false};

void OnJson(const char* json, void*)
{
    if (std::string(json).find("\"success\"") != std::string::npos) g_wrapperIn = true;
}

void OnCode(void* status, void*)
{
    // The status code travels as the pointer's value, so it is compared as an integer and not
    // dereferenced.
    if (reinterpret_cast<uintptr_t>(status) == VNNetMsgLoginSuccess) g_sdkIn = true;
}

// Polls about once a millisecond for up to 20 seconds until a callback sets the flag. The last
// load still accepts a flag set right at the deadline.
bool Wait(const std::atomic<bool>& flag)
{
    const auto end = Clock::now() + std::chrono::seconds(20);
    while (!flag.load() && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return flag.load();
}

void* WrapperDevice()
{
    static void* device = [] {
        void* d = vn_create_device();
        const std::string login = "{\"ip or id\": \"127.0.0.1\", \"media port\": " + std::to_string(Device().Port()) +
                                  ", \"user\": \"admin\", \"password\": \"123456\"}";
        vn_device_login(d, login.c_str(), &OnJson, nullptr, nullptr);
        // A login that fails or takes too long is stored as null, so later calls fail at once and
        // do not wait again.
        return Wait(g_wrapperIn) ? d : nullptr;
    }();
    return device;
}

void* SdkConnection()
{
    static void* connection = [] {
        VNNetConnectionParam p{};
        p.address = "127.0.0.1";
        p.port = Device().Port();
        p.user = "admin";
        p.password = "123456";
        p.statusCallback = &OnCode;
        void* c = VNNetConnectionStartEx(&p);
        return c != nullptr && Wait(g_sdkIn) ? c : nullptr;
    }();
    return connection;
}

std::size_t g_answerBytes = 0;

// Seconds for the round's queries of `request` through the wrapper; negative on a failure.
double PageRound(const char* request, bool keepSize)
{
    void* device = WrapperDevice();
    if (device == nullptr) return -1;
    static std::vector<char> answer(kAnswerBufferBytes);
    // The login and the answer buffer are ready before the clock starts, so the first round does
    // not carry their cost.
    const auto t0 = Clock::now();
    for (int i = 0; i < kQueriesPerRound; ++i) {
        if (vn_query_param(device, request, answer.data(), int(answer.size())) != 0) return -1;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    if (keepSize) g_answerBytes = std::strlen(answer.data());
    return seconds;
}

double PtzRound()
{
    return PageRound(R"({"message":814,"type":1000})", true);
}

double MotionRound()
{
    return PageRound(R"({"message":516,"type":1000})", false);
}

struct Collected {
    std::vector<uint8_t> head;
    std::vector<uint8_t> records;
};

void OnHead(void* record, void* user)
{
    const auto* bytes = static_cast<const uint8_t*>(record);
    static_cast<Collected*>(user)->head.assign(bytes, bytes + kPtzHeadBytes);
}

void OnRecord(void* record, void* user)
{
    const auto* bytes = static_cast<const uint8_t*>(record);
    auto& records = static_cast<Collected*>(user)->records;
    // Appends where OnHead replaces, so the total shows how many records came; BareRound checks
    // it.
    records.insert(records.end(), bytes, bytes + kPtzBytes);
}

double BareRound()
{
    void* connection = SdkConnection();
    if (connection == nullptr) return -1;
    const auto t0 = Clock::now();
    for (int i = 0; i < kQueriesPerRound; ++i) {
        uint32_t mask[9];
        // The first word holds the array's own size in bytes, 9 x 4 = 36; the other eight have
        // their bits all set.
        mask[0] = 36;
        std::fill(mask + 1, mask + 9, 0xFFFFFFFFu);
        Collected collected;
        VNNetQueryParamParam query{};
        query.type = kPtz;
        query.request = mask;
        query.recordSize = kPtzHeadBytes;
        query.recordCallback = &OnHead;
        query.elementSize = kPtzBytes;
        query.elementCallback = &OnRecord;
        query.userData = &collected;
        // Success is 1 here, unlike the 0 of vn_query_param. The sizes have to match too, 65,544
        // bytes of head and 4 x 112 = 448 bytes of records, so an incomplete answer is not timed
        // as a good one.
        if (VNNetQueryParam(connection, &query) != 1 || collected.head.size() != kPtzHeadBytes ||
            collected.records.size() != kChannels * kPtzBytes) {
            return -1;
        }
    }
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

struct Figures {
    double ptz = 0, motion = 0, bare = 0;
};

// Takes a copy, so sorting leaves the caller's order alone. Of 21 values index 10 is the middle
// one; the vector must not be empty.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The three take turns, the first of each round rotating; each figure is the median, in
// milliseconds per query.
const Figures& Measured()
{
    static const Figures figures = [] {
        // The order here fixes the indexes of times and has to match the fields of Figures: page
        // 814, page 516, bare query.
        double (*const rounds[3])() = {&PtzRound, &MotionRound, &BareRound};
        std::vector<double> times[3];
        for (int round = 0; round < kRounds; ++round) {
            for (int k = 0; k < 3; ++k) {
                // Round 0 runs 0, 1, 2, round 1 runs 1, 2, 0 and round 2 runs 2, 0, 1, which
                // spreads a slow drift in machine speed over the three.
                const int which = (round + k) % 3;
                const double s = rounds[which]();
                if (s < 0) return Figures{-1, -1, -1};
                times[which].push_back(s);
            }
        }
        // Turns seconds for five queries into milliseconds for one, a factor of 200: a round of
        // 0.05 s gives 10 ms.
        const double perQuery = 1e3 / kQueriesPerRound;
        return Figures{Median(times[0]) * perQuery, Median(times[1]) * perQuery, Median(times[2]) * perQuery};
    }();
    return figures;
}

void alarm_ptz_query(benchmark::State& state)
{
    for (auto _ : state) {
        // Measured has to be called before g_answerBytes is read, because its rounds set that
        // size.
        if (Measured().ptz < 0) state.SkipWithError("a query failed");
        state.counters["figure"] = Measured().ptz;
        state.counters["answer_bytes"] = double(g_answerBytes);
    }
    state.SetLabel("ms per query of 4 channels and the head table; goal: at most 2 times the bare query");
}

void alarm_ptz_query_baseline(benchmark::State& state)
{
    for (auto _ : state) {
        if (Measured().bare < 0) state.SkipWithError("a query failed");
        state.counters["figure"] = Measured().bare;
    }
}

// The same query against the motion page's of the same device: the ratio is reported.
void alarm_ptz_query_vs_motion(benchmark::State& state)
{
    for (auto _ : state) {
        if (Measured().ptz < 0) state.SkipWithError("a query failed");
        state.counters["figure"] = Measured().ptz;
    }
    state.SetLabel("ms per query against the motion page's query of 4 channels; no goal");
}

void alarm_ptz_query_vs_motion_baseline(benchmark::State& state)
{
    for (auto _ : state) {
        if (Measured().motion < 0) state.SkipWithError("a query failed");
        state.counters["figure"] = Measured().motion;
    }
}

}  // namespace

// One iteration is enough: the figures are cached, so another would only read them again.
BENCHMARK(alarm_ptz_query)->Iterations(1)->UseRealTime();
BENCHMARK(alarm_ptz_query_baseline)->Iterations(1)->UseRealTime();
BENCHMARK(alarm_ptz_query_vs_motion)->Iterations(1)->UseRealTime();
BENCHMARK(alarm_ptz_query_vs_motion_baseline)->Iterations(1)->UseRealTime();
BENCHMARK_MAIN();
