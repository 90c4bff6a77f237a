// A facade's setParam and queryParam run on the parameter worker: the worker installs
// itself as the facades' request queue when it is made, the request reaches the page of
// its message number with the facade's device, and the answers come to the receiver as
// events 1027 and 1028 in posting order.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "CParamBase.h"
#include "CVNDevice.h"
#include "FacadeTestSupport.h"
#include "ParamRequestQueue.h"
#include "VNEventTypes.h"
#include "WrapperTestSupport.h"
#include "devBase.h"
#include "param_registry.h"
#include "vnDevWrap.h"

namespace {

using facadetest::Recorder;
using facadetest::WaitUntil;

constexpr int kPage = 990103;  // the scripted page of these tests

// Answers whole-page reads with {"page": 990103} and item reads with {"item": n}; saves
// succeed. Records each operation with the device it was given.
class ScriptedPage : public CParamBase
{
public:
    static ScriptedPage& Instance()
    {
        static ScriptedPage* page = [] {
            // Registered before the worker exists, so that at exit the worker ends before
            // the pages are destroyed.
            std::atexit([] { vnwrap::release_param_pages(); });
            init_global_param_page();
            auto owned = std::make_unique<ScriptedPage>();
            ScriptedPage* raw = owned.get();
            if (!vnwrap::register_param_page(kPage, std::move(owned))) std::abort();
            return raw;
        }();
        return *page;
    }

    std::vector<std::string> Operations()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_operations;
    }
    std::vector<CVNDevice*> Devices()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_devices;
    }

    std::string QueryAll(bool) override
    {
        Note("QueryAll");
        return "{\"page\": " + std::to_string(kPage) + "}";
    }
    std::string QueryOne(int item) override
    {
        Note("QueryOne(" + std::to_string(item) + ")");
        return "{\"item\": " + std::to_string(item) + "}";
    }
    int SaveAll(std::string text) override
    {
        Note("SaveAll(" + text + ")");
        return kSaveDone;
    }

private:
    void Note(const std::string& operation)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_operations.push_back(operation);
        m_devices.push_back(device());
    }

    std::mutex m_mutex;
    std::vector<std::string> m_operations;
    std::vector<CVNDevice*> m_devices;
};

// A receiver of worker answers; it unregisters before it is destroyed.
class Requester : public Recorder
{
public:
    ~Requester() override
    {
        if (vnDevWrap* worker = vnDevWrap::getDevWrap()) worker->RemoveWebRemoteMap(this);
    }
};

std::string Describe(const facadetest::Seen& e)
{
    std::string out = std::to_string(e.type) + " " + std::to_string(e.value1) + " " + std::to_string(e.value2);
    if (e.hasData) out += " '" + e.data + "'";
    return out;
}

QString Request(int type)
{
    return QString::fromStdString("{\"message\": " + std::to_string(kPage) + ", \"type\": " + std::to_string(type) + "}");
}

TEST(FacadeParamWorker, TheWorkerIsTheQueueOnceMade)
{
    vnDevWrap* worker = vnDevWrap::getDevWrap();
    ASSERT_NE(worker, nullptr);
    EXPECT_EQ(ParamRequestQueue::installed(), static_cast<ParamRequestQueue*>(worker));
}

TEST(FacadeParamWorker, QueriesAndSetsOfALoggedInFacadeAnswerInPostingOrder)
{
    ScriptedPage& page = ScriptedPage::Instance();
    ASSERT_NE(vnDevWrap::getDevWrap(), nullptr);
    auto sim = wraptest::StartDevice(wraptest::Answer(devsim::SimDeviceKind::Nvr), 4);
    ASSERT_TRUE(sim);
    Recorder connection;
    // Logged out before the recorder and the simulator go, whatever the test's end.
    struct Facade {
        devBase* dev = devBase::createDev(VENDOR_VN);
        ~Facade() { devBase::destroyDev(&dev); }
    } facade;
    devBase* const dev = facade.dev;
    const std::string login = wraptest::LoginText(sim->Port());
    ASSERT_EQ(dev->startConnect(_Connect_Params_{&connection, nullptr, login.c_str()}), 0);
    ASSERT_TRUE(WaitUntil([&] { return connection.hasStatus(VNEvent::DevConnect, "success"); }))
        << ::testing::PrintToString(connection.statuses(VNEvent::DevConnect));

    Requester a;
    Requester b;
    dev->queryParam(Request(1000), kPage, &a);
    dev->setParam(Request(2000), QStringLiteral("{\"w\": 1}"), kPage, &b);
    dev->queryParam(Request(7), kPage, &a);
    dev->queryParam(QStringLiteral("{\"message\": 990104, \"type\": 1000}"), 990104, &b);
    ASSERT_TRUE(WaitUntil([&] { return a.seen.size() + b.seen.size() == 4; }))
        << a.seen.size() << " + " << b.seen.size() << " answers";

    std::vector<std::string> toA;
    for (const auto& e : a.seen) toA.push_back(Describe(e));
    std::vector<std::string> toB;
    for (const auto& e : b.seen) toB.push_back(Describe(e));
    EXPECT_EQ(toA, (std::vector<std::string>{"1027 990103 0 '{\"page\": 990103}'", "1027 990103 0 '{\"item\": 7}'"}));
    EXPECT_EQ(toB, (std::vector<std::string>{"1028 990103 0", "1027 990104 -11 ''"}))
        << "a message number without a page answers -11";
    EXPECT_EQ(page.Operations(), (std::vector<std::string>{"QueryAll", "SaveAll({\"w\": 1})", "QueryOne(7)"}));
    for (CVNDevice* seen : page.Devices()) EXPECT_EQ(seen, CVNDevice::get_device(dev->device)) << "the facade's device";
}

}  // namespace
