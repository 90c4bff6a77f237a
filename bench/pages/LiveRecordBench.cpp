// What local recording costs a live cell, on one simulated device streaming the 720p test
// pattern at 25 pictures a second:
//  - live_record_cpu_per_picture: one cell of the live page playing a channel and recording
//    it to an MP4 file through the whole client (cell, device facade, wrapper, player and its
//    recorder) against the same cell only playing; process CPU time per picture shown.
//    Goal: ratio at most 1.10, pictures shown equal.
// Pictures shown are the new pictures the cell's OpenGL view drew.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QWidget>

#include <algorithm>

#include "LiveBenchSupport.h"
#include "PreviewFileSaving.h"
#include "PreviewVideo.h"
#include "PreviewVideoFrame.h"
#include "ProcessCpu.h"
#include "VNAppSettings.h"
#include "VNPreview.h"
#include "VNVideoScreen.h"
#include "VideoScreen.h"
#include "VideoViewProbe.h"

namespace {

using namespace livebench;

constexpr int kMeasureMs = 5000;
constexpr int kSettleMs = 2000;
constexpr int kPictureWaitMs = 15000;
constexpr int kMp4RecordType = 2;

int picturesShown()
{
    int sum = 0;
    for (QWidget* widget : QApplication::allWidgets()) sum += widget->property("picturesShown").toInt();
    return sum;
}

// The first cell playing the first channel, painting the pattern; null when it does not.
PreviewVideoFrame* playOneCell()
{
    VNPreview* page = LivePage();
    VNVideoScreen* grid = page->m_pVideoScreen;
    page->switchScreenLayout(1);
    grid->openChannels(Channels().mid(0, 1));
    PreviewVideoFrame* cell = grid->m_videos.value(0);
    if (cell == nullptr) return nullptr;
    if (!liveclient::WaitUntil([cell] { return vntest::ShowsThePattern(cell->m_pVideo->m_pVideoWidget); },
                               kPictureWaitMs)) {
        return nullptr;
    }
    return cell;
}

void stopCell()
{
    LivePage()->doStopAllClicked();
    liveclient::WaitUntil([] { return CurrentRun()->sim().ActiveStreamCount() == 0; }, 10000);
    liveclient::Spin(300);
}

// Plays one cell, recording it or not, and measures CPU time per picture shown.
void cellCpuPerPicture(benchmark::State& state, bool recording)
{
    Model_ServiceLocator::getSettings()->fileRecordType.setValue(kMp4RecordType);
    for (auto _ : state) {
        PreviewVideoFrame* cell = playOneCell();
        if (cell == nullptr) {
            state.SkipWithError("the cell did not paint the pattern");
            stopCell();
            return;
        }
        PreviewVideo* video = cell->m_pVideo;
        if (recording) {
            video->record();
            if (!video->m_bRecord) {
                state.SkipWithError("the cell did not start recording");
                stopCell();
                return;
            }
        }
        liveclient::Spin(kSettleMs);
        const int pictures0 = picturesShown();
        const double cpu0 = ProcessCpuSeconds();
        liveclient::Spin(kMeasureMs);
        const double cpu = ProcessCpuSeconds() - cpu0;
        const int pictures = picturesShown() - pictures0;
        state.counters["figure"] = cpu * 1e3 / std::max(1, pictures);
        state.counters["pictures"] = pictures;
        const QString file = video->m_recordFile;
        if (recording) video->record();
        stopCell();
        if (recording) {
            QFile::remove(file);
            QFile::remove(PreviewFileSaving::recordPictureName(file));
        }
    }
    state.SetLabel("CPU ms per picture shown; goal: ratio <= 1.10, pictures equal");
}

void live_record_cpu_per_picture(benchmark::State& state)
{
    cellCpuPerPicture(state, true);
}

void live_record_cpu_per_picture_baseline(benchmark::State& state)
{
    cellCpuPerPicture(state, false);
}

BENCHMARK(live_record_cpu_per_picture)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(live_record_cpu_per_picture_baseline)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    liveclient::Options options;
    options.width = 1280;
    options.height = 720;
    return livebench::RunInClient(argc, argv, options, 30000);
}
