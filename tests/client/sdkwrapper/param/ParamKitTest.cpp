// The record kit of the parameter pages on its own: little-endian fields and their low-byte
// stores, text fields, the checked JSON conversions, the answer and save texts, item arrays
// and IPv4 forms, the channel mask request and the channel selector, and the records kept per
// device and channel.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ParamChannelMaskRequest.h"
#include "ParamChannelRecords.h"
#include "ParamChannelSelector.h"
#include "ParamItems.h"
#include "ParamJsonIn.h"
#include "ParamJsonText.h"
#include "ParamRecord.h"

namespace {

using namespace vnparam;

Json::Value Parse(const std::string& text)
{
    Json::Value v;
    EXPECT_TRUE(ParamJsonText::parseSave(text, v)) << text;
    return v;
}

std::vector<uint8_t> Bytes(const uint8_t* data, std::size_t n)
{
    return std::vector<uint8_t>(data, data + n);
}

TEST(ParamRecordFields, FieldsAreLittleEndianAndStoresKeepTheLowBytes)
{
    ParamRecord<16> r{};
    put<ParamField<4, uint8_t>>(r, 300);
    put<ParamField<5, uint16_t>>(r, -1);
    put<ParamField<8, uint32_t>>(r, int64_t(0x100000001));
    put<ParamField<12, int16_t>>(r, -2);
    EXPECT_EQ(r[4], 44) << "300 in one byte";
    EXPECT_EQ(Bytes(r.data() + 5, 2), (std::vector<uint8_t>{0xFF, 0xFF}));
    EXPECT_EQ(Bytes(r.data() + 8, 4), (std::vector<uint8_t>{1, 0, 0, 0}));
    EXPECT_EQ((get<ParamField<12, int16_t>>(r)), -2);
    EXPECT_EQ((get<ParamField<12, uint16_t>>(r)), 0xFFFE);

    set_record_size(r);
    EXPECT_EQ(Bytes(r.data(), 4), (std::vector<uint8_t>{16, 0, 0, 0}));
    EXPECT_EQ(sized_record<132>()[0], 132);
}

TEST(ParamRecordFields, RunTimeOffsetsOutsideTheRecordReadZeroAndWriteNothing)
{
    std::vector<uint8_t> r(8, 0xAB);
    EXPECT_EQ(get_at<uint32_t>(r.data(), r.size(), 4), 0xABABABABu);
    for (const std::size_t at : {std::size_t(5), std::size_t(8), std::size_t(9), std::size_t(-1), std::size_t(-3)}) {
        SCOPED_TRACE(at);
        EXPECT_EQ(get_at<uint32_t>(r.data(), r.size(), at), 0u);
        EXPECT_FALSE(put_at<uint32_t>(r.data(), r.size(), at, 0));
    }
    EXPECT_EQ(r, std::vector<uint8_t>(8, 0xAB));
    EXPECT_EQ(get_at<uint32_t>(nullptr, 8, 0), 0u);
}

TEST(ParamRecordFields, TextFieldsReadToTheFirstNulOrTheWidthAndWriteZeroFilledAndCut)
{
    struct Case {
        std::string written;
        std::vector<uint8_t> field;  // the 4 bytes afterwards
        std::string read;
    };
    const Case cases[] = {
        {"ab", {'a', 'b', 0, 0}, "ab"},
        {"abcd", {'a', 'b', 'c', 'd'}, "abcd"},    // fills the field: no NUL
        {"abcdef", {'a', 'b', 'c', 'd'}, "abcd"},  // cut, never refused
        {std::string("a\0b", 3), {'a', 0, 'b', 0}, "a"},
        {"", {0, 0, 0, 0}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        ParamRecord<8> r;
        r.fill(0xEE);
        put_text<ParamText<2, 4>>(r, c.written);
        EXPECT_EQ(Bytes(r.data() + 2, 4), c.field);
        EXPECT_EQ(r[1], 0xEE) << "nothing before the field";
        EXPECT_EQ(r[6], 0xEE) << "nothing after the field";
        EXPECT_EQ((get_text<ParamText<2, 4>>(r)), c.read);
    }
    // A width past the end is held to the data.
    const uint8_t tail[] = {'x', 'y', 'z'};
    EXPECT_EQ(read_text(tail, 3, 1, 10), "yz");
    EXPECT_EQ(read_text(tail, 3, 3, 10), "");
}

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
    // The text field stores only the whole characters, zero-filled behind them.
    ParamRecord<6> r;
    r.fill(0xEE);
    put_text<ParamText<1, 4>>(r, "ab" + zh);
    EXPECT_EQ(Bytes(r.data(), 6), (std::vector<uint8_t>{0xEE, 'a', 'b', 0, 0, 0xEE}));
}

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
        EXPECT_EQ(in.ok(), c.expected != nullptr);
        if (c.expected == nullptr) continue;
        if (c.kind == Double) EXPECT_EQ(got, std::to_string(std::stod(c.expected)));
        else EXPECT_EQ(got, c.expected);
    }
}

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
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    EXPECT_FALSE(ParamJsonText::parseSave(deep, v)) << "refused, not thrown";
}

