// The face detection page and the analytics rule pages against the simulated recorder:
// their answers key by key, the geometry rules of the answer, unedited and partial saves to
// the byte, the defaults of another command read in the face layout, records held per device,
// refusals, and saves with wrong types or arrays beyond their areas.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "PageTestKit.h"
#include "PageTestSupport.h"
#include "param_registry.h"

// Named apart: the test sources are compiled in batches.
namespace analyticsrules {

using namespace pagetest;

// Describes one page for the table-driven tests: its message number, record length, key count and
// where its rule coordinates lie. A run is a row of 8-byte slots, each four little-endian 16-bit
// values in the order x1, y1, x2, y2. FaceDetection's 16 rectangles from byte 32 end at 160, where
// its lines begin.
struct RulePage {
    const char* name;
    int message;
    std::size_t bytes;
    struct Run {
        std::size_t offset;
        std::size_t slots;
        const char* key;
    };
    std::vector<Run> geometry;
    std::size_t keys;     // members of one answer object, "ch" included
};

// Built once on first use and kept for the whole run, so the references Page hands out stay valid.
const std::vector<RulePage>& Pages()
{
    static const std::vector<RulePage> pages = {
        {"FaceDetection", 706, 440, {{32, 16, "RuleRect"}, {160, 16, "RuleLine"}}, 40},
        {"GoodsLostLegacy", 568, 432, {{40, 32, "RuleRect"}}, 30},
        {"HumanDetection", 705, 440, {{32, 16, "RuleRect"}, {160, 16, "RuleLine"}}, 35},
        {"PeopleCrossCounting", 707, 440, {{32, 32, "RuleLine"}}, 27},
        {"PerimeterLine", 566, 424, {{32, 32, "RuleLine"}}, 29},
        {"PerimeterZone", 703, 424, {{32, 32, "RuleLine"}}, 29},
    };
    return pages;
}

// Throws on an unknown number, so a mistyped message ends the test instead of running it on the
// wrong layout.
const RulePage& Page(int message)
{
    for (const RulePage& p : Pages()) {
        if (p.message == message) return p;
    }
    throw std::logic_error("no such page");
}

// Writes low byte first. The value goes through uint16_t so that negatives keep their two's
// complement bits: -5 is 0xFFFB and is stored as FB, FF.
void PutI16(Bytes& r, std::size_t at, int16_t v)
{
    r[at] = uint8_t(uint16_t(v));
    r[at + 1] = uint8_t(uint16_t(v) >> 8);
}

// A distinctive record whose rule coordinates are all positive, so that its answer carries
// every byte back.
Bytes Plain(const RulePage& page, int seed)
{
    Bytes r = Record(page.bytes, seed);
    for (const auto& run : page.geometry) {
        for (std::size_t k = 0; k < run.slots; ++k) {
            // The + 1 picks the high byte of each coordinate, and clearing its top bit removes the
            // sign. Without this a negative value could be answered as 0, and an unedited save
            // would not return the original bytes.
            for (std::size_t c = 0; c < 4; ++c) r[run.offset + 8 * k + 2 * c + 1] &= 0x7F;
        }
    }
    return r;
}

// Seeds run from 1, so records of one page are made from different seeds and the first equals
// Plain(page, 1).
std::vector<Bytes> Plains(const RulePage& page, int count)
{
    std::vector<Bytes> out;
    for (int i = 0; i < count; ++i) out.push_back(Plain(page, i + 1));
    return out;
}

::testing::AssertionResult OnlyIn(const Bytes& a, const Bytes& b,
                                  std::vector<std::pair<std::size_t, std::size_t>> ranges)
{
    // Ranges are half-open, first included and second not. The check allows changes inside them
    // but does not demand any, so tests also look at the bytes they expect to be new.
    for (std::size_t i : Differences(a, b)) {
        bool inside = false;
        for (const auto& r : ranges) inside = inside || (i >= r.first && i < r.second);
        if (!inside) return ::testing::AssertionFailure() << "byte " << i << " changed";
    }
    return ::testing::AssertionSuccess();
}

// Sends a request text as it stands, for requests the Query helper does not form. The code comes
// back through result, and the returned text is empty unless that code is 0. The buffer of 1 MiB
// leaves ample room for the answers here.
std::string Raw(void* handle, const std::string& request, int& result)
{
    std::vector<char> buffer(1 << 20, '\0');
    result = vn_query_param(handle, request.c_str(), buffer.data(), int(buffer.size()));
    return result == 0 ? std::string(buffer.data()) : std::string();
}

TEST_F(PageDeviceTest, RulePagesAnswerEveryKeyAndSendAnUneditedSaveAsRead)
{
    for (const RulePage& page : Pages()) {
        SCOPED_TRACE(page.name);
        // Non-negative coordinates are a precondition for the byte comparison at the end, since
        // answers may clamp negatives.
        const std::vector<Bytes> records = Plains(page, 3);
        Params().SetRecords(uint16_t(page.message), records);
        Json::Value answer;
        ASSERT_EQ(Query(device.handle, page.message, 1000, answer), 0);
        ASSERT_EQ(answer.size(), 3u);
        for (Json::ArrayIndex i = 0; i < answer.size(); ++i) {
            const Json::Value& o = answer[i];
            EXPECT_EQ(o["ch"].asInt(), int(i));
            // An exact key count catches a key that was added or dropped without being named here.
            EXPECT_EQ(o.size(), page.keys);
            // The size word is not offered to callers. Saves have to supply it themselves.
            EXPECT_FALSE(o.isMember("StructSize"));
            EXPECT_EQ(o["AlarmOutManager"].size(), 4u);
            EXPECT_EQ(o["RecordChannel_EX"].size(), 8u);
            ASSERT_EQ(o["AlarmOutManagerEx"].size(), 3u);
            EXPECT_EQ(o["AlarmOutManagerEx"][2].size(), 32u);
            // "RecordChannel" is one 32-bit word at byte 16, while "RecordChannel_EX" is an array
            // of eight.
            EXPECT_EQ(o["RecordChannel"].asUInt(), U32(records[i], 16));
            EXPECT_EQ(o["RuleSwitch"].asInt(), records[i][24]);
            // Every slot is answered, used or not, so the array index is always the slot number.
            for (const auto& run : page.geometry) EXPECT_EQ(o[run.key].size(), run.slots) << run.key;
        }
        ASSERT_EQ(Save(device.handle, page.message, Text(answer)), 0);
        // Record bytes without a JSON key must come from the held copy for this to match.
        EXPECT_EQ(LastWrite(Params(), uint16_t(page.message)), records) << "every byte as the device delivered it";
    }
}

TEST_F(PageDeviceTest, RuleGeometryIsHandedOutByEachPagesRule)
{
    Bytes goods = Plain(Page(568), 1);
    // The first rectangle becomes x1 -1, y1 20, x2 300, y2 -5. The same four values go into page
    // 705 below, whose answer treats them differently.
    PutI16(goods, 40, -1), PutI16(goods, 42, 20), PutI16(goods, 44, 300), PutI16(goods, 46, -5);
    Bytes human = Plain(Page(705), 1);
    PutI16(human, 32, -1), PutI16(human, 34, 20), PutI16(human, 36, 300), PutI16(human, 38, -5);
    // The second rectangle has y1 as its one negative value: x1 10, y1 -3, x2 7, y2 8.
    PutI16(human, 40, 10), PutI16(human, 42, -3), PutI16(human, 44, 7), PutI16(human, 46, 8);
    Params().SetRecords(568, {goods});
    Params().SetRecords(705, {human});

    Json::Value answer;
    ASSERT_EQ(Query(device.handle, 568, 1000, answer), 0);
    // Here each negative coordinate becomes 0 by itself and the others stay. The text lists x1,
    // x2, y1, y2 because jsoncpp writes members in sorted order, not in the order of the bytes.
    EXPECT_EQ(Text(answer[0]["RuleRect"][0]), R"({"x1":0,"x2":300,"y1":20,"y2":0})");
    ASSERT_EQ(Query(device.handle, 705, 1000, answer), 0);
    // The same input blanks the whole rectangle on this page, the good values 20 and 300 included.
    EXPECT_EQ(Text(answer[0]["RuleRect"][0]), R"({"x1":0,"x2":0,"y1":0,"y2":0})");
    // A negative y1 alone does not blank the rectangle, and -3 is handed out unchanged.
    EXPECT_EQ(Text(answer[0]["RuleRect"][1]), R"({"x1":10,"x2":7,"y1":-3,"y2":8})");

    // The clamping is the answer's only: a save writes the coordinates as given.
    answer[0]["RuleRect"][0]["y2"] = -5;
    ASSERT_EQ(Save(device.handle, 705, Text(answer)), 0);
    const Bytes sent = LastWrite(Params(), 705).at(0);
    // Bytes 32 to 37 are 0 because the answer's zeros were saved back, not the device's old
    // values. Bytes 38 and 39 hold y2 = -5 as FB, FF.
    EXPECT_EQ(std::vector<uint8_t>(sent.begin() + 32, sent.begin() + 40),
              (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0xFB, 0xFF}));
}

