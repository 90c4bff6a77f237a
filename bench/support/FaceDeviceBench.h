#ifndef VN_BENCH_FACE_DEVICE_BENCH_H
#define VN_BENCH_FACE_DEVICE_BENCH_H

// What the benchmarks of one simulated face device share: waiting in the event loop, a device
// object logged into a started simulator with its face session open, and the program's set-up
// (offscreen widgets, a throw-away home and settings, silent log, the client's channel names).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DevSim.h"
#include "DeviceClientBenchMain.h"
#include "DeviceIteminfo.h"

namespace facebench {

using Clock = std::chrono::steady_clock;

inline double Ms(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Sleeps in the event loop until `done` holds; false when the limit passed first.
inline bool WaitUntil(const std::function<bool()>& done, int limitMs)
{
    const auto end = Clock::now() + std::chrono::milliseconds(limitMs);
    QTimer wake;
    wake.start(100);
    while (!done()) {
        if (Clock::now() > end) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// A started simulator's device object (id 1), logged in, with its face session open; null
// when the session did not open within the limit.
inline std::unique_ptr<DeviceIteminfo> LoginFaceDevice(const devsim::CDevSim& sim, int channels, int limitMs)
{
    auto dev = std::make_unique<DeviceIteminfo>(true, nullptr);
    dev->ID = 1;
    dev->GroupID = 1;
    dev->Name = QStringLiteral("faces");
    dev->Address = QStringLiteral("127.0.0.1");
    dev->Port = sim.Port();
    dev->User = QStringLiteral("admin");
    dev->Password = QStringLiteral("123456");
    dev->ChannelNum = quint32(channels);
    dev->login(true);
    DeviceIteminfo* d = dev.get();
    if (!WaitUntil(
            [d] {
                return d->m_faceOperate != nullptr && d->m_faceParamHandle != nullptr &&
                       d->m_faceLinkStatus.value(QStringLiteral("status")).toString() == QLatin1String("success");
            },
            limitMs)) {
        return nullptr;
    }
    return dev;
}

// The fastest of the rounds' runs by their `ms`, or the first that `failed`: any failed round
// fails the figure.
template <typename Run, typename Failed>
Run BestRun(const std::vector<Run>& runs, Failed failed)
{
    Run out = runs.front();
    for (const Run& r : runs) {
        if (failed(r)) return r;
        if (r.ms < out.ms) out = r;
    }
    return out;
}

// Reports `ms` as the figure of a one-iteration benchmark; with `error` set (the run failed)
// the benchmark is skipped with it instead.
inline void ReportFigure(benchmark::State& state, double ms, const std::string& error)
{
    for (auto _ : state) {
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            break;
        }
        state.counters["figure"] = ms;
    }
}

// A simulated NVR of `channels` channels that takes face requests (no face alarms); not
// started yet.
inline std::unique_ptr<devsim::CDevSim> MakeFaceSim(int channels)
{
    devsim::DevSimConfig config;
    config.channels = channels;
    config.login.kind = devsim::SimDeviceKind::Nvr;
    config.login.ControlBitArray[0] = 0x80;
    return std::make_unique<devsim::CDevSim>(config);
}

// Starts `sim`, logs `dev` into it (LoginFaceDevice) and replaces the device's face engine by
// an `Engine` (a timed FaceOperateObj), which the device owns; false when a step failed.
template <typename Engine>
bool StartWithEngine(devsim::CDevSim& sim, int channels, int limitMs, std::unique_ptr<DeviceIteminfo>& dev,
                     Engine*& engine)
{
    if (!sim.Start(0)) return false;
    dev = LoginFaceDevice(sim, channels, limitMs);
    if (!dev) return false;
    engine = new Engine(dev.get());
    dev->m_faceOperate = engine;
    return true;
}

// The best run of the measured work and of its baseline.
template <typename Run>
struct Figures {
    Run measured;
    Run baseline;
};

// Logs out and lets the facade's last reports arrive before the device object goes.
inline void Logout(DeviceIteminfo& dev)
{
    dev.logout();
    const auto end = Clock::now() + std::chrono::milliseconds(200);
    while (Clock::now() < end) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The program's body (DeviceClientBenchMain.h).
using deviceclientbench::RunBenchmarks;

}  // namespace facebench

#endif
