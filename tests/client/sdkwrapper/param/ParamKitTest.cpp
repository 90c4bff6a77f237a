// The record kit of the parameter pages on its own: little-endian fields and their whole-value
// stores, text fields, the checked JSON conversions, the answer and save texts, item arrays
// and IPv4 forms, the channel mask request and the channel selector, and the records kept per
// device and channel.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "MainEncode.h"
#include "ParamChannelMaskRequest.h"
#include "ParamChannelRecords.h"
#include "ParamChannelSelector.h"
#include "ParamItems.h"
#include "ParamJsonIn.h"
#include "ParamJsonMembers.h"
#include "ParamJsonObjectText.h"
#include "ParamJsonText.h"
#include "ParamPlainScan.h"
#include "ParamPort.h"
#include "ParamRecord.h"
#include "ParamRefusal.h"
#include "ParamWeekSlots.h"
#include "RecPlan.h"

#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif

namespace {

using namespace vnparam;

// Goes through parseSave, so it takes what a save takes, comments included, and fails the test on
// "null". It is meant for texts that must parse.
Json::Value Parse(const std::string& text)
{
    Json::Value v;
    EXPECT_TRUE(ParamJsonText::parseSave(text, v)) << text;
    return v;
}

// Copies raw bytes into a vector so that a failed comparison prints them.
std::vector<uint8_t> Bytes(const uint8_t* data, std::size_t n)
{
    return std::vector<uint8_t>(data, data + n);
}

// Offset 5 is odd, so a two-byte field need not be aligned. 0x01020304 is stored as 4, 3, 2, 1.
// The bytes of -2 read back as 0xFFFE when the same place is read unsigned, so the sign belongs to
// the field's type and not to the record.
TEST(ParamRecordFields, FieldsAreLittleEndianAndStoresKeepTheirValueWhole)
{
    ParamRecord<16> r{};
    EXPECT_TRUE((put<ParamField<4, uint8_t>>(r, 255)));
    EXPECT_TRUE((put<ParamField<5, uint16_t>>(r, 0xFFFF)));
    EXPECT_TRUE((put<ParamField<8, uint32_t>>(r, 0x01020304)));
    EXPECT_TRUE((put<ParamField<12, int16_t>>(r, -2)));
    EXPECT_EQ(r[4], 255);
    EXPECT_EQ(Bytes(r.data() + 5, 2), (std::vector<uint8_t>{0xFF, 0xFF}));
    EXPECT_EQ(Bytes(r.data() + 8, 4), (std::vector<uint8_t>{4, 3, 2, 1}));
    EXPECT_EQ((get<ParamField<12, int16_t>>(r)), -2);
    EXPECT_EQ((get<ParamField<12, uint16_t>>(r)), 0xFFFE);

    // The record's own size goes into its first four bytes, low byte first: 16, 0, 0, 0.
    set_record_size(r);
    EXPECT_EQ(Bytes(r.data(), 4), (std::vector<uint8_t>{16, 0, 0, 0}));
    EXPECT_EQ(sized_record<132>()[0], 132);
}

// A value outside its field is refused whole: the field keeps its bytes, the refusal is
// counted under the key read last, and a save reader alive meanwhile is no longer ok.
TEST(ParamRecordFields, StoresOutsideTheFieldAreRefusedByKeyAndFailTheSaveReader)
{
    struct Case {
        int width;  // 1, 2 or 4 unsigned; -1 or -2 signed of that many bytes
        int64_t value;
        bool fits;
    };
    const Case cases[] = {
        {1, 0, true},      {1, 255, true},        {1, 256, false},   {1, 300, false},   {1, -1, false},
        {1, -5, false},    {2, 65535, true},      {2, 65536, false}, {2, 70000, false}, {2, -1, false},
        {4, 0xFFFFFFFFLL, true}, {4, 0x100000001LL, false},    {4, -1, false},    {-1, -128, true},
        {-1, 127, true},   {-1, 128, false},      {-1, -129, false}, {-2, -32768, true}, {-2, 40000, false},
    };
    // Each value is stored through three forms: a field fixed at compile time, an offset given at
    // run time, and a width and sign given at run time. They must agree on the answer and on the
    // bytes left behind.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " " + std::to_string(c.value));
        ParamRecord<8> r;
        r.fill(0xAB);
        Json::Value object(Json::objectValue);
        object["Field"] = Json::Int64(c.value);
        // The first refused key is kept outside the reader, so it is cleared before each case.
        // Otherwise the key of an earlier case would still be there.
        ParamRefusal::clear();
        ParamJsonIn in(object);
        const uint64_t refusedBefore = ParamRefusal::count();
        // The read comes before the store because a refusal is filed under the key read last. That
        // is how "Field" gets its name into the refusal although put is given no key.
        ASSERT_EQ(in.asInt64("Field"), c.value);
        bool stored = false;
        switch (c.width) {
        case 1: stored = put<ParamField<2, uint8_t>>(r, c.value); break;
        case 2: stored = put<ParamField<2, uint16_t>>(r, c.value); break;
        case 4: stored = put<ParamField<2, uint32_t>>(r, c.value); break;
        case -1: stored = put<ParamField<2, int8_t>>(r, c.value); break;
        default: stored = put<ParamField<2, int16_t>>(r, c.value); break;
        }
        EXPECT_EQ(stored, c.fits);
        EXPECT_EQ(in.ok(), c.fits);
        // The count is compared with its value before the store, so the check doesn't depend on
        // what clear does to the counter. It and the reader are checked before the two run-time
        // forms below make refusals of their own.
        EXPECT_EQ(ParamRefusal::count(), refusedBefore + (c.fits ? 0 : 1));
        EXPECT_EQ(ParamRefusal::firstKey(), c.fits ? "" : "Field");
        if (!c.fits) {
            EXPECT_EQ(Bytes(r.data(), 8), std::vector<uint8_t>(8, 0xAB)) << "nothing cut into the field";
        }
        // The run-time form refuses alike.
        ParamRecord<8> q;
        q.fill(0xAB);
        const bool storedAt = c.width == 1 ? put_at<uint8_t>(q.data(), q.size(), 2, c.value)
                              : c.width == 2 ? put_at<uint16_t>(q.data(), q.size(), 2, c.value)
                              : c.width == 4 ? put_at<uint32_t>(q.data(), q.size(), 2, c.value)
                              : c.width == -1 ? put_at<int8_t>(q.data(), q.size(), 2, c.value)
                                              : put_at<int16_t>(q.data(), q.size(), 2, c.value);
        EXPECT_EQ(storedAt, c.fits);
        // Equal whether the value fitted or not: both hold the stored value, or both still hold
        // the 0xAB filling.
        EXPECT_EQ(q, r);
        // And the form whose width and sign are known at run time.
        ParamRecord<8> w;
        w.fill(0xAB);
        const FieldSign sign = c.width < 0 ? FieldSign::Signed : FieldSign::Unsigned;
        // This form is given the address of the field itself and a positive width, so the sign
        // folded into the case's width is split off first: -2 becomes width 2, signed.
        EXPECT_EQ(put_width(w.data() + 2, std::size_t(c.width < 0 ? -c.width : c.width), sign, c.value), c.fits);
        EXPECT_EQ(w, r);
    }
    // Where the layout gives no sign, a byte takes either sign's values and nothing wider.
    uint8_t b = 0;
    // A byte of either sign takes -128 to 255: -128 is stored as 0x80, and 256 and -129 are
    // refused. The two refusals leave the 255 written before them.
    EXPECT_TRUE(put_width(&b, 1, FieldSign::Either, -128));
    EXPECT_EQ(b, 0x80);
    EXPECT_TRUE(put_width(&b, 1, FieldSign::Either, 255));
    EXPECT_FALSE(put_width(&b, 1, FieldSign::Either, 256));
    EXPECT_FALSE(put_width(&b, 1, FieldSign::Either, -129));
    EXPECT_EQ(b, 255);
    // A reader made after a refusal starts clean.
    const Json::Value object(Json::objectValue);
    // Refusals have just been made while no reader of this object existed. They must not count
    // against one that is made later.
    EXPECT_TRUE(ParamJsonIn(object).ok());
}

