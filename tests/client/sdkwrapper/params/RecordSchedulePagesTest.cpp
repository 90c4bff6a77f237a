// The recording schedule pages against the simulated device: the full schedule (520) with
// its smart-schedule options and the flag that lets a save write them, the cameras' reduced
// view of the same records (160825, saved through 520), and the smart-recording schedule
// (585).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PageTestSupport.h"

// Named apart: the test sources are compiled in batches.
namespace recschedule {

using namespace pagetest;

// Records with reserved bits set on purpose are loaded into the simulated device, queried as day
// masks, edited and saved, and the bytes sent are compared with an expected copy built by hand.
// The two views of command 520 treat a slot differently: the full page replaces only the bits of
// its own kinds, while the reduced one rebuilds the whole slot. Whether the smart lists are
// written depends on a flag remembered from the device's latest query, so the order of queries and
// saves matters. The smart-recording page has a record of its own, where one byte stands for a
// slot.
constexpr std::size_t kPlanBytes = 2268;
constexpr std::size_t kSmartBytes = 392;
constexpr uint16_t kPlan = 520;
constexpr int kPlanIpc = 160825;
constexpr uint16_t kSmart = 585;

std::size_t SlotByte(int day, int slot)
{
    // One byte a slot, 48 a day. Eight days take 384 bytes, from 348 to 732, where the slot words
    // begin.
    return 348 + 48 * std::size_t(day) + std::size_t(slot);
}

std::size_t SlotWord(int day, int slot)
{
    // One word a slot, 192 bytes a day. Eight days end at 732 + 1536 = 2268, the size of the
    // record. Bit 0 is the intelligent flag and bit 6 sound.
    return 732 + 192 * std::size_t(day) + 4 * std::size_t(slot);
}

// A schedule record of distinctive bytes: every slot byte carries reserved bits 3-6 and
// every slot word reserved bits; day 0 is armed "Normal" all day, slot 5 of day 1 has
// motion and the intelligent flag, slot 47 of day 6 "Pir".
Bytes Plan(int seed, uint8_t smartEnable = 0, uint8_t mode = 0)
{
    Bytes r = Record(kPlanBytes, seed);
    r[136] = smartEnable;
    r[137] = mode;
    for (int day = 0; day < 8; ++day) {
        for (int slot = 0; slot < 48; ++slot) {
            // 0x28 sets bits 3 and 5, which belong to no kind, so a save that loses them or an
            // answer that shows them is caught.
            r[SlotByte(day, slot)] = uint8_t(0x28 | (day == 0 ? 0x01 : 0));
            // The seed in the upper half keeps the words of different records apart.
            PutU32(r, SlotWord(day, slot), uint32_t(seed) << 16 | 0x5A5Au);  // bit 0 clear, bit 6 set
        }
    }
    r[SlotByte(1, 5)] |= 0x02;
    PutU32(r, SlotWord(1, 5), U32(r, SlotWord(1, 5)) | 1u);
    r[SlotByte(6, 47)] |= 0x80;
    // The answer has seven days, so these bits can come back only if the save leaves the eighth
    // day alone.
    r[SlotByte(7, 3)] = 0xFF;  // the eighth day
    return r;
}

Json::Value Day(const char* kind, uint64_t mask)
{
    Json::Value o(Json::objectValue);
    // The mask has one bit per slot. Slot 47 gives Lo 0 and Hi 32768, since 47 - 32 = 15.
    o[std::string(kind) + "Lo"] = Json::UInt(mask & 0xFFFFFFFFu);
    o[std::string(kind) + "Hi"] = Json::UInt(mask >> 32);
    // JsonCpp treats a signed and an unsigned number as unequal even when their values match, so
    // the expected object goes through the parser like the answer did.
    return wraptest::Parse(Text(o));  // numbers typed as an answer's are
}

TEST_F(PageDeviceTest, RecPlanAnswersEveryRecordWithItsSmartListsOnlyWhenEnabled)
{
    Bytes plain = Plan(1);
    // Entry 2 of the list at 220. The hours are signed, and read unsigned this one would be
    // 4294967291.
    PutU32(plain, 220 + 4 * 2, uint32_t(-5));  // a negative sub-stream hour
    // 3 and not 1: any value but 0 turns the smart schedule on. Each record decides for itself
    // whether its element shows the lists.
    const Bytes smart = Plan(2, 3);
    std::vector<Bytes> records = {plain, smart};
    for (int c = 2; c < 6; ++c) records.push_back(Plan(c + 1));  // more records than the device's 4 channels
    Params().SetRecords(kPlan, records);
    Json::Value answer;
    ASSERT_EQ(Query(device.handle, kPlan, 1000, answer), 0);
    const std::vector<uint8_t> body = sim->Requests(kQuery).back().body;
    ASSERT_EQ(body.size(), 40u);
    EXPECT_EQ(U32(body, 4), 36u);
    // The mask covers 32 bytes, or 256 channel bits, however many channels the device has.
    for (std::size_t at = 8; at < 40; ++at) EXPECT_EQ(body[at], 0xFF) << "every channel";
    ASSERT_EQ(answer.size(), 6u);

    const Json::Value& a = answer[0];
    EXPECT_EQ(a["ch"].asInt(), 0);
    EXPECT_EQ(a["SmartScheduleEnable"].asInt(), 0);
    EXPECT_EQ(a["onlySDexit"].asInt(), plain[138]);
    EXPECT_EQ(a["PageBit"].asInt(), plain[139]);
    for (const char* key : {"SmartNormalResolution", "SmartAlarmResolution", "SmartNormalHour", "SmartAlarmHour"}) {
        EXPECT_FALSE(a.isMember(key)) << key;
        ASSERT_EQ(answer[1][key].size(), 7u) << key;
    }
    EXPECT_EQ(answer[1]["SmartNormalResolution"][6]["item"].asUInt(), smart[146]);
    EXPECT_EQ(answer[1]["SmartAlarmHour"][0]["item"].asInt(), int32_t(U32(smart, 188)));
    ASSERT_EQ(a["SubNormalHour"].size(), 7u);
    EXPECT_EQ(a["SubNormalHour"][2]["item"].asInt(), -5);
    EXPECT_EQ(a["SubMotionHour"][6]["item"].asInt(), int32_t(U32(plain, 252 + 24)));
    ASSERT_EQ(a["Normal"].size(), 7u);
    EXPECT_EQ(a["Normal"][0], Day("Normal", 0xFFFFFFFFFFFFu)) << "armed all day";
    EXPECT_EQ(a["Normal"][0]["NormalLo"].asUInt(), 4294967295u);
    EXPECT_EQ(a["Normal"][0]["NormalHi"].asUInt(), 65535u);
    EXPECT_EQ(a["Normal"][1], Day("Normal", 0));
    EXPECT_EQ(a["Motion"][1], Day("Motion", 1u << 5));
    EXPECT_EQ(a["Intelligent"][1], Day("Intelligent", 1u << 5));
    EXPECT_EQ(a["Pir"][6], Day("Pir", uint64_t(1) << 47));
    // The kinds in the slot byte are bits 0, 1, 2 and 7; 0x28 touches none of them.
    EXPECT_EQ(a["Alarm"][0], Day("Alarm", 0)) << "reserved bits 3 and 5 are no kind";
    EXPECT_EQ(a.size(), 12u);
}

TEST_F(PageDeviceTest, RecPlanSaveReplacesTheKindsBitsAndKeepsEveryOtherBit)
{
    const Bytes record = Plan(4, 0, 1);
    Params().SetRecords(kPlan, {record, Plan(5)});
    Json::Value answer;
    ASSERT_EQ(Query(device.handle, kPlan, 1000, answer), 0);
    // Only element 0 is saved although two records are held. The second must go out too, as it was
    // delivered.
    Json::Value o = answer[0];
    o["Normal"][0]["NormalLo"] = 4294967294u;  // slot 0 of day 0 cleared
    o["Normal"][3]["NormalLo"] = 4294967295u;
    // 131071 is 0x1FFFF. Its low 16 bits arm slots 32 to 47 and bit 16 would be slot 48, so it is
    // ignored.
    o["Normal"][3]["NormalHi"] = 131071;  // bit 16 of a Hi value lies past slot 47
    o["Alarm"][2]["AlarmLo"] = 3.9;  // slots 0 and 1
    o.removeMember("Motion");  // the motion bit of every slot cleared
    o["Intelligent"][6]["IntelligentHi"] = 1;  // slot 32 of day 6
    o["SubMotionHour"][0]["item"] = -2;
    o["SmartNormalHour"] = Json::Value(Json::arrayValue);  // not written: the flag is not set
    o["SmartNormalHour"][0]["item"] = 9;
    // The record is in mode 1 already, so the mode is not what holds back the smart list: the
    // missing flag is.
    o["ScheduleMode"] = 1;
    o["onlySDexit"] = 77;  // read-only
    Json::Value saved(Json::arrayValue);
    saved.append(o);
    ASSERT_EQ(Save(device.handle, kPlan, Text(saved)), 0);

    const auto writes = Params().Writes();
    ASSERT_EQ(writes.size(), 1u);
    ASSERT_EQ(writes[0].records.size(), 2u) << "every record held";
    EXPECT_EQ(writes[0].records[1], Plan(5));
    Bytes expected = record;
    // The bits are changed one by one on a copy of the delivered record, so the reserved bits
    // around them are checked as well.
    expected[SlotByte(0, 0)] &= ~0x01;
    for (int slot = 0; slot < 48; ++slot) expected[SlotByte(3, slot)] |= 0x01;
    expected[SlotByte(2, 0)] |= 0x04;
    expected[SlotByte(2, 1)] |= 0x04;
    expected[SlotByte(1, 5)] &= ~0x02;
    PutU32(expected, SlotWord(6, 32), U32(expected, SlotWord(6, 32)) | 1u);
    // 252 is the first entry of "SubMotionHour"; -2 goes out as its 32-bit two's complement.
    PutU32(expected, 252, uint32_t(-2));
    // The sub-stream hours go back from the answer, so they are unchanged but for the edit.
    EXPECT_EQ(writes[0].records[0], expected);
}

TEST_F(PageDeviceTest, RecPlanWritesTheSmartListsOnlyInModeOneWhileTheDeviceHasTheFlag)
{
    // This record has the flag at 0 and the next one has it at 2. One record with the flag is
    // enough for the device, so the smart lists of both may be written, each subject to its own
    // mode.
    const Bytes plain = Plan(6, 0, 1);
    const Bytes smart = Plan(7, 2, 0);
    Params().SetRecords(kPlan, {plain, smart});
    Json::Value answer;
    ASSERT_EQ(Query(device.handle, kPlan, 1000, answer), 0);
    Json::Value saved = answer;
    saved[0]["ScheduleMode"] = 1;
    saved[1]["ScheduleMode"] = 2;
    for (Json::Value& o : saved) {
        for (int j = 0; j < 7; ++j) {
            // A resolution is stored in one byte, so 300 must stop the save. Cut to a byte it
            // would be stored as 44.
            o["SmartNormalResolution"][j]["item"] = 300 + j;
            o["SmartAlarmHour"][j]["item"] = 100000 * j;
        }
    }
    const std::size_t before = Params().Writes().size();
    EXPECT_EQ(Save(device.handle, kPlan, Text(saved)), -1) << "300 does not fit a byte: refused, not cut";
    saved[0]["SmartNormalResolution"][0]["item"] = 1;
    // The resolutions are now made to fit, which leaves this hour as the only reason for the
    // second refusal.
    saved[0]["SmartAlarmHour"][0]["item"] = 4294967295u;
    for (Json::Value& o : saved) {
        for (int j = 0; j < 7; ++j) o["SmartNormalResolution"][j]["item"] = 200 + j;
    }
    EXPECT_EQ(Save(device.handle, kPlan, Text(saved)), -1) << "the hours go out signed: 2^32 - 1 is none of them";
    EXPECT_EQ(Params().Writes().size(), before);
    saved[0]["SmartAlarmHour"][0]["item"] = 0;
    ASSERT_EQ(Save(device.handle, kPlan, Text(saved)), 0);
    const auto sent = Params().Writes().back().records;
    ASSERT_EQ(sent.size(), 2u);
    // The records came with 0 and 2, and both go out with 1: the remembered flag is written, not
    // the byte each record had.
    EXPECT_EQ(sent[0][136], 1) << "the flag goes into every edited record";
    EXPECT_EQ(sent[1][136], 1);
    for (int j = 0; j < 7; ++j) {
        EXPECT_EQ(sent[0][140 + j], 200 + j) << "mode 1: written";
        EXPECT_EQ(U32(sent[0], 188 + 4 * j), uint32_t(100000 * j));
        EXPECT_EQ(sent[1][140 + j], smart[140 + j]) << "mode 2: as the device sent them";
    }
    // Eight entries are stored but seven are shown, so the last keeps the device's byte.
    EXPECT_EQ(sent[0][147], plain[147]) << "entry 7 is reserved";
    // Record 0 had no flag of its own, so its answer lacked "SmartAlarmResolution". In mode 1 a
    // missing list is still written, as zeros.
    EXPECT_EQ(sent[0][148], 0) << "a list the element lacks writes 0";
    EXPECT_EQ(sent[1][137], 2);
}

TEST_F(PageDeviceTest, RecPlanSmartFlagIsTheDevicesOwnAndStartsAfreshWithEachQuery)
{
    // Device A reports the smart schedule, device B does not.
    Params().SetRecords(kPlan, {Plan(1, 1)});
    wraptest::Listener otherLogin;
    wraptest::Device other;
    auto otherSim = wraptest::StartDevice(wraptest::Answer(devsim::SimDeviceKind::Nvr), 4);
    ASSERT_TRUE(otherSim);
    ASSERT_EQ(vn_device_login(other.handle, wraptest::LoginText(otherSim->Port()).c_str(), &wraptest::Listener::OnStatus,
                              nullptr, &otherLogin),
              0);
    ASSERT_TRUE(otherLogin.WaitStatus("success"));
    // Mode 1 on purpose: the flag alone decides whether B's smart lists are written.
    otherSim->Params().SetRecords(kPlan, {Plan(2, 0, 1)});

    Json::Value a, b;
    // Both devices are queried before either is saved. A flag shared between them would show up
    // either in B's save or in A's later one.
    ASSERT_EQ(Query(device.handle, kPlan, 1000, a), 0);
    ASSERT_EQ(Query(other.handle, kPlan, 1000, b), 0);
    b[0]["SmartNormalHour"][0]["item"] = 12;
    ASSERT_EQ(Save(other.handle, kPlan, Text(b)), 0);
    const Bytes toB = otherSim->Params().Writes().back().records.at(0);
    EXPECT_EQ(toB[136], 0) << "A's flag does not reach B";
    // The 12 put into the first normal hour, at byte 156, must not arrive.
    EXPECT_EQ(U32(toB, 156), U32(Plan(2), 156)) << "nor lets B's save write the smart lists";

    ASSERT_EQ(Save(device.handle, kPlan, Text(a)), 0);
    EXPECT_EQ(Params().Writes().back().records.at(0)[136], 1);

    // A's device turns the smart schedule off: its next query clears the flag.
    Params().SetRecords(kPlan, {Plan(1, 0)});
    // A flag that was only ever set, and not cleared at the start of a query, would still be 1 in
    // the save that follows.
    ASSERT_EQ(Query(device.handle, kPlan, 1000, a), 0);
    ASSERT_EQ(Save(device.handle, kPlan, Text(a)), 0);
    EXPECT_EQ(Params().Writes().back().records.at(0)[136], 0);
}

TEST_F(PageDeviceTest, RecPlanSavesItCannotTakeSendNothing)
{
    EXPECT_EQ(Save(device.handle, kPlan, "[]"), -1) << "nothing held before a query";
    Params().SetRecords(kPlan, {Plan(1), Plan(2)});
    Json::Value answer;
    ASSERT_EQ(Query(device.handle, kPlan, 1000, answer), 0);
    // The key's whole value is replaced, so each case breaks one level: the mask, the list, the
    // day, an hour or the mode.
    const struct {
        const char* name;
        const char* path;
        const char* value;
    } cases[] = {
        {"text mask", "Normal", R"([{"NormalLo":"1"}])"},
        {"mask no integer holds", "Motion", R"([{"MotionHi":1e300}])"},
        {"kind not a list", "Pir", "5"},
        {"day not an object", "Alarm", "[3]"},
        {"hour text", "SubNormalHour", R"([{"item":"x"}])"},
        {"mode object", "ScheduleMode", "{}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json::Value saved = answer;
        Json::Value value;
        ASSERT_TRUE(Json::Reader().parse(c.value, value));
        // Element 1 and not 0: the first element has been accepted by the time the bad one is met,
        // which is when a half-written state could be left behind.
        saved[1][c.path] = value;
        EXPECT_EQ(Save(device.handle, kPlan, Text(saved)), -1);
    }
    for (const char* text : {"null", "{}", "[1]", "[", "\"x\""}) EXPECT_EQ(Save(device.handle, kPlan, text), -1) << text;
    EXPECT_TRUE(Params().Writes().empty());

    // The held records were not half-written by the refused saves.
    ASSERT_EQ(Save(device.handle, kPlan, "[]"), 0);
    EXPECT_EQ(Params().Writes().back().records, (std::vector<Bytes>{Plan(1), Plan(2)}));
    Params().Refuse(kWrite, kPlan, kNoRightAck);
    // A refusal by the device has a code of its own, unlike the -1 of saves stopped before they
    // are sent.
    EXPECT_EQ(Save(device.handle, kPlan, "[]"), -18);
}

TEST_F(PageDeviceTest, RecPlanIpcShowsSoundAndRebuildsTheSlotsThroughCommand520)
{
    const Bytes record = Plan(3, 1, 1);
    Params().SetRecords(kPlan, {record});
    Json::Value answer;
    ASSERT_EQ(Query(device.handle, kPlanIpc, 1000, answer), 0);
    EXPECT_EQ(Received(*sim, kQuery, kPlan), 1u);
    ASSERT_EQ(answer.size(), 1u);
    const Json::Value& o = answer[0];
    EXPECT_EQ(o.size(), 6u) << "ch and the five kinds, nothing else";
    EXPECT_EQ(o["Normal"][0], Day("Normal", 0xFFFFFFFFFFFFu));
    // Every slot word from Plan has bit 6 set, so sound is armed in every slot without any special
    // setup.
    EXPECT_EQ(o["Sound"][0], Day("Sound", 0xFFFFFFFFFFFFu)) << "bit 6 of 0x5A";
    EXPECT_FALSE(o.isMember("Intelligent"));

    // The flat form: day 0 armed all day but slot 0, day 2 motion in slot 1, sound in
    // slot 47 of day 6.
    Json::Value element(Json::objectValue);
    // This page saves another shape than it answers: "NormalLo" is a list of seven numbers, not a
    // member of an object per day. An answer saved unchanged therefore brings none of these keys
    // and clears the slots.
    const char* kinds[] = {"Normal", "Motion", "Alarm", "Pir", "Sound"};
    for (const char* kind : kinds) {
        for (const char* half : {"Lo", "Hi"}) {
            Json::Value days(Json::arrayValue);
            for (int d = 0; d < 7; ++d) days.append(0);
            element[std::string(kind) + half] = days;
        }
    }
    element["NormalLo"][0] = 4294967294u;
    element["NormalHi"][0] = 65535;
    element["MotionLo"][2] = 2;
    // 32768 is bit 15 of Hi, which is slot 47.
    element["SoundHi"][6] = 32768;
    element["ScheduleMode"] = 5;  // not a key of this page
    Json::Value saved(Json::arrayValue);
    saved.append(element);
    ASSERT_EQ(Save(device.handle, kPlanIpc, Text(saved)), 0);
    ASSERT_EQ(Received(*sim, kWrite, kPlan), 1u);
    const auto writes = Params().Writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].command, kPlan);
    const Bytes& sent = writes[0].records.at(0);
    Bytes expected = record;
    for (int day = 0; day < 7; ++day) {
        for (int slot = 0; slot < 48; ++slot) {
            // Unlike a save through the full page, the slot is built from 0, so what this page
            // does not know is lost within the seven days.
            expected[SlotByte(day, slot)] = 0;  // bits 3-6 cleared
            PutU32(expected, SlotWord(day, slot), 0);  // the intelligent flag too
        }
    }
    for (int slot = 1; slot < 48; ++slot) expected[SlotByte(0, slot)] = 0x01;
    expected[SlotByte(2, 1)] = 0x02;
    // Sound is bit 6 of the slot word, while the other four kinds are in the slot byte.
    PutU32(expected, SlotWord(6, 47), 0x40);
    EXPECT_EQ(sent, expected) << "mode, smart options, hours and the eighth day as the device sent them";

