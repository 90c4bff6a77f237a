// The time push after a login, and the date-and-time reads and writes it is made of.

#include <cstdlib>
#include <ctime>

#include "OnvifTestSupport.h"
#include "ParamHelpers.h"
#include "VNParamSystemTime.h"

using namespace onviftest;
using vnonvif::VNNet_SysTemDateAndTime_s;

namespace {

// Runs a login against a camera with a wrong clock and checks the zone and time the session
// pushes. The zone comes from the host's TZ setting, which belongs to the whole process, so the
// fixture sets it per test and removes it afterwards.
class TimePushTest : public OnvifSimTest {
protected:
    void SetTz(const char* tz)
    {
        // The 1 overwrites a TZ that is already set, and tzset makes the C library take up the new
        // value.
        setenv("TZ", tz, 1);
        tzset();
    }
    void TearDown() override
    {
        OnvifSimTest::TearDown();
        // Without this the zone of one test would carry over into later tests in the same process.
        unsetenv("TZ");
        tzset();
    }

    // Logs in to a camera whose clock is three hours away with the host in zone tz and
    // gives the zone text the session pushed.
    ::testing::AssertionResult PushedZone(const char* tz, std::string& zone)
    {
        // The zone has to be in place before the login, because the push follows it without
        // further action from the test.
        SetTz(tz);
        onvifsim::SimConfig config;
        // Three hours is far beyond the two seconds allowed below, so a push that leaves the clock
        // alone cannot pass.
        config.clockOffsetSeconds = 3 * 3600;
        ::testing::AssertionResult started = StartSim(config);
        if (!started) {
            return started;
        }
        onvifsim::OnvifSim& sim = *m_sim;
        StatusRecorder recorder;
        Connect(recorder);
        if (!recorder.WaitCode(VNNetMsgLoginSuccess)) {
            return ::testing::AssertionFailure() << "no login; statuses " << ::testing::PrintToString(recorder.Codes());
        }
        // The push comes after the login is reported, so the test waits for it: up to 4000 rounds
        // of 5 ms, about 20 seconds, ending early at the first zone write.
        for (int i = 0; i < 4000 && sim.ZoneSets() == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Fails both when the wait ran out without a write and when more than one has arrived.
        if (sim.ZoneSets() != 1) {
            return ::testing::AssertionFailure() << sim.ZoneSets() << " zone writes, wanted 1";
        }
        // The camera's clock now follows the host's.
        if (std::labs(sim.ClockOffsetSeconds()) > 2L) {
            return ::testing::AssertionFailure() << "camera clock still " << sim.ClockOffsetSeconds() << " s away";
        }
        zone = sim.LastZoneSet();
        return ::testing::AssertionSuccess();
    }
};

// In POSIX zone text a minus means east of Greenwich, so XXX-05:45 is 5 h 45 min ahead of UTC. The
// sign and the minutes must survive, while the host's zone name is replaced by CST.
TEST_F(TimePushTest, SendsTheHostsZoneWithThePosixSign)
{
    std::string zone;
    ASSERT_TRUE(PushedZone("XXX-05:45", zone));
    EXPECT_EQ(zone, "CST-05:45");
}

TEST_F(TimePushTest, SendsAWesternZone)
{
    std::string zone;
    ASSERT_TRUE(PushedZone("XXX+03:30", zone));
    EXPECT_EQ(zone, "CST+03:30");
}

// The host's text has neither sign nor minutes here, and the pushed text must still have the full
// form with both.
TEST_F(TimePushTest, SendsAValidZeroOffsetZoneOnAHostAtUtc)
{
    std::string zone;
    ASSERT_TRUE(PushedZone("UTC0", zone));
    EXPECT_EQ(zone, "CST+00:00");
}

// The camera stands at 2024-03-01 00:00 UTC in a zone eight hours ahead, so the record must read
// 08:00 on the same day, with the zone text unchanged.
TEST_F(TimePushTest, ReadsTheCamerasUtcTimeAsLocalTimeOfItsZone)
{
    std::tm target{};
    target.tm_year = 2024 - 1900;
    target.tm_mon = 2;
    target.tm_mday = 1;
    onvifsim::SimConfig config;
    config.timeZone = "CST-8:00:00";
    // The simulator takes a distance from the present time, so the wanted time is given as target
    // minus now. timegm reads the fields as UTC whatever the host's zone; months count from 0, so
    // 2 is March.
    config.clockOffsetSeconds = long(timegm(&target) - std::time(nullptr));
    ASSERT_TRUE(StartSim(config));
    onvifsim::OnvifSim& sim = *m_sim;
    CVNParamSystemTime mapper;
    mapper.init("http://127.0.0.1:" + std::to_string(sim.Port()) + "/onvif/device_service", "127.0.0.1",
                sim.Port(), kUser, kPassword, Profile_info_s{});
    VNNet_SysTemDateAndTime_s record{};
    ASSERT_TRUE(mapper.Get_Dev_SystemDateTime(record));
    EXPECT_STREQ(record.zone, "CST-8:00:00");
    EXPECT_EQ(record.year, 2024u);
    EXPECT_EQ(record.month, 3);
    EXPECT_EQ(record.day, 1);
    EXPECT_EQ(record.hour, 8);
    EXPECT_EQ(record.dateTimeType, 0);
    EXPECT_EQ(record.verodiStandard, 0);
}

// A record to be written carries the opposite sign to the camera's text: CST+08:00 goes out as
// CST-08:00. Its 08:00 is local time, so the camera must be set to 00:00 UTC.
TEST_F(TimePushTest, AManualWriteFromTheRecordSwapsTheSignAndSendsUtc)
{
    ASSERT_TRUE(StartSim());
    onvifsim::OnvifSim& sim = *m_sim;
    CVNParamSystemTime mapper;
    mapper.init("http://127.0.0.1:" + std::to_string(sim.Port()) + "/onvif/device_service", "127.0.0.1",
                sim.Port(), kUser, kPassword, Profile_info_s{});
    VNNet_SysTemDateAndTime_s record{};
    std::strcpy(record.zone, "CST+08:00");
    record.zoneSource = 0;
    record.year = 2024;
    record.month = 3;
    record.day = 1;
    record.hour = 8;
    ASSERT_TRUE(mapper.Set_Dev_SystemDateTime(record));
    EXPECT_EQ(sim.LastZoneSet(), "CST-08:00");
    std::tm expected{};
    expected.tm_year = 2024 - 1900;
    expected.tm_mon = 2;
    expected.tm_mday = 1;
    // Compares distances from the present time. The two seconds allow for the time that passes
    // between the write and this check.
    EXPECT_LE(std::labs(sim.ClockOffsetSeconds() - long(timegm(&expected) - std::time(nullptr))), 2L);
}

// Only the first sign changes, so A+1-2 becomes A-1-2, and text without a sign comes back as it
// was.
TEST(SystemTimeTest, SwapFirstSign)
{
    EXPECT_EQ(CVNParamSystemTime::SwapFirstSign("CST-8:00:00"), "CST+8:00:00");
    EXPECT_EQ(CVNParamSystemTime::SwapFirstSign("CST+08:00"), "CST-08:00");
    EXPECT_EQ(CVNParamSystemTime::SwapFirstSign("A+1-2"), "A-1-2");
    EXPECT_EQ(CVNParamSystemTime::SwapFirstSign("GMT0"), "GMT0");
}

TEST(SystemTimeTest, UtcAndLocalConversionsKeepSpecialValues)
{
    using boost::posix_time::ptime;
    // Boost reads the sign the other way round from POSIX: CST+8 is eight hours ahead of UTC,
    // which is why 00:00 UTC becomes 08:00 below.
    boost::local_time::time_zone_ptr zone(new boost::local_time::posix_time_zone("CST+8"));
    EXPECT_TRUE(get_utc_to_local(ptime(boost::posix_time::not_a_date_time), zone)
                    .is_not_a_date_time());
    const ptime utc(boost::gregorian::date(2024, 3, 1), boost::posix_time::hours(0));
    const ptime local = get_utc_to_local(utc, zone);
    EXPECT_EQ(local.time_of_day().hours(), 8);
    // Converting back must give exactly the starting time, so the two functions have to apply the
    // same offset in opposite directions.
    EXPECT_EQ(get_local_to_utc(local, zone), utc);
}

} // namespace