TEST_F(PageDeviceTest, FacePartialSaveChangesOnlyWhatItNames)
{
    const Bytes record = Plain(Page(706), 1);
    Params().SetRecords(706, {record});
    Json::Value answer;
    ASSERT_EQ(Query(device.handle, 706, 1000, answer), 0);
    Json::Value& o = answer[0];

    Json::Value rects(Json::arrayValue);
    // append returns the new element, so each rectangle is an object with "x1" alone.
    for (int k = 0; k < 3; ++k) rects.append(Json::Value(Json::objectValue))["x1"] = k + 1;
    o["RuleRect"] = rects;
    Json::Value words(Json::arrayValue);
    // The two words sit at the ends of the conversion: the largest 32-bit value, and a fraction
    // that is cut to 3.
    words.append(4294967295u), words.append(3.7);
    o["RecordChannel_EX"] = words;
    o.removeMember("FaceEnhance");
    o.removeMember("MotionDet");
    ASSERT_EQ(Save(device.handle, 706, Text(answer)), 0);
    const Bytes sent = LastWrite(Params(), 706).at(0);
    // Three rectangles of 8 bytes cover 32 to 55, two words cover 288 to 295, and byte 433 is the
    // removed "MotionDet". Rectangles and words beyond the arrays given keep their bytes.
    EXPECT_TRUE(OnlyIn(record, sent, {{32, 56}, {288, 296}, {433, 434}}));
    EXPECT_EQ(sent[32], 1);
    // The third rectangle starts at 32 + 2 * 8 = 48, and this is the low byte of its x1.
    EXPECT_EQ(sent[48], 3);
    EXPECT_EQ(U32(sent, 288), 0xFFFFFFFFu);
    EXPECT_EQ(U32(sent, 292), 3u);
    EXPECT_EQ(sent[433], 0) << "a missing key writes 0";
    EXPECT_EQ(sent[434], record[434]) << "a missing face enhancement keeps the device's value";
}