TEST(ParamRecordFields, RunTimeOffsetsOutsideTheRecordReadZeroAndWriteNothing)
{
    std::vector<uint8_t> r(8, 0xAB);
    EXPECT_EQ(get_at<uint32_t>(r.data(), r.size(), 4), 0xABABABABu);
    // A four-byte field at 5 would need byte 8 of an 8-byte record. The last two offsets wrap
    // round: size_t(-1) + 4 is 3 and size_t(-3) + 4 is 1, so a bound check that adds the width to
    // the offset would let them through.
    for (const std::size_t at : {std::size_t(5), std::size_t(8), std::size_t(9), std::size_t(-1), std::size_t(-3)}) {
        SCOPED_TRACE(at);
        EXPECT_EQ(get_at<uint32_t>(r.data(), r.size(), at), 0u);
        EXPECT_FALSE(put_at<uint32_t>(r.data(), r.size(), at, 0));
    }
    EXPECT_EQ(r, std::vector<uint8_t>(8, 0xAB));
    EXPECT_EQ(get_at<uint32_t>(nullptr, 8, 0), 0u);
}

TEST(ParamRecordFields, TextFieldsReadToTheFirstNulOrTheWidthAndWriteZeroFilledOrRefuseWhatDoesNotFit)
{
    const std::string zh = "\xE4\xB8\xAD";  // 3 bytes
    struct Case {
        std::string written;
        std::vector<uint8_t> field;  // the 4 bytes afterwards
        std::string read;
        bool refused;
    };
    const Case cases[] = {
        {"ab", {'a', 'b', 0, 0}, "ab", false},
        {"abcd", {'a', 'b', 'c', 'd'}, "abcd", false},  // fills the field: no NUL
        {"a" + zh, {'a', 0xE4, 0xB8, 0xAD}, "a" + zh, false},
        {std::string("a\0b", 3), {'a', 0, 'b', 0}, "a", false},
        {"", {0, 0, 0, 0}, "", false},
        // Longer than the field in bytes: refused, never cut; the field keeps its bytes.
        {"abcde", {0xEE, 0xEE, 0xEE, 0xEE}, "\xEE\xEE\xEE\xEE", true},
        {"ab" + zh, {0xEE, 0xEE, 0xEE, 0xEE}, "\xEE\xEE\xEE\xEE", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        // The field covers bytes 2 to 5. The 0xEE around it shows a write that strays to either
        // side, and inside it shows that a refused text left the field as it was.
        ParamRecord<8> r;
        r.fill(0xEE);
        // Refusals are counted as a difference, because the counter runs on from case to case.
        const uint64_t refusals = ParamRefusal::count();
        // The text with a NUL inside is written with all three of its bytes but reads back as "a",
        // since reading stops at the first NUL. "a" and the three-byte character make exactly four
        // bytes and fit.
        put_text<ParamText<2, 4>>(r, c.written);
        EXPECT_EQ(Bytes(r.data() + 2, 4), c.field);
        EXPECT_EQ(r[1], 0xEE) << "nothing before the field";
        EXPECT_EQ(r[6], 0xEE) << "nothing after the field";
        EXPECT_EQ((get_text<ParamText<2, 4>>(r)), c.read);
        EXPECT_EQ(ParamRefusal::count() - refusals, c.refused ? 1u : 0u);
    }
    // A width past the end is held to the data.
    const uint8_t tail[] = {'x', 'y', 'z'};
    // From byte 1 of 3 a width of 10 still gives just the two bytes that are there, and a start at
    // the end gives an empty text.
    EXPECT_EQ(read_text(tail, 3, 1, 10), "yz");
    EXPECT_EQ(read_text(tail, 3, 3, 10), "");
    // A field of no bytes, or one past the record's end, takes no text at all.
    struct Field {
        std::size_t at;
        std::size_t width;
    };
    // A field of no width, one that would need bytes 6 to 9 of eight, and one that begins past the
    // end. Even the empty text is refused, since there is no place to put its zero filling.
    for (const Field f : {Field{2, 0}, Field{6, 4}, Field{9, 1}}) {
        SCOPED_TRACE(std::to_string(f.at) + "+" + std::to_string(f.width));
        std::vector<uint8_t> r(8, 0xEE);
        const uint64_t refusals = ParamRefusal::count();
        EXPECT_FALSE(write_text(r.data(), r.size(), f.at, f.width, ""));
        EXPECT_EQ(r, std::vector<uint8_t>(8, 0xEE));
        EXPECT_EQ(ParamRefusal::count() - refusals, 1u);
    }
}

// The kept length steps back from the limit only when the limit falls inside a character. "ab" and
// a three-byte character take bytes 0 to 4, so at limit 4 the character is split and 2 bytes are
// kept. Broken UTF-8 has no whole character to step back to. After more than three continuation
// bytes there is no lead they could belong to, and the text is cut at the limit itself.
TEST(ParamRecordFields, LongTextsAreCutAtTheLastWholeUtf8Character)
{
    struct Case {
        const char* name;
        std::string text;
        std::size_t limit;
        std::size_t kept;
    };
    const std::string e2 = "\xC3\xA9";              // 2 bytes
    const std::string zh = "\xE4\xB8\xAD";          // 3 bytes
    const std::string g4 = "\xF0\x9F\x98\x80";      // 4 bytes
    const Case cases[] = {
        {"ascii fits", "abc", 4, 3},
        {"ascii exactly", "abcd", 4, 4},
        {"ascii cut", "abcdef", 4, 4},
        {"2-byte fits whole at the limit", "ab" + e2 + "x", 4, 4},
        {"2-byte straddles", "abc" + e2, 4, 3},
        {"3-byte straddles by one", "ab" + zh, 4, 2},
        {"3-byte straddles by two", "abc" + zh, 4, 3},
        {"3-byte ends at the limit", "a" + zh + "z", 4, 4},
        {"4-byte straddles by one", "abcd" + g4, 7, 4},
        {"4-byte straddles by three", "a" + g4, 2, 1},
        {"only a straddling character", zh, 2, 0},
        {"whole text in multibyte", zh + zh, 6, 6},
        {"zero limit", "a", 0, 0},
        {"stray continuations are cut plainly", "a\x80\x80\x80\x80", 3, 3},
        {"lead byte that fits is not stepped over", e2 + "\x80", 2, 2},
        {"invalid lead byte is cut plainly", "ab\xFF\x80", 3, 3},
        {"four continuations after a lead are cut plainly", "\xF0\x80\x80\x80\x80\x80", 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf8_whole_prefix(c.text, c.limit), c.kept);
    }
}

// Unlike other fields, a missing "Port" leaves the held value and doesn't write 0. The value
// already held is taken back even when it is no port, so that a caller can return an answer
// unchanged; any other value outside 1 to 65535 fails the reader and leaves the field.
TEST(ParamRecordFields, APortIsOneTo65535WhateverItsWidthAndTheHeldValueAlwaysGoesBack)
{
    struct Case {
        const char* saved;
        bool taken;
        uint32_t stored;
    };
    // The field holds 70000, a value no port has, as a device may send it.
    const Case cases[] = {
        {R"({"Port":554})", true, 554},        {R"({"Port":1})", true, 1},
        {R"({"Port":65535})", true, 65535},    {R"({"Port":70000})", true, 70000},
        {R"({"Port":0})", false, 70000},       {R"({"Port":65536})", false, 70000},
        {R"({"Port":-1})", false, 70000},      {R"({})", true, 70000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        ParamRecord<8> r{};
        // Stored past the port check, since put_port would refuse to bring in 70000 as a new
        // value.
        le_store<uint32_t>(r.data() + 4, 70000);
        const Json::Value saved = Parse(c.saved);
        ParamJsonIn in(saved);
        put_port<ParamField<4, uint32_t>>(r, in, "Port");
        EXPECT_EQ(in.ok(), c.taken);
        EXPECT_EQ(le_load<uint32_t>(r.data() + 4), c.stored);
    }
}

// Fractions are cut toward zero, so 2.9 gives 2, and null reads as 0 or an empty text. -0.5 fails
// as unsigned although cutting it would give 0, because the range is checked before the fraction
// is dropped. A string holding digits is no number.
TEST(ParamJsonIn, ConversionsFollowTheLibraryAndFailWhereItWouldThrow)
{
    enum Kind { Int, UInt, Int64, UInt64, Double, Bool, String };
    struct Case {
        const char* value;
        Kind kind;
        const char* expected;  // as text; null when the conversion fails
    };
    const Case cases[] = {
        {"5", Int, "5"},           {"-5", Int, "-5"},          {"2.9", Int, "2"},
        {"-2.9", Int, "-2"},       {"true", Int, "1"},         {"null", Int, "0"},
        {"\"5\"", Int, nullptr},   {"[5]", Int, nullptr},      {"{}", Int, nullptr},
        {"2147483648", Int, nullptr}, {"3e10", Int, nullptr},
        {"4294967295", UInt, "4294967295"}, {"-1", UInt, nullptr}, {"-0.5", UInt, nullptr},
        {"4294967296", UInt, nullptr},      {"\"x\"", UInt, nullptr},
        {"-9223372036854775808", Int64, "-9223372036854775808"}, {"1e19", Int64, nullptr},
        {"18446744073709551615", UInt64, "18446744073709551615"}, {"-1", UInt64, nullptr},
        {"1.5", Double, "1.5"},    {"\"1.5\"", Double, nullptr},
        {"0", Bool, "0"},          {"2", Bool, "1"},           {"\"true\"", Bool, nullptr},
        {"\"text\"", String, "text"}, {"7", String, "7"},      {"false", String, "false"},
        {"null", String, ""},      {"[\"a\"]", String, nullptr}, {"{}", String, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.value) + " kind " + std::to_string(c.kind));
        const Json::Value object = Parse(std::string("{\"k\": ") + c.value + "}");
        ParamJsonIn in(object);
        std::string got;
        switch (c.kind) {
        case Int: got = std::to_string(in.asInt("k")); break;
        case UInt: got = std::to_string(in.asUInt("k")); break;
        case Int64: got = std::to_string(in.asInt64("k")); break;
        case UInt64: got = std::to_string(in.asUInt64("k")); break;
        case Double: got = std::to_string(in.asDouble("k")); break;
        case Bool: got = in.asBool("k") ? "1" : "0"; break;
        case String: got = in.asString("k"); break;
        }
        // The reader reports a failed conversion through ok() and doesn't throw, so the value it
        // returned is compared only where a result is expected.
        EXPECT_EQ(in.ok(), c.expected != nullptr);
        if (c.expected == nullptr) continue;
        // Both sides go through std::to_string, which writes six decimals: "1.5" would not equal
        // "1.500000".
        if (c.kind == Double) EXPECT_EQ(got, std::to_string(std::stod(c.expected)));
        else EXPECT_EQ(got, c.expected);
    }
}

TEST(ParamJsonIn, IntegersOfAPlainSavedTextConvertAsTheirValues)
{
    // Read from the member's text: each bound of each width, one past it, a sign on zero,
    // leading zeros, and values that are no integers.
    const char* const values[] = {
        "0", "-0", "007", "5", "-5", "2147483647", "2147483648", "-2147483648", "-2147483649", "4294967295",
        "4294967296", "9223372036854775807", "9223372036854775808", "-9223372036854775808",
        "18446744073709551615", "-1", "true", "null", "\"7\"", "[1]", "{}",
    };
    enum Kind { Int, UInt, Int64, UInt64 };
    // The same member is read in two ways: from the element taken apart by parsePlainObjects, and
    // from the value parsePlain builds. The results, ok() and the refused key must be the same,
    // whatever the value and the width asked for.
    for (const char* value : values) {
        for (const Kind kind : {Int, UInt, Int64, UInt64}) {
            SCOPED_TRACE(std::string(value) + " kind " + std::to_string(kind));
            // A second member follows "k", so the value's text ends at a comma inside the object
            // and not at the end of the text.
            const std::string text = std::string("[{\"k\":") + value + ",\"o\":1}]";
            std::vector<ParamJsonMembers> elements;
            ASSERT_TRUE(ParamJsonText::parsePlainObjects(text.data(), text.data() + text.size(), elements));
            Json::Value whole;
            ASSERT_TRUE(ParamJsonText::parsePlain(text.data(), text.data() + text.size(), whole));
            const auto read = [&](ParamJsonIn& in) {
                // Asked whether it is there first, as the record writers do.
                EXPECT_TRUE(in.has("k"));
                switch (kind) {
                case Int: return std::to_string(in.asInt("k"));
                case UInt: return std::to_string(in.asUInt("k"));
                case Int64: return std::to_string(in.asInt64("k"));
                case UInt64: return std::to_string(in.asUInt64("k"));
                }
                return std::string();
            };
            // Cleared before each of the two readings, so that the key found afterwards belongs to
            // that reading. The first key is copied out before the second clear removes it.
            ParamRefusal::clear();
            ParamJsonIn byMembers(elements[0]);
            const std::string fromMembers = read(byMembers);
            const std::string refusedByMembers = ParamRefusal::firstKey();
            ParamRefusal::clear();
            ParamJsonIn byValue(whole[0]);
            EXPECT_EQ(fromMembers, read(byValue));
            EXPECT_EQ(byMembers.ok(), byValue.ok());
            EXPECT_EQ(refusedByMembers, ParamRefusal::firstKey());
            ParamRefusal::clear();
        }
    }
}

// A missing key is no failure: it reads as 0, an empty text or an empty array, and ok() stays
// true. A key that is present with the wrong shape does fail the reader.
TEST(ParamJsonIn, MissingKeysReadZeroAndOnlyObjectsCanBeRead)
{
    const Json::Value emptyObject = Parse("{}");
    ParamJsonIn empty(emptyObject);
    EXPECT_EQ(empty.asInt("none"), 0);
    EXPECT_EQ(empty.asString("none"), "");
    EXPECT_FALSE(empty.has("none"));
    EXPECT_EQ(empty.array("none").size(), 0u);
    EXPECT_TRUE(empty.ok());

    for (const char* text : {"5", "\"x\"", "[1]"}) {
        const Json::Value element = Parse(text);
        // An element that is no object fails as soon as the reader is made. Reads on it then give
        // 0, so a page can run through its fields and check ok() once at the end.
        ParamJsonIn in(element);
        EXPECT_FALSE(in.ok()) << text;
        EXPECT_EQ(in.asInt("k"), 0);
    }
    const Json::Value withNumber = Parse(R"({"a": 5})");
    ParamJsonIn nested(withNumber);
    nested.array("a");
    EXPECT_FALSE(nested.ok()) << "a number where an array belongs";
    const Json::Value withArray = Parse(R"({"o": [1]})");
    ParamJsonIn object(withArray);
    object.object("o");
    EXPECT_FALSE(object.ok());
}

// Keys are ordered by byte value, which puts "B" before "a".
TEST(ParamJsonText, AnswersAreCompactWithSortedKeysAndOneLineFeed)
{
    Json::Value v(Json::objectValue);
    v["b"] = 1;
    v["a"] = Json::Value(Json::arrayValue);
    v["a"].append("x");
    v["B"] = -2;
    EXPECT_EQ(ParamJsonText::answer(v), "{\"B\":-2,\"a\":[\"x\"],\"b\":1}\n");
    EXPECT_EQ(ParamJsonText::answer(Json::Value(Json::arrayValue)), "[]\n");
}

TEST(ParamJsonText, SavedTextsAllowCommentsAndRefuseNullAndWrongShapes)
{
    Json::Value v;
    EXPECT_TRUE(ParamJsonText::parseSaveArray("[{\"a\": 1} /* note */]", v));
    EXPECT_EQ(v[0]["a"].asInt(), 1);
    EXPECT_FALSE(ParamJsonText::parseSave("null", v));
    EXPECT_FALSE(ParamJsonText::parseSave("[1,", v));
    EXPECT_FALSE(ParamJsonText::parseSaveArray("{}", v));
    EXPECT_FALSE(ParamJsonText::parseSaveObject("[]", v));
    EXPECT_TRUE(ParamJsonText::parseSaveObject(" {} ", v));
    // The library's reader throws when a text is nested past its own limit, so parseSave has to
    // turn that into a plain refusal.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    EXPECT_FALSE(ParamJsonText::parseSave(deep, v)) << "refused, not thrown";
}

// Answers are written without the library's writer and plain saved texts read without its
// reader; both must give the library's text and value exactly, for the values pages hand out
// and the texts callers send back.
TEST(ParamJsonText, AnswersAreTheLibraryWritersTextForEveryKindOfValue)
{
    Json::Value strings(Json::arrayValue);
    // One string has a NUL inside and several are malformed UTF-8: characters cut short, overlong
    // forms, a surrogate and stray bytes. How the library writes these is part of the text that
    // must match.
    for (const std::string& s : {std::string("plain"), std::string("quote \" back \\ slash /"),
                                 std::string("\b\f\n\r\t\x01\x1f\x7f"), std::string("nul \0 inside", 12),
                                 std::string("\xc3\xa9 \xe4\xb8\x80 \xf0\x9f\x98\x80"),
                                 std::string("cut \xe4\xb8"), std::string("overlong \xc0\xaf \xe0\x80\xaf"),
                                 std::string("surrogate \xed\xa0\x80"), std::string("bad \xff \x80 \xf8\x88\x80\x80\x80"),
                                 std::string("lead then ascii \xc3(")}) {
        // Given by begin and end, because a C string would stop at the inner NUL.
        strings.append(Json::Value(s.data(), s.data() + s.size()));
    }
    Json::Value numbers(Json::arrayValue);
    // The bounds of the 64-bit integers, the first value above the signed 32-bit range, and
    // doubles such as 3.0 and -0.0, whose text must show what the library shows for a double and
    // not that of an integer.
    for (const Json::Value& v :
         {Json::Value(0), Json::Value(-1), Json::Value(Json::Int64(INT64_MIN)), Json::Value(Json::Int64(INT64_MAX)),
          Json::Value(Json::UInt64(UINT64_MAX)), Json::Value(2147483648u), Json::Value(0.1), Json::Value(-0.0),
          Json::Value(3.0), Json::Value(1e300), Json::Value(1e-300), Json::Value(true), Json::Value(false),
          Json::Value()}) {
        numbers.append(v);
    }
    Json::Value object(Json::objectValue);
    object["numbers"] = numbers;
    object["strings"] = strings;
    object[std::string("key \xe4\xb8\x80 \"\n")] = Json::Value(Json::objectValue);
    // Indexing a missing member makes it an array, so "a" becomes an array that holds one empty
    // array.
    object["a"][0] = Json::Value(Json::arrayValue);
    object["Z"] = "upper keys first";
    Json::FastWriter library;
    EXPECT_EQ(ParamJsonText::answer(object), library.write(object));
    for (const Json::Value& v : {numbers, strings, Json::Value(), Json::Value("x"), Json::Value(7)})
        EXPECT_EQ(ParamJsonText::answer(v), library.write(v));
}

TEST(ParamJsonText, PlainSavedTextsAreReadInOnePassAndTheRestByTheLibrary)
{
    // Raw control bytes, a NUL among them, and bytes that are not UTF-8. The text's length is
    // taken from the array, less its closing NUL, because a C string would end at the inner one.
    static const char kRawBytes[] = "[\"\t\x01\x1f\x7f\0 tab\",\"caf\xc3\xa9 \xe4\xb8\x80\xff\xfe\"]";
    struct Case {
        std::string text;
        bool plain;  // read in one pass
    };
    const Case cases[] = {
        {R"([{"ch":0,"Fps":25,"Name":"caf\u00e9 \u4E00 \"x\"\\\/\b\f\n\r\t"},{"ch":1}])", true},
        {" \t\r\n{ \"a\" : [ 1 , -2 , true , false , null , \"\" , { } , [ ] ] } \n", true},
        {R"({"a":1,"a":[2]})", true},
        {"[2147483647,2147483648,-2147483648,-9223372036854775808,18446744073709551615,-0,007]", true},
        {"[018446744073709551615,-09223372036854775808]", true},  // leading zeros before the largest
        {"[18446744073709551616,-9223372036854775809]", false},
        {"[1.5,1e3,-2E-2]", false},
        {"[1 /* note */]", false},
        {"// note\n[1]", false},
        {R"(["\ud83d\ude00"])", false},
        {R"(["\udc00"])", false},
        {"[1] trailing", false},
        {"[-]", false},
        {"[1,]", false},
        {"{\"a\" 1}", false},
        {"[\"open]", false},
        {"[tru]", false},
        {"[true1]", false},
        {"", false},
        {"\xef\xbb\xbf[1]", false},
        // Strings are scanned by words: quotes and backslashes on and across word edges, raw
        // control bytes and UTF-8 (taken as they are), and an escape cut by the end.
        {R"(["1234567\"","12345678\\9","123456789abcdef\u00e9","\\\\\\\\\\","abcdefghijklmnopq"])", true},
        {std::string(kRawBytes, sizeof kRawBytes - 1), true},
        {R"(["12345678\q"])", false},
        {R"(["1234567\u12"])", false},
        {"[\"12345678\\", false},
        {"[\"1234567890123456", false},
        // Digit runs around the length where a number may stop fitting.
        {"[999999999999999999,-999999999999999999,0000000000000000000000,-00000000000000000000000001]", true},
        {"[9223372036854775808,-0009223372036854775808,00018446744073709551615]", true},
        {"[-0009223372036854775809]", false},
        {"[000018446744073709551616]", false},
    };
    // The "plain" flag says which texts the one-pass reading must take. Whether a text is valid at
    // all is asked of the library and not written down in the table. 18446744073709551616 shows
    // the difference: one more than 64 bits hold, so it is not plain, yet the library can still
    // read it as a double.
    for (const Case& c : cases) {
        Json::Value plain;
        EXPECT_EQ(ParamJsonText::parsePlain(c.text.data(), c.text.data() + c.text.size(), plain), c.plain) << c.text;
        Json::Reader reader;
        Json::Value library;
        const bool read = reader.parse(c.text, library, true);
        // A text taken in one pass must also be one the library takes, with the same value. A
        // false "plain" says nothing about validity.
        if (c.plain) {
            ASSERT_TRUE(read) << c.text;
            EXPECT_EQ(plain, library) << c.text;
        }
        Json::Value saved;
        // parseSave must accept what the library accepts, whichever way it reads the text, so a
        // caller can't tell the two apart.
        EXPECT_EQ(ParamJsonText::parseSave(c.text, saved), read) << c.text;
        if (read) {
            EXPECT_EQ(saved, library) << c.text;
        }
    }
}

