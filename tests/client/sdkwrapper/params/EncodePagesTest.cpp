// The stream encoding pages (main 570, sub 571, mobile 572/704, alarm 815 with 570) against
// the simulated device through vn_query_param and vn_set_param: the objects they answer,
// the bytes their saves send, refusals, and saves that must send nothing.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "PageTestSupport.h"

namespace {

using namespace pagetest;

// In an encode record the size and channel words come first, then the stream settings in bytes 8
// to 19, eight capability entries of 12 bytes in 20 to 115, and more switches from 116 on.
constexpr std::size_t kEncodeBytes = 132;
// An area record puts the resolution and the rectangle at bytes 8 to 19 and holds the encode
// settings 20 bytes further on: the frame rate moves from 17 to 37, the capability list from 20 to
// 40.
constexpr std::size_t kAreaBytes = 160;

TEST_F(PageDeviceTest, MainEncodeAsksForEveryChannelAndAnswersEachDeliveredRecord)
{
    std::vector<Bytes> records = Records(kEncodeBytes, 3);
    // UseJPEG and HideEncType share byte 123. 0xFE has only bit 0 clear, which is UseJPEG, so the
    // answer has to split the byte into 0 and 1.
    records[1][123] = 0xFE;  // HideEncType set, UseJPEG clear, reserved bits set
    Params().SetRecords(570, records);
    Json::Value answer;
    ASSERT_EQ(Query(device.handle, 570, 1000, answer), 0);

    const auto queries = sim->Requests(kQuery);
    ASSERT_EQ(Received(*sim, kQuery, 570), 1u);
    const Bytes& body = queries.back().body;
    ASSERT_EQ(body.size(), 40u) << "a byte count and the 36-byte mask";
    EXPECT_EQ(U32(body, 4), 36u);
    // The mask's 32 bytes after its size word have all bits set, which asks for 256 channels. The
    // device then answers with the records it has.
    for (std::size_t i = 8; i < 40; ++i) EXPECT_EQ(body[i], 0xFF) << i;

    ASSERT_TRUE(answer.isArray());
    ASSERT_EQ(answer.size(), 3u) << "every delivered record, whatever the channel count";
    const Bytes& r = records[1];
    const Json::Value& o = answer[1];
    EXPECT_EQ(o["ch"].asInt(), 1);
    // Expected values come straight from the raw bytes. CustomBitrate takes two bytes with the low
    // one first; the other numbers take one byte each.
    const std::pair<const char*, uint32_t> fields[] = {
        {"BitRateMode", r[8]},   {"Bitrate", r[9]},          {"CustomBitrate", uint32_t(r[10] | r[11] << 8)},
        {"BitrateType", r[12]},  {"VideoQuality", r[13]},    {"AudioSwitch", r[14]},
        {"Num", r[15]},          {"IFrameInterval", r[16]},  {"Fps", r[17]},
        {"ResolutionsetIndex", r[18]}, {"HaveAudio", r[19]}, {"VideoEncType", r[118]},
        {"ProfileLevel", r[119]}, {"UsedEncType", r[120]},   {"AMRSwitch", r[121]},
        {"SoleResolutionMode", r[122]}, {"UseJPEG", 0},      {"HideEncType", 1},
    };
    for (const auto& f : fields) EXPECT_EQ(o[f.first].asUInt(), f.second) << f.first;
    for (const char* absent : {"VideoSwitch", "AudioEncType", "TvSystem", "AlarmStream"}) {
        EXPECT_FALSE(o.isMember(absent)) << absent;
    }
    // The capability list: five item arrays of all eight entries.
    for (Json::ArrayIndex k = 0; k < 8; ++k) {
        // Entry k starts at 20 + 12 * k, so entry 7 covers bytes 104 to 115. Within an entry the
        // two frame rates are at 0 and 1, width at 4, height at 6 and the bitrate range at 8.
        const std::size_t e = 20 + 12 * k;
        EXPECT_EQ(o["FrameRateMin"][k]["item"].asUInt(), r[e]);
        EXPECT_EQ(o["FrameRateMax"][k]["item"].asUInt(), r[e + 1]);
        EXPECT_EQ(o["ResolutionWidth"][k]["item"].asUInt(), uint32_t(r[e + 4] | r[e + 5] << 8));
        EXPECT_EQ(o["ResolutionHight"][k]["item"].asUInt(), uint32_t(r[e + 6] | r[e + 7] << 8));
        EXPECT_EQ(o["BitrateRange"][k]["item"].asUInt(), U32(r, e + 8)) << "unsigned";
    }
    EXPECT_EQ(o["FrameRateMin"].size(), 8u);
}

TEST_F(PageDeviceTest, MainEncodeSaveOfOneChannelsFrameRateChangesOnlyThatByte)
{
    const std::vector<Bytes> records = Records(kEncodeBytes, 4);
    Params().SetRecords(570, records);
    Json::Value answer;
    ASSERT_EQ(Query(device.handle, 570, 1000, answer), 0);
    ASSERT_EQ(answer.size(), 4u);
    // The full answer goes back with one value edited, so the save writes all its other keys with
    // the values just read. A field that is read from one place and written to another would show
    // up as an extra difference.
    answer[1]["Fps"] = 77;
    ASSERT_EQ(Save(device.handle, 570, Text(answer)), 0);

    const auto writes = Params().Writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].command, 570);
    ASSERT_EQ(writes[0].records.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const Bytes& sent = writes[0].records[i];
        ASSERT_EQ(sent.size(), kEncodeBytes);
        // Only the changed frame rate differs: "AudioEncType", which the main stream does not
        // hand out, goes back as read.
        std::vector<std::size_t> expected;
        // Byte 17 is the frame rate. For the other three records the expected list stays empty, so
        // they must go back byte for byte.
        if (i == 1) expected = {17};
        EXPECT_EQ(Differences(records[i], sent), expected);
        EXPECT_EQ(sent[117], records[i][117]);
    }
    EXPECT_EQ(writes[0].records[1][17], 77);
}

