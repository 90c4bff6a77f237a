// The time push after a login, and the date-and-time reads and writes it is made of.

#include <cstdlib>
#include <ctime>

#include "OnvifTestSupport.h"
#include "VNParamSystemTime.h"

using namespace onviftest;
using vnonvif::VNNet_SysTemDateAndTime_s;

namespace {

class TimePushTest : public OnvifSimTest {
protected:
    void SetTz(const char* tz)
    {
        setenv("TZ", tz, 1);
        tzset();
    }
    void TearDown() override
    {
        OnvifSimTest::TearDown();
        unsetenv("TZ");
        tzset();
    }

    std::string PushedZone(const char* tz)
    {
        SetTz(tz);
        onvifsim::SimConfig config;
        config.clockOffsetSeconds = 3 * 3600;
        onvifsim::OnvifSim& sim = StartSim(config);
        StatusRecorder recorder;
        Connect(recorder);
        EXPECT_TRUE(recorder.WaitCode(VNNetMsgLoginSuccess));
        for (int i = 0; i < 4000 && sim.ZoneSets() == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(sim.ZoneSets(), 1);
        // The camera's clock now follows the host's.
        EXPECT_LE(std::labs(sim.ClockOffsetSeconds()), 2L);
        return sim.LastZoneSet();
    }
};

TEST_F(TimePushTest, SendsTheHostsZoneWithThePosixSign)
{
    EXPECT_EQ(PushedZone("XXX-05:45"), "CST-05:45");
}

TEST_F(TimePushTest, SendsAWesternZone)
{
    EXPECT_EQ(PushedZone("XXX+03:30"), "CST+03:30");
}

TEST_F(TimePushTest, SendsAValidZeroOffsetZoneOnAHostAtUtc)
{
    EXPECT_EQ(PushedZone("UTC0"), "CST+00:00");
}

TEST_F(TimePushTest, ReadsTheCamerasUtcTimeAsLocalTimeOfItsZone)
{
    std::tm target{};
    target.tm_year = 2024 - 1900;
    target.tm_mon = 2;
    target.tm_mday = 1;
    onvifsim::SimConfig config;
    config.timeZone = "CST-8:00:00";
    config.clockOffsetSeconds = long(timegm(&target) - std::time(nullptr));
    onvifsim::OnvifSim& sim = StartSim(config);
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

TEST_F(TimePushTest, AManualWriteFromTheRecordSwapsTheSignAndSendsUtc)
{
    onvifsim::OnvifSim& sim = StartSim();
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
    EXPECT_LE(std::labs(sim.ClockOffsetSeconds() - long(timegm(&expected) - std::time(nullptr))), 2L);
}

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
    boost::local_time::time_zone_ptr zone(new boost::local_time::posix_time_zone("CST+8"));
    EXPECT_TRUE(CVNParamSystemTime::get_utc_to_local(ptime(boost::posix_time::not_a_date_time), zone)
                    .is_not_a_date_time());
    const ptime utc(boost::gregorian::date(2024, 3, 1), boost::posix_time::hours(0));
    const ptime local = CVNParamSystemTime::get_utc_to_local(utc, zone);
    EXPECT_EQ(local.time_of_day().hours(), 8);
    EXPECT_EQ(CVNParamSystemTime::get_local_to_utc(local, zone), utc);
}

} // namespace
