// Live previews through the wrapper against the SDKs joined by hand:
//  - wrapper_preview_cpu_per_frame: 16 previews of 320x240 H.264 at 25 fps opened with
//    vn_start_preview (kind-2 instances without a view, so nothing is drawn); process CPU
//    time per frame sent, against 16 VNNetStartPreview streams whose callbacks hand each
//    frame to VNPlayInputNetFrame of their own kind-2 instance (goal: at most 1.05 times).
//  - wrapper_frame_allocations: heap allocations per frame in the wrapper's frame callback,
//    against VNPlayInputNetFrame called directly with the same frames (goal: ratio 1, the
//    callback allocates nothing of its own).

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "DevSim.h"
#include "TestMedia.h"
#include "VNNet.h"
#include "VNPlay.h"
#include "handle_registry.h"
#include "preview.h"
#include "vn_sdk_wrapper.h"
#include "ProcessCpu.h"

extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);

namespace {

thread_local bool t_counting = false;
std::atomic<long> g_allocations{0};

}  // namespace

// Counts the allocations of the thread that asked for counting; everything else passes.
extern "C" void* malloc(size_t size)
{
    if (t_counting) ++g_allocations;
    return __libc_malloc(size);
}

extern "C" void* calloc(size_t count, size_t size)
{
    if (t_counting) ++g_allocations;
    return __libc_calloc(count, size);
}

extern "C" void* realloc(void* p, size_t size)
{
    if (t_counting) ++g_allocations;
    return __libc_realloc(p, size);
}

