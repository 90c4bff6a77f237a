// A tour step, on one simulated device streaming the 720p test pattern on 16 channels, all
// online:
//  - live_tour_step_to_painted: from a tour's step to its view of 16 channels on the 16-cell
//    layout until every cell painted a picture, against the page stopping every cell and
//    opening the same 16 channels in its cells until every cell painted; ratio of medians.
//    Goal: at most 1.1 (the tour holds its views: a step reads no table).
// Both start from the 16 cells playing, after two unmeasured rounds of their own. A cell has painted when its player's view counts a
// picture drawn ("picturesShown").
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QToolButton>

#include <string>

#include "LiveBenchSupport.h"
#include "RecordingTourClock.h"

namespace {

using namespace livebench;

QElapsedTimer started()
{
    QElapsedTimer timer;
    timer.start();
    return timer;
}

constexpr unsigned kChannels = 16;
constexpr int kSixteenWindowLayout = 10;
constexpr int kPaintWaitMs = 30000;
// Unmeasured rounds before each side's figures, so neither side pays for settling in.
constexpr int kWarmUps = 2;

double paintedAfter(VNVideoScreen* grid, const QElapsedTimer& clock)
{
    return CellsPaintedAfter(grid, int(kChannels), clock, kPaintWaitMs);
}

void openAll(VNVideoScreen* grid)
{
    const QList<vnChannelData*> chs = Channels();
    for (int i = 0; i < int(kChannels) && i < grid->m_videos.size(); ++i) {
        grid->setSelectedVideo(grid->m_videos.at(i));
        grid->openChannel(chs.at(i));
    }
}

void live_tour_step_to_painted_baseline(benchmark::State& state)
{
    VNPreview* page = LivePage();
    VNVideoScreen* grid = page->m_pVideoScreen;
    page->switchScreenLayout(kSixteenWindowLayout);
    liveclient::Spin(200);
    openAll(grid);
    if (paintedAfter(grid, started()) < 0) {
        state.SkipWithError("the cells did not all paint a picture");
        return;
    }
    for (int i = 0; i < kWarmUps; ++i) {
        page->doStopAllClicked();
        openAll(grid);
        paintedAfter(grid, started());
    }
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        page->doStopAllClicked();
        openAll(grid);
        const double ms = paintedAfter(grid, clock);
        if (ms < 0) {
            state.SkipWithError("the reopened cells did not all paint a picture");
            return;
        }
        state.counters["figure"] = ms;
    }
    page->doStopAllClicked();
    state.SetLabel("ms from stop-all and 16 openings to 16 painted cells");
}

void live_tour_step_to_painted(benchmark::State& state)
{
    VNPreview* page = LivePage();
    VNVideoScreen* grid = page->m_pVideoScreen;
    auto* clock = static_cast<livetest::RecordingTourClock*>(page->m_pCruiseClock);
    page->findChild<QToolButton*>(QStringLiteral("m_pBtnAutoSwitchScreen"))->click();
    if (!page->m_bCruising || paintedAfter(grid, started()) < 0) {
        state.SkipWithError("the tour's first view did not paint in every cell");
        return;
    }
    for (int i = 0; i < kWarmUps; ++i) {
        clock->fire();
        paintedAfter(grid, started());
    }
    for (auto _ : state) {
        QElapsedTimer elapsed;
        elapsed.start();
        clock->fire();
        const double ms = paintedAfter(grid, elapsed);
        if (ms < 0) {
            state.SkipWithError("the step's cells did not all paint a picture");
            return;
        }
        state.counters["figure"] = ms;
    }
    // The stop-all button ends the tour too, so the next repetition starts one again.
    page->findChild<QToolButton*>(QStringLiteral("m_pBtnStopAll"))->click();
    state.SetLabel("ms from a tour step to 16 painted cells; goal: ratio <= 1.1");
}

BENCHMARK(live_tour_step_to_painted_baseline)->Iterations(1)->Repetitions(7)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(live_tour_step_to_painted)->Iterations(1)->Repetitions(7)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    liveclient::Options options;
    options.channels = kChannels;
    options.analog = kChannels;
    options.width = 1280;
    options.height = 720;
    // One plan of one view: channel i in window i of the 16-cell layout, on the main stream
    // the page opens by default.
    std::string cells;
    for (unsigned i = 0; i < kChannels; ++i) cells += (i ? "," : "") + std::to_string(i) + "/" + std::to_string(i) + "/0";
    options.tourPlans = {{"Sixteen", {std::to_string(kSixteenWindowLayout) + ":5:" + cells}}};
    VNPreview::setTourClockFactory([](QObject* parent) { return new livetest::RecordingTourClock(parent); });
    return livebench::RunInClient(argc, argv, options, 30000);
}
