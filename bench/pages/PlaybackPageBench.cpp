// The remote playback page's cost against the bare SDKs, on one simulated recorder holding a
// minute of the 720p test pattern at 25 pictures a second on 16 channels:
//  - playback_grid_cpu_per_picture: 16 windows of the playback page playing the day's
//    recordings through the whole client (page, grid, windows, device facade, wrapper,
//    network SDK, file player) against 16 bare record-play-plus-file-player pairs drawing
//    into widgets of the windows' size; process CPU time per picture shown. Goal: ratio at
//    most 1.15.
// Pictures shown are counted the same way on both sides: new pictures drawn by the players'
// OpenGL views.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <vector>

#include "PlaybackBenchSupport.h"
#include "ProcessCpu.h"
#include "VNNet.h"
#include "VNPlay.h"
#include "VideoViewProbe.h"
#include "VnCalendar.h"
#include "Widget_Playback.h"
#include "Widget_Playback_TimeCtrl.h"
#include "Widget_Playback_Video.h"
#include "vnChannelData.h"
#include "vnItemData.h"
#include "vnTreeModel.h"

namespace {

using namespace livebench;

constexpr unsigned kChannels = 16;
constexpr int kSixteenWindowLayout = 10;
constexpr int kMeasureMs = 5000;
constexpr int kSettleMs = 2000;

// The recordings: a minute of the pattern from today 08:00:00 on every channel, once.
void recordAll()
{
    static bool recorded = false;
    if (recorded) return;
    recorded = true;
    devsim::SimRecordingSpec spec;
    spec.seconds = 60;
    spec.width = 1280;
    spec.height = 720;
    spec.beginUs = uint64_t(QDateTime(QDate::currentDate(), QTime(8, 0), Qt::UTC).toMSecsSinceEpoch()) * 1000u;
    for (uint32_t channel = 0; channel < kChannels; ++channel) CurrentRun()->sim().RecordingStore().AddTestMedia(channel, spec);
    CurrentRun()->sim().Playback().SetSpeed(1);
}

// The page with the 16 channels ticked and today searched, in the 16-window layout; null
// (the benchmark skipped) when a step fails.
Widget_Playback* searchedPage(benchmark::State& state)
{
    recordAll();
    Widget_Playback* page = SearchedPlaybackPage();
    if (page == nullptr) {
        state.SkipWithError("the playback page did not open");
        return nullptr;
    }
    for (unsigned i = 0; i < kChannels; ++i) {
        if (page->timeline()->getAllRecFilesCount(int(i)) == 0) {
            state.SkipWithError("the search did not find every channel's recording");
            return nullptr;
        }
    }
    page->SetScreenLayout(kSixteenWindowLayout);
    liveclient::Spin(200);
    return page;
}

void playback_grid_cpu_per_picture(benchmark::State& state)
{
    for (auto _ : state) {
        Widget_Playback* page = searchedPage(state);
        if (page == nullptr) return;
        page->playAll();
        const bool all = liveclient::WaitUntil([page] {
            return std::all_of(page->windows().begin(), page->windows().begin() + kChannels,
                               [](Widget_Playback_Video* w) { return w->m_bPlaying; });
        }, 10000);
        if (!all) {
            state.SkipWithError("the 16 windows did not all play");
        } else {
            MeasureCpuPerPicture(state, kSettleMs, kMeasureMs);
        }
        page->stopAll();
        liveclient::Spin(500);
    }
    state.SetLabel("CPU ms per picture shown; goal: ratio <= 1.15");
}

// One bare pair: the network SDK's record play of a channel's day feeding a file player.
struct BarePlayback {
    QWidget host;
    vntest::PaintLog log;
    void* play = nullptr;
    void* stream = nullptr;

    static int OnData(void* frame, uint32_t size, void* user)
    {
        return VNPlayInputNetFrame(user, frame, int(size)) != -1 ? 1 : 0;
    }
    static void OnStatus(uint32_t, void*) {}
    static void OnMessage(unsigned int message, void* user)
    {
        auto* self = static_cast<BarePlayback*>(user);
        if (message == VNPLAY_MSG_NET_FILE_RESUME && self->stream != nullptr) VNNetReqRecordData(self->stream);
    }

    bool start(void* connection, unsigned channel, const QRect& at, QWidget* window)
    {
        host.setParent(window);
        host.setGeometry(at);
        host.show();
        play = vntest::StartViewPlayer(&host, &log, false, VNPLAY_KIND_NET_FILE);
        if (play == nullptr) return false;
        VNPlaySetCallbackMessageEx(play, &OnMessage, this);
        const QDate today = QDate::currentDate();
        VNNetRecordPlayParam p{};
        p.channel = channel;
        p.recordType = 4294967295u;
        p.begin = DateTime{uint16_t(today.year()), uint8_t(today.month()), uint8_t(today.day()), 0, 0, 0, 0};
        p.end = DateTime{uint16_t(today.year()), uint8_t(today.month()), uint8_t(today.day()), 23, 59, 59, 0};
        p.dataCallback = &OnData;
        p.statusCallback = &OnStatus;
        p.userData = play;
        stream = VNNetStartRecordPlayEx(connection, &p);
        return stream != nullptr;
    }
    void stop()
    {
        if (stream != nullptr) VNNetStopRecordPlay(&stream);
        if (play != nullptr) {
            VNPlayStopPlay(play);
            VNPlayDestroyPlayInstance(play);
            play = nullptr;
        }
        host.hide();
    }
};

void playback_grid_cpu_per_picture_baseline(benchmark::State& state)
{
    Widget_Playback* page = searchedPage(state);
    if (page == nullptr) return;
    const QSize size = page->windows().at(0)->size();
    void* connection = BareConnection();
    QWidget window;
    window.setWindowFlags(Qt::FramelessWindowHint);
    window.resize(size.width() * 4, size.height() * 4);
    window.show();
    for (auto _ : state) {
        std::vector<std::unique_ptr<BarePlayback>> pairs;
        bool started = connection != nullptr;
        for (unsigned ch = 0; started && ch < kChannels; ++ch) {
            pairs.push_back(std::make_unique<BarePlayback>());
            started = pairs.back()->start(connection, ch,
                                          QRect(QPoint(int(ch % 4) * size.width(), int(ch / 4) * size.height()), size), &window);
        }
        if (!started) {
            state.SkipWithError("the bare pairs did not all start");
        } else {
            MeasureCpuPerPicture(state, kSettleMs, kMeasureMs);
        }
        for (auto& pair : pairs) pair->stop();
        liveclient::Spin(300);
    }
    if (connection != nullptr) VNNetConnectionStop(&connection);
}

BENCHMARK(playback_grid_cpu_per_picture)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(playback_grid_cpu_per_picture_baseline)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    liveclient::Options options;
    options.channels = kChannels;
    options.analog = kChannels;
    options.width = 1280;
    options.height = 720;
    return livebench::RunInClient(argc, argv, options, 30000);
}
