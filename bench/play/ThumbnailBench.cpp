// Thumbnails of a 10-minute 1080p H.264 recording: 100 pictures spread over it, each a seek, a
// decode and a PNG, taken by the thumbnail instance from a private record file, against the
// same work done by libavformat seeking and libavcodec decoding in an MP4 that ffmpeg made of
// the same frames (with the same RGB conversion size and PNG encoder). Goal: at most 1.5 times
// the baseline.
//
// The recording is one short encoded group (a key frame and one P frame) repeated every 2 s
// with rewritten numbers and stamps: a key frame every 2 s as cameras record, but one picture
// a second, so that the two cached files stay near 50 MB each. They are made once into the
// test-media cache and reused by later runs.
#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "ImageWriter.h"
#include "MediaTools.h"
#include "RecordFileFactory.h"
#include "SyncEvent.h"
#include "TestMedia.h"
#include "VNPlay.h"
#include "file/LocalFileThumbnail.h"

namespace media = vn::testmedia;

namespace {

constexpr int kGopFrames = 2;
constexpr uint64_t kFrameSpacingUs = 1000000; // one picture a second
constexpr int kRepeats = 300; // 300 x 2 s = 10 minutes
constexpr int kThumbnails = 100;
constexpr uint64_t kT0 = media::kDefaultFirstTimeUs;
constexpr uint64_t kSpanUs = uint64_t(kGopFrames) * kRepeats * kFrameSpacingUs;

bool Exists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && st.st_size > 0;
}

// The recording as a private record file (".rf") or, made by ffmpeg from the same frames, as
// an MP4 (".mp4"), on first use.
std::string Recording(const char* ext)
{
    const std::string base = media::CacheFolder() + "/thumbnail-bench-1080p-600s";
    const std::string path = base + ext;
    if (Exists(path)) {
        return path;
    }
    media::StreamSpec spec;
    spec.codec = media::Codec::H264;
    spec.width = 1920;
    spec.height = 1080;
    spec.frames = kGopFrames;
    spec.gop = kGopFrames;
    auto gop = media::VideoFrames(spec);
    const std::string temp = base + ".part" + ext;
    if (std::string(ext) == ".mp4") {
        const std::string stream = base + ".h264";
        if (FILE* out = std::fopen(stream.c_str(), "wb")) {
            for (int r = 0; r < kRepeats; ++r) {
                for (auto& f : gop) {
                    std::fwrite(f.payload(), 1, f.payloadSize(), out);
                }
            }
            std::fclose(out);
        }
        const auto result = media::RunCommand("ffmpeg -v error -y -framerate 1 -f h264 -i '" + stream
                                              + "' -c copy -f mp4 '" + temp + "'");
        std::remove(stream.c_str());
        if (result.status != 0) {
            std::fprintf(stderr, "%s\n", result.output.c_str());
            return std::string();
        }
    } else {
        auto file = NewRecordFileForPath(temp.c_str());
        if (file == nullptr || file->Open(temp.c_str(), false, nullptr, true, nullptr) != 0) {
            return std::string();
        }
        uint32_t frameNo = 1;
        for (int r = 0; r < kRepeats; ++r) {
            for (int i = 0; i < kGopFrames; ++i) {
                media::Frame& f = gop[std::size_t(i)];
                f.head()->FrameNo = frameNo++;
                f.head()->TimeStamp = f.head()->Pts = kT0 + (uint64_t(r) * kGopFrames + uint64_t(i)) * kFrameSpacingUs;
                int size = int(f.size());
                file->WriteFrame(f.data(), size);
            }
        }
        if (file->Close() != 0) {
            return std::string();
        }
    }
    std::rename(temp.c_str(), path.c_str());
    return path;
}

uint64_t RequestTime(int i)
{
    // Spread over the whole recording, each inside a different group of pictures.
    return kT0 + uint64_t(i) * (kSpanUs / kThumbnails) + 500000;
}

