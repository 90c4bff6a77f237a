// The week slot schedule of the record kit: the mask halves as callers send them, the day
// objects and flat arrays, and the two ways of writing slots back (a kind's own bit, or the
// whole slot rebuilt), on slot bytes and on slot words.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ParamJsonText.h"
#include "ParamRecord.h"
#include "ParamWeekSlots.h"

namespace {

using namespace vnparam;

// Checks the path of a week schedule from JSON to record bytes and back. A day is a 48-bit mask
// with one bit per slot: the Lo number gives slots 0 to 31 and the Hi number slots 32 to 47. The
// mask tests parse a text, wrap it in a ParamJsonIn, whose ok() tells whether the reading failed,
// and compare the seven masks. The record tests work on raw bytes, where a slot is one byte or one
// four-byte word and each kind of schedule owns one bit of it.
constexpr uint64_t kAll = ParamWeekSlots::kMaskBits;

// The check is an EXPECT because an ASSERT cannot be used in a function that returns a value; a
// text that does not parse fails the test, which still runs on.
Json::Value Parse(const std::string& text)
{
    Json::Value v;
    EXPECT_TRUE(ParamJsonText::parseSave(text, v)) << text;
    return v;
}

struct MaskCase {
    const char* day;  // a day object of the kind "Normal"
    bool ok;
    uint64_t mask;
};

// A fraction is cut towards zero and the low bits are kept: -3.9 becomes -3, which is 0xFFFFFFFD
// in 32 bits. Hi keeps 16 bits, so 131071 counts as 65535, and 32768.5 sets bit 15 of Hi, slot 47.
// Null and absent halves read 0, while texts, lists, objects and numbers as large as 1e30 fail the
// read.
TEST(ParamWeekSlotsMasks, HalvesAreTruncatedNumbersAndBitsAbove47AreIgnored)
{
    const MaskCase cases[] = {
        {R"({"NormalLo":4294967295,"NormalHi":65535})", true, kAll},
        {R"({"NormalLo":4294967295,"NormalHi":131071})", true, kAll},
        {R"({"NormalLo":3.9})", true, 3},
        {R"({"NormalLo":-3.9})", true, 0xFFFFFFFDu},
        {R"({"NormalLo":-1,"NormalHi":0})", true, 0xFFFFFFFFu},
        {R"({"NormalLo":0,"NormalHi":-1})", true, kAll & ~uint64_t(0xFFFFFFFFu)},
        {R"({"NormalLo":4294967296,"NormalHi":1})", true, uint64_t(1) << 32},
        {R"({"NormalLo":null,"NormalHi":null})", true, 0},
        {R"({})", true, 0},
        {R"(null)", true, 0},
        {R"({"NormalLo":true,"NormalHi":false})", true, 1},
        {R"({"NormalHi":32768.5})", true, uint64_t(1) << 47},
        {R"({"NormalLo":"1"})", false, 0},
        {R"({"NormalLo":1e30})", false, 0},
        {R"({"NormalHi":-1e300})", false, 0},
        {R"({"NormalHi":18446744073709551615})", false, 0},
        {R"({"NormalLo":[1]})", false, 0},
        {R"({"NormalLo":{}})", false, 0},
        {R"(7)", false, 0},
    };
    for (const MaskCase& c : cases) {
        SCOPED_TRACE(c.day);
        const Json::Value element = Parse(std::string(R"({"Normal":[)") + c.day + "]}");
        ParamJsonIn in(element);
        ParamWeekSlots::DayMasks masks;
        ParamWeekSlots::readDays(in, "Normal", masks);
        EXPECT_EQ(in.ok(), c.ok);
        if (c.ok) {
            EXPECT_EQ(masks[0], c.mask);
        }
        // Runs for the failing cases too: even then the days after the first must be set to 0, not
        // left as they were.
        for (int day = 1; day < ParamWeekSlots::kDays; ++day) EXPECT_EQ(masks[day], 0u) << "days not given read 0";
    }
}

TEST(ParamWeekSlotsMasks, AKindThatIsNoListFailsAndAMissingOneReadsZero)
{
    ParamWeekSlots::DayMasks masks;
    for (const char* text : {R"({"Normal":3})", R"({"Normal":{"NormalLo":1}})", R"({"Normal":"x"})"}) {
        const Json::Value element = Parse(text);
        ParamJsonIn in(element);
        ParamWeekSlots::readDays(in, "Normal", masks);
        EXPECT_FALSE(in.ok()) << text;
    }
    const Json::Value element = Parse(R"({"Motion":[{"MotionLo":1}]})");
    ParamJsonIn in(element);
    // A leftover value, to show that a missing kind overwrites the masks with 0 instead of
    // skipping them.
    masks[3] = 99;
    ParamWeekSlots::readDays(in, "Normal", masks);
    EXPECT_TRUE(in.ok());
    for (uint64_t m : masks) EXPECT_EQ(m, 0u);
}

// Day 0 has 65536 as its Hi number, whose low 16 bits are 0, so only the 1 from Lo remains.
// SoundLo stops after four days and the rest read 0; the two nines in SoundHi lie past the seventh
// day and are ignored.
TEST(ParamWeekSlotsMasks, FlatArraysGiveOneNumberPerDay)
{
    const Json::Value element = Parse(R"({"SoundLo":[1,2,3.5,-1],"SoundHi":[65536,1,0,0,7,0,0,9,9],"NormalLo":[{}]})");
    ParamJsonIn in(element);
    ParamWeekSlots::DayMasks masks;
    ParamWeekSlots::readFlatDays(in, "Sound", masks);
    ASSERT_TRUE(in.ok());
    const uint64_t expected[7] = {1, 2 | uint64_t(1) << 32, 3, 0xFFFFFFFFu, uint64_t(7) << 32, 0, 0};
    for (int day = 0; day < 7; ++day) EXPECT_EQ(masks[day], expected[day]) << day;
    ParamWeekSlots::readFlatDays(in, "Normal", masks);
    EXPECT_FALSE(in.ok()) << "an object where a number belongs";
}

// Slots 0, 31 and 32 of day 0 carry bit 0x01, which gives Lo 0x80000001 and Hi 1. Bit 0x80 shares
// slot 0 with it and must show up only under Pir.
TEST(ParamWeekSlotsRecords, DayObjectsShowEachDayOfOneBit)
{
    constexpr ParamWeekSlots slots{8, 1};
    ParamRecord<slots.end() + 4> r{};
    r[slots.at(0, 0)] = 0x81;
    r[slots.at(0, 31)] = 0x01;
    r[slots.at(0, 32)] = 0x01;
    r[slots.at(6, 47)] = 0x80;
    r[slots.at(7, 0)] = 0xFF;  // the eighth day is never shown
    const Json::Value normal = slots.days(r.data(), r.size(), "Normal", 0x01);
    ASSERT_EQ(normal.size(), 7u);
    EXPECT_EQ(normal[0]["NormalLo"].asUInt(), 0x80000001u);
    EXPECT_EQ(normal[0]["NormalHi"].asUInt(), 1u);
    EXPECT_EQ(normal[0].size(), 2u);
    const Json::Value pir = slots.days(r.data(), r.size(), "Pir", 0x80);
    EXPECT_EQ(pir[0]["PirLo"].asUInt(), 1u);
    EXPECT_EQ(pir[6]["PirHi"].asUInt(), 0x8000u);
    EXPECT_EQ(ParamJsonText::answer(ParamWeekSlots::dayObject("X", kAll)), "{\"XHi\":65535,\"XLo\":4294967295}\n");

    // The call that fills eight masks at once must agree with asking for each bit on its own.
    uint64_t all[8];
    slots.masks(r.data(), r.size(), 0, all);
    for (int bit = 0; bit < 8; ++bit) EXPECT_EQ(all[bit], slots.mask(r.data(), r.size(), 0, 1u << bit)) << bit;
}

TEST(ParamWeekSlotsRecords, ReplacementKeepsOtherBitsAndRebuildingClearsThem)
{
    constexpr ParamWeekSlots bytes{4, 1};
    constexpr ParamWeekSlots words{4, 4};
    std::vector<uint8_t> r(words.end(), 0);
    // A varied pattern in which the tested bits are set in some slots and clear in others, so both
    // keeping and changing a bit can be seen.
    for (std::size_t i = 0; i < r.size(); ++i) r[i] = uint8_t(i * 7 + 3);
    const std::vector<uint8_t> before = r;

    bytes.replace(r.data(), r.size(), 2, 0x1, 0x04);  // slot 0 of day 2 set, the others cleared
    for (int k = 0; k < 48; ++k) {
        const uint8_t old = before[bytes.at(2, k)];
        EXPECT_EQ(r[bytes.at(2, k)], k == 0 ? (old | 0x04) : (old & ~0x04)) << k;
    }
    // Nothing outside the 48 bytes of day 2 may change.
    for (std::size_t i = 0; i < r.size(); ++i) {
        if (i < bytes.at(2, 0) || i >= bytes.at(3, 0)) {
            ASSERT_EQ(r[i], before[i]) << i;
        }
    }

    r = before;
    words.replace(r.data(), r.size(), 6, kAll, 0x40);
    for (int k = 0; k < 48; ++k) {
        const uint32_t old = le_load<uint32_t>(before.data() + words.at(6, k));
        EXPECT_EQ(le_load<uint32_t>(r.data() + words.at(6, k)), old | 0x40) << k;
    }
    // Clearing has to come first: replace touches only the given bit, so the old bits would
    // otherwise survive in the rebuilt slots.
    words.clear(r.data(), r.size(), 6);
    words.replace(r.data(), r.size(), 6, uint64_t(1) << 47, 0x40);
    for (int k = 0; k < 48; ++k) EXPECT_EQ(le_load<uint32_t>(r.data() + words.at(6, k)), k == 47 ? 0x40u : 0u) << k;
    EXPECT_EQ(r[words.at(7, 0)], before[words.at(7, 0)]) << "the eighth day as it was";
}

TEST(ParamWeekSlotsRecords, ADayOutsideTheRecordReadsZeroAndWritesNothing)
{
    constexpr ParamWeekSlots slots{8, 4};
    // Ten of the day's 192 bytes are present, enough for two whole words, yet the day counts as
    // absent as a whole.
    std::vector<uint8_t> r(slots.at(3, 0) + 10, 0xFF);  // day 3 cut short
    const std::vector<uint8_t> before = r;
    EXPECT_EQ(slots.mask(r.data(), r.size(), 2, 1), kAll);
    for (int day : {3, 7, 8, -1}) {
        SCOPED_TRACE(day);
        EXPECT_EQ(slots.mask(r.data(), r.size(), day, 1), 0u);
        // With an empty mask this would clear bits in bytes that are all 0xFF, so a stray write
        // would be visible.
        slots.replace(r.data(), r.size(), day, 0, 0xFF);
        slots.clear(r.data(), r.size(), day);
        EXPECT_EQ(r, before);
    }
    EXPECT_EQ(slots.mask(nullptr, 0, 0, 1), 0u);
}

}  // namespace
