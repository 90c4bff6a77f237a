// The alarm input pages against the simulated device: the classic per-input linkage (518, or
// 531 on an IP camera) with its per-output flags bounded by their room, and the extended
// linkage of three inputs per record (808).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PageTestSupport.h"

// Named apart: the test sources are compiled in batches.
namespace alarminput {

using namespace pagetest;

constexpr std::size_t kIoBytes = 136;
constexpr uint16_t kIo = 518;
constexpr uint16_t kIoIpc = 531;
constexpr std::size_t kNewIoBytes = 3632;
constexpr uint16_t kNewIo = 808;

// The simulated device reports its number of alarm outputs in the login answer, so a test has to
// choose the count before it logs in. The page tests below vary it to move the length of the flag
// list.
devsim::SimLoginAnswer WithOutputs(uint8_t outputs, devsim::SimDeviceKind kind = devsim::SimDeviceKind::Nvr)
{
    devsim::SimLoginAnswer a = wraptest::Answer(kind);
    a.AlarmOutNum = outputs;
    return a;
}

class AlarmIOTest : public PageDeviceTest {
protected:
    // Left empty on purpose: each test logs in itself, with the output count and device kind it
    // needs. The extended linkage tests further down use PageDeviceTest directly and rely on the
    // base SetUp instead.
    void SetUp() override {}
    // Logs in with `outputs` alarm outputs and queries the two records set for `command`.
    void Read(uint8_t outputs, uint16_t command = kIo, devsim::SimDeviceKind kind = devsim::SimDeviceKind::Nvr)
    {
        LogIn(WithOutputs(outputs, kind));
        records = {Record(kIoBytes, 1), Record(kIoBytes, 2)};
        Params().SetRecords(command, records);
        // The query names kIo even when the records were set under kIoIpc. Choosing the device's
        // command is the page's job, and IpCamerasUseTheirOwnCommand rests on that.
        ASSERT_EQ(Query(device.handle, kIo, 1000, answer), 0);
        ASSERT_EQ(answer.size(), 2u);
    }
    // The bytes the device was given, kept as the reference that answers and sent records are
    // compared with.
    std::vector<Bytes> records;
    Json::Value answer;
};

TEST_F(AlarmIOTest, AnswersEveryFieldAndTheOutputFlagsOfTheDevice)
{
    Read(3);
    // Bytes 12 to 15 get a value with its top bit set, which a signed reading would answer as -16.
    // The records are set and queried again because Read has already fetched the earlier ones.
    PutU32(records[0], 12, 0xFFFFFFF0u);
    Params().SetRecords(kIo, records);
    ASSERT_EQ(Query(device.handle, kIo, 1000, answer), 0);
    const Json::Value& a = answer[0];
    const Bytes& r = records[0];
    EXPECT_EQ(a["StructSize"].asUInt(), 136u);
    EXPECT_EQ(a["RecordChannel"].asUInt(), 0xFFFFFFF0u) << "a mask is unsigned";
    // Each name stands with its byte offset. The gaps are the wider fields checked on their own:
    // the word at 12, the output flags from 20 to 35, and eight words from 40 to 71.
    const std::pair<const char*, std::size_t> bytes[] = {
        {"IoAlarmSet", 8},     {"AlarmOut", 9},       {"AlarmOutTime", 10},    {"BuzzerMooTime", 11},
        {"RecordDelayTime", 16}, {"ShowMessage", 17}, {"SendEmail", 18},       {"FullScreen", 19},
        {"Record", 36},        {"AlarmIO", 37},       {"FtpLink", 38},         {"c2CloudNotify", 39},
        {"PushSwitch", 72},    {"sendToFTP", 73},     {"FtpVideoLink", 74},    {"CloudPicUpload", 75},
        {"CloudVideoUpload", 76}, {"FTPUpload", 77},  {"Snapshot", 78}};
    for (const auto& [key, at] : bytes) EXPECT_EQ(a[key].asUInt(), r[at]) << key;
    ASSERT_EQ(a["RecordChannel_EX"].size(), 8u);
    for (Json::ArrayIndex w = 0; w < 8; ++w) EXPECT_EQ(a["RecordChannel_EX"][w].asUInt(), U32(r, 40 + 4 * w));
    ASSERT_EQ(a["AlarmOutManager"].size(), 3u) << "one flag per output";
    // The record has room for 16 flags from byte 20, but the answer lists as many as the login
    // reported, here bytes 20 to 22.
    for (Json::ArrayIndex k = 0; k < 3; ++k) EXPECT_EQ(a["AlarmOutManager"][k].asUInt(), r[20 + k]);
    EXPECT_FALSE(a.isMember("ch"));
    // The 19 single bytes of the table plus StructSize, RecordChannel, RecordChannel_EX and
    // AlarmOutManager make 23, so a field added to the answer fails here until the test covers it.
    EXPECT_EQ(a.size(), 23u);
    EXPECT_EQ(answer[1]["IoAlarmSet"].asUInt(), records[1][8]);
    EXPECT_EQ(Received(*sim, kQuery, kIoIpc), 0u);
}

TEST_F(AlarmIOTest, SaveWritesTheEditsAndKeepsWhatTheTableLeaves)
{
    Read(3);
    ASSERT_EQ(Save(device.handle, kIo, Text(answer)), 0);
    ASSERT_EQ(Params().Writes().size(), 1u);
    EXPECT_EQ(Params().Writes()[0].command, kIo);
    EXPECT_EQ(Params().Writes()[0].records, records) << "an unchanged save sends the records as read";

    Json::Value edited = answer;
    // Element 1 belongs to the second record. The first is left alone so that the check of sent[0]
    // shows the edits do not spill into it.
    Json::Value& o = edited[1];
    o["RecordChannel"] = 4294967295u;
    o["RecordChannel_EX"][7] = 2147483648u;
    o["AlarmOut"] = 44;
    // A real loses its fraction, so 3.7 is written as 3, and the boolean on the next line is
    // written as 1.
    o["Record"] = 3.7;
    o["FullScreen"] = true;
    o["AlarmOutManager"] = Json::Value(Json::arrayValue);
    o["AlarmOutManager"].append(9);  // the other two outputs write 0
    o.removeMember("c2CloudNotify");
    o["Snapshot"] = Json::Value();  // null keeps its byte too
    o.removeMember("FtpLink");      // any other key writes 0
    o["StructSize"] = 5;            // never written
    ASSERT_EQ(Save(device.handle, kIo, Text(edited)), 0);
    const auto sent = Params().Writes().back().records;
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], records[0]);
    // Starting from the bytes as read makes the comparison cover the untouched ones too: the size
    // field, the kept bytes 39 and 78, and the flag room from 23 on, which lies beyond the three
    // outputs.
    Bytes expected = records[1];
    PutU32(expected, 12, 0xFFFFFFFFu);
    // Word 7 of the run that starts at 40 lies at 40 + 4 * 7 = 68.
    PutU32(expected, 40 + 28, 2147483648u);
    expected[9] = 44;
    expected[36] = 3;
    expected[19] = 1;
    expected[20] = 9;
    expected[21] = 0;
    expected[22] = 0;
    expected[38] = 0;
    EXPECT_EQ(sent[1], expected) << ::testing::PrintToString(Differences(sent[1], expected));
}