// A save with one element: what each page writes into the first record, and that the
// records without an element go back as they came.
TEST_F(PageDeviceTest, EncodeSavesWriteTheirKeysByPositionAndKeepTheRest)
{
    // The text mixes keys that are stored, keys that depend on the page and keys a save ignores.
    // The "ch" of 3 does not pick a record: the element is the first in the list, so it is written
    // to record 0.
    const std::string element = R"([{"Fps":250,"CustomBitrate":65000,"VideoSwitch":5,"AudioEncType":6,"AMRSwitch":7,
        "Num":9,"HaveAudio":9,"UseJPEG":1,"SoleResolutionMode":9,"IFrameInterval":true,"ch":3}])";
    struct Case {
        int page;
        int videoSwitch, audioEncType, amrSwitch;  // -1: the byte keeps its value
    };
    // The same element gives different results per page: 570 stores only AMRSwitch of the three
    // optional keys, 571 only VideoSwitch, and 572 both VideoSwitch and AudioEncType.
    for (const Case& c : {Case{570, -1, -1, 7}, Case{571, 5, -1, -1}, Case{572, 5, 6, -1}}) {
        SCOPED_TRACE(c.page);
        const std::vector<Bytes> records = Records(kEncodeBytes, 2, c.page);
        Params().SetRecords(uint16_t(c.page), records);
        Json::Value answer;
        ASSERT_EQ(Query(device.handle, c.page, 1000, answer), 0);
        // The simulated device keeps the writes of the earlier pages, so the new one is counted
        // relative to this number.
        const std::size_t before = Params().Writes().size();
        ASSERT_EQ(Save(device.handle, c.page, element), 0);
        const auto writes = Params().Writes();
        ASSERT_EQ(writes.size(), before + 1);
        ASSERT_EQ(writes.back().records.size(), 2u) << "every record held is sent";
        const Bytes& sent = writes.back().records[0];
        const Bytes& was = records[0];
        EXPECT_EQ(sent[17], 250);
        // 65000 is 0xFDE8, sent as 0xE8 then 0xFD. It lies above 32767, so the field must be
        // handled as unsigned.
        EXPECT_EQ(sent[10] | sent[11] << 8, 65000);
        EXPECT_EQ(sent[16], 1) << "true reads 1";
        EXPECT_EQ(sent[8], was[8]) << "a missing key keeps the byte read";
        // These bytes hold Num, HaveAudio, SoleResolutionMode and the byte shared by UseJPEG and
        // HideEncType. All but HideEncType are in the text, and still the bytes must not change.
        for (std::size_t readOnly : {15, 19, 122, 123}) EXPECT_EQ(sent[readOnly], was[readOnly]) << readOnly;
        for (std::size_t reserved : {4, 5, 6, 7, 22, 23, 124, 131}) EXPECT_EQ(sent[reserved], was[reserved]) << reserved;
        // A negative expectation stands for "unchanged", so the byte is then compared with the one
        // delivered.
        EXPECT_EQ(sent[116], c.videoSwitch < 0 ? was[116] : c.videoSwitch);
        EXPECT_EQ(sent[117], c.audioEncType < 0 ? was[117] : c.audioEncType);
        EXPECT_EQ(sent[121], c.amrSwitch < 0 ? was[121] : c.amrSwitch);
        EXPECT_EQ(writes.back().records[1], records[1]) << "no element: sent as delivered";
    }
}