namespace {

namespace media = vn::testmedia;

constexpr int kPreviews = 16;
constexpr auto kRunTime = std::chrono::seconds(3);
constexpr int kRounds = 6;

const std::vector<media::Frame>& Frames()
{
    static const std::vector<media::Frame> frames = [] {
        VNPlayInitPlayLib(VNPLAY_APP_DESKTOP, 0, nullptr);
        media::StreamSpec spec;
        spec.frames = 100;
        return media::VideoFrames(spec);
    }();
    return frames;
}

std::unique_ptr<devsim::CDevSim> StartDevice()
{
    devsim::DevSimConfig config;
    config.channels = kPreviews;
    config.udp = false;
    auto sim = std::make_unique<devsim::CDevSim>(config);
    devsim::SimStreamSource source;
    for (const auto& f : Frames()) source.frames.push_back(f.bytes());
    sim->SetStreamSource(source);
    if (!sim->Start(0)) return nullptr;
    return sim;
}

std::string LoginText(uint16_t port)
{
    return "{\"ip or id\": \"127.0.0.1\", \"media port\": " + std::to_string(port) +
           ", \"user\": \"admin\", \"password\": \"123456\"}";
}

struct Success {
    std::atomic<bool> done{false};
    static void OnJson(const char* json, void* user)
    {
        if (std::string(json).find("\"success\"") != std::string::npos) static_cast<Success*>(user)->done = true;
    }
    static void OnCode(void* status, void* user)
    {
        if (reinterpret_cast<uintptr_t>(status) == VNNetMsgLoginSuccess) static_cast<Success*>(user)->done = true;
    }
    bool Wait()
    {
        for (int i = 0; i < 1000 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return done;
    }
};

uint64_t FramesSent(const devsim::CDevSim& sim)
{
    uint64_t sent = 0;
    for (std::size_t s = 0; s < sim.StreamCount(); ++s) sent += sim.FramesSent(s);
    return sent;
}

// One run of the wrapper's previews: CPU us per frame sent.
double WrapperRun(uint64_t& framesOut)
{
    {
        auto sim = StartDevice();
        void* device = vn_create_device();
        Success login;
        vn_device_login(device, LoginText(sim->Port()).c_str(), &Success::OnJson, nullptr, &login);
        if (!login.Wait()) return 0.0;
        std::vector<void*> sessions;
        const double cpu0 = ProcessCpuSeconds();
        const uint64_t sent0 = FramesSent(*sim);
        for (int c = 0; c < kPreviews; ++c) {
            const std::string json = "{\"channel\": " + std::to_string(c) + ", \"auto connect\": true}";
            _preview_param_ p{};
            p.device = device;
            p.json = json.c_str();
            sessions.push_back(vn_start_preview(&p));
        }
        std::this_thread::sleep_for(kRunTime);
        const double cpu = ProcessCpuSeconds() - cpu0;
        const uint64_t frames = FramesSent(*sim) - sent0;
        for (void* s : sessions) vn_stop_preview(s);
        vn_destroy_device(device);
        framesOut = frames;
        return cpu * 1e6 / double(std::max<uint64_t>(1, frames));
    }
}

void OnFrame(void* frame, uint32_t size, void* user)
{
    VNPlayInputNetFrame(user, frame, int(size));
}

void OnPreviewStatus(void*, void*) {}

// One run of the SDKs joined by hand: CPU us per frame sent.
double BaselineRun(uint64_t& framesOut)
{
    {
        auto sim = StartDevice();
        Success login;
        VNNetConnectionParam cp{};
        cp.address = "127.0.0.1";
        cp.port = sim->Port();
        cp.user = "admin";
        cp.password = "123456";
        cp.userData = &login;
        cp.autoReconnect = 1;
        cp.statusCallback = &Success::OnCode;
        void* connection = VNNetConnectionStartEx(&cp);
        if (!login.Wait()) return 0.0;
        std::vector<void*> players, previews;
        const double cpu0 = ProcessCpuSeconds();
        const uint64_t sent0 = FramesSent(*sim);
        for (int c = 0; c < kPreviews; ++c) {
            void* play = VNPlayCreatePlayInstance(VNPLAY_KIND_NET_STREAM);
            VNPlaySetCushionRange(play, 1, 200);
            VNPlayStartPlay(play);
            VNNetPreviewParam p{};
            p.channel = uint32_t(c);
            p.autoReconnect = 1;
            p.dataCallback = &OnFrame;
            p.statusCallback = &OnPreviewStatus;
            p.userData = play;
            players.push_back(play);
            previews.push_back(VNNetStartPreview(connection, &p));
        }
        std::this_thread::sleep_for(kRunTime);
        const double cpu = ProcessCpuSeconds() - cpu0;
        const uint64_t frames = FramesSent(*sim) - sent0;
        for (void*& p : previews) VNNetStopPreview(connection, &p);
        for (void* play : players) {
            VNPlayStopPlay(play);
            VNPlayDestroyPlayInstance(play);
        }
        VNNetConnectionStop(&connection);
        framesOut = frames;
        return cpu * 1e6 / double(std::max<uint64_t>(1, frames));
    }
}

// The two setups take turns, so that the load of a shared machine falls on both alike;
// each figure is the least of its rounds, the one other processes disturbed least.
struct CpuFigures {
    double wrapper = 0, baseline = 0;
    uint64_t wrapperFrames = 0, baselineFrames = 0;
};

const CpuFigures& Figures()
{
    static const CpuFigures figures = [] {
        std::vector<double> w, b;
        CpuFigures f;
        // Which goes first changes every round, so that neither always follows the other's teardown.
        for (int round = 0; round < kRounds; ++round) {
            if (round % 2 == 0) {
                w.push_back(WrapperRun(f.wrapperFrames));
                b.push_back(BaselineRun(f.baselineFrames));
            } else {
                b.push_back(BaselineRun(f.baselineFrames));
                w.push_back(WrapperRun(f.wrapperFrames));
            }
        }
        f.wrapper = *std::min_element(w.begin(), w.end());
        f.baseline = *std::min_element(b.begin(), b.end());
        return f;
    }();
    return figures;
}

void wrapper_preview_cpu_per_frame(benchmark::State& state)
{
    for (auto _ : state) {
        state.counters["figure"] = Figures().wrapper;
        state.counters["frames"] = double(Figures().wrapperFrames);
    }
    state.SetLabel("CPU us per frame; goal: at most 1.05 times the baseline");
}

void wrapper_preview_cpu_per_frame_baseline(benchmark::State& state)
{
    for (auto _ : state) {
        state.counters["figure"] = Figures().baseline;
        state.counters["frames"] = double(Figures().baselineFrames);
    }
}

// Allocations per frame while `feed` hands every frame once to a player.
template <typename Feed>
double AllocationsPerFrame(Feed feed)
{
    const auto& frames = Frames();
    g_allocations = 0;
    for (const auto& f : frames) {
        std::vector<uint8_t> copy(f.bytes());
        t_counting = true;
        feed(copy.data(), uint32_t(copy.size()));
        t_counting = false;
    }
    return double(g_allocations.load()) / double(frames.size());
}

void wrapper_frame_allocations(benchmark::State& state)
{
    for (auto _ : state) {
        auto sim = StartDevice();
        sim->Faults().stall = true;  // the stream sends nothing; only this thread feeds
        void* device = vn_create_device();
        Success login;
        vn_device_login(device, LoginText(sim->Port()).c_str(), &Success::OnJson, nullptr, &login);
        if (!login.Wait()) state.SkipWithError("no login");
        _preview_param_ p{};
        p.device = device;
        p.json = "{\"channel\": 0}";
        void* session = vn_start_preview(&p);
        if (session == nullptr) state.SkipWithError("no preview");
        auto* live = static_cast<preview*>(static_cast<base_instance*>(
            handle_registry::instance().peek(handle_registry::kind::session, session)));
        state.counters["figure"] = AllocationsPerFrame(
            [&](void* frame, uint32_t size) { preview::VNNetPreviewDataCallbackFun(frame, size, live); });
        vn_stop_preview(session);
        vn_destroy_device(device);
    }
    state.SetLabel("allocations per frame; goal: ratio 1 (none of its own)");
}

void wrapper_frame_allocations_baseline(benchmark::State& state)
{
    for (auto _ : state) {
        void* play = VNPlayCreatePlayInstance(VNPLAY_KIND_NET_STREAM);
        VNPlaySetCushionRange(play, 1, 200);
        VNPlayStartPlay(play);
        state.counters["figure"] =
            AllocationsPerFrame([&](void* frame, uint32_t size) { VNPlayInputNetFrame(play, frame, int(size)); });
        VNPlayStopPlay(play);
        VNPlayDestroyPlayInstance(play);
    }
}

}  // namespace

BENCHMARK(wrapper_preview_cpu_per_frame)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(wrapper_preview_cpu_per_frame_baseline)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(wrapper_frame_allocations)->Iterations(1)->UseRealTime();
BENCHMARK(wrapper_frame_allocations_baseline)->Iterations(1)->UseRealTime();
BENCHMARK_MAIN();