struct Counter {
    std::atomic<int> pictures{0};
    CSyncEvent all{true, false};
    static void Callback(void*, int size, unsigned long long, void* user)
    {
        auto* self = static_cast<Counter*>(user);
        if (size > 0 && ++self->pictures == kThumbnails) {
            self->all.Set();
        }
    }
};

void thumbnails_1080p_10min(benchmark::State& state)
{
    VNPlayInitPlayLib(VNPLAY_APP_DESKTOP, 0, nullptr);
    const std::string path = Recording(".rf");
    if (path.empty()) {
        state.SkipWithError("recording not made");
        return;
    }
    for (auto _ : state) {
        Counter counter;
        CLocalFileThumbnail thumbs;
        thumbs.SetCapturePictureCallback(&Counter::Callback, &counter, 0);
        thumbs.OpenPlayFile(path.c_str(), nullptr);
        thumbs.StartPlay();
        for (int i = 0; i < kThumbnails; ++i) {
            thumbs.SetCurPlayedTimeEx(RequestTime(i));
        }
        if (!counter.all.Wait(120000)) {
            state.SkipWithError("not every thumbnail came");
            break;
        }
        thumbs.StopPlay();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kThumbnails);
    state.SetLabel("goal: time ratio <= 1.5 against libavformat seeking and libavcodec decoding");
}

// The reference: seek back to the key frame, decode the first picture, convert and encode it.
void thumbnails_1080p_10min_baseline(benchmark::State& state)
{
    const std::string path = Recording(".mp4");
    AVFormatContext* format = nullptr;
    if (path.empty() || avformat_open_input(&format, path.c_str(), nullptr, nullptr) != 0
        || avformat_find_stream_info(format, nullptr) < 0) {
        state.SkipWithError("MP4 recording not readable");
        return;
    }
    const int video = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    AVStream* stream = format->streams[video];
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(context, stream->codecpar);
    avcodec_open2(context, codec, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    SwsContext* sws = nullptr;
    std::vector<uint8_t> rgb;
    std::vector<uint8_t> png;
    const int64_t first = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    for (auto _ : state) {
        int made = 0;
        for (int i = 0; i < kThumbnails; ++i) {
            const int64_t offsetUs = int64_t(RequestTime(i) - kT0);
            const int64_t ts = first + av_rescale_q(offsetUs, AVRational{1, 1000000}, stream->time_base);
            av_seek_frame(format, video, ts, AVSEEK_FLAG_BACKWARD);
            avcodec_flush_buffers(context);
            bool got = false;
            while (!got && av_read_frame(format, packet) == 0) {
                if (packet->stream_index == video && avcodec_send_packet(context, packet) == 0) {
                    got = avcodec_receive_frame(context, frame) == 0;
                    if (!got) {
                        avcodec_send_packet(context, nullptr); // drain: one picture is all we want
                        got = avcodec_receive_frame(context, frame) == 0;
                        avcodec_flush_buffers(context);
                    }
                }
                av_packet_unref(packet);
            }
            if (!got) {
                continue;
            }
            sws = sws_getCachedContext(sws, frame->width, frame->height, AVPixelFormat(frame->format), frame->width,
                                       frame->height, AV_PIX_FMT_RGB24, SWS_BILINEAR, nullptr, nullptr, nullptr);
            rgb.resize(std::size_t(frame->width) * frame->height * 3);
            uint8_t* dst[1] = {rgb.data()};
            int dstStride[1] = {frame->width * 3};
            sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, dstStride);
            png.clear();
            if (vn::platform::EncodeRgbImagePng(rgb.data(), frame->width, frame->height, &png)) {
                ++made;
            }
        }
        benchmark::DoNotOptimize(made);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kThumbnails);
    sws_freeContext(sws);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
    avformat_close_input(&format);
}

} // namespace

BENCHMARK(thumbnails_1080p_10min)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(thumbnails_1080p_10min_baseline)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_MAIN();
