// The motion (516), PIR (723) and deterrence light (838) pages against the simulated device,
// through the wrapper's exported calls: the answer's form, the save conversions, the two
// views of the detection area, the alarm output list, the light's schedule, the one-channel
// query and records held per device.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "PageTestSupport.h"
#include "AlarmPtz.h"
#include "CaptureSet.h"
#include "Defaultparam.h"
#include "IEEEX.h"
#include "ImgCtrl.h"
#include "NetBase.h"
#include "NetEmail.h"
#include "RecConfig.h"
#include "SoundAlarm.h"
#include "SysParamDst.h"
#include "param_registry.h"

// Named apart: the test sources are compiled in batches.
namespace detectorpages {

using namespace pagetest;

// Each number serves both as the query and save argument of the wrapper's calls and as the command
// under which the simulated device keeps its records, hence the casts to 16 bits below.
constexpr int kMotion = 516;
constexpr int kPir = 723;
constexpr int kLight = 838;
constexpr std::size_t kMotionBytes = 440;
constexpr std::size_t kPirBytes = 472;
constexpr std::size_t kLightBytes = 624;
// Offset of the grid-row byte in the motion record, which decides how a save writes the detection
// area. The light record has its own at byte 13, so this constant does not fit there.
constexpr std::size_t kMbRow = 52;

// A detector record of channel `channel` (its channel bit set below 32) with grid rows `mbRow`.
Bytes Detector(std::size_t size, int channel, uint8_t mbRow = 8)
{
    // The seed is the channel plus one, so each channel of a set is built from a different seed,
    // and calling again with the same arguments gives the expected bytes for a comparison.
    Bytes r = Record(size, channel + 1);
    // The bit field has 32 places and shifting by 32 or more is undefined, so higher channels get
    // no bit: channel 3 gives 8, channel 35 gives 0. The one-channel test relies on that 0.
    PutU32(r, 4, channel < 32 ? 1u << channel : 0u);
    r[kMbRow] = mbRow;
    return r;
}

std::vector<Bytes> Detectors(std::size_t size, int count, uint8_t mbRow = 8)
{
    std::vector<Bytes> out;
    for (int c = 0; c < count; ++c) out.push_back(Detector(size, c, mbRow));
    return out;
}

// Checks one direction only: a byte outside `allowed` must not change, while an allowed one may
// stay the same. Tests therefore check the new values separately. The size assertion leaves this
// helper, not the calling test.
void ExpectOnly(const Bytes& was, const Bytes& sent, const std::set<std::size_t>& allowed)
{
    ASSERT_EQ(sent.size(), was.size());
    for (std::size_t i : Differences(was, sent)) EXPECT_TRUE(allowed.count(i) != 0) << "byte " << i << " changed";
}

// Half-open, so Range(72, 82) names the ten bytes 72 to 81.
std::set<std::size_t> Range(std::size_t from, std::size_t to)
{
    std::set<std::size_t> s;
    for (std::size_t i = from; i < to; ++i) s.insert(i);
    return s;
}

class DetectorPageTest : public PageDeviceTest {
protected:
    // Replaces the inherited set-up with nothing, because the number of alarm outputs has to be
    // chosen before the login. Each test must call LogInWith before it uses the device.
    void SetUp() override {}

    void LogInWith(uint8_t alarmOutputs, uint32_t channels = 4)
    {
        devsim::SimLoginAnswer answer = wraptest::Answer(devsim::SimDeviceKind::Nvr);
        // This count sizes "AlarmOutManager" in the answers: 2 gives two entries, 0 leaves the key
        // out, and 40 is cut to the 16 the record has room for.
        answer.AlarmOutNum = alarmOutputs;
        LogIn(answer, channels);
    }

    // Holds `records` for `command`; the query's answer text.
    std::string Load(int command, const std::vector<Bytes>& records, Json::Value& answer)
    {
        Params().SetRecords(uint16_t(command), records);
        std::string text;
        // The third argument selects the read: 1000 takes every record as an array, 1200 the
        // defaults, and a small number one channel as a single object. An expectation is used
        // since a fatal assertion cannot stand in a function that returns a value.
        EXPECT_EQ(Query(device.handle, command, 1000, answer, &text), 0);
        return text;
    }

