// The live instance against bare decoding:
//  - live_cpu_per_frame: 16 kind-2 instances fed 720p H.264 at 25 fps with a render hook that
//    draws nothing; process CPU time per picture shown, against decoding the same frames
//    with a bare libavcodec loop (goal: at most 1.3 times). Frames dropped are counted.
//  - live_latency_median / _p95: input to render with the client's cushion (1, 200).
//  - live_memory_per_instance: resident memory each instance adds while playing, against
//    a bare decoder context fed the same frames (goal: at most 1.5 times).
#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "PlayInstance.h"
#include "TestMedia.h"
#include "VNPlay.h"
#include "live/PictureBlock.h"

namespace media = vn::testmedia;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kInstances = 16;
constexpr int kFrames = 100;

const std::vector<media::Frame>& Frames720()
{
    static const std::vector<media::Frame> frames = [] {
        VNPlayInitPlayLib(VNPLAY_APP_DESKTOP, 0, nullptr);
        media::StreamSpec spec;
        spec.width = 1280;
        spec.height = 720;
        spec.frames = kFrames;
        return media::VideoFrames(spec);
    }();
    return frames;
}

double CpuSeconds()
{
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

long ResidentKiB()
{
    long kib = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        long pages = 0, resident = 0;
        if (std::fscanf(f, "%ld %ld", &pages, &resident) == 2) {
            kib = resident * 4;
        }
        std::fclose(f);
    }
    return kib;
}

// Pictures shown by one instance; a picture shown again while no new one came counts once.
struct Shown {
    std::atomic<int> count{0};
    uint32_t lastFrameNo = 0;
    std::mutex m;
    std::map<uint32_t, Clock::time_point>* inputAt = nullptr;
    std::vector<double>* latenciesMs = nullptr;

    static int Render(void* picture, void* user)
    {
        auto* self = static_cast<Shown*>(user);
        const uint32_t no = static_cast<PictureBlock*>(picture)->head.FrameNo;
        if (no == self->lastFrameNo) {
            return 1;
        }
        self->lastFrameNo = no;
        self->count++;
        if (self->inputAt != nullptr) {
            const auto now = Clock::now();
            std::lock_guard<std::mutex> lock(self->m);
            auto it = self->inputAt->find(no);
            if (it != self->inputAt->end()) {
                self->latenciesMs->push_back(std::chrono::duration<double, std::milli>(now - it->second).count());
                self->inputAt->erase(it);
            }
        }
        return 1;
    }
};

void* MakeInstance(Shown* shown, int cushionMs)
{
    void* play = VNPlayCreatePlayInstance(VNPLAY_KIND_NET_STREAM);
    VNPlayHookTable hooks{};
    hooks.user = shown;
    hooks.render = &Shown::Render;
    VNPlayRegisterManyCallbacks(play, &hooks);
    // A picture callback gives the instance an output; the render hook takes every picture.
    PictureCallbackParam param{[](const VNPlayPictureInfo*, void*) {}, nullptr, nullptr, 0};
    VNPlayRegisterPictureCallback(play, &param);
    if (cushionMs > 0) {
        VNPlaySetCushionRange(play, 1, cushionMs);
    }
    VNPlayStartPlay(play);
    return play;
}

