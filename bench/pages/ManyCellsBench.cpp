// The live grid with many cells, on one simulated device streaming the 320 x 240 test pattern
// at 25 pictures a second on 64 channels:
//  - many_cells_rss: resident memory after ten cycles of opening the 64 channels in the
//    8 x 8 layout (until every cell painted) and stopping all, against the resident memory
//    after the first cycle (the baseline, measured first in the same run). Goal: ratio at
//    most 1.1. The threads left after each stop-all are reported beside it.
//  - many_cells_open_to_painted: from opening the 64 channels in the grid until every cell
//    painted a picture, against 64 bare preview-plus-player pairs started on the device's
//    own connection into widgets of the cells' size until each painted; ratio of medians,
//    reported. The longest time the GUI thread went without turning its event loop while
//    the grid opened is reported beside it.
// A cell has painted when its player's view counts a picture drawn ("picturesShown").
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QOpenGLWidget>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "LiveBenchSupport.h"
#include "PreviewVideo.h"
#include "PreviewVideoFrame.h"
#include "VNVideoScreen.h"
#include "VideoScreen.h"

namespace {

using namespace livebench;

constexpr unsigned kChannels = 64;
constexpr int kEightByEightLayout = 16;
constexpr int kCycles = 10;
constexpr int kPaintWaitMs = 120000;
constexpr int kSettleMs = 2000;

int g_cyclesDone = 0;

// A line of /proc/self/status ("VmRSS:", "Threads:") as a number (kB for sizes).
long ProcStatus(const char* key)
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly)) return -1;
    const QByteArray wanted(key);
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith(wanted)) return line.mid(wanted.size()).trimmed().split(' ').first().toLong();
    }
    return -1;
}

double RssMiB()
{
    return double(ProcStatus("VmRSS:")) / 1024.0;
}

// Player views in the process that still show (after a stop-all, views that were never
// taken down); views kept hidden for the next open are not counted.
int PlayerViews()
{
    int views = 0;
    for (QWidget* widget : QApplication::allWidgets()) {
        views += qobject_cast<QOpenGLWidget*>(widget) != nullptr && !widget->isHidden() ? 1 : 0;
    }
    return views;
}

// Whether the player view over `host` has drawn a picture.
bool Painted(QWidget* host)
{
    for (QOpenGLWidget* view : host->findChildren<QOpenGLWidget*>()) {
        if (view->property("picturesShown").toInt() > 0) return true;
    }
    return false;
}