TEST_F(PageDeviceTest, EncodeSaveWithMoreElementsThanRecordsWritesOnlyTheRecordsHeld)
{
    Params().SetRecords(571, Records(kEncodeBytes, 2));
    Json::Value answer;
    ASSERT_EQ(Query(device.handle, 571, 1000, answer), 0);
    // Three elements for two records: the third has no record to go to and is dropped without
    // failing the save.
    ASSERT_EQ(Save(device.handle, 571, R"([{"Fps":1},{"Fps":2},{"Fps":3}])"), 0);
    const auto writes = Params().Writes();
    ASSERT_EQ(writes.back().records.size(), 2u);
    EXPECT_EQ(writes.back().records[1][17], 2);
}

// Input a save cannot take: 0 from the page (-1 from the call), nothing sent, and the
// records held stay as the device delivered them.
TEST_F(PageDeviceTest, EncodeSaveWithInputItCannotTakeSendsNothing)
{
    const std::vector<Bytes> records = Records(kEncodeBytes, 2);
    Params().SetRecords(570, records);
    Json::Value answer;
    ASSERT_EQ(Query(device.handle, 570, 1000, answer), 0);
    // Valid brackets nested 5000 deep must come back as an ordinary failure. The string has a name
    // of its own because the list below keeps only a pointer into it.
    const std::string deep = std::string(5000, '[') + std::string(5000, ']');
    // Numbers outside their fields are refused whole, never cut to their low bytes.
    for (const char* text : {deep.c_str(), R"([{"Fps":"7"}])", R"([{"Fps":1},{"Fps":-1e20}])", R"([{"Fps":[1]}])",
                             R"([{"Fps":1},{"CustomBitrate":4294967296}])", R"([5])", R"({"Fps":1})", "null", "[{",
                             "", R"([{"Fps":300}])", R"([{"Fps":-5}])", R"([{"Fps":1},{"CustomBitrate":70000}])",
                             R"([{"Fps":1},{"CustomBitrate":-1}])", R"([{"Bitrate":256}])", R"([{"AMRSwitch":256}])"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Save(device.handle, 570, text), -1);
        EXPECT_TRUE(Params().Writes().empty());
    }
    // A refused value names its key, for the page to mark that field; the first refused wins.
    const struct {
        const char* text;
        const char* key;
    } named[] = {
        {R"([{"Fps":300}])", "Fps"},
        {R"([{"Fps":1},{"CustomBitrate":70000}])", "CustomBitrate"},
        {R"([{"Bitrate":-1,"Fps":300}])", "Bitrate"},
        {R"([{"Fps":"7"}])", "Fps"},
    };
    for (const auto& n : named) {
        SCOPED_TRACE(n.text);
        EXPECT_EQ(Save(device.handle, 570, n.text), -1);
        // The refused key is read right after its save: once a later save refuses nothing, there
        // is no key left to read and the call returns -6.
        char key[64] = {};
        ASSERT_EQ(vn_param_refused_key(key, int(sizeof key)), 0);
        EXPECT_STREQ(key, n.key);
    }
    // An empty list changes nothing and sends the held records as they are, which makes them
    // visible to the test. Had an Fps of 1 from a refused text been kept, byte 17 of record 0
    // would differ below.
    ASSERT_EQ(Save(device.handle, 570, "[]"), 0);
    char none[64] = {};
    EXPECT_EQ(vn_param_refused_key(none, int(sizeof none)), -6) << "a save that refused nothing names no key";
    const auto writes = Params().Writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(Differences(records[0], writes[0].records[0]), std::vector<std::size_t>{})
        << "a refused save wrote nothing into the records held";
}