TEST(ParamItems, RunsGoOutAsItemOrPlainArraysAndComeBackBoundedByTheRun)
{
    const uint8_t bytes[] = {1, 2, 0xFF};
    EXPECT_EQ(ParamJsonText::answer(ParamItems::itemArray(bytes, 3)), "[{\"item\":1},{\"item\":2},{\"item\":255}]\n");
    EXPECT_EQ(ParamJsonText::answer(ParamItems::plainArray(bytes, 3)), "[1,2,255]\n");
    const uint8_t words[] = {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(ParamJsonText::answer(ParamItems::plainArray(words, 2, 4)), "[1,4294967295]\n");

    struct Case {
        const char* array;
        bool items;
        std::vector<uint8_t> run;  // 3 bytes afterwards
        bool ok;
    };
    const Case cases[] = {
        {R"([{"item": 7}, {"item": 300}, {"item": -1}])", true, {7, 44, 0xFF}, true},
        {R"([{"item": 7}])", true, {7, 0, 0}, true},  // the rest of the run reads 0
        {"[1, 2, 3, 4, 5]", false, {1, 2, 3}, true},  // more than the run: ignored
        {"[1, \"2\"]", false, {1, 0, 0}, false},
        {R"([{"item": "7"}])", true, {0, 0, 0}, false},
        {"[7]", true, {0, 0, 0}, false},  // a number where an item object belongs
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.array);
        uint8_t run[4] = {9, 9, 9, 0xEE};
        const Json::Value owner(Json::objectValue);
        const Json::Value array = Parse(c.array);
        ParamJsonIn in(owner);
        if (c.items) ParamItems::readItemArray(in, array, run, 3);
        else ParamItems::readPlainArray(in, array, run, 3);
        EXPECT_EQ(in.ok(), c.ok);
        if (c.ok) {
            EXPECT_EQ(Bytes(run, 3), c.run);
        }
        EXPECT_EQ(run[3], 0xEE) << "nothing past the run";
    }
}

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
    for (const Case& c : {Case{"10.0.0.1", true}, Case{"255.255.255.255", true}, Case{"256.0.0.1", false},
                          Case{"1.2.3", false}, Case{"1.2.3.4.5", false}, Case{"1..2.3", false}, Case{"1.2.3.", false},
                          Case{" 1.2.3.4", false}, Case{"0001.2.3.4", false}, Case{"", false}}) {
        SCOPED_TRACE(c.text);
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
    for (const int outside : {-1, 256}) {
        const ParamChannelMaskRequest none = ParamChannelMaskRequest::one(outside);
        for (int c = 0; c < 256; ++c) ASSERT_FALSE(none.selects(c));
    }
    EXPECT_TRUE(ParamChannelMaskRequest::one(255).selects(255));
}

TEST(ParamChannelSelector, LowChannelsAreOneBitAndHigherOnesAreOffsetBelowZero)
{
    const std::pair<int, uint32_t> cases[] = {{0, 1u}, {5, 0x20u}, {31, 0x80000000u}, {32, 0xFFFF0020u}, {254, 0xFFFF00FEu}};
    for (const auto& c : cases) {
        EXPECT_EQ(ParamChannelSelector::of(c.first), c.second) << c.first;
        EXPECT_EQ(ParamChannelSelector::channel(c.second), c.first) << c.first;
    }
    EXPECT_EQ(ParamChannelSelector::channel(0), -1);
    EXPECT_EQ(ParamChannelSelector::channel(0x30u), 4) << "the lowest bit";
}

TEST(ParamChannelRecords, ARecordIsKeptPerDeviceAndChannelAndDroppedWithItsDevice)
{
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

    ParamDeviceStore::release(7);
    EXPECT_FALSE(store.get(7, 3, out));
    EXPECT_FALSE(store.get(7, 40, out));
    ASSERT_TRUE(store.get(8, 3, out)) << "another device keeps its records";
    EXPECT_EQ(out, c);
    store.clear(8, 3);
    EXPECT_FALSE(store.get(8, 3, out));
}

}  // namespace
