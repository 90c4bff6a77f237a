// Fixed-layout status and alarm reports: what each one stores in the channel table and which
// signals it sends, including the rule that repeated "off"s stay silent and the refusal of
// reports too short for the fields they are read at.
#include "DevParamTestSupport.h"

#include <functional>

using namespace devparamtest;

namespace {

// Recorders that report alarms as channel masks and the newer one-channel status layout.
const char* const kNvr4 = R"({"ChannelNum": 4, "AnalogChNum": 0, "GetAlarmChns": 1})";
// Has more than 32 channels, so that a channel such as 35 lies beyond the first 32-bit mask word.
const char* const kNvr40 = R"({"ChannelNum": 40, "AnalogChNum": 0, "GetAlarmChns": 1})";
// Leaves room for channels up to 70, which the 610 rows put into the later bit words and recording
// bytes.
const char* const kNvr128 = R"({"ChannelNum": 128, "AnalogChNum": 0, "GetAlarmChns": 1})";
// Older devices: one channel per alarm report, older status layout.
const char* const kDvr4 = R"({"ChannelNum": 4, "AnalogChNum": 4})";
// Mixed recorder: the video-loss rows expect channels 0 and 1 to count as analog and channel 2 as
// digital.
const char* const kHybrid4 = R"({"ChannelNum": 4, "AnalogChNum": 2})";
const char* const kCameraAbilities = R"({"ChannelNum": 1, "GetAlarmChns": 1})";

// One report to feed: its message number, such as 191 or 610, and its raw bytes.
struct Step {
    int kind;
    QByteArray bytes;
};

// One row of the table. It runs on a wrapper of its own: login, the earlier steps, then the report
// whose signals are compared.
struct ReportCase {
    const char* name;
    int devType;
    const char* login;
    std::vector<Step> before; // signals of these steps are not checked
    Step report;
    // The complete list in sending order, so an empty list demands silence.
    QStringList expected;
    std::function<bool(VNDevParamWrap&)> check; // optional: the stored state afterwards
};

// Puts one state byte per disk from byte 36 on, in list order. The list {0, 0, 3} sets byte 38,
// which is why a report cut to 39 bytes still yields "hdd 3".
QByteArray withHdd(std::initializer_list<int> disks)
{
    QByteArray b = allStatus();
    int i = 0;
    for (int d : disks) {
        b[36 + i++] = static_cast<char>(d);
    }
    return b;
}

// Bit n of the word at byte 32 stands for the video loss of channel n, so 0x2 is a loss on channel
// 1 alone.
QByteArray vlossReport(uint32_t bits)
{
    QByteArray b = allStatus();
    put32(b, 32, bits);
    return b;
}

class StatusReportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        useTestSettings();
        // The login type is global, not part of a wrapper, so it must be set before a wrapper is
        // used and put back in TearDown; otherwise it would leak into later tests of the same
        // process.
        Model_ServiceLocator::vn_nLoginType = 1;
    }
    void TearDown() override { Model_ServiceLocator::vn_nLoginType = 0; }
};