    // The records of the last write of `command`.
    std::vector<Bytes> LastWrite(int command)
    {
        // Kept in a local so that both reverse iterators below belong to the same container.
        // Searching from the end finds the newest write even when another command was written
        // after it.
        const std::vector<devsim::SimParamWrite> writes = Params().Writes();
        for (auto it = writes.rbegin(); it != writes.rend(); ++it) {
            if (it->command == command) return it->records;
        }
        // No write of the command gives an empty vector. Tests that index the result directly
        // first assert that the save returned 0.
        return {};
    }
    // Tests compare this count before and after a refused save to prove that no write request
    // reached the device.
    std::size_t Writes(int command) { return Received(*sim, kWrite, uint16_t(command)); }
};

TEST_F(DetectorPageTest, MotionAnswerIsOneObjectPerChannelMembersInByteOrder)
{
    LogInWith(2);
    std::vector<Bytes> records = Detectors(kMotionBytes, 4);
    records[1][54] = 7;                                 // "AlarmOut"
    records[1][17] = 1;                                 // "Record"
    PutU32(records[1], 12, 0xFFFFFFF0u);                // "RecordChannel"
    // The area starts with four motion-number bytes at 72, so the first rectangle's x lies at 76.
    // It is a little-endian signed 16-bit value: FE FF is 0xFFFE, which is -2.
    records[1][72 + 4] = 0xFE;                          // "Rect"[0].x = -2
    records[1][72 + 5] = 0xFF;
    Json::Value answer;
    const std::string text = Load(kMotion, records, answer);
    ASSERT_EQ(answer.size(), 4u);
    for (Json::ArrayIndex c = 0; c < 4; ++c) EXPECT_EQ(answer[c]["ch"].asInt(), int(c));
    const Json::Value& one = answer[1];
    EXPECT_EQ(one["AlarmOut"].asInt(), 7);
    EXPECT_EQ(one["Record"].asInt(), 1);
    // The top bit is set on purpose: read as a signed word this would be -16, and the unsigned
    // accessor would not take it.
    EXPECT_EQ(one["RecordChannel"].asUInt(), 0xFFFFFFF0u);
    EXPECT_EQ(one["RectRegion"]["Rect"][0]["x"].asInt(), -2);
    // The grid row is 8 here, yet the answer carries the rectangles as well as the block: a read
    // decodes the same bytes both ways, and the row matters when saving.
    EXPECT_EQ(one["BlockRegion"].size(), 200u);
    EXPECT_EQ(one["AlarmOutManager"].size(), 2u);
    EXPECT_EQ(one["RecordChannel_EX"].size(), 8u);
    EXPECT_EQ(one["AlarmOutManagerEx"].size(), 3u);
    EXPECT_EQ(one["Snapshot"].asInt(), records[1][294]);
    EXPECT_EQ(one["Pirflag"].asInt(), records[1][280]);
    EXPECT_FALSE(one.isMember("StructSize"));
    // Compact, upper-case keys before "ch", one line feed at the end.
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(text.find(' '), std::string::npos);
    // The quotes and the colon belong to the search text; without them "Record" would also match
    // the start of "RecordChannel". Capitals sort before small letters in ASCII, which puts "ch"
    // behind both.
    const std::size_t alarmOut = text.find("\"AlarmOut\":");
    const std::size_t record = text.find("\"Record\":");
    const std::size_t ch = text.find("\"ch\":");
    EXPECT_LT(alarmOut, record);
    EXPECT_LT(record, ch);
}

// The form the settings page gets with a read: keys by the first byte they come from, and
// exactly the switches the record's tables declare.
TEST_F(DetectorPageTest, TheMotionFormPlacesKeysByTheirBytesAndNamesTheDeclaredSwitches)
{
    LogInWith(2);
    Json::Value answer;
    Load(kMotion, Detectors(kMotionBytes, 2), answer);
    const ParamForm form = vnwrap::param_form(kMotion);
    // Gives the key's index, or the size of the list when the key is missing, so a missing key
    // compares as later than every present one.
    const auto place = [&](const std::string& key) {
        return std::size_t(std::find(form.keys.begin(), form.keys.end(), key) - form.keys.begin());
    };
    const char* const inOrder[] = {"Sensitivity", "ChnSwitch",  "RecordChannel", "Record",   "RegionSetting",
                                   "AlarmOut",    "AlarmOutManager", "FtpLink",  "sendToFTP", "Snapshot"};
    // The expected order follows the record's offsets, for instance "Sensitivity" at 8,
    // "ChnSwitch" at 9, "RecordChannel" at 12, "Record" at 17 and "AlarmOut" at 54.
    for (std::size_t i = 0; i + 1 < std::size(inOrder); ++i) {
        EXPECT_LT(place(inOrder[i]), place(inOrder[i + 1])) << inOrder[i] << " before " << inOrder[i + 1];
    }
    // The chain above proves each key but the last to be present, since a missing one could not be
    // less than its successor. The last needs this check of its own.
    EXPECT_LT(place("Snapshot"), form.keys.size());
    EXPECT_EQ(place("ch"), form.keys.size()) << "the channel's index comes from no byte";
    // Compared as sets: a switch too many or too few fails, but the order in which they are
    // declared does not matter.
    EXPECT_EQ(std::set<std::string>(form.switches.begin(), form.switches.end()),
              (std::set<std::string>{"ChnSwitch", "SendEmail", "Record", "ShowMessage", "FullScreen", "FtpLink",
                                     "PushSwitch", "CloudNotify", "sendToFTP", "LightLinkage", "LoudSpeaker",
                                     "FtpVideoLink", "CloudPicUpload", "CloudVideoUpload", "FTPUpload", "Snapshot"}));
}

// Each family of records declares its on/off fields as switches, whatever table or conversion
// hands them out, and leaves levels and modes beside them as numbers. A probed page places
// its switches among its keys; a page that cannot be probed names its switches alone.
TEST(RecordSwitches, EachFamilyDeclaresItsOnOffFieldsAndNotItsLevels)
{
    const struct {
        const char* family;
        int32_t message;
        const char* onOff;
        const char* level;
        bool probed;
    } cases[] = {
        {"one-byte keys", CaptureSet::kMessage, "EmailCapEnable", "StreamType", true},
        {"one-byte keys in a nested block", SysParamDst::kMessage, "UseNtp", "TimeZone", true},
        {"per-channel one-byte keys", RecConfig::kMessage, "PreRecSwitch", "RecordStreamMode", true},
        {"alarm rows", SoundAlarm::kMessage, "RiseSwitch", "RiseSensitivity", true},
        {"alarm rows of their own shorthand", AlarmPtz::kMessage, "MotionLinkage", "LinkagePtzPointIndex", true},
        {"a conversion's own keys", IEEEX::kMessage, "Ieee8021xSwitch", "EapolVersion", true},
        {"the e-mail fields", NetEmail::kMessage, "SSLSwitch", "intervaltime", true},
        {"image settings", ImgCtrl::kMessage, "HLCSwitch", "HLCStrength", true},
        {"an unprobed page", NetBase::kMessage, "EnableDHCP", "SwitchMode", false},
        {"the restore flags", Defaultparam::kMessage, "AlarmSet_flag", "", false},
    };
    // This test has no fixture and logs in to no device, so it sets up the pages itself before
    // looking them up by message number.
    init_global_param_page();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family);
        ParamForm form;
        // The page is only lent to the callback, so its form is copied out for the checks that
        // follow.
        ASSERT_TRUE(vnwrap::with_param_page(c.message, [&](CParamBase& page) { form = page.Form(); }));
        const auto has = [](const std::vector<std::string>& list, const char* key) {
            return std::find(list.begin(), list.end(), key) != list.end();
        };
        EXPECT_TRUE(has(form.switches, c.onOff)) << c.onOff;
        EXPECT_FALSE(has(form.switches, c.level)) << c.level;
        // Checks both ways: a probed page must list the switch among its keys, and an unprobed one
        // must not, although it still names it as a switch.
        EXPECT_EQ(has(form.keys, c.onOff), c.probed) << "a declared switch is a key of the answer";
    }
}

