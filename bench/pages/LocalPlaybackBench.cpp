// The local playback page's cost, on 16 local recordings of 30 s of the 720p H.264 test
// pattern at 25 pictures a second (MP4 files written by the recordings' own writer, one per
// window, as the day search hands them to the windows):
//  - local_grid_cpu_per_picture: the page in its 16-window layout playing every window
//    (play all: each window's own local play session through the device facade and the SDK
//    wrapper) against 16 bare kind-0 player instances opening the same files and drawing
//    into widgets of the windows' video size; process CPU time per picture shown. Goal:
//    ratio at most 1.15.
//  - local_sync_cpu_per_picture: the page in synchronised mode playing the 16 windows under
//    one synchronised playback session against the same page playing them independently;
//    process CPU time per picture shown. Goal: ratio at most 1.1.
// Pictures shown are counted the same way on every side: new pictures drawn by the players'
// OpenGL views. They may differ on a loaded machine, so both counts are reported: each
// baseline runs first and its count of the same repetition goes with the figure
// ("baseline_pictures").
// Needs an X display with OpenGL: run under xvfb-run with QT_QPA_PLATFORM=xcb.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "CVNMP4RecordFile.h"
#include "DeviceIteminfo.h"
#include "GlobalArg.h"
#include "KeepGlDriverLoaded.h"
#include "Model_ServiceLocator.h"
#include "PaintCounter.h"
#include "ProcessCpu.h"
#include "RecordBenchFrames.h"
#include "TestMedia.h"
#include "VNLocalRecordFileInfo.h"
#include "VNPlay.h"
#include "VNUser.h"
#include "Widget_LocalPlayback.h"
#include "Widget_LocalPlayback_Video.h"
#include "ui_Widget_LocalPlayback.h"
#include "vnChannelData.h"

namespace {

constexpr int kWindows = 16;
constexpr int kSixteenWindowLayout = 10;
constexpr int kSeconds = 30;
constexpr quint64 kDeviceId = 41;
constexpr quint64 kFirstChannelId = 1001;
constexpr int kSettleMs = 1500;
constexpr int kMeasureMs = 3000;
constexpr int kStartTimeoutMs = 10000;

const QDate kDay(2024, 7, 15);
const QTime kBegin(8, 0, 0);

// Runs the event loop for ms, sleeping while nothing is due, as the client's loop does: a
// loop that polls would add a busy GUI thread to the CPU time of every side alike.
void Spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

template <typename F>
bool WaitUntil(F condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < timeoutMs) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        usleep(2000);
    }
    return condition();
}

using benchpages::PaintCounter;

// Pictures each baseline drew, by repetition.
std::vector<int> g_gridBaselinePictures;
std::vector<int> g_syncBaselinePictures;

// After the pictures settle: process CPU time per new picture drawn over the measuring time;
// the pictures drawn.
int MeasureCpuPerPicture(benchmark::State& state)
{
    Spin(kSettleMs);
    PaintCounter counter;
    const double cpu0 = ProcessCpuSeconds();
    Spin(kMeasureMs);
    const double cpu = ProcessCpuSeconds() - cpu0;
    state.counters["figure"] = cpu * 1e3 / std::max(1, counter.pictures());
    state.counters["pictures"] = counter.pictures();
    return counter.pictures();
}

// The figure's pictures next to those of the same repetition of its baseline.
void NoteBaselinePictures(benchmark::State& state, const std::vector<int>& baseline, std::size_t repetition)
{
    if (repetition < baseline.size()) state.counters["baseline_pictures"] = baseline[repetition];
}

// The program's world: the recordings, the device and channels the windows hold (a device of
// the maker's own, logged in straight), and the page with every window loaded as the day
// search leaves it. Made by main before the benchmarks run, gone before the application.
struct World {
    QTemporaryDir folder;
    std::vector<std::string> files;
    std::unique_ptr<DeviceIteminfo> device;
    std::vector<std::unique_ptr<vnChannelData>> channels;
    std::unique_ptr<Widget_LocalPlayback> page;
    QString error;

    bool make()
    {
        if (!writeFiles()) return false;
        *GlobalArg::supportPlayBackWnd() = kWindows;
        device = std::make_unique<DeviceIteminfo>(false, nullptr);
        device->ID = kDeviceId;
        device->FactoryType = 0;
        Model_ServiceLocator::vn_nLoginType = 1;
        Model_ServiceLocator::vn_DevForDevLogin = device.get();
        auto* user = new VNUser;
        user->m_nType = VNUser::kTypeSuper;
        Model_ServiceLocator::setCurUser(user);
        page = std::make_unique<Widget_LocalPlayback>(nullptr);
        page->resize(1600, 1000);
        page->show();
        page->SetScreenLayout(kSixteenWindowLayout);
        QApplication::processEvents();
        return load();
    }