TEST_F(StatusReportTest, ReportsAsATable)
{
    // Both low masks stay empty, so the signals can come only from the two words written next.
    // Channel 35 is 32 + 3, hence bit 3 in a word that starts at channel 32; one word names the
    // channel and the other gives its state.
    QByteArray channel35 = longAlarm(0, 0);
    put32(channel35, 28, 1u << 3);
    put32(channel35, 60, 1u << 3);

    // Byte 448 belongs to channel 32, so 448 + 8 is channel 40 and 448 + 38 is channel 70.
    // Distinct values show that neither is read from the other's place.
    QByteArray records128 = allStatus();
    records128[448 + 8] = 5;
    records128[448 + 38] = 7;

    // Pairs of enable and status words. Motion has every status bit set but no enable, so it must
    // be stored as 0, while the enabled recording keeps its status 3.
    QByteArray cameraMotion = allStatus();
    put32(cameraMotion, 16, 0);          // MotionEnable
    put32(cameraMotion, 20, 0xFFFFFFFF); // MotionStatus
    put32(cameraMotion, 8, 1);           // RecordEnable
    put32(cameraMotion, 12, 3);          // RecordStatus
    put32(cameraMotion, 1408, 1);        // PirEnable
    put32(cameraMotion, 1412, 1);        // PirStatus

    // One bit per kind of state, each in a word with a different first channel. The words at 384,
    // 416 and 704 start at channel 32, so bit 1 at 384 is channel 33, the second word from 416
    // starts at channel 64, and bit 31 at 704 is channel 63.
    QByteArray bits610 = allStatus();
    put32(bits610, 20, 1u << 2);        // motion of channel 2
    put32(bits610, 384, 1u << 1);       // motion of channel 33
    put32(bits610, 416 + 4, 1u << 0);   // I/O of channel 64
    put32(bits610, 704, 1u << 31);      // PIR of channel 63
    bits610[300 + 3] = 4;               // recording state of channel 3

    // In the expected lines "pic" and "alarm" give channel, code and state. A report of state
    // 0x101 shows how they differ: "pic" carries 1, "alarm" the full 257. An "on" is sent even
    // when repeated; an "off" is silent only if the same channel and code were already reported
    // off. The first "off" after login is therefore sent, so "not yet reported" must stay distinct
    // from "off" in the stored state.
    const ReportCase cases[] = {
        {"mask alarm: channels 0 and 2 of four", 3, kNvr4, {}, {191, longAlarm(0x5, 0x4)},
         {"pic 0 191 0", "alarm 0 191 0", "pic 2 191 1", "alarm 2 191 1"},
         [](VNDevParamWrap& w) {
             // Mask 0x5 names channels 0 and 2, and 0x4 turns on channel 2 alone. Channels 1 and 3
             // are not named, so their motion state must stay 0.
             return !w.getRecFlag(0, 191) && w.getRecFlag(2, 191) && w.channelRecord(1)->motionState == 0 &&
                    w.channelRecord(3)->motionState == 0;
         }},
        {"mask alarm again: only the channel that is on", 3, kNvr4, {{191, longAlarm(0x5, 0x4)}},
         {191, longAlarm(0x5, 0x4)}, {"pic 2 191 1", "alarm 2 191 1"}, nullptr},
        {"mask alarm ends: a change is sent", 3, kNvr4, {{191, longAlarm(0x5, 0x4)}}, {191, longAlarm(0x4, 0x0)},
         {"pic 2 191 0", "alarm 2 191 0"}, [](VNDevParamWrap& w) { return !w.getRecFlag(2, 191); }},
        {"mask alarm of channel 35 from the word arrays", 3, kNvr40, {}, {192, channel35},
         {"pic 35 192 1", "alarm 35 192 1"}, [](VNDevParamWrap& w) { return w.getRecFlag(35, 192); }},
        {"code 251 with flags 0x28 is 215", 3, kNvr4, {}, {251, longAlarm(0x1, 0x1, 0x28)},
         {"pic 0 215 1", "alarm 0 215 1"}, [](VNDevParamWrap& w) { return w.channelRecord(0)->alarmStates[3] == 1; }},
        {"code 251 with flags 0x24 is 216", 3, kNvr4, {}, {251, longAlarm(0x1, 0x1, 0x24)},
         {"pic 0 216 1", "alarm 0 216 1"}, [](VNDevParamWrap& w) { return w.channelRecord(0)->alarmStates[4] == 1; }},
        {"code 251 without flags is stored nowhere", 3, kNvr4, {}, {251, longAlarm(0x1, 0x1, 0)}, {}, nullptr},
        {"codes 272 and 861 share one byte", 3, kNvr4, {{272, longAlarm(0x1, 0x1)}}, {861, longAlarm(0x1, 0x0)},
         {"pic 0 861 0", "alarm 0 861 0"}, [](VNDevParamWrap& w) { return w.channelRecord(0)->alarmStates[0] == 0; }},
        {"code 259 is the mode byte", 3, kNvr4, {}, {259, longAlarm(0x2, 0x2)}, {"pic 1 259 1", "alarm 1 259 1"},
         [](VNDevParamWrap& w) { return w.channelRecord(1)->chnMode == 1; }},
        {"one-channel alarm: the whole state travels", 3, kDvr4, {}, {191, shortAlarm(1, 0x101)},
         {"pic 1 191 1", "alarm 1 191 257"}, [](VNDevParamWrap& w) { return w.getRecFlag(1, 191); }},
        {"one-channel alarm for channel 9 of four is dropped", 3, kDvr4, {}, {191, shortAlarm(9, 1)}, {},
         [](VNDevParamWrap& w) { return !w.getRecFlag(3, 191); }},
        {"one-channel alarm for a negative channel is dropped", 3, kDvr4, {}, {191, shortAlarm(-1, 1)}, {},
         [](VNDevParamWrap& w) { return !w.getRecFlag(3, 191) && !w.getRecFlag(0, 191); }},
        {"one-channel repeated on is sent again", 3, kDvr4, {{192, shortAlarm(2, 1)}}, {192, shortAlarm(2, 1)},
         {"pic 2 192 1", "alarm 2 192 1"}, nullptr},
        {"one-channel repeated off is silent", 3, kDvr4, {{192, shortAlarm(2, 0)}}, {192, shortAlarm(2, 0)}, {},
         nullptr},
        {"the first off of a channel is sent", 3, kDvr4, {}, {187, shortAlarm(2, 0)}, {"pic 2 187 0", "alarm 2 187 0"}, nullptr},
        {"video loss of a digital channel changes nothing", 3, kNvr4, {}, {189, longAlarm(0x1, 0x1)}, {},
         [](VNDevParamWrap& w) { return w.channelRecord(0)->vLossState == 0; }},
        {"video loss of an analog channel", 1, kHybrid4, {}, {189, shortAlarm(1, 1)}, {"pic 1 189 1", "alarm 1 189 1"},
         [](VNDevParamWrap& w) { return w.channelRecord(1)->vLossState == 1; }},
        {"older status layout: channel 4 of four is ignored", 1, kDvr4, {}, {190, channelStatusOld(4, 2, 0)}, {},
         nullptr},
        {"older status layout: channel 1 offline", 1, kDvr4, {}, {190, channelStatusOld(1, -1, 1u << 10)},
         {"state 1 0"},
         [](VNDevParamWrap& w) { return w.getChState(1) == -1 && w.isSupportPTZCtrForCh(1); }},
        {"newer status layout: recording without enable is off", 3, kNvr4, {}, {190, channelStatusNew(1, 2, 1, 0, 0)},
         {"query", "state 1 0"}, [](VNDevParamWrap& w) { return w.getRecordState(1) == 0 && w.getChState(1) == 2; }},
        {"newer status layout: recording enabled", 3, kNvr4, {}, {190, channelStatusNew(1, -1, 1, 1, 0)},
         {"state 1 0"}, [](VNDevParamWrap& w) { return w.getRecordState(1) == 1 && w.getChState(1) == -1; }},
        {"newer status layout: channel beyond the table", 3, kNvr4, {}, {190, channelStatusNew(4, 2, 0, 0, 0)}, {},
         nullptr},
        {"newer status layout: 27 bytes are refused", 3, kNvr4, {}, {190, channelStatusNew(1, 2, 1, 1, 4).left(27)},
         {}, [](VNDevParamWrap& w) { return w.getChState(1) == -1; }},
        {"newer status layout: 28 bytes are enough", 3, kNvr4, {}, {190, channelStatusNew(1, 2, 1, 1, 4).left(28)},
         {"query", "state 1 0"}, [](VNDevParamWrap& w) { return w.channelRecord(1)->Abilities == 4; }},
        {"older status layout: 23 bytes are refused", 1, kDvr4, {}, {190, channelStatusOld(1, -1, 4).left(23)}, {},
         [](VNDevParamWrap& w) { return w.getChState(1) == 2; }},
        {"older status layout: 24 bytes are enough", 1, kDvr4, {}, {190, channelStatusOld(1, -1, 4).left(24)},
         {"state 1 0"}, [](VNDevParamWrap& w) { return w.getChState(1) == -1; }},
        {"all status: the worst disk", 3, kNvr4, {}, {610, withHdd({1, 0, 3, 2, 0, 0, 0, 0})}, {"state -1 1", "hdd 3"},
         nullptr},
        {"all status: all disks 0", 3, kNvr4, {}, {610, withHdd({})}, {"state -1 1", "hdd 0"}, nullptr},
        {"all status: disk 7 when no other is above 1", 3, kNvr4, {}, {610, withHdd({0, 0, 0, 0, 0, 0, 0, 5})},
         {"state -1 1", "hdd 5"}, nullptr},
        {"all status: a short report reads zeros", 3, kNvr4, {}, {610, withHdd({0, 0, 3}).left(39)},
         {"state -1 1", "hdd 3"}, nullptr},
        {"all status: first report after login tells video loss", 1, kDvr4, {}, {610, vlossReport(0x2)},
         {"vloss 1 1", "state -1 1", "hdd 0"}, [](VNDevParamWrap& w) { return w.channelRecord(1)->vLossState == 1; }},
        {"all status: the same report again", 1, kDvr4, {{610, vlossReport(0x2)}}, {610, vlossReport(0x2)},
         {"state -1 1", "hdd 0"}, nullptr},
        {"all status: later changes are not video-loss requests", 1, kDvr4, {{610, vlossReport(0x2)}},
         {610, vlossReport(0x0)}, {"state -1 1", "hdd 0"},
         [](VNDevParamWrap& w) { return w.channelRecord(1)->vLossState == 0; }},
        {"all status: digital channels tell no video loss", 1, kHybrid4, {}, {610, vlossReport(0xF)},
         {"vloss 1 0", "vloss 1 1", "state -1 1", "hdd 0"},
         [](VNDevParamWrap& w) { return w.channelRecord(2)->vLossState == 0; }},
        {"all status: recording states past 32 channels", 3, kNvr128, {}, {610, records128},
         {"state -1 1", "hdd 0"}, [](VNDevParamWrap& w) { return w.getRecordState(40) == 5 && w.getRecordState(70) == 7; }},
        {"all status: state bits of the first word and the word arrays", 3, kNvr128, {}, {610, bits610},
         {"state -1 1", "hdd 0"},
         [](VNDevParamWrap& w) {
             // The codes pick the kind of state: 191 motion, 192 I/O, 187 PIR. Channel 32 must
             // stay off, which would fail if the word at 384 were read one channel too low.
             return w.getRecFlag(2, 191) && w.getRecFlag(33, 191) && w.getRecFlag(64, 192) &&
                    w.getRecFlag(63, 187) && !w.getRecFlag(32, 191) && w.getRecordState(3) == 4;
         }},
        {"all status: a camera without motion enable", 4, kCameraAbilities, {}, {610, cameraMotion}, {"state -1 1", "hdd 0"},
         [](VNDevParamWrap& w) {
             // RecState is 3, the reported status itself and not a mere on/off flag.
             const DevChnStatus* r = w.channelRecord(0);
             return r->motionState == 0 && r->RecState == 3 && r->pirState == 1;
         }},
        {"channel records: three of 200 bytes in 400", 3, kNvr4, {},
         {611, channelRecords({{2, 1, 1}, {-1, 2, 2}, {2, 3, 3}}).left(400)}, {"state -1 0"},
         [](VNDevParamWrap& w) {
             // 400 bytes hold two whole records, so the third is not read and channel 2 keeps -1.
             // Channel 1 reports -1 as well, which equals its value before the report; its
             // Abilities and chnMode are what prove that the second record was stored.
             return w.getChState(0) == 2 && w.getChState(1) == -1 && w.getChState(2) == -1 &&
                    w.channelRecord(1)->Abilities == 2 && w.channelRecord(1)->chnMode == 2;
         }},
        {"channel records: more records than channels", 3, kNvr4, {},
         {611, channelRecords({{2}, {2}, {2}, {2}, {-1}, {-1}})}, {"state -1 0"},
         [](VNDevParamWrap& w) { return w.getChState(3) == 2 && w.channelRecordCount() == 4; }},
        {"channel records: 184-byte records are refused", 3, kNvr4, {}, {611, channelRecords({{2}, {2}}, 184)}, {},
         [](VNDevParamWrap& w) { return w.getChState(0) == -1; }},
        {"channel records: 185-byte records are read", 3, kNvr4, {}, {611, channelRecords({{2, 0, 9}, {2}}, 185)},
         {"state -1 0"}, [](VNDevParamWrap& w) { return w.getChState(1) == 2 && w.channelRecord(0)->chnMode == 9; }},
        {"channel records: a too small record size in a shorter report", 3, kNvr4, {},
         {611, channelRecords({{2}}, 150).left(100)}, {}, nullptr},
        {"channel records: shorter than one record", 3, kNvr4, {}, {611, channelRecords({{2}}).left(199)},
         {"state -1 0"}, [](VNDevParamWrap& w) { return w.getChState(0) == -1; }},
    };
    for (const ReportCase& c : cases) {
        // Failed expectations do not stop the loop, so the row's name is needed to tell which one
        // failed.
        SCOPED_TRACE(c.name);
        // A new wrapper for each row, because the repeat rule and the first 610 after login depend
        // on what was stored before.
        VNDevParamWrap wrap;
        QJsonObject login = loginJson(c.login);
        wrap.init(c.devType, login, 0);
        // Made after init, so nothing sent during the login gets into the log.
        ParamSignalLog log(wrap);
        for (const Step& s : c.before) {
            feed(wrap, s.kind, s.bytes);
        }
        // Taking the log also empties it, which drops the signals of the preparing steps.
        log.take();
        feed(wrap, c.report.kind, c.report.bytes);
        EXPECT_EQ(log.take(), c.expected);
        // A row with nullptr holds an empty function, and calling that would throw.
        if (c.check) {
            EXPECT_TRUE(c.check(wrap));
        }
    }
}