TEST_F(DetectorPageTest, EmptyAndRefusedAnswers)
{
    LogInWith(0);
    Json::Value answer;
    std::string text;
    // A device with no records is a successful read of an empty array, not an error.
    Params().SetRecords(kMotion, {});
    ASSERT_EQ(Query(device.handle, kMotion, 1000, answer, &text), 0);
    EXPECT_EQ(text, "[]\n");

    // Refused defaults also come back as an empty array with result 0, unlike refused current
    // values, which give -18 further down.
    Params().Refuse(kDefaults, kMotion, kNoRightAck);
    ASSERT_EQ(Query(device.handle, kMotion, 1200, answer, &text), 0);
    EXPECT_EQ(text, "[]\n");

    Params().SetRecords(kMotion, Detectors(kMotionBytes, 2));
    // The save needs records from an earlier read as its base. Without this query it would fail
    // with -1 before asking the device, and the refusal would not be seen.
    ASSERT_EQ(Query(device.handle, kMotion, 1000, answer), 0);
    Params().Refuse(kWrite, kMotion, kNoRightAck);
    EXPECT_EQ(Save(device.handle, kMotion, Text(answer)), -18);

    Params().Refuse(kQuery, kMotion, kNoRightAck);
    EXPECT_EQ(Query(device.handle, kMotion, 1000, answer), -18);
    // The refused read holds nothing: a save sends nothing.
    Params().Refuse(kWrite, kMotion, 0);
    const std::size_t writes = Writes(kMotion);
    EXPECT_EQ(Save(device.handle, kMotion, "[{}]"), -1);
    EXPECT_EQ(Writes(kMotion), writes);
}

