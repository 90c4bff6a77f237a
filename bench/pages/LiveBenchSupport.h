#pragma once

// What the live view benchmarks share: the client run against the device simulator in the
// benchmark's own process, the simulated device and the live page as the client holds them,
// and the bare side (a preview on the device's own connection with a player drawing into a
// widget) that the figures are measured against.

#include <QApplication>
#include <QElapsedTimer>
#include <QOpenGLWidget>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <benchmark/benchmark.h>

#include "DeviceIteminfo.h"
#include "LiveClientRun.h"
#include "MainWindow.h"
#include "PaintCounter.h"
#include "ProcessCpu.h"
#include "Model_ServiceLocator.h"
#include "VNEquipmentModel.h"
#include "VNNet.h"
#include "VNPlay.h"
#include "PreviewVideo.h"
#include "PreviewVideoFrame.h"
#include "VNPreview.h"
#include "VNVideoScreen.h"
#include "VideoScreen.h"
#include "VideoViewProbe.h"
#include "vnChannelData.h"
#include "vnTreeModel.h"

namespace livebench {

// The run of the program, set by RunInClient.
inline liveclient::Run*& CurrentRun()
{
    static liveclient::Run* run = nullptr;
    return run;
}

inline DeviceIteminfo* Device()
{
    VNEquipmentModel* devices = Model_ServiceLocator::getDevicesModel();
    return devices != nullptr ? devices->getDeviceByRow(0) : nullptr;
}

// The device's channels in channel order.
inline QList<vnChannelData*> Channels()
{
    QList<vnChannelData*> out;
    if (DeviceIteminfo* dev = Device()) Model_ServiceLocator::getGroupModel()->getChsForDev(dev->ID, out, -1);
    std::sort(out.begin(), out.end(), [](vnChannelData* a, vnChannelData* b) { return a->m_nChannelNo < b->m_nChannelNo; });
    return out;
}

inline VNPreview* LivePage()
{
    MainWindow* window = Model_ServiceLocator::m_hMainWnd;
    return window != nullptr ? window->findChild<VNPreview*>() : nullptr;
}

// The device logged in with `channels` online channels, and the live page shown.
inline bool Ready(int channels, int timeoutMs)
{
    const bool loggedIn = liveclient::WaitUntil([channels] {
        DeviceIteminfo* dev = Device();
        const QList<vnChannelData*> chs = Channels();
        return dev != nullptr && dev->m_connState == DeviceIteminfo::kConnLoggedIn && chs.size() == channels &&
               std::all_of(chs.begin(), chs.end(), [](vnChannelData* ch) { return ch->m_nPreviewStatus == 1; });
    }, timeoutMs);
    if (!loggedIn) return false;
    if (LivePage() == nullptr) Model_ServiceLocator::m_hMainWnd->openSubWindow(0, true);
    return liveclient::WaitUntil([] { return LivePage() != nullptr && LivePage()->isVisible(); }, 5000);
}

// Whether a player's view in host counts a picture drawn.
inline bool Painted(QWidget* host)
{
    for (QOpenGLWidget* view : host->findChildren<QOpenGLWidget*>()) {
        if (view->property("picturesShown").toInt() > 0) return true;
    }
    return false;
}

// Waits until each of the grid's first `cells` cells holds a channel that painted; the
// milliseconds since `clock` started, or a negative number when they did not within waitMs.
inline double CellsPaintedAfter(VNVideoScreen* grid, int cells, const QElapsedTimer& clock, int waitMs)
{
    const bool all = liveclient::WaitUntil([grid, cells] {
        if (grid->m_videos.size() < cells) return false;
        for (int i = 0; i < cells; ++i) {
            PreviewVideoFrame* cell = grid->m_videos.at(i);
            if (cell->m_pChannel == nullptr || !Painted(cell->m_pVideo->m_pVideoWidget)) return false;
        }
        return true;
    }, waitMs);
    return all ? double(clock.nsecsElapsed()) / 1e6 : -1.0;
}

// One bare pair: a preview on the device's own connection and a kind-2 player drawing into a
// widget, placed in `window` (one window for all pairs, as the grid's cells share the
// client's window) or a window of its own.
struct BarePair {
    QWidget host;
    vntest::PaintLog log;
    void* play = nullptr;
    void* preview = nullptr;

    static void OnFrame(void* frame, uint32_t size, void* user) { VNPlayInputNetFrame(user, frame, int(size)); }
    static void OnStatus(void*, void*) {}

    bool start(void* connection, unsigned channel, const QRect& at, QWidget* window = nullptr)
    {
        if (window != nullptr) host.setParent(window);
        else host.setWindowFlags(Qt::FramelessWindowHint);
        host.setGeometry(at);
        host.show();
        play = vntest::StartViewPlayer(&host, &log);
        if (play == nullptr) return false;
        VNNetPreviewParam p{};
        p.channel = channel;
        p.streamType = 1;
        p.dataCallback = &OnFrame;
        p.statusCallback = &OnStatus;
        p.userData = play;
        p.autoReconnect = 1;
        preview = VNNetStartPreview(connection, &p);
        return preview != nullptr;
    }
    void stop(void* connection)
    {
        if (preview != nullptr) VNNetStopPreview(connection, &preview);
        if (play != nullptr) {
            VNPlayStopPlay(play);
            VNPlayDestroyPlayInstance(play);
            play = nullptr;
        }
        host.hide();
    }
};

inline void OnBareConnection(void*, void*) {}

using benchpages::PaintCounter;

// After the pictures settle: process CPU time per new picture drawn over the measuring time.
inline void MeasureCpuPerPicture(benchmark::State& state, int settleMs, int measureMs)
{
    liveclient::Spin(settleMs);
    PaintCounter counter;
    const double cpu0 = ProcessCpuSeconds();
    liveclient::Spin(measureMs);
    const double cpu = ProcessCpuSeconds() - cpu0;
    state.counters["figure"] = cpu * 1e3 / std::max(1, counter.pictures());
    state.counters["pictures"] = counter.pictures();
}

// A connection of the bare side to the simulator, logged in.
inline void* BareConnection()
{
    VNNetConnectionParam p{};
    p.address = "127.0.0.1";
    p.port = CurrentRun()->port();
    p.user = "admin";
    p.password = "123456";
    p.autoReconnect = 1;
    p.statusCallback = &OnBareConnection;
    void* connection = VNNetConnectionStartEx(&p);
    liveclient::Spin(1500);
    return connection;
}

// The program's main: starts the client against a simulator of these options and runs the
// benchmarks once the device is logged in and the live page shown.
inline int RunInClient(int argc, char** argv, const liveclient::Options& options, int readyTimeoutMs)
{
    benchmark::Initialize(&argc, argv);
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        // Nothing to measure without a display that draws; no figures is not a failure.
        std::fprintf(stderr, "the live view benchmarks need an X display with OpenGL\n");
        return 0;
    }
    liveclient::Run run(options);
    CurrentRun() = &run;
    QString error;
    if (!run.prepare(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    int status = 0;
    const int runStatus = run.run(argc, argv, [&] {
        if (!Ready(int(options.channels), readyTimeoutMs)) {
            std::fprintf(stderr, "the client did not log the simulated device in\n");
            status = 1;
            return;
        }
        benchmark::RunSpecifiedBenchmarks();
    });
    benchmark::Shutdown();
    return status != 0 ? status : runStatus;
}

}  // namespace livebench
