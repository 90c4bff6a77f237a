// The live instance against bare decoding:
//  - live_cpu_per_frame: 16 kind-2 instances fed 720p H.264 at 25 fps with a render hook that
//    draws nothing; process CPU time per picture shown, against decoding the same frames
//    with a bare libavcodec loop (goal: at most 1.3 times). Frames dropped are counted.
//  - live_latency: a frame's input to its first paint, median over 500 frames at 25 fps
//    (p95 beside it), against the same frames fed at the same pace to a bare libavcodec
//    decoder, input to decoded picture. The instance runs in real-time mode and its render
//    hook takes each picture, as a view that draws it at once: with the client's cushion
//    (1, 200) a picture waits for its presentation time, so the time to paint is the delay
//    the stream started with (anything up to the cushion, different on every run) rather
//    than the player's own work.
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
#include <thread>
#include <vector>

#include "PlayInstance.h"
#include "TestMedia.h"
#include "VNPlay.h"
#include "live/PictureBlock.h"
#include "ProcessCpu.h"

namespace media = vn::testmedia;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kInstances = 16;
constexpr int kFrames = 100;
constexpr int kLatencyFrames = 500;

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

    static int Render(void* picture, void* user)
    {
        auto* self = static_cast<Shown*>(user);
        const uint32_t no = static_cast<PictureBlock*>(picture)->head.FrameNo;
        if (no == self->lastFrameNo) {
            return 1;
        }
        self->lastFrameNo = no;
        self->count++;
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

void FeedAtPace(const std::vector<void*>& plays, const std::vector<media::Frame>& frames)
{
    const auto start = Clock::now();
    for (std::size_t i = 0; i < frames.size(); ++i) {
        std::this_thread::sleep_until(start + std::chrono::milliseconds(40 * i));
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
        const double cpu0 = ProcessCpuSeconds();
        FeedAtPace(plays, frames);
        const double cpu = ProcessCpuSeconds() - cpu0;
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
        const double cpu0 = ProcessCpuSeconds();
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
        const double cpu = ProcessCpuSeconds() - cpu0;
        state.counters["figure"] = cpu * 1e3 / std::max(1, pictures.load());
    }
}

// `count` frames: the 720p frames again and again, numbered and stamped on so that the
// instance sees one unbroken stream.
std::vector<media::Frame> LongStream(int count)
{
    const auto& base = Frames720();
    const __VN_FRAME_S__ first = *base[0].head();
    std::vector<media::Frame> out;
    out.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        media::Frame f = base[std::size_t(i) % base.size()];
        f.head()->FrameNo = first.FrameNo + uint32_t(i);
        f.head()->TimeStamp = first.TimeStamp + uint64_t(i) * media::kFrameIntervalUs;
        f.head()->Pts = first.Pts + uint64_t(i) * media::kFrameIntervalUs;
        out.push_back(std::move(f));
    }
    return out;
}

// When each frame of the stream went in and when it was first painted. The render step that
// reads inputAt follows the input of that frame through the instance's queue lock.
struct FirstPaint {
    uint32_t firstNo = 0;
    std::vector<Clock::time_point> inputAt;
    std::vector<Clock::time_point> paintedAt;
    std::vector<char> painted;

    explicit FirstPaint(const std::vector<media::Frame>& frames)
        : firstNo(frames[0].head()->FrameNo), inputAt(frames.size()), paintedAt(frames.size()),
          painted(frames.size(), 0)
    {
    }

    // Takes every picture: it is drawn at once and released.
    static int Render(void* picture, void* user)
    {
        const auto now = Clock::now();
        auto* self = static_cast<FirstPaint*>(user);
        auto* block = static_cast<PictureBlock*>(picture);
        const uint32_t i = block->head.FrameNo - self->firstNo;
        if (i < self->painted.size() && !self->painted[i]) {
            self->paintedAt[i] = now;
            self->painted[i] = 1;
        }
        PictureBlock::Free(block);
        return 0;
    }
};

struct Latencies {
    double medianMs = 0;
    double p95Ms = 0;
    int missing = 0; // frames never painted or decoded
};

Latencies Summarise(std::vector<double> ms, int frames)
{
    Latencies r;
    r.missing = frames - int(ms.size());
    if (!ms.empty()) {
        std::sort(ms.begin(), ms.end());
        r.medianMs = ms[ms.size() / 2];
        r.p95Ms = ms[ms.size() * 95 / 100];
    }
    return r;
}

void ReportLatency(benchmark::State& state, const Latencies& r)
{
    state.counters["figure"] = r.medianMs;
    state.counters["p95_ms"] = r.p95Ms;
    state.counters["missing"] = r.missing;
}

void live_latency(benchmark::State& state)
{
    const auto frames = LongStream(kLatencyFrames);
    for (auto _ : state) {
        FirstPaint paint(frames);
        void* play = VNPlayCreatePlayInstance(VNPLAY_KIND_NET_STREAM);
        VNPlayHookTable hooks{};
        hooks.user = &paint;
        hooks.render = &FirstPaint::Render;
        VNPlayRegisterManyCallbacks(play, &hooks);
        PictureCallbackParam param{[](const VNPlayPictureInfo*, void*) {}, nullptr, nullptr, 0};
        VNPlayRegisterPictureCallback(play, &param);
        VNPlayStartPlay(play);
        const auto start = Clock::now();
        for (std::size_t i = 0; i < frames.size(); ++i) {
            std::this_thread::sleep_until(start + std::chrono::milliseconds(40 * i));
            paint.inputAt[i] = Clock::now();
            VNPlayInputNetFrame(play, frames[i].data(), int(frames[i].size()));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        VNPlayStopPlay(play);
        VNPlayDestroyPlayInstance(play);
        std::vector<double> ms;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            if (paint.painted[i]) {
                ms.push_back(std::chrono::duration<double, std::milli>(paint.paintedAt[i] - paint.inputAt[i]).count());
            }
        }
        ReportLatency(state, Summarise(std::move(ms), int(frames.size())));
    }
    state.SetLabel("median ms from input to first paint, real-time mode; p95 beside it");
}

// The same frames at the same pace into a bare libavcodec decoder on one thread: from
// handing the packet over to receiving its picture.
void live_latency_baseline(benchmark::State& state)
{
    const auto frames = LongStream(kLatencyFrames);
    for (auto _ : state) {
        AVPacket* pkt = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        AVCodecContext* ctx = OpenBareDecoder();
        std::vector<double> ms;
        const auto start = Clock::now();
        for (std::size_t i = 0; i < frames.size(); ++i) {
            std::this_thread::sleep_until(start + std::chrono::milliseconds(40 * i));
            const auto in = Clock::now();
            if (BareDecode(ctx, pkt, frame, {frames[i]}) > 0) {
                ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - in).count());
            }
        }
        avcodec_free_context(&ctx);
        av_frame_free(&frame);
        av_packet_free(&pkt);
        ReportLatency(state, Summarise(std::move(ms), int(frames.size())));
    }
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
BENCHMARK(live_latency_baseline)->Iterations(1)->UseRealTime();
BENCHMARK_MAIN();