TEST_F(DetectorPageTest, UnchangedSaveSendsTheRecordsAsRead)
{
    LogInWith(3);
    std::vector<Bytes> records = Detectors(kMotionBytes, 4);
    // Mixes both views in one save: channel 2 is written back as rectangles and the others as a
    // block, and each must reproduce its bytes.
    records[2][kMbRow] = 201;
    Json::Value answer;
    Load(kMotion, records, answer);
    ASSERT_EQ(Save(device.handle, kMotion, Text(answer)), 0);
    EXPECT_EQ(LastWrite(kMotion), records);

    Params().SetRecords(kPir, Detectors(kPirBytes, 3));
    ASSERT_EQ(Query(device.handle, kPir, 1000, answer), 0);
    ASSERT_EQ(Save(device.handle, kPir, Text(answer)), 0);
    EXPECT_EQ(LastWrite(kPir), Detectors(kPirBytes, 3));

    std::vector<Bytes> lights = Records(kLightBytes, 2);
    for (Bytes& light : lights) {
        // Schedule slots are limited to 0 and 1 because a save writes any set slot as 1; other
        // values would not come back as the same bytes. Every third byte is set, starting with 18.
        for (std::size_t k = 16; k < 16 + 7 * 48; ++k) light[k] = k % 3 == 0 ? 1 : 0;
    }
    Params().SetRecords(kLight, lights);
    ASSERT_EQ(Query(device.handle, kLight, 1000, answer), 0);
    ASSERT_EQ(Save(device.handle, kLight, Text(answer)), 0);
    EXPECT_EQ(LastWrite(kLight), lights);
}