// Records the device sends shorter or longer than the page's record: read padded or cut,
// and sent back at the page's own size.
TEST_F(PageDeviceTest, EncodeRecordsOfAnotherSizeAreHeldAtThePagesSize)
{
    // One record ends before byte 118 and the other runs past 132. VideoEncType at byte 118
    // therefore reads as 0 from the first and as the delivered value from the second.
    const Bytes shorter = Record(100, 1);
    const Bytes longer = Record(200, 2);
    Params().SetRecords(570, {shorter, longer});
    Json::Value answer;
    ASSERT_EQ(Query(device.handle, 570, 1000, answer), 0);
    ASSERT_EQ(answer.size(), 2u);
    EXPECT_EQ(answer[0]["Fps"].asUInt(), shorter[17]);
    EXPECT_EQ(answer[0]["VideoEncType"].asUInt(), 0u) << "past the delivered bytes: zeros";
    EXPECT_EQ(answer[1]["VideoEncType"].asUInt(), longer[118]);
    ASSERT_EQ(Save(device.handle, 570, "[]"), 0);
    const auto writes = Params().Writes();
    ASSERT_EQ(writes.size(), 1u);
    for (const Bytes& sent : writes[0].records) {
        ASSERT_EQ(sent.size(), kEncodeBytes);
        // The size word is set to 132 and does not repeat the delivered record's length, so it
        // agrees with the bytes that are sent.
        EXPECT_EQ(U32(sent, 0), kEncodeBytes);
    }
    // The comparison starts at byte 4 because the size word differs by design. From there up to
    // byte 132 the longer record must come back unchanged; its last 68 bytes are gone.
    EXPECT_EQ(Bytes(writes[0].records[1].begin() + 4, writes[0].records[1].end()),
              Bytes(longer.begin() + 4, longer.begin() + long(kEncodeBytes)));
}

TEST_F(PageDeviceTest, EncodeRefusalsAnswerNoRightAndDefaultsRefusalsAnEmptyList)
{
    Params().SetRecords(570, Records(kEncodeBytes, 2));
    // Three defaults with another fill against two current records: both the count and the frame
    // rate tell which store answered.
    Params().SetDefaultRecords(570, Records(kEncodeBytes, 3, 9));
    Json::Value answer;
    ASSERT_EQ(Query(device.handle, 570, 1200, answer), 0);
    EXPECT_EQ(answer.size(), 3u) << "the defaults store";
    EXPECT_EQ(answer[0]["Fps"].asUInt(), Record(kEncodeBytes, 9)[17]);
    EXPECT_EQ(Received(*sim, kDefaults, 570), 1u);

    // A refused defaults read counts as success with an empty list, while the same refusal of a
    // current read further down gives -18.
    Params().Refuse(kDefaults, 570, kNoRightAck);
    std::string text;
    ASSERT_EQ(Query(device.handle, 570, 1200, answer, &text), 0);
    EXPECT_EQ(text, "[]\n");

    Params().Refuse(kQuery, 570, kNoRightAck);
    EXPECT_EQ(Query(device.handle, 570, 1000, answer), -18);
    EXPECT_EQ(Save(device.handle, 570, R"([{"Fps":1}])"), -1) << "a refused read holds nothing to save";
    // Any refusal code other than the one for missing rights comes back as a plain -1; here 1
    // serves as such a code.
    Params().Refuse(kQuery, 570, 1);
    EXPECT_EQ(Query(device.handle, 570, 1000, answer), -1);
    EXPECT_TRUE(Params().Writes().empty());

    // Code 0 lifts the refusal. The query has to succeed again first, because without held records
    // the saves would fail in the wrapper and the device's write refusals would not be tested.
    Params().Refuse(kQuery, 570, 0);
    ASSERT_EQ(Query(device.handle, 570, 1000, answer), 0);
    Params().Refuse(kWrite, 570, kNoRightAck);
    EXPECT_EQ(Save(device.handle, 570, "[]"), -18);
    Params().Refuse(kWrite, 570, 1);
    EXPECT_EQ(Save(device.handle, 570, "[]"), -1);
}

