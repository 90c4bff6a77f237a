// The entry point of a benchmark program that needs a Qt application object: a core one,
// or with VN_BENCH_WIDGETS a widgets one on the offscreen platform unless another is chosen.
#include <benchmark/benchmark.h>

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
#ifdef VN_BENCH_WIDGETS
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
