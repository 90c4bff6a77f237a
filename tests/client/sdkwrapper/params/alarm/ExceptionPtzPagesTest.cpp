// The exception and PTZ linkage pages against the simulated device: the six exception
// records read into a fixed buffer and answered in their permuted order (517), the inert page
// (582), and the PTZ linkage with its 256 × 256 head table (814).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PageTestSupport.h"

// Named apart: the test sources are compiled in batches.
namespace exceptionptz {

using namespace pagetest;

// Layout the expectations rest on: the size field first, single bytes at 8 to 13, sixteen output
// flags at 16 to 31, then three rows of 32 bytes from 32, which end exactly at 128.
constexpr std::size_t kAbnormityBytes = 128;
constexpr uint16_t kAbnormity = 517;
constexpr uint16_t kBlock = 582;
constexpr std::size_t kPtzBytes = 112;
// An 8 byte lead plus 256 rows of 256 bytes: 8 + 65536 = 65544. Table entry [i][j] therefore sits
// at head byte 8 + 256 * i + j.
constexpr std::size_t kPtzHeadBytes = 65544;
constexpr uint16_t kPtz = 814;

class AbnormityTest : public PageDeviceTest {
protected:
    // Left empty so that no login happens before the test has chosen its alarm output count. Each
    // test of this fixture must call Read first, which logs in and fills records and answer.
    void SetUp() override {}
    // Six objects are expected whatever the count of delivered records. A failed ASSERT here
    // returns from Read only; the test body carries on, so look at the first failure reported.
    void Read(uint8_t outputs, int count = 6)
    {
        devsim::SimLoginAnswer a = wraptest::Answer(devsim::SimDeviceKind::Nvr);
        // The output count travels in the login answer, so it has to be set before LogIn; the page
        // later sizes its AlarmOutManager array by it.
        a.AlarmOutNum = outputs;
        LogIn(a);
        records = Records(kAbnormityBytes, count);
        Params().SetRecords(kAbnormity, records);
        ASSERT_EQ(Query(device.handle, kAbnormity, 1000, answer), 0);
        ASSERT_EQ(answer.size(), 6u);
    }
    std::vector<Bytes> records;
    Json::Value answer;
};

TEST_F(AbnormityTest, AnswersSixObjectsWithTheThirdRecordFirst)
{
    Read(4);
    EXPECT_TRUE(sim->Requests(kQuery).back().body.size() <= 4u) << "no channel mask";
    // Index of the record behind each answer object: object 0 shows record 2 and object 2 shows
    // record 0, while the others keep their place. "ch" still counts the objects, not the records.
    const std::size_t shown[] = {2, 1, 0, 3, 4, 5};
    for (Json::ArrayIndex i = 0; i < 6; ++i) {
        const Json::Value& o = answer[i];
        const Bytes& r = records[shown[i]];
        EXPECT_EQ(o["ch"].asInt(), int(i));
        EXPECT_EQ(o["StructSize"].asUInt(), 128u);
        const std::pair<const char*, std::size_t> bytes[] = {{"Enable", 8},    {"BuzzerMooTime", 9}, {"ShowMessage", 10},
                                                             {"SendEmail", 11}, {"AlarmOut", 12},     {"AlarmOutTime", 13}};
        for (const auto& [key, at] : bytes) EXPECT_EQ(o[key].asUInt(), r[at]) << key << " of " << i;
        // Four outputs give four entries from byte 16, so entry 3 is byte 19.
        ASSERT_EQ(o["AlarmOutManager"].size(), 4u);
        EXPECT_EQ(o["AlarmOutManager"][3]["item"].asUInt(), r[19]);
        ASSERT_EQ(o["AlarmOutManagerEx"].size(), 3u);
        ASSERT_EQ(o["AlarmOutManagerEx"][2].size(), 32u);
        // Last entry of the last row: 32 + 2 * 32 + 31 = 127, the final byte of the record.
        EXPECT_EQ(o["AlarmOutManagerEx"][2][31].asUInt(), r[127]);
        EXPECT_EQ(o["AlarmOutManagerEx"][0][0].asUInt(), r[32]);
        // Two numbers, six single bytes and two arrays make ten members; an extra member in the
        // answer fails here.
        EXPECT_EQ(o.size(), 10u);
    }
}

TEST_F(AbnormityTest, SaveWritesEachObjectBackIntoItsRecord)
{
    Read(4);
    ASSERT_EQ(Save(device.handle, kAbnormity, Text(answer)), 0);
    ASSERT_EQ(Params().Writes().size(), 1u);
    EXPECT_TRUE(Params().Writes()[0].lead.size() <= 4u) << "no head";
    // Holds only if the save undoes the swap of the first and third records that the answer made.
    EXPECT_EQ(Params().Writes()[0].records, records) << "an unchanged save sends the six records as read";

    Json::Value edited = answer;
    edited[0]["Enable"] = 7;                          // the device's third record
    edited[2]["AlarmOutManager"][1]["item"] = 99;     // its first
    edited[2]["AlarmOutManagerEx"][1].resize(2);      // the rest of the row writes 0
    edited.append(answer[0]);                         // a seventh: no record
    ASSERT_EQ(Save(device.handle, kAbnormity, Text(edited)), 0);
    const auto sent = Params().Writes().back().records;
    ASSERT_EQ(sent.size(), 6u);
    std::vector<Bytes> expected = records;
    // Object 0 lands in record 2 and object 2 in record 0. The second output flag is byte 16 + 1 =
    // 17.
    expected[2][8] = 7;
    expected[0][17] = 99;
    // Row 1 starts at 32 + 32 = 64. Its two kept entries stay as read, and bytes 66 to 95 become
    // 0.
    for (std::size_t k = 2; k < 32; ++k) expected[0][64 + k] = 0;
    EXPECT_EQ(sent, expected);

    Json::Value bad = answer;
    bad[1]["AlarmOutManager"][0]["item"] = -1;
    EXPECT_EQ(Save(device.handle, kAbnormity, Text(bad)), -1) << "unsigned";
    // One bad value in one object refuses the whole save, so the count stays at the two good ones.
    EXPECT_EQ(Params().Writes().size(), 2u);
}

TEST_F(AbnormityTest, OneOutputLeavesTheFlagsAlone)
{
    Read(1);
    EXPECT_FALSE(answer[0].isMember("AlarmOutManager"));
    Json::Value edited = answer;
    // The answer leaves the array out for a single output, so the test adds one by hand, with an
    // entry that has no "item"; the record must still go out as read.
    edited[0]["AlarmOutManager"] = Json::Value(Json::arrayValue);
    edited[0]["AlarmOutManager"].append(Json::Value(Json::objectValue));
    ASSERT_EQ(Save(device.handle, kAbnormity, Text(edited)), 0);
    EXPECT_EQ(Params().Writes().back().records, records);
}

TEST_F(AbnormityTest, ManyOutputsStopAtTheFirstRow)
{
    // 200 outputs exceed the sixteen flag bytes, so the array is capped where the row table begins
    // at byte 32.
    Read(200);
    ASSERT_EQ(answer[0]["AlarmOutManager"].size(), 16u);
    Json::Value edited = answer;
    // Object 1 is one the permutation leaves in place, so the same index finds it among the sent
    // records.
    for (Json::ArrayIndex k = 0; k < 16; ++k) edited[1]["AlarmOutManager"][k]["item"] = 250;
    ASSERT_EQ(Save(device.handle, kAbnormity, Text(edited)), 0);
    const Bytes sent = Params().Writes().back().records[1];
    for (std::size_t at = 16; at < 32; ++at) EXPECT_EQ(sent[at], 250);
    EXPECT_EQ(sent[32], records[1][32]) << "the first row after the flags";
}

TEST_F(AbnormityTest, FewerRecordsReadAsClearedOnesAndRefusalsHoldNothing)
{
    // Only records 0 and 1 arrive. Object 2 shows record 0, and object 0 would show record 2,
    // which has to appear as zeros with its size field set.
    Read(0, 2);
    EXPECT_EQ(answer[2]["Enable"].asUInt(), records[0][8]);
    EXPECT_EQ(answer[0]["Enable"].asUInt(), 0u) << "the third record was not delivered";
    EXPECT_EQ(answer[0]["StructSize"].asUInt(), 128u);
    ASSERT_EQ(Save(device.handle, kAbnormity, Text(answer)), 0);
    const auto sent = Params().Writes().back().records;
    ASSERT_EQ(sent.size(), 6u);
    EXPECT_EQ(sent[1], records[1]);
    Bytes cleared(kAbnormityBytes, 0);
    PutU32(cleared, 0, 128);
    EXPECT_EQ(sent[5], cleared);

    Params().Refuse(kQuery, kAbnormity, kNoRightAck);
    EXPECT_EQ(Query(device.handle, kAbnormity, 1000, answer), -18);
    EXPECT_EQ(Save(device.handle, kAbnormity, "[]"), -1) << "nothing held after the refusal";
    // Unlike the refused query before it, a refused defaults request still answers 0 with six
    // cleared objects, yet leaves nothing that a save could build on.
    Params().Refuse(kDefaults, kAbnormity, kNoRightAck);
    ASSERT_EQ(Query(device.handle, kAbnormity, 1200, answer), 0);
    ASSERT_EQ(answer.size(), 6u);
    EXPECT_EQ(answer[3]["Enable"].asUInt(), 0u);
    EXPECT_EQ(Save(device.handle, kAbnormity, "[]"), -1);
    EXPECT_EQ(Params().Writes().size(), 1u);
}

TEST_F(PageDeviceTest, AlarmBlockNeverContactsTheDevice)
{
    Json::Value answer;
    // Compared as a difference, since the set-up may already have sent requests of these kinds.
    const std::size_t before = sim->Requests(kQuery).size() + sim->Requests(kDefaults).size();
    EXPECT_EQ(Query(device.handle, kBlock, 1000, answer), -1);
    EXPECT_EQ(Query(device.handle, kBlock, 1200, answer), -1);
    EXPECT_EQ(Save(device.handle, kBlock, "[{}]"), -1);
    EXPECT_EQ(sim->Requests(kQuery).size() + sim->Requests(kDefaults).size(), before);
    EXPECT_TRUE(Params().Writes().empty());
}

// --- PTZ linkage ------------------------------------------------------------------------

Bytes PtzHead(std::size_t size = kPtzHeadBytes)
{
    Bytes head(size);
    // Since 256 * 7 is a multiple of 256, i * 7 alone would repeat in every row. Adding i / 256
    // sets the rows apart: byte 8 holds 56 and byte 264, one row down, holds 57, so a wrong row
    // offset shows.
    for (std::size_t i = 0; i < size; ++i) head[i] = uint8_t(i * 7 + i / 256);
    // Written after the fill, because it replaces the first four pattern bytes.
    PutU32(head, 0, uint32_t(size));
    return head;
}

TEST_F(PageDeviceTest, AlarmPtzAnswersTheChannelsAndTheHeadTable)
{
    const std::vector<Bytes> records = Records(kPtzBytes, 3);
    const Bytes head = PtzHead();
    Params().SetRecords(kPtz, records, head);
    Json::Value answer;
    std::string text;
    ASSERT_EQ(Query(device.handle, kPtz, 1000, answer, &text), 0);
    ASSERT_TRUE(answer.isObject());
    EXPECT_EQ(answer.size(), 2u);
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(text.rfind("{\"AllChData\":[{", 0), 0u);
    EXPECT_EQ(text, Text(answer) + "\n") << "the compact writer's form";

    const Json::Value& table = answer["NoChData"];
    ASSERT_EQ(table.size(), 256u);
    std::size_t numbers = 0;
    for (Json::ArrayIndex i = 0; i < 256; ++i) {
        ASSERT_EQ(table[i].size(), 256u);
        numbers += table[i].size();
        // Steps of 51 sample six columns and include both ends, 0 and 255.
        for (Json::ArrayIndex j = 0; j < 256; j += 51) EXPECT_EQ(table[i][j].asUInt(), head[8 + 256 * i + j]);
    }
    EXPECT_EQ(numbers, 65536u);
    EXPECT_EQ(table[255][255].asUInt(), head[65543]);

    const Json::Value& channels = answer["AllChData"];
    ASSERT_EQ(channels.size(), 3u);
    const Json::Value& o = channels[2];
    const Bytes& r = records[2];
    EXPECT_EQ(o["ch"].asInt(), 2);
    const std::pair<const char*, std::size_t> bytes[] = {
        {"ChnSwitch", 8}, {"MotionLinkage", 9}, {"IOLinkage", 10}, {"PIRLinkage", 11}, {"IntelliLinkage", 12}};
    for (const auto& [key, at] : bytes) EXPECT_EQ(o[key].asUInt(), r[at]) << key;
    // Three runs of 32 bytes, from 16, 48 and 80; the last ends at 112, the record's size.
    const std::pair<const char*, std::size_t> runs[] = {
        {"AlarmLinkagePtzChn", 16}, {"LinkagePtzPointIndex", 48}, {"AlarmLinkPtzEnable", 80}};
    for (const auto& [key, at] : runs) {
        ASSERT_EQ(o[key].size(), 32u) << key;
        EXPECT_EQ(o[key][31].asUInt(), r[at + 31]) << key;
    }
    // "ch", five switches and three arrays; unlike the abnormity page, the size field is not
    // answered.
    EXPECT_EQ(o.size(), 9u);
}

TEST_F(PageDeviceTest, AlarmPtzSavesTheChannelArrayWithoutTheHead)
{
    const std::vector<Bytes> records = Records(kPtzBytes, 2, 5);
    Params().SetRecords(kPtz, records, PtzHead(100));  // a short head: the rest of the table reads 0
    Json::Value answer;
    ASSERT_EQ(Query(device.handle, kPtz, 1000, answer), 0);
    EXPECT_EQ(answer["NoChData"][255][255].asUInt(), 0u);
    // 8 + 91 = 99, the last byte the short head delivers.
    EXPECT_EQ(answer["NoChData"][0][91].asUInt(), PtzHead(100)[99]);

    // A save takes the bare channel array, not the object the query answered.
    Json::Value channels = answer["AllChData"];
    ASSERT_EQ(Save(device.handle, kPtz, Text(channels)), 0);
    ASSERT_EQ(Params().Writes().size(), 1u);
    EXPECT_TRUE(Params().Writes()[0].lead.size() <= 4u) << "the head is never written";
    EXPECT_EQ(Params().Writes()[0].records, records);

    channels[1]["IOLinkage"] = 2;
    channels[1]["LinkagePtzPointIndex"][0] = 255;
    ASSERT_EQ(Save(device.handle, kPtz, Text(channels)), 0);
    Bytes expected = records[1];
    expected[10] = 2;
    expected[48] = 255;
    EXPECT_EQ(Params().Writes().back().records[1], expected);

    EXPECT_EQ(Save(device.handle, kPtz, Text(answer)), -1) << "the whole answer object is no channel array";
    channels[0]["ChnSwitch"] = -1;
    EXPECT_EQ(Save(device.handle, kPtz, Text(channels)), -1);
    EXPECT_EQ(Params().Writes().size(), 2u);
}

TEST_F(PageDeviceTest, AlarmPtzRefusalsAndFailures)
{
    Params().SetRecords(kPtz, Records(kPtzBytes, 1), PtzHead());
    Params().Refuse(kQuery, kPtz, kNoRightAck);
    Json::Value answer;
    EXPECT_EQ(Query(device.handle, kPtz, 1000, answer), -18);
    EXPECT_EQ(Save(device.handle, kPtz, "[{}]"), -1);
    // A refusal code other than the no-right one comes back as -1, and here a refused defaults
    // request fails the query instead of answering cleared records.
    Params().Refuse(kDefaults, kPtz, 1);
    EXPECT_EQ(Query(device.handle, kPtz, 1200, answer), -1);
    EXPECT_TRUE(Params().Writes().empty());
}

}  // namespace exceptionptz