TEST_F(AlarmIOTest, OutputFlagsFollowTheDevicesCountWithinTheirRoom)
{
    // One output: no list in the answer, and the save writes its one flag (0 here).
    Read(1);
    EXPECT_FALSE(answer[0].isMember("AlarmOutManager"));
    ASSERT_EQ(Save(device.handle, kIo, Text(answer)), 0);
    Bytes expected = records[0];
    // With one output an unchanged save is not byte for byte what was read: the answer carried no
    // list, so the one flag counts as absent and becomes 0, while bytes 21 to 35 stay.
    expected[20] = 0;
    EXPECT_EQ(Params().Writes().back().records[0], expected);
}

TEST_F(AlarmIOTest, MoreOutputsThanTheRecordHoldsStopAtItsRoom)
{
    Read(40);
    ASSERT_EQ(answer[0]["AlarmOutManager"].size(), 16u);
    Json::Value edited = answer;
    // Forty values are sent for a run of 16 bytes. Writing them unbounded would run from byte 20
    // to 59, over the recording switch at 36 and the channel words from 40.
    for (int k = 0; k < 40; ++k) edited[0]["AlarmOutManager"][k] = 200;
    ASSERT_EQ(Save(device.handle, kIo, Text(edited)), 0);
    const Bytes sent = Params().Writes().back().records[0];
    for (std::size_t at = 20; at < 36; ++at) EXPECT_EQ(sent[at], 200) << at;
    EXPECT_EQ(sent[36], records[0][36]) << "the recording switch after the flags";
}

