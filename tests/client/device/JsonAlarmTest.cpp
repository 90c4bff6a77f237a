// Alarms and channel states that other vendors' devices report as JSON: an alarm opens with
// its first report, later reports only refresh it, and it closes once no report has come for
// 36 seconds; each kind of alarm of a channel opens and closes on its own.
#include "DevParamTestSupport.h"

#include <QElapsedTimer>
#include <QTest>

using namespace devparamtest;

namespace {

// The expiry timer runs in real milliseconds, while the age of an alarm is measured on the
// injected clock, so a test moves that clock by many seconds and waits only a few ticks.
constexpr int kFastTickMs = 5;

// Member order matters: the log is built from the wrap, so the wrap must be declared first, and
// the clock callback reads the fixture's time through this. Time stands still unless a test moves
// it, which makes the 36-second limit exact.
class JsonAlarmTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        useTestSettings();
        now = QDateTime(QDate(2026, 6, 1), QTime(12, 0, 0));
        wrap.setClock([this] { return now; });
        // The clock and the interval are set before the login, so init already runs with both.
        wrap.setExpiryInterval(kFastTickMs);
        // Two channels make 0 and 1 valid and 2 the first refused number. No analog count is
        // given, and the video loss test relies on these channels being digital.
        QJsonObject login = loginJson(R"({"ChannelNum": 2})");
        wrap.init(4, login, 3);
    }

    // Sends a one-element alarm array. The time text is month-day-year, so the default means 5
    // March 2024, as the logged time confirms.
    void report(const char* kind, int channel, int status, const char* time = "03-05-2024 07:08:09")
    {
        QByteArray text = QStringLiteral(R"([{"AlarmTime": "%1", "Channel": %2, "Status": %3}])")
                              .arg(QLatin1String(time))
                              .arg(channel)
                              .arg(status)
                              .toUtf8();
        // No length is passed with the text, so its end is the null byte that QByteArray keeps
        // after its data.
        wrap.devAlaramProcess(QString::fromLatin1(kind), text.data());
    }

    // Lets the expiry timer tick a few times.
    QStringList ticks()
    {
        // The wait runs the event loop, without which the timer could not fire. It always lasts
        // the full 30 ms, which suits tests that expect silence.
        QTest::qWait(kFastTickMs * 6);
        return log.take();
    }

    // Waits until the expiry timer has sent something (an empty list after two seconds).
    QStringList firstTick()
    {
        QElapsedTimer waited;
        waited.start();
        // Polling ends as soon as a line appears, so a slow machine only lengthens the wait. The
        // signals of one tick are logged before qWait returns, so they are taken together.
        while (log.lines.isEmpty() && waited.elapsed() < 2000) {
            QTest::qWait(1);
        }
        return log.take();
    }

    QDateTime now;
    VNDevParamWrap wrap;
    ParamSignalLog log{wrap};
};

TEST_F(JsonAlarmTest, MotionOpensOnceAndClosesAfterThirtySixQuietSeconds)
{
    report("MsgMotionAlarm", 0, 1);
    EXPECT_EQ(log.take(), QStringList({"pic 0 191 1", "alarm 0 191 1"}));
    EXPECT_EQ(log.lastAlarmTime, QStringLiteral("2024-03-05 07:08:09"));
    EXPECT_EQ(log.lastPicTime, QStringLiteral("2024-03-05 07:08:09"));
    EXPECT_TRUE(wrap.getRecFlag(0, 191));

    now = now.addSecs(10);
    report("MsgMotionAlarm", 0, 1);
    EXPECT_TRUE(log.take().isEmpty()) << "a report of an open alarm only refreshes it";

    // The refresh came at 10 seconds, so this is second 45: 45 since the opening but only 35 since
    // the last report. The next step makes it 36 and the alarm closes.
    now = now.addSecs(35);
    EXPECT_TRUE(ticks().isEmpty()) << "35 seconds after the last report the alarm is still open";

    now = now.addSecs(1);
    EXPECT_EQ(firstTick(), QStringList({"pic 0 191 0", "alarm 0 191 0"}));
    // The closing time is the device's reported time plus the limit, 07:08:09 + 36 s = 07:08:45,
    // and not the injected clock, which reads 12:00:46.
    EXPECT_EQ(log.lastAlarmTime, QStringLiteral("2024-03-05 07:08:45"));
    EXPECT_FALSE(wrap.getRecFlag(0, 191));
    now = now.addSecs(100);
    EXPECT_TRUE(ticks().isEmpty()) << "a closed alarm closes once";

    report("MsgMotionAlarm", 0, 1);
    EXPECT_EQ(log.take(), QStringList({"pic 0 191 1", "alarm 0 191 1"})) << "and opens again";
}