TEST_F(PageDeviceTest, AnEncodeSaveGoesOnlyToTheDeviceThatWasQueried)
{
    Params().SetRecords(570, Records(kEncodeBytes, 2));
    // The listener is declared first so that it is destroyed after the device handle, whose login
    // keeps using its address for status callbacks.
    wraptest::Listener otherLogin;
    wraptest::Device other;
    auto otherSim = wraptest::StartDevice(wraptest::Answer(devsim::SimDeviceKind::Nvr), 4);
    ASSERT_TRUE(otherSim);
    ASSERT_EQ(vn_device_login(other.handle, wraptest::LoginText(otherSim->Port()).c_str(), &wraptest::Listener::OnStatus,
                              nullptr, &otherLogin),
              0);
    ASSERT_TRUE(otherLogin.WaitStatus("success"));

    // Tried on the first device before its own query, so the success at the end of the test comes
    // from that query alone.
    EXPECT_EQ(Save(device.handle, 570, "[]"), -1) << "nothing held before any query";
    Json::Value answer;
    ASSERT_EQ(Query(device.handle, 570, 1000, answer), 0);
    EXPECT_EQ(Save(other.handle, 570, "[]"), -1) << "device B holds nothing from device A's query";
    // Neither device has seen a write so far: both failed saves ended in the wrapper.
    EXPECT_EQ(Received(*otherSim, kWrite, 570), 0u);
    EXPECT_EQ(Received(*sim, kWrite, 570), 0u);
    EXPECT_EQ(Save(device.handle, 570, "[]"), 0) << "device A still holds its own records";
}