// A record's size is its first word and leads to the next record. A size that is too small rejects
// the report as a whole, even the good records ahead of it, whereas a report that merely ends
// within a record keeps the whole ones, as the 400-byte row above shows.
TEST_F(StatusReportTest, AChannelRecordClaimingTooLittleSpoilsTheWholeReport)
{
    VNDevParamWrap wrap;
    QJsonObject login = loginJson(kNvr4);
    wrap.init(3, login, 0);
    QByteArray report = channelRecords({{2}, {2}, {2}});
    put32(report, 200, 0); // the second record claims no size
    // A copy of the whole table after login. Comparing against it also catches a first record that
    // was stored before the second was found bad.
    const QByteArray before = tableBytes(wrap);
    ParamSignalLog log(wrap);
    feed(wrap, 611, report);
    EXPECT_EQ(tableBytes(wrap), before);
    EXPECT_TRUE(log.take().isEmpty());
    // Added to offset 200, a size of -200 leads back to offset 0, so a walk that followed it would
    // read the first record again and again.
    put32(report, 200, static_cast<uint32_t>(-200)); // or a negative one
    feed(wrap, 611, report);
    EXPECT_EQ(tableBytes(wrap), before);
    EXPECT_TRUE(log.take().isEmpty());

    // A middle record one byte too short for its mode byte, in a chain that is otherwise
    // whole: records of 200, 184 and 200 bytes.
    QByteArray chain = channelRecords({{2}}) + channelRecords({{2}}, 184) + channelRecords({{2}});
    // The records start at 0, 200 and 384 and fill all 584 bytes, so no length runs out; the 184
    // alone must cause the refusal. The mode byte is at offset 184, which makes 185 the smallest
    // size accepted.
    feed(wrap, 611, chain);
    EXPECT_EQ(tableBytes(wrap), before);
    EXPECT_TRUE(log.take().isEmpty());
}

