// What the client adds to a PTZ command, on one simulated recorder whose channel 1 offers PTZ:
//  - live_ptz_press_to_ack: a press on the live page's direction disc until the device's
//    acknowledgement is back (disc, panel, page, device facade, wrapper, network SDK)
//    against a bare VNNetPTZControl of the same command on the device's own connection;
//    median microseconds per press. Goal: ratio at most 1.3.
//  - live_ptz_panel_to_ack: the same from the panel's operation signal on (page, device
//    facade, wrapper, network SDK), without the disc; the difference to the first figure is
//    what the disc itself adds.
//  - live_ptz_gui_stall: the longest time the GUI thread's event loop did not turn (from a
//    1 ms timer's ticks) during 100 presses and releases on the disc, each sent from the loop
//    and waited for until its answer is back, against the same loop turning alone as long.
//    Goal: ratio at most 2.
// The command runs on the device's PTZ worker, which also handles an answer that needs no
// window (a refusal comes back to the page through the event loop): a press is acknowledged
// when its answer was handled, wherever that was. Each press is
// followed by its release (the stop command), which is not timed. The press reaches the disc
// as the application delivers a mouse event, carrying its screen position as one from the
// window system does: an event built without one asks the X server where the cursor is, a
// round trip longer than the whole command's that no real press makes.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <vector>

#include "DeviceIteminfo.h"
#include "DevicePtzQueue.h"
#include "LiveBenchSupport.h"
#include "PTZControlWidget.h"
#include "PTZPushButton.h"
#include "PreviewVideoFrame.h"
#include "VNPreview.h"
#include "VNVideoScreen.h"
#include "ui_PTZControlWidget.h"
#include "ui_VNPreview.h"

