// Tearing facades down while their devices still talk: destroyDev and destroyDevs return,
// and nothing is posted for a facade once it is gone or logged out.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "FacadeTestSupport.h"
#include "VNEventTypes.h"
#include "WrapperTestSupport.h"
#include "devBase.h"

namespace {

using facadetest::Recorder;
using facadetest::WaitUntil;

// Simulated devices that drop every link, again and again, while it runs.
class LinkDropper {
public:
    explicit LinkDropper(std::vector<devsim::CDevSim*> sims) : m_sims(std::move(sims))
    {
        m_thread = std::thread([this] {
            while (!m_stop.load()) {
                for (auto* sim : m_sims) sim->DropLinks();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    ~LinkDropper() { Stop(); }
    void Stop()
    {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
    }

private:
    std::vector<devsim::CDevSim*> m_sims;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// A maker's device with its facade and the receiver of its events.
struct Station {
    std::unique_ptr<devsim::CDevSim> sim = wraptest::StartDevice(wraptest::Answer(devsim::SimDeviceKind::Ipc), 1);
    std::string login = sim ? wraptest::LoginText(sim->Port()) : std::string();
    Recorder recorder;
    devBase* dev = nullptr;
    std::size_t mark = 0;  // events seen before the current login

    int Connect()
    {
        mark = recorder.seen.size();
        return dev->startConnect(_Connect_Params_{&recorder, this, login.c_str()});
    }
    bool LoggedIn() const
    {
        for (std::size_t i = mark; i < recorder.seen.size(); ++i)
            if (recorder.seen[i].type == VNEvent::DevConnect && recorder.seen[i].status() == "success") return true;
        return false;
    }
};

std::size_t TotalEvents(const std::vector<std::unique_ptr<Station>>& stations)
{
    std::size_t n = 0;
    for (const auto& s : stations) n += s->recorder.seen.size();
    return n;
}

std::vector<std::unique_ptr<Station>> MakeStations(int count)
{
    std::vector<std::unique_ptr<Station>> out;
    for (int i = 0; i < count; ++i) out.push_back(std::make_unique<Station>());
    return out;
}

TEST(FacadeTeardown, DestroyDevPostsNothingAfterwardsWhileStatusesAreInFlight)
{
    devBase* none = nullptr;
    devBase::destroyDev(&none);
    devBase::destroyDev(nullptr);
    const int facades = facadetest::FacadeCount();

    auto stations = MakeStations(4);
    std::vector<devsim::CDevSim*> sims;
    for (auto& s : stations) {
        ASSERT_TRUE(s->sim);
        sims.push_back(s->sim.get());
        s->dev = devBase::createDev(VENDOR_VN);
        ASSERT_EQ(s->Connect(), 0);
    }
    ASSERT_TRUE(WaitUntil([&] {
        for (auto& s : stations)
            if (!s->LoggedIn()) return false;
        return true;
    }));
    {
        LinkDropper dropper(sims);
        facadetest::Spin(100);  // statuses of the lost links are on their way
        for (auto& s : stations) {
            facadetest::Watchdog watchdog("destroyDev", 60);
            devBase::destroyDev(&s->dev);
            EXPECT_EQ(s->dev, nullptr);
        }
    }
    facadetest::Drain();
    const std::size_t delivered = TotalEvents(stations);
    facadetest::Spin(1000);
    EXPECT_EQ(TotalEvents(stations), delivered) << "nothing posted after destroyDev";
    EXPECT_EQ(facadetest::FacadeCount(), facades);
}

// destroyDevs logs every facade out while the connection threads are busy reporting lost
// links; a logout that waited for such a thread while holding the facade registry's lock
// would never return.
TEST(FacadeTeardown, DestroyDevsReturnsWhileDevicesDropTheirLinks)
{
    constexpr int kDevices = 16;
    constexpr int kRounds = 50;
    const int facades = facadetest::FacadeCount();
    auto stations = MakeStations(kDevices);
    std::vector<devsim::CDevSim*> sims;
    for (auto& s : stations) {
        ASSERT_TRUE(s->sim);
        sims.push_back(s->sim.get());
        s->dev = devBase::createDev(VENDOR_VN);
    }
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        for (auto& s : stations) ASSERT_EQ(s->Connect(), 0);
        ASSERT_TRUE(WaitUntil([&] {
            for (auto& s : stations)
                if (!s->LoggedIn()) return false;
            return true;
        }, 30000));
        {
            LinkDropper dropper(sims);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            facadetest::Watchdog watchdog("destroyDevs", 60);
            devBase::destroyDevs();
        }
        EXPECT_EQ(facadetest::FacadeCount(), facades + kDevices) << "the facades stay registered";
        facadetest::Drain();
        const std::size_t delivered = TotalEvents(stations);
        facadetest::Spin(150);
        ASSERT_EQ(TotalEvents(stations), delivered) << "nothing posted after destroyDevs";
    }
    for (auto& s : stations) devBase::destroyDev(&s->dev);
    EXPECT_EQ(facadetest::FacadeCount(), facades);
}

}  // namespace