// Follows one wrapper through several reports, since the repeat rule compares each report with the
// one before it for the same channel and code.
TEST_F(StatusReportTest, PushedMaskAlarmsFollowTheRepeatRule)
{
    VNDevParamWrap wrap;
    QJsonObject login = loginJson(kNvr4);
    wrap.init(3, login, 0);
    ParamSignalLog log(wrap);

    feed(wrap, 191, longAlarm(0x5, 0x4));
    EXPECT_EQ(log.take(), QStringList({"pic 0 191 0", "alarm 0 191 0", "pic 2 191 1", "alarm 2 191 1"}));
    // The alarm time is written year first, unlike the month-first text that getDataTime makes.
    EXPECT_EQ(log.lastAlarmTime, QStringLiteral("2024-03-05 07:08:09"));
    // Channel 0 is off for the second time and stays silent; channel 2 is still on and is sent
    // again.
    feed(wrap, 191, longAlarm(0x5, 0x4));
    EXPECT_EQ(log.take(), QStringList({"pic 2 191 1", "alarm 2 191 1"}));
    // Another code of the same channels keeps its own history.
    feed(wrap, 192, longAlarm(0x1, 0x0));
    EXPECT_EQ(log.take(), QStringList({"pic 0 192 0", "alarm 0 192 0"}));
    feed(wrap, 192, longAlarm(0x1, 0x0));
    EXPECT_TRUE(log.take().isEmpty());
}

