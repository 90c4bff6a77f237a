// The session loop: retries while the camera is away, comes online when it returns, goes
// through a new login when a stream reports the loss, and a stop that ends all reports.

#include "OnvifTestSupport.h"

using namespace onviftest;

namespace {

class SessionLoopTest : public OnvifSimTest {};

TEST_F(SessionLoopTest, RetriesWhileTheCameraIsAwayAndLogsInWhenItReturns)
{
    ASSERT_TRUE(StartSim());
    onvifsim::OnvifSim& sim = *m_sim;
    const uint16_t port = sim.Port();
    sim.Stop();
    StatusRecorder recorder;
    void* handle = Connect(recorder, kPassword, port);
    ASSERT_TRUE(recorder.WaitCode(VNNetMsgConnectFail, 2));
    EXPECT_EQ(VNOnvifAlarmSubscribe(handle), 0);
    ASSERT_TRUE(sim.Start(port));
    ASSERT_TRUE(recorder.WaitCode(VNNetMsgLoginSuccess));
    const std::vector<int> codes = recorder.Codes();
    ASSERT_GE(codes.size(), 2u);
    EXPECT_EQ(codes[codes.size() - 2], VNNetMsgConnectStart);
    EXPECT_EQ(codes.back(), VNNetMsgLoginSuccess);
    for (std::size_t i = 0; i + 2 < codes.size(); i += 2) {
        EXPECT_EQ(codes[i], VNNetMsgConnectStart);
        EXPECT_EQ(codes[i + 1], VNNetMsgConnectFail);
    }
    EXPECT_EQ(VNOnvifAlarmSubscribe(handle), 1);
}

TEST_F(SessionLoopTest, StaysOnlineWithoutNewLoginsWhileNothingIsLost)
{
    ASSERT_TRUE(StartSim());
    onvifsim::OnvifSim& sim = *m_sim;
    StatusRecorder recorder;
    Connect(recorder);
    ASSERT_TRUE(recorder.WaitCode(VNNetMsgLoginSuccess));
    // Several passes of the loop (440 ms each at the test scale) bring no new attempt.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(recorder.Codes(), (std::vector<int>{VNNetMsgConnectStart, VNNetMsgLoginSuccess}));
    int capabilityRequests = 0;
    for (const std::string& op : sim.Operations()) {
        capabilityRequests += op == "Device.GetCapabilities" ? 1 : 0;
    }
    EXPECT_EQ(capabilityRequests, 1);
}

TEST_F(SessionLoopTest, AStreamLossReportsFailThenTheImmediateNewLogin)
{
    ASSERT_TRUE(StartSim());
    onvifsim::OnvifSim& sim = *m_sim;
    StatusRecorder recorder;
    void* handle = Connect(recorder);
    ASSERT_TRUE(recorder.WaitCode(VNNetMsgLoginSuccess));
    const uint16_t port = sim.Port();
    sim.Stop();
    static_cast<ClVNDevice*>(handle)->reconnect();
    ASSERT_TRUE(recorder.WaitCode(VNNetMsgConnectFail, 2)); // the loss, then a failed attempt
    EXPECT_EQ(VNOnvifAlarmSubscribe(handle), 0);
    const std::vector<int> lost = recorder.Codes();
    EXPECT_EQ(std::vector<int>(lost.begin(), lost.begin() + 4),
              (std::vector<int>{VNNetMsgConnectStart, VNNetMsgLoginSuccess, VNNetMsgConnectFail, VNNetMsgConnectStart}));
    ASSERT_TRUE(sim.Start(port));
    ASSERT_TRUE(recorder.WaitCode(VNNetMsgLoginSuccess, 2));
    EXPECT_EQ(VNOnvifAlarmSubscribe(handle), 1);
}

// The loss arrives after the attempt has queued its 101 but before the I/O worker has
// delivered it: the late 101 must not swallow the login the loss asked for. The context
// outlives the session (the fixture stops it before its members go).
class LateLossTest : public OnvifSimTest {
protected:
    struct Ctx {
        onvifsim::OnvifSim* sim = nullptr;
        std::atomic<void*> handle{nullptr};
        StatusRecorder recorder;
        std::atomic<bool> lossSent{false};
    };

