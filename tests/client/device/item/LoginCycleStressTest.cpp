// Many logins and logouts while the device pushes reports and drops its links: after each
// logout nothing more reaches the object's handlers, and (under the sanitizers) nothing
// leaks or is touched after it was freed.

#include <atomic>
#include <chrono>
#include <thread>

#include "DevSim.h"
#include "DeviceItemTestSupport.h"
#include "VNDevParamWrap.h"

using namespace devitemtest;

namespace {

constexpr int kCycles = 50;

// Pushes alarm on/off, channel-state and JSON alarm reports until stopped, and drops the
// device's links every so often.
class ReportPusher
{
public:
    explicit ReportPusher(devsim::CDevSim& sim)
        : m_thread([this, &sim] {
              for (unsigned i = 0; !m_stop; ++i) {
                  sim.PushAlarm(191, i % 4, i % 2 == 0);
                  sim.SetChannelOnline(i % 4, i % 3 != 0);
                  sim.PushJsonAlarm(R"({"msgType":"x"})");
                  if (i % 40 == 39) sim.DropLinks();
                  std::this_thread::sleep_for(std::chrono::milliseconds(2));
              }
          })
    {
    }
    ~ReportPusher()
    {
        m_stop = true;
        m_thread.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

}  // namespace

TEST(DeviceItemLoginCycles, NothingIsHandledAfterLogoutWhileReportsFlowAndLinksDrop)
{
    for (int loginType : {0, 1}) {
        SCOPED_TRACE(loginType == 0 ? "account mode" : "device-login mode");
        devsim::DevSimConfig config;
        config.channels = 4;
        config.login.kind = devsim::SimDeviceKind::Nvr;
        config.login.GetAlarmChns = true;
        devsim::CDevSim sim(config);
        ASSERT_TRUE(sim.Start(0));
        Services services(loginType);
        auto dev = MakeDevice(31, sim.Port());
        services.addDevice(dev.get());
        dev->setTimerIntervals(DeviceIteminfo::kWaitDialogLimitMs, 5, DeviceIteminfo::kLockTickMs);
        SignalLog log(dev.get());
        int reportsAfterLogout = 0;
        bool loggedOut = false;
        QObject::connect(dev->m_paramWrap, &VNDevParamWrap::updateChState, [&](int, int) {
            reportsAfterLogout += loggedOut;
        });
        int successes = 0;
        {
            ReportPusher pusher(sim);
            for (int cycle = 0; cycle < kCycles; ++cycle) {
                log.lines.clear();
                loggedOut = false;
                dev->m_isOnline = false;
                dev->login(true);
                if (cycle % 5 != 4) {
                    // Most cycles wait for the login; every fifth logs out while connecting.
                    if (WaitUntil([&] { return log.has("connect 1 0"); }, 5000)) ++successes;
                    // Mostly at once, while the requests sent at login are still running.
                    Spin(cycle % 3 == 0 ? 10 : 0);
                }
                dev->logout();
                loggedOut = true;
                const std::size_t lines = log.lines.size();
                Spin(20);
                EXPECT_EQ(log.lines.size(), lines) << "cycle " << cycle << ": " << log.joined();
                EXPECT_EQ(dev->m_dev, nullptr);
            }
        }
        Spin(50);
        EXPECT_EQ(reportsAfterLogout, 0);
        EXPECT_GT(successes, kCycles / 2) << "the device was reachable in most cycles";
    }
}
