// The entry point of a benchmark program that needs a Qt application object: a core one,
// or with VN_BENCH_WIDGETS a widgets one on the offscreen platform unless another is chosen.
// With VN_BENCH_DRAWS too the program draws with OpenGL, which the offscreen platform cannot:
// it runs on the X display (under xvfb-run, say), and without one it has nothing to measure.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#ifdef VN_BENCH_WIDGETS
#include <QApplication>
using BenchApplication = QApplication;
#else
#include <QCoreApplication>
using BenchApplication = QCoreApplication;
#endif

int main(int argc, char** argv)
{
#if defined(VN_BENCH_DRAWS)
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        // No figures is not a failure, as for the live view's benchmarks.
        std::fprintf(stderr, "%s needs an X display with OpenGL; run it under xvfb-run\n", argv[0]);
        return 0;
    }
    setenv("QT_QPA_PLATFORM", "xcb", 0);
#elif defined(VN_BENCH_WIDGETS)
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
#endif
    BenchApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
