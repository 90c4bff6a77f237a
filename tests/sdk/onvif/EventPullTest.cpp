// Camera events by pull point: reports 191 and 213 in the camera's local time, renewals and
// new pull points, the unsubscription at the end.

#include "EventTestSupport.h"

#include <chrono>
#include <thread>

#include "OnvifTiming.h"

using namespace onviftest;

namespace {

constexpr std::size_t kStatusOffset = 4;
constexpr std::size_t kTimeOffset = 8;
constexpr std::size_t kKindOffset = 100;

class EventPullTest : public EventSimTest {
protected:
    // Logs in and waits for the first pull point.
    ::testing::AssertionResult Subscribed()
    {
        onvifsim::SimConfig config;
        config.timeZone = "GMT0";
        if (::testing::AssertionResult started = StartSim(config); !started) {
            return started;
        }
        ConnectWithReports();
        if (!WaitUntil([&] { return Count("Events.PullMessages") >= 1; })) {
            return ::testing::AssertionFailure() << "no pull; calls " << ::testing::PrintToString(m_sim->Operations());
        }
        return ::testing::AssertionSuccess();
    }
};

TEST_F(EventPullTest, MotionBecomesReport191InTheCamerasLocalTime)
{
    ASSERT_TRUE(Subscribed());
    // The host at UTC+8 set the camera's zone before the first cycle.
    EXPECT_EQ(m_sim->LastZoneSet(), "CST-08:00");
    // The simulator counts a pull before it reads the pull's timeout.
    EXPECT_TRUE(WaitUntil([&] { return m_sim->Events().LastPullTimeout() == VNAlarm::PullTimeout(); }))
        << m_sim->Events().LastPullTimeout();
    EXPECT_EQ(VNAlarm::PullTimeout(), "PT1S") << "50 s at the tests' time scale";

    m_sim->RaiseMotion(true, UtcSeconds(2020, 1, 1));
    ASSERT_TRUE(m_reports.WaitCount(1));
    const Report report = m_reports.Reports().front();
    EXPECT_EQ(report.type, 191);
    EXPECT_EQ(report.bytes.size(), 552u);
    EXPECT_EQ(report.Word(kStatusOffset), 1u);
    EXPECT_EQ(report.Word(kKindOffset), 191u);
    const DateTime time = report.Time(kTimeOffset);
    EXPECT_EQ(time.year, 2020);
    EXPECT_EQ(time.month, 1);
    EXPECT_EQ(time.day, 1);
    EXPECT_EQ(time.hour, 8);
    EXPECT_EQ(time.minute, 0);
    EXPECT_EQ(time.second, 0);
    EXPECT_EQ(report.thread, IoThreadId());
}

TEST_F(EventPullTest, MotionAndDiskFullGiveTwoReportsInOrderAndFalseEndsMotion)
{
    ASSERT_TRUE(Subscribed());
    m_sim->RaiseMotion(true, UtcSeconds(2021, 6, 1, 12));
    m_sim->RaiseDisk(true, "3", UtcSeconds(2021, 6, 1, 12));
    ASSERT_TRUE(m_reports.WaitCount(2));
    m_sim->RaiseMotion(false, UtcSeconds(2021, 6, 1, 12, 0, 5));
    ASSERT_TRUE(m_reports.WaitCount(3));
    const std::vector<Report> reports = m_reports.Reports();
    EXPECT_EQ(reports[0].type, 191);
    EXPECT_EQ(reports[0].Word(kStatusOffset), 1u);
    ASSERT_EQ(reports[1].type, 213);
    ASSERT_EQ(reports[1].bytes.size(), 44u);
    EXPECT_EQ(reports[1].Word(0), 4u);
    EXPECT_STREQ(reinterpret_cast<const char*>(reports[1].bytes.data() + 4), "3");
    EXPECT_EQ(reports[1].Time(36).hour, 20);
    EXPECT_EQ(reports[2].type, 191);
    EXPECT_EQ(reports[2].Word(kStatusOffset), 0u);
    EXPECT_EQ(reports[2].Time(kTimeOffset).second, 5);
}

TEST_F(EventPullTest, AStartAndItsEndInOnePullGiveTwoReports)
{
    ASSERT_TRUE(Subscribed());
    const auto motion = [](const char* value, std::time_t utc) {
        return onvifsim::SimEvent{onvifsim::kMotionTopic, "IsMotion", value, utc};
    };
    m_sim->RaiseEvents({motion("true", UtcSeconds(2022, 3, 1, 10)), motion("true", UtcSeconds(2022, 3, 1, 10, 0, 1)),
                        motion("false", UtcSeconds(2022, 3, 1, 10, 0, 4))});
    ASSERT_TRUE(m_reports.WaitCount(2));
    // A later pull that brings nothing must not add to them.
    const int pulls = Count("Events.PullMessages");
    ASSERT_TRUE(WaitUntil([&] { return Count("Events.PullMessages") >= pulls + 1; }));
    const std::vector<Report> reports = m_reports.Reports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].Word(kStatusOffset), 1u);
    EXPECT_EQ(reports[0].Time(kTimeOffset).second, 0);
    EXPECT_EQ(reports[1].Word(kStatusOffset), 0u);
    EXPECT_EQ(reports[1].Time(kTimeOffset).second, 4);
}

