// Tearing facades down while their devices still talk: destroyDev and destroyDevs return,
// and nothing is posted for a facade once it is gone or logged out.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "FacadeTestSupport.h"
#include "OnvifSim.h"
#include "VNEventTypes.h"
#include "VNOnvif.h"
#include "WrapperTestSupport.h"
#include "devBase.h"
#include "vnDev.h"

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

// An ONVIF camera with its facade. The camera drops its links by stopping; it starts again
// on a fresh port for the next login.
struct OnvifStation {
    onvifsim::OnvifSim sim;
    std::string login;
    Recorder recorder;
    devBase* dev = nullptr;
    std::size_t mark = 0;

    bool Start()
    {
        if (!sim.Start()) return false;
        login = "{\"ip or id\": \"127.0.0.1\", \"media port\": " + std::to_string(sim.Port()) +
                ", \"user\": \"admin\", \"password\": \"admin123\"}";
        return true;
    }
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
// would never return. The ONVIF cameras drop their links by stopping.
TEST(FacadeTeardown, DestroyDevsReturnsWhileDevicesDropTheirLinks)
{
    constexpr int kDevices = 16;
    constexpr int kCameras = 4;
    constexpr int kRounds = 50;
    const int facades = facadetest::FacadeCount();
    auto stations = MakeStations(kDevices);
    std::vector<devsim::CDevSim*> sims;
    for (auto& s : stations) {
        ASSERT_TRUE(s->sim);
        sims.push_back(s->sim.get());
        s->dev = devBase::createDev(VENDOR_VN);
    }
    ASSERT_EQ(VNOnvifInit(), 0);
    std::vector<std::unique_ptr<OnvifStation>> cameras;
    for (int i = 0; i < kCameras; ++i) {
        cameras.push_back(std::make_unique<OnvifStation>());
        ASSERT_TRUE(cameras.back()->Start());
        cameras.back()->dev = devBase::createDev(VENDOR_ONVIF);
    }
    auto cameraEvents = [&] {
        std::size_t n = 0;
        for (const auto& c : cameras) n += c->recorder.seen.size();
        return n;
    };
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        for (auto& s : stations) ASSERT_EQ(s->Connect(), 0);
        for (auto& c : cameras) ASSERT_EQ(c->Connect(), 0);
        ASSERT_TRUE(WaitUntil([&] {
            for (auto& s : stations)
                if (!s->LoggedIn()) return false;
            for (auto& c : cameras)
                if (!c->LoggedIn()) return false;
            return true;
        }, 30000));
        {
            LinkDropper dropper(sims);
            for (auto& c : cameras) c->sim.Stop();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            facadetest::Watchdog watchdog("destroyDevs", 60);
            devBase::destroyDevs();
        }
        EXPECT_EQ(facadetest::FacadeCount(), facades + kDevices + int(cameras.size())) << "the facades stay registered";
        facadetest::Drain();
        const std::size_t delivered = TotalEvents(stations) + cameraEvents();
        facadetest::Spin(150);
        ASSERT_EQ(TotalEvents(stations) + cameraEvents(), delivered) << "nothing posted after destroyDevs";
        for (auto& c : cameras) ASSERT_TRUE(c->Start());
    }
    for (auto& s : stations) devBase::destroyDev(&s->dev);
    for (auto& c : cameras) devBase::destroyDev(&c->dev);
    EXPECT_EQ(facadetest::FacadeCount(), facades);
}

}  // namespace

namespace {

// A stop that frees a session record while SDK threads still report through it: every
// status either is posted before the stop returns or is dropped unread (the sanitizer
// build reports any read of the freed record).
TEST(FacadeTeardown, SessionStatusesRacingWithTheStopEndWithIt)
{
    constexpr int kThreads = 4;
    Recorder recorder;
    devBase* dev = devBase::createDev(VENDOR_VN);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        auto* record = new SessionRecord{&recorder, nullptr, dev, VNEvent::Preview, dev->device};
        void* handle = record;  // unknown to the wrapper, whose stop answers -5
        {
            QMutexLocker lock(&devBase::m_mutex);
            devBase::m_previews.insert(record, handle);
        }
        std::atomic<bool> stop{false};
        std::atomic<int> running{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&] {
                ++running;
                while (!stop.load()) vnDev::sessionCallback("{\"status\": \"network frame arrieved\"}", handle);
            });
        }
        while (running.load() < kThreads) std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        dev->stopPreview(handle);
        facadetest::Drain();
        const std::size_t delivered = recorder.seen.size();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        stop = true;
        for (auto& t : threads) t.join();
        facadetest::Drain();
        ASSERT_EQ(recorder.seen.size(), delivered) << "a status posted after the stop returned";
        recorder.seen.clear();
    }
    devBase::destroyDev(&dev);
}

}  // namespace