TEST_F(PageDeviceTest, RulePagesReadEachKeyFromItsOwnByte)
{
    // Ties a JSON key to the single byte it must be read from. The round trip cannot show this: a
    // key read from and written to the same wrong byte would still give back an unchanged record.
    struct Key {
        int message;
        const char* key;
        std::size_t offset;
    };
    const Key keys[] = {
        {706, "RuleScene", 25}, {706, "Sensitive", 26}, {706, "RuleType", 27}, {706, "RuleTypeAdd", 28},
        {706, "SnapModel", 422}, {706, "FaceType", 423}, {706, "RuleKind", 430}, {706, "SnapNum", 431},
    };
    for (const Key& k : keys) {
        SCOPED_TRACE(k.key);
        const Bytes record = Plain(Page(k.message), 1);
        Params().SetRecords(uint16_t(k.message), {record});
        Json::Value answer;
        ASSERT_EQ(Query(device.handle, k.message, 1000, answer), 0);
        EXPECT_EQ(answer[0][k.key].asInt(), record[k.offset]);
    }
}

TEST_F(PageDeviceTest, RuleFieldsTakeTheirConversions)
{
    Bytes line = Plain(Page(566), 1);
    // The channel is a signed byte, so 255 must be answered as -1, and -2 must be written as 0xFE
    // further down.
    line[30] = 255;
    Params().SetRecords(566, {line});
    Bytes human = Plain(Page(705), 1);
    // "MinPixel" spans two bytes and is unsigned: FF FF is 65535, not -1.
    human[428] = 0xFF, human[429] = 0xFF;
    Params().SetRecords(705, {human});

    Json::Value answer;
    ASSERT_EQ(Query(device.handle, 566, 1000, answer), 0);
    EXPECT_EQ(answer[0]["AIChannel"].asInt(), -1);
    answer[0]["AIChannel"] = -2;
    answer[0]["RuleType"] = 44;
    // Number fields accept fractions and booleans: 3.7 is cut to 3, and true becomes 1.
    answer[0]["Sensitive"] = 3.7;
    answer[0]["LineTwoWay"] = true;
    answer[0]["RecordChannel"] = 4294967295u;
    answer[0]["RuleLine"] = Json::Value(Json::arrayValue);
    // "x2" is the third coordinate of a line, at offset 4 of its slot. The first line's x2 is
    // therefore at bytes 36 and 37.
    for (int k = 0; k < 3; ++k) answer[0]["RuleLine"].append(Json::Value(Json::objectValue))["x2"] = 100 + k;
    ASSERT_EQ(Save(device.handle, 566, Text(answer)), 0);
    Bytes sent = LastWrite(Params(), 566).at(0);
    EXPECT_EQ(sent[30], 0xFE);
    // The same key can lie elsewhere on another page: "RuleType" is byte 25 here and byte 27 on
    // page 706.
    EXPECT_EQ(sent[25], 44);
    EXPECT_EQ(sent[28], 3);
    EXPECT_EQ(sent[26], 1);
    EXPECT_EQ(U32(sent, 16), 0xFFFFFFFFu);
    EXPECT_EQ(sent[36] + 256 * sent[37], 100);
    EXPECT_TRUE(OnlyIn(line, sent, {{16, 20}, {25, 31}, {32, 56}})) << "lines 3 to 31 keep their bytes";

    ASSERT_EQ(Query(device.handle, 705, 1000, answer), 0);
    EXPECT_EQ(answer[0]["MinPixel"].asInt(), 65535);
    answer[0]["MinPixel"] = 4464;
    ASSERT_EQ(Save(device.handle, 705, Text(answer)), 0);
    sent = LastWrite(Params(), 705).at(0);
    // 4464 is 0x1170, sent as 70 then 11, so both bytes must have been written.
    EXPECT_EQ(sent[428] + 256 * sent[429], 4464);
}