TEST_F(AlarmIOTest, IpCamerasUseTheirOwnCommand)
{
    Read(0, kIoIpc, devsim::SimDeviceKind::Ipc);
    EXPECT_EQ(Received(*sim, kQuery, kIoIpc), 1u);
    EXPECT_EQ(Received(*sim, kQuery, kIo), 0u);
    // The save is also asked for under kIo. The record must go out under kIoIpc, with no write of
    // kIo reaching the camera.
    ASSERT_EQ(Save(device.handle, kIo, Text(answer)), 0);
    EXPECT_EQ(Params().Writes().back().command, kIoIpc);
    EXPECT_EQ(Received(*sim, kWrite, kIo), 0u);
}

TEST_F(AlarmIOTest, BadSavesSendNothing)
{
    Read(2);
    // Each call starts again from the good answer and spoils one key of the first element, so a
    // refusal can be put down to that value.
    const auto bad = [&](const char* key, const Json::Value& value) {
        Json::Value edited = answer;
        edited[0][key] = value;
        return Save(device.handle, kIo, Text(edited));
    };
    EXPECT_EQ(bad("AlarmOut", "1"), -1) << "a text for a number";
    EXPECT_EQ(bad("RecordChannel", Json::Value(Json::arrayValue)), -1);
    EXPECT_EQ(bad("RecordChannel_EX", 5), -1);
    EXPECT_EQ(bad("AlarmOutManager", Json::Value(Json::objectValue)), -1);
    EXPECT_EQ(bad("IoAlarmSet", 1e12), -1) << "beyond the integer range";
    EXPECT_EQ(Save(device.handle, kIo, "null"), -1);
    EXPECT_EQ(Save(device.handle, kIo, "[1,2]"), -1) << "elements that are no objects";
    EXPECT_EQ(Save(device.handle, kIo, "{}"), -1);
    // One bad field refuses the whole save. The second element was valid in the calls that spoiled
    // a single key, and its record was not sent either.
    EXPECT_TRUE(Params().Writes().empty());
    // Surplus elements have no record and are ignored.
    Json::Value more = answer;
    more.append(answer[0]);
    ASSERT_EQ(Save(device.handle, kIo, Text(more)), 0);
    EXPECT_EQ(Params().Writes().back().records.size(), 2u);
}

TEST_F(AlarmIOTest, RecordsAreHeldPerDeviceAndRefusalsAreSaid)
{
    Read(2);
    // A second device never queried: nothing held for it, nothing sent to it.
    auto otherSim = wraptest::StartDevice(WithOutputs(2), 4);
    ASSERT_TRUE(otherSim);
    wraptest::Listener otherLogin;
    wraptest::Device other;
    ASSERT_EQ(vn_device_login(other.handle, wraptest::LoginText(otherSim->Port()).c_str(), &wraptest::Listener::OnStatus,
                              nullptr, &otherLogin),
              0);
    // The second login must be complete before the save, or the -1 below could come from the
    // missing login and not from the missing records.
    ASSERT_TRUE(otherLogin.WaitStatus("success"));
    EXPECT_EQ(Save(other.handle, kIo, Text(answer)), -1);
    EXPECT_TRUE(otherSim->Params().Writes().empty());

    Params().Refuse(kWrite, kIo, kNoRightAck);
    // A refusal by the device comes back as -18, apart from the -1 of a save that is turned down
    // before anything is sent.
    EXPECT_EQ(Save(device.handle, kIo, Text(answer)), -18);
    Params().Refuse(kQuery, kIo, kNoRightAck);
    std::string text;
    EXPECT_EQ(Query(device.handle, kIo, 1000, answer, &text), -18);
    // Code 0 lifts the write refusal set above. Without this the next save could fail because of
    // the device, and would not show that the failed read dropped the held records.
    Params().Refuse(kWrite, kIo, 0);
    EXPECT_EQ(Save(device.handle, kIo, "[{}]"), -1) << "the refused read left nothing to write back";
    Params().Refuse(kDefaults, kIo, kNoRightAck);
    // A refusal of the defaults is treated differently from one of the current values: the 1200
    // query still returns 0 with an empty list, where the 1000 query returned -18.
    ASSERT_EQ(Query(device.handle, kIo, 1200, answer, &text), 0);
    EXPECT_EQ(text, "[]\n");
}