// The longest gap between two turns of the GUI thread's event loop while it is watched: a
// zero-interval timer notes each turn.
class LoopGap
{
public:
    LoopGap()
    {
        m_clock.start();
        m_last = 0;
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.elapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
        m_timer.start(0);
    }
    qint64 longestMs() const { return m_longest; }

private:
    QElapsedTimer m_clock;
    QTimer m_timer;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

struct Cycle {
    bool painted = false;
    double openToPaintedMs = 0;
    qint64 longestStallMs = 0;
};

// Opens the device's 64 channels in the grid until every cell painted, then stops all and
// lets the teardown settle.
Cycle OpenPaintStop()
{
    Cycle cycle;
    VNPreview* page = LivePage();
    VNVideoScreen* grid = page->m_pVideoScreen;
    page->switchScreenLayout(kEightByEightLayout);
    liveclient::Spin(100);
    const QList<vnChannelData*> chs = Channels();
    {
        LoopGap gap;
        QElapsedTimer clock;
        clock.start();
        grid->openChannels(chs);
        cycle.painted = liveclient::WaitUntil([grid] {
            int painted = 0;
            for (PreviewVideoFrame* cell : grid->m_videos) {
                if (cell->m_pChannel != nullptr && Painted(cell->m_pVideo->m_pVideoWidget)) ++painted;
            }
            return painted == int(kChannels);
        }, kPaintWaitMs);
        cycle.openToPaintedMs = double(clock.nsecsElapsed()) / 1e6;
        cycle.longestStallMs = gap.longestMs();
    }
    page->doStopAllClicked();
    liveclient::WaitUntil([] { return CurrentRun()->sim().ActiveStreamCount() == 0; }, 20000);
    liveclient::Spin(kSettleMs);
    ++g_cyclesDone;
    return cycle;
}

// Cycles until `total` cycles were done in this run; false when a cycle did not paint.
bool CyclesUpTo(int total, benchmark::State& state)
{
    while (g_cyclesDone < total) {
        if (!OpenPaintStop().painted) {
            state.SkipWithError("the 64 cells did not all paint a picture");
            return false;
        }
    }
    return true;
}

void many_cells_rss_baseline(benchmark::State& state)
{
    for (auto _ : state) {
        if (!CyclesUpTo(1, state)) return;
        state.counters["figure"] = RssMiB();
        state.counters["threads"] = double(ProcStatus("Threads:"));
        state.counters["player_views_left"] = PlayerViews();
    }
    state.SetLabel("MiB resident after the first cycle");
}

void many_cells_rss(benchmark::State& state)
{
    for (auto _ : state) {
        if (!CyclesUpTo(1, state)) return;
        const double first = RssMiB();
        const long threadsFirst = ProcStatus("Threads:");
        if (!CyclesUpTo(kCycles, state)) return;
        state.counters["figure"] = RssMiB();
        state.counters["threads"] = double(ProcStatus("Threads:"));
        state.counters["threads_growth"] = double(ProcStatus("Threads:") - threadsFirst);
        state.counters["mib_per_cycle"] = (RssMiB() - first) / double(kCycles - 1);
        state.counters["player_views_left"] = PlayerViews();
    }
    state.SetLabel("MiB resident after ten cycles of 64 cells opened and stopped; goal: ratio <= 1.1");
}

void many_cells_open_to_painted(benchmark::State& state)
{
    for (auto _ : state) {
        const Cycle cycle = OpenPaintStop();
        if (!cycle.painted) {
            state.SkipWithError("the 64 cells did not all paint a picture");
            return;
        }
        state.counters["figure"] = cycle.openToPaintedMs;
        state.counters["longest_stall_ms"] = double(cycle.longestStallMs);
    }
    state.SetLabel("ms from opening 64 cells to all painted; ratio of medians, reported");
}

void many_cells_open_to_painted_baseline(benchmark::State& state)
{
    VNVideoScreen* grid = LivePage()->m_pVideoScreen;
    LivePage()->switchScreenLayout(kEightByEightLayout);
    liveclient::Spin(200);
    const QSize size = grid->m_videos.isEmpty() ? QSize(140, 80) : grid->m_videos.at(0)->m_pVideo->m_pVideoWidget->size();
    void* connection = BareConnection();
    QWidget window;
    window.setWindowFlags(Qt::FramelessWindowHint);
    window.resize(size.width() * 8, size.height() * 8);
    window.show();
    for (auto _ : state) {
        std::vector<std::unique_ptr<BarePair>> pairs;
        QElapsedTimer clock;
        clock.start();
        bool started = connection != nullptr;
        for (unsigned ch = 0; started && ch < kChannels; ++ch) {
            pairs.push_back(std::make_unique<BarePair>());
            const QRect at(QPoint(int(ch % 8) * size.width(), int(ch / 8) * size.height()), size);
            started = pairs.back()->start(connection, ch, at, &window);
        }
        const bool painted = started && liveclient::WaitUntil([&] {
            return std::all_of(pairs.begin(), pairs.end(), [](const auto& p) { return Painted(&p->host); });
        }, kPaintWaitMs);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        for (auto& pair : pairs) pair->stop(connection);
        liveclient::Spin(kSettleMs);
        if (!painted) {
            state.SkipWithError("the bare pairs did not all paint a picture");
            break;
        }
        state.counters["figure"] = ms;
    }
    if (connection != nullptr) VNNetConnectionStop(&connection);
}

// The memory figures first, before anything else ran in the process; the bare pairs last.
BENCHMARK(many_cells_rss_baseline)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(many_cells_rss)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(many_cells_open_to_painted)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(many_cells_open_to_painted_baseline)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    liveclient::Options options;
    options.channels = kChannels;
    options.analog = kChannels;
    options.width = 320;
    options.height = 240;
    return livebench::RunInClient(argc, argv, options, 60000);
}