// Two logins on one wrapper, the second with fewer channels: the limit must come from the latest
// login, not from the largest table so far.
TEST_F(StatusReportTest, MaskAlarmsStopAtTheChannelCountOfTheLastLogin)
{
    VNDevParamWrap wrap;
    QJsonObject four = loginJson(kNvr4);
    wrap.init(3, four, 0);
    QJsonObject two = loginJson(R"({"ChannelNum": 2, "AnalogChNum": 0, "GetAlarmChns": 1})");
    wrap.init(3, two, 0);
    // Stops here if the table did not shrink, since the expectations below rest on a count of 2.
    ASSERT_EQ(wrap.channelRecordCount(), 2);
    ParamSignalLog log(wrap);
    // The masks name channels 0 to 3 as on, but only 0 and 1 exist now.
    feed(wrap, 191, longAlarm(0xF, 0xF));
    EXPECT_EQ(log.take(), QStringList({"pic 0 191 1", "alarm 0 191 1", "pic 1 191 1", "alarm 1 191 1"}));
    // Channel 2 is past the end of the table, and asking for it must answer false.
    EXPECT_FALSE(wrap.getRecFlag(2, 191));
}

// The same limit for devices that send one channel number per alarm. No mask is walked here, so
// the number itself has to be checked against the current count.
TEST_F(StatusReportTest, OneChannelAlarmsStopAtTheChannelCountOfTheLastLogin)
{
    VNDevParamWrap wrap;
    QJsonObject four = loginJson(kDvr4);
    wrap.init(3, four, 0);
    QJsonObject two = loginJson(R"({"ChannelNum": 2, "AnalogChNum": 2})");
    wrap.init(3, two, 0);
    ParamSignalLog log(wrap);
    // Channel 3 was valid in the first login and is not in the second.
    feed(wrap, 191, shortAlarm(3, 1));
    EXPECT_TRUE(log.take().isEmpty()) << "channel 3 is no channel of this login";
    EXPECT_FALSE(wrap.getRecFlag(3, 191));
    // A valid channel afterwards shows that the silence came from the channel number and not from
    // a wrapper that stopped reporting.
    feed(wrap, 191, shortAlarm(1, 1));
    EXPECT_EQ(log.take(), QStringList({"pic 1 191 1", "alarm 1 191 1"}));
}

