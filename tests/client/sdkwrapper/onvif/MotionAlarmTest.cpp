// Motion reports of a logged-in ONVIF camera become "MsgMotionAlarm" messages with the
// time month first; every other report, and reports without data, send nothing.

#include <cstring>
#include <string>
#include <vector>

#include "FakeStartFixture.h"

using namespace onvifwraptest;

namespace {

// Feeds hand-built byte reports straight into the wrapper's alarm callback and checks what reaches
// the page. SetUp logs in with m_recorder as the listener, Report passes bytes to the callback for
// that connection, and the tests parse the recorded JSON. Messages() is read as soon as Report
// returns, without waiting, so the tests rely on delivery within the call. The parameterised suite
// cuts one report to several lengths to pin down how partial data is read.
constexpr uint16_t kMotion = 191;
constexpr uint16_t kDiskStatus = 213;
constexpr std::size_t kSdkMotionBytes = 552;

// A motion report as the ONVIF SDK sends it: status at 4, date and time at 8, then a
// pattern that must not show anywhere in the message.
std::vector<uint8_t> MotionReport(std::size_t size, int32_t status, uint16_t year, uint8_t month, uint8_t day,
                                  uint8_t hour, uint8_t minute, uint8_t second)
{
    // At least 16 bytes are allocated so the writes at offsets 4 to 15 stay in range for a smaller
    // size; the resize below then cuts the report to its real length.
    std::vector<uint8_t> bytes(std::max<std::size_t>(size, 16), 0xA5);
    std::memcpy(&bytes[4], &status, sizeof status);
    // Copied in the host's byte order: on a little-endian machine 2024 (0x07E8) is stored as E8
    // 07.
    std::memcpy(&bytes[8], &year, sizeof year);
    bytes[10] = month;
    bytes[11] = day;
    bytes[12] = hour;
    bytes[13] = minute;
    bytes[14] = second;
    bytes[15] = 0;
    bytes.resize(size);
    return bytes;
}

class OnvifMotionAlarmTest : public FakeStartTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up before the login; a failed assertion in SetUp keeps the test
        // body from running.
        FakeStartTest::SetUp();
        ASSERT_EQ(LoginFake(m_recorder), 0);
    }

    void Report(uint16_t type, const std::vector<uint8_t>& bytes)
    {
        onvif_connection::alarm_callback_fun(type, const_cast<uint8_t*>(bytes.data()), uint32_t(bytes.size()), Connection());
    }

    PageRecorder m_recorder;
};

TEST_F(OnvifMotionAlarmTest, AMotionReportBecomesOneAlarmWithTheTimeMonthFirst)
{
    Report(kMotion, MotionReport(kSdkMotionBytes, 1, 2024, 3, 5, 7, 8, 9));
    const std::vector<PageMessage> messages = m_recorder.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, "MsgMotionAlarm");
    const Json::Value alarms = Parse(messages[0].text);
    ASSERT_TRUE(alarms.isArray());
    ASSERT_EQ(alarms.size(), 1u);
    const Json::Value& alarm = alarms[0];
    // jsoncpp returns member names sorted, so this comparison also fails if the alarm gains an
    // extra key.
    EXPECT_EQ(alarm.getMemberNames(), (std::vector<std::string>{"AlarmTime", "Channel", "Status"}));
    EXPECT_EQ(alarm["AlarmTime"].asString(), "03-05-2024 07:08:09");
    ASSERT_TRUE(alarm["Channel"].isInt());
    // The report is filled with 0xA5 outside its known fields, so a channel taken from those bytes
    // would not be 0.
    EXPECT_EQ(alarm["Channel"].asInt(), 0);
    ASSERT_TRUE(alarm["Status"].isInt());
    EXPECT_EQ(alarm["Status"].asInt(), 1);
}

// `status` is what goes into the report, not always what comes out: a cut report may carry only
// part of it. `time` is the expected AlarmTime text.
struct ReportCase {
    const char* name;
    std::size_t size;
    int32_t status;
    const char* time;
};