    ~World()
    {
        page.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        channels.clear();
        Model_ServiceLocator::setCurUser(nullptr);
        Model_ServiceLocator::vn_DevForDevLogin = nullptr;
        Model_ServiceLocator::vn_nLoginType = 0;
        device.reset();
    }

    // One MP4 file per window: 30 s from 08:00:00 of the day (wall-clock fields as UTC, as
    // local recordings are stamped), a key frame every second.
    bool writeFiles()
    {
        if (!folder.isValid()) {
            error = QStringLiteral("cannot make a temporary folder");
            return false;
        }
        vn::testmedia::StreamSpec spec;
        spec.width = 1280;
        spec.height = 720;
        spec.frames = 25;
        spec.gop = 25;
        recordbench::Recording recording;
        for (const auto& f : vn::testmedia::VideoFrames(spec)) recording.frames.push_back(f.bytes());
        recording.groups = kSeconds;
        const uint64_t beginUs = uint64_t(QDateTime(kDay, kBegin, Qt::UTC).toSecsSinceEpoch()) * 1000000u;
        for (int i = 0; i < kWindows; ++i) {
            const QString path = folder.path() + QStringLiteral("/%1_Gate %2_%3.mp4")
                                                     .arg(kFirstChannelId + quint64(i))
                                                     .arg(i)
                                                     .arg(QDateTime(kDay, kBegin).toString(QStringLiteral("yyyyMMddhhmmss")));
            // Frame n is stamped t0 + n x 40 ms, numbered from 1: the first one at the begin.
            if (!recordbench::WriteRecording<CVNMP4RecordFile>(path.toStdString(), recording, beginUs - 40000)) {
                error = QStringLiteral("cannot write %1").arg(path);
                return false;
            }
            files.push_back(path.toStdString());
        }
        return true;
    }

    // Every window gets its channel, the day and its file as the day search's answer, and
    // repairs (checks) its list and fills its timeline row.
    bool load()
    {
        int repaired = 0;
        const QList<Widget_LocalPlayback_Video*>& windows = page->windows();
        if (windows.size() < kWindows) {
            error = QStringLiteral("the page has fewer than 16 windows");
            return false;
        }
        for (int i = 0; i < kWindows; ++i) {
            auto channel = std::make_unique<vnChannelData>(nullptr);
            channel->m_nID = kFirstChannelId + quint64(i);
            channel->m_nDeviceID = kDeviceId;
            channel->m_nChannelNo = quint64(i);
            channel->setTreeItemName(QStringLiteral("Gate %1").arg(i));
            Widget_LocalPlayback_Video* window = windows.at(i);
            window->resetRecordFileLs();
            window->setCurChannel(channel.get());
            window->setSearchTimeInterval(QDateTime(kDay, QTime(0, 0, 0)), QDateTime(kDay, QTime(23, 59, 59)));
            auto* file = new VNLocalRecordFileInfo;
            file->ChannelId = channel->m_nID;
            file->filePath = QString::fromStdString(files[std::size_t(i)]);
            file->StartTime = QDateTime(kDay, kBegin, Qt::UTC);
            file->EndTime = QDateTime(kDay, kBegin.addSecs(kSeconds), Qt::UTC);
            file->bComplete = true;
            window->recordFiles().append(file);
            QObject::connect(window, &Widget_LocalPlayback_Video::repairFileFinish, page.get(), [&repaired] { ++repaired; });
            channels.push_back(std::move(channel));
        }
        emit page->resetTimeCtrlBarRequest();
        const bool done = WaitUntil([&] { return repaired >= kWindows; }, 20000);
        for (Widget_LocalPlayback_Video* window : windows) {
            QObject::disconnect(window, &Widget_LocalPlayback_Video::repairFileFinish, page.get(), nullptr);
        }
        if (!done || std::any_of(windows.begin(), windows.begin() + kWindows,
                                 [](Widget_LocalPlayback_Video* w) { return w->getRecFileCount() != 1; })) {
            error = QStringLiteral("the windows did not all take their file");
            return false;
        }
        return true;
    }

    int playing() const
    {
        const QList<Widget_LocalPlayback_Video*>& windows = page->windows();
        return int(std::count_if(windows.begin(), windows.end(), [](Widget_LocalPlayback_Video* w) { return w->m_bPlaying; }));
    }

    // The size of a window's video area in the 16-window layout.
    QSize videoSize() const
    {
        QWidget* video = page->windows().at(0)->findChild<QWidget*>(QStringLiteral("video"));
        return video != nullptr ? video->size() : page->windows().at(0)->size();
    }
};

World* g_world = nullptr;

