// Camera events by pull point: reports 191 and 213 in the camera's local time, renewals and
// new pull points, the unsubscription at the end.

#include "EventTestSupport.h"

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
    EXPECT_TRUE(WaitUntil([&] { return m_sim->Events().LastPullTimeout() == "PT20S"; }))
        << m_sim->Events().LastPullTimeout();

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
