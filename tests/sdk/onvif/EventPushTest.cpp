// Camera events by push subscription: the consumer address, the Notify posts as cameras send
// them, subscribing again after the camera was away, and the end of the subscription.

#include "EventTestSupport.h"

using namespace onviftest;

namespace {

constexpr const char* kAnswered = "HTTP/1.1 200 OK";

class EventPushTest : public EventSimTest {
protected:
    // Logs in to a camera without a pull point and waits for the synchronised subscription.
    ::testing::AssertionResult Subscribed()
    {
        onvifsim::SimConfig config;
        config.pullPointSupport = false;
        if (::testing::AssertionResult started = StartSim(config); !started) {
            return started;
        }
        m_device = ConnectWithReports();
        return Synchronised(1);
    }

    ::testing::AssertionResult Synchronised(int times)
    {
        if (!WaitUntil([&] { return Count("Events.SetSynchronizationPoint") >= times; })) {
            return ::testing::AssertionFailure() << "not subscribed; calls "
                                                 << ::testing::PrintToString(m_sim->Operations());
        }
        return ::testing::AssertionSuccess();
    }

    std::vector<uint32_t> Statuses() const
    {
        std::vector<uint32_t> statuses;
        for (const Report& r : m_reports.Reports()) {
            statuses.push_back(r.Word(4));
        }
        return statuses;
    }

    ClVNDevice* m_device = nullptr;
};

TEST_F(EventPushTest, SubscribesTheListenerAndReportsOnlyChanges)
{
    ASSERT_TRUE(Subscribed());
    const uint32_t port = m_device->Alarm()->ListenerPort();
    ASSERT_GE(port, 10000u);
    ASSERT_LE(port, 60000u);
    const std::vector<std::string> consumers = m_sim->Events().Consumers();
    ASSERT_EQ(consumers.size(), 1u);
    EXPECT_EQ(consumers[0], "http://127.0.0.1:" + std::to_string(port) + "/onvif_notify_server");
    EXPECT_EQ(Count("Events.PullMessages"), 0);

    for (bool on : {true, true, false}) {
        EXPECT_EQ(m_sim->RaiseMotion(on, UtcSeconds(2020, 1, 1)), std::vector<std::string>{kAnswered});
    }
    ASSERT_TRUE(m_reports.WaitCount(2));
    EXPECT_EQ(Statuses(), (std::vector<uint32_t>{1, 0}));
    const Report first = m_reports.Reports().front();
    EXPECT_EQ(first.type, 191);
    EXPECT_EQ(first.bytes.size(), 552u);
    EXPECT_EQ(first.Word(100), 191u);
    EXPECT_EQ(first.Time(8).hour, 8);
    EXPECT_EQ(first.thread, IoThreadId());
}

TEST_F(EventPushTest, PostsAsCamerasSendThem)
{
    ASSERT_TRUE(Subscribed());
    struct Case {
        const char* name;
        onvifsim::NotifyOptions options;
        const char* answer; // refused posts get a clear answer and are not reported
    };
    onvifsim::NotifyOptions split;
    split.split = true;
    onvifsim::NotifyOptions noLength;
    noLength.withLength = false;
    onvifsim::NotifyOptions announced;
    announced.announced = 200000;
    onvifsim::NotifyOptions noDeclaration;
    noDeclaration.declaration = false;
    const Case cases[] = {
        {"in two pieces", split, kAnswered},
        {"without Content-Length", noLength, "HTTP/1.1 411 Length Required"},
        {"announcing 200000 bytes", announced, "HTTP/1.1 400 Bad Request"},
        {"without an XML declaration", noDeclaration, kAnswered},
    };
    bool on = false;
    std::size_t expected = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        on = !on;
        m_sim->SetNotifyOptions(c.options);
        const std::vector<std::string> answers = m_sim->RaiseMotion(on, UtcSeconds(2020, 1, 1));
        EXPECT_EQ(answers, std::vector<std::string>{c.answer});
        if (c.answer == kAnswered) {
            ++expected;
        } else {
            on = !on;
        }
        // Each answered post was reported before it was answered.
        EXPECT_EQ(m_reports.Reports().size(), expected);
    }
}