namespace {

using namespace livebench;
using Clock = std::chrono::steady_clock;

constexpr int kPresses = 40;
constexpr int kStallPresses = 100;
constexpr unsigned kPtzChannel = 1;
constexpr uint32_t kUpCommand = 1;
constexpr uint32_t kSpeed = 50;
const QPoint kUp(72, 10);
constexpr int kPanelWaitMs = 10000;

double medianMicros(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples.empty() ? 0.0 : samples[samples.size() / 2];
}

// The live page's PTZ panel steering a selected cell of channel 1; null when it cannot. The
// device reports its channels' abilities some time after its login, and the panel enables
// when the selected channel's report offers PTZ: wait for it rather than fail a run that
// comes first after the start.
PTZControlWidget* panelOnChannel()
{
    VNPreview* page = LivePage();
    VNVideoScreen* grid = page->m_pVideoScreen;
    if (grid->m_pCurVideo == nullptr || grid->m_pCurVideo->m_pChannel == nullptr) {
        grid->openChannels(Channels().mid(int(kPtzChannel), 1));
        PreviewVideoFrame* cell = grid->m_videos.value(0);
        if (cell == nullptr || cell->m_pChannel == nullptr) return nullptr;
        grid->setSelectedVideo(cell);
        page->doCurVideoStatusChanged(cell);
    }
    PTZControlWidget* panel = page->ui->m_pPtzControl;
    liveclient::WaitUntil([panel] { return panel->isEnabled(); }, kPanelWaitMs);
    return panel->isEnabled() ? panel : nullptr;
}

DevicePtzQueue* ptzQueue()
{
    vnChannelData* ch = Channels().value(int(kPtzChannel));
    DeviceIteminfo* dev = ch != nullptr ? ch->getDevice() : nullptr;
    return dev != nullptr ? dev->m_ptzQueue : nullptr;
}

// Turns the event loop until every PTZ command sent has its answer handled. An answer handled
// on the worker wakes nothing here, so the loop does not wait for events.
void untilAnswered(DevicePtzQueue* queue)
{
    while (queue->pending() > 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

// Times each of kPresses presses (press() sent, until its answer is back) followed by an
// untimed release; the device must receive every command of them.
template <typename Press, typename Release>
void timePresses(benchmark::State& state, Press press, Release release)
{
    DevicePtzQueue* queue = ptzQueue();
    if (queue == nullptr) {
        state.SkipWithError("no PTZ queue");
        return;
    }
    for (auto _ : state) {
        const std::size_t before = CurrentRun()->sim().Ptz().Commands().size();
        std::vector<double> samples;
        for (int i = 0; i < kPresses; ++i) {
            const Clock::time_point start = Clock::now();
            press();
            untilAnswered(queue);
            samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
            release();
            untilAnswered(queue);
        }
        if (CurrentRun()->sim().Ptz().Commands().size() != before + 2 * kPresses) {
            state.SkipWithError("the device did not receive every command");
            return;
        }
        state.counters["figure"] = medianMicros(samples);
    }
}

void live_ptz_press_to_ack(benchmark::State& state)
{
    PTZControlWidget* panel = panelOnChannel();
    if (panel == nullptr) {
        state.SkipWithError("no selected PTZ channel");
        return;
    }
    PTZPushButton* disc = panel->ui->PtzDisc;
    const QPoint screenUp = disc->mapToGlobal(kUp);
    timePresses(
        state,
        [disc, screenUp] {
            QMouseEvent press(QEvent::MouseButtonPress, kUp, screenUp, Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier);
            QApplication::sendEvent(disc, &press);
        },
        [disc, screenUp] {
            QMouseEvent release(QEvent::MouseButtonRelease, kUp, screenUp, Qt::LeftButton, Qt::NoButton,
                                Qt::NoModifier);
            QApplication::sendEvent(disc, &release);
        });
    state.SetLabel("median us per press; goal: ratio <= 1.3");
}

void live_ptz_panel_to_ack(benchmark::State& state)
{
    PTZControlWidget* panel = panelOnChannel();
    if (panel == nullptr) {
        state.SkipWithError("no selected PTZ channel");
        return;
    }
    timePresses(
        state, [panel] { emit panel->ptzNormalCtrl(int(kUpCommand), true, int(kSpeed)); },
        [panel] { emit panel->ptzNormalCtrl(int(kUpCommand), false, int(kSpeed)); });
    state.SetLabel("median us per operation, without the disc");
}

void live_ptz_press_to_ack_baseline(benchmark::State& state)
{
    void* connection = BareConnection();
    if (connection == nullptr) {
        state.SkipWithError("no bare connection");
        return;
    }
    for (auto _ : state) {
        std::vector<double> samples;
        bool acknowledged = true;
        for (int i = 0; i < kPresses; ++i) {
            PTZControlReq request{};
            request.channel = kPtzChannel;
            request.speed = kSpeed;
            const Clock::time_point start = Clock::now();
            acknowledged = VNNetPTZControl(connection, kUpCommand, &request) == 1 && acknowledged;
            samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
            request.flag = 1;
            acknowledged = VNNetPTZControl(connection, kUpCommand, &request) == 1 && acknowledged;
        }
        if (!acknowledged) {
            state.SkipWithError("the device did not acknowledge every command");
            break;
        }
        state.counters["figure"] = medianMicros(samples);
    }
    VNNetConnectionStop(&connection);
    state.SetLabel("median us per command");
}

// The longest gap between ticks of a 1 ms timer while the loop runs for `work` (which turns
// the loop itself).
template <typename Work>
double longestStallMicros(Work work)
{
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    clock.start();
    tick.start();
    work();
    tick.stop();
    longest = std::max(longest, clock.nsecsElapsed() - last);
    return double(longest) / 1000.0;
}

// How long the last 100 presses took, for the bare loop to turn as long.
qint64 g_stallRunMs = 1000;

void live_ptz_gui_stall(benchmark::State& state)
{
    PTZControlWidget* panel = panelOnChannel();
    DevicePtzQueue* queue = ptzQueue();
    if (panel == nullptr || queue == nullptr) {
        state.SkipWithError("no selected PTZ channel");
        return;
    }
    PTZPushButton* disc = panel->ui->PtzDisc;
    const QPoint screenUp = disc->mapToGlobal(kUp);
    for (auto _ : state) {
        const std::size_t before = CurrentRun()->sim().Ptz().Commands().size();
        QElapsedTimer run;
        run.start();
        const double stall = longestStallMicros([&] {
            for (int i = 0; i < kStallPresses; ++i) {
                for (const bool down : {true, false}) {
                    QCoreApplication::postEvent(
                        disc, new QMouseEvent(down ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, kUp,
                                              screenUp, Qt::LeftButton, down ? Qt::LeftButton : Qt::NoButton,
                                              Qt::NoModifier));
                    // The loop delivers the press, then the answer.
                    QCoreApplication::processEvents(QEventLoop::AllEvents);
                    untilAnswered(queue);
                }
            }
        });
        g_stallRunMs = std::max<qint64>(run.elapsed(), 1);
        if (CurrentRun()->sim().Ptz().Commands().size() != before + 2 * kStallPresses) {
            state.SkipWithError("the device did not receive every command");
            return;
        }
        state.counters["figure"] = stall;
    }
    state.SetLabel("longest stall, us, during 100 presses; goal: ratio <= 2");
}

void live_ptz_gui_stall_baseline(benchmark::State& state)
{
    for (auto _ : state) {
        const double stall = longestStallMicros([] {
            QElapsedTimer run;
            run.start();
            while (run.elapsed() < g_stallRunMs) {
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
            }
        });
        state.counters["figure"] = stall;
    }
    state.SetLabel("longest stall, us, of the loop alone");
}

BENCHMARK(live_ptz_press_to_ack)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(live_ptz_press_to_ack_baseline)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(live_ptz_panel_to_ack)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(live_ptz_press_to_ack_baseline)->Name("live_ptz_panel_to_ack_baseline")->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(live_ptz_gui_stall)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(live_ptz_gui_stall_baseline)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    liveclient::Options options;
    options.ptzChannels = 1u << kPtzChannel;
    return livebench::RunInClient(argc, argv, options, 30000);
}