// What each page hands out: the optional keys of the encode record and its own.
TEST_F(PageDeviceTest, EachEncodePageHandsOutItsOwnKeys)
{
    // Each page gets one record filled from its own number. Page 815 also needs the 570 record,
    // because its answer is the main stream with the alarm stream inside.
    for (uint16_t command : {570, 571, 572, 815}) Params().SetRecords(command, Records(kEncodeBytes, 1, command));
    struct Case {
        int page;
        std::set<std::string> present, absent;
    };
    const Case cases[] = {
        {570, {"AMRSwitch", "SoleResolutionMode"}, {"VideoSwitch", "AudioEncType", "TvSystem", "AlarmStream"}},
        {571, {"VideoSwitch"}, {"AMRSwitch", "SoleResolutionMode", "AudioEncType", "TvSystem"}},
        {572, {"VideoSwitch", "AudioEncType", "TvSystem"}, {"AMRSwitch", "SoleResolutionMode", "rect", "areaSwitch"}},
        {815, {"AMRSwitch", "SoleResolutionMode", "AlarmStream"}, {"VideoSwitch", "AudioEncType", "TvSystem"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        Json::Value answer;
        ASSERT_EQ(Query(device.handle, c.page, 1000, answer), 0);
        ASSERT_EQ(answer.size(), 1u);
        for (const auto& key : c.present) EXPECT_TRUE(answer[0].isMember(key)) << key;
        for (const auto& key : c.absent) EXPECT_FALSE(answer[0].isMember(key)) << key;
    }
}

class AreaEncodeDeviceTest : public PageDeviceTest {
protected:
    // Replaces the fixture's own SetUp without calling it and logs in with an edited answer, as
    // the login data decides how page 572 behaves. With these two values it works on the 704
    // records and answers TvSystem 1; with the plain login it uses the 572 records and answers 0.
    void SetUp() override
    {
        devsim::SimLoginAnswer answer = wraptest::Answer(devsim::SimDeviceKind::Nvr);
        answer.PageControl = 1u << 4;
        answer.VideoFormat = 1;
        LogIn(answer);
    }
};

TEST_F(AreaEncodeDeviceTest, MobileEncodeInAreaModeReadsAndWritesAreaRecordsAsCurrentValues)
{
    std::vector<Bytes> areas = Records(kAreaBytes, 2);
    for (Bytes& area : areas) {
        // These are the high bytes of x, y, w and h. With 0x01 there, each edge lies between 256
        // and 511, whatever the fill put into the low byte.
        for (std::size_t high : {13, 15, 17, 19}) area[high] = 0x01;  // positive edges
    }
    // With 0xFF as high byte the left edge lies between -256 and -1, so reading it as unsigned
    // would give a value above 65000 and fail the sign check below.
    areas[0][13] = 0xFF;  // a negative left edge: signed on the way out
    Params().SetRecords(704, areas);
    Params().SetRecords(572, Records(kEncodeBytes, 2));
    Json::Value answer;
    ASSERT_EQ(Query(device.handle, 572, 1200, answer), 0);
    EXPECT_EQ(Received(*sim, kQuery, 704), 1u) << "current values even for a defaults request";
    // Neither store of defaults was asked and no 572 query was sent. One sum covers all three
    // counts, since they cannot be negative.
    EXPECT_EQ(Received(*sim, kDefaults, 572) + Received(*sim, kDefaults, 704) + Received(*sim, kQuery, 572), 0u);
    ASSERT_EQ(answer.size(), 2u);
    const Bytes& r = areas[1];
    const Json::Value& o = answer[1];
    EXPECT_EQ(o["ch"].asInt(), 1);
    EXPECT_EQ(o["TvSystem"].asInt(), 1);
    EXPECT_EQ(o["res_w"].asInt(), int16_t(r[8] | r[9] << 8));
    EXPECT_EQ(o["res_h"].asInt(), int16_t(r[10] | r[11] << 8));
    EXPECT_EQ(o["rect"]["x"].asInt(), int16_t(r[12] | r[13] << 8));
    EXPECT_EQ(o["rect"]["h"].asInt(), int16_t(r[18] | r[19] << 8));
    EXPECT_EQ(o["areaSwitch"].asUInt(), r[152]);
    EXPECT_EQ(o["Fps"].asUInt(), r[37]);
    EXPECT_EQ(o["VideoSwitch"].asUInt(), r[136]);
    // Entry 2 starts at 40 + 2 * 12 = 64, and the upper frame rate is its second byte.
    EXPECT_EQ(o["FrameRateMax"][2]["item"].asUInt(), r[40 + 24 + 1]);
    EXPECT_LT(answer[0]["rect"]["x"].asInt(), 0);

    // 70000 is above 32767, the largest value of a signed 16-bit edge. The Fps edit in the other
    // element is valid, but the save is refused as a whole.
    answer[0]["rect"]["x"] = 70000;
    answer[1]["Fps"] = 9;
    // A width outside its field is refused whole, not cut.
    EXPECT_EQ(Save(device.handle, 572, Text(answer)), -1);
    EXPECT_TRUE(Params().Writes().empty());
    answer[0]["rect"]["x"] = 30000;
    ASSERT_EQ(Save(device.handle, 572, Text(answer)), 0);
    const auto writes = Params().Writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].command, 704);
    ASSERT_EQ(writes[0].records.size(), 2u);
    for (const Bytes& sent : writes[0].records) EXPECT_EQ(sent.size(), kAreaBytes);
    // 30000 is 0x7530, sent as 0x30 then 0x75. The Fps of 9 is still in the text from the refused
    // attempt and is written by this save.
    EXPECT_EQ(writes[0].records[0][12] | writes[0].records[0][13] << 8, 30000);
    EXPECT_EQ(Differences(areas[0], writes[0].records[0]), (std::vector<std::size_t>{12, 13}))
        << "a negative edge goes back as it was read";
    EXPECT_EQ(Differences(areas[1], writes[0].records[1]), std::vector<std::size_t>{37}) << "the rest as delivered";
}

TEST_F(PageDeviceTest, MobileEncodeWithoutAreaModeUsesTheEncodeRecords)
{
    Params().SetRecords(572, Records(kEncodeBytes, 2));
    // Area records are available here too, so the choice of 572 follows from the login and not
    // from which records the device has.
    Params().SetRecords(704, Records(kAreaBytes, 2));
    Json::Value answer;
    ASSERT_EQ(Query(device.handle, 572, 1000, answer), 0);
    EXPECT_EQ(answer[0]["TvSystem"].asInt(), 0);
    EXPECT_FALSE(answer[0].isMember("rect"));
    ASSERT_EQ(Save(device.handle, 572, Text(answer)), 0);
    EXPECT_EQ(Params().Writes().back().command, 572);
    EXPECT_EQ(Received(*sim, kQuery, 704), 0u);
}

