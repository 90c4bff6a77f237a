// The custom layout canvas while the rubber band follows the mouse:
//  - canvas_rubber_band_move: an 8 x 8 canvas with five merged blocks, the button held; one
//    mouse-move event and the repaint it asks for, done at once;
//  - canvas_rubber_band_move_baseline: the same canvas redrawing its grid from the records
//    (refreshCell(-1)) and repainting itself, done at once.
// Goal: ratio at most 0.5, reported: the grid picture is drawn only when it changes.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWindow>

#include "vnCustomScreen.h"

namespace {

void send(vnCustomScreen& screen, QEvent::Type type, QPoint at)
{
    QMouseEvent event(type, at, screen.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&screen, &event);
}

QPoint centre(const vnCustomScreen& screen, int cell)
{
    return screen.m_screens.at(cell).rect.center();
}

struct Drawn {
    Drawn()
    {
        screen.initLayout();
        screen.setLayout(5);
        // Five blocks: 2 x 2, 3 x 1, 1 x 4, 3 x 3 and 2 x 2.
        const int blocks[][2] = {{0, 9}, {3, 19}, {26, 29}, {34, 52}, {54, 63}};
        for (const auto& b : blocks) {
            send(screen, QEvent::MouseButtonPress, centre(screen, b[0]));
            send(screen, QEvent::MouseButtonRelease, centre(screen, b[1]));
            screen.mergeLayout();
        }
        screen.show();
        // Until the window is exposed, repaint() paints nothing.
        for (int i = 0; i < 100 && !(screen.windowHandle() && screen.windowHandle()->isExposed()); ++i) {
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        send(screen, QEvent::MouseButtonPress, centre(screen, 9));
    }
    vnCustomScreen screen;
};

// Kept until the process ends: the canvas must not outlive the application object.
Drawn& drawn()
{
    static Drawn* d = new Drawn;
    return *d;
}

// Paints what the canvas asked to be repainted, synchronously.
void paintNow(vnCustomScreen& screen)
{
    QCoreApplication::sendPostedEvents(&screen, QEvent::UpdateRequest);
}

// The rubber band's far corner sweeps across the canvas and back.
QPoint sweep(int step)
{
    const int t = step % 200;
    const int k = t < 100 ? t : 199 - t;
    return QPoint(100 + 5 * k, 80 + 3 * k);
}

void canvas_rubber_band_move(benchmark::State& state)
{
    vnCustomScreen& screen = drawn().screen;
    int step = 0;
    for (auto _ : state) {
        send(screen, QEvent::MouseMove, sweep(step++));
        paintNow(screen);
    }
    if (!screen.windowHandle() || !screen.windowHandle()->isExposed()) {
        state.SkipWithError("the canvas is not exposed, so nothing was painted");
    }
    state.SetLabel("goal: ratio <= 0.5");
}

void canvas_rubber_band_move_baseline(benchmark::State& state)
{
    vnCustomScreen& screen = drawn().screen;
    for (auto _ : state) {
        screen.refreshCell(-1);
        screen.update();
        paintNow(screen);
    }
}

}  // namespace

BENCHMARK(canvas_rubber_band_move)->Unit(benchmark::kMicrosecond);
BENCHMARK(canvas_rubber_band_move_baseline)->Unit(benchmark::kMicrosecond);
