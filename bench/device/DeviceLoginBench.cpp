// Logging 64 simulated devices in at once through the per-device object against the same
// devices through bare facades:
//  - device_login_64: wall time from the first DeviceIteminfo::login(true) until every
//    device has emitted sendConnectStatus(1, false), against the time from the first
//    devBase::startConnect until every facade has posted the connection status "success"
//    (goal: at most 1.3 times).
// Eight simulators serve eight 4-channel recorders each over loopback. The objects run in
// account mode without a device tree, so every login stores its four channels as new ones.
// Rounds alternate the two runs; the best round of each is kept.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "DevSim.h"
#include "DeviceClientBenchMain.h"
#include "DeviceIteminfo.h"
#include "GlobalArg.h"
#include "Model_ServiceLocator.h"
#include "QDevDataEvent.h"
#include "VNChannelNameSource.h"
#include "VNEventTypes.h"
#include "devBase.h"

namespace {

constexpr int kDevices = 64;
constexpr int kSimulators = 8;
constexpr int kRounds = 7;
constexpr int kLoginLimitMs = 20000;
using Clock = std::chrono::steady_clock;

class Simulators
{
public:
    Simulators()
    {
        for (int i = 0; i < kSimulators; ++i) {
            devsim::DevSimConfig config;
            config.users = {{"admin", "123456"}};
            config.channels = 4;
            config.login.kind = devsim::SimDeviceKind::Nvr;
            auto sim = std::make_unique<devsim::CDevSim>(config);
            if (!sim->Start(0)) return;
            m_sims.push_back(std::move(sim));
        }
    }
    bool ok() const { return int(m_sims.size()) == kSimulators; }
    uint16_t portOf(int device) const { return m_sims[std::size_t(device % kSimulators)]->Port(); }

private:
    std::vector<std::unique_ptr<devsim::CDevSim>> m_sims;
};

// Turns the event loop until `done` holds; false when the limit passed first.
template <typename F>
bool TurnUntil(F done)
{
    const auto end = Clock::now() + std::chrono::milliseconds(kLoginLimitMs);
    while (!done()) {
        if (Clock::now() > end) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

void Settle()
{
    const auto end = Clock::now() + std::chrono::milliseconds(200);
    while (Clock::now() < end) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

double ms(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Milliseconds until all devices logged in through their per-device objects; negative when
// some never did.
double ItemRun(const Simulators& sims)
{
    std::vector<std::unique_ptr<DeviceIteminfo>> devices;
    int connected = 0;
    for (int i = 0; i < kDevices; ++i) {
        auto dev = std::make_unique<DeviceIteminfo>(true, nullptr);
        dev->ID = quint64(i + 1);
        dev->GroupID = 1;
        dev->Name = QStringLiteral("dev%1").arg(i + 1);
        dev->Address = QStringLiteral("127.0.0.1");
        dev->Port = sims.portOf(i);
        dev->User = QStringLiteral("admin");
        dev->Password = QStringLiteral("123456");
        QObject::connect(dev.get(), &DeviceIteminfo::sendConnectStatus, [&connected](int status, bool secondLogin) {
            if (status == 1 && !secondLogin) ++connected;
        });
        devices.push_back(std::move(dev));
    }
    const auto start = Clock::now();
    for (auto& dev : devices) dev->login(true);
    const bool all = TurnUntil([&] { return connected >= kDevices; });
    const double took = ms(start, Clock::now());
    for (auto& dev : devices) dev->logout();
    Settle();
    devices.clear();
    return all ? took : -1;
}

// Counts the devices whose facade posted "success"; the user pointer is the device number.
class ConnectReceiver : public QObject
{
public:
    std::vector<bool> success = std::vector<bool>(kDevices, false);
    int count = 0;

protected:
    void customEvent(QEvent* event) override
    {
        if (int(event->type()) != VNEvent::DevConnect) return;
        auto* e = static_cast<QDevDataEvent*>(event);
        if (e->data() == nullptr) return;
        const QJsonObject o = QJsonDocument::fromJson(QByteArray(e->data(), e->len())).object();
        const auto device = reinterpret_cast<std::size_t>(e->user());
        if (o.value(QStringLiteral("status")).toString() == QLatin1String("success") && device < success.size() &&
            !success[device]) {
            success[device] = true;
            ++count;
        }
    }
};

double FacadeRun(const Simulators& sims)
{
    ConnectReceiver receiver;
    std::vector<devBase*> facades;
    std::vector<std::string> requests;
    for (int i = 0; i < kDevices; ++i) {
        facades.push_back(devBase::createDev(VENDOR_VN));
        requests.push_back("{\"ip or id\": \"127.0.0.1\", \"media port\": " + std::to_string(sims.portOf(i)) +
                           ", \"user\": \"admin\", \"password\": \"123456\"}");
    }
    const auto start = Clock::now();
    bool started = true;
    for (int i = 0; i < kDevices; ++i) {
        const _Connect_Params_ params{&receiver, reinterpret_cast<void*>(std::size_t(i)), requests[std::size_t(i)].c_str()};
        started = facades[std::size_t(i)]->startConnect(params) == 0 && started;
    }
    const bool all = started && TurnUntil([&] { return receiver.count >= kDevices; });
    const double took = ms(start, Clock::now());
    for (devBase*& dev : facades) devBase::destroyDev(&dev);
    Settle();
    return all ? took : -1;
}

struct Figures {
    double item = -1;
    double facade = -1;
};

const Figures& Results()
{
    static const Figures figures = [] {
        Figures out;
        Simulators sims;
        if (!sims.ok()) return out;
        std::vector<double> items;
        std::vector<double> facades;
        for (int round = 0; round < kRounds; ++round) {
            if (round % 2 == 0) {
                items.push_back(ItemRun(sims));
                facades.push_back(FacadeRun(sims));
            } else {
                facades.push_back(FacadeRun(sims));
                items.push_back(ItemRun(sims));
            }
        }
        // A round in which some device never logged in makes the figure fail.
        auto best = [](const std::vector<double>& runs) {
            if (std::any_of(runs.begin(), runs.end(), [](double v) { return v < 0; })) return -1.0;
            return *std::min_element(runs.begin(), runs.end());
        };
        out.item = best(items);
        out.facade = best(facades);
        return out;
    }();
    return figures;
}

void device_login_64(benchmark::State& state)
{
    for (auto _ : state) {
        if (Results().item < 0) {
            state.SkipWithError("not every device object logged in");
            break;
        }
        state.counters["figure"] = Results().item;
    }
    state.SetLabel("ms for 64 device objects to log in; goal: at most 1.3 times the baseline");
}

void device_login_64_baseline(benchmark::State& state)
{
    for (auto _ : state) {
        if (Results().facade < 0) {
            state.SkipWithError("not every facade logged in");
            break;
        }
        state.counters["figure"] = Results().facade;
    }
}

BENCHMARK(device_login_64)->Iterations(1)->UseRealTime();
BENCHMARK(device_login_64_baseline)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    return deviceclientbench::RunBenchmarks(argc, argv);
}