TEST_F(JsonAlarmTest, EachKindOfAChannelEndsOnItsOwn)
{
    report("MsgMotionAlarm", 0, 1);
    now = now.addSecs(10);
    report("MsgVideoHideAlarm", 0, 1);
    EXPECT_EQ(log.take(), QStringList({"pic 0 191 1", "alarm 0 191 1", "pic 0 207 1", "alarm 0 207 1"}));

    // Motion is now 36 seconds old and closes, while the 207 alarm, opened 10 seconds later, is
    // only 26 seconds old and needs the next step.
    now = now.addSecs(26);
    EXPECT_EQ(firstTick(), QStringList({"pic 0 191 0", "alarm 0 191 0"}));
    now = now.addSecs(10);
    EXPECT_EQ(firstTick(), QStringList({"pic 0 207 0", "alarm 0 207 0"}));
}

TEST_F(JsonAlarmTest, ChannelsExpireInAscendingOrder)
{
    // Channel 1 reports first on purpose: the expected closing order follows the channel number,
    // not the order of arrival.
    report("MsgIOAlarm", 1, 1);
    report("MsgMotionAlarm", 0, 1);
    log.take();
    now = now.addSecs(40);
    EXPECT_EQ(firstTick(), QStringList({"pic 0 191 0", "alarm 0 191 0", "pic 1 192 0", "alarm 1 192 0"}));
}

TEST_F(JsonAlarmTest, VideoLossOfADigitalChannelOnlyShowsThePicture)
{
    report("MsgVLossAlarm", 0, 1);
    EXPECT_EQ(log.take(), QStringList({"pic 0 189 1"}));
    // The channel's own video loss state stays 0, and neither an alarm nor a vloss line is logged.
    EXPECT_EQ(wrap.channelRecord(0)->vLossState, 0);
    now = now.addSecs(36);
    EXPECT_EQ(firstTick(), QStringList({"pic 0 189 0"}));
}

TEST_F(JsonAlarmTest, AFirstReportThatSaysOffIsSentOnceOnly)
{
    report("MsgMotionAlarm", 1, 0);
    EXPECT_EQ(log.take(), QStringList({"pic 1 191 0", "alarm 1 191 0"}));
    now = now.addSecs(36);
    EXPECT_TRUE(ticks().isEmpty()) << "its expiry would be a repeated off";
}

// A new login closes the alarms the last one left open, before its own reports come.
TEST_F(JsonAlarmTest, ALoginClosesTheOpenAlarms)
{
    report("MsgMotionAlarm", 1, 1);
    report("MsgVideoHideAlarm", 0, 1);
    // Two alarms with a pic and an alarm line each give four lines.
    ASSERT_EQ(log.take().size(), 4);
    // Five seconds is far below the limit, so the closing lines can come only from the login.
    now = now.addSecs(5);
    // The new login has one channel, yet the open alarm of channel 1 must still be closed.
    QJsonObject login = loginJson(R"({"ChannelNum": 1})");
    wrap.init(4, login, 3);
    QStringList closed = log.take();
    // Sorting leaves the order in which the login closes the alarms open.
    closed.sort();
    EXPECT_EQ(closed, QStringList({"alarm 0 207 0", "alarm 1 191 0", "pic 0 207 0", "pic 1 191 0"}));
    now = now.addSecs(40);
    EXPECT_TRUE(ticks().isEmpty()) << "nothing is left to expire";
    report("MsgMotionAlarm", 1, 1);
    EXPECT_TRUE(log.take().isEmpty()) << "channel 1 is no channel of the new login";
}

TEST_F(JsonAlarmTest, TheMakersDevicesRunNoExpiry)
{
    VNDevParamWrap own;
    own.setClock([this] { return now; });
    own.setExpiryInterval(kFastTickMs);
    ParamSignalLog ownLog(own);
    QJsonObject login = loginJson(R"({"ChannelNum": 1})");
    // The login type is shared by the whole process, so it is set just for this init and put back
    // to 0 for the other tests.
    Model_ServiceLocator::vn_nLoginType = 1;
    own.init(4, login, 0);
    Model_ServiceLocator::vn_nLoginType = 0;
    QByteArray text(R"([{"AlarmTime": "03-05-2024 07:08:09", "Channel": 0, "Status": 1}])");
    own.devAlaramProcess(QStringLiteral("MsgMotionAlarm"), text.data());
    EXPECT_EQ(ownLog.take(), QStringList({"pic 0 191 1", "alarm 0 191 1"}));
    now = now.addSecs(100);
    QTest::qWait(kFastTickMs * 6);
    EXPECT_TRUE(ownLog.take().isEmpty());
}

