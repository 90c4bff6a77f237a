// A device's alarm and status reports as the JSON alarm callback hears them, against the
// simulated device: each report type's kind and keys, which device kinds report what, the
// online states of a video loss, the alarm-state table and reports of wrong sizes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "SimBytes.h"
#include "WrapperTestSupport.h"
#include "alarm_report_json.h"
#include "vn_sdk_wrapper.h"

namespace {

using devsim::SimDeviceKind;
using devsim::SimSet;
using wraptest::Device;
using wraptest::Listener;

// Set in the login answer's PageControl. With it a device status report (610) also sends the
// alarm-state table; without it the same report sends only its own JSON.
constexpr uint32_t kStatusTableBit = 1u << 18;
// Set in the login answer's ControlBit2. It lets a recorder's PIR alarm (187) through as JSON; a
// recorder without it stays silent on the same report.
constexpr uint32_t kPirJsonBit = 1u << 3;
constexpr uint16_t kSentinel = 257;  // a report every device kind turns into JSON

// The tests fill this by position, so the field order matters: {Ipc, false, kStatusTableBit, 0, 2}
// is a camera with short alarms, the table bit, no PIR bit and two channels.
struct DeviceSetup {
    SimDeviceKind kind;
    // Picks the camera alarm layout the tests then push: 616-byte records when true, 36-byte
    // records when false.
    bool longAlarms;
    uint32_t pageControl = 0;
    uint32_t controlBit2 = 0;
    uint32_t channels = 4;
};

// A run of bytes to lay over a zeroed report at offset `at`.
struct Poke {
    std::size_t at;
    std::vector<uint8_t> bytes;
};

// The width of T decides how many bytes are overwritten, so callers name it: Put<uint8_t>(99, 3)
// touches one byte, while a plain int would also overwrite the three after it. Bytes go in host
// order.
template <typename T>
Poke Put(std::size_t at, T value)
{
    Poke p{at, std::vector<uint8_t>(sizeof value)};
    std::memcpy(p.bytes.data(), &value, sizeof value);
    return p;
}

// Writes no terminator. The string ends in the report because Record fills the bytes after it with
// zero.
Poke Text(std::size_t at, const std::string& text)
{
    return Poke{at, std::vector<uint8_t>(text.begin(), text.end())};
}

// 2024-03-05 07:08:09 as the devices stamp it.
Poke Date(std::size_t at)
{
    // The year is little-endian, 0x07E8 = 2024, followed by one byte each for month, day, hour,
    // minute and second, and a zero byte.
    return Poke{at, {0xE8, 0x07, 3, 5, 7, 8, 9, 0}};
}

// Pokes are applied in order, so a later one wins where two overlap. Each must fit within `size`,
// because the copy is not bounds-checked.
std::vector<uint8_t> Record(std::size_t size, const std::vector<Poke>& pokes)
{
    std::vector<uint8_t> r(size, 0);
    for (const Poke& p : pokes) std::memcpy(&r[p.at], p.bytes.data(), p.bytes.size());
    return r;
}

// Takes a copy, so the shared key lists keep their order. Sorting both sides makes a comparison
// depend on which keys are present and not on how they are listed.
std::vector<std::string> Sorted(std::vector<std::string> keys)
{
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Each report is followed by a sentinel report whose message is known. Once the sentinel's message
// is heard, everything the report produced has been heard too, so a test can prove that a report
// produced nothing without sleeping. Members are public because the free function CheckKinds calls
// PushFor.
class AlarmJson : public ::testing::Test {
public:
    // Must run before any push, since it creates the simulator. It returns only after the messages
    // caused by the login itself have arrived, so they cannot be counted as the output of a test's
    // first report.
    void LogIn(const DeviceSetup& setup)
    {
        devsim::SimLoginAnswer answer = wraptest::Answer(setup.kind);
        answer.GetAlarmChns = setup.longAlarms;
        answer.PageControl = setup.pageControl;
        answer.ControlBit2 = setup.controlBit2;
        sim = wraptest::StartDevice(answer, setup.channels);
        ASSERT_TRUE(sim);
        ASSERT_EQ(vn_device_login(device.handle, wraptest::LoginText(sim->Port()).c_str(), &Listener::OnStatus,
                                  &Listener::OnAlarm, &listener),
                  0);
        ASSERT_TRUE(listener.WaitStatus("success"));
        // The status reports the login asks for come first, with all they produce.
        ASSERT_TRUE(listener.WaitAlarm("MsgDevAllStatusReq"));
        // Recorders also answer with a channel status during login; for a camera the helper does
        // not wait for one.
        if (setup.kind != SimDeviceKind::Ipc) ASSERT_TRUE(listener.WaitAlarm("MsgRemoteCHStatusReq"));
        // The result is dropped on purpose: this push only flushes what still follows the status
        // messages, such as a table update.
        Push(kSentinel, std::vector<uint8_t>(140, 0));
    }

    // Waits until the device status that a video loss asks for has come and gone.
    void AwaitStatusAnswers(std::size_t count)
    {
        // `count` is a running total since login, so callers take the current count first and add
        // the number of answers they expect.
        ASSERT_TRUE(listener.WaitAlarm("MsgDevAllStatusReq", count));
        Push(kSentinel, std::vector<uint8_t>(140, 0));
    }

    // Returns the first message of the kind, parsed, or null when there is none.
    static Json::Value Find(const std::vector<std::pair<std::string, std::string>>& sent, const std::string& kind)
    {
        for (const auto& a : sent) {
            if (a.first == kind) return wraptest::Parse(a.second);
        }
        return Json::Value();
    }

    // Pushes a report, then the sentinel, and returns what the report alone produced.
    std::vector<std::pair<std::string, std::string>> Push(uint16_t type, const std::vector<uint8_t>& body)
    {
        // Marks where this report's output will start in the listener's growing list. This holds
        // only if no earlier report still has messages on the way.
        const std::size_t before = listener.Alarms().size();
        // A pushed 257 yields the same message as the sentinel, so two more must arrive before the
        // wait may end. With 3 heard so far, pushing a 257 waits for 5 and any other type for 4.
        const std::size_t sentinels =
            listener.AlarmCount("MsgDevParamChangeReport") + (type == kSentinel ? 2 : 1);
        sim->PushReport(type, body);
        sim->PushReport(kSentinel, std::vector<uint8_t>(140, 0));
        EXPECT_TRUE(listener.WaitAlarm("MsgDevParamChangeReport", sentinels));
        auto alarms = listener.Alarms();
        std::vector<std::pair<std::string, std::string>> out(alarms.begin() + long(before), alarms.end());
        // The last message belongs to the sentinel. When the report was itself a 257, its own
        // message comes first and is kept.
        out.pop_back();
        return out;
    }

    // The one message of `kind` that a report produced (null when there is none or several).
    Json::Value PushFor(uint16_t type, const std::vector<uint8_t>& body, const std::string& kind)
    {
        Json::Value found;
        int count = 0;
        for (const auto& a : Push(type, body)) {
            if (a.first != kind) continue;
            found = wraptest::Parse(a.second);
            ++count;
        }
        // A duplicate counts as a failure: with two messages of the kind the result is null, which
        // the callers' checks then reject.
        return count == 1 ? found : Json::Value();
    }

    // Gives the alarm-state table a report caused, or null if the report did not send exactly one.
    Json::Value Table(uint16_t type, const std::vector<uint8_t>& body)
    {
        return PushFor(type, body, alarm_report_json::kTableKind);
    }

    Listener listener;  // outlives the device, whose connection calls it
    // Members are destroyed in reverse order, so the device goes first, while the simulator it is
    // connected to still exists.
    std::unique_ptr<devsim::CDevSim> sim;
    Device device;
};

// One report and what it must become. `value` is parsed as JSON before comparing, so a string
// needs its own quotes: "\"Gate\"" is text, "77" a number.
struct KindCase {
    uint16_t type;
    std::size_t size;
    std::vector<Poke> pokes;
    const char* kind;
    std::vector<std::string> keys;
    const char* key;    // one value to check,
    const char* value;  // as JSON text
};

// The key sets must match exactly, so an extra key fails as surely as a missing one. A report that
// gives no object ends the run, and the remaining cases are skipped.
void CheckKinds(AlarmJson& test, const std::vector<KindCase>& cases)
{
    for (const KindCase& c : cases) {
        const Json::Value object = test.PushFor(c.type, Record(c.size, c.pokes), c.kind);
        ASSERT_TRUE(object.isObject()) << c.type << " " << c.kind;
        EXPECT_EQ(Sorted(object.getMemberNames()), Sorted(c.keys)) << c.type;
        EXPECT_EQ(object[c.key], wraptest::Parse(c.value)) << c.type << " " << c.key;
    }
}

const std::vector<std::string> kLongAlarmKeys = {"Channel",      "Status",        "AlarmTime",          "ProtocolType",
                                                 "Abilities",    "AbilitiesEx",   "AlarmType",          "IPCDevTypeFlag",
                                                 "MsgValidFlagIPCWeb", "bBoxEnable", "bBoxDisplay"};
// The short record lacks three keys of the long one: Abilities, bBoxEnable and bBoxDisplay.
const std::vector<std::string> kShortAlarmKeys = {"Channel",   "Status",         "AlarmTime",         "ProtocolType",
                                                  "AbilitiesEx", "AlarmType",    "IPCDevTypeFlag",    "MsgValidFlagIPCWeb"};

// An alarm may send the state table beside its own message; PushFor picks by kind, so the table
// does not disturb these checks.
TEST_F(AlarmJson, EachReportTypeOfACameraGivesItsKindAndKeys)
{
    LogIn({SimDeviceKind::Ipc, true});
    // Channel 2, status 1. 0xFFFFFFF0 must come out as 4294967280 and not as -16, which shows
    // AbilitiesEx is unsigned. The 3 at byte 99 has its two low bits set, and bBoxEnable and
    // bBoxDisplay are each expected as 1.
    const std::vector<Poke> alarm = {Put<uint32_t>(0, 2), Put<int32_t>(4, 1), Date(8), Put<uint32_t>(560, 0xFFFFFFF0u),
                                     Put<uint8_t>(99, 3)};
    CheckKinds(*this, {
        {187, 616, alarm, "MsgPirAlarm", kLongAlarmKeys, "AbilitiesEx", "4294967280"},
        {191, 616, alarm, "MsgMotionAlarm", kLongAlarmKeys, "AlarmTime", R"("2024-03-05-07-08-09")"},
        {192, 616, alarm, "MsgIOAlarm", kLongAlarmKeys, "bBoxDisplay", "1"},
        {215, 616, alarm, "MsgIntelIpcPeaAlarm", kLongAlarmKeys, "Channel", "2"},
        {216, 616, alarm, "MsgIpcOSCAlarm", kLongAlarmKeys, "Status", "1"},
        {218, 616, alarm, "MsgIntelIpcPeaAreaAlarm", kLongAlarmKeys, "bBoxEnable", "1"},
        {251, 616, alarm, "MsgAlarmIntManage", kLongAlarmKeys, "Channel", "2"},
        {190, 616, {Put<int8_t>(16, -1), Put<uint8_t>(552, 200)}, "MsgDevStatReport",
         {"Channel", "Status", "AlarmTime", "RecState", "CurRecType", "Schedule", "RecEnable", "ProtocolType",
          "Abilities", "AbilitiesEx", "IPCDevTypeFlag", "InputNum", "OutputNum", "chnMode"},
         "RecState", "-1"},
        {113, 8, {Put<int32_t>(4, 30)}, "VNNetMsgLoginForbidIP", {"times"}, "times", "30"},
        {203, 4, {Put<uint8_t>(0, 55), Put<uint8_t>(1, 2)}, "MsgFtpUpgradeAlarm", {"pos", "status"}, "pos", "55"},
        {207, 20, {Put<uint32_t>(4, 1), Date(8)}, "MsgVideoHideAlarm", {"Channel", "Status", "AlarmTime", "RecState"},
         "AlarmTime", R"("2024-03-05-07-08-09")"},
        {212, 32, {Put<uint32_t>(12, 8), Put<uint8_t>(16, 1)}, "MsgRecordStatusReport",
         {"Type", "AlarmTime", "ChannelNum", "RecordStatus", "AllChanRecState"}, "ChannelNum", "8"},
        {213, 44, {Text(4, "SN-0042"), Date(36)}, "MsgHddStatusReport", {"HddStatus", "HddSN", "AlarmTime"}, "HddSN",
         R"("SN-0042")"},
        {252, 16, {Put<uint8_t>(2, 3)}, "MsgAlarmFishEyeIpcStat", {"curStreamNum"}, "curStreamNum", "3"},
        {253, 56, {Put<uint32_t>(16, 77)}, "MsgAlarmPTZIpcStat",
         {"ChannelMask", "curZoomValue", "zoomStep", "curFocusValue", "focusStep", "autoFocusState"}, "curFocusValue", "77"},
        {255, 264, {Put<uint32_t>(4, 1), Text(8, "Gate")}, "MsgChNameChange", {"chn", "Name"}, "Name", R"("Gate")"},
        {256, 264, {Text(8, "Yard recorder")}, "MsgDevNameChange", {"Name"}, "Name", R"("Yard recorder")"},
        {257, 140, {Put<uint32_t>(8, 12)}, "MsgDevParamChangeReport", {"chn", "pageType"}, "pageType", "12"},
        {258, 72, {Put<uint8_t>(12, 80)}, "MsgDevPreviewChangeReport",
         {"chn", "FloodLightMode", "FloodLightValue", "AudioAlarmSwitch", "FlashLight", "LineOutVolume"},
         "LineOutVolume", "80"},
        {286, 768, {Put<int32_t>(8, -2), Text(12, "custom")}, "MsgCustomReportInfo",
         {"structsize", "type", "alarmSwitch", "s8Reserve"}, "alarmSwitch", "-2"},
    });
    const Json::Value status = PushFor(610, Record(2220, {Put<uint32_t>(1412, 5), Put<uint8_t>(1993, 9)}),
                                       "MsgDevAllStatusReq");
    ASSERT_TRUE(status.isObject());
    EXPECT_EQ(status.size(), 30u);
    EXPECT_FALSE(status.isMember("OldVer")) << "only recorders of kind 6 name their versions";
    EXPECT_EQ(status["PirStatus"], 5);
    ASSERT_EQ(status["PageIntelligentChnExt"].size(), 256u);
    EXPECT_EQ(status["PageIntelligentChnExt"][0], 9);
    EXPECT_EQ(status["RecordAllStatusExt"].size(), 8u);
    EXPECT_EQ(status["InputNum"].size(), 256u);
}

TEST_F(AlarmJson, RecordersReportVideoLossVersionsAndChannelsButNotCameraAlarms)
{
    LogIn({SimDeviceKind::Hdvr, false, 0, kPirJsonBit});
    // Login has already asked for a device status, so both baselines are taken before the loss is
    // pushed and only the growth is checked.
    const int statusRequests = sim->SeenCount(wraptest::kReportRequest, 610);
    const std::size_t statusAnswers = listener.AlarmCount("MsgDevAllStatusReq");

    // Channels 1 and 3 valid, channel 3 lost; channel 9 is beyond the device.
    const auto loss = Push(189, Record(616, {Put<uint32_t>(0, 0x20Au), Put<uint32_t>(4, 0x208u)}));
    // 0x20A has bits 1, 3 and 9 set, 0x208 has bits 3 and 9. The device has four channels, so bit
    // 9 gives no entry, and only valid channels are listed.
    EXPECT_EQ(Find(loss, "MsgVLossAlarm"), wraptest::Parse(R"([{"ch": 1, "state": 0}, {"ch": 3, "state": 1}])"));
    const Json::Value online = Find(loss, "VNSDKChannelStatus");
    // Unlike the loss message, the online list has an entry for each of the four channels.
    ASSERT_EQ(online.size(), 4u);
    EXPECT_TRUE(online[1]["online"].asBool());
    EXPECT_FALSE(online[3]["online"].asBool());
    EXPECT_TRUE(wraptest::Eventually([&] { return sim->SeenCount(wraptest::kReportRequest, 610) == statusRequests + 1; }))
        << "a video loss asks for a fresh device status";
    // Without this wait the answer could arrive during the next push of 610. PushFor would then
    // see two MsgDevAllStatusReq messages and return null.
    AwaitStatusAnswers(statusAnswers + 1);

    const Json::Value status = PushFor(610, Record(2220, {Text(44, "V1.0"), Text(76, "V2.0"), Put<uint8_t>(332, 1)}),
                                       "MsgDevAllStatusReq");
    EXPECT_EQ(status["OldVer"], "V1.0");
    EXPECT_EQ(status["NewVer"], "V2.0");
    EXPECT_EQ(status["VersFlag"], 1);

    // A record size of 400: each channel keeps its first 312 bytes.
    std::vector<uint8_t> channels(4 * 400, 0);
    // The first four bytes give the distance between records. Record 2 therefore starts at 800,
    // with its name at 816 and its state at 836.
    SimSet<int32_t>(channels, 0, 400);
    for (int c = 0; c < 4; ++c) {
        devsim::SimSetText(channels, std::size_t(c) * 400 + 16, 20, "cam" + std::to_string(c));
        channels[std::size_t(c) * 400 + 36] = 2;  // channel state: online
    }
    const Json::Value records = PushFor(611, channels, "MsgRemoteCHStatusReq");
    ASSERT_EQ(records.size(), 4u);
    // Proves the announced size is used as the stride: steps of 312 would look for this name at
    // 640, inside record 1.
    EXPECT_EQ(records[2]["CurChnName"], "cam2");
    EXPECT_EQ(records[2]["AbilitiesArr"].size(), 8u);
    EXPECT_EQ(Sorted(records[0].getMemberNames()),
              Sorted({"DevTypeH", "DevTypeL", "CurChnName", "CurChnState", "RecState", "CurRecType", "MDState",
                      "IOState", "VLossState", "HddState", "MDSchedule", "AlarmSchedule", "ChannelNum",
                      "IPCDevTypeFlag", "ProtocolType", "Abilities", "chnMode", "AbilitiesEx", "u8WirelessIpcType",
                      "AbilitiesArr", "chnName_EX"}));

    // Camera alarms: only PIR, and only because the login reply says so; short form.
    EXPECT_TRUE(Push(191, Record(36, {Put<int32_t>(4, 1)})).empty());
    EXPECT_TRUE(Push(192, Record(36, {Put<int32_t>(4, 1)})).empty());
    // In the 36-byte form AbilitiesEx sits at offset 32, where the long form has it at 560.
    const Json::Value pir = PushFor(187, Record(36, {Put<uint32_t>(32, 7), Put<uint8_t>(28, 3)}), "MsgPirAlarm");
    EXPECT_EQ(Sorted(pir.getMemberNames()), Sorted(kShortAlarmKeys));
    EXPECT_EQ(pir["AbilitiesEx"], 7);
    EXPECT_EQ(pir["IPCDevTypeFlag"], 3);
    EXPECT_TRUE(Push(190, Record(36, {})).empty()) << "the short channel state is a kind-3 recorder's";
}

// The table bit is set here, so an empty result shows that a dropped alarm does not reach the
// table either.
TEST_F(AlarmJson, AKind3RecorderSendsNoMotionAlarmAndItsChannelStateInData)
{
    LogIn({SimDeviceKind::Nvr, false, kStatusTableBit});
    EXPECT_TRUE(Push(191, Record(36, {Put<uint32_t>(0, 1), Put<int32_t>(4, 1)})).empty()) << "nor a table change";
    EXPECT_TRUE(Push(187, Record(36, {Put<int32_t>(4, 1)})).empty()) << "PIR alarms need the login reply's bit";
    EXPECT_TRUE(Push(205, Record(64, {})).empty());
    EXPECT_TRUE(Push(206, Record(64, {})).empty());
    const Json::Value state = PushFor(190, Record(36, {Put<uint32_t>(0, 3), Put<uint8_t>(28, 5)}), "MsgDevStatReport");
    // This report nests its fields under "Data" instead of placing them at the top level.
    ASSERT_TRUE(state["Data"].isObject());
    EXPECT_EQ(Sorted(state["Data"].getMemberNames()),
              Sorted({"Channel", "Status", "AlarmTime", "ProtocolType", "Abilities", "AbilitiesEx", "IPCDevTypeFlag"}));
    EXPECT_EQ(state["Data"]["IPCDevTypeFlag"], 5);
}

// The table is an array indexed by channel. On a null table the row and its columns read as null,
// so the expectation fails instead of the test crashing.
Json::Value Row(const Json::Value& table, int channel)
{
    return table[channel];
}

// The steps share one table on one device and build on each other: columns set early are checked
// again later, so the order of the pushes is part of the test.
TEST_F(AlarmJson, TheAlarmStateTableFollowsAlarmsRecordStatusAndDeviceStatus)
{
    LogIn({SimDeviceKind::Ipc, false, kStatusTableBit});
    // Builds any short alarm, not just motion: the report type given to the push selects the
    // column. Bit n of the mask stands for channel n, so 0x2 is channel 1 and 0x8 channel 3.
    const auto motion = [](uint32_t mask, int32_t status) { return Record(36, {Put<uint32_t>(0, mask), Put<int32_t>(4, status)}); };

    Json::Value table = Table(191, motion(0x2, 1));
    ASSERT_EQ(table.size(), 4u);
    EXPECT_EQ(Row(table, 1)["motion"], 1);
    EXPECT_EQ(Sorted(Row(table, 0).getMemberNames()),
              Sorted({"hdd", "record", "io", "motion", "lens cover", "lcd", "sod", "pid", "smart", "pir"}));
    EXPECT_EQ(Row(Table(191, motion(0x2, 0)), 1)["motion"], 0);
    EXPECT_EQ(Row(Table(215, motion(0, 1)), 0)["lcd"], 1) << "no channel in the mask: channel 0";
    EXPECT_EQ(Row(Table(192, motion(0x8, 1)), 3)["io"], 1);

    // Device status: first disk not ready, channel 2 recording on motion and input (code 13),
    // channel 3 likewise with its motion bit set, channel 0 with its input bit set.
    table = Table(610, Record(2220, {Put<uint8_t>(36, 3), Put<uint8_t>(302, 13), Put<uint8_t>(303, 13),
                                     Put<uint32_t>(20, 0x8), Put<uint32_t>(28, 0x1), Put<uint32_t>(12, 1)}));
    ASSERT_EQ(table.size(), 4u);
    EXPECT_EQ(Row(table, 0)["hdd"], 2);
    EXPECT_EQ(Row(table, 0)["io"], 1);
    // In these columns 2 comes from a recording code and 1 from an alarm.
    EXPECT_EQ(Row(table, 2)["motion"], 2);
    EXPECT_EQ(Row(table, 2)["io"], 2);
    EXPECT_EQ(Row(table, 2)["smart"], 2);
    // Code 13 alone gives 2, as on channel 2. Channel 3 also has its motion bit set in the word at
    // 20, and for motion that bit wins over the recording.
    EXPECT_EQ(Row(table, 3)["motion"], 1);
    EXPECT_EQ(Row(table, 3)["io"], 2);
    EXPECT_EQ(Row(table, 3)["lcd"], 0);
    EXPECT_EQ(Row(table, 0)["lcd"], 1) << "device status leaves the lens, line and area columns";

    // While the device records, a motion recording holds the motion column.
    table = Table(212, Record(32, {Put<uint32_t>(0, 2), Put<uint32_t>(12, 0x2)}));
    // The word at 12, which the JSON passes on as ChannelNum, works as a channel mask for the
    // table: 0x2 selects channel 1.
    EXPECT_EQ(Row(table, 1)["motion"], 2);
    EXPECT_EQ(Row(table, 1)["record"], 0);
    EXPECT_TRUE(Push(191, motion(0x2, 0)).size() == 1u) << "the alarm is sent, the table is left alone";
    EXPECT_EQ(Row(Table(610, Record(2220, {Put<uint8_t>(36, 1)})), 0)["hdd"], 0);
    EXPECT_TRUE(Push(191, motion(0x2, 1)).size() == 1u) << "still held after the recording stopped";
    // Type 5 ends the hold that type 2 began on this channel; a device status in between did not.
    EXPECT_EQ(Row(Table(212, Record(32, {Put<uint32_t>(0, 5), Put<uint32_t>(12, 0x2)})), 1)["motion"], 0);
    EXPECT_EQ(Row(Table(191, motion(0x2, 1)), 1)["motion"], 1) << "released by the end of the motion recording";
    EXPECT_EQ(Row(Table(212, Record(32, {Put<uint32_t>(0, 14), Put<uint32_t>(12, 0x8)})), 3)["smart"], 0);
}

// Even without the bit an alarm still updates the table; only the device status is kept out of it.
TEST_F(AlarmJson, ADeviceWithoutTheStatusBitLeavesTheTableToAlarms)
{
    LogIn({SimDeviceKind::Ipc, true});
    // Byte 300 is channel 0's record code. Code 1 would mark its record column on a device with
    // the bit, but here the status message is all that is sent.
    const auto sent = Push(610, Record(2220, {Put<uint8_t>(300, 1)}));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, "MsgDevAllStatusReq");
    // A long-form analytics alarm whose web flag is 1 is not the table's.
    EXPECT_EQ(Push(251, Record(616, {Put<int32_t>(4, 1), Put<uint8_t>(96, 1)})).size(), 1u);
    EXPECT_EQ(Row(Table(251, Record(616, {Put<int32_t>(4, 1)})), 0)["smart"], 1);
}

TEST_F(AlarmJson, BadReportsAreReadAsZeroPaddedRecordsAndNeverBreakTheLink)
{
    LogIn({SimDeviceKind::Ipc, false, kStatusTableBit, 0, 2});
    const std::size_t statusAnswers = listener.AlarmCount("MsgDevAllStatusReq");
    const uint16_t types[] = {113, 187, 189, 190, 191, 192, 203, 207, 212, 213, 215, 216, 218, 251, 252, 253,
                              255, 256, 257, 258, 286, 610, 611, 0, 1, 999, 9999, 65535};
    // The first three are shorter than the fields the reports carry, and 5000 is longer than the
    // records used in this suite. With four sizes, the wait below expects 8 answers: four for 610
    // and four for the video loss 189.
    const std::size_t sizes[] = {0, 1, 3, 5000};
    for (uint16_t type : types) {
        for (std::size_t size : sizes) Push(type, std::vector<uint8_t>(size, 0xFF));
    }
    // Each 610 pushed and each answer to a video loss's request.
    AwaitStatusAnswers(statusAnswers + 2 * std::size(sizes));
    // Masks beyond the channel count and states other than 0 and 1.
    Json::Value table = Table(191, Record(36, {Put<uint32_t>(0, 0xFFFFFFFCu), Put<int32_t>(4, 7)}));
    ASSERT_EQ(table.size(), 2u);
    // The mask covers bits 2 to 31, so neither channel of this device is named, and the state 7
    // must not show up as an alarm.
    EXPECT_EQ(Row(table, 0)["motion"], 0);
    table = Table(191, Record(36, {Put<uint32_t>(0, 0x80000000u), Put<int32_t>(4, 1)}));
    EXPECT_EQ(Row(table, 0)["motion"], 1) << "a channel beyond the device reads as channel 0";
    // Record sizes of 0 and past the report: every record reads as zero.
    for (int32_t size : {0, 0x7FFFFFFF, -1}) {
        std::vector<uint8_t> report(2 * 312, 0x22);
        SimSet<int32_t>(report, 0, size);
        const Json::Value records = PushFor(611, report, "MsgRemoteCHStatusReq");
        ASSERT_EQ(records.size(), 2u) << size;
        EXPECT_EQ(records[1]["ChannelNum"], 0) << size;
        // Record 0 starts at offset 0 whatever the stride, so with a stride of 0x7FFFFFFF it still
        // reads the 0x22 filler while record 1 lies past the end and reads as zero. With 0 or -1
        // both records read as zero.
        EXPECT_EQ(records[0]["ChannelNum"], size == 0x7FFFFFFF ? 0x22 : 0) << size;
        EXPECT_EQ(records[1]["CurChnName"], "") << size;
    }
    // One login still standing and "success" as the latest status show that none of the malformed
    // reports made the client drop its connection.
    EXPECT_EQ(sim->LoggedInLinkCount(), 1);
    EXPECT_EQ(listener.Statuses().back(), "success");
}

// The device-status rule per record code: which columns a recording names, and how the
// status bits and the analytics word come in.
TEST(AlarmStateTable, RecordCodesOfTheDeviceStatus)
{
    // An analytics word of 1 is expected to mark channels 5 and 37 alike, so it is not read as a
    // channel mask. It raises smart to 1, but a recording code that names smart keeps it at 2, as
    // the {6, 1} case shows; the motion bit behaves the other way round.
    const struct {
        uint8_t code;
        uint32_t analytics;  // the analytics status word
        int record, io, motion, smart, pir;
    } cases[] = {
        {0, 0, 0, 0, 0, 0, 0},   {1, 0, 2, 0, 0, 0, 0},   {3, 0, 0, 0, 2, 0, 0},   {4, 0, 0, 2, 0, 0, 0},
        {5, 0, 0, 2, 2, 0, 0},   {6, 0, 0, 0, 0, 2, 0},   {7, 0, 0, 0, 0, 0, 2},   {8, 0, 0, 0, 2, 0, 2},
        {9, 0, 0, 2, 0, 0, 2},   {10, 0, 0, 2, 2, 0, 2},  {11, 0, 0, 2, 0, 2, 0},  {12, 0, 0, 0, 2, 2, 0},
        {13, 0, 0, 2, 2, 2, 0},  {14, 0, 0, 0, 0, 2, 2},  {15, 0, 0, 0, 2, 2, 2},  {16, 0, 0, 2, 0, 2, 2},
        {17, 0, 0, 2, 2, 2, 2},  {18, 0, 0, 0, 0, 0, 0},  {0, 1, 0, 0, 0, 1, 0},   {7, 1, 0, 0, 0, 1, 2},
        {6, 1, 0, 0, 0, 2, 0},
    };
    DevLoginRsp reply{};
    reply.HighType = 4u << 8;
    // More than 32 channels, so that channel 37 exists and the extended fields come into use.
    reply.ChannelNum = 40;
    reply.PageControl = kStatusTableBit;
    const auto device = alarm_report_json::facts_of(reply);
    for (const auto& c : cases) {
        // One channel from each code block: channel 5 has its code at 305, and channel 37 at 448 +
        // 5 = 453.
        for (std::size_t channel : {std::size_t(5), std::size_t(37)}) {
            std::vector<uint8_t> status(2220, 0);
            status[channel < 32 ? 300 + channel : 448 + channel - 32] = c.code;
            SimSet<uint32_t>(status, 372, c.analytics);
            // A new table for each case, so that nothing held or set by an earlier code carries
            // over.
            alarm_report_json table;
            ASSERT_TRUE(table.apply(610, status.data(), uint32_t(status.size()), device, 0));
            const std::string at = "code " + std::to_string(c.code) + " channel " + std::to_string(channel);
            EXPECT_EQ(table.state(channel, alarm_report_json::record), c.record) << at;
            EXPECT_EQ(table.state(channel, alarm_report_json::io), c.io) << at;
            EXPECT_EQ(table.state(channel, alarm_report_json::motion), c.motion) << at;
            EXPECT_EQ(table.state(channel, alarm_report_json::smart), c.smart) << at;
            EXPECT_EQ(table.state(channel, alarm_report_json::pir), c.pir) << at;
        }
    }
    // Status bits of the extended words: channel 37 is bit 5 of word 0.
    std::vector<uint8_t> status(2220, 0);
    SimSet<uint32_t>(status, 384, 1u << 5);   // motion
    SimSet<uint32_t>(status, 704, 1u << 5);   // PIR
    SimSet<uint32_t>(status, 416, 1u << 5);   // input
    SimSet<uint32_t>(status, 348, 1u << 5);   // analytics
    alarm_report_json table;
    ASSERT_TRUE(table.apply(610, status.data(), uint32_t(status.size()), device, 0));
    for (auto column : {alarm_report_json::motion, alarm_report_json::pir, alarm_report_json::io, alarm_report_json::smart}) {
        EXPECT_EQ(table.state(37, column), 1) << column;
        // Channel 5 has the same bit number in the first 32 channels as channel 37 has in the
        // extended words, so this catches an extended word applied to the wrong block.
        EXPECT_EQ(table.state(5, column), 0) << column;
    }
}

}  // namespace
