// A time slice downloaded from the remote playback page against the bare network SDK, on one
// simulated recorder holding ten minutes of the 1080p test pattern at 25 pictures a second:
//  - download_by_time_ms: the page's time-slice download dialog downloading the whole ten
//    minutes of the day search's record into an MP4 file through the whole client (dialog,
//    device facade, wrapper, network SDK, record file writer), from the download button to
//    the dialog's finish on the session's close report (which stops the session);
//  - download_by_time_ms_baseline: VNNetStartDownloadByTime called bare on a connection of
//    its own for the same span and file kind, from the call to its close report and the
//    session's stop.
// The two take turns on the same simulator; each figure is the least wall time of its rounds.
// Goal: ratio at most 1.1.
#include <benchmark/benchmark.h>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <vector>

#include "AlternateRounds.h"
#include "PlaybackBenchSupport.h"
#include "VNAppSettings.h"
#include "VNNet.h"
#include "Widget_Playback_DownloadRecord_Cut.h"

namespace {

using namespace livebench;

constexpr int kRounds = 5;
constexpr int kSeconds = 600;
constexpr int kMp4RecordType = 2;
constexpr int kDownloadWaitMs = 300000;

// The day search's record list of window 0 after the page searched today for the device's
// one channel; null when a step failed.
QList<_recfile_info_t>* searchedRecords()
{
    devsim::SimRecordingSpec spec;
    spec.seconds = kSeconds;
    spec.width = 1920;
    spec.height = 1080;
    spec.audio = false;
    spec.beginUs = uint64_t(QDateTime(QDate::currentDate(), QTime(8, 0), Qt::UTC).toMSecsSinceEpoch()) * 1000u;
    CurrentRun()->sim().RecordingStore().AddTestMedia(0, spec);
    CurrentRun()->sim().Downloads().SetLargeSlots(true);
    Widget_Playback* page = SearchedPlaybackPage();
    if (page == nullptr) return nullptr;
    QList<_recfile_info_t>* files = page->timeline()->getAllRecFiles(0);
    return files != nullptr && !files->isEmpty() ? files : nullptr;
}

// Wall seconds of one download through the dialog; 0 when it did not finish.
double DialogRun(QList<_recfile_info_t>* files, const QString& folder)
{
    VNDownload_Cut cut;
    cut.nWndIndex = 0;
    cut.startTime = files->first().fileInfo.begin;
    cut.endTime = files->last().fileInfo.end;
    cut.pChannel = Channels().value(0);
    cut.pRecFiles = files;
    Model_ServiceLocator::getSettings()->fileVideo.setValue(folder);
    auto dialog = std::make_unique<Widget_Playback_DownloadRecord_Cut>(nullptr);
    dialog->SetCutInfo(cut);
    dialog->InitDownloadWnd();
    QElapsedTimer clock;
    clock.start();
    dialog->downloadButton()->click();
    const bool started = dialog->runningSessions() == 1;
    const bool finished =
        started && liveclient::WaitUntil([&] { return dialog->runningSessions() == 0; }, kDownloadWaitMs);
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    for (const QString& name : dialog->fileNames()) {
        if (!QFile::exists(name)) return 0;
    }
    return finished ? seconds : 0;
}

struct BareWait {
    std::atomic<bool> closed{false};
    static void OnStatus(uint32_t status, uint32_t, uint32_t, void* user)
    {
        if (status == VNNetMsgDownloadRecordClosed) static_cast<BareWait*>(user)->closed = true;
    }
};

// Wall seconds of the same download called bare; 0 when it did not close.
double BareRun(void* connection, const QList<_recfile_info_t>& files, const QString& folder)
{
    VNNetDownloadByTimeParam p;
    std::memset(&p, 0, sizeof p);
    p.channel = 0;
    p.recordType = files.first().fileInfo.recordType;
    p.kind = 0;
    p.begin = files.first().fileInfo.begin;
    p.end = files.last().fileInfo.end;
    // The records' bytes, as the facade gives them for the progress.
    for (const _recfile_info_t& file : files) p.totalSize += file.fileInfo.size;
    const QByteArray path = QDir(folder).filePath(QStringLiteral("bare.mp4")).toUtf8();
    std::memcpy(p.path, path.constData(), std::min<std::size_t>(size_t(path.size()), sizeof p.path - 1));
    p.endPackets = 1;
    p.splitMiB = Model_ServiceLocator::getVideoMaxSize();
    BareWait wait;
    p.statusCallback = &BareWait::OnStatus;
    p.userData = &wait;
    QElapsedTimer clock;
    clock.start();
    void* handle = VNNetStartDownloadByTime(connection, &p);
    const bool closed =
        handle != nullptr && liveclient::WaitUntil([&] { return wait.closed.load(); }, kDownloadWaitMs);
    // Stopped within the time, as the dialog stops its session on the close report.
    if (handle != nullptr) VNNetStopDownloadFile(&handle);
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    return closed && QFile::exists(QString::fromUtf8(path)) ? seconds : 0;
}

struct Figures {
    double dialog = 0, bare = 0;
};

const Figures& Measured()
{
    static const Figures figures = [] {
        Figures f;
        Model_ServiceLocator::getSettings()->fileRecordType.setValue(kMp4RecordType);
        QList<_recfile_info_t>* files = searchedRecords();
        void* connection = files != nullptr ? BareConnection() : nullptr;
        if (connection == nullptr) return f;
        std::vector<double> d, b;
        AlternateRounds(
            kRounds,
            [&] {
                QTemporaryDir folder;
                d.push_back(DialogRun(files, folder.path()));
            },
            [&] {
                QTemporaryDir folder;
                b.push_back(BareRun(connection, *files, folder.path()));
            });
        VNNetConnectionStop(&connection);
        // A round that did not complete counts as no figure at all.
        f.dialog = std::count(d.begin(), d.end(), 0.0) == 0 ? *std::min_element(d.begin(), d.end()) * 1e3 : 0;
        f.bare = std::count(b.begin(), b.end(), 0.0) == 0 ? *std::min_element(b.begin(), b.end()) * 1e3 : 0;
        return f;
    }();
    return figures;
}

void download_by_time_ms(benchmark::State& state)
{
    for (auto _ : state) {
        if (Measured().dialog <= 0) state.SkipWithError("the dialog's download did not finish");
        state.counters["figure"] = Measured().dialog;
    }
    state.SetLabel("ms for ten minutes of 1080p into MP4; goal: ratio <= 1.1");
}

void download_by_time_ms_baseline(benchmark::State& state)
{
    for (auto _ : state) {
        if (Measured().bare <= 0) state.SkipWithError("the bare download did not close");
        state.counters["figure"] = Measured().bare;
    }
}

BENCHMARK(download_by_time_ms)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(download_by_time_ms_baseline)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    liveclient::Options options;
    options.channels = 1;
    options.analog = 1;
    return livebench::RunInClient(argc, argv, options, 30000);
}
