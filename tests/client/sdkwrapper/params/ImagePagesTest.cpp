// The image page (587) and its camera-mode records (712) against the simulated device:
// answers of every delivered record, saves of one channel, of all channels and of the
// camera modes, and the one-channel refresh.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ImgCtrl.h"
#include "PageTestSupport.h"

// Named apart: the test sources are compiled in batches.
namespace imagepages {

using namespace pagetest;

// A camera-mode record is a 24-byte head and three sets laid out like image records: 24 + 3 * 104
// = 336. The sets therefore start at 24, 128 and 232, which the offsets in the tests below rest
// on.
constexpr std::size_t kImageBytes = 104;
constexpr std::size_t kModeBytes = 336;

// Bytes an image save writes (the length included), and those it writes only when present.
const std::set<std::size_t> kWritten = [] {
    // Bytes 4 to 7, the channel selector, are left out because a save must hand them back as
    // delivered. The IR LED bytes 62 to 64 are left out too; the two-element test adds them by
    // hand.
    std::set<std::size_t> s = {0, 1, 2, 3, 28, 29, 30, 31, 38, 39, 40, 42, 43, 44, 46, 54, 55, 56, 60, 61};
    for (std::size_t at = 8; at <= 25; ++at) s.insert(at);
    for (std::size_t at = 32; at <= 37; ++at) s.insert(at);
    for (std::size_t at = 47; at <= 51; ++at) s.insert(at);
    return s;
}();

// The selector at byte 4 is a bit, not an index: channel 3 gets 1 << 3 = 8.
Bytes Image(int channel)
{
    Bytes r = Record(kImageBytes, channel + 1);
    PutU32(r, 4, 1u << channel);
    return r;
}

std::vector<Bytes> Images(int count)
{
    std::vector<Bytes> out;
    for (int c = 0; c < count; ++c) out.push_back(Image(c));
    return out;
}

// Shows that nothing outside the allowed bytes moved, not that the allowed ones did, so callers
// check those values themselves. A failed size assert leaves this helper, not the test that called
// it.
void ExpectOnly(const Bytes& was, const Bytes& sent, const std::set<std::size_t>& allowed)
{
    ASSERT_EQ(sent.size(), was.size());
    for (std::size_t i : Differences(was, sent)) EXPECT_TRUE(allowed.count(i) != 0) << "byte " << i << " changed";
}

// Camera modes share message 587 with the image page and are told apart by type 900. The data
// travels as JSON text inside a string, which lets a test pass text that does not parse.
std::string ModeRequest(const std::string& data)
{
    Json::Value request;
    request["message"] = 587;
    request["type"] = 900;
    request["data"] = data;
    return Text(request);
}

int QueryModes(void* device, const std::string& data, Json::Value& answer)
{
    // The buffer starts zeroed, so an answer shorter than it ends in a NUL. On failure nothing is
    // parsed and the caller's answer becomes null instead of keeping an earlier one.
    std::vector<char> buffer(1 << 20, '\0');
    const int result = vn_query_param(device, ModeRequest(data).c_str(), buffer.data(), int(buffer.size()));
    answer = result == 0 ? wraptest::Parse(buffer.data()) : Json::Value();
    return result;
}

class ImagePageTest : public PageDeviceTest {
protected:
    // Holds the records given; the answer of the whole query.
    Json::Value Load(const std::vector<Bytes>& records)
    {
        // The device needs its records before the query, since it is the query that makes them
        // held for later saves. EXPECT is used because a gtest ASSERT cannot stand in a function
        // that returns a value.
        Params().SetRecords(587, records);
        Json::Value answer;
        EXPECT_EQ(Query(device.handle, 587, 1000, answer), 0);
        return answer;
    }
};

TEST_F(ImagePageTest, AnswersEveryDeliveredRecordWhateverTheChannelCount)
{
    const std::vector<Bytes> records = Images(6);  // a device of 4 channels
    const Json::Value answer = Load(records);
    ASSERT_EQ(answer.size(), 6u);
    for (Json::ArrayIndex i = 0; i < 6; ++i) EXPECT_EQ(answer[i]["ch"].asInt(), int(i));
    const Json::Value& o = answer[2];
    const Bytes& r = records[2];
    EXPECT_EQ(o["IRCutMode"].asUInt(), r[8]);
    EXPECT_EQ(o["ShutterMode"].asUInt(), r[25]);
    EXPECT_EQ(o["AgcMode"].asUInt(), r[27]);
    EXPECT_EQ(o["eShutterSpeed"].asInt(), int32_t(U32(r, 28))) << "signed";
    EXPECT_EQ(o["StartTime"]["Hour"].asUInt(), r[38]);
    EXPECT_EQ(o["StartTime"]["Second"].asUInt(), r[40]);
    EXPECT_EQ(o["EndTime"]["Minute"].asUInt(), r[43]);
    EXPECT_EQ(o["HideRotate"].asUInt(), r[46]);
    EXPECT_EQ(o["BackLightZone"].asUInt(), r[54]);
    EXPECT_EQ(o["IRLEDNum"].asUInt(), r[65]);
    EXPECT_EQ(o.size(), 47u) << "ch, 43 single bytes, the shutter speed and two periods";
}

TEST_F(ImagePageTest, OneElementSaveWritesTheChannelItNamesAlone)
{
    const std::vector<Bytes> records = Images(5);
    Json::Value answer = Load(records);
    Json::Value element = answer[3];
    element["Mirror"] = 200;
    element["eShutterSpeed"] = -2;
    element["StartTime"]["Second"] = 7;
    element["EndTime"]["Hour"] = 23;
    for (const char* key : {"AgcMode", "AntiShakeLevelFlag", "BackLightLevelCheck", "WDRFlag", "IRLEDNum"}) {
        element[key] = 1;  // read-only: no effect
    }
    element.removeMember("IRLEDStrength");  // only when present: kept
    element["IRLEDBrightness"] = Json::nullValue;
    element.removeMember("Flip");  // missing: written as 0
    Json::Value saved(Json::arrayValue);
    saved.append(element);
    // The same element goes out first with 300 and then with 200, so the refusal must come from
    // that value alone. The held records have to survive it for the second save to work.
    saved[0]["Mirror"] = 300;
    EXPECT_EQ(Save(device.handle, 587, Text(saved)), -1) << "300 does not fit its byte: refused, not cut";
    EXPECT_TRUE(Params().Writes().empty());
    saved[0]["Mirror"] = 200;
    ASSERT_EQ(Save(device.handle, 587, Text(saved)), 0);

    const auto writes = Params().Writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].command, 587);
    ASSERT_EQ(writes[0].records.size(), 1u) << "count 1";
    const Bytes& sent = writes[0].records[0];
    EXPECT_EQ(U32(sent, 0), 104u);
    EXPECT_EQ(U32(sent, 4), U32(records[3], 4)) << "the selector as delivered";
    EXPECT_EQ(sent[11], 200);
    EXPECT_EQ(sent[12], 0);
    EXPECT_EQ(int32_t(U32(sent, 28)), -2);
    EXPECT_EQ(sent[40], 7);
    EXPECT_EQ(sent[42], 23);
    // Bytes 0 to 3 are the length, 11 is Mirror, 12 Flip, 28 to 31 the shutter speed, 40 the start
    // second and 42 the end hour. A byte changed by a read-only key or by the two IR LED keys
    // fails here.
    ExpectOnly(records[3], sent, {0, 1, 2, 3, 11, 12, 28, 29, 30, 31, 40, 42});
}