TEST(ParamJsonText, NestingPastTheOnePassLimitIsLeftToTheLibrary)
{
    // The one-pass reading takes values nested up to 256 deep, a member's value of an element
    // counting from 2; deeper texts are read by the library, whose value stays the same.
    const auto nested = [](const std::string& head, int depth, const std::string& inner, const std::string& tail) {
        return head + std::string(std::size_t(depth), '[') + inner + std::string(std::size_t(depth), ']') + tail;
    };
    struct Case {
        std::string text;
        bool plain;
        bool objects;  // taken member by member
    };
    const Case cases[] = {
        {nested("", 257, "", ""), true, false},
        {nested("", 256, "7", ""), true, false},
        {nested("", 258, "", ""), false, false},
        {nested("", 257, "7", ""), false, false},
        {nested(R"([{"a":)", 255, "", "}]"), true, true},
        {nested(R"([{"a":)", 253, R"({"b":1})", "}]"), true, true},
        {nested(R"([{"a":)", 256, "", "}]"), false, false},
        {nested(R"([{"a":)", 254, R"({"b":1})", "}]"), false, false},
    };
    for (const Case& c : cases) {
        Json::Value plain;
        EXPECT_EQ(ParamJsonText::parsePlain(c.text.data(), c.text.data() + c.text.size(), plain), c.plain) << c.text;
        std::vector<ParamJsonMembers> elements;
        EXPECT_EQ(ParamJsonText::parsePlainObjects(c.text.data(), c.text.data() + c.text.size(), elements), c.objects)
            << c.text;
        // The limit belongs to the one-pass reading alone: the library has to read all of these
        // texts, and parseSave has to give its value for them.
        Json::Reader reader;
        Json::Value library;
        ASSERT_TRUE(reader.parse(c.text, library, true)) << c.text;
        Json::Value saved;
        ASSERT_TRUE(ParamJsonText::parseSave(c.text, saved)) << c.text;
        EXPECT_EQ(saved, library) << c.text;
    }
}

