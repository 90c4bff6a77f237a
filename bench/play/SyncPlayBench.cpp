// Synchronised playback against independent playback:
//  - sync_cpu_per_picture: 16 kind-0 instances, each playing a 720p H.264 record file at
//    25 fps with a render hook that draws nothing, as members of one kind-4 group; process
//    CPU time per picture shown, against the same 16 instances playing on their own
//    (goal: at most 1.2 times). Pictures not shown are counted.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "ProcessCpu.h"
#include "TestMedia.h"
#include "VNPlay.h"
#include "live/PictureBlock.h"

namespace media = vn::testmedia;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kMembers = 16;
constexpr int kFrames = 100;

// The record file every instance plays, written once per run.
const std::string& RecordFile()
{
    // Runs on the first call only; later calls return the same path. It also initialises the play
    // library, so it has to run before the first instance is created.
    static const std::string path = [] {
        VNPlayInitPlayLib(VNPLAY_APP_DESKTOP, 0, nullptr);
        media::StreamSpec spec;
        spec.width = 1280;
        spec.height = 720;
        spec.frames = kFrames;
        const char* tmp = std::getenv("TMPDIR");
        const std::string folder = tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp";
        // The process id in the name keeps runs going on side by side from sharing a file.
        std::string file = folder + "/vn-bench-sync-" + std::to_string(::getpid()) + ".rf";
        void* record = VNPlayCreateRecordFile(file.c_str());
        for (const auto& f : media::VideoFrames(spec)) {
            VNPlayInputRecordFile(record, f.data(), int(f.size()));
        }
        VNPlayDestroyRecordFile(record);
        return file;
    }();
    return path;
}

// One instance: counts the new pictures it shows and its end message.
struct Instance {
    // Atomic because the callbacks write the counts while Play() reads them from its own thread.
    // lastFrameNo is plain: only Render touches it.
    std::atomic<int> shown{0};
    std::atomic<int> ended{0};
    uint32_t lastFrameNo = 0;
    void* play = nullptr;

    static int Render(void* picture, void* user)
    {
        auto* self = static_cast<Instance*>(user);
        const uint32_t no = static_cast<PictureBlock*>(picture)->head.FrameNo;
        // Frame numbers 7, 7, 8 add two to the count, not three.
        if (no != self->lastFrameNo) {
            self->lastFrameNo = no;
            self->shown++;
        }
        // The block is not freed here, and the answer is 1 for new and repeated pictures alike.
        return 1;
    }

    static void Message(unsigned int message, void* user)
    {
        if (message == VNPLAY_MSG_PLAY_END) {
            static_cast<Instance*>(user)->ended++;
        }
    }

    // Hands `this` to the hooks, so the Instance must stay at its address until its play instance
    // is destroyed. Playback is not started here; Play() does that once everything is set up.
    void Open(const std::string& path)
    {
        play = VNPlayCreatePlayInstance(VNPLAY_KIND_LOCAL_FILE);
        VNPlayHookTable hooks{};
        hooks.user = this;
        hooks.render = &Instance::Render;
        VNPlayRegisterManyCallbacks(play, &hooks);
        PictureCallbackParam param{[](const VNPlayPictureInfo*, void*) {}, nullptr, nullptr, 0};
        VNPlayRegisterPictureCallback(play, &param);
        VNPlaySetCallbackMessageEx(play, &Instance::Message, this);
        VNPlayOpenPlayFile(play, path.c_str());
    }
};

// Plays the 16 instances to their end, in a group or each on its own; sets the figures.
void Play(benchmark::State& state, bool grouped)
{
    // Fetched before the loop, so that writing the file stays out of the measured iterations.
    const std::string& path = RecordFile();
    for (auto _ : state) {
        // Built at its full size and never grown, since the callbacks hold pointers to the
        // elements.
        std::vector<Instance> instances(kMembers);
        void* group = grouped ? VNPlayCreatePlayInstance(VNPLAY_KIND_SYNC) : nullptr;
        // Only its `ended` count is used, for the group's own end message.
        Instance groupEnd;
        for (Instance& i : instances) {
            i.Open(path);
            if (grouped) {
                VNPlayAddSyncPlayInstance(group, i.play);
            }
        }
        if (grouped) {
            VNPlaySetCallbackMessageEx(group, &Instance::Message, &groupEnd);
        }
        // Read after all files are open, which leaves setup out of the CPU figure.
        const double cpu0 = ProcessCpuSeconds();
        if (grouped) {
            VNPlayStartPlay(group);
        } else {
            for (Instance& i : instances) {
                VNPlayStartPlay(i.play);
            }
        }
        // 100 frames at 25 fps last about 4 s, so this limit matters only when an end message
        // fails to come.
        const auto limit = Clock::now() + std::chrono::seconds(30);
        // A group is done at its one end message; independent instances must each have sent
        // theirs.
        auto done = [&] {
            if (grouped) {
                return groupEnd.ended.load() > 0;
            }
            return std::all_of(instances.begin(), instances.end(), [](const Instance& i) { return i.ended.load() > 0; });
        };
        while (!done() && Clock::now() < limit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100)); // the last pictures
        // Read before anything is stopped, so teardown is not counted.
        const double cpu = ProcessCpuSeconds() - cpu0;
        if (grouped) {
            VNPlayStopPlay(group);
        }
        int pictures = 0;
        for (Instance& i : instances) {
            VNPlayStopPlay(i.play);
            VNPlayDestroyPlayInstance(i.play);
            pictures += i.shown.load();
        }
        VNPlayDestroyPlayInstance(group);
        // 3.2 CPU seconds over 1600 pictures give 2 ms. The floor of 1 avoids dividing by zero
        // when nothing was shown. Each iteration overwrites both counters, so the last one's
        // values are reported.
        state.counters["figure"] = cpu * 1e3 / std::max(1, pictures);
        state.counters["not_shown"] = kMembers * kFrames - pictures;
    }
}

void sync_cpu_per_picture(benchmark::State& state)
{
    Play(state, true);
    state.SetLabel("CPU ms per picture shown, 16 members in a group; goal: ratio <= 1.2, not_shown 0");
}

void sync_cpu_per_picture_baseline(benchmark::State& state)
{
    Play(state, false);
    state.SetLabel("CPU ms per picture shown, the same 16 instances each on its own");
}

} // namespace

// Real time is used because the playing thread mostly sleeps while it waits.
BENCHMARK(sync_cpu_per_picture_baseline)->Iterations(2)->UseRealTime();
BENCHMARK(sync_cpu_per_picture)->Iterations(2)->UseRealTime();

// Written out instead of BENCHMARK_MAIN() so that the record file can be removed after both
// benchmarks have used it.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::remove(RecordFile().c_str());
    return 0;
}
