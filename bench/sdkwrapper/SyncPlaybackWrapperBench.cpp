// Synchronised remote playback through the wrapper against the SDKs joined by hand:
//  - wrapper_sync_playback_cpu_per_picture: four remote playbacks of 1080p H.264 recordings
//    on four channels of one simulated device, members of one synchronised playback
//    (vn_start_remote_playback with "sync play", then vn_start_sync_playback), each kind-1
//    player with a render hook that draws nothing; process CPU time per picture shown over a
//    fixed time, against four VNNetStartRecordPlayEx streams each feeding a kind-1 player of
//    its own with the same hook (goal: at most 1.15 times, pictures shown about equal).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AlternateRounds.h"
#include "DevSim.h"
#include "NetLoginWait.h"
#include "ProcessCpu.h"
#include "SimRecordingStore.h"
#include "TestMedia.h"
#include "VNNet.h"
#include "VNPlay.h"
#include "base_instance.h"
#include "handle_registry.h"
#include "live/PictureBlock.h"
#include "vn_sdk_wrapper.h"

namespace {

// Sets the simulator's channel count, the size of the `shown` and `pairs` vectors and the group's
// member count alike. Channel c is counted in shown[c].
constexpr int kMembers = 4;
// Twice kRunTime, so a recording sent at its own pace does not run out while it is being measured.
constexpr int kSeconds = 12;
constexpr auto kRunTime = std::chrono::seconds(6);
constexpr int kRounds = 4;
// kBegin, kEnd and the DateTime values in BaselineRun spell out this same span: 10:00:00 plus
// kSeconds gives 10:00:12. Change them together, or the two paths ask for different recordings.
constexpr uint64_t kBeginUs = 1714989600000000ull;  // 2024-05-06 10:00:00 UTC
const char kBegin[] = "2024-05-06 10:00:00";
const char kEnd[] = "2024-05-06 10:00:12";

// A device with the same 1080p recording on each member's channel, sent at its own pace.
std::unique_ptr<devsim::CDevSim> StartDevice()
{
    // Made once, on the first call. Callers start the device before they enter Measure, so this
    // work stays out of the CPU figure. The frames are returned by value because `store` ends with
    // the lambda.
    static const std::vector<devsim::SimFrameBytes> frames = [] {
        VNPlayInitPlayLib(VNPLAY_APP_DESKTOP, 0, nullptr);
        devsim::CSimRecordingStore store;
        devsim::SimRecordingSpec spec;
        spec.width = 1920;
        spec.height = 1080;
        spec.seconds = kSeconds;
        spec.beginUs = kBeginUs;
        spec.audio = false;
        store.AddTestMedia(0, spec);
        return *store.Recordings(0).front().frames;
    }();
    devsim::DevSimConfig config;
    config.channels = kMembers;
    config.udp = false;
    auto sim = std::make_unique<devsim::CDevSim>(config);
    for (uint32_t c = 0; c < kMembers; ++c) sim->RecordingStore().Add(c, frames);
    if (!sim->Start(0)) return nullptr;
    return sim;
}

// Counts the new pictures a player shows.
struct Shown {
    // Atomic because Measure reads it while the players are still running; lastFrameNo is touched
    // by Render alone.
    std::atomic<int> pictures{0};
    uint32_t lastFrameNo = 0;

    static int Render(void* picture, void* user)
    {
        auto* self = static_cast<Shown*>(user);
        const uint32_t no = static_cast<PictureBlock*>(picture)->head.FrameNo;
        // A picture rendered again under the same number counts once: after 4, the numbers 5, 5, 6
        // add two.
        if (no != self->lastFrameNo) {
            self->lastFrameNo = no;
            self->pictures++;
        }
        return 1;
    }