TEST(ParamPlainScan, EveryFormFindsTheSameEndOnEveryByteOfEveryLength)
{
    // Each text is exactly as long as the bytes looked at, so that a form reading past its end
    // is caught by the address checks; the byte looked for sits at every place of texts up to
    // three vector widths long, among fillers next to it in value.
    const char fillers[] = {'a', '0', '9', '/', ':', char(0xE9), char(0xB5), '\x01'};
    // The marks include the neighbours of the digits, '/' and ':', and 0xB0 and 0xB9, which are
    // '0' and '9' with the top bit set. A scan of several bytes at once that loses that bit, or
    // borrows from the next byte, would take them for digits.
    const char marks[] = {'"', '\\', '\0', '\x1f', ' ', '/', ':', '0', '9', char(0x80), char(0xB0), char(0xB9), char(0xFF)};
    for (std::size_t length = 0; length <= 48; ++length) {
        for (const char filler : fillers) {
            for (const char mark : marks) {
                for (std::size_t at = 0; at <= length; ++at) {
                    std::vector<char> bytes(length, filler);
                    // With "at" equal to the length no mark is placed, so the scan has to run to
                    // the end.
                    if (at < length) bytes[at] = mark;
                    const char* begin = bytes.data();
                    const char* end = begin + bytes.size();
                    // Starting points 0 to 17 move the start through each offset within a 16-byte
                    // block and a little past it, so the scan starts both on and off a block's
                    // edge.
                    for (std::size_t from = 0; from <= std::min<std::size_t>(length, 17); ++from) {
                        // The form that goes byte by byte is the measure, and the faster forms are
                        // held to it.
                        const char* expected = ParamPlainScan::quoteOrBackslashBytes(begin + from, end);
                        if (ParamPlainScan::quoteOrBackslash(begin + from, end) != expected ||
                            ParamPlainScan::quoteOrBackslashWords(begin + from, end) != expected ||
                            ParamPlainScan::digitsEnd(begin + from, end) !=
                                ParamPlainScan::digitsEndBytes(begin + from, end)) {
                            // FAIL leaves the test at the first mismatch, so a broken scan gives
                            // one message and not one for each combination.
                            FAIL() << "length " << length << ", mark " << int(mark) << " at " << at << ", filler "
                                   << int(filler) << ", from " << from;
                        }
                    }
                }
            }
        }
    }
}