TEST_F(DetectorPageTest, SaveConversionsKeepWholeValuesAndRefusalsSendNothing)
{
    LogInWith(0);
    const std::vector<Bytes> records = Detectors(kMotionBytes, 2);
    Json::Value answer;
    Load(kMotion, records, answer);
    Json::Value edited = answer;
    edited[1]["RecordChannel"] = Json::UInt(4294967295u);
    edited[1]["Sensitivity"] = 255;
    // Fractions are cut, not rounded, so 3.7 is stored as 3. The boolean on the next line is
    // stored as 1.
    edited[1]["Record"] = 3.7;
    edited[1]["ChnSwitch"] = true;
    ASSERT_EQ(Save(device.handle, kMotion, Text(edited)), 0);
    const std::vector<Bytes> sent = LastWrite(kMotion);
    ASSERT_EQ(sent.size(), 2u);
    // The whole set is written even though only the second entry was edited, and the first must go
    // out exactly as read.
    EXPECT_EQ(sent[0], records[0]);
    EXPECT_EQ(U32(sent[1], 12), 0xFFFFFFFFu);
    EXPECT_EQ(sent[1][8], 255);
    EXPECT_EQ(sent[1][17], 3);
    EXPECT_EQ(sent[1][9], 1);
    ExpectOnly(records[1], sent[1], {8, 9, 12, 13, 14, 15, 17});

    // What the conversions do not take, or a field cannot hold, fails the whole save: nothing
    // is sent.
    const std::size_t writes = Writes(kMotion);
    // Each pair puts one bad value into the second entry of an otherwise valid answer, so the good
    // first entry must be held back too.
    const char* refused[][2] = {
        {"Sensitivity", "300"},             // wider than its byte: never its low bits
        {"RecordChannel", "-1"},            // the mask goes out unsigned: -1 is no value of it
        {"RecordChannel", "4294967296"},
        {"RegionSetting", "[-1]"},          // unsigned
        {"Record", "\"1\""},                // a text for a number
        {"Sensitivity", "2147483648"},      // beyond the integer range
        {"RecordChannel", "1e300"},         // no 64-bit integer holds it
        {"AlarmOutManagerEx", "[[-1]]"},    // unsigned rows
        {"BlockRegion", "{}"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r[0]);
        Json::Value bad = answer;
        Json::Value value;
        // The reader accepts a bare number or string as a whole document, which lets the table
        // hold plain values such as 300.
        ASSERT_TRUE(Json::Reader().parse(r[1], value));
        bad[1][r[0]] = value;
        EXPECT_EQ(Save(device.handle, kMotion, Text(bad)), -1);
    }
    EXPECT_EQ(Save(device.handle, kMotion, "null"), -1);
    // The form itself is checked as well: the top level must be an array and each entry an object,
    // so the 3 spoils the save despite the good entry before it.
    EXPECT_EQ(Save(device.handle, kMotion, "[{},3]"), -1);
    EXPECT_EQ(Save(device.handle, kMotion, "{}"), -1);
    EXPECT_EQ(Writes(kMotion), writes);

    // Absent keys write 0, but "Snapshot" stays as it was; an entry past the records is ignored.
    ASSERT_EQ(Save(device.handle, kMotion, "[{},{},{}]"), 0);
    const std::vector<Bytes> blank = LastWrite(kMotion);
    ASSERT_EQ(blank.size(), 2u);
    EXPECT_EQ(blank[0][273], 0);
    EXPECT_EQ(blank[0][294], records[0][294]);
    EXPECT_EQ(blank[0][280], records[0][280]);  // answer only
    // The channel bits have no key in the answer, so even an empty entry leaves them as they were
    // read.
    EXPECT_EQ(U32(blank[0], 4), U32(records[0], 4));
}

TEST_F(DetectorPageTest, GridRowsChooseTheViewOfTheDetectionArea)
{
    LogInWith(0);
    std::vector<Bytes> records = Detectors(kMotionBytes, 2);
    records[0][kMbRow] = 201;
    records[1][kMbRow] = 8;
    Json::Value answer;
    Load(kMotion, records, answer);
    Json::Value edited = answer;
    for (Json::ArrayIndex c = 0; c < 2; ++c) {
        Json::Value block(Json::arrayValue);
        // Both views are edited in both channels, so the bytes sent show which one was used: at
        // 72, 73 and 80 the rectangles give 9, 0 and 0xFD, the block 1, 2 and 9.
        for (int k = 0; k < 10; ++k) block.append(k + 1);
        edited[c]["BlockRegion"] = block;
        edited[c]["RectRegion"]["MotionNum"] = Json::Value(Json::arrayValue);
        edited[c]["RectRegion"]["MotionNum"].append(9);
        edited[c]["RectRegion"]["Rect"][0]["w"] = -3;
    }
    ASSERT_EQ(Save(device.handle, kMotion, Text(edited)), 0);
    const std::vector<Bytes> sent = LastWrite(kMotion);
    ASSERT_EQ(sent.size(), 2u);
    // 201: rectangles; the given motion number, the rest of "MotionNum" 0, w = -3.
    EXPECT_EQ(sent[0][72], 9);
    EXPECT_EQ(sent[0][73], 0);
    EXPECT_EQ(sent[0][72 + 8], 0xFD);
    EXPECT_EQ(sent[0][72 + 9], 0xFF);
    // Bytes 72 to 75 are the motion numbers, where entries missing from the array become 0; 80 and
    // 81 are the width, -3 being 0xFFFD with its low byte first.
    std::set<std::size_t> rect = {72, 73, 74, 75, 80, 81};
    ExpectOnly(records[0], sent[0], rect);
    // 8: the block, ten bytes of it.
    for (int k = 0; k < 10; ++k) EXPECT_EQ(sent[1][72 + k], k + 1);
    // A short block changes only the bytes it supplies. The rest of the area stays as read, unlike
    // the short motion-number list, which is filled with 0.
    ExpectOnly(records[1], sent[1], Range(72, 82));
}

