// MP4 recordings against libavformat's MP4 muxer and demuxer on the same packets in the same
// folder (video only: the MP4 muxer of libavformat refuses A-law).
//  - mp4_write: 512 MiB (VN_BENCH_RECORD_MIB to change) of frames sized like 1080p H.264 at
//    25 fps, a 200 KB key frame every 25 frames and 40 KB frames between, through WriteFrame
//    and Close, sidecar included. Goal: at least 0.9 times as fast as the baseline.
//  - mp4_open_seek: open a one-hour recording (small frames) and seek 100 times, reading the
//    frame sought. Reported only.
#include <benchmark/benchmark.h>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
}

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "CVNMP4RecordFile.h"

namespace {

// Times writing and seeking MP4 files through CVNMP4RecordFile and through libavformat, both
// working from frames prepared the same way. One group of 25 frames is built in memory before the
// clock starts and replayed group after group, so making the payloads costs nothing inside the
// timed loops. Our writer takes whole frames, restamped for each replay; libavformat gets the
// payload after the 40-byte header and counts its own packet times. The two seek benchmarks share
// one hour-long file, which our writer makes on first use and main removes at the end.
constexpr uint64_t kT0 = 1700000000000000ULL;
const uint8_t kParameterSets[] = {0, 0, 0, 1, 0x67, 0x64, 0x00, 0x28, 0xAC, 0xD9, 0x40, 0x78,
                                  0, 0, 0, 1, 0x68, 0xEB, 0xE3, 0xCB, 0x22, 0xC0};

std::string Folder()
{
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp");
}

uint64_t TotalBytes()
{
    const char* mib = std::getenv("VN_BENCH_RECORD_MIB");
    const long value = mib != nullptr ? std::atol(mib) : 0;
    // atol gives 0 for text that does not start with a number, so such a setting, like an unset or
    // negative one, falls back to 512. The shift turns MiB into bytes: 512 becomes 536,870,912.
    return uint64_t(value > 0 ? value : 512) << 20;
}

// A frame with an Annex B payload: key frames lead with SPS and PPS, then one slice. The
// slice bytes step by 7, so they never form a start code.
std::vector<uint8_t> MakeFrame(bool key, uint32_t payload, int salt)
{
    // payload counts what follows the 40-byte header, parameter sets and start code included, so a
    // key frame needs at least 22 + 5 = 27 bytes and another frame 5.
    std::vector<uint8_t> frame(40 + payload);
    std::size_t at = 40;
    if (key) {
        std::memcpy(frame.data() + at, kParameterSets, sizeof kParameterSets);
        at += sizeof kParameterSets;
    }
    const uint8_t lead[5] = {0, 0, 0, 1, uint8_t(key ? 0x65 : 0x41)};
    std::memcpy(frame.data() + at, lead, sizeof lead);
    for (std::size_t b = at + 5; b < frame.size(); ++b) {
        // Setting bit 4 keeps each filler byte nonzero, so the zero bytes that begin a start code
        // cannot occur here.
        frame[b] = uint8_t(b * 7 + salt) | 0x10;
    }
    __VN_FRAME_S__ head;
    std::memset(&head, 0, sizeof head);
    std::memcpy(head.Magic, VN_FRAME_MAGIC, 4);
    head.FrameType = key ? VN_FRAME_I : VN_FRAME_P;
    head.EncodeType = VN_VCODEC_H264;
    head.FrameSize = payload;
    head.VideoHead.Width = 1920;
    head.VideoHead.Height = 1080;
    head.VideoHead.FrameRate = 25;
    std::memcpy(frame.data(), &head, sizeof head);
    return frame;
}

struct Recording {
    std::vector<std::vector<uint8_t>> frames; // one group of 25: I then 24 P
    uint64_t groups = 0;
};

Recording MakeRecording(uint32_t keyBytes, uint32_t otherBytes, uint64_t totalBytes, uint64_t groups)
{
    Recording r;
    uint64_t groupBytes = 0;
    for (int i = 0; i < 25; ++i) {
        r.frames.push_back(MakeFrame(i == 0, i == 0 ? keyBytes : otherBytes + uint32_t(i) * 13, i));
        groupBytes += r.frames.back().size();
    }
    // A given group count wins; otherwise the total is rounded up to whole groups. With the write
    // benchmarks' sizes a group is 1,164,900 bytes, headers included, so 512 MiB gives 461 groups,
    // or 11,525 frames.
    r.groups = groups != 0 ? groups : (totalBytes + groupBytes - 1) / groupBytes;
    return r;
}

// Rewrites the number and times in place, which lets the same 25 buffers serve for each group.
// Times are in microseconds: frame 25 gets kT0 + 1,000,000, one second in.
void Stamp(std::vector<uint8_t>& frame, uint32_t no)
{
    __VN_FRAME_S__* head = reinterpret_cast<__VN_FRAME_S__*>(frame.data());
    head->FrameNo = no;
    head->TimeStamp = kT0 + uint64_t(no) * 40000;
    head->Pts = head->TimeStamp;
}

bool WriteOurs(const std::string& path, Recording& recording)
{
    CVNMP4RecordFile writer;
    if (writer.Open(path.c_str(), false, nullptr, true, nullptr) != 0) {
        return false;
    }
    uint32_t no = 1;
    bool failed = false;
    for (uint64_t g = 0; g < recording.groups && !failed; ++g) {
        for (auto& frame : recording.frames) {
            Stamp(frame, no++);
            int size = int(frame.size());
            // After a failed write the short circuit skips further writes, though the rest of the
            // group is still stamped; the outer loop then stops.
            failed = failed || writer.WriteFrame(frame.data(), size) == -1;
        }
    }
    // Close comes first in the condition, so it also runs after a failed write.
    return writer.Close() == 0 && !failed;
}

bool WriteLibav(const std::string& path, const Recording& recording)
{
    AVFormatContext* out = nullptr;
    if (avformat_alloc_output_context2(&out, nullptr, "mp4", path.c_str()) < 0) {
        return false;
    }
    AVStream* st = avformat_new_stream(out, nullptr);
    st->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
    st->codecpar->codec_id = AV_CODEC_ID_H264;
    st->codecpar->width = 1920;
    st->codecpar->height = 1080;
    // avformat_free_context frees the extradata with the stream, so it has to come from libav's
    // allocator, with the zeroed padding that its readers may run into.
    st->codecpar->extradata = static_cast<uint8_t*>(av_mallocz(sizeof kParameterSets + AV_INPUT_BUFFER_PADDING_SIZE));
    std::memcpy(st->codecpar->extradata, kParameterSets, sizeof kParameterSets);
    st->codecpar->extradata_size = int(sizeof kParameterSets);
    st->time_base = AVRational{1, 90000};
    // The header has to be written before the first packet, and the muxer may change the time base
    // while doing so; the packet times below therefore use st->time_base and not a fixed 1/90000.
    bool ok = avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(out, nullptr) >= 0;
    AVPacket* pkt = av_packet_alloc();
    int64_t no = 0;
    for (uint64_t g = 0; g < recording.groups && ok; ++g) {
        for (const auto& frame : recording.frames) {
            pkt->data = const_cast<uint8_t*>(frame.data()) + 40;
            pkt->size = int(frame.size()) - 40;
            pkt->stream_index = 0;
            // The frames are stored in display order, so one time does for both fields. At 90,000
            // ticks a second a frame lasts 3,600, and the eleventh frame starts at 36,000.
            pkt->pts = pkt->dts = av_rescale_q(no++, AVRational{1, 25}, st->time_base);
            pkt->duration = av_rescale_q(1, AVRational{1, 25}, st->time_base);
            pkt->flags = frame[4] == VN_FRAME_I ? AV_PKT_FLAG_KEY : 0;
            ok = ok && av_write_frame(out, pkt) >= 0;
        }
    }
    av_packet_free(&pkt);
    ok = ok && av_write_trailer(out) >= 0;
    if (out->pb != nullptr) {
        avio_closep(&out->pb);
    }
    avformat_free_context(out);
    return ok;
}

void mp4_write(benchmark::State& state)
{
    Recording recording = MakeRecording(200000, 40000, TotalBytes(), 0);
    const std::string path = Folder() + "/vn-bench-mp4-" + std::to_string(getpid()) + ".mp4";
    for (auto _ : state) {
        std::remove(path.c_str());
        if (!WriteOurs(path, recording)) {
            state.SkipWithError("write failed");
            break;
        }
    }
    std::remove(path.c_str());
}

void mp4_write_baseline(benchmark::State& state)
{
    const Recording recording = MakeRecording(200000, 40000, TotalBytes(), 0);
    const std::string path = Folder() + "/vn-bench-libav-" + std::to_string(getpid()) + ".mp4";
    for (auto _ : state) {
        std::remove(path.c_str());
        if (!WriteLibav(path, recording)) {
            state.SkipWithError("write failed");
            break;
        }
    }
    std::remove(path.c_str());
}

// One hour at 25 fps: 3600 groups of 25 frames.
const std::string& HourFile()
{
    // Written once, on the first call. An empty path records that writing failed, and both seek
    // benchmarks then report an error.
    static const std::string path = [] {
        const std::string p = Folder() + "/vn-bench-mp4-hour-" + std::to_string(getpid()) + ".mp4";
        Recording recording = MakeRecording(8000, 1500, 0, 3600);
        return WriteOurs(p, recording) ? p : std::string();
    }();
    return path;
}

constexpr uint64_t kHourUs = 3600ULL * 1000000;

void mp4_open_seek(benchmark::State& state)
{
    const std::string& path = HourFile();
    std::vector<uint8_t> buf(1 << 20);
    for (auto _ : state) {
        CVNMP4RecordFile reader;
        if (path.empty() || reader.Open(path.c_str(), true, nullptr, false, nullptr) != 0) {
            state.SkipWithError("cannot open the hour file");
            break;
        }
        for (int i = 0; i < 100; ++i) {
            // 37 and 100 share no factor, so the 100 steps visit each whole percent of the hour
            // once, in scattered order: 0, 37, 74, 11. Step 1 asks for kT0 + 1,332,000,000, which
            // is 22 min 12 s in.
            reader.SeekByTime(kT0 + kHourUs * uint64_t((i * 37) % 100) / 100);
            int size = int(buf.size());
            benchmark::DoNotOptimize(reader.ReadFrame(buf.data(), size));
        }
    }
}

void mp4_open_seek_baseline(benchmark::State& state)
{
    const std::string& path = HourFile();
    AVPacket* pkt = av_packet_alloc();
    for (auto _ : state) {
        AVFormatContext* in = nullptr;
        if (path.empty() || avformat_open_input(&in, path.c_str(), nullptr, nullptr) < 0) {
            state.SkipWithError("cannot open the hour file");
            break;
        }
        for (int i = 0; i < 100; ++i) {
            // The same positions without kT0: with stream index -1 av_seek_frame takes the target
            // in AV_TIME_BASE units, and the backward flag asks for a key frame at or before it.
            const int64_t target = int64_t(3600LL * AV_TIME_BASE * ((i * 37) % 100) / 100);
            av_seek_frame(in, -1, target, AVSEEK_FLAG_BACKWARD);
            if (av_read_frame(in, pkt) >= 0) {
                av_packet_unref(pkt);
            }
        }
        avformat_close_input(&in);
    }
    av_packet_free(&pkt);
}

} // namespace

BENCHMARK(mp4_write)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(mp4_write_baseline)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(mp4_open_seek)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(mp4_open_seek_baseline)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

// The log level has to be set before libavformat is first used, and the hour file can go only
// after both seek benchmarks have run.
int main(int argc, char** argv)
{
    av_log_set_level(std::getenv("VN_BENCH_LIBAV_LOG") ? AV_LOG_INFO : AV_LOG_QUIET); // the payloads are not real pictures
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!HourFile().empty()) {
        std::remove(HourFile().c_str());
    }
    return 0;
}