TEST_F(ImagePageTest, OneElementSaveOfAChannelNotHeldSendsNothing)
{
    Json::Value answer;
    EXPECT_EQ(Save(device.handle, 587, "[{\"ch\":0}]"), -1) << "nothing held yet";
    Load(Images(4));
    // Channels 0 to 3 are held, so 4 is the first one past the end.
    for (const char* text : {"[{\"ch\":4}]", "[{\"ch\":-1}]", "[{\"ch\":\"x\"}]", "null", "[", "{}"}) {
        EXPECT_EQ(Save(device.handle, 587, text), -1) << text;
    }
    EXPECT_TRUE(Params().Writes().empty());
}

TEST_F(ImagePageTest, EmptySaveWritesChannelZeroAsZerosButItsLedBytes)
{
    const std::vector<Bytes> records = Images(3);
    Load(records);
    ASSERT_EQ(Save(device.handle, 587, "[]"), 0);
    const auto writes = Params().Writes();
    ASSERT_EQ(writes.size(), 1u);
    ASSERT_EQ(writes[0].records.size(), 1u);
    const Bytes& sent = writes[0].records[0];
    for (std::size_t at : kWritten) {
        // The length is the one written field that is not zero here, so its four bytes are
        // skipped.
        if (at >= 4) {
            EXPECT_EQ(sent[at], 0) << at;
        }
    }
    ExpectOnly(records[0], sent, kWritten);
    EXPECT_EQ(sent[62], records[0][62]);
}

