// Decode wrapper against a bare libavcodec send/receive loop on the same frames and the same
// thread settings: throughput (time per pass over the frames) and the resident memory one
// decoder adds, each measured in a fresh child process.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "TestMedia.h"
#include "decoder/FFmpegDecoder.h"
#include "decoder/VideoDecodeWrapper.h"

namespace {

namespace media = vn::testmedia;

const std::vector<media::Frame>& Frames(media::Codec codec)
{
    static std::vector<media::Frame> h264;
    static std::vector<media::Frame> hevc;
    media::StreamSpec spec;
    spec.codec = codec;
    spec.frames = 50;
    if (codec == media::Codec::H264) {
        if (h264.empty()) {
            spec.width = 1920;
            spec.height = 1080;
            h264 = media::VideoFrames(spec);
        }
        return h264;
    }
    if (hevc.empty()) {
        spec.width = 1280;
        spec.height = 720;
        hevc = media::VideoFrames(spec);
    }
    return hevc;
}

// The reference: one codec context, default options, padded packets, send/receive.
class BareDecoder {
public:
    explicit BareDecoder(AVCodecID id)
    {
        const AVCodec* codec = avcodec_find_decoder(id);
        m_context = avcodec_alloc_context3(codec);
        avcodec_open2(m_context, codec, nullptr);
        m_packet = av_packet_alloc();
        m_frame = av_frame_alloc();
    }
    ~BareDecoder()
    {
        av_frame_free(&m_frame);
        av_packet_free(&m_packet);
        avcodec_free_context(&m_context);
    }
    bool Decode(const media::Frame& f)
    {
        av_new_packet(m_packet, int(f.payloadSize()));
        std::memcpy(m_packet->data, f.payload(), f.payloadSize());
        avcodec_send_packet(m_context, m_packet);
        av_packet_unref(m_packet);
        bool got = false;
        while (avcodec_receive_frame(m_context, m_frame) == 0) {
            got = true;
        }
        return got;
    }

private:
    AVCodecContext* m_context = nullptr;
    AVPacket* m_packet = nullptr;
    AVFrame* m_frame = nullptr;
};

void WrapperPass(benchmark::State& state, media::Codec codec)
{
    CFFmpegDecoder::LoadDll(nullptr);
    auto frames = Frames(codec);
    CVideoDecodeWrapper wrapper;
    __VN_DEC_FRAME_S__ picture{};
    for (auto _ : state) {
        for (auto& f : frames) {
            benchmark::DoNotOptimize(wrapper.DecodeVideoFrame(f.head(), f.size(), &picture, true));
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(frames.size()));
}

void BarePass(benchmark::State& state, media::Codec codec)
{
    const auto& frames = Frames(codec);
    BareDecoder decoder(codec == media::Codec::H264 ? AV_CODEC_ID_H264 : AV_CODEC_ID_HEVC);
    for (auto _ : state) {
        for (const auto& f : frames) {
            benchmark::DoNotOptimize(decoder.Decode(f));
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(frames.size()));
}

const char* kThroughputGoal = "goal: time ratio <= 1.05 (throughput >= 0.95 of bare libavcodec)";
const char* kMemoryGoal = "goal: ratio <= 1.2 (RSS growth of one decoder against a bare context)";

void decode_h264_1080p(benchmark::State& s)
{
    WrapperPass(s, media::Codec::H264);
    s.SetLabel(kThroughputGoal);
}
void decode_h264_1080p_baseline(benchmark::State& s) { BarePass(s, media::Codec::H264); }
void decode_hevc_720p(benchmark::State& s)
{
    WrapperPass(s, media::Codec::H265);
    s.SetLabel(kThroughputGoal);
}
void decode_hevc_720p_baseline(benchmark::State& s) { BarePass(s, media::Codec::H265); }

long ResidentKiB()
{
    long pages = 0;
    long resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Runs `work` in a child process and answers how much its resident set grew, in KiB.
double RssGrowthInChild(const std::function<void()>& work)
{
    int fds[2];
    if (pipe(fds) != 0) {
        return -1;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const long before = ResidentKiB();
        work();
        const long growth = ResidentKiB() - before;
        ssize_t written = write(fds[1], &growth, sizeof growth);
        (void)written;
        _exit(0);
    }
    close(fds[1]);
    long growth = -1;
    if (read(fds[0], &growth, sizeof growth) != sizeof growth) {
        growth = -1;
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return double(growth);
}

void decoder_rss_h264_1080p(benchmark::State& state)
{
    const auto& frames = Frames(media::Codec::H264);
    CFFmpegDecoder::LoadDll(nullptr);
    double growth = 0;
    for (auto _ : state) {
        growth = RssGrowthInChild([&] {
            CVideoDecodeWrapper wrapper;
            __VN_DEC_FRAME_S__ picture{};
            for (const auto& f : frames) {
                // The wrapper leaves Annex B frames unchanged.
                wrapper.DecodeVideoFrame(const_cast<__VN_FRAME_S__*>(f.head()), f.size(), &picture, true);
            }
        });
    }
    state.counters["figure"] = growth;
    state.SetLabel(kMemoryGoal);
}

void decoder_rss_h264_1080p_baseline(benchmark::State& state)
{
    const auto& frames = Frames(media::Codec::H264);
    double growth = 0;
    for (auto _ : state) {
        growth = RssGrowthInChild([&] {
            BareDecoder decoder(AV_CODEC_ID_H264);
            for (const auto& f : frames) {
                decoder.Decode(f);
            }
        });
    }
    state.counters["figure"] = growth;
}

} // namespace

// The memory figures run first, before any decoding has grown this process's heap, which the
// child processes would otherwise reuse without growing.
BENCHMARK(decoder_rss_h264_1080p)->Iterations(1);
BENCHMARK(decoder_rss_h264_1080p_baseline)->Iterations(1);
BENCHMARK(decode_h264_1080p)->Unit(benchmark::kMillisecond);
BENCHMARK(decode_h264_1080p_baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(decode_hevc_720p)->Unit(benchmark::kMillisecond);
BENCHMARK(decode_hevc_720p_baseline)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The player prints its diagnostic lines with printf; here they go to standard error so
    // that standard output (std::cout keeps the original stream) carries only the results.
    stdout = stderr;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