    // The query form carries no flat arrays: every slot of the seven days is cleared.
    ASSERT_EQ(Save(device.handle, kPlanIpc, Text(answer)), 0);
    const Bytes cleared = Params().Writes().back().records.at(0);
    for (int day = 0; day < 7; ++day) {
        for (int slot = 0; slot < 48; ++slot) {
            ASSERT_EQ(cleared[SlotByte(day, slot)], 0);
            ASSERT_EQ(U32(cleared, SlotWord(day, slot)), 0u);
        }
    }
}

TEST_F(PageDeviceTest, RecPlanSmartRebuildsSetSlotsAs63AndKeepsTheRest)
{
    Bytes record = Record(kSmartBytes, 8);
    // Bit 0 alone makes a slot set. 0x3E has five other bits and still reads as clear, and 0x41
    // reads as set. The 8 * 48 bytes after the head fill the record of 392.
    for (int i = 0; i < 8 * 48; ++i) record[8 + i] = uint8_t(i % 2 == 0 ? 0x3E : 0x41);  // bit 0 on odd slots
    Params().SetRecords(kSmart, {record});
    Json::Value answer;
    ASSERT_EQ(Query(device.handle, kSmart, 1000, answer), 0);
    ASSERT_EQ(answer[0]["Smart"].size(), 7u);
    // 0xA is binary 1010, so the mask has the odd slots.
    EXPECT_EQ(answer[0]["Smart"][0], Day("Smart", 0xAAAAAAAAAAAAu));
    EXPECT_EQ(answer[0].size(), 2u);

    answer[0]["Smart"][3]["SmartLo"] = 1;
    answer[0]["Smart"][3]["SmartHi"] = 0;
    ASSERT_EQ(Save(device.handle, kSmart, Text(answer)), 0);
    const Bytes sent = Params().Writes().back().records.at(0);
    Bytes expected = record;
    for (int day = 0; day < 7; ++day) {
        for (int slot = 0; slot < 48; ++slot) {
            const bool set = day == 3 ? slot == 0 : slot % 2 == 1;
            // A set slot comes back as 63 whatever it was, so 0x41 becomes 63 and 0x3E becomes 0,
            // even on days that were not edited. Day 3 keeps only slot 0.
            expected[8 + 48 * day + slot] = set ? 63 : 0;
        }
    }
    EXPECT_EQ(sent, expected) << "bytes 4-7 and the eighth day as the device gave them";
    // The bytes just sent become the device's record. 63 has bit 0 set, so the rebuilt value has
    // to read as the same mask.
    Params().SetRecords(kSmart, {sent});
    ASSERT_EQ(Query(device.handle, kSmart, 1000, answer), 0);
    EXPECT_EQ(answer[0]["Smart"][3], Day("Smart", 1)) << "a slot saved as set reads back as set";
}

}  // namespace recschedule
