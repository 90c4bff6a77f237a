// Dewarping cost in the player's own video view: a 2560 x 2560 fisheye picture is handed to
// the view and drawn once per frame into a 1920 x 1080 view, timed on the graphics side with
// GL_TIME_ELAPSED queries around each paint.
//   fisheye_dewarp_panorama360: combination 3 (ceiling 360 panorama); goal: ratio <= 1.5.
//   fisheye_dewarp_360_8ptz: combination 10 (panorama and eight PTZ views); goal: ratio <= 2.5.
//   Baseline of both: the same view drawing the same picture plain (no combination).
//   fisheye_cpu_remap: the panorama made on the processor from a lookup table of source
//   pixels, the same picture into the same size; reported beside the plain draw, no goal.
// Needs an X display with OpenGL: run under xvfb-run (the program then draws on it).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "FishPicture.h"
#include "VNFishEye.h"
#include "render/AppleRender.h"

namespace {

constexpr int kPictureSide = 2560;
constexpr int kViewWidth = 1920;
constexpr int kViewHeight = 1080;
constexpr GLenum kTimeElapsed = 0x88BF; // GL_TIME_ELAPSED
constexpr GLenum kQueryResult = 0x8866; // GL_QUERY_RESULT

using GenQueries = void (*)(GLsizei, GLuint*);
using DeleteQueries = void (*)(GLsizei, const GLuint*);
using BeginQuery = void (*)(GLenum, GLuint);
using EndQuery = void (*)(GLenum);
using GetQueryObjectui64v = void (*)(GLuint, GLenum, GLuint64*);

const fishtest::Planes& Picture()
{
    static const fishtest::Planes planes = fishtest::MakeI420Picture(kPictureSide);
    return planes;
}

// The player's renderer with its view over a shown 1920 x 1080 widget, and a timer query in
// the view's context.
class ViewRig {
public:
    ViewRig()
    {
        m_host.resize(kViewWidth, kViewHeight);
        m_host.show();
        m_render = std::make_unique<CAppleRender>(&m_host);
        for (int i = 0; i < 50 && View() == nullptr; ++i) {
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        const fishtest::Planes& p = Picture();
        m_frame.pY = const_cast<uint8_t*>(p.y.data());
        m_frame.pU = const_cast<uint8_t*>(p.u.data());
        m_frame.pV = const_cast<uint8_t*>(p.v.data());
        m_frame.uWidth = m_frame.uHeight = kPictureSide;
        m_frame.nYStride = kPictureSide;
        m_frame.nUVStride = kPictureSide / 2;
        QOpenGLWidget* view = View();
        if (view == nullptr || !view->isValid()) {
            return;
        }
        view->makeCurrent();
        QOpenGLContext* context = view->context();
        m_gen = reinterpret_cast<GenQueries>(context->getProcAddress("glGenQueries"));
        m_delete = reinterpret_cast<DeleteQueries>(context->getProcAddress("glDeleteQueries"));
        m_begin = reinterpret_cast<BeginQuery>(context->getProcAddress("glBeginQuery"));
        m_end = reinterpret_cast<EndQuery>(context->getProcAddress("glEndQuery"));
        m_result = reinterpret_cast<GetQueryObjectui64v>(context->getProcAddress("glGetQueryObjectui64v"));
        if (m_gen != nullptr && m_delete != nullptr && m_begin != nullptr && m_end != nullptr && m_result != nullptr) {
            m_gen(1, &m_query);
        }
        view->doneCurrent();
    }

    ~ViewRig()
    {
        if (m_query != 0 && View() != nullptr) {
            View()->makeCurrent();
            m_delete(1, &m_query);
            View()->doneCurrent();
        }
        m_render.reset();
    }

    bool Ready() const { return m_query != 0; }

    bool Choose(int combination) { return m_render->FishSetMode(combination) == 0; }
    // New pictures the view has drawn.
    int PicturesShown() const { return View()->property("picturesShown").toInt(); }

    // Hands the picture over and lets the view paint it; the time the view's context spent
    // on the graphics side, in seconds.
    double Frame()
    {
        QOpenGLWidget* view = View();
        const int shown = PicturesShown();
        view->makeCurrent();
        m_begin(kTimeElapsed, m_query);
        view->doneCurrent();
        // The view paints from the event loop, in its own context, where the query counts.
        m_render->Update(&m_frame);
        for (int i = 0; i < 1000 && PicturesShown() == shown; ++i) {
            QApplication::processEvents(QEventLoop::AllEvents, 1);
        }
        view->makeCurrent();
        m_end(kTimeElapsed);
        GLuint64 nanoseconds = 0;
        m_result(m_query, kQueryResult, &nanoseconds);
        view->doneCurrent();
        return double(nanoseconds) / 1e9;
    }

private:
    QOpenGLWidget* View() const { return m_host.findChild<QOpenGLWidget*>(); }

    QWidget m_host;
    std::unique_ptr<CAppleRender> m_render;
    __VN_DEC_FRAME_S__ m_frame{};
    GLuint m_query = 0;
    GenQueries m_gen = nullptr;
    DeleteQueries m_delete = nullptr;
    BeginQuery m_begin = nullptr;
    EndQuery m_end = nullptr;
    GetQueryObjectui64v m_result = nullptr;
};

void TimeDraws(benchmark::State& state, int combination, const char* label)
{
    ViewRig rig;
    if (!rig.Ready()) {
        state.SkipWithError("no OpenGL view with timer queries (run under xvfb-run)");
        return;
    }
    if (!rig.Choose(combination)) {
        state.SkipWithError("the view refused the combination");
        return;
    }
    // The first paints build textures, programs and meshes.
    for (int i = 0; i < 3; ++i) {
        rig.Frame();
    }
    const int before = rig.PicturesShown();
    int frames = 0;
    for (auto _ : state) {
        state.SetIterationTime(rig.Frame());
        ++frames;
    }
    if (rig.PicturesShown() - before != frames) {
        state.SkipWithError("the view did not draw every picture it was handed");
        return;
    }
    state.SetLabel(label);
}

void BM_Panorama(benchmark::State& state)
{
    TimeDraws(state, FISH_COMB_CEIL_PANORAMA360, "GPU time per frame; goal: ratio <= 1.5");
}

void BM_Eight(benchmark::State& state)
{
    TimeDraws(state, FISH_COMB_CEIL_360_8PTZ, "GPU time per frame; goal: ratio <= 2.5");
}

void BM_Plain(benchmark::State& state)
{
    TimeDraws(state, vn::platform::kNoDewarping, "GPU time per frame of the plain picture");
}

// Source pixel of each pixel of a width x height ceiling panorama of a side x side disc:
// columns run round the disc from -180 to 180 degrees (0 at the top), rows outwards as the
// panorama's model lays the circles out.
std::vector<uint32_t> PanoramaTable(int side, int width, int height)
{
    std::vector<uint32_t> table(size_t(width) * height);
    const double half = side / 2.0;
    for (int y = 0; y < height; ++y) {
        const double up = 2.0 * (1.0 - (y + 0.5) / height) - 1.0;
        const double radius = std::sin(std::asin(std::fmin(1.0, (up + 1.0) / 2.0)) / 1.2) / 0.966;
        for (int x = 0; x < width; ++x) {
            const double beta = (2.0 * (x + 0.5) / width - 1.0) * 3.14159265;
            const int col = std::clamp(int(half + radius * half * std::sin(beta)), 0, side - 1);
            const int row = std::clamp(int(half - radius * half * std::cos(beta)), 0, side - 1);
            table[size_t(y) * width + x] = uint32_t(row) * uint32_t(side) + uint32_t(col);
        }
    }
    return table;
}

void BM_CpuRemap(benchmark::State& state)
{
    const fishtest::Planes& p = Picture();
    const std::vector<uint32_t> luma = PanoramaTable(kPictureSide, kViewWidth, kViewHeight);
    const std::vector<uint32_t> chroma = PanoramaTable(kPictureSide / 2, kViewWidth / 2, kViewHeight / 2);
    std::vector<uint8_t> y(luma.size()), u(chroma.size()), v(chroma.size());
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (size_t i = 0; i < luma.size(); ++i) {
            y[i] = p.y[luma[i]];
        }
        for (size_t i = 0; i < chroma.size(); ++i) {
            u[i] = p.u[chroma[i]];
            v[i] = p.v[chroma[i]];
        }
        benchmark::DoNotOptimize(y.data());
        benchmark::DoNotOptimize(u.data());
        benchmark::DoNotOptimize(v.data());
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.SetLabel("CPU time per frame of a lookup-table panorama; no goal");
}

// A fixed number of frames each: the graphics times are far below the time a frame takes on
// the processor, which would otherwise make the runs long.
void Register(const char* name, void (*function)(benchmark::State&), int frames)
{
    benchmark::RegisterBenchmark(name, function)->UseManualTime()->Iterations(frames)->Unit(benchmark::kMillisecond);
}

constexpr int kFrames = 300;
const bool kRegistered = [] {
    Register("fisheye_dewarp_panorama360", &BM_Panorama, kFrames);
    Register("fisheye_dewarp_panorama360_baseline", &BM_Plain, kFrames);
    Register("fisheye_dewarp_360_8ptz", &BM_Eight, kFrames);
    Register("fisheye_dewarp_360_8ptz_baseline", &BM_Plain, kFrames);
    Register("fisheye_cpu_remap", &BM_CpuRemap, 30);
    Register("fisheye_cpu_remap_baseline", &BM_Plain, kFrames);
    return true;
}();

} // namespace