// The page playing its 16 windows on their own (play all) while the figure is taken; the
// pictures drawn, 0 when they did not all play.
int MeasureIndependentWindows(benchmark::State& state)
{
    int pictures = 0;
    Widget_LocalPlayback* page = g_world->page.get();
    page->playAllVideo();
    if (!WaitUntil([] { return g_world->playing() == kWindows; }, kStartTimeoutMs)) {
        state.SkipWithError("the 16 windows did not all play");
    } else {
        pictures = MeasureCpuPerPicture(state);
    }
    page->stopAllVideo();
    Spin(300);
    return pictures;
}

void local_grid_cpu_per_picture(benchmark::State& state)
{
    static std::size_t repetition = 0;
    for (auto _ : state) MeasureIndependentWindows(state);
    NoteBaselinePictures(state, g_gridBaselinePictures, repetition++);
    state.SetLabel("CPU ms per picture shown; goal: ratio <= 1.15");
}

// One bare player: a kind-0 instance with the file open, drawing into its own widget.
struct BarePlayer {
    QWidget host;
    void* play = nullptr;

    bool start(const std::string& path, const QRect& at, QWidget* window)
    {
        host.setParent(window);
        host.setGeometry(at);
        host.show();
        play = VNPlayCreatePlayInstance(VNPLAY_KIND_LOCAL_FILE);
        return play != nullptr && VNPlaySetPlayWnd(play, &host) == 0 && VNPlayOpenPlayFile(play, path.c_str()) == 0 &&
               VNPlayStartPlay(play) == 0;
    }
    void stop()
    {
        if (play != nullptr) {
            VNPlayStopPlay(play);
            VNPlayDestroyPlayInstance(play);
            play = nullptr;
        }
        host.hide();
    }
};

void local_grid_cpu_per_picture_baseline(benchmark::State& state)
{
    const QSize size = g_world->videoSize();
    QWidget window;
    window.setWindowFlags(Qt::FramelessWindowHint);
    window.resize(size.width() * 4, size.height() * 4);
    window.show();
    for (auto _ : state) {
        std::vector<std::unique_ptr<BarePlayer>> players;
        bool started = true;
        for (int i = 0; started && i < kWindows; ++i) {
            players.push_back(std::make_unique<BarePlayer>());
            started = players.back()->start(g_world->files[std::size_t(i)],
                                            QRect(QPoint((i % 4) * size.width(), (i / 4) * size.height()), size), &window);
        }
        if (!started) {
            state.SkipWithError("the bare players did not all start");
        } else {
            g_gridBaselinePictures.push_back(MeasureCpuPerPicture(state));
        }
        for (auto& player : players) player->stop();
        Spin(300);
    }
}

void local_sync_cpu_per_picture(benchmark::State& state)
{
    static std::size_t repetition = 0;
    Widget_LocalPlayback* page = g_world->page.get();
    QToolButton* mode = page->form()->mode;
    for (auto _ : state) {
        if (!page->isSyncPlay()) mode->click();
        if (!page->isSyncPlay()) {
            state.SkipWithError("the page did not take synchronised mode");
            break;
        }
        page->playVideo();
        const bool all = page->syncSession() != nullptr && page->syncHandles().size() == kWindows &&
                         WaitUntil([] { return g_world->playing() == kWindows; }, kStartTimeoutMs);
        if (!all) {
            state.SkipWithError("the 16 windows did not all play in one synchronised session");
        } else {
            MeasureCpuPerPicture(state);
        }
        page->stopVideo();
        Spin(300);
        mode->click();
    }
    NoteBaselinePictures(state, g_syncBaselinePictures, repetition++);
    state.SetLabel("CPU ms per picture shown; goal: ratio <= 1.1");
}

void local_sync_cpu_per_picture_baseline(benchmark::State& state)
{
    for (auto _ : state) {
        const int pictures = MeasureIndependentWindows(state);
        if (pictures > 0) g_syncBaselinePictures.push_back(pictures);
    }
}

// Each baseline first, so that its picture count can go with its figure.
BENCHMARK(local_grid_cpu_per_picture_baseline)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(local_grid_cpu_per_picture)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(local_sync_cpu_per_picture_baseline)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(local_sync_cpu_per_picture)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        // Nothing to measure without a display that draws; no figures is not a failure.
        std::fprintf(stderr, "the local playback benchmarks need an X display with OpenGL\n");
        return 0;
    }
    QApplication app(argc, argv);
    VNPlayInitPlayLib(VNPLAY_APP_DESKTOP, 0, nullptr);
    int status = 0;
    {
        World world;
        g_world = &world;
        if (!world.make()) {
            std::fprintf(stderr, "%s\n", qPrintable(world.error));
            status = 1;
        } else {
            benchmark::RunSpecifiedBenchmarks();
        }
        g_world = nullptr;
    }
    benchmark::Shutdown();
    // What the driver keeps until exit is then reported under its own name.
    vntest::KeepGlDriverLoaded();
    VNPlayDeinitPlayLib();
    return status;
}