// The first 610 after a login is compared with the stored video-loss state, and differences are
// sent; later ones update the state without a video-loss signal. A "vloss" line gives the state
// first and then the channel, so "vloss 0 1" means that channel 1 has its picture back.
TEST_F(StatusReportTest, TheFirstAllStatusAfterEachLoginTellsVideoLossOnce)
{
    VNDevParamWrap wrap;
    QJsonObject login = loginJson(kDvr4);
    wrap.init(1, login, 0);
    ParamSignalLog log(wrap);
    feed(wrap, 610, vlossReport(0x2));
    feed(wrap, 610, vlossReport(0x2));
    // Filtered because each 610 also sends its "state" and "hdd" lines. Two reports were fed, yet
    // one line is expected.
    EXPECT_EQ(log.take().filter(QStringLiteral("vloss")), QStringList({"vloss 1 1"}));

    // A new login on the same wrapper allows the comparison again but keeps the stored loss of
    // channel 1, so an equal report has nothing to tell.
    wrap.init(1, login, 0);
    feed(wrap, 610, vlossReport(0x2));
    EXPECT_TRUE(log.take().filter(QStringLiteral("vloss")).isEmpty()) << "the stored state is the same";
    wrap.init(1, login, 0);
    feed(wrap, 610, vlossReport(0x0));
    EXPECT_EQ(log.take().filter(QStringLiteral("vloss")), QStringList({"vloss 0 1"}));
}

