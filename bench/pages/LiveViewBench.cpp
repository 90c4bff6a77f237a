// The live view's cost against the bare SDKs, on one simulated device streaming the 720p
// test pattern at 25 pictures a second on 16 channels:
//  - live_grid_cpu_per_picture: 16 cells of the live page playing through the whole client
//    (page, grid, cells, device facade, wrapper, network SDK, player) against 16 bare
//    preview-plus-player pairs drawing into widgets of the cells' size; process CPU time per
//    picture shown. Goal: ratio at most 1.15, pictures shown equal.
//  - live_marks_cpu_per_picture: the same 16 cells, each with a motion alarm (raised by the
//    device) and a recording channel, so that every picture carries the alarm and the record
//    mark, against the 16 cells without marks; process CPU time per picture shown. Goal:
//    ratio at most 1.05.
//  - live_double_click_to_picture: a double click on a channel in the live page's tree until
//    the cell paints the pattern, against a bare preview-plus-player start of the same channel
//    until its widget paints the pattern; ratio of medians, reported.
// Pictures shown are counted the same way on both sides: new pictures drawn by the players'
// OpenGL views.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QOpenGLWidget>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

#include "LiveBenchSupport.h"
#include "PreviewTree.h"
#include "PreviewVideo.h"
#include "PreviewVideoFrame.h"
#include "VNEquipmentModel.h"
#include "VNNet.h"
#include "VNPlay.h"
#include "VNPreview.h"
#include "VNVideoScreen.h"
#include "VideoScreen.h"
#include "VideoViewProbe.h"
#include "vnChannelData.h"
#include "vnTreeModel.h"
#include "vnTreeModelProxy.h"
#include "ProcessCpu.h"

