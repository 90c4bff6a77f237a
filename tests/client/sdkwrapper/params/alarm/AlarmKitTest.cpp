// The pieces the alarm pages share: the three save conversions on field tables, the rounded
// 32-bit reals as the compact writer prints them, the linkage lists and the extended block,
// the analytics linkage header and the rule geometry runs.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "AlarmAnalyticsHeader.h"
#include "AlarmConvert.h"
#include "AlarmFixedPage.h"
#include "AlarmHeadListPage.h"
#include "AlarmFields.h"
#include "AlarmLinkage.h"
#include "AlarmLinkageEx.h"
#include "AlarmRuleGeometry.h"
#include "ParamJsonText.h"
#include "ParamRecord.h"

namespace {

using namespace vnparam;

// Uses the parser that saves go through, so numbers arrive with the types a real save would give
// them. A text that does not parse is reported as a failure, but the test goes on with what is in
// v.
Json::Value Parse(const std::string& text)
{
    Json::Value v;
    EXPECT_TRUE(ParamJsonText::parseSave(text, v)) << text;
    return v;
}

// Neighbouring bytes differ, and none of the first 218 is 0 (the first zero is at index 219, where
// 7 * 219 + 3 = 1536). At the lengths used here a byte that was written as 0 therefore always
// shows.
std::vector<uint8_t> Pattern(std::size_t size)
{
    std::vector<uint8_t> r(size);
    for (std::size_t i = 0; i < size; ++i) r[i] = uint8_t(i * 7 + 3);
    return r;
}

// One byte "B" (integer), one word "U" (unsigned), one mask "M" (real), one kept byte "K",
// one answer-only byte "A" and one signed 16-bit "S".
constexpr AlarmField kTable[] = {
    alarm_byte(0, "B"),
    {4, 4, "U", AlarmConversion::Unsigned},
    alarm_mask(8, "M"),
    alarm_byte(12, "K", AlarmSave::KeptWhenAbsent),
    alarm_byte(13, "A", AlarmSave::AnswerOnly),
    {14, 2, "S", AlarmConversion::Integer, AlarmSave::Write, true},
};

// The values b, u and m are compared when ok is true. In refused cases they are placeholders, and
// what the record then holds is not checked.
struct ConversionCase {
    const char* json;
    bool ok;
    uint8_t b;
    uint32_t u;
    uint32_t m;
};

TEST(AlarmFieldsSave, ConversionsKeepWholeValuesAndRefuseWhatTheFieldCannotHoldOrTheLibraryWouldThrowOn)
{
    const ConversionCase cases[] = {
        {R"({"B":255,"U":4294967295,"M":4294967295})", true, 255, 0xFFFFFFFFu, 0xFFFFFFFFu},
        {R"({"B":3.7,"U":2.9,"M":3.7})", true, 3, 2, 3},
        {R"({"B":true,"U":true,"M":true})", true, 1, 1, 1},
        {R"({"B":false,"U":null})", true, 0, 0, 0},
        {R"({"S":-32768})", true, 0, 0, 0},        // a signed field takes its negatives
        {R"({"B":300})", false, 0, 0, 0},          // wider than the byte: never its low bits
        {R"({"B":-1})", false, 0, 0, 0},           // the byte goes out unsigned
        {R"({"M":-1})", false, 0, 0, 0},           // so does the mask
        {R"({"M":8589934593})", false, 0, 0, 0},   // real: wider than 32 bits
        {R"({"M":-2.5})", false, 0, 0, 0},
        {R"({"S":32768})", false, 0, 0, 0},
        {R"({"U":-1})", false, 0, 0, 0},           // unsigned refuses negatives
        {R"({"U":4294967296})", false, 0, 0, 0},
        {R"({"B":2147483648})", false, 0, 0, 0},   // integer: beyond the signed range
        {R"({"B":"1"})", false, 0, 0, 0},
        {R"({"B":[1]})", false, 0, 0, 0},
        {R"({"M":{}})", false, 0, 0, 0},
        {R"({"M":1e300})", false, 0, 0, 0},        // no 64-bit integer holds it
    };
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(c.json);
        // A fresh zeroed record for each case, so no value from the case before can pass for this
        // one's.
        ParamRecord<16> record{};
        const Json::Value v = Parse(c.json);
        ParamJsonIn in(v);
        AlarmFields::fromJson(in, kTable, record);
        // The conversion reports failure through the reader and returns nothing, so a caller has
        // to ask ok() before it uses the record.
        EXPECT_EQ(in.ok(), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(record[0], c.b);
        EXPECT_EQ(le_load<uint32_t>(record.data() + 4), c.u);
        EXPECT_EQ(le_load<uint32_t>(record.data() + 8), c.m);
    }
}

TEST(AlarmFieldsSave, KeptRowsStayWhenAbsentOrNullOthersWriteZeroAndAnswerOnlyNever)
{
    ParamRecord<16> record{};
    // A filler that no row writes here tells the three outcomes apart: 0 means written as absent,
    // 0x5A means left alone, and anything else is a value from the text.
    record.fill(0x5A);
    {
        const Json::Value v = Parse(R"({"A":1,"K":null})");
        ParamJsonIn in(v);
        AlarmFields::fromJson(in, kTable, record);
        ASSERT_TRUE(in.ok());
    }
    EXPECT_EQ(record[0], 0);
    EXPECT_EQ(le_load<uint32_t>(record.data() + 4), 0u);
    EXPECT_EQ(record[12], 0x5A);  // kept
    EXPECT_EQ(record[13], 0x5A);  // answer only
    // A second save over the same record: the row that was kept for null now takes its value, and
    // -2 is stored in two bytes of the signed row.
    const Json::Value v = Parse(R"({"K":7,"S":-2})");
    ParamJsonIn in(v);
    AlarmFields::fromJson(in, kTable, record);
    EXPECT_EQ(record[12], 7);
    EXPECT_EQ(le_load<int16_t>(record.data() + 14), -2);
}

TEST(AlarmFieldsAnswer, BytesUnsignedMasksUnsignedSignedRowsSignedMembersInByteOrder)
{
    ParamRecord<16> record{};
    record[0] = 0xFF;
    le_store<uint32_t>(record.data() + 8, 0xFFFFFFFFu);
    le_store<int16_t>(record.data() + 14, -5);
    Json::Value out(Json::objectValue);
    // The page may have put its own members in the object first. The table adds to them and must
    // not replace the object.
    out["ch"] = 0;
    AlarmFields::toJson(record, kTable, out);
    // Members come out sorted by byte value, so upper-case names precede "ch" although it was
    // added first.
    EXPECT_EQ(ParamJsonText::answer(out), "{\"A\":0,\"B\":255,\"K\":0,\"M\":4294967295,\"S\":-5,\"U\":0,\"ch\":0}\n");
}

TEST(AlarmFieldsArrays, FixedCountZeroesTheRestOpenLengthLeavesItAndNeitherPassesTheRun)
{
    std::vector<uint8_t> record = Pattern(16);
    const std::vector<uint8_t> before = record;
    // This reader has no content of its own. The arrays are passed separately, and it serves to
    // collect a conversion failure.
    ParamJsonIn none(Json::Value::nullSingleton());
    // Ten values meet a run of four bytes at offset 2: bytes 2 to 5 take 1 to 4, the rest is
    // dropped and byte 6 keeps its value.
    AlarmFields::arrayFromJson(none, Parse("[1,2,3,4,5,6,7,8,9,10]"), AlarmConversion::Integer, true, record.data(),
                               record.size(), 2, 4);
    EXPECT_EQ(std::vector<uint8_t>(record.begin() + 2, record.begin() + 6), (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(record[6], before[6]);
    // With the flag true the length is open: two values fill bytes 8 and 9, while 10 and 11 stay
    // as they were.
    AlarmFields::arrayFromJson(none, Parse("[9,8]"), AlarmConversion::Integer, true, record.data(), record.size(), 8, 4);
    EXPECT_EQ(record[8], 9);
    EXPECT_EQ(record[10], before[10]);
    // The same call with the flag false has a fixed count, so bytes 10 and 11 become 0. Byte 12
    // lies past the run and stays.
    AlarmFields::arrayFromJson(none, Parse("[9,8]"), AlarmConversion::Integer, false, record.data(), record.size(), 8, 4);
    EXPECT_EQ(record[10], 0);
    EXPECT_EQ(record[11], 0);
    EXPECT_EQ(record[12], before[12]);
    // A run that reaches past the record stops at its end.
    AlarmFields::arrayFromJson(none, Parse("[1,1,1,1,1,1,1,1]"), AlarmConversion::Integer, false, record.data(), 16, 12,
                               8, 1);
    EXPECT_EQ(record[15], 1);
    EXPECT_TRUE(none.ok());
    // Reading is bounded in the same way: eight bytes asked for from 12 in a record of 16 give
    // four values.
    EXPECT_EQ(AlarmFields::arrayToJson(record.data(), 16, 12, 8).size(), 4u);

    ParamJsonIn bad(Json::Value::nullSingleton());
    AlarmFields::arrayFromJson(bad, Json::Value(3), AlarmConversion::Integer, true, record.data(), 16, 0, 4);
    EXPECT_FALSE(bad.ok());
}

struct RoundCase {
    float value;
    const char* text;  // as the compact writer prints Round(value, 4)
};

TEST(AlarmConvertRound, FourDecimalsWrittenWithSeventeenSignificantDigits)
{
    // The text form is that of the system's JSON library (1.9.5): reals keep a decimal point.
    const RoundCase cases[] = {
        {0.123456f, "0.1235"},      {-0.00004f, "0.0"},      {-0.00005f, "-0.0001"},
        {2.5f, "2.5"},              {0.35f, "0.34999999999999998"}, {0.0f, "0.0"},
        {-0.0f, "0.0"},             {1.0f, "1.0"},          {0.1f, "0.10000000000000001"},
        {12345.678f, "12345.6777"},  {std::numeric_limits<float>::quiet_NaN(), "0.0"},
        {std::numeric_limits<float>::infinity(), "0.0"},
    };
    for (const RoundCase& c : cases) {
        SCOPED_TRACE(c.text);
        Json::Value array(Json::arrayValue);
        // Rounding happens on the double and the text then shows its nearest value with 17 digits:
        // 0.35f becomes 0.35, printed as 0.34999999999999998. Not-a-number and infinity have no
        // JSON form and become 0.
        array.append(AlarmConvert::rounded(c.value));
        EXPECT_EQ(ParamJsonText::answer(array), std::string("[") + c.text + "]\n");
    }
    EXPECT_EQ(AlarmConvert::Round(0.123456, 4), 0.1235);
    EXPECT_EQ(AlarmConvert::Round(-0.00004, 4), 0.0);
    // The sign needs its own check because -0.0 compares equal to 0.0, yet the writer would print
    // the minus sign.
    EXPECT_FALSE(std::signbit(AlarmConvert::Round(-0.00004, 4)));
}

TEST(AlarmConvertF32, NearestRealStoredAndReadBackRounded)
{
    uint8_t at[4] = {};
    const Json::Value v = Parse(R"({"f":0.1,"big":1e39,"t":true,"s":"x"})");
    ParamJsonIn in(v);
    AlarmConvert::storeF32(at, AlarmConvert::toF32(in, in.value("f")));
    EXPECT_TRUE(in.ok());
    EXPECT_EQ(AlarmConvert::loadF32(at), 0.1f);
    // 0.1f widened to a double is about 0.1000000015. Rounding to four decimals gives back the 0.1
    // that was typed, so a value does not drift between reading and saving.
    EXPECT_EQ(AlarmConvert::rounded(AlarmConvert::loadF32(at)).asDouble(), 0.1);
    EXPECT_EQ(AlarmConvert::toF32(in, in.value("t")), 1.0f);
    EXPECT_TRUE(in.ok());
    // The largest 32-bit real is about 3.4e38, so 1e39 is refused and not stored as infinity.
    AlarmConvert::toF32(in, in.value("big"));
    EXPECT_FALSE(in.ok());
    // The first reader has already failed on the large value, so the text needs a new one for its
    // check to mean anything.
    ParamJsonIn text(v);
    AlarmConvert::toF32(text, text.value("s"));
    EXPECT_FALSE(text.ok());
}

TEST(AlarmLinkage, OutputCountIsBoundedByTheRoom)
{
    EXPECT_EQ(AlarmLinkage::bounded(4, 16), 4u);
    // The count comes from the device and may exceed the room in a record, so it is cut to the
    // room before it is used as a length.
    EXPECT_EQ(AlarmLinkage::bounded(17, 16), 16u);
    EXPECT_EQ(AlarmLinkage::bounded(255, 16), 16u);
    // Without a device there are no outputs, and the call must cope with the null pointer.
    EXPECT_EQ(AlarmLinkage::deviceOutputs(nullptr), 0u);
}

TEST(AlarmLinkageEx, BlockHandedOutWholeWordsRealRowsUnsignedAlwaysWhole)
{
    std::vector<uint8_t> record = Pattern(200);
    // The block takes 128 bytes: eight words at 40 to 71, then three rows of 32 bytes at 72 to
    // 167.
    const AlarmLinkageEx block = AlarmLinkageEx::at(40);
    Json::Value out(Json::objectValue);
    block.toJson(record.data(), record.size(), out);
    ASSERT_EQ(out["RecordChannel_EX"].size(), 8u);
    EXPECT_EQ(out["RecordChannel_EX"][0].asUInt(), le_load<uint32_t>(record.data() + 40));
    ASSERT_EQ(out["AlarmOutManagerEx"].size(), 3u);
    EXPECT_EQ(out["AlarmOutManagerEx"][2].size(), 32u);
    EXPECT_EQ(out["AlarmOutManagerEx"][2][31].asUInt(), record[40 + 32 + 95]);

    // Read back unchanged: the same bytes.
    std::vector<uint8_t> back(200, 0);
    // The answer goes through its text form and back, as it would between a page and its save, so
    // a number the text cannot carry whole would fail the comparison below.
    const Json::Value text = Parse(ParamJsonText::answer(out));
    ParamJsonIn in(text);
    block.fromJson(in, back.data(), back.size());
    ASSERT_TRUE(in.ok());
    EXPECT_TRUE(std::equal(record.begin() + 40, record.begin() + 168, back.begin() + 40));

    // Short arrays: the words and rows they do not reach become 0.
    const Json::Value shortText = Parse(R"({"RecordChannel_EX":[4294967295,3.9],"AlarmOutManagerEx":[[1,2]]})");
    ParamJsonIn shortIn(shortText);
    // Two words and part of one row are given. Words 2 to 7, the rest of row 0 and the two missing
    // rows become 0, up to byte 167, and byte 168 after the block keeps its pattern.
    block.fromJson(shortIn, record.data(), record.size());
    ASSERT_TRUE(shortIn.ok());
    EXPECT_EQ(le_load<uint32_t>(record.data() + 40), 0xFFFFFFFFu);
    EXPECT_EQ(le_load<uint32_t>(record.data() + 44), 3u);
    EXPECT_EQ(le_load<uint32_t>(record.data() + 48), 0u);
    EXPECT_EQ(record[72], 1);
    EXPECT_EQ(record[74], 0);
    EXPECT_EQ(record[167], 0);
    EXPECT_EQ(record[168], Pattern(200)[168]);

    // Open-length words leave those the array does not reach; rows refuse negatives.
    const AlarmLinkageEx open = AlarmLinkageEx::at(40, true);
    const Json::Value openText = Parse(R"({"RecordChannel_EX":[5]})");
    // The fixed-length save above left 3 in this word. A fresh value makes it plain that the
    // open-length save does not touch it.
    le_store<uint32_t>(record.data() + 44, 77);
    ParamJsonIn openIn(openText);
    open.fromJson(openIn, record.data(), record.size());
    EXPECT_EQ(le_load<uint32_t>(record.data() + 40), 5u);
    EXPECT_EQ(le_load<uint32_t>(record.data() + 44), 77u);
    const Json::Value negative = Parse(R"({"AlarmOutManagerEx":[[-1]]})");
    ParamJsonIn negativeIn(negative);
    block.fromJson(negativeIn, record.data(), record.size());
    EXPECT_FALSE(negativeIn.ok());
    // The words go out unsigned: -1 is no value of them, never all ones.
    const Json::Value negativeWord = Parse(R"({"RecordChannel_EX":[-1]})");
    ParamJsonIn negativeWordIn(negativeWord);
    block.fromJson(negativeWordIn, record.data(), record.size());
    EXPECT_FALSE(negativeWordIn.ok());

    // A block that does not lie in the record is neither read nor written.
    Json::Value none(Json::objectValue);
    // A block at 100 would end at 228 in a record of 200. It is left out as a whole, although its
    // eight words from 100 to 131 would fit.
    AlarmLinkageEx::at(100).toJson(record.data(), record.size(), none);
    EXPECT_FALSE(none.isMember("RecordChannel_EX"));
}

TEST(AlarmAnalyticsHeader, TwentyFiveBytesOutAndBackOutputsOpenLengthUpToFour)
{
    ParamRecord<40> record{};
    std::vector<uint8_t> p = Pattern(40);
    std::copy(p.begin(), p.end(), record.begin());
    Json::Value out(Json::objectValue);
    AlarmAnalyticsHeader::toJson(record, out);
    EXPECT_FALSE(out.isMember("StructSize"));
    EXPECT_EQ(out.getMemberNames(),
              (std::vector<std::string>{"AlarmOutManager", "AlarmOutTime", "BuzzerMooTime", "ChnSwitch", "FullScreen",
                                        "Record", "RecordChannel", "RecordDelayTime", "RuleSwitch", "SendEmail",
                                        "ShowMessage"}));
    EXPECT_EQ(out["AlarmOutManager"].size(), 4u);
    EXPECT_EQ(out["RecordChannel"].asUInt(), le_load<uint32_t>(record.data() + 16));

    ParamRecord<40> back = record;
    // Five flags are given for the four bytes 12 to 15. The fifth would land on byte 16, the first
    // of the RecordChannel word, and is dropped.
    const Json::Value edited = Parse(R"({"AlarmOutManager":[9,8,7,6,5],"RecordChannel":4294967295,"RuleSwitch":44})");
    ParamJsonIn in(edited);
    AlarmAnalyticsHeader::fromJson(in, back);
    ASSERT_TRUE(in.ok());
    EXPECT_EQ(back[12], 9);
    EXPECT_EQ(back[15], 6);
    EXPECT_EQ(back[16 + 4], 0);  // "Record" absent
    EXPECT_EQ(le_load<uint32_t>(back.data() + 16), 0xFFFFFFFFu);
    EXPECT_EQ(back[24], 44);
    EXPECT_EQ(back[8], 0);
    EXPECT_TRUE(std::equal(record.begin(), record.begin() + 8, back.begin()));  // size and 4-7 carried
    // RuleSwitch at 24 is the last byte of the header, so what follows belongs to the page and
    // must pass through unchanged.
    EXPECT_TRUE(std::equal(record.begin() + 25, record.end(), back.begin() + 25));

    ParamRecord<40> two = record;
    const Json::Value shortOutputs = Parse(R"({"AlarmOutManager":[1]})");
    ParamJsonIn shortIn(shortOutputs);
    AlarmAnalyticsHeader::fromJson(shortIn, two);
    EXPECT_EQ(two[12], 1);
    // The flags have an open length here: one value writes byte 12 and leaves 13. The AlarmIO page
    // differs, as a short list there writes 0 for the remaining outputs.
    EXPECT_EQ(two[13], record[13]);
}

TEST(AlarmRuleGeometry, EmptySlotsReadZeroEachNegativeRuleAndOpenLengthSave)
{
    ParamRecord<40> record{};
    // Slot k starts at 8 + 8 * k and holds x1, y1, x2, y2 as signed 16-bit values. The answers
    // below list them as x1, x2, y1, y2 because the members are sorted by name.
    auto slot = [&](std::size_t k, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
        le_store<int16_t>(record.data() + 8 + 8 * k, x1);
        le_store<int16_t>(record.data() + 10 + 8 * k, y1);
        le_store<int16_t>(record.data() + 12 + 8 * k, x2);
        le_store<int16_t>(record.data() + 14 + 8 * k, y2);
    };
    slot(0, -1, 20, 300, -5);
    slot(1, 10, -20, 30, 40);
    // By the usual rule slot 0, with x1 at -1, reads as all zeros, but the negative y1 of slot 1
    // does not empty it and is answered as -20. The clamped form turns just the negative
    // coordinates into 0 and keeps the others.
    const AlarmRuleGeometry usual(8, 4);
    const AlarmRuleGeometry clamped(8, 4, AlarmRuleGeometry::Rule::EachNegativeAsZero);
    const Json::Value a = usual.toJson(record.data(), record.size());
    const Json::Value b = clamped.toJson(record.data(), record.size());
    ASSERT_EQ(a.size(), 4u);
    Json::FastWriter w;
    EXPECT_EQ(w.write(a[0]), "{\"x1\":0,\"x2\":0,\"y1\":0,\"y2\":0}\n");
    EXPECT_EQ(w.write(a[1]), "{\"x1\":10,\"x2\":30,\"y1\":-20,\"y2\":40}\n");
    EXPECT_EQ(w.write(b[0]), "{\"x1\":0,\"x2\":300,\"y1\":20,\"y2\":0}\n");
    EXPECT_EQ(w.write(b[1]), "{\"x1\":10,\"x2\":30,\"y1\":0,\"y2\":40}\n");
    // A run of 5 slots in a 40-byte record from 8 holds 4.
    EXPECT_EQ(AlarmRuleGeometry(8, 5).toJson(record.data(), record.size()).size(), 4u);

    ParamRecord<40> saved = record;
    const Json::Value entries = Parse(R"([{"x1":1,"y1":2,"x2":3,"y2":-4},null,{"x1":1},{},{},{}])");
    ParamJsonIn in(Json::Value::nullSingleton());
    // Six entries meet a run of two slots: the first fills bytes 8 to 15, the null one clears 16
    // to 23, and the other four are ignored.
    AlarmRuleGeometry(8, 2).fromJson(in, entries, saved.data(), saved.size());
    ASSERT_TRUE(in.ok());
    EXPECT_EQ(le_load<int16_t>(saved.data() + 14), -4);
    EXPECT_EQ(le_load<int16_t>(saved.data() + 16), 0);  // null entry: zeros
    EXPECT_TRUE(std::equal(record.begin() + 24, record.end(), saved.begin() + 24));  // past the 2 slots

    ParamJsonIn bad(Json::Value::nullSingleton());
    // A null entry is an empty slot, but a number in its place is a mistake and fails the reader.
    usual.fromJson(bad, Parse("[3]"), saved.data(), saved.size());
    EXPECT_FALSE(bad.ok());
}

}  // namespace

// The store forms build for any record size.
template class vnparam::AlarmFixedPage<128, 6>;
// An explicit instantiation compiles all members of the template, including those no test here
// calls, so a member that does not build for these sizes stops the build.
template class vnparam::AlarmHeadListPage<1924, 392>;