    static void OnStatus(void* status, void* user)
    {
        auto* c = static_cast<Ctx*>(user);
        StatusRecorder::Callback(status, &c->recorder);
        if (int(reinterpret_cast<intptr_t>(status)) != VNNetMsgConnectStart || c->lossSent.exchange(true)) {
            return;
        }
        // Hold the I/O worker until the session has queued its 101: the camera's clock is
        // set only after that.
        const auto deadline = std::chrono::steady_clock::now() + kWait;
        while (c->sim->ZoneSets() == 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        while (c->handle.load() == nullptr && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
        }
        std::thread stream([c] { static_cast<ClVNDevice*>(c->handle.load())->reconnect(); });
        stream.join();
    }

    Ctx m_ctx;
};

TEST_F(LateLossTest, ALossBetweenTheQueuedLoginAndItsDeliveryStillBringsANewLogin)
{
    ASSERT_TRUE(StartSim());
    m_ctx.sim = m_sim.get();
    VNNetConnectionParam param = MakeParam("127.0.0.1", m_sim->Port(), kUser, kPassword, nullptr);
    param.userData = &m_ctx;
    param.statusCallback = &LateLossTest::OnStatus;
    void* handle = VNOnvifConnectionStart(&param);
    m_handles.push_back(handle);
    m_ctx.handle = handle;
    ASSERT_TRUE(m_ctx.recorder.WaitCode(VNNetMsgLoginSuccess, 2)) << ::testing::PrintToString(m_ctx.recorder.Codes());
    const std::vector<int> codes = m_ctx.recorder.Codes();
    ASSERT_GE(codes.size(), 5u);
    EXPECT_EQ(std::vector<int>(codes.begin(), codes.begin() + 5),
              (std::vector<int>{VNNetMsgConnectStart, VNNetMsgLoginSuccess, VNNetMsgConnectFail, VNNetMsgConnectStart,
                                VNNetMsgLoginSuccess}));
    EXPECT_EQ(VNOnvifAlarmSubscribe(handle), 1);
}

// A status callback that calls back into the SDK on the I/O worker: it queries its session
// on every status, asks for a reconnection at the first 101 and stops its session at the
// second. Nothing hangs, and nothing is reported after the stop.
class CallbackCallsInTest : public OnvifSimTest {
protected:
    struct Ctx {
        std::atomic<void*> handle{nullptr};
        StatusRecorder recorder;
        std::atomic<int> logins{0};
        std::atomic<int> onlineAtLogin{-1};
    };

    static void OnStatus(void* status, void* user)
    {
        auto* c = static_cast<Ctx*>(user);
        StatusRecorder::Callback(status, &c->recorder);
        const auto deadline = std::chrono::steady_clock::now() + kWait;
        while (c->handle.load() == nullptr && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
        }
        void* handle = c->handle.load();
        const int32_t online = VNOnvifAlarmSubscribe(handle);
        if (int(reinterpret_cast<intptr_t>(status)) != VNNetMsgLoginSuccess) {
            return;
        }
        c->onlineAtLogin = online;
        if (++c->logins == 1) {
            static_cast<ClVNDevice*>(handle)->reconnect();
        } else {
            VNOnvifConnectionStop(&handle);
        }
    }

    Ctx m_ctx;
};

TEST_F(CallbackCallsInTest, QueryReconnectAndStopFromTheStatusCallback)
{
    ASSERT_TRUE(StartSim());
    VNNetConnectionParam param = MakeParam("127.0.0.1", m_sim->Port(), kUser, kPassword, nullptr);
    param.userData = &m_ctx;
    param.statusCallback = &CallbackCallsInTest::OnStatus;
    void* handle = VNOnvifConnectionStart(&param);
    m_handles.push_back(handle);
    m_ctx.handle = handle;
    ASSERT_TRUE(m_ctx.recorder.WaitCode(VNNetMsgLoginSuccess, 2)) << ::testing::PrintToString(m_ctx.recorder.Codes());
    ASSERT_TRUE(ClVNDevice::WaitSessionsEnded(20000));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(m_ctx.recorder.Codes(), (std::vector<int>{VNNetMsgConnectStart, VNNetMsgLoginSuccess, VNNetMsgConnectFail,
                                                        VNNetMsgConnectStart, VNNetMsgLoginSuccess}));
    EXPECT_EQ(m_ctx.onlineAtLogin.load(), 1); // the 101 is applied before the callback sees it
    EXPECT_EQ(VNOnvifAlarmSubscribe(handle), 0); // stopped: no longer a known handle
}

TEST_F(SessionLoopTest, StopReturnsWhileARequestHangsAndNothingIsReportedAfterIt)
{
    ASSERT_TRUE(StartSim());
    onvifsim::OnvifSim& sim = *m_sim;
    sim.SetFault("Media.GetProfiles", onvifsim::Fault::Silence);
    StatusRecorder recorder;
    Connect(recorder);
    ASSERT_TRUE(recorder.WaitCode(VNNetMsgConnectStart));
    while (sim.Operations().size() < 5) { // the session is now waiting for GetProfiles
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    StopAll();
    const std::size_t atStop = recorder.Codes().size();
    ASSERT_TRUE(ClVNDevice::WaitSessionsEnded(20000));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(recorder.Codes().size(), atStop);
}

TEST_F(SessionLoopTest, StopFromInsideAStatusCallbackEndsTheSessionWithoutDeadlock)
{
    ASSERT_TRUE(StartSim());
    struct Ctx {
        void* handle = nullptr;
        std::atomic<bool> started{false};
        std::atomic<int> calls{0};
    } ctx;
    VNNetConnectionParam param = MakeParam("127.0.0.1", m_sim->Port(), kUser, kPassword, nullptr);
    param.userData = &ctx;
    param.statusCallback = [](void*, void* user) {
        auto* c = static_cast<Ctx*>(user);
        ++c->calls;
        // The first status can come before the start has handed its handle back.
        while (!c->started.load()) {
            std::this_thread::yield();
        }
        VNOnvifConnectionStop(&c->handle);
    };
    ctx.handle = VNOnvifConnectionStart(&param);
    ctx.started = true;
    for (int i = 0; i < 4000 && ctx.calls.load() == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(ClVNDevice::WaitSessionsEnded(20000));
    EXPECT_EQ(ctx.calls.load(), 1);
    EXPECT_EQ(ctx.handle, nullptr);
}

} // namespace