TEST_F(JsonAlarmTest, OnlineStatesOfTheChannels)
{
    // The position in the array is the channel number, and the whole report gives one signal.
    QByteArray text(R"([{"online": true}])");
    wrap.setChStatus(text.data());
    EXPECT_EQ(log.take(), QStringList({"state -1 0"}));
    EXPECT_EQ(wrap.getChState(0), 2);

    // The third element lies past the last channel and is ignored, so the table keeps its two
    // records.
    text = R"([{"online": false}, {"online": true}, {"online": true}])";
    wrap.setChStatus(text.data());
    EXPECT_EQ(wrap.getChState(0), -1);
    EXPECT_EQ(wrap.getChState(1), 2);
    EXPECT_EQ(wrap.channelRecordCount(), 2);

    // An element without the field, or one that is no object, sets its channel offline.
    text = R"([{}, 7])";
    wrap.setChStatus(text.data());
    EXPECT_EQ(wrap.getChState(0), -1);
    EXPECT_EQ(wrap.getChState(1), -1);
    log.take();

    text = R"([{"online": true}, {"online": 1}])";
    wrap.setChStatus(text.data());
    EXPECT_EQ(wrap.getChState(0), 2);
    EXPECT_EQ(wrap.getChState(1), -1) << "only a JSON true counts as online";
    log.take();

    const QByteArray before = tableBytes(wrap);
    for (const char* bad : {"not json", "{\"online\": true}", "[{\"online\": true}", ""}) {
        QByteArray b(bad);
        wrap.setChStatus(b.data());
        // A refused text still sends the signal, but the table stays as it was.
        EXPECT_EQ(log.take(), QStringList({"state -1 0"})) << bad;
    }
    wrap.setChStatus(nullptr);
    EXPECT_EQ(log.take(), QStringList({"state -1 0"}));
    EXPECT_EQ(tableBytes(wrap), before);
}

TEST_F(JsonAlarmTest, RefusedAlarmTextsChangeNothing)
{
    // Each text breaks one rule: the JSON form, a whole channel number from 0 to 1, a numeric
    // status that fits an int, or a real date in the expected order. 2147483648 is one more than a
    // 32-bit int holds.
    const char* const texts[] = {
        "not json",
        "",
        R"({"AlarmTime": "03-05-2024 07:08:09", "Channel": 0, "Status": 1})",
        "[1, \"x\", null, []]",
        R"([{"AlarmTime": "03-05-2024 07:08:09", "Channel": -1, "Status": 1}])",
        R"([{"AlarmTime": "03-05-2024 07:08:09", "Channel": 2, "Status": 1}])",
        R"([{"AlarmTime": "03-05-2024 07:08:09", "Channel": 2147483648, "Status": 1}])",
        R"([{"AlarmTime": "03-05-2024 07:08:09", "Channel": "0", "Status": 1}])",
        R"([{"AlarmTime": "03-05-2024 07:08:09", "Channel": 0.5, "Status": 1}])",
        R"([{"AlarmTime": "03-05-2024 07:08:09", "Status": 1}])",
        R"([{"AlarmTime": "03-05-2024 07:08:09", "Channel": 0, "Status": "1"}])",
        R"([{"AlarmTime": "03-05-2024 07:08:09", "Channel": 0, "Status": 1e12}])",
        R"([{"AlarmTime": "2024-03-05 07:08:09", "Channel": 0, "Status": 1}])",
        R"([{"AlarmTime": "13-45-2024 07:08:09", "Channel": 0, "Status": 1}])",
        R"([{"AlarmTime": "03-05-2024 25:08:09", "Channel": 0, "Status": 1}])",
        R"([{"AlarmTime": 20240305, "Channel": 0, "Status": 1}])",
        R"([{"Channel": 0, "Status": 1}])",
        R"([{"AlarmTime": "", "Channel": 0, "Status": 1}])",
    };
    const QByteArray before = tableBytes(wrap);
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        for (const char* kind : {"MsgMotionAlarm", "MsgIOAlarm", "MsgVLossAlarm", "MsgVideoHideAlarm"}) {
            QByteArray b(text);
            wrap.devAlaramProcess(QString::fromLatin1(kind), b.data());
        }
        EXPECT_TRUE(log.take().isEmpty());
        EXPECT_EQ(tableBytes(wrap), before);
    }
    wrap.devAlaramProcess(QStringLiteral("MsgMotionAlarm"), nullptr);
    QByteArray good(R"([{"AlarmTime": "03-05-2024 07:08:09", "Channel": 0, "Status": 1}])");
    // The text is valid here, so the refusal rests on the kind alone, which is matched with its
    // case.
    wrap.devAlaramProcess(QStringLiteral("MsgDiskAlarm"), good.data());
    wrap.devAlaramProcess(QStringLiteral("msgmotionalarm"), good.data());
    EXPECT_TRUE(log.take().isEmpty());
    // Sixty seconds is past the limit, so an alarm opened without a signal would show itself by
    // closing.
    now = now.addSecs(60);
    EXPECT_TRUE(ticks().isEmpty()) << "no refused report opened an alarm";
    EXPECT_EQ(tableBytes(wrap), before);
}

TEST_F(JsonAlarmTest, AGoodElementBesideBadOnesIsTaken)
{
    // The first element names a channel out of range and lacks time and status. Elements are
    // judged one by one, so it does not stop the second.
    QByteArray text(R"([{"Channel": 9}, {"AlarmTime": "03-05-2024 07:08:09", "Channel": 1, "Status": 1}])");
    wrap.devAlaramProcess(QStringLiteral("MsgIOAlarm"), text.data());
    EXPECT_EQ(log.take(), QStringList({"pic 1 192 1", "alarm 1 192 1"}));
}

} // namespace