TEST_F(PageDeviceTest, FaceReadsTheDefaultsOfTheNamedCommandAndSavesThemAsItsOwn)
{
    const RulePage& human = Page(705);
    const std::vector<Bytes> defaults = Plains(human, 2);
    Params().SetDefaultRecords(705, defaults);
    // Four records of its own against two defaults: the answer's size shows which of them were
    // read.
    Params().SetRecords(706, Plains(Page(706), 4));

    int result = -100;
    // The "data" member is a string holding JSON of its own, hence the escaped quotes. It names
    // the command whose defaults are wanted.
    const std::string text = Raw(device.handle, R"({"message":706,"type":900,"data":"{\"defaultKind\":705}"})", result);
    ASSERT_EQ(result, 0);
    const Json::Value answer = wraptest::Parse(text);
    ASSERT_EQ(answer.size(), 2u);
    EXPECT_EQ(answer[1].size(), Page(706).keys) << "answered with the face keys";
    EXPECT_EQ(answer[1]["FaceType"].asInt(), defaults[1][423]);
    EXPECT_EQ(Received(*sim, kDefaults, 705), 1u);
    // The page's own settings must not be read on this path, because the defaults replace them as
    // the held records.
    EXPECT_EQ(Received(*sim, kQuery, 706), 0u);
    EXPECT_EQ(U32(sim->Requests(kDefaults).back().body, 8), 0xFFFFFFFFu) << "every channel asked";

    ASSERT_EQ(Save(device.handle, 706, Text(answer)), 0);
    // The records read under 705 are held for 706, so the save goes out under the page's own
    // command. Both layouts are 440 bytes with the same geometry runs, which lets the bytes match
    // exactly.
    EXPECT_EQ(LastWrite(Params(), 706), defaults) << "the defaults written back as face detection";

    // In turn: data that does not parse, a negative command, a command given as a string, and an
    // array where an object belongs.
    for (const char* bad : {R"({"message":706,"type":900,"data":"{"})",
                            R"({"message":706,"type":900,"data":"{\"defaultKind\":-1}"})",
                            R"({"message":706,"type":900,"data":"{\"defaultKind\":\"705\"}"})",
                            R"({"message":706,"type":900,"data":"[705]"})"}) {
        SCOPED_TRACE(bad);
        Raw(device.handle, bad, result);
        EXPECT_EQ(result, -1);
    }
    EXPECT_EQ(sim->Requests(kDefaults).size(), 1u) << "nothing asked for a request that does not read";

    Params().Refuse(kDefaults, 705, kNoRightAck);
    // Refused defaults are not an error: Raw returns text only for result 0, so the call succeeded
    // with an empty list.
    EXPECT_EQ(Raw(device.handle, R"({"message":706,"type":900,"data":"{\"defaultKind\":705}"})", result), "[]\n");
}