TEST_F(PageDeviceTest, AlarmEncodeAnswersTheMainStreamWithTheAlarmStreamBeside)
{
    const std::vector<Bytes> mains = Records(kEncodeBytes, 2, 1);
    // Three alarm records against two main ones, with different fills: the answer pairs them by
    // position and stops at the shorter list.
    const std::vector<Bytes> alarms = Records(kEncodeBytes, 3, 20);
    Params().SetRecords(570, mains);
    Params().SetRecords(815, alarms);
    Json::Value answer;
    ASSERT_EQ(Query(device.handle, 815, 1000, answer), 0);
    ASSERT_EQ(answer.size(), 2u) << "the channels both lists hold";
    EXPECT_EQ(answer[1]["Fps"].asUInt(), mains[1][17]);
    EXPECT_EQ(answer[1]["AlarmStream"]["ch"].asInt(), 1);
    EXPECT_EQ(answer[1]["AlarmStream"]["Fps"].asUInt(), alarms[1][17]);
    const auto queries = sim->Requests(kQuery);
    ASSERT_GE(queries.size(), 2u);
    // The order matters on a refusal: the alarm stream is asked for first, so a refusal there can
    // end the query before the main stream is requested.
    EXPECT_EQ(queries[queries.size() - 2].head.subType, 815) << "the alarm stream first";
    EXPECT_EQ(queries.back().head.subType, 570);

    answer[0]["AlarmStream"]["Fps"] = 5;
    answer[0]["Fps"] = 6;
    ASSERT_EQ(Save(device.handle, 815, Text(answer)), 0);
    const auto writes = Params().Writes();
    // One save becomes two writes, the alarm stream first. They are separate requests, so the
    // first can be accepted and the second still fail.
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].command, 815);
    EXPECT_EQ(writes[1].command, 570);
    ASSERT_EQ(writes[0].records.size(), 3u);
    EXPECT_EQ(writes[0].records[0][17], 5);
    EXPECT_EQ(writes[1].records[0][17], 6);
    // The third alarm record had no partner and did not appear in the answer, yet it is held and
    // goes back as delivered.
    EXPECT_EQ(writes[0].records[2], alarms[2]);
}

TEST_F(PageDeviceTest, AlarmEncodeStopsAtTheFirstRefusal)
{
    Params().SetRecords(570, Records(kEncodeBytes, 2));
    Params().SetRecords(815, Records(kEncodeBytes, 2, 7));
    // The main stream has defaults to give, so the empty answer to the defaults query below comes
    // from the alarm side alone.
    Params().SetDefaultRecords(570, Records(kEncodeBytes, 2));
    Params().Refuse(kQuery, 815, kNoRightAck);
    Json::Value answer;
    EXPECT_EQ(Query(device.handle, 815, 1000, answer), -18);
    EXPECT_EQ(Received(*sim, kQuery, 570), 0u) << "no main-stream request after the refusal";

    Params().Refuse(kDefaults, 815, kNoRightAck);
    std::string text;
    EXPECT_EQ(Query(device.handle, 815, 1200, answer, &text), 0) << "a refused defaults read counts as success";
    // Unlike a refused current read, a refused defaults read does not end the query: the main
    // stream is still asked for, but with no alarm records there are no pairs to answer.
    EXPECT_EQ(Received(*sim, kDefaults, 570), 1u);
    EXPECT_EQ(text, "[]\n");

    Params().Refuse(kQuery, 815, 0);
    ASSERT_EQ(Query(device.handle, 815, 1000, answer), 0);
    Params().Refuse(kWrite, 570, kNoRightAck);
    // The alarm write is already accepted when the main one is refused, and it is not undone: the
    // call returns -18 although half of the save took effect.
    EXPECT_EQ(Save(device.handle, 815, Text(answer)), -18) << "the alarm stream taken, the main stream refused";
    EXPECT_EQ(Received(*sim, kWrite, 815), 1u);
    Params().Refuse(kWrite, 815, kNoRightAck);
    EXPECT_EQ(Save(device.handle, 815, Text(answer)), -18);
    // Received counts refused requests as well. The single main-stream write is the refused one
    // from the save before, so this save added none.
    EXPECT_EQ(Received(*sim, kWrite, 570), 1u) << "the main stream is not sent after the alarm stream's refusal";
}

}  // namespace