TEST_F(EventPushTest, SubscribesAgainWhenTheCameraReturns)
{
    ASSERT_TRUE(Subscribed());
    const uint16_t port = m_sim->Port();
    m_sim->Stop();
    // While the camera is away the renewal fails and the subscription is given up.
    ASSERT_TRUE(WaitUntil([&] { return m_device->Alarm()->SubscriptionReference().empty(); }));
    ASSERT_TRUE(m_sim->Start(port));
    ASSERT_TRUE(Synchronised(2));
    ASSERT_EQ(m_sim->Events().LivePushSubscriptions(), 1);
    EXPECT_EQ(m_sim->Events().Consumers().size(), 2u);
    EXPECT_EQ(m_sim->RaiseMotion(true, UtcSeconds(2020, 1, 1)), std::vector<std::string>{kAnswered});
    ASSERT_TRUE(m_reports.WaitCount(1));
}

TEST_F(EventPushTest, ALoginAfterAReconnectionSubscribesAgain)
{
    ASSERT_TRUE(Subscribed());
    // A stream that lost its camera asks the session for a new login.
    m_device->reconnect();
    ASSERT_TRUE(m_status.WaitCode(VNNetMsgLoginSuccess, 2));
    ASSERT_TRUE(Synchronised(2));
    EXPECT_EQ(m_sim->Events().Consumers().size(), 2u);
    // The first subscription may have outlived the connection: the new login ends it.
    EXPECT_EQ(m_sim->Events().LivePushSubscriptions(), 1);
}

// A subscription the client gives up is ended at the camera, so the camera never posts to
// more than the one the client keeps, and none is left once the session stops.
TEST_F(EventPushTest, ASubscriptionGivenUpIsEndedAtTheCamera)
{
    for (const char* refused : {"Events.Renew", "Events.SetSynchronizationPoint"}) {
        SCOPED_TRACE(refused);
        onvifsim::SimConfig config;
        config.pullPointSupport = false;
        ASSERT_TRUE(StartSim(config));
        m_sim->SetFault(refused, onvifsim::Fault::SenderFault);
        m_device = ConnectWithReports();
        // By the third synchronisation the client has given up two subscriptions.
        ASSERT_TRUE(Synchronised(3));
        EXPECT_LE(m_sim->Events().LivePushSubscriptions(), 1);
        StopAll();
        ASSERT_TRUE(ClVNDevice::WaitSessionsEnded(20000));
        EXPECT_EQ(m_sim->Events().LivePushSubscriptions(), 0) << ::testing::PrintToString(m_sim->Operations());
    }
}

TEST_F(EventPushTest, StoppingUnsubscribesAndLaterPostsAreNotReported)
{
    ASSERT_TRUE(Subscribed());
    const std::string consumer = m_sim->Events().Consumers().front();
    StopAll();
    ASSERT_TRUE(ClVNDevice::WaitSessionsEnded(20000));
    EXPECT_EQ(Count("Events.Unsubscribe"), 1);
    EXPECT_EQ(m_sim->Events().LivePushSubscriptions(), 0);
    const std::string body = onvifsim::SimNotifyPoster::NotifyXml(
        {onvifsim::SimEvent{onvifsim::kMotionTopic, "IsMotion", "true", UtcSeconds(2020, 1, 1)}}, true);
    EXPECT_EQ(onvifsim::SimNotifyPoster::Post(
                  consumer, onvifsim::SimNotifyPoster::Request(consumer, body, onvifsim::NotifyOptions{}), false),
              "");
    EXPECT_TRUE(m_reports.Reports().empty());
}

} // namespace
