#ifndef VN_TEST_VIDEO_VIEW_PROBE_H
#define VN_TEST_VIDEO_VIEW_PROBE_H

// What the end-to-end OpenGL tests look at: which pictures a player's view painted, and
// whether a view shows a picture at all.

#include <QApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QImage>
#include <QOpenGLWidget>
#include <QWidget>
#include <mutex>
#include <vector>

#include <dlfcn.h>

extern "C" {
#include <libavcodec/version.h>
#include <libavutil/macros.h>
#include <libavutil/version.h>
#include <libswscale/version.h>
}

#include "PlayLibraryEnvironment.h"
#include "VNPlay.h"

namespace vntest {

// Times of the picture on screen each time the view painted, seen from the player's
// wrapper draw callback (register OnDraw with this as the user pointer).
struct PaintLog {
    void* play = nullptr;
    std::mutex m;
    std::vector<unsigned long long> times;

    static void OnDraw(void*, void* user)
    {
        auto* self = static_cast<PaintLog*>(user);
        const unsigned long long t = VNPlayGetCurPlayedTime(self->play);
        std::lock_guard<std::mutex> lock(self->m);
        if (t != 0 && (self->times.empty() || self->times.back() != t)) {
            self->times.push_back(t);
        }
    }

    std::vector<unsigned long long> Times()
    {
        std::lock_guard<std::mutex> lock(m);
        return times;
    }
};

// The player loads the decoder libraries when its first decoder opens. Under the sanitizers,
// on a busy machine, that load can take seconds, and a test that counts the pictures of a
// timed pass of media would count the load instead: the libraries are loaded first (and kept).
inline void LoadDecoderLibraries()
{
    for (const char* name : {"libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR),
                             "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR),
                             "libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR)}) {
        dlopen(name, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    }
}

// A live instance drawing into `host` with the client's cushion, its paints noted in `log`;
// null when any step fails.
inline void* StartViewPlayer(QWidget* host, PaintLog* log, bool sound = false, int kind = VNPLAY_KIND_NET_STREAM)
{
    LoadDecoderLibraries();
    void* play = VNPlayCreatePlayInstance(kind);
    if (play == nullptr) {
        return nullptr;
    }
    log->play = play;
    if (VNPlaySetPlayWnd(play, host) != 0 || VNPlaySetCushionRange(play, 1, 200) != 0
        || VNPlayRegisterSdkwrapperDrawCallback(play, &PaintLog::OnDraw, log) != 0
        || (sound && VNPlayOpenSound(play) != 0) || VNPlayStartPlay(play) != 0) {
        VNPlayDestroyPlayInstance(play);
        return nullptr;
    }
    return play;
}

// Runs the event loop until `condition` holds or the time is up.
template <typename F>
bool Pump(F condition, int timeoutMs = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < timeoutMs) QApplication::processEvents(QEventLoop::AllEvents, 10);
    return condition();
}

// Sixteen 160 x 120 cells in a 4 x 4 grid filling `window`, which is shown.
inline std::vector<QWidget*> ShowSixteenCells(QWidget* window)
{
    auto* grid = new QGridLayout(window);
    std::vector<QWidget*> cells;
    for (int i = 0; i < 16; ++i) {
        auto* cell = new QWidget(window);
        cell->setMinimumSize(160, 120);
        grid->addWidget(cell, i / 4, i % 4);
        cells.push_back(cell);
    }
    window->resize(4 * 170, 4 * 130);
    window->show();
    QApplication::processEvents();
    return cells;
}

// True when the OpenGL view over `host` shows a picture: the test pattern is colourful, so
// a quarter of the sampled pixels at least are not near black.
inline bool ShowsAPicture(QWidget* host)
{
    auto* gl = host->findChild<QOpenGLWidget*>();
    if (gl == nullptr) {
        return false;
    }
    const QImage image = gl->grabFramebuffer();
    int lit = 0;
    for (int y = 0; y < image.height(); y += 8) {
        for (int x = 0; x < image.width(); x += 8) {
            if (qGray(image.pixel(x, y)) > 40) {
                ++lit;
            }
        }
    }
    return lit > (image.width() / 8) * (image.height() / 8) / 4;
}

// True when a picture shows the colourful test pattern rather than a grey picture such as a
// player's start picture: an eighth of the sampled pixels at least are strongly saturated.
inline bool ImageShowsThePattern(const QImage& image)
{
    int colourful = 0, samples = 0;
    for (int y = 0; y < image.height(); y += 8) {
        for (int x = 0; x < image.width(); x += 8) {
            ++samples;
            if (image.pixelColor(x, y).hsvSaturation() > 100) {
                ++colourful;
            }
        }
    }
    return samples > 0 && colourful > samples / 8;
}

// The same for what the OpenGL view over `host` shows.
inline bool ShowsThePattern(QWidget* host)
{
    auto* gl = host->findChild<QOpenGLWidget*>();
    return gl != nullptr && ImageShowsThePattern(gl->grabFramebuffer());
}

// Runs the event loop until `done` holds, looking at the view every half second from the
// first painted picture on (at least `looks` times): how many looks there were and how many
// saw a picture. A loaded machine only makes it take longer; it gives up after `timeoutMs`.
struct ViewWatch {
    int grabs = 0;
    int lit = 0;
    bool done = false;
};

template <typename F>
ViewWatch WatchViewUntil(QWidget* host, PaintLog& log, F done, int looks = 3, qint64 timeoutMs = 30000)
{
    ViewWatch watch;
    QElapsedTimer clock;
    clock.start();
    qint64 next = -1;
    while (clock.elapsed() < timeoutMs) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        if (next < 0 && !log.Times().empty()) {
            next = clock.elapsed();
        }
        if (next >= 0 && clock.elapsed() >= next) {
            ++watch.grabs;
            watch.lit += ShowsAPicture(host) ? 1 : 0;
            next = clock.elapsed() + 500;
        }
        if (watch.grabs >= looks && done()) {
            watch.done = true;
            break;
        }
    }
    return watch;
}

} // namespace vntest

#endif
