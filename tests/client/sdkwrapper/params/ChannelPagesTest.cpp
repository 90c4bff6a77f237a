// The analog channel page (597), the channel information page (701) and the zero-channel
// page (601) against the simulated device: what each answers of its records, the analog
// channel count that bounds the first, the save that writes only the analog switches, the
// read-only overview, and the one zero-channel record written whole.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ChnInfo.h"
#include "PageTestSupport.h"
#include "ZeroChannel.h"

// Named apart: the test sources are compiled in batches.
namespace channel_pages_test {

using namespace pagetest;

// Sizes of one record of each page, the length word in its first four bytes included. The byte
// offsets used below count from the start of the record, that word too.
constexpr std::size_t kAnalogBytes = 96;
constexpr std::size_t kInfoBytes = 160;
constexpr std::size_t kZeroBytes = 352;

// Clears the whole field before copying, so none of the record's filler bytes stay behind a short
// text: "Gate" in 20 bytes is 4 letters and 16 zeros. Longer text is cut at the width, and text of
// exactly the width ends without a NUL. The record must already reach at + width.
void PutText(Bytes& r, std::size_t at, std::size_t width, const std::string& text)
{
    std::fill(r.begin() + long(at), r.begin() + long(at + width), uint8_t(0));
    std::copy(text.begin(), text.begin() + long(std::min(text.size(), width)), r.begin() + long(at));
}

// Copied with memcpy because the offset need not be aligned for a uint16_t. The buffer must
// already hold both bytes.
void PutU16(Bytes& b, std::size_t at, uint16_t v)
{
    std::memcpy(b.data() + at, &v, 2);
}

// Works one way: a changed byte outside the allowed set fails, but an allowed byte that stayed the
// same does not. The tests therefore check the new values separately.
void ExpectOnly(const Bytes& was, const Bytes& sent, const std::set<std::size_t>& allowed)
{
    for (std::size_t i : Differences(was, sent)) EXPECT_TRUE(allowed.count(i) != 0) << "byte " << i << " changed";
}

class AnalogPages : public PageDeviceTest {
protected:
    // Replaces the base fixture's SetUp, so each AnalogPages test starts from this login and its
    // analog count.
    void SetUp() override
    {
        devsim::SimLoginAnswer answer = wraptest::Answer(devsim::SimDeviceKind::Nvr);
        // Lower than the four records the tests deliver, so an answer bounded by this count can be
        // told from one bounded by the number of records.
        answer.AnalogChNum = 2;
        LogIn(answer, 4);
    }
};

// A recorder with two analog channels that delivers four records: two answered, four sent.
TEST_F(AnalogPages, AnalogChAnswersTheAnalogChannelsAndSavesOnlyTheirSwitches)
{
    std::vector<Bytes> records = Records(kAnalogBytes, 4);
    PutText(records[0], 8, 20, "Gate");
    PutText(records[1], 8, 20, std::string(20, 'n'));  // fills the field: no NUL
    PutText(records[1], 32, 64, "Loading bay east");
    Params().SetRecords(597, records);
    Json::Value answer;
    ASSERT_EQ(Query(device.handle, 597, 1000, answer), 0);
    ASSERT_TRUE(answer.isArray());
    ASSERT_EQ(answer.size(), 2u) << "the analog channels alone";
    EXPECT_EQ(answer[0]["ch"].asInt(), 0);
    EXPECT_EQ(answer[0]["ChnName"].asString(), "Gate");
    EXPECT_EQ(answer[1]["ChnName"].asString(), std::string(20, 'n'));
    EXPECT_EQ(answer[1]["ExtendChnNameMask"].asString(), "Loading bay east");
    EXPECT_EQ(answer[1]["Status"].asUInt(), records[1][28]);
    EXPECT_EQ(answer[1]["NewNameFlag"].asUInt(), records[1][31]);

    // The names are edited along with the switches on purpose. The comparisons below allow byte 28
    // alone to differ, so a page that wrote a name back would fail them.
    answer[0]["Status"] = 1;
    answer[0]["ChnName"] = "Renamed";
    answer[0]["ExtendChnNameMask"] = "Renamed too";
    answer[1]["Status"] = 300;
    Json::Value beyond = answer[1];
    beyond["Status"] = 0;
    answer.append(beyond);  // past the analog channels: not read
    // One bad value refuses the whole save: element 0 is valid here, yet no write goes out for it
    // either.
    EXPECT_EQ(Save(device.handle, 597, Text(answer)), -1) << "300 does not fit its byte: refused, not cut";
    EXPECT_TRUE(Params().Writes().empty());
    // 200 fits an unsigned byte but not a signed one, so this also covers the upper half of the
    // range.
    answer[1]["Status"] = 200;
    ASSERT_EQ(Save(device.handle, 597, Text(answer)), 0);
    const auto writes = Params().Writes();
    ASSERT_EQ(writes.size(), 1u);
    ASSERT_EQ(writes[0].records.size(), 4u) << "every held record goes back";
    EXPECT_EQ(writes[0].records[0][28], 1);
    EXPECT_EQ(writes[0].records[1][28], 200);
    ExpectOnly(records[0], writes[0].records[0], {28});
    ExpectOnly(records[1], writes[0].records[1], {28});
    // The appended third element carried Status 0 for this position. The record going back as it
    // was delivered shows that the element was ignored.
    EXPECT_EQ(writes[0].records[2], records[2]);
    EXPECT_EQ(writes[0].records[3], records[3]);

    // Defaults come from the device's defaults; a refused defaults query is an empty list.
    Params().SetDefaultRecords(597, Records(kAnalogBytes, 3, 9));
    ASSERT_EQ(Query(device.handle, 597, 1200, answer), 0);
    EXPECT_EQ(answer.size(), 2u);
    // The three default records start at seed 9, so the expected switch is byte 28 of that seed's
    // record. Two of the three are answered, as the analog count bounds defaults too.
    EXPECT_EQ(answer[0]["Status"].asUInt(), Record(kAnalogBytes, 9)[28]);
    Params().Refuse(kDefaults, 597, kNoRightAck);
    ASSERT_EQ(Query(device.handle, 597, 1200, answer), 0);
    EXPECT_EQ(answer, Json::Value(Json::arrayValue));
    Params().Refuse(kQuery, 597, kNoRightAck);
    // Unlike refused defaults, which answer 0 with an empty list, a refused query for current
    // values is an error to the caller.
    EXPECT_EQ(Query(device.handle, 597, 1000, answer), -18);
}

TEST_F(AnalogPages, AnalogChSavesNothingFromBadText)
{
    Params().SetRecords(597, Records(kAnalogBytes, 4));
    Json::Value answer;
    EXPECT_EQ(Save(device.handle, 597, R"([{"Status":1}])"), -1) << "nothing held yet";
    // The query must come first. Without held records each save below would fail for that reason,
    // and the bad text would not be what is tested.
    ASSERT_EQ(Query(device.handle, 597, 1000, answer), 0);
    // In order: null, text that does not parse, an object where the array belongs, an element that
    // is no object, then a switch given as text and as an array.
    for (const char* bad : {"null", "not json", R"({"Status":1})", "[1]", R"([{"Status":"on"}])", R"([{"Status":[1]}])"}) {
        EXPECT_EQ(Save(device.handle, 597, bad), -1) << bad;
    }
    EXPECT_TRUE(Params().Writes().empty());
}

// Builds one channel's record. A selector of 0 makes it describe no channel; the low bits of
// streams and detection say which streams and which detection kinds are present.
Bytes Info(int seed, uint32_t selector, uint8_t streams, uint8_t detection)
{
    Bytes r = Record(kInfoBytes, seed);
    PutU32(r, 4, selector);
    r[8] = uint8_t(seed);
    // The reserved bits are set so that a page reading the whole byte instead of its own bits
    // would answer wrongly: detection 0x01 is stored as 0xF1 and must still answer motion 1,
    // privacy 0.
    r[9] = uint8_t(0xF0 | detection);  // bits 2-7 reserved
    r[10] = uint8_t(0xF8 | streams);   // bits 3-7 reserved
    PutText(r, 12, 36, "Alias " + std::to_string(seed));
    const uint16_t widths[] = {1920, 704, 352}, heights[] = {1080, 576, 288};
    // The third rate is above 2147483647, so it would come out negative if it were formatted as a
    // signed 32-bit number.
    const uint32_t rates[] = {4096, 512, 3000000000u};
    // Widths lie two bytes apart from 48, heights from 56, rates four bytes apart from 64, and
    // frame rates in single bytes from 80, giving 25, 24 and 23.
    for (std::size_t s = 0; s < 3; ++s) {
        PutU16(r, 48 + 2 * s, widths[s]);
        PutU16(r, 56 + 2 * s, heights[s]);
        PutU32(r, 64 + 4 * s, rates[s]);
        r[80 + s] = uint8_t(25 - s);
    }
    r[95] = 1;
    PutText(r, 96, 64, std::string(64, 'x'));
    return r;
}

TEST_F(PageDeviceTest, ChnInfoAnswersEveryChannelTheSameForBothQueriesAndTakesNoSave)
{
    // Streams by presence bits; the second record describes no channel.
    const std::vector<Bytes> records = {Info(1, 1, 0x05, 0x01), Info(2, 0, 0x07, 0x03), Info(3, 4, 0x02, 0x02),
                                        Info(4, 8, 0x00, 0x00)};
    // Presence bits 0, 1 and 2 stand for Mainstream, Substream and Mobilestream: 0x05 gives the
    // first and third, 0x02 the second alone.
    Params().SetRecords(701, records);
    // These defaults differ from the current records, so a page that did ask for them would fail
    // the comparison below.
    Params().SetDefaultRecords(701, {Info(9, 1, 0, 0)});
    Json::Value current, asked;
    ASSERT_EQ(Query(device.handle, 701, 1000, current), 0);
    ASSERT_EQ(Query(device.handle, 701, 1200, asked), 0);
    EXPECT_EQ(asked, current) << "no defaults: the current values";
    EXPECT_EQ(Received(*sim, kDefaults, 701), 0u);
    ASSERT_EQ(current.size(), 4u);

    const Json::Value& a = current[0];
    EXPECT_EQ(a["ch"].asInt(), 0);
    EXPECT_EQ(a["ChnNo"].asInt(), 0);
    EXPECT_EQ(a["ChnStatus"].asInt(), 1);
    EXPECT_EQ(a["MotionDetection"].asInt(), 1);
    EXPECT_EQ(a["PrivacyZone"].asInt(), 0);
    EXPECT_EQ(a["ChnAlias"].asString(), "Alias 1");
    EXPECT_EQ(a["NewChnAliasFlag"].asInt(), 1);
    EXPECT_EQ(a["ExtendChnAliasMask"].asString(), std::string(64, 'x')) << "the whole field, no NUL";
    EXPECT_EQ(a["Mainstream"].asString(), "1920 x 1080,25Fps,4096Kbps");
    EXPECT_TRUE(a["Substream"].isInt()) << "a stream that is not there is the number 0";
    EXPECT_EQ(a["Substream"].asInt(), 0);
    EXPECT_EQ(a["Mobilestream"].asString(), "352 x 288,23Fps,3000000000Kbps");

    // Compared as a whole object, so a further key in the answer fails as well as a wrong "ch".
    Json::Value only(Json::objectValue);
    only["ch"] = 1;
    EXPECT_EQ(current[1], only) << "a record of no channel answers its position alone";
    EXPECT_EQ(current[2]["ChnNo"].asInt(), 2);
    EXPECT_EQ(current[2]["MotionDetection"].asInt(), 0);
    EXPECT_EQ(current[2]["PrivacyZone"].asInt(), 1);
    EXPECT_EQ(current[2]["Substream"].asString(), "704 x 576,24Fps,512Kbps");
    EXPECT_EQ(current[3]["Mainstream"].asInt(), 0);

    // Read-only: a save is refused on the page and sends nothing.
    EXPECT_EQ(Save(device.handle, 701, Text(current)), -1);
    EXPECT_EQ(Received(*sim, kWrite, 701), 0u);
    ChnInfo page;
    // The page object called directly answers 0, while the save through the device handle above
    // answers -1.
    EXPECT_EQ(page.SaveAll("[]"), 0);

    Params().Refuse(kQuery, 701, kNoRightAck);
    // The defaults query fails although only the current query is refused, because it is served by
    // that one.
    EXPECT_EQ(Query(device.handle, 701, 1200, current), -18);
}

Bytes Zero()
{
    Bytes r = Record(kZeroBytes, 5);
    PutText(r, 4, 64, "Zero channel");
    return r;
}

TEST_F(PageDeviceTest, ZeroChannelReadsTheDeviceRecordAndSavesItWhole)
{
    const Bytes record = Zero();
    devsim::SimParamValue value;
    value.record = record;
    Params().Set(601, value);
    EXPECT_EQ(Save(device.handle, 601, "{}"), -1) << "nothing held for the device yet";
    EXPECT_EQ(Received(*sim, kWrite, 601), 0u);

    Json::Value answer, asked;
    ASSERT_EQ(Query(device.handle, 601, 1000, answer), 0);
    // Taken before the next query, as back() is the latest request. The body is 4 leading bytes,
    // the record's length word, then 348 zeros.
    const Bytes body = sim->Requests(kQuery).back().body;
    ASSERT_EQ(body.size(), 4 + kZeroBytes) << "the zeroed record is the request";
    EXPECT_EQ(U32(body, 4), kZeroBytes);
    EXPECT_EQ(Bytes(body.begin() + 8, body.end()), Bytes(kZeroBytes - 4, 0));
    ASSERT_EQ(Query(device.handle, 601, 1200, asked), 0);
    EXPECT_EQ(asked, answer) << "one object for both, the current values";
    EXPECT_EQ(Received(*sim, kDefaults, 601), 0u);

    ASSERT_TRUE(answer.isObject());
    EXPECT_EQ(answer["ChnName"].asString(), "Zero channel");
    // The seven codes are single bytes that follow the name field, which ends at byte 67. ChnList
    // takes one byte per entry from 80 to 335.
    const std::pair<const char*, std::size_t> codes[] = {{"Position", 68}, {"fps", 69},       {"resolution", 70},
                                                         {"zeroChnSwitch", 71}, {"bitrate", 72}, {"SplitMode", 73},
                                                         {"DwellTime", 74}};
    for (const auto& c : codes) EXPECT_EQ(answer[c.first].asUInt(), record[c.second]) << c.first;
    ASSERT_EQ(answer["ChnList"].size(), 256u);
    EXPECT_EQ(answer["ChnList"][255].asUInt(), record[80 + 255]);

    // A 64-byte name fills its field; a list of 10 zeroes the other 246 entries.
    Json::Value saved = answer;
    saved["ChnName"] = std::string(64, 'z');
    saved["fps"] = 300;
    Json::Value list(Json::arrayValue);
    for (int i = 0; i < 10; ++i) list.append(i + 1);
    saved["ChnList"] = list;
    EXPECT_EQ(Save(device.handle, 601, Text(saved)), -1) << "300 does not fit its byte: refused, never cut";
    EXPECT_TRUE(Params().Writes().empty());
    saved["fps"] = 255;
    ASSERT_EQ(Save(device.handle, 601, Text(saved)), 0);
    const auto writes = Params().Writes();
    ASSERT_EQ(writes.size(), 1u);
    // A page with a single record sends it as the lead, so the list of records stays empty.
    EXPECT_TRUE(writes[0].records.empty());
    const Bytes& sent = writes[0].lead;
    ASSERT_EQ(sent.size(), kZeroBytes);
    EXPECT_EQ(U32(sent, 0), kZeroBytes);
    EXPECT_EQ(Bytes(sent.begin() + 4, sent.begin() + 68), Bytes(64, 'z')) << "no NUL";
    EXPECT_EQ(sent[69], 255);
    for (std::size_t i = 0; i < 256; ++i) EXPECT_EQ(sent[80 + i], i < 10 ? i + 1 : 0) << i;
    // Byte 69 is fps, 4 to 67 the name and 80 to 335 the list. Everything else, such as bytes 75
    // to 79 and those from 336 on, must return as the device delivered it.
    std::set<std::size_t> written = {69};
    for (std::size_t i = 4; i < 68; ++i) written.insert(i);
    for (std::size_t i = 80; i < 336; ++i) written.insert(i);
    ExpectOnly(record, sent, written);

    // Wrong types send nothing.
    for (const char* bad : {R"({"ChnList":5})", R"({"Position":-1})", R"({"ChnName":{}})", "[]", "null"}) {
        EXPECT_EQ(Save(device.handle, 601, bad), -1) << bad;
    }
    // Still the one write of the good save: the list above added none.
    EXPECT_EQ(Params().Writes().size(), 1u);
    Params().Refuse(kQuery, 601, kNoRightAck);
    EXPECT_EQ(Query(device.handle, 601, 1000, answer), -18);
    EXPECT_EQ(Save(device.handle, 601, "{}"), -1) << "the refused query holds nothing";
}

}  // namespace channel_pages_test
