// Firmware upgrade through the device facade against the network SDK alone:
//  - wrapper_upgrade_transfer_ms: wall time from devBase::upgradeStart of a 32 MiB packed
//    file until its "upgrade ok" event (1008) reached the receiver on the main thread, with
//    every progress event of the transfer delivered on the way, against
//    VNNetStartRemoteUpgradeEx of the same file on the same simulated device until its
//    status 391 (goal: at most 1.05 times).

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QObject>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "AlternateRounds.h"
#include "DevSim.h"
#include "NetLoginWait.h"
#include "QDevDataEvent.h"
#include "VNEventTypes.h"
#include "VNNet.h"
#include "devBase.h"

namespace {

constexpr std::size_t kFileBytes = 32u * 1024 * 1024;
constexpr int kRounds = 4;
using Clock = std::chrono::steady_clock;

const std::string& FirmwarePath()
{
    static const std::string path = [] {
        std::vector<uint8_t> section(kFileBytes);
        for (std::size_t i = 0; i < section.size(); ++i) section[i] = uint8_t(i * 13 + i / 251);
        const std::vector<uint8_t> file = devsim::CSimUpgradeHandler::PackedFile({{section, 0}});
        const std::string name = "/tmp/vn-bench-upgrade-" + std::to_string(getpid()) + ".bin";
        std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), long(file.size()));
        return name;
    }();
    return path;
}

// A fresh device for each run, so that the bytes it keeps of one run do not weigh on the next.
std::unique_ptr<devsim::CDevSim> StartDevice()
{
    devsim::DevSimConfig config;
    config.udp = false;
    auto sim = std::make_unique<devsim::CDevSim>(config);
    devsim::SimUpgradeScript script;
    script.sectionMask = 1;
    script.bytesWanted = uint32_t(kFileBytes);
    script.flashPercents = {};
    sim->Upgrade().SetScript(script);
    if (!sim->Start(0)) return nullptr;
    return sim;
}

// Records the connection and upgrade events on the main thread.
class Receiver : public QObject
{
public:
    bool loggedIn = false;
    bool done = false;
    int events = 0;

protected:
    void customEvent(QEvent* event) override
    {
        auto* e = static_cast<QDevDataEvent*>(event);
        const std::string text = e->data() != nullptr ? e->data() : "";
        if (event->type() == VNEvent::DevConnect && text.find("\"success\"") != std::string::npos) loggedIn = true;
        if (event->type() == VNEvent::Upgrade) {
            ++events;
            if (text.find("\"upgrade ok\"") != std::string::npos) done = true;
        }
    }
};

bool PumpUntil(const bool& flag, int seconds)
{
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    while (!flag && Clock::now() < end) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return flag;
}

// One transfer through the facade: milliseconds, or 0 when it did not complete.
double WrapperRun(int& events)
{
    auto sim = StartDevice();
    if (!sim) return 0;
    Receiver receiver;
    devBase* dev = devBase::createDev(VENDOR_VN);
    const std::string login = "{\"ip or id\": \"127.0.0.1\", \"media port\": " + std::to_string(sim->Port()) +
                              ", \"user\": \"admin\", \"password\": \"123456\"}";
    double ms = 0;
    if (dev->startConnect(_Connect_Params_{&receiver, nullptr, login.c_str()}) == 0 && PumpUntil(receiver.loggedIn, 10)) {
        const std::string request = "{\"file name\": \"" + FirmwarePath() + "\", \"file type\": \"normal\"}";
        const auto start = Clock::now();
        void* job = dev->upgradeStart(_VNUpgrade_Test_{request.c_str(), &receiver, nullptr});
        if (job != nullptr && PumpUntil(receiver.done, 120)) {
            ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        }
        dev->upgradeStop(job);
    }
    devBase::destroyDev(&dev);
    events = receiver.events;
    return ms;
}

struct NetDone {
    std::atomic<bool> done{false};
    static void OnStatus(uint32_t status, void*, void* user)
    {
        if (status == VNNetMsgRemoteUpgradeOK) static_cast<NetDone*>(user)->done = true;
    }
};

// The same transfer on the network SDK alone: milliseconds, or 0 when it did not complete.
double BaselineRun()
{
    auto sim = StartDevice();
    if (!sim) return 0;
    NetLoginWait login;
    void* connection = login.Connect(sim->Port());
    if (connection == nullptr) return 0;
    NetDone done;
    VNNetRemoteUpgradeParam param{};
    param.path = FirmwarePath().c_str();
    param.callback = &NetDone::OnStatus;
    param.userData = &done;
    param.fileType = 3;
    const auto start = Clock::now();
    void* upgrade = VNNetStartRemoteUpgradeEx(connection, &param);
    const auto end = start + std::chrono::seconds(120);
    while (upgrade != nullptr && !done.done && Clock::now() < end) std::this_thread::sleep_for(std::chrono::microseconds(200));
    const double ms = done.done ? std::chrono::duration<double, std::milli>(Clock::now() - start).count() : 0;
    VNNetStopRemoteUpgrade(&upgrade);
    VNNetConnectionStop(&connection);
    return ms;
}

// The two take turns, so that the load of a shared machine falls on both alike; each
// figure is the least of its rounds.
struct Figures {
    double wrapper = 0, baseline = 0;
    int events = 0;
};

const Figures& Measured()
{
    static const Figures figures = [] {
        std::vector<double> w, b;
        Figures f;
        AlternateRounds(
            kRounds, [&] { w.push_back(WrapperRun(f.events)); }, [&] { b.push_back(BaselineRun()); });
        f.wrapper = *std::min_element(w.begin(), w.end());
        f.baseline = *std::min_element(b.begin(), b.end());
        std::remove(FirmwarePath().c_str());
        return f;
    }();
    return figures;
}

void wrapper_upgrade_transfer_ms(benchmark::State& state)
{
    for (auto _ : state) {
        if (Measured().wrapper <= 0) state.SkipWithError("the upgrade through the facade did not complete");
        state.counters["figure"] = Measured().wrapper;
        state.counters["events"] = Measured().events;
    }
    state.SetLabel("ms for 32 MiB; goal: at most 1.05 times the baseline");
}

void wrapper_upgrade_transfer_ms_baseline(benchmark::State& state)
{
    for (auto _ : state) {
        if (Measured().baseline <= 0) state.SkipWithError("the upgrade on the network SDK did not complete");
        state.counters["figure"] = Measured().baseline;
    }
}

}  // namespace

BENCHMARK(wrapper_upgrade_transfer_ms)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(wrapper_upgrade_transfer_ms_baseline)->Iterations(1)->Unit(benchmark::kMillisecond);