TEST_F(PageDeviceTest, RuleRecordsAreHeldPerDeviceAndRefusalsAnswerNoRight)
{
    const std::vector<Bytes> records = Plains(Page(705), 2);
    Params().SetRecords(705, records);
    EXPECT_EQ(PageSave(device.handle, 705, "[]"), CParamBase::kSaveFailed) << "nothing held before a query";

    wraptest::Listener otherLogin;  // outlives the device that reports to it
    wraptest::Device other;
    auto otherSim = wraptest::LoggedInDevice(devsim::SimDeviceKind::Nvr, 4, other, otherLogin);
    ASSERT_TRUE(otherSim);
    Json::Value answer;
    // Only the first device is queried. The second is logged in but holds no records for this
    // page.
    ASSERT_EQ(Query(device.handle, 705, 1000, answer), 0);
    EXPECT_EQ(PageSave(other.handle, 705, Text(answer)), CParamBase::kSaveFailed)
        << "the other device's records never go to this one";
    EXPECT_TRUE(otherSim->Params().Writes().empty());
    ASSERT_EQ(Save(device.handle, 705, Text(answer)), 0);
    EXPECT_EQ(LastWrite(Params(), 705), records);

    Params().Refuse(kWrite, 705, kNoRightAck);
    // The page reports a lack of right by its own code, and the outer Save turns that into -18,
    // the same value a refused query gives. The second attempt gets as far as the device again, so
    // a refused write does not drop the held records.
    EXPECT_EQ(PageSave(device.handle, 705, Text(answer)), CParamBase::kSaveNoRight);
    EXPECT_EQ(Save(device.handle, 705, Text(answer)), -18);
    Params().Refuse(kDefaults, 705, kNoRightAck);
    std::string text;
    // Type 1200 reads the defaults, whose refusal gives an empty list with result 0. Type 1000
    // reads the settings, whose refusal is an error.
    ASSERT_EQ(Query(device.handle, 705, 1200, answer, &text), 0);
    EXPECT_EQ(text, "[]\n");
    Params().Refuse(kQuery, 705, kNoRightAck);
    EXPECT_EQ(Query(device.handle, 705, 1000, answer), -18);
    EXPECT_EQ(PageSave(device.handle, 705, "[{}]"), CParamBase::kSaveFailed) << "a refused read holds nothing";
}

TEST_F(PageDeviceTest, RuleRecordsOfAnyLengthAreReadCutOrPadded)
{
    Bytes shortRecord = Plain(Page(705), 1);
    // Cut to 100 bytes, with the size word at the front set to match, as a device with a shorter
    // layout would send it.
    shortRecord.resize(100);
    PutU32(shortRecord, 0, 100);
    Bytes longRecord = Plain(Page(705), 2);
    // Extended to 600 bytes, 160 more than the page's 440. The surplus must not appear in the
    // save.
    longRecord.resize(600, 0x5A);
    PutU32(longRecord, 0, 600);
    Params().SetRecords(705, {shortRecord, longRecord});
    Json::Value answer;
    ASSERT_EQ(Query(device.handle, 705, 1000, answer), 0);
    ASSERT_EQ(answer.size(), 2u);
    // "MotionDet" is byte 433, beyond the 100 bytes delivered.
    EXPECT_EQ(answer[0]["MotionDet"].asInt(), 0) << "bytes the device did not send read 0";
    EXPECT_EQ(answer[1]["MotionDet"].asInt(), longRecord[433]);
    ASSERT_EQ(Save(device.handle, 705, Text(answer)), 0);
    const std::vector<Bytes> sent = LastWrite(Params(), 705);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].size(), 440u);
    // The size word is set to the page's own length. Sending back the device's 100 or 600 would
    // contradict the 440 bytes that follow.
    EXPECT_EQ(U32(sent[0], 0), 440u);
    EXPECT_EQ(U32(sent[1], 0), 440u);
    // The comparison starts at byte 4 because the size word went from 600 to 440.
    EXPECT_EQ(Bytes(sent[1].begin() + 4, sent[1].end()), Bytes(longRecord.begin() + 4, longRecord.begin() + 440));
}