    // Leaves `this` with the player, so a Shown must stay at its address until that player is
    // stopped. Both paths use this one hook, which keeps the cost of showing a picture the same
    // for them.
    void Hook(void* player)
    {
        VNPlayHookTable hooks{};
        hooks.user = this;
        hooks.render = &Shown::Render;
        VNPlayRegisterManyCallbacks(player, &hooks);
        PictureCallbackParam param{[](const VNPlayPictureInfo*, void*) {}, nullptr, nullptr, 0};
        VNPlayRegisterPictureCallback(player, &param);
    }
};

// Both values stay 0 when a run failed, and the choice of the best round relies on that.
struct Run {
    double cpuMsPerPicture = 0;
    int pictures = 0;
};

void Ignore(const char*, void*) {}

struct LoggedIn {
    std::atomic<bool> done{false};
    static void OnJson(const char* json, void* user)
    {
        // Reports without the quoted word leave the flag alone, so the wait in WrapperRun then
        // ends by its time limit.
        if (json != nullptr && std::string(json).find("\"success\"") != std::string::npos) {
            static_cast<LoggedIn*>(user)->done = true;
        }
    }
};

// Whatever `start` does falls inside the measured CPU time; whatever the caller did before does
// not. The simulator runs in this process too, so its work is part of the figure on both sides.
Run Measure(std::vector<Shown>& shown, const std::function<bool()>& start)
{
    Run run;
    const double cpu0 = ProcessCpuSeconds();
    if (!start()) return run;
    std::this_thread::sleep_for(kRunTime);
    const double cpu = ProcessCpuSeconds() - cpu0;
    for (const Shown& s : shown) run.pictures += s.pictures.load();
    // For example, 3 s of CPU over 600 pictures gives 5 ms each. With no pictures the result is 0,
    // which marks the run as unusable instead of dividing by zero.
    run.cpuMsPerPicture = run.pictures > 0 ? cpu * 1e3 / run.pictures : 0;
    return run;
}

// The four members of one synchronised playback through the wrapper.
Run WrapperRun()
{
    auto sim = StartDevice();
    if (!sim) return {};
    void* device = vn_create_device();
    LoggedIn login;
    const std::string text = "{\"ip or id\": \"127.0.0.1\", \"media port\": " + std::to_string(sim->Port()) +
                             ", \"user\": \"admin\", \"password\": \"123456\"}";
    vn_device_login(device, text.c_str(), &LoggedIn::OnJson, nullptr, &login);
    // Waits at most about 10 s (1000 sleeps of 10 ms). After a timeout the playback is skipped,
    // but the device is still destroyed below.
    for (int i = 0; i < 1000 && !login.done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::vector<Shown> shown(kMembers);
    std::vector<void*> members;
    void* group = nullptr;
    Run run;
    if (login.done) {
        for (int c = 0; c < kMembers; ++c) {
            const std::string json = "{\"channel\": " + std::to_string(c) +
                                     ", \"sync play\": true, \"stream type\": \"main stream\", \"begin time\": \"" +
                                     kBegin + "\", \"end time\": \"" + kEnd + "\"}";
            remote_playback_param p{};
            p.device = device;
            p.json = json.c_str();
            p.status_callback = &Ignore;
            void* member = vn_start_remote_playback(&p);
            if (member == nullptr) break;
            members.push_back(member);
            // The C call returns an opaque handle, so the session is looked up in the registry to
            // reach its player. The hook goes in before the group starts; without a player this
            // member's count stays 0.
            auto* session = static_cast<base_instance*>(handle_registry::instance().peek(handle_registry::kind::session, member));
            if (session != nullptr && session->play_handle() != nullptr) shown[size_t(c)].Hook(session->play_handle());
        }
        // A partial set is not measured, since fewer streams would give a figure that cannot be
        // compared with the baseline's four.
        if (int(members.size()) == kMembers) {
            run = Measure(shown, [&] {
                sync_playback_param p{};
                p.sessions = members.data();
                p.count = kMembers;
                p.status_callback = &Ignore;
                group = vn_start_sync_playback(&p);
                return group != nullptr;
            });
        }
    }
    // Once the group exists it is stopped through its own handle; the members are stopped one by
    // one only when no group was formed. Either way this comes before the device is destroyed and
    // before `shown`, which the hooks point to, goes out of scope.
    if (group != nullptr) {
        vn_stop_playback(group);
    } else {
        for (void* m : members) vn_stop_playback(m);
    }
    vn_destroy_device(device);
    return run;
}

// One stream and its player, joined by hand.
struct Pair {
    void* player = nullptr;
    void* stream = nullptr;
    // Set only after VNNetStartRecordPlayEx has returned, while OnMessage may already be called.
    // Until then it is null and a resume message does nothing.
    std::atomic<void*> streamForResume{nullptr};

    // Passes the frame straight to the player and turns its -1 into 0 for the network SDK,
    // anything else into 1. OnMessage is the other half: when the player asks to resume, it
    // requests more data from the stream.
    static int OnData(void* frame, uint32_t size, void* user)
    {
        auto* self = static_cast<Pair*>(user);
        return VNPlayInputNetFrame(self->player, frame, int(size)) != -1 ? 1 : 0;
    }
    static void OnStatus(uint32_t, void*) {}
    static void OnMessage(unsigned int message, void* user)
    {
        auto* self = static_cast<Pair*>(user);
        void* stream = self->streamForResume.load();
        if (message == VNPLAY_MSG_NET_FILE_RESUME && stream != nullptr) VNNetReqRecordData(stream);
    }
};

Run BaselineRun()
{
    auto sim = StartDevice();
    if (!sim) return {};
    NetLoginWait login;
    void* connection = login.Connect(sim->Port());
    if (connection == nullptr) return {};
    std::vector<Shown> shown(kMembers);
    // Sized once and never grown, because the callbacks keep pointers to the elements.
    std::vector<Pair> pairs(kMembers);
    const Run run = Measure(shown, [&] {
        for (int c = 0; c < kMembers; ++c) {
            Pair& pair = pairs[size_t(c)];
            // The player is created, hooked and started before its stream is opened, since OnData
            // uses it as soon as data arrives.
            pair.player = VNPlayCreatePlayInstance(VNPLAY_KIND_NET_FILE);
            shown[size_t(c)].Hook(pair.player);
            VNPlaySetCallbackMessageEx(pair.player, &Pair::OnMessage, &pair);
            VNPlayStartPlay(pair.player);
            VNNetRecordPlayParam p{};
            p.channel = uint32_t(c);
            p.recordType = 0xFFFFFFFFu;
            p.begin = DateTime{2024, 5, 6, 10, 0, 0, 0};
            p.end = DateTime{2024, 5, 6, 10, 0, 12, 0};
            p.dataCallback = &Pair::OnData;
            p.statusCallback = &Pair::OnStatus;
            p.userData = &pair;
            pair.stream = VNNetStartRecordPlayEx(connection, &p);
            pair.streamForResume = pair.stream;
            // Ends the start early; the pairs not reached keep null handles, which the clean-up
            // below checks for.
            if (pair.stream == nullptr) return false;
        }
        return true;
    });
    for (Pair& pair : pairs) {
        // Cleared first, so that a later resume message finds no stream to ask. The stream is then
        // stopped before its player is destroyed, because OnData feeds that player.
        pair.streamForResume = nullptr;
        if (pair.stream != nullptr) VNNetStopRecordPlay(&pair.stream);
        if (pair.player != nullptr) {
            VNPlayStopPlay(pair.player);
            VNPlayDestroyPlayInstance(pair.player);
        }
    }
    VNNetConnectionStop(&connection);
    return run;
}

// The two take turns; each figure is the least of its rounds, with the pictures of that round.
struct Figures {
    Run wrapper, baseline;
};

// The first caller runs all the rounds, four of each path; later calls read the stored result, so
// both benchmarks report from the same set.
const Figures& Measured()
{
    static const Figures figures = [] {
        Figures f;
        auto better = [](Run& best, const Run& r) {
            // A failed run has 0 and would otherwise win as the least. Rounds of 0, 5.2, 4.9 and
            // 5.0 ms give 4.9.
            if (r.cpuMsPerPicture > 0 && (best.cpuMsPerPicture <= 0 || r.cpuMsPerPicture < best.cpuMsPerPicture)) best = r;
        };
        AlternateRounds(
            kRounds, [&] { better(f.wrapper, WrapperRun()); }, [&] { better(f.baseline, BaselineRun()); });
        return f;
    }();
    return figures;
}

void wrapper_sync_playback_cpu_per_picture(benchmark::State& state)
{
    for (auto _ : state) {
        if (Measured().wrapper.pictures <= 0) state.SkipWithError("the synchronised playback showed nothing");
        state.counters["figure"] = Measured().wrapper.cpuMsPerPicture;
        state.counters["pictures"] = Measured().wrapper.pictures;
    }
    state.SetLabel("CPU ms per picture shown, four 1080p members; goal: at most 1.15 times, pictures equal");
}

void wrapper_sync_playback_cpu_per_picture_baseline(benchmark::State& state)
{
    for (auto _ : state) {
        if (Measured().baseline.pictures <= 0) state.SkipWithError("the streams joined by hand showed nothing");
        state.counters["figure"] = Measured().baseline.cpuMsPerPicture;
        state.counters["pictures"] = Measured().baseline.pictures;
    }
}

}  // namespace

// One iteration is enough because the result is stored after the first call. The figure to read is
// the "figure" counter; the time column covers the whole set of rounds for whichever benchmark
// runs first.
BENCHMARK(wrapper_sync_playback_cpu_per_picture)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(wrapper_sync_playback_cpu_per_picture_baseline)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