// The status is read as a signed number; what a short report lacks reads as zero and
// what a long one carries beyond the record is not read.
const ReportCase kCases[] = {
    {"Sdk", kSdkMotionBytes, 0, "12-31-1999 23:59:58"},
    {"NegativeStatus", kSdkMotionBytes, -2, "12-31-1999 23:59:58"},
    {"Record", 616, 7, "12-31-1999 23:59:58"},
    {"Longer", 4096, 7, "12-31-1999 23:59:58"},
    {"StatusAndTimeOnly", 16, 3, "12-31-1999 23:59:58"},
    {"NoSecond", 14, 3, "12-31-1999 23:59:00"},
    {"StatusOnly", 8, 5, "00-00-0000 00:00:00"},
    {"HalfStatus", 6, 0x12345678, "00-00-0000 00:00:00"},
    {"Empty", 0, 0, "00-00-0000 00:00:00"},
};

class OnvifMotionReportSizeTest : public OnvifMotionAlarmTest, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(OnvifMotionReportSizeTest, ReadsTheReportThroughAZeroedRecord)
{
    const ReportCase& c = GetParam();
    std::vector<uint8_t> bytes = MotionReport(std::max<std::size_t>(c.size, 16), c.status, 1999, 12, 31, 23, 59, 58);
    // Shrinking a vector keeps its buffer, so in practice "Empty" passes a non-null pointer with
    // length 0. That still yields an alarm full of zeros, unlike a null pointer, which sends
    // nothing.
    bytes.resize(c.size);
    int32_t status = 0;
    // Works out the expected status from the bytes that survived the cut. With size 6 only two
    // bytes are copied, so 0x12345678 becomes 0x5678 on a little-endian machine; with size 0 or 4
    // nothing is copied and it stays 0.
    std::memcpy(&status, bytes.data() + 4, std::min<std::size_t>(c.size > 4 ? c.size - 4 : 0, sizeof status));
    Report(kMotion, bytes);
    const std::vector<PageMessage> messages = m_recorder.Messages();
    ASSERT_EQ(messages.size(), 1u);
    const Json::Value alarm = Parse(messages[0].text)[0];
    EXPECT_EQ(alarm["AlarmTime"].asString(), c.time);
    EXPECT_EQ(alarm["Status"].asInt(), status);
    EXPECT_EQ(alarm["Channel"].asInt(), 0);
}

// The case name becomes part of the test name, so each new entry needs a unique one made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Sizes, OnvifMotionReportSizeTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ReportCase>& info) { return info.param.name; });

TEST_F(OnvifMotionAlarmTest, DiskStatusAndOtherReportsSendNothing)
{
    std::vector<uint8_t> disk(44, 0);
    disk[0] = 1;
    std::memcpy(&disk[4], "HDD-SERIAL", 10);
    Report(kDiskStatus, disk);
    // Includes both neighbours of kMotion (190 and 192) and both ends of the 16-bit range. The
    // bytes are a valid motion report each time, so only the type can hold the alarm back.
    for (uint16_t type : {uint16_t(0), uint16_t(187), uint16_t(190), uint16_t(192), uint16_t(610), uint16_t(65535)}) {
        Report(type, MotionReport(kSdkMotionBytes, 1, 2024, 3, 5, 7, 8, 9));
    }
    EXPECT_TRUE(m_recorder.Messages().empty());
}

TEST_F(OnvifMotionAlarmTest, AReportWithoutDataSendsNothing)
{
    // A null pointer is refused whatever the length says, with a full size as well as with 0.
    onvif_connection::alarm_callback_fun(kMotion, nullptr, uint32_t(kSdkMotionBytes), Connection());
    onvif_connection::alarm_callback_fun(kMotion, nullptr, 0, Connection());
    EXPECT_TRUE(m_recorder.Messages().empty());
}

TEST_F(OnvifMotionAlarmTest, AConnectionWithoutAnAlarmCallbackSendsNoAlarm)
{
    PageRecorder statusesOnly;
    // Logs in again with a null alarm callback. The report then reaches neither listener, so the
    // earlier login's callback is not used as a fallback.
    ASSERT_EQ(LoginFake(statusesOnly, &PageRecorder::Status, nullptr), 0);
    Report(kMotion, MotionReport(kSdkMotionBytes, 1, 2024, 3, 5, 7, 8, 9));
    EXPECT_TRUE(statusesOnly.Messages().empty());
    EXPECT_TRUE(m_recorder.Messages().empty());
}

} // namespace