TEST_F(EventPullTest, AFailedRenewMakesANewPullPoint)
{
    ASSERT_TRUE(Subscribed());
    m_sim->SetFault("Events.Renew", onvifsim::Fault::SenderFault);
    ASSERT_TRUE(WaitUntil([&] { return Count("Events.CreatePullPointSubscription") >= 2; }));
    m_sim->ClearFaults();
    // Two renewals in a row: the session holds its new pull point again.
    const int renewals = Count("Events.Renew");
    ASSERT_TRUE(WaitUntil([&] { return Count("Events.Renew") >= renewals + 2; }));
    const int pullPoints = Count("Events.CreatePullPointSubscription");
    m_sim->RaiseMotion(true, UtcSeconds(2020, 1, 1));
    ASSERT_TRUE(m_reports.WaitCount(1));
    EXPECT_EQ(m_reports.Reports().front().type, 191);
    EXPECT_EQ(Count("Events.CreatePullPointSubscription"), pullPoints);
}

// At the real timing: the session passes 22 s apart, a pull held up to 50 s. A pull is
// outstanding again as soon as the last one was answered, so an event that follows another
// is not left waiting for the next pass.
TEST_F(EventPullTest, EachEventIsReportedWithinTwoSecondsIndependentOfTheSessionPass)
{
    OnvifTiming::SetScale(1);
    ASSERT_TRUE(Subscribed());
    using Clock = std::chrono::steady_clock;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const Clock::time_point raised = Clock::now();
        m_sim->RaiseMotion(i % 2 == 0, UtcSeconds(2020, 1, 1, 0, 0, i));
        ASSERT_TRUE(m_reports.WaitCount(std::size_t(i) + 1));
        EXPECT_LT(Clock::now() - raised, std::chrono::seconds(2));
    }
}

// A quiet camera that holds its pulls is asked no more often than the session passes asked
// it (one pull held up to 20 s and one renewal per pass, the passes 22 s apart): one pull,
// held for its time-out, and one renewal.
TEST_F(EventPullTest, AQuietCameraIsAskedNoMoreOftenThanOncePerPass)
{
    ASSERT_TRUE(Subscribed());
    auto asked = [&] {
        return Count("Events.PullMessages") + Count("Events.Renew") + Count("Events.CreatePullPointSubscription");
    };
    const int before = asked();
    const auto window = std::chrono::milliseconds(4000);
    std::this_thread::sleep_for(window);
    const int requests = asked() - before;
    const double passMs = double(OnvifTiming::Ms(OnvifTiming::kSessionWaitMs) + OnvifTiming::Ms(20000));
    const double earlier = 2.0 * double(window.count()) / passMs;
    EXPECT_LE(requests, int(earlier) + 1) << "requests in the window, the session passes made " << earlier;
    EXPECT_GE(requests, 2) << "the pull goes on";
    EXPECT_EQ(Count("Events.CreatePullPointSubscription"), 1) << "the pull point is kept";
}

// A camera that answers a pull at once, empty, is asked again only after the pull's
// time-out.
TEST_F(EventPullTest, ACameraThatAnswersEmptyPullsAtOnceIsNotAskedFaster)
{
    ASSERT_TRUE(Subscribed());
    m_sim->Events().SetPullHold(false);
    const int before = Count("Events.PullMessages");
    std::this_thread::sleep_for(std::chrono::milliseconds(3000));
    EXPECT_LE(Count("Events.PullMessages") - before, 4) << "pulls in 3 s, one per 1 s time-out";
}

TEST_F(EventPullTest, StoppingUnsubscribesAndReportsNoMore)
{
    ASSERT_TRUE(Subscribed());
    StopAll();
    ASSERT_TRUE(ClVNDevice::WaitSessionsEnded(20000));
    EXPECT_EQ(Count("Events.Unsubscribe"), 1);
    m_sim->RaiseMotion(true, UtcSeconds(2020, 1, 1));
    EXPECT_TRUE(m_reports.Reports().empty());
}

} // namespace
