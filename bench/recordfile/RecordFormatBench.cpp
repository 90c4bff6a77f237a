// AVI and MP4 recordings against libavformat's muxer and demuxer on the same packets in the
// same folder (what "ffmpeg -c copy" does once it has demuxed them). Per format:
//  - <format>_write: 512 MiB (VN_BENCH_RECORD_MIB to change) of frames sized like 1080p H.264
//    at 25 fps, a 200 KB key frame every 25 frames and 40 KB frames between, through
//    WriteFrame and Close. Goal: at least 0.9 times as fast as the baseline.
//  - <format>_open_seek: open a one-hour recording (small frames) and seek 100 times, reading
//    the frame sought. Reported only.
//  - mp4_export_write: the MP4 write through the player's record-file exports
//    (VNPlayCreateRecordFile, VNPlayInputRecordFile, VNPlayDestroyRecordFile), against the
//    same baseline. Goal: at most 1.1 times the baseline's time.
#include <benchmark/benchmark.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "CVNAVIRecordFile.h"
#include "CVNMP4RecordFile.h"
#include "RecordBenchFrames.h"
#include "VNPlay.h"

namespace {

using namespace recordbench;

// Runs the same write and seek workloads over AVI and MP4, once through a record-file writer or
// reader and once through libavformat. Write, WriteBaseline, OpenSeek and OpenSeekBaseline hold
// the loops; the small functions near the end only bind a class and a format name to them.
// ExportWriter gives the player's C exports the methods that WriteRecording calls, so they go
// through the same loop as the classes. Hour-long files are made on demand, kept in one map and
// removed by main after the last benchmark.
constexpr uint64_t kHourUs = 3600ULL * 1000000;

// The same packets through libavformat's muxer of `format` ("avi" or "mp4").
bool WriteLibav(const std::string& path, const Recording& recording, const std::string& format)
{
    AVFormatContext* out = nullptr;
    if (avformat_alloc_output_context2(&out, nullptr, format.c_str(), path.c_str()) < 0) {
        return false;
    }
    AVStream* st = avformat_new_stream(out, nullptr);
    st->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
    st->codecpar->codec_id = AV_CODEC_ID_H264;
    st->codecpar->width = 1920;
    st->codecpar->height = 1080;
    const bool mp4 = format == "mp4";
    if (mp4) {
        // The MP4 muxer wants the parameter sets for its avcC.
        st->codecpar->extradata = static_cast<uint8_t*>(av_mallocz(sizeof kParameterSets + AV_INPUT_BUFFER_PADDING_SIZE));
        std::memcpy(st->codecpar->extradata, kParameterSets, sizeof kParameterSets);
        st->codecpar->extradata_size = int(sizeof kParameterSets);
    }
    // AVI asks for one tick per frame, so packet times are plain frame numbers; MP4 asks for
    // 90,000 ticks a second, or 3,600 per frame.
    st->time_base = mp4 ? AVRational{1, 90000} : AVRational{1, 25};
    bool ok = avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(out, nullptr) >= 0;
    AVPacket* pkt = av_packet_alloc();
    int64_t no = 0;
    for (uint64_t g = 0; g < recording.groups && ok; ++g) {
        for (const auto& frame : recording.frames) {
            // The packet only borrows the frame's memory, without a buffer reference, so
            // av_packet_free leaves the vectors alone. The cast is needed because AVPacket has no
            // const data pointer.
            pkt->data = const_cast<uint8_t*>(frame.data()) + 40;
            pkt->size = int(frame.size()) - 40;
            pkt->stream_index = 0;
            pkt->pts = pkt->dts = av_rescale_q(no++, AVRational{1, 25}, st->time_base);
            if (mp4) pkt->duration = av_rescale_q(1, AVRational{1, 25}, st->time_base);
            // Byte 4 of the header, right after the four magic bytes, is read as the frame type.
            // The flag tells the muxer which packets are seek points.
            pkt->flags = frame[4] == VN_FRAME_I ? AV_PKT_FLAG_KEY : 0;
            ok = ok && av_write_frame(out, pkt) >= 0;
        }
    }
    av_packet_free(&pkt);
    // A trailer may only follow a header that was written; ok is false if opening the file or
    // writing the header failed, so the call is skipped then.
    ok = ok && av_write_trailer(out) >= 0;
    // avformat_free_context does not close the output, so that is done here first, after failures
    // too.
    if (out->pb != nullptr) {
        avio_closep(&out->pb);
    }
    avformat_free_context(out);
    return ok;
}

std::string PathOf(const std::string& what, const std::string& format)
{
    // The process id keeps runs at the same time apart: "mp4-hour" and "mp4" in process 321 give
    // vn-bench-mp4-hour-321.mp4.
    return Folder() + "/vn-bench-" + what + "-" + std::to_string(getpid()) + "." + format;
}

template <class Writer>
void Write(benchmark::State& state, const std::string& format)
{
    // Built outside the timed loop. WriteRecording numbers the frames from 1 again in each
    // iteration, so the iterations write the same recording.
    Recording recording = MakeRecording(200000, 40000, TotalBytes(), 0);
    const std::string path = PathOf(format, format);
    for (auto _ : state) {
        std::remove(path.c_str());
        if (!WriteRecording<Writer>(path, recording)) {
            state.SkipWithError("write failed");
            break;
        }
    }
    std::remove(path.c_str());
}

void WriteBaseline(benchmark::State& state, const std::string& format)
{
    const Recording recording = MakeRecording(200000, 40000, TotalBytes(), 0);
    const std::string path = PathOf("libav", format);
    for (auto _ : state) {
        std::remove(path.c_str());
        if (!WriteLibav(path, recording, format)) {
            state.SkipWithError("write failed");
            break;
        }
    }
    std::remove(path.c_str());
}

// One hour at 25 fps (3600 groups of 25 frames) per format, written by our writer once.
std::map<std::string, std::string>& HourFiles()
{
    static std::map<std::string, std::string> files;
    return files;
}

template <class Writer>
const std::string& HourFile(const std::string& format)
{
    auto& files = HourFiles();
    auto it = files.find(format);
    if (it == files.end()) {
        const std::string path = PathOf(format + "-hour", format);
        Recording recording = MakeRecording(8000, 1500, 0, 3600);
        // The key is the format alone, so a format has to stay with one Writer; a second class
        // would be given the first one's file. A failed write is kept as an empty path and not
        // tried again. The returned reference stays valid when another format is added, because
        // std::map does not move its values.
        it = files.emplace(format, WriteRecording<Writer>(path, recording) ? path : std::string()).first;
    }
    return it->second;
}

template <class Reader>
void OpenSeek(benchmark::State& state, const std::string& format)
{
    const std::string& path = HourFile<Reader>(format);
    std::vector<uint8_t> buf(1 << 20);
    for (auto _ : state) {
        Reader reader;
        if (path.empty() || reader.Open(path.c_str(), true, nullptr, false, nullptr) != 0) {
            state.SkipWithError("cannot open the hour file");
            break;
        }
        for (int i = 0; i < 100; ++i) {
            reader.SeekByTime(kT0 + kHourUs * uint64_t((i * 37) % 100) / 100);
            // Set again to the full 1 MiB before each read, so a value changed by one call cannot
            // reach the next.
            int size = int(buf.size());
            benchmark::DoNotOptimize(reader.ReadFrame(buf.data(), size));
        }
    }
}

template <class Writer>
void OpenSeekBaseline(benchmark::State& state, const std::string& format)
{
    // This is the file our writer made, so both sides of the comparison open the same recording.
    // Asking for it before the loop keeps its creation out of the timing.
    const std::string& path = HourFile<Writer>(format);
    AVPacket* pkt = av_packet_alloc();
    for (auto _ : state) {
        AVFormatContext* in = nullptr;
        if (path.empty() || avformat_open_input(&in, path.c_str(), nullptr, nullptr) < 0) {
            state.SkipWithError("cannot open the hour file");
            break;
        }
        for (int i = 0; i < 100; ++i) {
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

// The record-file exports seen as a writer.
class ExportWriter {
public:
    // Covers a writer that is dropped without Close; after an explicit Close the handle is null
    // and nothing more happens.
    ~ExportWriter() { Close(); }
    // Only the path is used; the other parameters are there to match the call in WriteRecording. A
    // null handle becomes -1, which that function takes as a refusal.
    int Open(const char* path, bool, const char*, bool, const backupspecialinfo_t*)
    {
        m_file = VNPlayCreateRecordFile(path);
        return m_file != nullptr ? 0 : -1;
    }
    int WriteFrame(void* frame, int& size) { return VNPlayInputRecordFile(m_file, frame, size); }
    int Close()
    {
        // Without an open file the result is 0. Clearing the handle afterwards keeps the second
        // Close, from the destructor, from destroying the same file twice.
        const int rc = m_file != nullptr ? VNPlayDestroyRecordFile(m_file) : 0;
        m_file = nullptr;
        return rc;
    }

private:
    void* m_file = nullptr;
};

void avi_write(benchmark::State& state) { Write<CVNAVIRecordFile>(state, "avi"); }
void avi_write_baseline(benchmark::State& state) { WriteBaseline(state, "avi"); }
void avi_open_seek(benchmark::State& state) { OpenSeek<CVNAVIRecordFile>(state, "avi"); }
void avi_open_seek_baseline(benchmark::State& state) { OpenSeekBaseline<CVNAVIRecordFile>(state, "avi"); }
void mp4_write(benchmark::State& state) { Write<CVNMP4RecordFile>(state, "mp4"); }
void mp4_write_baseline(benchmark::State& state) { WriteBaseline(state, "mp4"); }
// Writes to the same path as mp4_write, which works because the benchmarks run one after another
// and each removes the file when done.
void mp4_export_write(benchmark::State& state) { Write<ExportWriter>(state, "mp4"); }
// Does the same work as mp4_write_baseline, so the export benchmark has a baseline under its own
// name, measured right after it.
void mp4_export_write_baseline(benchmark::State& state) { WriteBaseline(state, "mp4"); }
void mp4_open_seek(benchmark::State& state) { OpenSeek<CVNMP4RecordFile>(state, "mp4"); }
void mp4_open_seek_baseline(benchmark::State& state) { OpenSeekBaseline<CVNMP4RecordFile>(state, "mp4"); }

} // namespace

// Wall-clock time is compared because waiting for the disk does not show up in CPU time.
BENCHMARK(avi_write)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(avi_write_baseline)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(avi_open_seek)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(avi_open_seek_baseline)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(mp4_write)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(mp4_write_baseline)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(mp4_export_write)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(mp4_export_write_baseline)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(mp4_open_seek)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(mp4_open_seek_baseline)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    av_log_set_level(std::getenv("VN_BENCH_LIBAV_LOG") ? AV_LOG_INFO : AV_LOG_QUIET);  // the payloads are not real pictures
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Holds just the formats a seek benchmark asked for, so after a filtered run it may be empty.
    for (const auto& file : HourFiles()) {
        if (!file.second.empty()) std::remove(file.second.c_str());
    }
    return 0;
}