TEST_F(DetectorPageTest, DeviceWithoutOutputsHasNoOutputList)
{
    LogInWith(0);
    const std::vector<Bytes> records = Detectors(kMotionBytes, 1);
    Json::Value answer;
    Load(kMotion, records, answer);
    EXPECT_FALSE(answer[0].isMember("AlarmOutManager"));
    // A list sent for a device without outputs is ignored rather than refused: the save succeeds
    // and the record goes out unchanged.
    answer[0]["AlarmOutManager"] = Json::Value(Json::arrayValue);
    answer[0]["AlarmOutManager"].append(1);
    ASSERT_EQ(Save(device.handle, kMotion, Text(answer)), 0);
    EXPECT_EQ(LastWrite(kMotion)[0], records[0]);
}

TEST_F(DetectorPageTest, OutputListStaysInItsRoom)
{
    LogInWith(40);  // more outputs than the record's 16 bytes
    const std::vector<Bytes> records = Detectors(kMotionBytes, 1);
    Json::Value answer;
    Load(kMotion, records, answer);
    ASSERT_EQ(answer[0]["AlarmOutManager"].size(), 16u);
    Json::Value outputs(Json::arrayValue);
    for (int k = 0; k < 40; ++k) outputs.append(1);
    answer[0]["AlarmOutManager"] = outputs;
    ASSERT_EQ(Save(device.handle, kMotion, Text(answer)), 0);
    const Bytes sent = LastWrite(kMotion)[0];
    // The list fills bytes 56 to 71. A seventeenth entry would land on 72, the first byte of the
    // detection area, which the next check would report.
    for (std::size_t k = 56; k < 72; ++k) EXPECT_EQ(sent[k], 1);
    ExpectOnly(records[0], sent, Range(56, 72));
}