// Feeds one report of each kind and takes the log once at the end, so the expected lines must stay
// in feeding order. The field values are mostly distinct, which makes a field read from the wrong
// offset visible.
TEST_F(StatusReportTest, ReportsThatBecomeJsonObjects)
{
    VNDevParamWrap wrap;
    QJsonObject login = loginJson(kNvr4);
    wrap.init(3, login, 0);
    ParamSignalLog log(wrap);

    QByteArray forbid(600, '\0');
    put32(forbid, 4, 3);
    putTime(forbid, 8, 2024, 3, 5, 7, 8, 9);
    forbid.replace(16, 5, "aa:bb");
    // The 32 bytes from 48 end right where the count at 80 begins, so the text must stop by width
    // and not by a terminator.
    forbid.replace(48, 32, QByteArray(32, 'S')); // no zero byte inside the field
    put32(forbid, 80, 5);
    put32(forbid, 84, 30);
    feed(wrap, 113, forbid);

    QByteArray upgrade(2, '\0');
    upgrade[0] = 40;
    upgrade[1] = 1;
    feed(wrap, 203, upgrade);

    // This kind sends two signals: the JSON object with a month-first time and a "hddalarm" line
    // with a year-first one.
    QByteArray hdd(44, '\0');
    hdd[0] = 2;
    hdd.replace(4, 4, "SN01");
    putTime(hdd, 36, 2024, 12, 31, 23, 59, 58);
    feed(wrap, 213, hdd);

    QByteArray ptz(56, '\0');
    // The mask has to come out as 4294967295, not -1, so it is read as unsigned, unlike the
    // lock-out counts.
    put32(ptz, 4, 0xFFFFFFFF);
    put32(ptz, 8, 10);
    ptz[24] = 1;
    feed(wrap, 253, ptz);

    QByteArray flood(72, '\0');
    put32(flood, 4, 2);
    // Bytes 8 to 14 get the values 1 to 7, so each number in the JSON tells its byte:
    // AudioAlarmSwitch 3 is byte 10, and FlashFrequency 6 is byte 13.
    for (int i = 0; i < 7; ++i) {
        flood[8 + i] = static_cast<char>(i + 1);
    }
    feed(wrap, 258, flood);

    QByteArray logout(616, '\0');
    put32(logout, 556, 600);
    feed(wrap, 275, logout);

    QByteArray http(320, '\0');
    http.replace(0, 8, "v1.2.345");   // fills the field: the text ends at its width
    // Also fills its eight bytes, with the model text following directly at 16.
    http.replace(8, 8, "v1.3.000");
    http.replace(16, 5, "N4-AB");
    http.replace(32, 4, "note");
    feed(wrap, 615, http);

    // The shortest form with every field: the time in bytes 0 to 7, then the channel in byte 8 and
    // the record type in byte 9.
    QByteArray last(10, '\0');
    putTime(last, 0, 2025, 1, 2, 3, 4, 5);
    last[8] = 3;
    last[9] = 2;
    feed(wrap, 616, last);

    QByteArray param(140, '\0');
    put32(param, 4, 1);
    put32(param, 8, 7);
    feed(wrap, 257, param);

    // The length is given explicitly because the bytes are data, not text; they become code_mode,
    // curShowMode and curStreamNum in that order.
    feed(wrap, 252, QByteArray("\x01\x02\x03", 3));

    // QJsonObject keeps its keys sorted, so the keys stand in alphabetical order here whatever the
    // order of the fields in the report.
    const QStringList expected = {
        R"(forbid {"Day":5,"Hour":7,"Minute":8,"Month":3,"Second":9,"Year":2024,"locktime":30,"loginlimitcount":5,"mac":"aa:bb","serialNumber":"SSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSS","times":3})",
        R"(upgrade {"UpgradeProcess":40,"UpgradeStatus":1})",
        R"(hddstatus {"AlarmTime":"12-31-2024 23:59:58","HddSN":"SN01","HddStatus":2})",
        "hddalarm 213 2 2024-12-31 23:59:58",
        R"(ptz {"ChannelMask":4294967295,"autoFocusState":1,"curFocusValue":0,"curZoomValue":10,"focusStep":0,"zoomStep":0})",
        R"(flood {"AudioAlarmSwitch":3,"FlashFrequency":6,"FlashLight":4,"FloodLightMode":1,"FloodLightValue":2,"LineOutVolume":5,"chn":2,"isDualtalkWorking":7})",
        R"(autologout {"ClientAutoLogoutTime":600})",
        R"(http {"NewVersion":"v1.3.000","OldVersion":"v1.2.345","message":"note","model":"N4-AB"})",
        R"(lastrecord {"ChannelNo":3,"LastTime":"01-02-2025 03:04:05","RecType":2})",
        R"(param {"chn":1,"pageType":7})",
        R"(fisheye {"code_mode":1,"curShowMode":2,"curStreamNum":3})",
    };
    EXPECT_EQ(log.take(), expected);
}