TEST_F(ImagePageTest, TwoElementSaveGoesByPositionAndSendsEveryRecordHeld)
{
    const std::vector<Bytes> records = Images(4);
    Json::Value answer = Load(records);
    Json::Value saved(Json::arrayValue);
    // The two answers are swapped on purpose: if "ch" were followed, each would return to its own
    // record and the swap would not show.
    saved.append(answer[1]);  // "ch" is not read
    saved.append(answer[0]);
    ASSERT_EQ(Save(device.handle, 587, Text(saved)), 0);
    const auto writes = Params().Writes();
    ASSERT_EQ(writes.size(), 1u);
    ASSERT_EQ(writes[0].records.size(), 4u);
    // Record 0 takes the written bytes of channel 1's answer, the IR LED bytes with them.
    Bytes expected = records[0];
    for (std::size_t at : kWritten) expected[at] = records[1][at];
    for (std::size_t at : {62, 63, 64}) expected[at] = records[1][at];
    // The loop over kWritten also copied the other record's length bytes, so the length is set
    // last.
    PutU32(expected, 0, 104);
    EXPECT_EQ(writes[0].records[0], expected);
    EXPECT_EQ(writes[0].records[2], records[2]);
    EXPECT_EQ(writes[0].records[3], records[3]);
}

TEST_F(ImagePageTest, OneChannelQueryRefreshesAHeldRecordOnly)
{
    std::vector<Bytes> records = Images(4);
    Json::Value answer;
    EXPECT_EQ(Query(device.handle, 587, 1, answer), -1) << "nothing held yet";
    EXPECT_EQ(Received(*sim, kQuery, 587), 0u);
    Load(records);
    // The device's record changes behind the held copy, so 99 can only come from a fresh read. The
    // query type is the channel index here, and the request carries it as the selector bit 1 << 1
    // = 2.
    records[1][8] = 99;
    Params().SetRecords(587, records);
    ASSERT_EQ(Query(device.handle, 587, 1, answer), 0);
    EXPECT_EQ(U32(sim->Requests(kQuery).back().body, 8), 1u << 1);
    EXPECT_EQ(answer["ch"].asInt(), 1);
    EXPECT_EQ(answer["IRCutMode"].asInt(), 99);

    const std::size_t queries = Received(*sim, kQuery, 587);
    EXPECT_EQ(Query(device.handle, 587, 4, answer), -1) << "a channel the device did not deliver";
    EXPECT_EQ(Received(*sim, kQuery, 587), queries);
}

Bytes Mode(int channel)
{
    Bytes r = Record(kModeBytes, channel + 7);
    PutU32(r, 4, 1u << channel);
    return r;
}

TEST_F(ImagePageTest, CameraModesAreQueriedByTheFilteredRequest)
{
    const std::vector<Bytes> current = {Mode(0), Mode(1)};
    const std::vector<Bytes> defaults = {Mode(5)};
    Params().SetRecords(712, current);
    Params().SetDefaultRecords(712, defaults);
    Json::Value answer;
    ASSERT_EQ(QueryModes(device.handle, "{}", answer), 0);
    ASSERT_EQ(answer.size(), 2u);
    EXPECT_EQ(answer[1]["ch"].asInt(), 1);
    EXPECT_EQ(answer[1]["mode"].asUInt(), current[1][8]);
    ASSERT_EQ(answer[1]["item"].size(), 3u);
    // Set 2 starts at 232 and the image offsets apply inside it: its end second lies at 232 + 44 =
    // 276.
    const Json::Value& set2 = answer[1]["item"][2];
    EXPECT_FALSE(set2.isMember("ch"));
    EXPECT_EQ(set2["IRCutMode"].asUInt(), current[1][232 + 8]);
    EXPECT_EQ(set2["EndTime"]["Second"].asUInt(), current[1][232 + 44]);
    EXPECT_EQ(set2["eShutterSpeed"].asInt(), int32_t(U32(current[1], 232 + 28)));

    ASSERT_EQ(QueryModes(device.handle, "{\"isDefault\":true}", answer), 0);
    ASSERT_EQ(answer.size(), 1u);
    EXPECT_EQ(answer[0]["mode"].asUInt(), defaults[0][8]);
    EXPECT_EQ(Received(*sim, kDefaults, 712), 1u);

    const std::size_t queries = Received(*sim, kQuery, 712);
    EXPECT_EQ(QueryModes(device.handle, "not json", answer), -1);
    EXPECT_EQ(Received(*sim, kQuery, 712), queries);
}

