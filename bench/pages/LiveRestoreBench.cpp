// The grid's last status brought back, on one simulated device streaming the test pattern on
// 16 channels, all online:
//  - live_restore_to_painted: from handing the live page a saved status of 16 occupied cells
//    of the 16-cell layout until every cell painted a picture, against 16 double clicks (each
//    after a click on its cell) on the same channels in the tree until every cell painted;
//    ratio of medians. Goal: at most 1.2 (the restore polls every 600 ms; it must open every
//    cell on its first round, not one round per cell). Its first round comes one interval
//    after the restore starts, whether or not the devices are online already; the time from
//    that round on is reported beside the figure ("after_first_poll").
// A cell has painted when its player's view counts a picture drawn ("picturesShown").
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QOpenGLWidget>
#include <QTest>

#include "GridLastStatus.h"
#include "LiveBenchSupport.h"
#include "MainViewStatus.h"
#include "PreviewTree.h"
#include "PreviewVideo.h"
#include "PreviewVideoFrame.h"
#include "VNVideoScreen.h"
#include "VideoScreen.h"
#include "vnTreeModelProxy.h"

namespace {

using namespace livebench;

constexpr unsigned kChannels = 16;
constexpr int kSixteenWindowLayout = 10;
constexpr int kPaintWaitMs = 30000;

double paintedAfter(VNVideoScreen* grid, const QElapsedTimer& clock)
{
    return CellsPaintedAfter(grid, int(kChannels), clock, kPaintWaitMs);
}

void stopAll()
{
    LivePage()->doStopAllClicked();
    liveclient::WaitUntil([] { return CurrentRun()->sim().ActiveStreamCount() == 0; }, 10000);
    liveclient::Spin(500);
}

void live_restore_to_painted(benchmark::State& state)
{
    VNPreview* page = LivePage();
    VNVideoScreen* grid = page->m_pVideoScreen;
    const QList<vnChannelData*> chs = Channels();
    for (auto _ : state) {
        MainViewStatus status;
        status.screenIndex = kSixteenWindowLayout;
        for (int i = 0; i < int(kChannels); ++i) {
            StreamStatus stream;
            stream.groupChannelID = qint64(chs.at(i)->m_nID);
            stream.videoIndex = i;
            stream.isCurSelected = i == 0 ? 1 : 0;
            status.streams.append(stream);
        }
        QElapsedTimer clock;
        clock.start();
        page->restoreLastStatus(status);
        const double ms = paintedAfter(grid, clock);
        stopAll();
        if (ms < 0) {
            state.SkipWithError("the restored cells did not all paint a picture");
            return;
        }
        state.counters["figure"] = ms;
        state.counters["after_first_poll"] = ms - grid->m_pLastStatus->m_nRestoreInterval;
    }
    state.SetLabel("ms from the restore to 16 painted cells; goal: ratio <= 1.2");
}

void live_restore_to_painted_baseline(benchmark::State& state)
{
    VNPreview* page = LivePage();
    VNVideoScreen* grid = page->m_pVideoScreen;
    page->switchScreenLayout(kSixteenWindowLayout);
    liveclient::Spin(200);
    auto* tree = page->findChild<PreviewTree*>(QStringLiteral("m_pGroupTree"));
    tree->expandAll();
    const QList<vnChannelData*> chs = Channels();
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < int(kChannels) && i < grid->m_videos.size(); ++i) {
            grid->setSelectedVideo(grid->m_videos.at(i));
            const QModelIndex index =
                page->m_pGroupProxy->mapFromSource(Model_ServiceLocator::getGroupModel()->indexFromObject(chs.at(i)));
            tree->scrollTo(index);
            const QPoint at = tree->visualRect(index).center();
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        }
        const double ms = paintedAfter(grid, clock);
        stopAll();
        if (ms < 0) {
            state.SkipWithError("the double-clicked cells did not all paint a picture");
            return;
        }
        state.counters["figure"] = ms;
    }
    state.SetLabel("ms from the first of 16 double clicks to 16 painted cells");
}

BENCHMARK(live_restore_to_painted_baseline)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(live_restore_to_painted)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    liveclient::Options options;
    options.channels = kChannels;
    options.analog = kChannels;
    return livebench::RunInClient(argc, argv, options, 30000);
}
