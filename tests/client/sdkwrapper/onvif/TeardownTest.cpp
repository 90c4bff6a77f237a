// Logging out and destroying ONVIF devices while the SDK is busy: a logout never waits for
// the SDK's worker while holding what a status callback there needs, and a camera that has
// gone silent does not hold up the destruction of its device.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "OnvifWrapperTestSupport.h"

using namespace onvifwraptest;

namespace {

constexpr auto kPromptly = std::chrono::seconds(10); // the SDK's request time-out is 30 s

// A status callback of a connection made with the SDK directly: its first status keeps
// the SDK's worker busy until the test releases it.
class WorkerBlocker {
public:
    static void Status(void*, void* user)
    {
        auto* self = static_cast<WorkerBlocker*>(user);
        std::unique_lock<std::mutex> lock(self->m_lock);
        if (self->m_entered) return;
        self->m_entered = true;
        self->m_cond.notify_all();
        self->m_cond.wait(lock, [self] { return self->m_released; });
    }

    bool WaitEntered()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_cond.wait_for(lock, kWait, [this] { return m_entered; });
    }

    void Release()
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_released = true;
        }
        m_cond.notify_all();
    }

private:
    std::mutex m_lock; // guards both flags
    std::condition_variable m_cond;
    bool m_entered = false;
    bool m_released = false;
};

class OnvifTeardownTest : public OnvifWrapperSimTest {};

TEST_F(OnvifTeardownTest, ALogoutReturnsWhileAStatusOfItsDeviceWaitsOnTheSdkWorker)
{
    onvifsim::OnvifSim* quiet = StartSim();
    onvifsim::OnvifSim* camera = StartSim();
    ASSERT_NE(quiet, nullptr);
    ASSERT_NE(camera, nullptr);
    // The device's login hangs in its first request until the camera goes away.
    camera->SetFault("Device.GetCapabilities", onvifsim::Fault::Silence);
    void* device = NewDevice();
    PageRecorder& recorder = NewRecorder();
    ASSERT_EQ(Login(device, LoginJson(camera->Port()), recorder), 0);
    ASSERT_TRUE(recorder.WaitForStatus("connecting"));

    // Another connection keeps the SDK's worker busy ...
    WorkerBlocker blocker;
    struct StopOther {
        WorkerBlocker& blocker;
        void* handle = nullptr;
        ~StopOther()
        {
            blocker.Release();
            VNOnvifConnectionStop(&handle);
        }
    } other{blocker};
    VNNetConnectionParam param{};
    param.address = "127.0.0.1";
    param.port = quiet->Port();
    param.user = kUser;
    param.password = kPassword;
    param.userData = &blocker;
    param.statusCallback = &WorkerBlocker::Status;
    other.handle = VNOnvifConnectionStart(&param);
    ASSERT_NE(other.handle, nullptr);
    ASSERT_TRUE(blocker.WaitEntered());

    // ... while the device's failed attempt queues its "close" behind it, and the logout
    // queues the SDK's stop behind that.
    camera->Stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::thread logout([device] { EXPECT_EQ(onvif_device_logout(device), 0); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    blocker.Release();
    {
        Watchdog watchdog(std::chrono::seconds(30), "onvif_device_logout");
        logout.join();
    }
    VNOnvifConnectionStop(&other.handle);
    const std::size_t heard = recorder.Messages().size();
    EXPECT_EQ(recorder.Statuses().front(), "connecting");
    // Nothing reaches the page side once the logout has returned.
    PageRecorder& again = NewRecorder();
    ASSERT_EQ(Login(device, LoginJson(quiet->Port()), again), 0);
    ASSERT_TRUE(again.WaitForStatus("success"));
    EXPECT_EQ(recorder.Messages().size(), heard);
}

TEST_F(OnvifTeardownTest, DestroyingADeviceWhoseCameraWentSilentDuringTheLoginReturnsPromptly)
{
    onvifsim::OnvifSim* camera = StartSim();
    ASSERT_NE(camera, nullptr);
    camera->SetFault("Device.GetCapabilities", onvifsim::Fault::Silence);
    DevicePtr device = CreateDevice();
    PageRecorder& recorder = NewRecorder();
    ASSERT_EQ(Login(device.get(), LoginJson(camera->Port()), recorder), 0);
    ASSERT_TRUE(recorder.WaitForStatus("connecting"));
    const auto until = std::chrono::steady_clock::now() + kWait;
    while (camera->CallCount() == 0 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_GT(camera->CallCount(), 0u);
    {
        Watchdog watchdog(kPromptly, "onvif_destroy_device");
        device.reset();
    }
    EXPECT_EQ(recorder.Statuses(), (std::vector<std::string>{"connecting"}));
}

TEST_F(OnvifTeardownTest, DestroyingADeviceWhoseCameraWentSilentAfterTheLoginReturnsPromptly)
{
    onvifsim::OnvifSim* camera = StartSim();
    ASSERT_NE(camera, nullptr);
    // Right after the login the SDK sets the camera's clock, which no longer answers.
    camera->SetFault("Device.SetSystemDateAndTime", onvifsim::Fault::Silence);
    DevicePtr device = CreateDevice();
    PageRecorder& recorder = NewRecorder();
    ASSERT_EQ(Login(device.get(), LoginJson(camera->Port()), recorder), 0);
    ASSERT_TRUE(recorder.WaitForStatus("success"));
    const auto until = std::chrono::steady_clock::now() + kWait;
    auto silentCallSeen = [camera] {
        for (const std::string& op : camera->Operations()) {
            if (op == "Device.SetSystemDateAndTime") return true;
        }
        return false;
    };
    while (!silentCallSeen() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(silentCallSeen());
    {
        Watchdog watchdog(kPromptly, "onvif_destroy_device");
        device.reset();
    }
}

} // namespace