void FeedAtPace(const std::vector<void*>& plays, const std::vector<media::Frame>& frames,
                std::map<uint32_t, Clock::time_point>* inputAt = nullptr, std::mutex* m = nullptr)
{
    const auto start = Clock::now();
    for (std::size_t i = 0; i < frames.size(); ++i) {
        std::this_thread::sleep_until(start + std::chrono::milliseconds(40 * i));
        if (inputAt != nullptr) {
            std::lock_guard<std::mutex> lock(*m);
            (*inputAt)[frames[i].head()->FrameNo] = Clock::now();
        }
        for (void* p : plays) {
            VNPlayInputNetFrame(p, frames[i].data(), int(frames[i].size()));
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
}

// Decodes every frame with a bare libavcodec context; returns the pictures produced.
int BareDecode(AVCodecContext* ctx, AVPacket* pkt, AVFrame* frame, const std::vector<media::Frame>& frames)
{
    int pictures = 0;
    for (const auto& f : frames) {
        av_new_packet(pkt, int(f.payloadSize()));
        std::copy(f.payload(), f.payload() + f.payloadSize(), pkt->data);
        if (avcodec_send_packet(ctx, pkt) == 0) {
            while (avcodec_receive_frame(ctx, frame) == 0) {
                ++pictures;
            }
        }
        av_packet_unref(pkt);
    }
    return pictures;
}

AVCodecContext* OpenBareDecoder()
{
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    avcodec_open2(ctx, codec, nullptr);
    return ctx;
}

void live_cpu_per_frame(benchmark::State& state)
{
    const auto& frames = Frames720();
    for (auto _ : state) {
        std::vector<Shown> shown(kInstances);
        std::vector<void*> plays;
        for (int i = 0; i < kInstances; ++i) {
            plays.push_back(MakeInstance(&shown[i], 0));
        }
        const double cpu0 = CpuSeconds();
        FeedAtPace(plays, frames);
        const double cpu = CpuSeconds() - cpu0;
        for (void* p : plays) {
            VNPlayStopPlay(p);
            VNPlayDestroyPlayInstance(p);
        }
        int pictures = 0;
        for (const Shown& s : shown) {
            pictures += s.count.load();
        }
        state.counters["figure"] = cpu * 1e3 / std::max(1, pictures);
        state.counters["dropped"] = kInstances * int(frames.size()) - pictures;
    }
    state.SetLabel("CPU ms per picture shown; goal: ratio <= 1.3, dropped 0");
}

// The same load without the player: 16 threads, each decoding its stream at 25 fps with a
// bare libavcodec loop.
void live_cpu_per_frame_baseline(benchmark::State& state)
{
    const auto& frames = Frames720();
    for (auto _ : state) {
        std::atomic<int> pictures{0};
        const double cpu0 = CpuSeconds();
        std::vector<std::thread> threads;
        for (int i = 0; i < kInstances; ++i) {
            threads.emplace_back([&] {
                AVPacket* pkt = av_packet_alloc();
                AVFrame* frame = av_frame_alloc();
                AVCodecContext* ctx = OpenBareDecoder();
                const auto start = Clock::now();
                for (std::size_t n = 0; n < frames.size(); ++n) {
                    std::this_thread::sleep_until(start + std::chrono::milliseconds(40 * n));
                    pictures += BareDecode(ctx, pkt, frame, {frames[n]});
                }
                avcodec_free_context(&ctx);
                av_frame_free(&frame);
                av_packet_free(&pkt);
            });
        }
        for (auto& t : threads) {
            t.join();
        }
        const double cpu = CpuSeconds() - cpu0;
        state.counters["figure"] = cpu * 1e3 / std::max(1, pictures.load());
    }
}

void live_latency(benchmark::State& state)
{
    const auto& frames = Frames720();
    for (auto _ : state) {
        Shown shown;
        std::map<uint32_t, Clock::time_point> inputAt;
        std::vector<double> latencies;
        shown.inputAt = &inputAt;
        shown.latenciesMs = &latencies;
        void* play = MakeInstance(&shown, 200);
        FeedAtPace({play}, frames, &inputAt, &shown.m);
        VNPlayStopPlay(play);
        VNPlayDestroyPlayInstance(play);
        std::sort(latencies.begin(), latencies.end());
        if (!latencies.empty()) {
            state.counters["median_ms"] = latencies[latencies.size() / 2];
            state.counters["p95_ms"] = latencies[latencies.size() * 95 / 100];
            state.counters["figure"] = latencies[latencies.size() / 2];
        }
    }
    state.SetLabel("input to render, median (figure) and p95_ms");
}

void live_memory_per_instance(benchmark::State& state)
{
    const auto& frames = Frames720();
    for (auto _ : state) {
        std::vector<Shown> shown(kInstances);
        const long before = ResidentKiB();
        std::vector<void*> plays;
        for (int i = 0; i < kInstances; ++i) {
            plays.push_back(MakeInstance(&shown[i], 200));
        }
        std::vector<media::Frame> firstSecond(frames.begin(), frames.begin() + 25);
        FeedAtPace(plays, firstSecond);
        const long during = ResidentKiB();
        for (void* p : plays) {
            VNPlayStopPlay(p);
            VNPlayDestroyPlayInstance(p);
        }
        state.counters["figure"] = double(during - before) / kInstances;
    }
    state.SetLabel("KiB per instance; goal: ratio <= 1.5");
}

void live_memory_per_instance_baseline(benchmark::State& state)
{
    const auto& frames = Frames720();
    for (auto _ : state) {
        const long before = ResidentKiB();
        std::vector<AVCodecContext*> contexts;
        AVPacket* pkt = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        std::vector<media::Frame> firstSecond(frames.begin(), frames.begin() + 25);
        for (int i = 0; i < kInstances; ++i) {
            contexts.push_back(OpenBareDecoder());
            BareDecode(contexts.back(), pkt, frame, firstSecond);
        }
        const long during = ResidentKiB();
        for (AVCodecContext* ctx : contexts) {
            avcodec_free_context(&ctx);
        }
        av_frame_free(&frame);
        av_packet_free(&pkt);
        state.counters["figure"] = double(during - before) / kInstances;
    }
}

} // namespace

BENCHMARK(live_memory_per_instance_baseline)->Iterations(1)->UseRealTime();
BENCHMARK(live_memory_per_instance)->Iterations(1)->UseRealTime();
BENCHMARK(live_cpu_per_frame)->Iterations(1)->UseRealTime();
BENCHMARK(live_cpu_per_frame_baseline)->Iterations(1)->UseRealTime();
BENCHMARK(live_latency)->Iterations(1)->UseRealTime();
BENCHMARK_MAIN();