TEST(ParamJsonText, AnItemArrayIsTakenMemberByMemberExactlyWhenItsWholeTextIsPlain)
{
    // Runs of small objects of one key are stepped over element after element; a run that
    // changes its key, its form or its spacing anywhere, or is cut anywhere, must be taken or
    // refused as the whole text's one-pass reading takes or refuses it.
    const std::vector<std::string> texts = {
        R"([{"ch":0,"FrameRateMin":[{"item":1},{"item":22},{"item":333},{"item":4444},{"item":4294967295},)"
        R"({"item":999999999999999999},{"item":0000000000000000001},{"item":7}],"Num":3}])",
        R"([{"k":[{"item":1},{"itex":2},{"item":3},{"item":},{"item":"4"},{"item":5,"x":1},{"item":6}]}])",
        R"([{"k":[{"item":1}, {"item":2},{"item":3} ,{"item":-4},{"item":5}}]}])",
        R"([{"k":[{"item":1},{"item":18446744073709551615},{"item":18446744073709551616}]}])",
        R"([{"k":[{"a":1},{"a":2},[{"a":3},{"a":4}],{"a":5}],"j":[{"a":6},{"a":7}]}])",
        R"([{"k":[{"ResolutionsetIndex":1},{"ResolutionsetIndex":2},{"ResolutionsetIndex":3}]}])",
        R"([{"k":[{"it\"m":1},{"it\"m":2}],"l":[{"":1},{"":2}]}])",
    };
    const char replacements[] = {' ', '}', ']', '{', '"', '\\', ',', ':', 'x', '1', '-', '\x01'};
    // The expected outcome isn't listed by hand. A text must be taken apart exactly when
    // parsePlain takes it and gives an array whose elements are objects. If both hold, each member
    // found by key must equal the parsed one.
    const auto check = [](const std::string& text) {
        Json::Value whole;
        const bool plain = ParamJsonText::parsePlain(text.data(), text.data() + text.size(), whole);
        bool arrayOfObjects = plain && whole.isArray();
        for (Json::ArrayIndex j = 0; arrayOfObjects && j < whole.size(); ++j) arrayOfObjects = whole[j].isObject();
        std::vector<ParamJsonMembers> elements;
        // A copy without the NUL a std::string keeps after its text, so that reading past the end
        // is not hidden by it.
        const std::vector<char> bytes(text.begin(), text.end());  // exactly as long as the text
        const bool objects = ParamJsonText::parsePlainObjects(bytes.data(), bytes.data() + bytes.size(), elements);
        EXPECT_EQ(objects, arrayOfObjects) << text;
        if (!objects || !arrayOfObjects) return;
        ASSERT_EQ(elements.size(), whole.size()) << text;
        for (Json::ArrayIndex j = 0; j < whole.size(); ++j) {
            for (const std::string& key : whole[j].getMemberNames()) {
                const Json::Value* member = elements[j].find(key.data(), key.size());
                ASSERT_NE(member, nullptr) << text;
                EXPECT_EQ(*member, whole[j][key]) << text;
            }
        }
    };
    for (const std::string& text : texts) {
        // The text is cut at each length from empty to whole. After that each byte in turn is
        // replaced by each of the characters above, which breaks the run of like items at each
        // possible place.
        for (std::size_t cut = 0; cut <= text.size(); ++cut) check(text.substr(0, cut));
        for (std::size_t at = 0; at < text.size(); ++at) {
            for (const char replacement : replacements) {
                std::string changed = text;
                changed[at] = replacement;
                check(changed);
            }
        }
    }
    // Nested item arrays at the one-pass limit and one past it.
    const auto nested = [](int depth) {
        return R"([{"a":)" + std::string(std::size_t(depth), '[') + R"({"item":1},{"item":2})" +
               std::string(std::size_t(depth), ']') + "}]";
    };
    // At 253 brackets the arrays reach depth 254, the item objects stand at 255 and their numbers
    // at 256, the last depth taken. At 254 the numbers are one too deep, and at 255 the objects
    // themselves are.
    for (const int depth : {253, 254, 255}) check(nested(depth));
}

TEST(ParamJsonText, APlainArrayOfObjectsIsReadMemberByMemberWhenAsked)
{
    const std::string text =
        R"( [ {"ch":0,"a":[{"item":1}],"k\u00e9y":"v","a":{"b":-3}} , {} , {"s":"\"q\"","n":null} ] )";
    std::vector<ParamJsonMembers> elements;
    ASSERT_TRUE(ParamJsonText::parsePlainObjects(text.data(), text.data() + text.size(), elements));
    Json::Value whole;
    ASSERT_TRUE(ParamJsonText::parsePlain(text.data(), text.data() + text.size(), whole));
    ASSERT_EQ(elements.size(), 3u);
    // The first element has the members "ch", "a", the accented key and a second "a".
    EXPECT_EQ(elements[0].size(), 4u) << "a key given twice is kept twice";
    // A parsed object keeps the later of two equal keys, so find has to return the later one too,
    // although both are stored.
    for (Json::ArrayIndex j = 0; j < whole.size(); ++j) {
        for (const std::string& key : whole[j].getMemberNames()) {
            const Json::Value* member = elements[j].find(key.data(), key.size());
            ASSERT_NE(member, nullptr) << key;
            EXPECT_EQ(*member, whole[j][key]) << key;
        }
    }
    EXPECT_EQ(*elements[0].find("a", 1), Parse(R"({"b":-3})")) << "the later of a key given twice";
    EXPECT_EQ(elements[0].find("b", 1), nullptr);
    ParamJsonIn in(elements[2]);
    EXPECT_EQ(in.asString("s"), "\"q\"");
    EXPECT_EQ(in.asInt("n"), 0);
    EXPECT_FALSE(in.has("x"));
    EXPECT_TRUE(in.ok());
    // Comes last because a reader that has failed stays failed, and the reads before it had to be
    // seen to succeed.
    in.asInt("s");
    EXPECT_FALSE(in.ok()) << "a text where a number belongs fails as with a parsed object";

    // Valid JSON may be refused here as well. A number with a fraction, a comment, an element that
    // is no object or an integer past 64 bits leaves the whole text to the other reading.
    for (const std::string& other : {std::string("[1]"), std::string("{}"), std::string("[{},2]"), std::string("[{}] x"),
                                     std::string("[{\"a\":1.5}]"), std::string("[{\"a\":1} /* c */]"),
                                     std::string("null"), std::string("[{\"a\" 1}]"),
                                     std::string(R"([{"a":["12345678\q"]}])"),
                                     std::string("[{\"a\":[18446744073709551616]}]")}) {
        EXPECT_FALSE(ParamJsonText::parsePlainObjects(other.data(), other.data() + other.size(), elements)) << other;
    }
    const std::string empty = " [ ] ";
    EXPECT_TRUE(ParamJsonText::parsePlainObjects(empty.data(), empty.data() + empty.size(), elements));
    EXPECT_TRUE(elements.empty());
}

