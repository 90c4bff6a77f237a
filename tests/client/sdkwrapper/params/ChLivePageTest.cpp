// The live display page (573) against the simulated device: every key of its records, the
// save that writes what an operator may change and keeps what the device owns, the
// one-channel refresh of a held record, refusals on both query roads, bad save texts that
// send nothing, names of any length and encoding, and 256 channels in the parameter worker's
// answer buffer.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ChLive.h"
#include "PageTestSupport.h"

// Named apart: the test sources are compiled in batches.
namespace live_page_test {

using namespace pagetest;

constexpr std::size_t kLiveBytes = 1696;
constexpr std::size_t kWorkerBuffer = 4 << 20;  // the device parameter worker's answer buffer

struct TextField {
    std::size_t at;
    std::size_t width;
};
// The three single texts of a record as offset and width: the name, the long name and the second
// name.
const TextField kTextFields[] = {{16, 40}, {72, 128}, {216, 40}};
// Start of the two blocks of text rows. Eleven rows of 64 bytes end at 264 + 704 = 968, where the
// row switches begin, and nine rows end at 976 + 576 = 1552, where the colours begin.
constexpr std::size_t kRows = 264, kRows2 = 976, kRowBytes = 64;

// Clears the whole field before copying, so no patterned bytes stay behind the text. A longer text
// is cut at the width, and one that fills the field leaves no NUL.
void PutText(Bytes& r, std::size_t at, std::size_t width, const std::string& text)
{
    std::fill(r.begin() + long(at), r.begin() + long(at + width), uint8_t(0));
    std::copy(text.begin(), text.begin() + long(std::min(text.size(), width)), r.begin() + long(at));
}

// Stops at the first NUL or, when the field is full, at its end, so a text without a terminator
// does not run into the next field.
std::string TextAt(const Bytes& r, std::size_t at, std::size_t width)
{
    const auto begin = r.begin() + long(at);
    return std::string(begin, std::find(begin, begin + long(width), uint8_t(0)));
}

uint16_t U16(const Bytes& b, std::size_t at)
{
    // The low byte comes first: 0xFF followed by 0x01 gives 0x01FF, which is 511.
    return uint16_t(b[at] | b[at + 1] << 8);
}

// A live record of `channel` with distinctive bytes and texts the page reads back whole.
Bytes Live(int channel, int seed = 1)
{
    // The channel is added to the seed, so neighbouring records differ and a mix-up of channels
    // would show.
    Bytes r = Record(kLiveBytes, seed + channel);
    // Channel 3 gives the bit value 8. From channel 32 on the word is 0, because shifting a 32-bit
    // value that far is undefined.
    PutU32(r, 4, channel < 32 ? 1u << channel : 0u);
    PutText(r, 16, 40, "Cam " + std::to_string(channel));
    PutText(r, 72, 128, "Long name of camera " + std::to_string(channel));
    // Empty texts are written too, as they clear the pattern bytes. Otherwise the field would hold
    // stray bytes rather than a text that reads back whole.
    PutText(r, 216, 40, "");
    for (std::size_t k = 0; k < 11; ++k) PutText(r, kRows + k * kRowBytes, kRowBytes, k < 3 ? "row " + std::to_string(k) : "");
    for (std::size_t k = 0; k < 9; ++k) PutText(r, kRows2 + k * kRowBytes, kRowBytes, k == 8 ? "last row" : "");
    r[58] = 0xF5;  // date format 15, time format 5: not codes of ours, kept all the same
    // A value above the signed range, whose low byte 0xF0 also serves the name test as a marker
    // directly behind the second name.
    PutU32(r, 256, 0xFFFFFFF0u);
    return r;
}

std::vector<Bytes> Lives(int count, int seed = 1)
{
    std::vector<Bytes> out;
    for (int c = 0; c < count; ++c) out.push_back(Live(c, seed));
    return out;
}

// Checks one direction: a changed byte must be in the allowed set, but an allowed byte need not
// have changed. The new values therefore need checks of their own.
void ExpectOnly(const Bytes& was, const Bytes& sent, const std::set<std::size_t>& allowed)
{
    for (std::size_t i : Differences(was, sent)) EXPECT_TRUE(allowed.count(i) != 0) << "byte " << i << " changed";
}

// The offsets from `at` up to, but not including, at + width, to be merged into an allowed set.
std::set<std::size_t> Span(std::size_t at, std::size_t width)
{
    std::set<std::size_t> out;
    for (std::size_t i = at; i < at + width; ++i) out.insert(i);
    return out;
}

// Compares the second of three answers with its record key by key, including the exact list of
// names, so a key that is added or lost fails as well.
TEST_F(PageDeviceTest, ChLiveAnswersEveryKeyOfEachRecord)
{
    const std::vector<Bytes> records = Lives(3);
    Params().SetRecords(573, records);
    Json::Value answer;
    ASSERT_EQ(Query(device.handle, 573, 1000, answer), 0);
    ASSERT_EQ(answer.size(), 3u);
    const Json::Value& o = answer[1];
    const Bytes& r = records[1];
    const std::vector<std::string> keys = {
        "AHD_QESwitch", "ChnName", "ChnName2", "ChnName2Enable", "ChnNameFlag", "ChnNamePosX2", "ChnNamePosY2",
        "ChnNamePos_X", "ChnNamePos_Y", "ColorArr", "Covert", "DateMode", "DateTimePos_X", "DateTimePos_Y",
        "DisplayRule", "FlickerCtrl", "FontSize", "MulitRowOsdContent", "MulitRowOsdContent2", "MulitRowOsdPosX",
        "MulitRowOsdPosY", "NewChName", "NewChNameStrlen", "NewNameFlag", "NewOsdLenEnable", "PreviewTimeFlag",
        "RecTimeFlag", "ShowChnNameFlag2", "ShowLiveFpsFlag", "ShowMulitRowOsdEnable", "ShowMulitRowOsdFlag",
        "TimeMode", "Transparent", "TypeAlignment", "WaterMark", "WaterMaskPosX", "WaterMaskPosY", "ch",
        "signalStrength"};
    // JsonCpp returns member names in sorted order with capitals before small letters, so the list
    // above has to be kept in that order.
    EXPECT_EQ(o.getMemberNames(), keys);
    EXPECT_EQ(o["ch"].asInt(), 1);
    const std::pair<const char*, std::size_t> halfWords[] = {
        {"ChnNamePos_X", 8},   {"ChnNamePos_Y", 10},  {"DateTimePos_X", 12}, {"DateTimePos_Y", 14},
        {"ChnNamePosX2", 200}, {"ChnNamePosY2", 202}, {"WaterMaskPosX", 204}, {"WaterMaskPosY", 206}};
    for (const auto& k : halfWords) EXPECT_EQ(o[k.first].asUInt(), U16(r, k.second)) << k.first;
    const std::pair<const char*, std::size_t> bytes[] = {
        {"ChnNameFlag", 56},   {"PreviewTimeFlag", 57},  {"FlickerCtrl", 59},     {"DisplayRule", 60},
        {"Covert", 61},        {"Transparent", 62},      {"RecTimeFlag", 63},     {"AHD_QESwitch", 64},
        {"NewNameFlag", 65},   {"ChnName2Enable", 66},   {"NewOsdLenEnable", 67}, {"NewChNameStrlen", 68},
        {"ShowLiveFpsFlag", 70}, {"signalStrength", 71}, {"ShowChnNameFlag2", 208}, {"ShowMulitRowOsdEnable", 968},
        {"ShowMulitRowOsdFlag", 969}, {"TypeAlignment", 970}, {"WaterMark", 971}, {"FontSize", 972}};
    for (const auto& k : bytes) EXPECT_EQ(o[k.first].asUInt(), r[k.second]) << k.first;
    // Byte 58 holds two codes: 0xF5 gives time format 5 from its low half and date format 15 from
    // its high half.
    EXPECT_EQ(o["TimeMode"].asInt(), 5);
    EXPECT_EQ(o["DateMode"].asInt(), 15);
    EXPECT_EQ(o["MulitRowOsdPosX"].asUInt(), 0xFFFFFFF0u) << "unsigned";
    EXPECT_EQ(o["MulitRowOsdPosY"].asUInt(), U32(r, 260));
    EXPECT_EQ(o["ChnName"].asString(), "Cam 1");
    EXPECT_EQ(o["NewChName"].asString(), "Long name of camera 1");
    EXPECT_EQ(o["ChnName2"].asString(), "");
    ASSERT_EQ(o["MulitRowOsdContent"].size(), 11u);
    EXPECT_EQ(o["MulitRowOsdContent"][2].asString(), "row 2");
    EXPECT_EQ(o["MulitRowOsdContent"][3].asString(), "");
    ASSERT_EQ(o["MulitRowOsdContent2"].size(), 9u);
    EXPECT_EQ(o["MulitRowOsdContent2"][8].asString(), "last row");
    ASSERT_EQ(o["ColorArr"].size(), 4u);
    for (Json::ArrayIndex k = 0; k < 4; ++k) {
        ASSERT_EQ(o["ColorArr"][k].size(), 4u);
        // The sixteen colour bytes lie row after row from 1552, so row 1, column 2 is byte 1552 +
        // 4 + 2 = 1558.
        for (Json::ArrayIndex m = 0; m < 4; ++m) EXPECT_EQ(o["ColorArr"][k][m].asUInt(), r[1552 + 4 * k + m]);
    }
}

// Saves the answer unchanged, then tries values too wide for their fields, and at last saves the
// edited answer. The edits touch the first two channels, so the others show what a save leaves
// alone.
TEST_F(PageDeviceTest, ChLiveSaveWritesWhatTheOperatorChangesAndKeepsWhatTheDeviceOwns)
{
    const std::vector<Bytes> records = Lives(4);
    Params().SetRecords(573, records);
    Json::Value answer;
    ASSERT_EQ(Query(device.handle, 573, 1000, answer), 0);

    // The answer as it came goes back as the device delivered it.
    ASSERT_EQ(Save(device.handle, 573, Text(answer)), 0);
    ASSERT_EQ(Params().Writes().size(), 1u);
    EXPECT_EQ(Params().Writes()[0].records, records);

    Json::Value& a = answer[0];
    a["TimeMode"] = 2;
    a["DateMode"] = 1;
    a.removeMember("signalStrength");  // kept
    a.removeMember("ChnNameFlag");     // stored as 0
    a["NewChName"] = std::string(128, 'L');  // fills its field
    // Five rows are given where the field has eleven. They replace the three filled rows of the
    // record, and the rest stay empty.
    Json::Value five(Json::arrayValue);
    for (int k = 0; k < 5; ++k) five.append("line " + std::to_string(k));
    a["MulitRowOsdContent"] = five;
    a["NewNameFlag"] = 0;  // the device's: not written
    a["ShowMulitRowOsdEnable"] = 0;
    a["ch"] = 3;  // elements go by position
    a["ColorArr"][1][2] = 255;
    Json::Value& b = answer[1];
    b["TimeMode"] = 15;
    b["DateMode"] = 3;  // not a code of ours: kept as given
    b["signalStrength"] = 7;
    b["MulitRowOsdPosX"] = 4294967294u;
    b["ChnNamePos_X"] = 65535;
    // The text now holds two of the four channels, and the save must still send four records.
    answer.resize(2);  // the others stay as delivered
    // A value wider than its field (a format code wider than its half byte) is refused whole,
    // with nothing sent: never its low bits.
    const struct {
        const char* key;
        Json::Value wide;
    } wides[] = {{"TimeMode", 18}, {"ChnNamePos_X", 70000}, {"MulitRowOsdPosX", -2}, {"signalStrength", 256}};
    for (const auto& w : wides) {
        SCOPED_TRACE(w.key);
        Json::Value refused = answer;
        // One value in the second element is spoilt at a time. The first element stays good, so it
        // must not be sent by itself.
        refused[1][w.key] = w.wide;
        // Cut to their fields these values would look valid: 18 would leave 2 in a half byte,
        // 70000 would become 4464 and 256 would become 0.
        EXPECT_EQ(Save(device.handle, 573, Text(refused)), -1);
        EXPECT_EQ(Params().Writes().size(), 1u) << "nothing sent";
    }
    Json::Value colour = answer;
    // The same rule holds inside the nested colour rows, where 300 would turn into 44 if cut to a
    // byte.
    colour[0]["ColorArr"][1][2] = 300;
    EXPECT_EQ(Save(device.handle, 573, Text(colour)), -1);
    EXPECT_EQ(Params().Writes().size(), 1u) << "nothing sent";
    // Coming after the refused texts, this save also shows that they left nothing behind in the
    // held records.
    ASSERT_EQ(Save(device.handle, 573, Text(answer)), 0);
    const auto writes = Params().Writes();
    ASSERT_EQ(writes.size(), 2u);
    const std::vector<Bytes>& sent = writes[1].records;
    ASSERT_EQ(sent.size(), 4u) << "every held record goes back";

    // Date format 1 goes into the high half and time format 2 into the low half.
    EXPECT_EQ(sent[0][58], 0x12);
    EXPECT_EQ(sent[0][71], records[0][71]) << "no signal strength: kept";
    EXPECT_EQ(sent[0][56], 0);
    EXPECT_EQ(Bytes(sent[0].begin() + 72, sent[0].begin() + 200), Bytes(128, 'L')) << "the first 128 bytes, no NUL";
    for (std::size_t k = 0; k < 11; ++k) {
        EXPECT_EQ(TextAt(sent[0], kRows + k * kRowBytes, kRowBytes), k < 5 ? "line " + std::to_string(k) : "") << k;
    }
    EXPECT_EQ(sent[0][1552 + 4 + 2], 255);
    // The byte offsets that the edits of the first channel may change; the two loops below add the
    // long name and the five rows.
    std::set<std::size_t> allowed = {56, 58, 1552 + 4 + 2};
    for (std::size_t i : Span(72, 128)) allowed.insert(i);
    for (std::size_t i : Span(kRows, 5 * kRowBytes)) allowed.insert(i);
    ExpectOnly(records[0], sent[0], allowed);

    // Date format 3 in the high half and time format 15 in the low half, both stored as given.
    EXPECT_EQ(sent[1][58], 0x3F);
    EXPECT_EQ(sent[1][71], 7);
    EXPECT_EQ(U32(sent[1], 256), 0xFFFFFFFEu);
    EXPECT_EQ(U16(sent[1], 8), 65535);
    // Of the four position bytes at 256 just the first is listed, because 0xFFFFFFF0 and
    // 0xFFFFFFFE differ in their low byte alone.
    ExpectOnly(records[1], sent[1], {8, 9, 58, 71, 256});
    EXPECT_EQ(sent[2], records[2]);
    EXPECT_EQ(sent[3], records[3]);
}

// Names of any length and encoding end inside their fields, never with half a character.
TEST_F(PageDeviceTest, ChLiveTakesNamesThatFitTheirFieldsAndRefusesLongerOnesWhole)
{
    Params().SetRecords(573, Lives(1));
    Json::Value answer;
    ASSERT_EQ(Query(device.handle, 573, 1000, answer), 0);
    const std::string zh = "\xE4\xB8\xAD";  // three bytes
    // One letter and thirteen characters of three bytes make 1 + 39 = 40 bytes, so the last
    // character ends exactly at the end of the field.
    std::string thirteen = "g";
    for (int i = 0; i < 13; ++i) thirteen += zh;  // 40 bytes
    struct Case {
        const char* what;
        std::string name;    // as it stands in the save text, raw bytes and escapes alike
        const char* stored;  // in the 40-byte field, up to its first NUL; null: refused, nothing sent
    };
    // The table below stores pointers into this string and into `thirteen`, so both must outlive
    // it and stay unchanged.
    const std::string fills(40, 'g');
    const Case cases[] = {
        {"fits", "Gate", "Gate"},
        {"fills the field", fills, fills.c_str()},
        {"characters to the end", thirteen, thirteen.c_str()},
        {"a character across the end", std::string(38, 'g') + zh, nullptr},
        {"characters past the end", thirteen + zh, nullptr},
        {"not UTF-8", std::string(50, '\xFF'), nullptr},
        {"a stray continuation byte", std::string(39, 'g') + "\x80\x80", nullptr},
        {"a NUL inside", "ab\\u0000cd", "ab"},
        {"a megabyte", std::string(1 << 20, 'm'), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Json::Value one(Json::arrayValue);
        one.append(answer[0]);
        one[0]["ChnName"] = "@NAME@";
        one[0]["ChnName2"] = "@NAME@";
        std::string text = Text(one);
        // Replaces both markers. The loop ends because no name in the table contains the marker
        // itself.
        for (std::size_t at; (at = text.find("@NAME@")) != std::string::npos;) text.replace(at, 6, c.name);
        // Counted anew for each case, since the accepted names before it have added writes.
        const std::size_t writes = Params().Writes().size();
        if (c.stored == nullptr) {
            EXPECT_EQ(Save(device.handle, 573, text), -1) << "never cut";
            EXPECT_EQ(Params().Writes().size(), writes) << "nothing sent";
            continue;
        }
        ASSERT_EQ(Save(device.handle, 573, text), 0);
        const Bytes sent = Params().Writes().back().records.at(0);
        EXPECT_EQ(TextAt(sent, 16, 40), c.stored);
        EXPECT_EQ(TextAt(sent, 216, 40), c.stored);
        // Byte 56 follows the name directly, as 16 + 40 = 56, so a name written one byte too far
        // would change it.
        EXPECT_EQ(sent[56], answer[0]["ChnNameFlag"].asUInt()) << "the next field untouched";
        EXPECT_EQ(sent[256], 0xF0) << "nor the field after the second name";
    }
}

// Asks for single channels before and after the full query. The request counts show whether an
// answer of -1 was given without asking the device.
TEST_F(PageDeviceTest, ChLiveRefreshesOneChannelItHoldsAndAnswersErrOtherwise)
{
    std::vector<Bytes> records = Lives(4);
    Params().SetRecords(573, records);
    Json::Value answer;
    EXPECT_EQ(Query(device.handle, 573, 2, answer), -1) << "nothing held yet";
    EXPECT_EQ(Received(*sim, kQuery, 573), 0u);
    ASSERT_EQ(Query(device.handle, 573, 1000, answer), 0);

    records[2][61] = 99;  // the device's covert switch of channel 2 changed since
    Params().SetRecords(573, records);
    ASSERT_EQ(Query(device.handle, 573, 2, answer), 0);
    const Bytes body = sim->Requests(kQuery).back().body;
    ASSERT_EQ(body.size(), 40u);
    // The channel mask starts at byte 8 of the request, so channel 2 is the value 4 in its first
    // word.
    EXPECT_EQ(U32(body, 8), 1u << 2) << "only channel 2's bit";
    // One channel is answered as a plain object, where the full query answers an array.
    ASSERT_TRUE(answer.isObject());
    EXPECT_EQ(answer["ch"].asInt(), 2);
    EXPECT_EQ(answer["Covert"].asInt(), 99);

    const std::size_t queries = Received(*sim, kQuery, 573);
    // Four records are held, channels 0 to 3, so 4 is the first number past them.
    for (int channel : {4, 200, 254}) {
        EXPECT_EQ(Query(device.handle, 573, channel, answer), -1) << channel << ": not held";
    }
    EXPECT_EQ(Received(*sim, kQuery, 573), queries) << "never asked for";

    // An empty array changes nothing but still sends the held records, which makes it a way to see
    // what is held.
    ASSERT_EQ(Save(device.handle, 573, "[]"), 0);
    EXPECT_EQ(Params().Writes().back().records[2][61], 99) << "the refreshed record is the one held";
}

// The channel argument 1200 goes to the device as a defaults request and 1000 as an ordinary
// query, so each is refused separately.
TEST_F(PageDeviceTest, ChLiveRefusedQueriesAnswerNoRightOnBothRoads)
{
    Params().SetRecords(573, Lives(2));
    // The defaults are built with another seed than the current records, so the answer shows which
    // of the two was read.
    Params().SetDefaultRecords(573, Lives(2, 7));
    Json::Value answer;
    ASSERT_EQ(Query(device.handle, 573, 1200, answer), 0);
    EXPECT_EQ(answer[1]["ChnNamePos_X"].asUInt(), U16(Live(1, 7), 8)) << "the device's defaults";
    Params().Refuse(kDefaults, 573, kNoRightAck);
    EXPECT_EQ(Query(device.handle, 573, 1200, answer), -18);
    // The first query did leave records held, so this failure shows that the refused one after it
    // dropped them.
    EXPECT_EQ(Save(device.handle, 573, "[]"), -1) << "a refused query holds nothing";
    Params().Refuse(kQuery, 573, kNoRightAck);
    EXPECT_EQ(Query(device.handle, 573, 1000, answer), -18);
    EXPECT_TRUE(Params().Writes().empty());
}

// Bad save texts send nothing and leave the held records whole: the next good save sends
// them as the device delivered them.
TEST_F(PageDeviceTest, ChLiveBadSaveTextsSendNothing)
{
    const std::vector<Bytes> records = Lives(3);
    Params().SetRecords(573, records);
    Json::Value answer;
    ASSERT_EQ(Query(device.handle, 573, 1000, answer), 0);
    // Several texts put a good element or entry before the bad one, such as a valid name followed
    // by the number 5. A save that stored values while still reading the text would be caught by
    // the comparison at the end.
    const char* const bad[] = {
        "null", "not json", "{\"ChnName\":\"a\"}", "[1, 2]", "[[]]",
        R"([{"ChnName":"a"}, 5])",
        R"([{"ChnName":["a"]}])",
        R"([{"TimeMode":"2"}])",
        R"([{"ColorArr":[[1,2],"red"]}])",
        R"([{"ColorArr":[[1,"x"]]}])",
        R"([{"MulitRowOsdContent":"one row"}])",
        R"([{"MulitRowOsdContent":[{"row":1}]}])",
        R"([{"MulitRowOsdPosX":4294967296}])",
        R"([{"signalStrength":"strong"}])",
    };
    for (const char* text : bad) EXPECT_EQ(Save(device.handle, 573, text), -1) << text;
    EXPECT_TRUE(Params().Writes().empty());
    ASSERT_EQ(Save(device.handle, 573, "[]"), 0);
    EXPECT_EQ(Params().Writes().back().records, records);
}

// 256 channels whose every text byte the answer must escape (six characters each) still fit
// the parameter worker's answer buffer.
class ChLiveWide : public PageDeviceTest {
protected:
    // Takes the place of the usual set-up, so that the device logs in as a recorder with 256
    // channels.
    void SetUp() override { LogIn(wraptest::Answer(devsim::SimDeviceKind::Nvr), 256); }
};

TEST_F(ChLiveWide, TwoHundredFiftySixChannelsOfEscapedTextsFitTheWorkersBuffer)
{
    std::vector<Bytes> records;
    for (int c = 0; c < 256; ++c) {
        // Filling with 0xFF makes the numbers long as well: a byte prints as 255 and a 32-bit
        // value as 4294967295, ten digits.
        Bytes r(kLiveBytes, 0xFF);
        // The first word is put back to the record's size, which the fill has just overwritten.
        PutU32(r, 0, uint32_t(kLiveBytes));
        for (const TextField& f : kTextFields) std::fill(r.begin() + long(f.at), r.begin() + long(f.at + f.width), uint8_t(1));
        std::fill(r.begin() + long(kRows), r.begin() + long(kRows + 11 * kRowBytes), uint8_t(1));
        std::fill(r.begin() + long(kRows2), r.begin() + long(kRows2 + 9 * kRowBytes), uint8_t(1));
        records.push_back(r);
    }
    Params().SetRecords(573, records);
    Json::Value answer;
    std::string text;
    ASSERT_EQ(Query(device.handle, 573, 1000, answer, &text), 0);
    ASSERT_EQ(answer.size(), 256u);
    EXPECT_EQ(answer[255]["NewChName"].asString(), std::string(128, '\x01'));
    // The texts take 208 bytes in the three fields and 20 * 64 = 1280 in the rows, 1488 a channel.
    // Six characters for each byte and 256 channels make 2285568, which leaves room in the
    // 4194304-byte buffer for keys and numbers.
    EXPECT_LT(text.size(), kWorkerBuffer);
    // Saves the answer text exactly as received, so the escapes must also decode to the original
    // bytes for the records to match.
    ASSERT_EQ(Save(device.handle, 573, text), 0);
    EXPECT_EQ(Params().Writes().back().records, records);
}

}  // namespace live_page_test
