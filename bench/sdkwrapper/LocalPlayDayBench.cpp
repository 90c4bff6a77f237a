// A day of local recordings opened for playing, as a local play window does:
//  - local_play_day_first_picture: 24 one-hour AVI files of one channel (25 fps, a key frame
//    every second, real H.264 of the test media), handed as one "file list" to
//    devBase::startLocalPlay with a shown view; timed from the call to the first picture the
//    view drew (the first call of the draw callback, which comes after the picture is painted).
//    The play is stopped after each round.
//  - local_play_day_first_picture_baseline: libavformat opens the first of the files and
//    reads packets up to its first key frame.
// Goal: ratio <= 3. The files are written once per run by the recordings' own writer (the
// hour maker of the record-file benchmarks with real pictures) and removed at the end.
// Needs an X display with OpenGL: run under xvfb-run (the program then draws on it).
#include <benchmark/benchmark.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <json/json.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include "CVNAVIRecordFile.h"
#include "KeepGlDriverLoaded.h"
#include "RecordBenchFrames.h"
#include "TestMedia.h"
#include "VNEventTypes.h"
#include "VNPlay.h"
#include "devBase.h"

namespace {

using namespace recordbench;

constexpr int kHours = 24;
constexpr uint64_t kHourUs = 3600ULL * 1000000;
constexpr uint64_t kFrameUs = 40000;
constexpr uint64_t kDayUs = 1721001600ULL * 1000000;  // 2024-07-15 00:00:00 UTC
constexpr int kFirstPictureTimeoutMs = 20000;

// Every file written, removed when the program ends.
std::vector<std::string> g_written;
struct WrittenRemover {
    ~WrittenRemover()
    {
        for (const auto& path : g_written) std::remove(path.c_str());
    }
} g_remover;

// The day's files, written on first use; empty when writing failed.
const std::vector<std::string>& DayFiles()
{
    static std::vector<std::string> files = [] {
        VNPlayInitPlayLib(VNPLAY_APP_DESKTOP, 0, nullptr);
        vn::testmedia::StreamSpec spec;
        spec.width = 160;
        spec.height = 120;
        spec.frames = 25;
        spec.gop = 25;
        Recording hour;
        for (const auto& f : vn::testmedia::VideoFrames(spec)) hour.frames.push_back(f.bytes());
        hour.groups = 3600;
        std::vector<std::string> paths;
        for (int h = 0; h < kHours; ++h) {
            char name[96];
            std::snprintf(name, sizeof name, "/vn-bench-day-%d-1_Gate_20240715%02d0000.avi", int(getpid()), h);
            const std::string path = Folder() + name;
            // Frame n is stamped t0 + n x 40 ms: the first one at the hour.
            g_written.push_back(path);
            if (!WriteRecording<CVNAVIRecordFile>(path, hour, kDayUs + uint64_t(h) * kHourUs - kFrameUs)) {
                return std::vector<std::string>();
            }
            paths.push_back(path);
        }
        return paths;
    }();
    return files;
}

std::string DayRequest(const std::vector<std::string>& files)
{
    Json::Value request(Json::objectValue);
    request["file list"] = Json::Value(Json::arrayValue);
    for (std::size_t h = 0; h < files.size(); ++h) {
        Json::Value entry(Json::objectValue);
        entry["path"] = files[h];
        entry["begin time"] = Json::UInt64(kDayUs + h * kHourUs);
        entry["end time"] = Json::UInt64(kDayUs + (h + 1) * kHourUs);
        request["file list"].append(entry);
    }
    request["sync play"] = false;
    return Json::FastWriter().write(request);
}

// The window's draw callback: notes the first picture drawn while its play is registered.
std::atomic<bool> g_drawn{false};

void OnDraw(void*, void* record)
{
    devBase::whileLocalPlayRegistered(record, [](const SessionRecord&, void*) { g_drawn.store(true); });
}

bool HasDisplay()
{
    return QApplication::platformName() != QLatin1String("offscreen");
}

void local_play_day_first_picture(benchmark::State& state)
{
    const std::vector<std::string>& files = DayFiles();
    if (files.empty()) {
        state.SkipWithError("cannot write the day's files");
        return;
    }
    const std::string json = DayRequest(files);
    QWidget host;
    host.resize(640, 360);
    host.show();
    QApplication::processEvents();
    if (!HasDisplay()) {
        state.SkipWithError("needs an X display with OpenGL (run under xvfb-run)");
        return;
    }
    QObject window;
    _Stream_Params_ params = makeStreamParams(&window, nullptr, json.c_str(), &host);
    params.statusCallback = &devBase::localPlayStatus;
    params.drawCallback = &OnDraw;
    for (auto _ : state) {
        g_drawn.store(false);
        QElapsedTimer waited;
        const auto start = std::chrono::steady_clock::now();
        void* play = devBase::startLocalPlay(VENDOR_VN, VNEvent::LocalPlay, params);
        if (play == nullptr) {
            state.SkipWithError("the day did not start");
            break;
        }
        waited.start();
        while (!g_drawn.load() && waited.elapsed() < kFirstPictureTimeoutMs) {
            QApplication::processEvents(QEventLoop::AllEvents, 1);
        }
        const auto end = std::chrono::steady_clock::now();
        devBase::stopLocalPlay(VENDOR_VN, play);
        QApplication::processEvents();
        if (!g_drawn.load()) {
            state.SkipWithError("no picture was drawn");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    // What the driver keeps until exit is then reported under its own name.
    vntest::KeepGlDriverLoaded();
}

void local_play_day_first_picture_baseline(benchmark::State& state)
{
    const std::vector<std::string>& files = DayFiles();
    if (files.empty()) {
        state.SkipWithError("cannot write the day's files");
        return;
    }
    AVPacket* pkt = av_packet_alloc();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        AVFormatContext* in = nullptr;
        if (avformat_open_input(&in, files.front().c_str(), nullptr, nullptr) < 0) {
            state.SkipWithError("cannot open the first file");
            break;
        }
        bool key = false;
        while (!key && av_read_frame(in, pkt) >= 0) {
            key = (pkt->flags & AV_PKT_FLAG_KEY) != 0;
            av_packet_unref(pkt);
        }
        avformat_close_input(&in);
        const auto end = std::chrono::steady_clock::now();
        if (!key) {
            state.SkipWithError("no key frame");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    av_packet_free(&pkt);
}

}  // namespace

BENCHMARK(local_play_day_first_picture)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(local_play_day_first_picture_baseline)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