TEST_F(AlarmIOTest, RecordsOfOtherLengthsAreCutOrPadded)
{
    LogIn(WithOutputs(2));
    Bytes shortRecord = Record(60, 3);
    Params().SetRecords(kIo, {shortRecord, Record(300, 4)});
    // This local answer hides the fixture's member, which stays empty here because the test does
    // not go through Read.
    Json::Value answer;
    ASSERT_EQ(Query(device.handle, kIo, 1000, answer), 0);
    ASSERT_EQ(answer.size(), 2u);
    // PushSwitch is byte 72 and the device sent 60 bytes, so the missing tail reads as 0.
    EXPECT_EQ(answer[0]["PushSwitch"].asUInt(), 0u) << "past the short record";
    EXPECT_EQ(answer[1]["Snapshot"].asUInt(), Record(300, 4)[78]);
    ASSERT_EQ(Save(device.handle, kIo, Text(answer)), 0);
    const auto sent = Params().Writes().back().records;
    ASSERT_EQ(sent.size(), 2u);
    // The save goes out at the page's own size, 136 bytes, whether the device's record was 60 or
    // 300 bytes long.
    for (const Bytes& record : sent) EXPECT_EQ(record.size(), kIoBytes);
}

// --- Extended linkage, three inputs per record --------------------------------------------

std::size_t Slot(int s)
{
    // Slots start at 8, 160 and 312. The third ends at 464, where the per-input runs that lie
    // outside the slots begin.
    return 8 + 152 * std::size_t(s);
}

TEST_F(PageDeviceTest, AlarmNewIOAnswersThreeInputsPerRecordInSlotOrder)
{
    const std::vector<Bytes> records = {Record(kNewIoBytes, 1), Record(kNewIoBytes, 2)};
    Params().SetRecords(kNewIo, records);
    Json::Value answer;
    ASSERT_EQ(Query(device.handle, kNewIo, 1000, answer), 0);
    ASSERT_EQ(answer.size(), 6u);
    for (Json::ArrayIndex e = 0; e < 6; ++e) {
        // The answer goes through slot 0 of all records before slot 1. With two records, element 3
        // is record 3 % 2 = 1, slot 3 / 2 = 1.
        const Bytes& r = records[e % 2];
        const int s = int(e / 2);
        const Json::Value& o = answer[e];
        EXPECT_FALSE(o.isMember("ch"));
        EXPECT_EQ(o["IoAlarmSet"].asUInt(), r[Slot(s)]) << e;
        EXPECT_EQ(o["LinkFlag"].asUInt(), r[Slot(s) + 5]) << e;
        EXPECT_EQ(o["AlarmOut"].asUInt(), r[Slot(s) + 136]) << e;
        ASSERT_EQ(o["RecordChannel"].size(), 32u);
        EXPECT_EQ(o["RecordChannel"][31].asUInt(), r[Slot(s) + 8 + 31]);
        ASSERT_EQ(o["AlarmOutManager"].size(), 3u);
        // The rows of 32 flags start at 40, 72 and 104 within the slot, and the third ends at 136,
        // where AlarmOut lies.
        EXPECT_EQ(o["AlarmOutManager"][2][0].asUInt(), r[Slot(s) + 104]);
        ASSERT_EQ(o["AlarmLinkPtzEnable"].size(), 32u);
        // From here the offsets count from the start of the record. The enable flags take 3 * 32
        // bytes from 464 to 560, then four runs of 3 * 256 bytes follow at 560, 1328, 2096 and
        // 2864, ending at 3632, the record size.
        EXPECT_EQ(o["AlarmLinkPtzEnable"][1].asUInt(), r[464 + 32 * s + 1]);
        ASSERT_EQ(o["LinkagePtzMode"].size(), 256u);
        EXPECT_EQ(o["LinkagePtzMode"][255].asUInt(), r[2864 + 256 * s + 255]);
        EXPECT_EQ(o["LinkagePtzPresetIndex"][7].asUInt(), r[560 + 256 * s + 7]);
        EXPECT_EQ(o["LinkagePtzPatrolIndex"][7].asUInt(), r[1328 + 256 * s + 7]);
        EXPECT_EQ(o["LinkagePtzPatternIndex"][7].asUInt(), r[2096 + 256 * s + 7]);
        EXPECT_EQ(o.size(), 14u);
    }

    // One record: three objects.
    Params().SetRecords(kNewIo, {records[0]});
    ASSERT_EQ(Query(device.handle, kNewIo, 1000, answer), 0);
    ASSERT_EQ(answer.size(), 3u);
    // With a single record the element number is the slot number, so element 2 is read at byte
    // 312.
    EXPECT_EQ(answer[2]["IoAlarmSet"].asUInt(), records[0][Slot(2)]);
}

