// The colour (508), focus (714) and fisheye (711) pages against the simulated device: the
// blocks each query sends, the answers, and the bytes each whole-page and one-channel save
// sends back.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "PageTestSupport.h"

namespace {
// Named apart: the test sources are compiled in batches.
namespace colour_pages {

using namespace pagetest;

// Sizes of the three pages' records. Byte positions in the tests below are offsets into these
// blocks. The first word of a colour record holds its own size and the second its channel
// selector, so the settings themselves start at byte 8.
constexpr std::size_t kColourBytes = 96;
constexpr std::size_t kFocusBytes = 32;
constexpr std::size_t kFishEyeBytes = 80;

// Reads two bytes with the low one first. There is no bounds check, so at + 1 must lie inside the
// block.
uint16_t U16(const Bytes& b, std::size_t at)
{
    return uint16_t(b[at] | b[at + 1] << 8);
}

// Same bytes as U16, read as signed: 0x00 followed by 0x80 gives 0x8000, which is -32768.
int16_t I16(const Bytes& b, std::size_t at)
{
    return int16_t(U16(b, at));
}

// Only the positions given may differ.
void ExpectOnly(const Bytes& was, const Bytes& sent, const std::set<std::size_t>& allowed)
{
    // A fatal failure here leaves only this helper and the calling test goes on. It keeps blocks
    // of different lengths out of the position comparison.
    ASSERT_EQ(was.size(), sent.size());
    // The check runs one way: an allowed position that did not change passes silently. Tests that
    // need a byte to have changed compare its value separately.
    for (std::size_t i : Differences(was, sent)) EXPECT_TRUE(allowed.count(i) != 0) << "byte " << i << " changed";
}

Bytes Colour(int channel)
{
    // The second argument varies the fill, so each channel gets different bytes and a value taken
    // from the wrong record shows up in the comparisons.
    Bytes r = Record(kColourBytes, channel + 1);
    // Channels 0 to 31 are selected by a bit, later ones by a number with the upper half set:
    // channel 3 gives 0x00000008, channel 31 gives 0x80000000, and channel 40 gives 40 - 65536,
    // which is 0xFFFF0028 as an unsigned word.
    PutU32(r, 4, channel < 32 ? 1u << channel : uint32_t(channel - 65536));
    // 0xB6 is 1011 0110: the low two bits hold 2, the next four 1101 = 13, bit 6 is 0 and bit 7 is
    // 1. Three fields share the byte, so a save of one must leave the others' bits alone.
    r[14] = 0xB6;  // colour mode 2, display rule 13, show default 0, bit 7 set
    r[15] = 0xFE;  // load balancing 2, reserved bits set
    return r;
}

TEST_F(PageDeviceTest, VideoSetAnswersEveryRecordAndSavesTheColoursByPosition)
{
    const std::vector<Bytes> records = {Colour(0), Colour(1), Colour(2)};
    Params().SetRecords(508, records);
    // One default record against three current ones: the size of the answer shows which store it
    // came from. Type 1200 asks for the defaults and type 1000 for the current values.
    Params().SetDefaultRecords(508, {Colour(5)});
    Json::Value answer;
    ASSERT_EQ(Query(device.handle, 508, 1200, answer), 0);
    EXPECT_EQ(Received(*sim, kDefaults, 508), 1u);
    EXPECT_EQ(answer.size(), 1u);
    ASSERT_EQ(Query(device.handle, 508, 1000, answer), 0);
    ASSERT_EQ(answer.size(), 3u);

    const std::pair<const char*, std::size_t> bytes[] = {
        {"Chroma", 8},  {"Brightness", 9},   {"contrast", 10},  {"saturation", 11},  {"Sharpness", 13}, {"Gamma", 16},
        {"Chroma2", 17}, {"Brightness2", 18}, {"contrast2", 19}, {"saturation2", 20}, {"Sharpness2", 21},
    };
    const Json::Value& one = answer[1];
    for (const auto& b : bytes) EXPECT_EQ(one[b.first].asUInt(), records[1][b.second]) << b.first;
    EXPECT_EQ(one["DisplayRule"].asInt(), 13);
    EXPECT_EQ(one["ShowDefault"].asInt(), 0);
    EXPECT_EQ(one["SunRiseTime"]["Second"].asUInt(), records[1][90]);
    EXPECT_EQ(one["SunSetTime"]["Hour"].asUInt(), records[1][92]);
    // The four keys beyond the table are DisplayRule, ShowDefault and the two times. An extra key
    // in the answer would break this count.
    EXPECT_EQ(one.size(), std::size(bytes) + 4) << "no channel key, no colour mode";

    Json::Value saved = answer;
    saved[1]["Brightness2"] = 255;
    // An empty time object is not the same as a missing one: hour and minute (bytes 88 and 89) are
    // written as 0, while the second in byte 90 stays as read.
    saved[1]["SunRiseTime"] = Json::Value(Json::objectValue);
    saved[1]["SunSetTime"]["Minute"] = 59;
    saved[1]["SunSetTime"]["Second"] = 1;
    // The whole-page save takes neither this rule nor the sunset second above: byte 14 and the
    // second's byte are missing from the allowed positions for record 1 below, so a change to
    // either would fail.
    saved[1]["DisplayRule"] = 0;
    ASSERT_EQ(Save(device.handle, 508, Text(saved)), 0);
    const auto writes = Params().Writes();
    ASSERT_EQ(writes.size(), 1u);
    ASSERT_EQ(writes[0].records.size(), 3u);
    ExpectOnly(records[0], writes[0].records[0], {});
    ExpectOnly(records[1], writes[0].records[1], {18, 88, 89, 93});
    EXPECT_EQ(writes[0].records[1][18], 255);
    EXPECT_EQ(writes[0].records[1][88], 0) << "a time without hour writes 0";
    EXPECT_EQ(writes[0].records[1][93], 59);

    // In order: a number where a time object belongs, text where a number belongs, an object
    // instead of the list, and null. The write count after the loop shows that none of them
    // reached the device.
    for (const char* bad : {R"([{"SunRiseTime":3}])", R"([{"Gamma":"1"}])", "{}", "null"}) {
        EXPECT_EQ(Save(device.handle, 508, bad), -1) << bad;
    }
    EXPECT_EQ(Params().Writes().size(), 1u);
}

TEST_F(PageDeviceTest, VideoSetOneChannelSavesChangeTheKeyedValueAndKeepTheTimes)
{
    std::vector<Bytes> records;
    // 41 records reach past channel 31, so that both forms of the channel selector are exercised
    // further down.
    for (int c = 0; c < 41; ++c) records.push_back(Colour(c));
    Params().SetRecords(508, records);
    EXPECT_EQ(Save(device.handle, 508, R"({"key":1,"Brightness":9})", 3), -1) << "nothing held yet";
    EXPECT_TRUE(Params().Writes().empty());

    Json::Value answer;
    ASSERT_EQ(Query(device.handle, 508, 3, answer), 0);
    const Bytes body = sim->Requests(kQuery).back().body;
    // The body is a leading word, then a 36-byte mask that starts with its own size. That puts the
    // bits of channels 0 to 31 in the word at offset 8.
    ASSERT_EQ(body.size(), 40u);
    EXPECT_EQ(U32(body, 8), 1u << 3) << "only channel 3's bit";
    // The sound value has no byte in the record: it reads as -1 here, and the save with key 5
    // below changes no setting.
    EXPECT_EQ(answer["sound"].asInt(), -1);
    EXPECT_EQ(answer["ColorMode"].asInt(), 2);
    EXPECT_EQ(answer["DisplayRule"].asInt(), 13);
    EXPECT_EQ(answer["Brightness"].asUInt(), records[3][9]);
    EXPECT_EQ(answer.size(), 10u);
    EXPECT_EQ(Save(device.handle, 508, R"({"key":1,"Brightness":9})", 2), -1) << "channel 2 was not queried";

    // One save text with its effect on the record: the positions that may change, and the exact
    // values expected at chosen positions, which can include bytes that must stay the same.
    struct Case {
        const char* text;
        std::set<std::size_t> changed;  // besides the restore byte 12
        std::vector<std::pair<std::size_t, uint8_t>> values;
    };
    // The "key" number picks which setting is stored, and other values in the text are ignored:
    // key 1 carries four values but only Brightness reaches byte 9. Key 6 sets byte 12 to 1, and
    // the key 2 save after it puts the byte back to 0. For key 8 the low two bits of byte 15 go
    // from 10 to 01, so 0xFE becomes 0xFD with the upper six bits kept. Key 15 changes no setting,
    // yet the record is still sent.
    const Case cases[] = {
        {R"({"key":1,"Chroma":1,"Brightness":2,"contrast":3,"saturation":4})", {9}, {{9, 2}, {12, 0}}},
        {R"({"key":6})", {}, {{12, 1}}},
        {R"({"key":2,"contrast":255})", {10}, {{10, 255}, {12, 0}}},
        {R"({"key":4,"Chroma":7})", {8}, {{8, 7}}},
        {R"({"key":10,"ColorBright2":5,"Brightness2":6})", {18}, {{18, 5}}},
        {R"({"key":8,"LoadBalancing":1})", {15}, {{15, 0xFD}, {14, 0xB6}}},
        {R"({"key":5,"sound":80})", {}, {}},
        {R"({"key":15,"Gamma":3})", {}, {}},
        {R"({"key":9,"Gamma":3,"SunRiseTime":{"Hour":6,"Minute":30,"Second":9}})",
         {16, 88, 89},
         {{16, 3}, {88, 6}, {89, 30}}},
    };
    // A save also updates the record held for the channel, so each case is compared with the block
    // sent just before it. Measured against the record first delivered, the changes of earlier
    // cases would be reported again.
    Bytes was = records[3];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(Save(device.handle, 508, c.text, 3), 0);
        const auto writes = Params().Writes();
        ASSERT_EQ(writes.back().records.size(), 1u);
        const Bytes sent = writes.back().records[0];
        ASSERT_EQ(sent.size(), kColourBytes);
        EXPECT_EQ(U32(sent, 0), kColourBytes);
        EXPECT_EQ(U32(sent, 4), 1u << 3);
        std::set<std::size_t> allowed = c.changed;
        // Byte 12 moves between 0 and 1 from case to case, so it is allowed everywhere and pinned
        // by value only where it matters.
        allowed.insert(12);
        ExpectOnly(was, sent, allowed);
        for (const auto& v : c.values) EXPECT_EQ(sent[v.first], v.second) << v.first;
        was = sent;
    }
    EXPECT_EQ(was[90], records[3][90]) << "the sunrise second stays the device's";