// Extreme values must pass as signed 32-bit numbers, without clamping: -1 stays -1 and 0x80000000
// becomes -2147483648. No login is made, so this kind has to work without one.
TEST_F(StatusReportTest, LockOutCountsPassUnchanged)
{
    VNDevParamWrap wrap;
    ParamSignalLog log(wrap);
    QByteArray forbid(528, '\0');
    put32(forbid, 4, static_cast<uint32_t>(-1));
    put32(forbid, 80, 0x7FFFFFFF);
    put32(forbid, 84, 0x80000000u);
    feed(wrap, 113, forbid);
    const QStringList lines = log.take();
    // Must hold before lines[0] is read below.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(R"("times":-1)")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(R"("loginlimitcount":2147483647)")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(R"("locktime":-2147483648)")) << lines[0].toStdString();
}

TEST_F(StatusReportTest, PassedOnAndIgnoredKinds)
{
    VNDevParamWrap wrap;
    QJsonObject login = loginJson(kNvr4);
    wrap.init(3, login, 0);
    ParamSignalLog log(wrap);
    char* seen = nullptr;
    QObject::connect(&wrap, &VNDevParamWrap::updateJsonAlarmData, [&seen](char* p, int) { seen = p; });
    QByteArray text("{\"Type\":1}");
    // Called directly and not through feed, because the address of the buffer is what gets
    // compared.
    wrap.inputStrcut(287, text.data(), text.size());
    EXPECT_EQ(seen, text.data()) << "the caller's buffer itself is passed on";
    // The report is one that would raise alarms on four channels under code 191, so the silence is
    // due to the kind alone.
    for (int kind : {205, 206, 212, 286, 612, 0, -1, 65535}) {
        feed(wrap, kind, longAlarm(0xF, 0xF));
    }
    // One take covers the passed-on text and the ignored kinds together; 10 is the length of the
    // text in bytes.
    EXPECT_EQ(log.take(), QStringList({"jsonalarm 10"}));
}

// Checks the small helpers by direct calls; none of them needs a login here.
TEST_F(StatusReportTest, DateTimeText)
{
    VNDevParamWrap wrap;
    DateTime t{2024, 3, 5, 17, 8, 9, 0};
    EXPECT_EQ(wrap.getDataTime(t), QStringLiteral("03-05-2024 17:08:09"));
    char out = 9;
    // With enable 0 the result is 0 whatever the status, and the earlier 9 is overwritten.
    wrap.ipcStatusFill(out, 0x102, 0);
    EXPECT_EQ(out, 0);
    // A nonzero enable such as 4 is enough. The status is cut to its low byte: 0x102 becomes 2.
    wrap.ipcStatusFill(out, 0x102, 4);
    EXPECT_EQ(out, 2);
    EXPECT_EQ(wrap.refineAlarm(251, 0x800), 207);
    // Flag 0x800 alone gives 207, so this shows that 0x400 takes precedence when both are set.
    EXPECT_EQ(wrap.refineAlarm(251, 0x400 | 0x800), 272);
    // A flag without a meaning of its own leaves the code at 251.
    EXPECT_EQ(wrap.refineAlarm(251, 0x1000), 251);
    // Flags refine code 251; here 191 comes back unchanged.
    EXPECT_EQ(wrap.refineAlarm(191, 0x8), 191);
}

} // namespace
