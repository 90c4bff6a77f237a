// Wall time of one start of the client with automatic login, from process start to the
// services reported ready and the main window shown (no minimum time on the start splash).
// The baseline is a bare program (this one, with --bare) that opens the
// same database worker on the same database, shows one window and ends. Goal: the median of
// ten starts at most 2 times the baseline's.
#include "DataBaseWrap.h"
#include "GlobalArg.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

QTemporaryDir* g_dir = nullptr;
QString g_self;

QString appFolder()
{
    return g_dir->filePath(QStringLiteral("app"));
}

QProcessEnvironment environment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), g_dir->filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

bool runProcess(const QString& program, const QStringList& args)
{
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(program, args);
    return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// A folder whose administrator logs in automatically.
bool prepare()
{
    const QString app = appFolder();
    QDir().mkpath(app + QStringLiteral("/Language"));
    QDir().mkpath(g_dir->filePath(QStringLiteral("home")));
    QFile::copy(QStringLiteral(VN_TEMPLATE_DB), app + QStringLiteral("/default.db"));
    QFile::copy(QStringLiteral(VN_TEMPLATE_DB), app + QStringLiteral("/vnclientEx.db"));
    QFile::copy(QStringLiteral(VN_ENGLISH_TABLE), app + QStringLiteral("/Language/ENU.xml"));
    {
        QSettings spare(app + QStringLiteral("/vnclientEx.ini"), QSettings::IniFormat);
        spare.setValue(QStringLiteral("function-customize/complete_version"), true);
    }
    return runProcess(QStringLiteral(VN_STARTUP_HELPER),
                      {QStringLiteral("--app"), app, QStringLiteral("--setup"), QStringLiteral("1"),
                       QStringLiteral("--setup-auto")}) &&
           runProcess(QStringLiteral(VN_STARTUP_HELPER),
                      {QStringLiteral("--app"), app, QStringLiteral("--mark-auto"), QStringLiteral("Adm1n-pw")});
}

// Time from the process start to the line that says the window is shown; the teardown
// after it is not counted.
void measure(benchmark::State& state, const QString& program, const QStringList& args, const QByteArray& shown)
{
    double totalMs = 0;
    for (auto _ : state) {
        QProcess process;
        process.setProcessEnvironment(environment());
        QElapsedTimer timer;
        timer.start();
        process.start(program, args);
        QByteArray out;
        double ms = -1;
        while (ms < 0 && process.waitForReadyRead(60000)) {
            out += process.readAllStandardOutput();
            if (out.contains(shown)) ms = double(timer.nsecsElapsed()) / 1e6;
        }
        process.waitForFinished(60000);
        if (ms < 0) {
            state.SkipWithError("the start failed");
            return;
        }
        totalMs += ms;
    }
    state.counters["figure"] = totalMs / double(state.iterations());
}

void startup_to_services_ready(benchmark::State& state)
{
    measure(state, QStringLiteral(VN_STARTUP_HELPER), {QStringLiteral("--app"), appFolder()}, "main window shown");
}

void startup_to_services_ready_baseline(benchmark::State& state)
{
    measure(state, g_self, {QStringLiteral("--bare"), appFolder()}, "window shown");
}

// One start a repetition, and the median of ten: a single slow start on a busy machine
// moves a mean far more than the start's own cost.
BENCHMARK(startup_to_services_ready)->Iterations(1)->Repetitions(10)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(startup_to_services_ready_baseline)->Iterations(1)->Repetitions(10)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// The bare program: the same worker on the same database, one window shown.
int bare(int argc, char** argv, const QString& app)
{
    QApplication application(argc, argv);
    GlobalArg::initFromExecutable(app + QStringLiteral("/vnclient"));
    DataBaseWrap* worker = DataBaseWrap::getDbWrap();
    const bool open = worker->openError().isEmpty();
    QWidget window;
    window.resize(800, 600);
    window.show();
    QApplication::processEvents();
    std::printf("window shown\n");
    std::fflush(stdout);
    worker->stopSqlnoWait();
    return open ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--bare") == 0) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return bare(argc, argv, QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication core(argc, argv);
    g_self = QCoreApplication::applicationFilePath();
    QTemporaryDir dir;
    g_dir = &dir;
    if (!prepare()) {
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