TEST_F(PageDeviceTest, RuleSavesWithWrongTypesSendNothingAndArraysStopAtTheirAreas)
{
    const RulePage& page = Page(568);
    const std::vector<Bytes> records = Plains(page, 2);
    Params().SetRecords(568, records);
    Json::Value answer;
    ASSERT_EQ(Query(device.handle, 568, 1000, answer), 0);

    // One fault per kind of field: a string or an array for a number, a value beyond 32 bits, a
    // negative where the field is unsigned, a plain number for a rectangle, an object for an
    // array, and 4294967296.0, one past the largest 32-bit value.
    const std::vector<std::pair<const char*, Json::Value>> wrong = {
        {"ChnSwitch", "1"},
        {"RecordChannel", Json::Value(Json::arrayValue)},
        {"RecordChannel_EX", wraptest::Parse("[1e30]")},
        {"AlarmOutManagerEx", wraptest::Parse("[[-1]]")},
        {"RuleRect", wraptest::Parse("[5]")},
        {"RuleRectEnable", Json::Value(Json::objectValue)},
        {"AIChannel", 4294967296.0},
    };
    const std::size_t writes = Params().Writes().size();
    for (const auto& w : wrong) {
        SCOPED_TRACE(w.first);
        Json::Value edited = answer;
        // The fault goes into the second element, so a valid first element must not lead to a
        // partial write.
        edited[1][w.first] = w.second;
        EXPECT_EQ(PageSave(device.handle, 568, Text(edited)), CParamBase::kSaveFailed);
    }
    // Faults of the whole text: a root that is no array, elements that are no objects, a wrong
    // type nested inside a rectangle, and text that does not parse.
    for (const char* bad : {"null", "{}", "[1]", "[[]]", "[{\"RuleRect\":[{\"x1\":\"a\"}]}]", "[{"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(Save(device.handle, 568, bad), -1);
    }
    EXPECT_EQ(Params().Writes().size(), writes) << "nothing sent";

    // Arrays longer than their areas write only the area; surplus elements are ignored.
    Json::Value edited = answer;
    // The areas hold 32 rectangles, 8 channel words, 8 enable bytes and 4 outputs, so each of
    // these arrays runs past its end.
    for (int k = 0; k < 40; ++k) edited[0]["RuleRect"][k] = wraptest::Parse(R"({"x1":1,"y1":2,"x2":3,"y2":4})");
    for (int k = 0; k < 20; ++k) edited[0]["RecordChannel_EX"][k] = 7;
    for (int k = 0; k < 12; ++k) edited[0]["RuleRectEnable"][k] = 9;
    for (int k = 0; k < 9; ++k) edited[0]["AlarmOutManager"][k] = 6;
    // A third element for two held records.
    edited.append(edited[0]);
    ASSERT_EQ(PageSave(device.handle, 568, Text(edited)), CParamBase::kSaveDone);
    const std::vector<Bytes> sent = LastWrite(Params(), 568);
    ASSERT_EQ(sent.size(), 2u) << "the records held, not the elements given";
    // Bytes 12 to 15 are the four outputs. From 32 come the enable bytes, from 40 the rectangles,
    // and from 296 the eight channel words, ending at 328.
    EXPECT_TRUE(OnlyIn(records[0], sent[0], {{12, 16}, {32, 328}}));
    // The last rectangle starts at 40 + 31 * 8 = 288, so byte 295 is the high byte of its y2,
    // which is 0 for the value 4.
    EXPECT_EQ(sent[0][295], 0) << "the last rectangle written";
    // Byte 328 follows directly on the channel words, so a ninth word would have overwritten it.
    EXPECT_EQ(sent[0][328], records[0][328]) << "the output rows untouched";
    EXPECT_EQ(sent[1][30], records[1][30]) << "the second record keeps its own carried bytes";
    EXPECT_EQ(sent[0].size(), page.bytes);
}

}  // namespace analyticsrules