TEST(ParamJsonText, ArraysOfObjectsInAPlainSaveReadAsTheirParsedValuesDo)
{
    // Each member "k" is read from the element member by member and from the parsed element,
    // as an item array of four 2-byte words and as the days of a week slot kind: the same
    // bytes, masks and failure either way.
    struct Case {
        const char* member;
        bool objects;  // read apart: a plain array of objects
    };
    const Case cases[] = {
        {R"([{"item":1},{"item":65535},{"item":-2},{"item":9},{"item":5}])", true},
        {R"([{"item":"x"}])", true},
        {R"([{},{"item":null,"item":3}])", true},
        {R"([{"item":4294967296}])", true},
        {R"([])", true},
        {R"([{"kLo":4294967295,"kHi":65535},{"kLo":-1},{"kHi":"1"},{"kLo":1,"kLo":2}])", true},
        {R"([{"kLo":18446744073709551615}])", true},
        {R"([{"kLo":{"a":[1]}}])", true},
        // Written compact as the answers write them, and near misses of that form.
        {R"([{"item":1},{"item":65535},{"item":0}])", true},
        {R"([{"item":1},{"item":2},{"item":3},{"item":4},{"item":5}])", true},
        {R"([{"item":65536},{"item":1}])", true},
        {R"([{"item":-1}])", true},
        {R"([{"item":-0}])", true},
        {R"([{"item":1000000000000000000}])", true},
        {R"([{"item":7},{"item":"8"}])", true},
        {R"([{"item":7}, {"item":8}])", true},
        {R"([{"item":7},{"item":8,"x":1}])", true},
        {R"([{"kHi":65535,"kLo":4294967295},{"kHi":1,"kLo":2}])", true},
        {R"([{"kHi":4294967296,"kLo":4294967297},{"kHi":0,"kLo":0}])", true},
        {R"([{"kHi":1,"kLo":1},{"kHi":2,"kLo":2},{"kHi":3,"kLo":3},{"kHi":4,"kLo":4},{"kHi":5,"kLo":5},)"
         R"({"kHi":6,"kLo":6},{"kHi":7,"kLo":7},{"kHi":8,"kLo":8}])",
         true},
        {R"([{"kHi":1,"kLo":1},{"kHi":2,"kLo":2},{"kHi":3,"kLo":3},{"kHi":4,"kLo":4},{"kHi":5,"kLo":5},)"
         R"({"kHi":6,"kLo":6},{"kHi":7,"kLo":7},{"kLo":"8"}])",
         true},
        {R"([{"kHi":1000000000000000000,"kLo":1}])", true},
        {R"([{"kHi":9223372036854775807,"kLo":-9223372036854775808}])", true},
        {R"([{"kHi":1,"kLo":"2"}])", true},
        {R"([{"kHi":-1,"kLo":2}])", true},
        {R"([{"kHi":1,"kLo":2,"kLo":3}])", true},
        {R"([{"kLo":2,"kHi":1}])", true},
        {R"([{"item":1},7])", false},
        {R"([[]])", false},
        {"null", false},
        {"7", false},
        {R"({"item":1})", false},
    };
    for (const Case& c : cases) {
        const std::string member = c.member;
        // The member is set into an element behind another key, so that it is read as part of a
        // save and not as a text of its own.
        const std::string text = R"([{"a":1,"k":)" + member + "}]";
        std::vector<ParamJsonMembers> elements;
        ASSERT_TRUE(ParamJsonText::parsePlainObjects(text.data(), text.data() + text.size(), elements)) << text;
        const Json::Value whole = Parse(text);
        ParamJsonIn byMembers(elements[0]);
        ParamJsonIn byValue(whole[0]);
        std::vector<ParamJsonMembers> nested;
        // objects() is true when the member can be handed out as elements taken apart. A reader
        // over a parsed value has no such form and gives false, and the caller then reads the
        // array in the usual way.
        EXPECT_EQ(byMembers.objects("k", nested), c.objects) << member;
        EXPECT_FALSE(byValue.objects("k", nested)) << "only a plain text's members are read apart";

        // Both buffers start with the same nonzero bytes, so a byte that one way clears and the
        // other leaves alone shows up in the comparison.
        uint8_t viaMembers[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        uint8_t viaValue[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        // The run has four words of two bytes, so a fifth item in the array has no place and is
        // left out.
        ParamItems::readItemArray(byMembers, "k", viaMembers, 4, 2);
        ParamItems::readItemArray(byValue, byValue.array("k"), viaValue, 4, 2);
        EXPECT_EQ(Bytes(viaMembers, 8), Bytes(viaValue, 8)) << member;
        EXPECT_EQ(byMembers.ok(), byValue.ok()) << member;

        // New readers, because the ones above may have failed on the item array and would stay
        // failed. The outcome for the days has to be their own.
        ParamJsonIn daysByMembers(elements[0]);
        ParamJsonIn daysByValue(whole[0]);
        ParamWeekSlots::DayMasks fromMembers{};
        ParamWeekSlots::DayMasks fromValue{};
        ParamWeekSlots::readDays(daysByMembers, "k", fromMembers);
        ParamWeekSlots::readDays(daysByValue, "k", fromValue);
        for (int day = 0; day < ParamWeekSlots::kDays; ++day) EXPECT_EQ(fromMembers[day], fromValue[day]) << member;
        EXPECT_EQ(daysByMembers.ok(), daysByValue.ok()) << member;
    }
}

TEST(ParamJsonText, AWriterReusedForObjectAfterObjectWritesEachAsTheLibrary)
{
    // Object after object under the same keys takes the order found for the first; other keys
    // in between, or the same keys given in another order, are ordered afresh.
    struct Put {
        const char* key;
        int64_t value;
    };
    const std::vector<std::vector<Put>> objects = {
        {{"b", 1}, {"ab", -1}, {"a", 2}, {"b", 3}},
        {{"b", 4}, {"ab", 5}, {"a", -6}, {"b", 7}},
        {{"b", 8}, {"a", 9}},
        {{"a", 10}, {"b", 11}},
        {},
        {{"b", 12}, {"ab", 13}, {"a", 14}, {"b", 15}},
    };
    // One writer for all the objects, since what it remembers from one object to the next is what
    // is tested.
    ParamJsonObjectText writer;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        Json::Value object(Json::objectValue);
        for (const Put& put : objects[i]) {
            writer.putInt(put.key, put.value);
            // Assigning to a key again replaces its value, so for the first object both sides must
            // end with "b" as 3 and not 1.
            object[put.key] = Json::Int64(put.value);
        }
        std::string text;
        // Writing an object out also empties the writer, which is why the next round can begin
        // without a reset.
        writer.appendTo(text);
        EXPECT_EQ(text + "\n", ParamJsonText::answer(object)) << "object " << i;
    }
}

TEST(ParamJsonText, AnObjectWrittenStraightFromARecordIsTheLibrarysText)
{
    ParamJsonObjectText writer;
    Json::Value object(Json::objectValue);
    const uint32_t items[] = {0, 7, 4294967295u};
    // Keys out of order, one key the start of another, upper case before lower, a key twice.
    writer.putUInt("b", 1);
    object["b"] = 1;
    // Written as a subtraction because 9223372036854775808 on its own doesn't fit a signed 64-bit
    // type, and the minus sign is applied only afterwards.
    writer.putInt("ab", -9223372036854775807 - 1);
    object["ab"] = Json::Int64(INT64_MIN);
    writer.putItems("a", items, 3);
    // A run of no items gives an empty array and not null, which the items are then appended to.
    object["a"] = ParamItems::plainArray(nullptr, 0);
    for (uint32_t v : items) {
        Json::Value item(Json::objectValue);
        item["item"] = v;
        object["a"].append(item);
    }
    writer.putUInt("B", UINT64_MAX);
    object["B"] = Json::UInt64(UINT64_MAX);
    // putText takes text that is already JSON, quotes and all, while the value beside it is given
    // the bare x.
    writer.putText("s", "\"x\"");
    object["s"] = "x";
    // The second "b" replaces the first, so -2 is written in the place where the key sorts.
    writer.putInt("b", -2);
    object["b"] = -2;
    std::string text;
    writer.appendTo(text);
    EXPECT_EQ(text + "\n", ParamJsonText::answer(object));
    text.clear();
    writer.appendTo(text);
    EXPECT_EQ(text, "{}") << "a written object leaves the writer empty";
}

TEST(ParamJsonText, LargePagesWriteEachRecordsAnswerAsTheLibraryWritesItsObject)
{
    // Records of every byte value, for channels of one to three digits: the main-stream
    // encoding and the recording schedule (its smart lists handed out, hours below zero too).
    Json::FastWriter library;
    // The fill -1 stands for a mixed pattern, i * 37 + 11 or i * 53 + 7 cut to a byte. The factors
    // are odd, so 256 bytes in a row take each value once and neighbouring fields differ.
    for (const int fill : {0x00, 0x01, 0x7F, 0xFF, -1}) {
        MainEncode::Record encode{};
        RecPlan::Record plan{};
        for (std::size_t i = 0; i < encode.size(); ++i) encode[i] = uint8_t(fill >= 0 ? fill : i * 37 + 11);
        for (std::size_t i = 0; i < plan.size(); ++i) plan[i] = uint8_t(fill >= 0 ? fill : i * 53 + 7);
        // Set after the filling, which would otherwise overwrite it: with the fill 0x00 the switch
        // would be off.
        plan[RecPlan::kSmartEnable] = 1;
        for (const int channel : {0, 7, 42, 255}) {
            // The two kinds of record are written through the same writer, so it also has to cope
            // with a change from one set of keys to another.
            ParamJsonObjectText writer;
            std::string text;
            MainEncode::StructToText(text, encode, channel, writer);
            EXPECT_EQ(text + "\n", library.write(MainEncode::StructToJson(encode, channel))) << fill << " " << channel;
            text.clear();
            RecPlan::StructToText(text, plan, channel, writer);
            EXPECT_EQ(text + "\n", library.write(RecPlan::StructToJson(plan, channel))) << fill << " " << channel;
        }
    }
}

TEST(ParamJsonText, NumbersAndLongItemArraysWrittenStraightAreTheLibrarysText)
{
    // Digit counts on each side of the short forms, and item arrays longer than a written piece.
    ParamJsonObjectText writer;
    Json::Value object(Json::objectValue);
    const uint64_t numbers[] = {0, 9, 10, 99, 100, 999, 1000, 4294967295u, UINT64_MAX};
    Json::Value unsignedOnes(Json::arrayValue);
    Json::Value negativeOnes(Json::arrayValue);
    std::size_t start = 0;
    // open gives the writer's own text to append a value to and notes where the value starts.
    // close then files what was appended since under its key, so nothing else may be put into the
    // writer between the two.
    std::string& text = writer.open(start);
    text.push_back('[');
    for (const uint64_t n : numbers) {
        // The numbers are all different, so comparing with the first is enough to leave the comma
        // out before it.
        if (n != numbers[0]) text.push_back(',');
        ParamJsonObjectText::appendUInt(text, n);
        unsignedOnes.append(Json::UInt64(n));
    }
    text.push_back(']');
    writer.close("u", start);
    std::string& negatives = writer.open(start);
    negatives.push_back('[');
    for (const uint64_t n : numbers) {
        if (n != numbers[0]) negatives.push_back(',');
        // UINT64_MAX has no negative counterpart in 64 bits, so the lowest signed value stands in
        // for it. The others are turned negative, and 0 stays 0.
        const int64_t v = n > uint64_t(INT64_MAX) ? INT64_MIN : -int64_t(n);
        ParamJsonObjectText::appendInt(negatives, v);
        negativeOnes.append(Json::Int64(v));
    }
    negatives.push_back(']');
    writer.close("n", start);
    object["u"] = unsignedOnes;
    object["n"] = negativeOnes;
    const struct {
        const char* key;  // kept by the writer until the object is written
        std::size_t count;
    } arrays[] = {{"items0", 0}, {"items1", 1}, {"items12", 12}, {"items13", 13}, {"items40", 40}};
    for (const auto& array : arrays) {
        const std::size_t count = array.count;
        std::vector<uint32_t> items(count);
        Json::Value expected(Json::arrayValue);
        for (std::size_t i = 0; i < count; ++i) {
            // The longest 32-bit number, ten digits, alternates with numbers of one or two digits,
            // so the items differ in length and the array doesn't grow by equal steps.
            items[i] = i % 2 == 0 ? 4294967295u : uint32_t(i);
            Json::Value item(Json::objectValue);
            item["item"] = items[i];
            expected.append(item);
        }
        object[array.key] = expected;
        writer.putItems(array.key, items.data(), count);
    }
    std::string written;
    writer.appendTo(written);
    // The library's own writer: the answers' writer shares the digit writing under test.
    Json::FastWriter library;
    EXPECT_EQ(written + "\n", library.write(object));
    for (const uint64_t n : numbers) {
        char digits[32];
        // writeUInt adds no NUL and returns the end of the digits, so the string is made from the
        // two pointers.
        EXPECT_EQ(std::string(digits, ParamJsonObjectText::writeUInt(digits, n)), std::to_string(n));
    }
}

TEST(ParamJsonMembers, EachKeyReadsAsInTheParsedElementWhateverTheOrderOfTheKeys)
{
    // Keys as the answers write them (ascending), out of order, given twice (side by side and
    // apart), keys that begin others, upper case, escapes, the empty key, and elements whose
    // keys change from one to the next; each asked for in the page's order, missing keys too.
    std::string manyChannels = "[";
    for (int c = 0; c < 256; ++c) {
        if (c != 0) manyChannels += ",";
        if (c == 100) manyChannels += R"({"Bitrate":1,"Fps":2})";
        else if (c == 200) manyChannels += R"({"Bitrate":1,"BitrateMode":2,"Fps":3,"ch":4,"Fps":5})";
        else manyChannels += R"({"Bitrate":)" + std::to_string(c) + R"(,"BitrateMode":2,"BitrateType":3,"Fps":25,"ch":)" +
                             std::to_string(c) + "}";
    }
    manyChannels += "]";
    const std::string cases[] = {
        R"([{"Bitrate":7,"BitrateMode":2,"BitrateType":3,"Fps":25,"ch":0}])",
        manyChannels,
        R"([{"ch":0,"Fps":25,"Bitrate":7},{"Fps":1,"ch":1,"Bitrate":2}])",
        R"([{"Fps":1,"Fps":2,"ch":3},{"Bitrate":1,"Fps":2,"Bitrate":3}])",
        R"([{"B":1,"a":2,"b":3,"ch":4},{"a":1,"B":2},{"":5,"B":6}])",
        R"([{"Bitrate":1,"Bitrat\u0065Mode":2,"Fp\u0073":3},{"Bitrat\u0065":4,"Fps":5,"Fps":6}])",
        R"([{"a":1,"b":2,"c":3},{"b":4,"c":5},{"a":6,"c":7,"d":8},{},{"Fps":9}])",
    };
    // The order differs from that of the texts, and "Fps" is asked for both first and last. "Fp"
    // and "Fpss" are a shorter and a longer neighbour of a key that exists, so a comparison that
    // ignores the length would find them by mistake.
    static const char* const kAsked[] = {"Fps", "Bitrate", "ch", "BitrateMode", "B", "BitrateType", "", "a",
                                         "c",   "d",       "b",  "Fp",          "Fpss", "zz",        "Fps"};
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 80));
        std::vector<ParamJsonMembers> elements;
        ASSERT_TRUE(ParamJsonText::parsePlainObjects(text.data(), text.data() + text.size(), elements));
        const Json::Value whole = Parse(text);
        ASSERT_EQ(elements.size(), whole.size());
        for (Json::ArrayIndex j = 0; j < whole.size(); ++j) {
            for (const char* key : kAsked) {
                const std::size_t length = std::strlen(key);
                const Json::Value* member = elements[j].find(key, length);
                // The library's find gives null for a missing key and adds nothing to the object,
                // so it serves as the measure for presence as well as value.
                const Json::Value* expected = whole[j].find(key, key + length);
                ASSERT_EQ(member != nullptr, expected != nullptr) << "element " << j << " key " << key;
                if (expected != nullptr) {
                    EXPECT_EQ(*member, *expected) << "element " << j << " key " << key;
                }
                // A reader for each key, so that the lookup doesn't lean on an earlier one made
                // through the same reader. A key that is missing must read as 0.
                ParamJsonIn in(elements[j]);
                EXPECT_EQ(in.has(key), expected != nullptr) << "element " << j << " key " << key;
                EXPECT_EQ(in.asInt64(key), expected != nullptr ? expected->asInt64() : 0) << "element " << j << " key " << key;
            }
        }
    }
}