    // Channels 40 and 31 lie on either side of the switch between the two selector forms. The
    // selector must come back exactly as delivered, including bit 31, which would be the sign bit
    // in a signed word.
    ASSERT_EQ(Query(device.handle, 508, 40, answer), 0);
    ASSERT_EQ(Save(device.handle, 508, R"({"key":3,"saturation":1})", 40), 0);
    EXPECT_EQ(U32(Params().Writes().back().records[0], 4), 0xFFFF0028u);
    ASSERT_EQ(Query(device.handle, 508, 31, answer), 0);
    ASSERT_EQ(Save(device.handle, 508, R"({"key":3,"saturation":1})", 31), 0);
    EXPECT_EQ(U32(Params().Writes().back().records[0], 4), 0x80000000u);

    const std::size_t before = Params().Writes().size();
    // Text for the key, a list for a time, a list for the whole, and null: each is answered with
    // -1, and the write count stays where it was.
    for (const char* bad : {R"({"key":"1"})", R"({"key":1,"SunSetTime":[1]})", "[]", "null"}) {
        EXPECT_EQ(Save(device.handle, 508, bad, 3), -1) << bad;
    }
    EXPECT_EQ(Params().Writes().size(), before);

    // A refusal for lack of rights is told apart from other failures: -18 instead of -1.
    Params().Refuse(kQuery, 508, kNoRightAck);
    EXPECT_EQ(Query(device.handle, 508, 3, answer), -18);
    EXPECT_EQ(Save(device.handle, 508, R"({"key":6})", 3), -1) << "a refused read holds nothing";
    EXPECT_EQ(Params().Writes().size(), before);
}

// A channel the device delivers no record for reads as failed, never as zeros a save could
// write back over the device's colours.
TEST_F(PageDeviceTest, VideoSetOneChannelWithNoRecordFailsAndHoldsNothingToSave)
{
    Params().SetRecords(508, {Colour(0)});
    const std::size_t before = Params().Writes().size();
    Json::Value answer;
    EXPECT_EQ(Query(device.handle, 508, 2, answer), -1);
    // The save text has a valid form and 0 is a value a colour can take, so the -1 comes from the
    // missing record and not from the input.
    EXPECT_EQ(Save(device.handle, 508, R"({"key":1,"Brightness":0})", 2), -1) << "nothing held for channel 2";
    EXPECT_EQ(Params().Writes().size(), before);
}

TEST_F(PageDeviceTest, AOneChannelColourSaveGoesOnlyToTheDeviceThatWasQueried)
{
    Params().SetRecords(508, {Colour(0)});
    // Declared before the device because the login is given its address for status callbacks.
    // Locals are destroyed in reverse order, so the listener outlives the handle that reports to
    // it.
    wraptest::Listener otherLogin;
    wraptest::Device other;
    auto otherSim = wraptest::StartDevice(wraptest::Answer(devsim::SimDeviceKind::Nvr), 4);
    ASSERT_TRUE(otherSim);
    ASSERT_EQ(vn_device_login(other.handle, wraptest::LoginText(otherSim->Port()).c_str(),
                              &wraptest::Listener::OnStatus, nullptr, &otherLogin),
              0);
    // The result of the login call does not finish the login, so the test waits for the success
    // status before it uses the second handle.
    ASSERT_TRUE(otherLogin.WaitStatus("success"));

    Json::Value answer;
    ASSERT_EQ(Query(device.handle, 508, 0, answer), 0);
    EXPECT_EQ(Save(other.handle, 508, R"({"key":6})", 0), -1) << "device B holds nothing from device A's query";
    // No write arrived at the second device, so the save was stopped in the wrapper and not turned
    // down by the device.
    EXPECT_EQ(Received(*otherSim, kWrite, 508), 0u);
    EXPECT_EQ(Save(device.handle, 508, R"({"key":6})", 0), 0);
}

TEST_F(PageDeviceTest, UserAFAnswersCurrentValuesAndSavesOneHeldChannel)
{
    std::vector<Bytes> records = Records(kFocusBytes, 6);
    // Gives each focus record the selector bit of its own channel, replacing what the generic fill
    // put in the second word.
    for (int c = 0; c < 6; ++c) PutU32(records[std::size_t(c)], 4, 1u << c);
    Params().SetRecords(714, records);
    Json::Value answer;
    // A one-channel focus query is answered from the records of an earlier whole-page query.
    // Without one it fails at once and sends no request, as the count below shows.
    EXPECT_EQ(Query(device.handle, 714, 5, answer), -1) << "no channel held before the whole query";
    EXPECT_EQ(Received(*sim, kQuery, 714), 0u);

    Json::Value current;
    ASSERT_EQ(Query(device.handle, 714, 1000, current), 0);
    // This page has no separate defaults: type 1200 returns the same answer as type 1000, and no
    // defaults request goes out.
    ASSERT_EQ(Query(device.handle, 714, 1200, answer), 0);
    EXPECT_EQ(answer, current);
    EXPECT_EQ(Received(*sim, kDefaults, 714), 0u);
    ASSERT_EQ(answer.size(), 6u);
    EXPECT_EQ(answer[4]["AFMode"].asUInt(), records[4][8]);
    EXPECT_EQ(answer[4]["PowerMode"].asUInt(), records[4][9]);
    EXPECT_EQ(answer[4]["TDNAFSwitch"].asUInt(), records[4][10]);
    EXPECT_EQ(answer[4].size(), 3u);

    // Elements match records by position, so the empty object is there to make the second element
    // land on record 1. All six records are sent although only two have an element.
    ASSERT_EQ(Save(device.handle, 714, R"([{}, {"AFMode":1,"PowerMode":2,"TDNAFSwitch":3}])"), 0);
    ASSERT_EQ(Params().Writes().back().records.size(), 6u);
    const Bytes whole = Params().Writes().back().records[1];
    ExpectOnly(records[1], whole, {8, 9, 10});
    EXPECT_EQ(whole[10], 3);

    EXPECT_EQ(Query(device.handle, 714, 6, answer), -1) << "a channel the device did not deliver";
    // The whole-page query above delivered channel 5 too, but a one-channel save needs a
    // one-channel query of that same channel first.
    EXPECT_EQ(Save(device.handle, 714, R"({"AFMode":1})", 5), -1) << "channel 5 not queried alone yet";
    ASSERT_EQ(Query(device.handle, 714, 5, answer), 0);
    EXPECT_EQ(answer["chn"].asInt(), 5);
    EXPECT_EQ(answer["AFMode"].asUInt(), records[5][8]);
    EXPECT_EQ(answer.size(), 4u);

    const std::size_t before = Params().Writes().size();
    EXPECT_EQ(Save(device.handle, 714, R"({"AFMode":7,"TDNAFSwitch":257})", 5), -1) << "257 does not fit its byte";
    ASSERT_EQ(Params().Writes().size(), before);
    ASSERT_EQ(Save(device.handle, 714, R"({"AFMode":7,"TDNAFSwitch":1})", 5), 0);
    ASSERT_EQ(Params().Writes().size(), before + 1);
    // PowerMode was left out of the text and byte 9 becomes 0. This differs from the encode pages,
    // where a missing key keeps the byte that was read.
    const Bytes sent = Params().Writes().back().records.at(0);
    ExpectOnly(records[5], sent, {8, 9, 10});
    EXPECT_EQ(sent[8], 7);
    EXPECT_EQ(sent[9], 0) << "a missing key is written as 0";
    EXPECT_EQ(sent[10], 1);
    // A number far outside any integer field is refused before it is converted, and nothing is
    // sent.
    EXPECT_EQ(Save(device.handle, 714, R"({"AFMode":-1.5e20})", 5), -1);
    EXPECT_EQ(Params().Writes().size(), before + 1);
}

TEST_F(PageDeviceTest, FishEyeAsksWithItsOwnRecordAndSavesAllFourRectangles)
{
    // The four rectangles start at byte 48 and take 8 bytes each: x, y, w and h as signed 16-bit
    // values. The last one ends at byte 80, the end of the record.
    Bytes block = Record(kFishEyeBytes, 4);
    block[48] = 0x00;
    block[49] = 0x80;  // x of rectangle 0: -32768
    devsim::SimParamValue value;
    // The page has one block and not a list, so it is set as the record itself. Its write comes
    // back in "lead", with an empty record list.
    value.record = block;
    Params().Set(711, value);
    EXPECT_EQ(Save(device.handle, 711, "{}"), -1) << "nothing held before a query";

    Json::Value answer;
    ASSERT_EQ(Query(device.handle, 711, 1200, answer), 0);
    EXPECT_EQ(Received(*sim, kDefaults, 711), 0u) << "current values even for a defaults request";
    const Bytes body = sim->Requests(kQuery).back().body;
    // The request carries a whole fisheye record with only its size filled in, where the colour
    // and encode pages send a channel mask.
    ASSERT_EQ(body.size(), 4 + kFishEyeBytes);
    EXPECT_EQ(U32(body, 4), kFishEyeBytes);
    for (std::size_t i = 8; i < body.size(); ++i) ASSERT_EQ(body[i], 0) << i;

    ASSERT_TRUE(answer.isObject());
    const std::pair<const char*, std::size_t> keys[] = {
        {"code_mode", 4},     {"cur_pos", 5},       {"bsave_pos", 6},    {"mount_mode_0", 16},
        {"show_mode_0", 17},  {"mount_mode_1", 32}, {"show_mode_1", 33},
    };
    for (const auto& k : keys) EXPECT_EQ(answer[k.first].asUInt(), block[k.second]) << k.first;
    EXPECT_EQ(answer.size(), std::size(keys) + 1);
    ASSERT_EQ(answer["pos"].size(), 4u);
    EXPECT_EQ(answer["pos"][0]["x"].asInt(), -32768);
    // Rectangle 3 starts at 48 + 3 * 8 = 72 and its h lies 6 bytes further, at 78: the last two
    // bytes of the record.
    EXPECT_EQ(answer["pos"][3]["h"].asInt(), I16(block, 48 + 24 + 6));

    Json::Value saved = answer;
    // Only rectangles 0 and 1 remain in the text. The save still writes all four, so bytes 64 to
    // 79 are expected as zeros and not as the values that were read.
    saved["pos"].resize(2);
    saved["pos"][1]["w"] = -2;
    // Values wider than their fields are refused whole, never cut to their low bytes.
    for (const char* wide : {R"({"h":65537})", R"({"h":-32769})", R"({"show_mode_1":258})"}) {
        SCOPED_TRACE(wide);
        Json::Value refused = saved;
        const Json::Value edit = wraptest::Parse(wide);
        // The rectangle height sits inside the second "pos" entry while show_mode_1 is a top-level
        // key, so each edit is put where the page reads it.
        if (edit.isMember("h")) refused["pos"][1]["h"] = edit["h"];
        else refused["show_mode_1"] = edit["show_mode_1"];
        EXPECT_EQ(Save(device.handle, 711, Text(refused)), -1);
        EXPECT_TRUE(Params().Writes().empty());
    }
    saved["pos"][1]["h"] = 1;
    saved["show_mode_1"] = 2;
    ASSERT_EQ(Save(device.handle, 711, Text(saved)), 0);
    const auto writes = Params().Writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_TRUE(writes[0].records.empty());
    const Bytes& sent = writes[0].lead;
    ASSERT_EQ(sent.size(), kFishEyeBytes);
    std::set<std::size_t> allowed = {33};
    // Bytes 60 to 63 are w and h of rectangle 1 (48 + 8 + 4 = 60), and 64 to 79 are the two
    // rectangles missing from the text.
    for (std::size_t i = 60; i < 80; ++i) allowed.insert(i);
    ExpectOnly(block, sent, allowed);
    EXPECT_EQ(sent[33], 2);
    EXPECT_EQ(I16(sent, 60), -2);
    EXPECT_EQ(I16(sent, 62), 1);
    for (std::size_t i = 64; i < 80; ++i) EXPECT_EQ(sent[i], 0) << "rectangles 2 and 3 are zeroed";

    for (const char* bad : {R"({"pos":[1]})", R"({"pos":{}})", R"({"code_mode":"1"})", "[]", "null"}) {
        EXPECT_EQ(Save(device.handle, 711, bad), -1) << bad;
    }
    EXPECT_EQ(Params().Writes().size(), 1u);

    Params().Refuse(kQuery, 711, kNoRightAck);
    // A block was held until here, so the failing save after this query shows that a refused read
    // also drops what an earlier one left.
    EXPECT_EQ(Query(device.handle, 711, 1000, answer), -18);
    EXPECT_EQ(Save(device.handle, 711, "{}"), -1) << "a refused read holds nothing";
}

}  // namespace colour_pages
}  // namespace