namespace {

using namespace livebench;

constexpr unsigned kChannels = 16;
constexpr int kSixteenWindowLayout = 10;
constexpr int kMeasureMs = 5000;
constexpr int kSettleMs = 2000;
constexpr int kPictureWaitMs = 15000;


void stopAll()
{
    LivePage()->doStopAllClicked();
    liveclient::WaitUntil([] { return CurrentRun()->sim().ActiveStreamCount() == 0; }, 10000);
    liveclient::Spin(300);
}

// The 16 channels in the 16-cell layout; false (the benchmark skipped) when they do not all
// paint the pattern.
bool openSixteen(benchmark::State& state)
{
    VNPreview* page = LivePage();
    VNVideoScreen* grid = page->m_pVideoScreen;
    page->switchScreenLayout(kSixteenWindowLayout);
    grid->openChannels(Channels());
    if (!liveclient::WaitUntil([grid] {
            int shown = 0;
            for (int i = 0; i < std::min(int(kChannels), grid->m_videos.size()); ++i)
                shown += vntest::ShowsThePattern(grid->m_videos.at(i)->m_pVideo->m_pVideoWidget) ? 1 : 0;
            return shown == int(kChannels);
        }, 30000)) {
        state.SkipWithError("the 16 cells did not all paint the pattern");
        stopAll();
        return false;
    }
    return true;
}

// Raises (or ends) a motion alarm on every channel through the simulated device and marks
// every channel as recording (or not); true once every cell shows (or has dropped) its mark.
bool setMarks(bool on)
{
    VNVideoScreen* grid = LivePage()->m_pVideoScreen;
    for (vnChannelData* ch : Channels()) {
        CurrentRun()->sim().PushAlarm(191, uint32_t(ch->m_nChannelNo), on);
        ch->m_nRecordState = on ? 1 : 0;
    }
    return liveclient::WaitUntil([grid, on] {
        for (int i = 0; i < std::min(int(kChannels), grid->m_videos.size()); ++i)
            if (grid->m_videos.at(i)->m_pVideo->m_bAlarmPic != on) return false;
        return true;
    }, 10000);
}

// The 16 cells playing, with or without marks, measured.
void sixteenCells(benchmark::State& state, bool marks)
{
    for (auto _ : state) {
        if (!openSixteen(state)) return;
        if (marks && !setMarks(true)) {
            state.SkipWithError("the cells did not all show the alarm mark");
        } else {
            MeasureCpuPerPicture(state, kSettleMs, kMeasureMs);
        }
        if (marks) setMarks(false);
        stopAll();
    }
}

void live_grid_cpu_per_picture(benchmark::State& state)
{
    sixteenCells(state, false);
    state.SetLabel("CPU ms per picture shown; goal: ratio <= 1.15, pictures equal");
}

void live_marks_cpu_per_picture(benchmark::State& state)
{
    sixteenCells(state, true);
    state.SetLabel("CPU ms per picture shown with alarm and record marks; goal: ratio <= 1.05");
}

void live_marks_cpu_per_picture_baseline(benchmark::State& state)
{
    sixteenCells(state, false);
}

void live_grid_cpu_per_picture_baseline(benchmark::State& state)
{
    // Widgets of the cells' size, where the grid put them.
    VNVideoScreen* grid = LivePage()->m_pVideoScreen;
    LivePage()->switchScreenLayout(kSixteenWindowLayout);
    liveclient::Spin(200);
    const QSize size = grid->m_videos.isEmpty() ? QSize(320, 180) : grid->m_videos.at(0)->m_pVideo->m_pVideoWidget->size();
    void* connection = BareConnection();
    QWidget window;
    window.setWindowFlags(Qt::FramelessWindowHint);
    window.resize(size.width() * 4, size.height() * 4);
    window.show();
    for (auto _ : state) {
        std::vector<std::unique_ptr<BarePair>> pairs;
        bool started = connection != nullptr;
        for (unsigned ch = 0; started && ch < kChannels; ++ch) {
            pairs.push_back(std::make_unique<BarePair>());
            started = pairs.back()->start(connection, ch, QRect(QPoint(int(ch % 4) * size.width(), int(ch / 4) * size.height()), size),
                                          &window);
        }
        if (!started || !liveclient::WaitUntil([&] {
                return std::all_of(pairs.begin(), pairs.end(), [](const auto& p) { return vntest::ShowsThePattern(&p->host); });
            }, 30000)) {
            state.SkipWithError("the bare pairs did not all paint the pattern");
        } else {
            MeasureCpuPerPicture(state, kSettleMs, kMeasureMs);
        }
        for (auto& pair : pairs) pair->stop(connection);
        liveclient::Spin(300);
    }
    if (connection != nullptr) VNNetConnectionStop(&connection);
}

void live_double_click_to_picture(benchmark::State& state)
{
    VNPreview* page = LivePage();
    VNVideoScreen* grid = page->m_pVideoScreen;
    page->switchScreenLayout(1);
    auto* tree = page->findChild<PreviewTree*>(QStringLiteral("m_pGroupTree"));
    tree->expandAll();
    const QList<vnChannelData*> chs = Channels();
    int round = 0;
    for (auto _ : state) {
        vnChannelData* ch = chs.at(round++ % chs.size());
        const QModelIndex index = page->m_pGroupProxy->mapFromSource(Model_ServiceLocator::getGroupModel()->indexFromObject(ch));
        tree->scrollTo(index);
        const QPoint at = tree->visualRect(index).center();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QElapsedTimer clock;
        clock.start();
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        const bool shown = liveclient::WaitUntil([&] {
            for (PreviewVideoFrame* cell : grid->m_videos)
                if (cell->m_pChannel == ch) return vntest::ShowsThePattern(cell->m_pVideo->m_pVideoWidget);
            return false;
        }, kPictureWaitMs);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        if (!shown) {
            state.SkipWithError("the cell did not paint the pattern");
            break;
        }
        state.counters["figure"] = ms;
        stopAll();
    }
    state.SetLabel("ms from the double click to the first picture; ratio of medians, reported");
}

void live_double_click_to_picture_baseline(benchmark::State& state)
{
    VNVideoScreen* grid = LivePage()->m_pVideoScreen;
    const QSize size = grid->m_videos.isEmpty() ? QSize(640, 360) : grid->m_videos.at(0)->m_pVideo->m_pVideoWidget->size();
    void* connection = BareConnection();
    int round = 0;
    for (auto _ : state) {
        BarePair pair;
        QElapsedTimer clock;
        clock.start();
        const bool started = connection != nullptr && pair.start(connection, unsigned(round++ % 4), QRect(QPoint(0, 0), size));
        const bool shown = started && liveclient::WaitUntil([&] { return vntest::ShowsThePattern(&pair.host); }, kPictureWaitMs);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        pair.stop(connection);
        liveclient::Spin(300);
        if (!shown) {
            state.SkipWithError("the bare start did not paint the pattern");
            break;
        }
        state.counters["figure"] = ms;
    }
    if (connection != nullptr) VNNetConnectionStop(&connection);
}

BENCHMARK(live_grid_cpu_per_picture)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(live_grid_cpu_per_picture_baseline)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(live_marks_cpu_per_picture)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(live_marks_cpu_per_picture_baseline)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(live_double_click_to_picture)->Iterations(1)->Repetitions(7)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(live_double_click_to_picture_baseline)->Iterations(1)->Repetitions(7)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    liveclient::Options options;
    options.channels = kChannels;
    options.analog = kChannels;
    options.width = 1280;
    options.height = 720;
    // Alarms in the per-channel form, the one that marks the live cells.
    options.alarmChns = true;
    return livebench::RunInClient(argc, argv, options, 30000);
}