TEST(ParamItems, RunsGoOutAsItemOrPlainArraysAndComeBackBoundedByTheRun)
{
    const uint8_t bytes[] = {1, 2, 0xFF};
    EXPECT_EQ(ParamJsonText::answer(ParamItems::itemArray(bytes, 3)), "[{\"item\":1},{\"item\":2},{\"item\":255}]\n");
    EXPECT_EQ(ParamJsonText::answer(ParamItems::plainArray(bytes, 3)), "[1,2,255]\n");
    // Two numbers of four bytes each, low byte first: 1, and four bytes of 0xFF, which is
    // 4294967295 because the runs are unsigned.
    const uint8_t words[] = {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(ParamJsonText::answer(ParamItems::plainArray(words, 2, 4)), "[1,4294967295]\n");

    struct Case {
        const char* array;
        bool items;
        std::vector<uint8_t> run;  // 3 bytes afterwards
        bool ok;
    };
    const Case cases[] = {
        {R"([{"item": 7}, {"item": 255}, {"item": 0}])", true, {7, 0xFF, 0}, true},
        {R"([{"item": 7}, {"item": 300}])", true, {7, 9, 0}, false},  // refused, never its low byte
        {R"([{"item": -1}])", true, {9, 0, 0}, false},
        {R"([{"item": 7}])", true, {7, 0, 0}, true},  // the rest of the run reads 0
        {"[1, 2, 3, 4, 5]", false, {1, 2, 3}, true},  // more than the run: ignored
        {"[1, \"2\"]", false, {1, 0, 0}, false},
        {R"([{"item": "7"}])", true, {0, 0, 0}, false},
        {"[7]", true, {0, 0, 0}, false},  // a number where an item object belongs
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.array);
        // Three bytes of run and a fourth as a guard. The 9s show whether the rest of the run is
        // really cleared when the array is shorter than the run.
        uint8_t run[4] = {9, 9, 9, 0xEE};
        // The array is passed on its own, so the reader's object can be empty. The reader is there
        // to take note of a failure.
        const Json::Value owner(Json::objectValue);
        const Json::Value array = Parse(c.array);
        ParamJsonIn in(owner);
        if (c.items) ParamItems::readItemArray(in, array, run, 3);
        else ParamItems::readPlainArray(in, array, run, 3);
        EXPECT_EQ(in.ok(), c.ok);
        // The run is compared only after a success. After a failure the caller gives up the save,
        // so what stands in the run then doesn't matter, but the byte behind it still must be
        // untouched.
        if (c.ok) {
            EXPECT_EQ(Bytes(run, 3), c.run);
        }
        EXPECT_EQ(run[3], 0xEE) << "nothing past the run";
    }
}