TEST_F(DetectorPageTest, OneChannelQueryAsksForItsBitAndPlacesTheRecordByChannel)
{
    // Forty channels push the request mask into its second word and reach records that carry no
    // channel bit of their own.
    LogInWith(0, 40);
    std::vector<Bytes> records = Detectors(kMotionBytes, 40);
    Json::Value answer;
    Load(kMotion, records, answer);
    ASSERT_EQ(answer.size(), 40u);

    records[3][17] = 1;
    records[35][17] = 1;
    records[3][292] = 0xAB;  // no key: carried into the next save
    records[35][292] = 0xAC;
    // The device's records change after the whole read, so the new values can reach the client
    // only through the one-channel queries below.
    Params().SetRecords(kMotion, records);
    Json::Value one;
    std::string text;
    ASSERT_EQ(Query(device.handle, kMotion, 3, one, &text), 0);
    // The request body: its total, then the mask block (its length, eight words).
    const Bytes mask = sim->Requests(kQuery).back().body;
    ASSERT_GE(mask.size(), 40u);
    // The block length counts itself: 4 bytes plus eight words of 4 make 36. Channel 3 is bit 3 of
    // the first word, hence the 8 at offset 8.
    EXPECT_EQ(U32(mask, 4), 36u);
    EXPECT_EQ(U32(mask, 8), 8u);
    for (std::size_t w = 1; w < 8; ++w) EXPECT_EQ(U32(mask, 8 + 4 * w), 0u);
    ASSERT_TRUE(one.isObject());
    EXPECT_EQ(one["ch"].asInt(), 3);
    EXPECT_EQ(one["Record"].asInt(), 1);
    EXPECT_EQ(text.back(), '\n');

    // Channel 35: its bit in word 1, and the record lands on 35 whatever its own bits say.
    ASSERT_EQ(Query(device.handle, kMotion, 35, one), 0);
    // Channel 35 is bit 35 - 32 = 3 of the second word, so the value is again 8, now at offset 12.
    EXPECT_EQ(U32(sim->Requests(kQuery).back().body, 12), 8u);
    EXPECT_EQ(one["ch"].asInt(), 35);
    EXPECT_EQ(one["Record"].asInt(), 1);
    // The refreshed records are the base of the next save.
    ASSERT_EQ(Save(device.handle, kMotion, Text(answer)), 0);
    const std::vector<Bytes> sent = LastWrite(kMotion);
    ASSERT_EQ(sent.size(), 40u);
    // Byte 292 has no key and `answer` dates from before the change, so the new value can only
    // come from the held record that the one-channel query replaced.
    EXPECT_EQ(sent[3][292], 0xAB);
    EXPECT_EQ(sent[35][292], 0xAC);
    EXPECT_EQ(sent[4][292], records[4][292]);

    // A channel the device's last whole query did not deliver: "err", nothing asked.
    const std::size_t queries = Received(*sim, kQuery, kMotion);
    // Valid channels are 0 to 39 after the whole read of forty records, so 40 is refused. The PIR
    // page has not been read at all, which rules out even channel 0.
    EXPECT_EQ(Query(device.handle, kMotion, 40, one), -1);
    EXPECT_EQ(Query(device.handle, kPir, 0, one), -1);
    EXPECT_EQ(Received(*sim, kQuery, kMotion), queries);
    EXPECT_EQ(Received(*sim, kQuery, kPir), 0u);

    Params().Refuse(kQuery, kMotion, kNoRightAck);
    EXPECT_EQ(Query(device.handle, kMotion, 3, one), -18);
}

TEST_F(DetectorPageTest, PirPointsAndKeptSwitches)
{
    LogInWith(1);
    std::vector<Bytes> records = Detectors(kPirBytes, 2);
    Json::Value answer;
    Load(kPir, records, answer);
    ASSERT_EQ(answer[0]["DetectArea"].size(), 8u);
    // Points take four bytes each from offset 440, x before y, so y of point 1 is at 440 + 4 + 2 =
    // 446, low byte first. Eight points end exactly at the record's 472 bytes.
    EXPECT_EQ(answer[0]["DetectArea"][1]["y"].asUInt(), uint32_t(records[0][446] | records[0][447] << 8));
    EXPECT_EQ(answer[0]["AlarmOutManager"].size(), 1u);
    ASSERT_EQ(Query(device.handle, kPir, 1, answer), 0);
    EXPECT_EQ(U32(sim->Requests(kQuery).back().body, 8), 2u);

    Json::Value edited;
    // `answer` now holds the single object of channel 1, while a save takes the array, so the
    // whole set is read again.
    ASSERT_EQ(Query(device.handle, kPir, 1000, edited), 0);
    // The three missing keys are not treated alike: one of them writes 0 at byte 283, while the
    // other two leave their bytes as read.
    edited[1].removeMember("sendToFTP");
    edited[1].removeMember("Snapshot");
    edited[1].removeMember("LightLinkage");
    edited[1]["DetectArea"] = Json::Value(Json::arrayValue);
    // One point with only an x is given: its x becomes FF FF, its y bytes may change too, and the
    // points after it must keep theirs.
    edited[1]["DetectArea"].append(Json::Value(Json::objectValue));
    edited[1]["DetectArea"][0]["x"] = 65535;
    ASSERT_EQ(Save(device.handle, kPir, Text(edited)), 0);
    const Bytes sent = LastWrite(kPir)[1];
    EXPECT_EQ(sent[283], 0);
    EXPECT_EQ(sent[440], 0xFF);
    EXPECT_EQ(sent[441], 0xFF);
    ExpectOnly(records[1], sent, {283, 440, 441, 442, 443});

    // Coordinates are unsigned here: 65535 was accepted above, while -1 fails the save and nothing
    // is sent.
    edited[1]["DetectArea"][0]["y"] = -1;
    const std::size_t writes = Writes(kPir);
    EXPECT_EQ(Save(device.handle, kPir, Text(edited)), -1);
    EXPECT_EQ(Writes(kPir), writes);
}