TEST_F(ImagePageTest, SaveWithAModeWritesTheCameraModesAndKeepsWhatOnlyImagesWrite)
{
    const std::vector<Bytes> current = {Mode(0), Mode(1)};
    Params().SetRecords(712, current);
    // Both kinds of record are held before the save, so the choice of command 712 has to come from
    // the elements themselves.
    Load(Images(2));
    Json::Value answer;
    ASSERT_EQ(QueryModes(device.handle, "{}", answer), 0);
    answer[0]["mode"] = 2;
    answer[0]["IRCutMode"] = 9;  // top level of a camera-mode element: ignored
    // These keys lie at bytes 46, 40 and 44 of a set, which a camera-mode save leaves alone. The
    // check on the first record therefore allows just the length, the mode and Rgain of set 1 at
    // 128 + 22 = 150.
    for (Json::Value& set : answer[0]["item"]) {
        set["HideRotate"] = 1;
        set["StartTime"]["Second"] = 1;
        set["EndTime"]["Second"] = 1;
    }
    answer[0]["item"][1]["Rgain"] = 5;
    answer[1]["item"].resize(1);  // sets 1 and 2 missing: written as if empty
    ASSERT_EQ(Save(device.handle, 587, Text(answer)), 0);

    const auto writes = Params().Writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].command, 712) << "the image records are not sent";
    ASSERT_EQ(writes[0].records.size(), 2u);
    const Bytes& first = writes[0].records[0];
    EXPECT_EQ(U32(first, 0), 336u);
    EXPECT_EQ(first[8], 2);
    EXPECT_EQ(first[128 + 22], 5);
    ExpectOnly(current[0], first, {0, 1, 2, 3, 8, 128 + 22});

    const Bytes& second = writes[0].records[1];
    // Sets 1 and 2 may turn to zeros in the bytes a camera-mode save writes. Offsets below 8 are
    // skipped because a set keeps its own first eight bytes. Set 0 was sent back as read and may
    // not change at all.
    ExpectOnly(current[1], second, [] {
        std::set<std::size_t> s = {0, 1, 2, 3};
        for (std::size_t set = 128; set <= 232; set += 104) {
            for (std::size_t at : kWritten) {
                if (at >= 8 && at != 40 && at != 44 && at != 46) s.insert(set + at);
            }
        }
        return s;
    }());
    EXPECT_EQ(second[128 + 8], 0);
    EXPECT_EQ(second[232 + 46], current[1][232 + 46]) << "HideRotate kept";
    EXPECT_EQ(second[128 + 40], current[1][128 + 40]) << "seconds kept";
    EXPECT_EQ(second[232 + 62], current[1][232 + 62]) << "IR LED bytes not present: kept";
}

TEST_F(ImagePageTest, CameraModeSaveBeforeItsQuerySendsNothing)
{
    // Held image records do not help here: a camera-mode save needs the records of command 712,
    // which have not been queried.
    Load(Images(2));
    EXPECT_EQ(Save(device.handle, 587, "[{\"mode\":1}]"), -1);
    EXPECT_TRUE(Params().Writes().empty());
}

TEST_F(ImagePageTest, RefusedSavesMapToTheExportedResults)
{
    Load(Images(2));
    Params().Refuse(kWrite, 587, kNoRightAck);
    // A refusal for lack of rights has its own result, -18, while code 7 becomes -1. The second
    // save has two elements and so takes the path that sends every held record.
    EXPECT_EQ(Save(device.handle, 587, "[{\"ch\":1}]"), -18);
    Params().Refuse(kWrite, 587, 7);
    EXPECT_EQ(Save(device.handle, 587, "[{\"ch\":1},{}]"), -1);
}

}  // namespace imagepages
