// The alarm arming schedule (716) and the e-mail schedule with its head record (578) against
// the simulated device.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PageTestSupport.h"

// Named apart: the test sources are compiled in batches.
namespace alarmschedule {

using namespace pagetest;

// 392 is an 8-byte front, then eight days of 48 slot bytes: 8 + 8 * 48. The seven days that have
// JSON entries end at byte 344, and bytes 344 to 391 hold the eighth.
constexpr std::size_t kPlanBytes = 392;
constexpr uint16_t kPlan = 716;
constexpr std::size_t kEmailBytes = 392;
// The e-mail schedule travels as one head plus one 392-byte record per channel. In the head the
// event slots start at byte 4, not 8, so SlotByte must not be used on it.
constexpr std::size_t kEmailHeadBytes = 1924;
constexpr uint16_t kEmail = 578;

// Each slot is a byte whose bits are the separate inputs or kinds, so one byte carries eight
// schedules at once. Day 3, slot 47 is 8 + 144 + 47 = byte 199. Both schedules share this layout.
// Day and slot count from 0.
std::size_t SlotByte(int day, int slot)
{
    return 8 + 48 * std::size_t(day) + std::size_t(slot);
}

// Builds the expected JSON of one day from a 48-bit mask, bit n standing for slot n. Slot 47 gives
// Lo 0 and Hi 32768. The value goes through text and back because jsoncpp's == also compares
// number types, and the answers under test carry the types the parser picks.
Json::Value Day(const char* kind, uint64_t mask)
{
    Json::Value o(Json::objectValue);
    o[std::string(kind) + "Lo"] = Json::UInt(mask & 0xFFFFFFFFu);
    o[std::string(kind) + "Hi"] = Json::UInt(mask >> 32);
    return wraptest::Parse(Text(o));
}

TEST_F(PageDeviceTest, AlarmPlanAnswersEachInputsWeek)
{
    Bytes r = Record(kPlanBytes, 1);
    // The eighth day keeps its filler bytes. They must not surface, which the check for exactly
    // seven entries per input below relies on.
    for (int day = 0; day < 7; ++day) {
        for (int slot = 0; slot < 48; ++slot) r[SlotByte(day, slot)] = 0;
    }
    r[SlotByte(0, 0)] = 0x01;
    // 0x84 has bits 2 and 7 set, and input n is bit n - 1. The same slot must therefore appear in
    // two separate weeks.
    r[SlotByte(3, 47)] = 0x84;  // inputs 3 and 8
    Params().SetRecords(kPlan, {r, Record(kPlanBytes, 2)});
    Json::Value answer;
    ASSERT_EQ(Query(device.handle, kPlan, 1000, answer), 0);
    ASSERT_EQ(answer.size(), 2u);
    const Json::Value& o = answer[0];
    EXPECT_EQ(o["ch"].asInt(), 0);
    EXPECT_EQ(answer[1]["ch"].asInt(), 1);
    // "ch" and the eight weeks "Alarm1" to "Alarm8".
    EXPECT_EQ(o.size(), 9u);
    for (int n = 1; n <= 8; ++n) ASSERT_EQ(o["Alarm" + std::to_string(n)].size(), 7u) << n;
    EXPECT_EQ(o["Alarm1"][0], Day("Alarm", 1));
    EXPECT_EQ(o["Alarm3"][3], Day("Alarm", uint64_t(1) << 47));
    EXPECT_EQ(o["Alarm8"][3], Day("Alarm", uint64_t(1) << 47));
    EXPECT_EQ(o["Alarm2"][3], Day("Alarm", 0));
}

TEST_F(PageDeviceTest, AlarmPlanSaveRewritesEverySlotByteFromTheEightWeeks)
{
    const std::vector<Bytes> records = {Record(kPlanBytes, 3), Record(kPlanBytes, 4)};
    Params().SetRecords(kPlan, records);
    Json::Value answer;
    ASSERT_EQ(Query(device.handle, kPlan, 1000, answer), 0);
    // The answer has to carry all eight bits of every slot byte in the seven days, or this round
    // trip would lose some of them.
    ASSERT_EQ(Save(device.handle, kPlan, Text(answer)), 0);
    EXPECT_EQ(Params().Writes().back().records, records) << "an unchanged save";

    Json::Value edited = answer;
    // 32 low bits and 16 high bits arm all 48 slots of day 2 for input 3, which is the 0x04 bit
    // expected below.
    edited[0]["Alarm3"][2]["AlarmLo"] = 4294967295u;
    edited[0]["Alarm3"][2]["AlarmHi"] = 65535;
    // Hi bit 0 is slot 32, and bits 16 and 17 would be slots 48 and 49. With Lo at 0, slot 32 is
    // the one slot of day 4 left armed for input 5.
    edited[0]["Alarm5"][4]["AlarmHi"] = 0x30001;  // bits above slot 47 are no slots
    edited[0]["Alarm5"][4]["AlarmLo"] = 0;
    edited[0].removeMember("Alarm8");
    ASSERT_EQ(Save(device.handle, kPlan, Text(edited)), 0);
    const Bytes sent = Params().Writes().back().records[0];
    // The expectation starts from the record as queried, so the front bytes and every input bit
    // not edited must come back as they were.
    Bytes expected = records[0];
    for (int day = 0; day < 7; ++day) {
        for (int slot = 0; slot < 48; ++slot) {
            uint8_t& b = expected[SlotByte(day, slot)];
            b &= 0x7F;  // no "Alarm8": input 8 disarmed everywhere
            if (day == 2) b |= 0x04;
            if (day == 4) b = uint8_t((b & ~0x10) | (slot == 32 ? 0x10 : 0));
        }
    }
    EXPECT_EQ(sent, expected) << ::testing::PrintToString(Differences(sent, expected));
    // The JSON has no key for these bytes, so a save can take them from nowhere but the held
    // record.
    for (std::size_t at = 344; at < 392; ++at) EXPECT_EQ(sent[at], records[0][at]) << "the eighth day is carried";

    // The faults sit in the second element while the first is valid. One bad value must stop the
    // whole save, so the write count stays at the two good saves.
    Json::Value bad = answer;
    bad[1]["Alarm2"][0]["AlarmLo"] = "1";
    EXPECT_EQ(Save(device.handle, kPlan, Text(bad)), -1);
    bad = answer;
    bad[1]["Alarm2"][0] = 5;
    EXPECT_EQ(Save(device.handle, kPlan, Text(bad)), -1);
    EXPECT_EQ(Params().Writes().size(), 2u);
}

// --- E-mail schedule ----------------------------------------------------------------------

Bytes EmailHead()
{
    Bytes head = Record(kEmailHeadBytes, 9);
    for (int day = 0; day < 7; ++day) {
        for (int slot = 0; slot < 48; ++slot) head[4 + 48 * std::size_t(day) + std::size_t(slot)] = (slot % 2) != 0;
    }
    head[4 + 48 * 6 + 0] = 0xFE;  // bit 0 clear: not armed
    return head;
}

TEST_F(PageDeviceTest, EmailPlanAnswersTheKindsOfEachChannelAndTheHeadsEvents)
{
    Bytes r = Record(kEmailBytes, 1);
    for (int day = 0; day < 7; ++day) {
        for (int slot = 0; slot < 48; ++slot) r[SlotByte(day, slot)] = 0;
    }
    // All kinds are set in slot 0, and bit 5 alone in slot 1. A key that reads bit 5 shows mask 3,
    // the other kinds mask 1.
    r[SlotByte(1, 0)] = 0xFF;
    r[SlotByte(1, 1)] = 0x20;
    Params().SetRecords(kEmail, {r, Record(kEmailBytes, 2)}, EmailHead());
    Json::Value answer;
    ASSERT_EQ(Query(device.handle, kEmail, 1000, answer), 0);
    ASSERT_EQ(answer.size(), 2u);
    const Json::Value& o = answer[0];
    EXPECT_EQ(o.size(), 10u);
    EXPECT_EQ(o["Motion"][1], Day("Motion", 1));
    EXPECT_EQ(o["Alarm"][1], Day("Alarm", 1));
    // The inner names do not follow the outer key: this one holds "EventLo" and "EventHi", and the
    // numbered MIRVOAlarm keys hold "AlarmLo" and "AlarmHi".
    EXPECT_EQ(o["MIRVOEvent"][1], Day("Event", 1));
    EXPECT_EQ(o["Intelli"][1], Day("Intelli", 1));
    EXPECT_EQ(o["MIRVOAlarm1"][1], Day("Alarm", 1));
    EXPECT_EQ(o["Pir"][1], Day("Pir", 3));
    EXPECT_EQ(o["MIRVOAlarm3"][1], Day("Alarm", 1));
    EXPECT_EQ(o["MIRVOAlarm2"][1], Day("Alarm", 3)) << "shows the bit of Pir";
    const uint64_t odd = 0xAAAAAAAAAAAAu;
    EXPECT_EQ(o["Event"][0], Day("Event", odd));
    EXPECT_EQ(o["Event"][6], Day("Event", odd)) << "bit 0 alone counts";
    // There is one head per device, so each channel's element repeats the same events.
    EXPECT_EQ(answer[1]["Event"], o["Event"]);
}

TEST_F(PageDeviceTest, EmailPlanSaveRebuildsTheSlotsAndTheHeadsEvents)
{
    const std::vector<Bytes> records = {Record(kEmailBytes, 3), Record(kEmailBytes, 4)};
    const Bytes head = EmailHead();
    Params().SetRecords(kEmail, records, head);
    Json::Value answer;
    ASSERT_EQ(Query(device.handle, kEmail, 1000, answer), 0);

    // An empty save: the records go back unchanged, the head's events cleared.
    ASSERT_EQ(Save(device.handle, kEmail, "[]"), 0);
    auto write = Params().Writes().back();
    EXPECT_EQ(write.command, kEmail);
    EXPECT_EQ(write.records, records);
    Bytes expectedHead = head;
    // Seven days of 48 bytes from byte 4 end at 340. The rest of the head must be sent back as
    // read.
    for (std::size_t at = 4; at < 340; ++at) expectedHead[at] = 0;
    EXPECT_EQ(write.lead, expectedHead);

    // The answer saved back: bit 7 cleared in the slot bytes of the saved record, the head's
    // events as 0 or 1, "MIRVOAlarm2" never read.
    Json::Value edited = answer;
    // One element for two held records: the second record must still be sent, unchanged.
    edited.resize(1);
    // Arms slots 0 to 31 of day 0 under a key that shares its bit with "Pir". If the save read it,
    // the slot bytes would differ from the expectation below.
    edited[0]["MIRVOAlarm2"][0]["AlarmLo"] = 4294967295u;
    // Queries again so that the next save starts from a fresh read, not from what the empty save
    // left held.
    ASSERT_EQ(Query(device.handle, kEmail, 1000, answer), 0);
    ASSERT_EQ(Save(device.handle, kEmail, Text(edited)), 0);
    write = Params().Writes().back();
    Bytes expected = records[0];
    for (int day = 0; day < 7; ++day) {
        // Seven keys feed bits 0 to 6. Bit 7 has no key in the answer, so a rebuilt slot byte
        // loses it.
        for (int slot = 0; slot < 48; ++slot) expected[SlotByte(day, slot)] &= 0x7F;
    }
    EXPECT_EQ(write.records[0], expected);
    EXPECT_EQ(write.records[1], records[1]);
    expectedHead = head;
    // The 0xFE byte was answered as not armed and is rewritten as a plain 0. The other event bytes
    // were 0 or 1 already.
    expectedHead[4 + 48 * 6] = 0;
    EXPECT_EQ(write.lead, expectedHead);

    Json::Value bad = answer;
    bad[0]["Event"] = "all";
    EXPECT_EQ(Save(device.handle, kEmail, Text(bad)), -1);
    EXPECT_EQ(Params().Writes().size(), 2u);
}

TEST_F(PageDeviceTest, EmailPlanHoldsHeadAndRecordsPerDevice)
{
    EXPECT_EQ(Save(device.handle, kEmail, "[]"), -1) << "nothing queried";
    Params().SetRecords(kEmail, {Record(kEmailBytes, 1)}, EmailHead());
    // With the read refused, neither head nor records may become held, so the save that follows
    // has nothing to send.
    Params().Refuse(kQuery, kEmail, kNoRightAck);
    Json::Value answer;
    EXPECT_EQ(Query(device.handle, kEmail, 1000, answer), -18);
    EXPECT_EQ(Save(device.handle, kEmail, "[]"), -1);
    EXPECT_TRUE(Params().Writes().empty());
}

}  // namespace alarmschedule