TEST_F(DetectorPageTest, LightScheduleSlotsAndArea)
{
    LogInWith(0);
    std::vector<Bytes> records = Records(kLightBytes, 1);
    records[0][13] = 200;  // rectangles
    // Any value other than 0 counts as a set slot, so 0xF3 reads as on.
    for (std::size_t k = 16; k < 16 + 7 * 48; ++k) records[0][k] = 0xF3;
    Json::Value answer;
    Load(kLight, records, answer);
    ASSERT_EQ(answer[0]["Flood"].size(), 7u);
    // A day's 48 slots are split over two masks: the low one holds slots 0 to 31, the high one
    // slots 32 to 47, so a full day is 32 ones and 16 ones.
    EXPECT_EQ(answer[0]["Flood"][0]["FloodLo"].asUInt(), 0xFFFFFFFFu);
    EXPECT_EQ(answer[0]["Flood"][0]["FloodHi"].asUInt(), 0xFFFFu);
    EXPECT_EQ(answer[0]["MbRow"].asInt(), 200);

    Json::Value edited = answer;
    edited[0]["Flood"][2]["FloodLo"] = 1;
    edited[0]["Flood"][2]["FloodHi"] = 0;
    edited[0].removeMember("SirenType");
    edited[0]["BlockRegion"][0] = 77;  // not the view the record uses
    ASSERT_EQ(Save(device.handle, kLight, Text(edited)), 0);
    const Bytes sent = LastWrite(kLight)[0];
    for (int d = 0; d < 7; ++d) {
        for (int k = 0; k < 48; ++k) {
            // The byte of a slot is 16 + 48 * day + slot. Day 2 keeps slot 0 alone, at byte 112;
            // the untouched days turn from 0xF3 to 1, since the save rebuilds slots from the
            // masks.
            const uint8_t expected = d == 2 ? (k == 0 ? 1 : 0) : 1;
            ASSERT_EQ(sent[16 + 48 * d + k], expected) << "day " << d << " slot " << k;
        }
    }
    EXPECT_EQ(sent[612], records[0][612]);
    EXPECT_EQ(sent[400], records[0][400]);
    // Nothing outside the schedule may differ, so the removed "SirenType" keeps its value and the
    // edit to the unused block view leaves no trace.
    ExpectOnly(records[0], sent, Range(16, 16 + 7 * 48));
}

TEST_F(DetectorPageTest, RecordsAreHeldPerDevice)
{
    LogInWith(0);
    wraptest::Listener otherLogin;  // outlives the device that reports to it
    wraptest::Device other;
    auto otherSim = wraptest::LoggedInDevice(devsim::SimDeviceKind::Nvr, 4, other, otherLogin);
    ASSERT_TRUE(otherSim);
    // The two devices hold different numbers of records, four and two, so a base mixed up between
    // them would show in the write.
    otherSim->Params().SetRecords(kMotion, Detectors(kMotionBytes, 4));
    Params().SetRecords(kMotion, Detectors(kMotionBytes, 2));
    Json::Value answer;
    ASSERT_EQ(Query(device.handle, kMotion, 1000, answer), 0);
    // The other device was never read: its save sends nothing.
    EXPECT_EQ(Save(other.handle, kMotion, Text(answer)), -1);
    EXPECT_EQ(Received(*otherSim, kWrite, kMotion), 0u);
    Json::Value otherAnswer;
    ASSERT_EQ(Query(other.handle, kMotion, 1000, otherAnswer), 0);
    // The other device was read last, yet this save must still build on the first device's own two
    // records.
    ASSERT_EQ(Save(device.handle, kMotion, Text(answer)), 0);
    EXPECT_EQ(LastWrite(kMotion), Detectors(kMotionBytes, 2));
}

}  // namespace detectorpages
