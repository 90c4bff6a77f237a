#ifndef VN_BENCH_DEVICE_CLIENT_BENCH_MAIN_H
#define VN_BENCH_DEVICE_CLIENT_BENCH_MAIN_H

// The body of a benchmark program that drives the client's device objects: offscreen
// widgets, a throw-away home and settings, a silent log and the client's channel names, then
// the registered benchmarks.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "GlobalArg.h"
#include "Model_ServiceLocator.h"
#include "VNChannelNameSource.h"

namespace deviceclientbench {

// The application and services the device objects need, then the registered benchmarks.
inline int RunBenchmarks(int argc, char** argv)
{
    // The per-device object may show the kit's busy dialog; no display is needed for it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    *GlobalArg::settingConfigPath() = home.path() + QStringLiteral("/vnclient.ini");
    QApplication app(argc, argv);
    // Log lines are not the work measured.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    Model_ServiceLocator::vn_nLoginType = 0;
    VNChannelNameSource names;
    Model_ServiceLocator::setChannelNameSource(&names);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Model_ServiceLocator::setChannelNameSource(nullptr);
    return 0;
}

}  // namespace deviceclientbench

#endif