TEST_F(PageDeviceTest, AlarmNewIOSaveWritesEachInputIntoItsSlot)
{
    const std::vector<Bytes> records = {Record(kNewIoBytes, 3), Record(kNewIoBytes, 4)};
    Params().SetRecords(kNewIo, records);
    Json::Value answer;
    ASSERT_EQ(Query(device.handle, kNewIo, 1000, answer), 0);
    ASSERT_EQ(Save(device.handle, kNewIo, Text(answer)), 0);
    EXPECT_EQ(Params().Writes().back().records, records) << "an unchanged save";

    Json::Value edited = answer;
    Json::Value& o = edited[3];  // record 1, slot 1
    o["Record"] = 1;
    o["LinkagePtzMode"][255] = 6;
    o["AlarmOutManager"][1].resize(1);  // the rest of the row writes 0
    // A list that is absent altogether is written as zeros over its 32 bytes, here 496 to 527, and
    // not kept as read.
    o.removeMember("AlarmLinkPtzEnable");
    edited.append(answer[0]);  // a seventh input: no slot for it
    ASSERT_EQ(Save(device.handle, kNewIo, Text(edited)), 0);
    const auto sent = Params().Writes().back().records;
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], records[0]);
    Bytes expected = records[1];
    expected[Slot(1) + 4] = 1;
    expected[2864 + 256 + 255] = 6;
    // Row 1 starts at slot offset 72. Its first flag was still in the list, so the zeros begin at
    // 73.
    for (std::size_t k = 1; k < 32; ++k) expected[Slot(1) + 72 + k] = 0;
    for (std::size_t k = 0; k < 32; ++k) expected[464 + 32 + k] = 0;
    EXPECT_EQ(sent[1], expected) << ::testing::PrintToString(Differences(sent[1], expected));

    // A negative number, a text and 2^32, which is one more than 32 bits hold. Element 4 is record
    // 0, slot 2.
    for (const Json::Value& wrong : {Json::Value(-1), Json::Value("x"), Json::Value(4294967296.0)}) {
        Json::Value bad = answer;
        bad[4]["LinkagePtzPresetIndex"][0] = wrong;
        EXPECT_EQ(Save(device.handle, kNewIo, Text(bad)), -1) << "unsigned conversion: " << Text(wrong);
    }
    // The two writes are the unchanged save and the edited one, so none of the three refused saves
    // reached the device.
    EXPECT_EQ(Params().Writes().size(), 2u);
}

TEST_F(PageDeviceTest, AlarmNewIOWithoutRecordsAnswersEmptyAndSavesNothing)
{
    Params().SetRecords(kNewIo, {});
    std::string text;
    Json::Value answer;
    ASSERT_EQ(Query(device.handle, kNewIo, 1000, answer, &text), 0);
    EXPECT_EQ(text, "[]\n");
    // A query that found no records succeeds but leaves nothing to write over, so even a
    // well-formed save is refused.
    EXPECT_EQ(Save(device.handle, kNewIo, "[{}]"), -1);
    EXPECT_TRUE(Params().Writes().empty());
}

}  // namespace alarminput