// The first byte is the first number of the text and belongs to the first key, so the address
// needs no turning round between the record and either form.
TEST(ParamItems, Ipv4FormsReadAndWriteTheFourBytesInOrder)
{
    const uint8_t address[] = {192, 168, 1, 64};
    EXPECT_EQ(ParamItems::ipv4Text(address), "192.168.1.64");
    const char* const keys[4] = {"ip1", "ip2", "ip3", "ip4"};
    Json::Value object(Json::objectValue);
    ParamItems::ipv4Keys(object, keys, address);
    EXPECT_EQ(ParamJsonText::answer(object), "{\"ip1\":192,\"ip2\":168,\"ip3\":1,\"ip4\":64}\n");
    uint8_t back[4] = {};
    ParamJsonIn in(object);
    ParamItems::readIpv4Keys(in, keys, back);
    EXPECT_TRUE(in.ok());
    EXPECT_EQ(Bytes(back, 4), Bytes(address, 4));

    struct Case {
        const char* text;
        bool ok;
    };
    // A text needs exactly four numbers of one to three digits, each at most 255, and nothing
    // around them. "0001" is refused for its length although its value is 1.
    for (const Case& c : {Case{"10.0.0.1", true}, Case{"255.255.255.255", true}, Case{"256.0.0.1", false},
                          Case{"1.2.3", false}, Case{"1.2.3.4.5", false}, Case{"1..2.3", false}, Case{"1.2.3.", false},
                          Case{" 1.2.3.4", false}, Case{"0001.2.3.4", false}, Case{"", false}}) {
        SCOPED_TRACE(c.text);
        // The bytes are set to 9 first, because a refused text must not leave the numbers read
        // before the fault: "1.2.3" has three good ones.
        uint8_t four[4] = {9, 9, 9, 9};
        EXPECT_EQ(ParamItems::parseIpv4Text(c.text, four), c.ok);
        if (!c.ok) {
            EXPECT_EQ(Bytes(four, 4), std::vector<uint8_t>(4, 9)) << "untouched";
        }
    }
}

TEST(ParamChannelMask, TheRequestBlockSelectsAllOrOneChannel)
{
    const ParamChannelMaskRequest all = ParamChannelMaskRequest::all();
    std::vector<uint8_t> bytes(36);
    // The block is copied out as raw bytes because it is sent that way. Its 36 bytes are four of
    // length and 32 of mask, one bit for each of 256 channels.
    std::memcpy(bytes.data(), &all, 36);
    std::vector<uint8_t> expected(36, 0xFF);
    expected[0] = 36;
    expected[1] = expected[2] = expected[3] = 0;
    EXPECT_EQ(bytes, expected);

    const ParamChannelMaskRequest nine = ParamChannelMaskRequest::one(9);
    std::memcpy(bytes.data(), &nine, 36);
    expected.assign(36, 0);
    expected[0] = 36;
    expected[4 + 1] = 0x02;  // bit 9 % 8 of byte 4 + 9 / 8
    EXPECT_EQ(bytes, expected);
    EXPECT_TRUE(nine.selects(9));
    EXPECT_FALSE(nine.selects(8));
    // A channel on either side of 0 to 255 gives a block that selects nothing, and doesn't wrap
    // round to some other channel.
    for (const int outside : {-1, 256}) {
        const ParamChannelMaskRequest none = ParamChannelMaskRequest::one(outside);
        for (int c = 0; c < 256; ++c) ASSERT_FALSE(none.selects(c));
    }
    EXPECT_TRUE(ParamChannelMaskRequest::one(255).selects(255));
}

TEST(ParamChannelSelector, LowChannelsAreOneBitAndHigherOnesAreOffsetBelowZero)
{
    // Channels 0 to 31 are a single bit: 5 is 0x20. From 32 on the upper half is 0xFFFF and the
    // lower half the channel: 32 is 0xFFFF0020. Channel 31 also has its top bit set, so the top
    // bit alone doesn't tell the two forms apart.
    const std::pair<int, uint32_t> cases[] = {{0, 1u}, {5, 0x20u}, {31, 0x80000000u}, {32, 0xFFFF0020u}, {254, 0xFFFF00FEu}};
    for (const auto& c : cases) {
        EXPECT_EQ(ParamChannelSelector::of(c.first), c.second) << c.first;
        EXPECT_EQ(ParamChannelSelector::channel(c.second), c.first) << c.first;
    }
    // Without a bit there is no channel, which is given as -1. 0x30 has bits 4 and 5, and the
    // lower one counts.
    EXPECT_EQ(ParamChannelSelector::channel(0), -1);
    EXPECT_EQ(ParamChannelSelector::channel(0x30u), 4) << "the lowest bit";
}

TEST(ParamChannelRecords, ARecordIsKeptPerDeviceAndChannelAndDroppedWithItsDevice)
{
    // The first number is the device and the second the channel. Channel 3 is used under two
    // devices with different records, so a store that went by channel alone would mix them up.
    ParamChannelRecords<ParamRecord<8>> store;
    ParamRecord<8> a{}, b{}, c{}, out{};
    a[4] = 1;
    b[4] = 2;
    c[4] = 3;
    store.set(7, 3, a);
    store.set(7, 40, b);
    store.set(8, 3, c);
    store.set(0, 3, c);  // no device: nothing kept
    EXPECT_FALSE(store.get(0, 3, out));
    EXPECT_FALSE(store.get(7, 4, out));
    ASSERT_TRUE(store.get(8, 3, out));
    EXPECT_EQ(out, c);

    // The release names the device and not the store, so the store has to be reached without the
    // caller knowing of it. Both channels of device 7 go at once.
    ParamDeviceStore::release(7);
    EXPECT_FALSE(store.get(7, 3, out));
    EXPECT_FALSE(store.get(7, 40, out));
    ASSERT_TRUE(store.get(8, 3, out)) << "another device keeps its records";
    EXPECT_EQ(out, c);
    // Drops a single channel of a device, where the release above drops them all.
    store.clear(8, 3);
    EXPECT_FALSE(store.get(8, 3, out));
}

}  // namespace
