// The common page flows of the record kit against the simulated device, through
// vn_query_param and vn_set_param: the whole-page list query and save, the single-record
// query and save, refusals, records held per device, the bad saves that send nothing, and
// the request dispatch's result codes on a real page.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ParamListPage.h"
#include "ParamSinglePage.h"
#include "WrapperTestSupport.h"
#include "param_registry.h"
#include "vn_sdk_wrapper.h"

namespace {

using namespace vnparam;
using wraptest::Device;
using wraptest::Listener;

// Each page object below is registered under its own key, so a test picks a page by the key it
// puts in the request. Another key, such as the 506 used in the dispatch test, finds no page and
// gives -11.
constexpr uint16_t kListKey = 64570;
constexpr uint16_t kSingleKey = 64521;
constexpr uint16_t kReadOnlyKey = 64999;
constexpr uint16_t kBlockKey = 64807;
// The simulator files what it receives under these command numbers. The tests use them to count
// the requests of one kind and to make one kind be refused.
constexpr uint16_t kQuery = 211, kWrite = 216, kDefaults = 217;
// The one refusal that comes back as -18. The other nonzero acks tried here, 1 and 7, come back as
// -1, and setting ack 0 lifts a refusal.
constexpr uint16_t kNoRightAck = 50;

// A per-channel page of 16-byte records: a byte at 8, a u16 at 10, a 4-byte text at 12.
class KitListPage : public ParamListPage<16> {
public:
    using Byte = ParamField<8, uint8_t>;
    using Word = ParamField<10, uint16_t>;
    using Text = ParamText<12, 4>;
    // 12 + 4 = 16, so a text of four bytes runs to the last byte of the record with no NUL after
    // it. Reading it has to stop at the field's width.
    static_assert(Text::offset + Text::width == 16, "the text ends the record");

    explicit KitListPage(uint32_t command = kListKey) : ParamListPage(command) {}
    std::size_t heldDevices() { return held().devices(); }

protected:
    // The index goes out as "ch" but fromJson never reads it back. On a save the position in the
    // array decides which record an element edits.
    Json::Value toJson(const Record& r, int index) const override
    {
        Json::Value v(Json::objectValue);
        v["ch"] = index;
        v["Byte"] = get<Byte>(r);
        v["Word"] = get<Word>(r);
        v["Text"] = get_text<Text>(r);
        return v;
    }
    // Writes into the record it is given, so the bytes no field covers (0 to 7, and 9) stay as the
    // device sent them. A missing key reads as 0 or an empty text and overwrites the field:
    // {"Byte":2} also clears Word and Text.
    void fromJson(ParamJsonIn& in, Record& r, int) const override
    {
        put<Byte>(r, in.asInt("Byte"));
        put<Word>(r, in.asUInt("Word"));
        put_text<Text>(r, in.asString("Text"));
    }
};

// The same page without a save of its own.
class KitReadOnlyPage : public KitListPage {
public:
    KitReadOnlyPage() : KitListPage(kReadOnlyKey) {}
    // Steps past the list page's save to the one in CParamBase, which the dispatch test expects to
    // give -1 with nothing sent.
    int SaveAll(std::string text) override { return CParamBase::SaveAll(text); }
};

// A per-device page of one 12-byte record: a u32 at 4 and a byte at 8.
class KitSinglePage : public ParamSinglePage<12> {
public:
    // With Read::Single the page is answered by one record. With Read::OwnBlock it asks with its
    // own zeroed block and takes its record from the lead of the answer.
    KitSinglePage(uint32_t command = kSingleKey, Read read = Read::Single) : ParamSinglePage(command, read) {}

protected:
    Json::Value toJson(const Record& r) const override
    {
        Json::Value v(Json::objectValue);
        v["Value"] = get<ParamField<4, uint32_t>>(r);
        v["Flag"] = get<ParamField<8, uint8_t>>(r);
        return v;
    }
    void fromJson(ParamJsonIn& in, Record& r) const override
    {
        put<ParamField<4, uint32_t>>(r, in.asUInt("Value"));
        put<ParamField<8, uint8_t>>(r, in.asInt("Flag"));
    }
};

// Borrowed from the page registry, which owns the page once it is registered. It is kept so that a
// test can ask the page how many devices it holds records for.
KitListPage* gList = nullptr;

void RegisterPages()
{
    // A function-local static, so the pages are registered at the first SetUp and the same page
    // objects serve the tests that follow. gList is taken before the move because the unique_ptr
    // is empty afterwards.
    static const bool registered = [] {
        init_global_param_page();
        auto list = std::make_unique<KitListPage>();
        gList = list.get();
        return vnwrap::register_param_page(kListKey, std::move(list)) &&
               vnwrap::register_param_page(kSingleKey, std::make_unique<KitSinglePage>()) &&
               vnwrap::register_param_page(kReadOnlyKey, std::make_unique<KitReadOnlyPage>()) &&
               vnwrap::register_param_page(kBlockKey,
                                           std::make_unique<KitSinglePage>(kBlockKey, KitSinglePage::Read::OwnBlock));
    }();
    ASSERT_TRUE(registered);
}

// Builds a record as the device would hold it. The length 16 is at byte 0, and bytes 4 and 9 carry
// values that no JSON key maps to, so comparing whole records shows that a save left them alone.
// The word is low byte first: 300 is 0x012C and becomes 0x2C, 0x01. strnlen stops at four bytes,
// so "wxyz" fills the field without a NUL and shorter texts stay zero-filled.
std::vector<uint8_t> Record16(uint8_t byte, uint16_t word, const char* text)
{
    std::vector<uint8_t> r(16, 0);
    r[0] = 16;
    r[4] = 0x5A;  // selector as the device keeps it
    r[8] = byte;
    r[9] = 0x77;  // a byte no key writes
    r[10] = uint8_t(word);
    r[11] = uint8_t(word >> 8);
    std::memcpy(r.data() + 12, text, strnlen(text, 4));
    return r;
}

// "message" picks the page and "type" the action. In these tests 1000 asks for current values,
// 1200 for defaults and 2000 saves.
std::string Request(uint16_t key, int type)
{
    return "{\"message\":" + std::to_string(key) + ",\"type\":" + std::to_string(type) + "}";
}

class ParamFlow : public wraptest::LoggedInTest {
protected:
    // The records are given to the simulator after the base SetUp, which logs in and provides sim.
    // Their texts are one shorter than the field, one that fills it and an empty one.
    void SetUp() override
    {
        RegisterPages();
        wraptest::LoggedInTest::SetUp();
        records = {Record16(1, 100, "abc"), Record16(2, 200, "wxyz"), Record16(3, 300, "")};
        sim->Params().SetRecords(kListKey, records);
    }

    // The buffer has at least one byte even for a size of 0 or less, while the call is given the
    // size as asked. On a failure the answer is emptied, so a test can't compare the text of an
    // earlier query by mistake.
    int Query(void* handle, uint16_t key, int type, std::string& answer, int size = 65536)
    {
        std::vector<char> buffer(std::size_t(size > 0 ? size : 1), 'Z');
        const int code = vn_query_param(handle, Request(key, type).c_str(), buffer.data(), size);
        answer = code == 0 ? std::string(buffer.data()) : std::string();
        return code;
    }
    int Query(uint16_t key, int type, std::string& answer, int size = 65536)
    {
        return Query(device.handle, key, type, answer, size);
    }
    int Save(uint16_t key, const std::string& text, int type = 2000)
    {
        return vn_set_param(device.handle, Request(key, type).c_str(), text.c_str());
    }

    // What the simulator starts with, and so what a record must still equal when no edit touched
    // it.
    std::vector<std::vector<uint8_t>> records;
};

TEST_F(ParamFlow, AWholePageQueryAsksForEveryChannelAndAnswersTheRecordsInOrder)
{
    std::string answer;
    ASSERT_EQ(Query(kListKey, 1000, answer), 0);
    EXPECT_EQ(answer, "[{\"Byte\":1,\"Text\":\"abc\",\"Word\":100,\"ch\":0},"
                      "{\"Byte\":2,\"Text\":\"wxyz\",\"Word\":200,\"ch\":1},"
                      "{\"Byte\":3,\"Text\":\"\",\"Word\":300,\"ch\":2}]\n");
    const auto sent = sim->Requests(kQuery);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].head.subType, kListKey);
    // The expected channel mask: a length of 36 in four bytes, then 32 bytes of 0xFF, one bit for
    // each of 256 channels. In the body it follows a four-byte block, which makes 4 + 36 = 40.
    std::vector<uint8_t> block(36, 0xFF);
    block[0] = 36;
    block[1] = block[2] = block[3] = 0;
    ASSERT_EQ(sent[0].body.size(), 40u);
    EXPECT_EQ(std::vector<uint8_t>(sent[0].body.begin() + 4, sent[0].body.end()), block);
}

TEST_F(ParamFlow, ASaveSendsEveryHeldRecordWithOnlyTheEditedBytesChanged)
{
    std::string answer;
    ASSERT_EQ(Query(kListKey, 1000, answer), 0);
    struct Case {
        const char* element1;
        std::vector<uint8_t> expected;  // record 1 as sent; empty: refused, nothing sent
    };
    const Case cases[] = {
        {R"({"Byte":9,"Word":200,"Text":"wxyz"})", Record16(9, 200, "wxyz")},
        {R"({"Byte":255,"Word":65535,"Text":"abcd"})", Record16(255, 65535, "abcd")},  // fills the field
        {R"({"Byte":1,"Word":1,"Text":"abcde"})", {}},  // a text longer than its field is refused, never cut
        {R"({"Byte":300,"Word":1})", {}},     // a number outside its field is refused, never its low byte
        {R"({"Byte":1,"Word":65537})", {}},
        {R"({"Byte":-1})", {}},
        {R"({"Byte":2})", Record16(2, 0, "")},  // missing keys write 0
    };
    // Each case queries again first, so it edits what the device holds now and not what the case
    // before left in the page.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element1);
        ASSERT_EQ(Query(kListKey, 1000, answer), 0);
        const Json::Value array = wraptest::Parse(answer);
        // Only element 1 is replaced. Elements 0 and 2 go back with the values the query gave, so
        // their records must come out byte for byte the same.
        Json::Value edited = array;
        edited[1] = wraptest::Parse(c.element1);
        if (c.expected.empty()) {
            const std::size_t before = sim->Params().Writes().size();
            EXPECT_EQ(Save(kListKey, Json::FastWriter().write(edited)), -1);
            EXPECT_EQ(sim->Params().Writes().size(), before);
            continue;
        }
        ASSERT_EQ(Save(kListKey, Json::FastWriter().write(edited)), 0);
        const auto writes = sim->Params().Writes();
        ASSERT_FALSE(writes.empty());
        const auto& w = writes.back();
        EXPECT_EQ(w.command, kListKey);
        EXPECT_EQ(w.lead, (std::vector<uint8_t>{4, 0, 0, 0})) << "no leading block of its own";
        ASSERT_EQ(w.records.size(), 3u);
        EXPECT_EQ(w.records[0], records[0]);
        EXPECT_EQ(w.records[1], c.expected);
        EXPECT_EQ(w.records[2], records[2]);
        // Puts the three records back, because the simulator keeps what a save wrote and would
        // deliver it to the next case.
        sim->Params().SetRecords(kListKey, records);
    }
}

TEST_F(ParamFlow, ElementsBeyondTheHeldRecordsAreIgnoredAndFewerLeaveTheRestAsDelivered)
{
    std::string answer;
    ASSERT_EQ(Query(kListKey, 1000, answer), 0);
    // Five elements meet three held records: the third record takes Byte 7, and 8 and 9 have no
    // record to go to.
    ASSERT_EQ(Save(kListKey, R"([{"Byte":5},{"Byte":6},{"Byte":7},{"Byte":8},{"Byte":9}])"), 0);
    auto writes = sim->Params().Writes();
    ASSERT_EQ(writes.back().records.size(), 3u);
    EXPECT_EQ(writes.back().records[2][8], 7);

    // This query delivers what was just saved, so record 1 now has Byte 6. The save after it has
    // one element and edits record 0 alone.
    ASSERT_EQ(Query(kListKey, 1000, answer), 0);
    ASSERT_EQ(Save(kListKey, R"([{"Byte":1,"Word":1}])"), 0);
    writes = sim->Params().Writes();
    ASSERT_EQ(writes.back().records.size(), 3u);
    EXPECT_EQ(writes.back().records[1][8], 6) << "as the last query delivered it";
}

TEST_F(ParamFlow, SavesWithBadTextOrWrongTypesSendNothingAndKeepTheHeldRecords)
{
    std::string answer;
    ASSERT_EQ(Query(kListKey, 1000, answer), 0);
    const char* bad[] = {
        "null", "", "[{", "{\"Byte\":1}", "7", "[7]", "[[1]]",
        R"([{"Byte":"1"}])",  R"([{"Byte":1},{"Word":-1}])", R"([{"Byte":1e12}])",
        R"([{"Byte":1},{"Byte":2},{"Text":["a"]}])", R"([{"Byte":{}}])", R"([{"Word":true},{"Text":{}}])",
    };
    // Several texts have a good first element and a bad later one. The edit of the good one must
    // not stay in the held records either, which the empty edit at the end proves by sending the
    // seeded records.
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Save(kListKey, text), -1);
    }
    EXPECT_TRUE(sim->Params().Writes().empty());
    // What is held is still what the device sent: an empty edit sends it back unchanged.
    ASSERT_EQ(Save(kListKey, "[]"), 0);
    const auto writes = sim->Params().Writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].records, records);
}

TEST_F(ParamFlow, RefusalsAnswerNoRightAndLeaveNothingToSave)
{
    std::string answer;
    sim->Params().Refuse(kQuery, kListKey, kNoRightAck);
    EXPECT_EQ(Query(kListKey, 1000, answer), -18);
    EXPECT_EQ(Save(kListKey, "[]"), -1) << "nothing held: never a zeroed record";

    // A refused defaults query counts as success with what came: an empty list.
    sim->Params().Refuse(kDefaults, kListKey, kNoRightAck);
    ASSERT_EQ(Query(kListKey, 1200, answer), 0);
    EXPECT_EQ(answer, "[]\n");
    EXPECT_EQ(Save(kListKey, "[]"), -1);
    EXPECT_TRUE(sim->Params().Writes().empty());

    // Any other refusal is a failure; a refused save is "no right".
    sim->Params().Refuse(kQuery, kListKey, 7);
    EXPECT_EQ(Query(kListKey, 1000, answer), -1);
    // Lifts the refusal and queries again so that records are held. Without them the saves below
    // would give -1 for lack of records, and the -18 of a refused save would never be reached.
    sim->Params().Refuse(kQuery, kListKey, 0);
    ASSERT_EQ(Query(kListKey, 1000, answer), 0);
    sim->Params().Refuse(kWrite, kListKey, kNoRightAck);
    EXPECT_EQ(Save(kListKey, "[]"), -18);
    sim->Params().Refuse(kWrite, kListKey, 1);
    EXPECT_EQ(Save(kListKey, "[]"), -1);
}

TEST_F(ParamFlow, DefaultsComeFromTheDefaultStore)
{
    // The default store holds one record where the current one holds three, so the answer shows
    // which store was read.
    sim->Params().SetDefaultRecords(kListKey, {Record16(42, 7, "def")});
    std::string answer;
    ASSERT_EQ(Query(kListKey, 1200, answer), 0);
    EXPECT_EQ(answer, "[{\"Byte\":42,\"Text\":\"def\",\"Word\":7,\"ch\":0}]\n");
    EXPECT_EQ(sim->Requests(kDefaults).size(), 1u);
    EXPECT_TRUE(sim->Requests(kQuery).empty());
}

TEST_F(ParamFlow, RecordsAreHeldPerDeviceAndGoWithTheDevice)
{
    Listener otherLogin;
    // Held by pointer so that the test can delete the device midway. The listener is declared
    // before it and so outlives it on any early return.
    auto other = std::make_unique<Device>();
    auto otherSim = wraptest::LoggedInDevice(devsim::SimDeviceKind::Nvr, 4, *other, otherLogin);
    ASSERT_TRUE(otherSim);
    otherSim->Params().SetRecords(kListKey, {Record16(8, 8, "B")});

    std::string answer;
    ASSERT_EQ(Query(kListKey, 1000, answer), 0);
    // Both devices are served by the same page object, so the page has to tell their records apart
    // by device.
    EXPECT_EQ(vn_set_param(other->handle, Request(kListKey, 2000).c_str(), "[]"), -1)
        << "device B never queried: nothing of A's goes to B";
    EXPECT_TRUE(otherSim->Params().Writes().empty());

    ASSERT_EQ(Query(other->handle, kListKey, 1000, answer), 0);
    ASSERT_EQ(Save(kListKey, "[]"), 0) << "A's records are still A's";
    ASSERT_EQ(sim->Params().Writes().size(), 1u);
    EXPECT_EQ(sim->Params().Writes()[0].records, records);
    ASSERT_EQ(vn_set_param(other->handle, Request(kListKey, 2000).c_str(), "[]"), 0);
    ASSERT_EQ(otherSim->Params().Writes().size(), 1u);
    EXPECT_EQ(otherSim->Params().Writes()[0].records, (std::vector<std::vector<uint8_t>>{Record16(8, 8, "B")}));

    ASSERT_EQ(gList->heldDevices(), 2u);
    other.reset();  // the wrapper deletes the device
    EXPECT_EQ(gList->heldDevices(), 1u);
}

TEST_F(ParamFlow, ASingleRecordPageReadsAndSavesItsRecordAsTheLeadingBlock)
{
    devsim::SimParamValue value;
    // Bytes 4 to 7 are 0x12345678 low byte first, which is 305419896, and byte 8 is the flag. The
    // last three bytes belong to no key and must come back in the save.
    value.record = {12, 0, 0, 0, 0x78, 0x56, 0x34, 0x12, 5, 0xAA, 0xBB, 0xCC};
    sim->Params().Set(kSingleKey, value);
    EXPECT_EQ(Save(kSingleKey, "{\"Flag\":1}"), -1) << "a save before any query";

    std::string answer;
    ASSERT_EQ(Query(kSingleKey, 1000, answer), 0);
    EXPECT_EQ(answer, "{\"Flag\":5,\"Value\":305419896}\n");
    EXPECT_EQ(Save(kSingleKey, "[1]"), -1);
    EXPECT_EQ(Save(kSingleKey, "{\"Flag\":\"1\"}"), -1);
    EXPECT_TRUE(sim->Params().Writes().empty());
    EXPECT_EQ(Save(kSingleKey, "{\"Flag\":257,\"Value\":1}"), -1) << "257 is no byte";
    ASSERT_EQ(Save(kSingleKey, "{\"Flag\":1,\"Value\":1}"), 0);
    const auto writes = sim->Params().Writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].lead, (std::vector<uint8_t>{12, 0, 0, 0, 1, 0, 0, 0, 1, 0xAA, 0xBB, 0xCC}));
    EXPECT_TRUE(writes[0].records.empty());

    // The page held a record until now, as the save above went through. A refused query drops it,
    // so old values can't be written back later.
    sim->Params().Refuse(kQuery, kSingleKey, kNoRightAck);
    EXPECT_EQ(Query(kSingleKey, 1000, answer), -18);
    EXPECT_EQ(Save(kSingleKey, "{}"), -1) << "a refused read leaves nothing to save";
    EXPECT_EQ(sim->Params().Writes().size(), 1u);
}

TEST_F(ParamFlow, ASingleRecordPageMayAskWithItsOwnBlockAndTakeTheLeadingRecord)
{
    sim->Params().SetRecords(kBlockKey, {}, {12, 0, 0, 0, 1, 0, 0, 0, 2, 0xAA, 0xBB, 0xCC});
    std::string answer;
    // Both types must reach the simulator as a kQuery request, hence two requests afterwards.
    for (const int type : {1000, 1200}) {
        ASSERT_EQ(Query(kBlockKey, type, answer), 0) << type;
        EXPECT_EQ(answer, "{\"Flag\":2,\"Value\":1}\n");
    }
    const auto sent = sim->Requests(kQuery);
    ASSERT_EQ(sent.size(), 2u) << "defaults are read as current values";
    EXPECT_EQ(sent[0].body, (std::vector<uint8_t>{12, 0, 0, 0, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}))
        << "the page's zeroed block with its length";
    ASSERT_EQ(Save(kBlockKey, "{\"Value\":3}"), 0);
    // "Flag" is missing from the save, so its 2 becomes 0, while the three bytes after it are
    // kept.
    EXPECT_EQ(sim->Params().Writes().back().lead, (std::vector<uint8_t>{12, 0, 0, 0, 3, 0, 0, 0, 0, 0xAA, 0xBB, 0xCC}));
}

TEST_F(ParamFlow, TheDispatchAnswersItsResultCodesOnARealPage)
{
    std::string answer;
    ASSERT_EQ(Query(kListKey, 1000, answer), 0);
    // The answer's length counts its line feed but not the NUL, so length + 1 is the smallest
    // buffer that takes it.
    const int length = int(answer.size());
    EXPECT_EQ(Query(kListKey, 1000, answer, length + 1), 0) << "fits with its NUL";
    EXPECT_EQ(Query(kListKey, 1000, answer, length), -6);

    // Counted before the bad requests, so that the check further down shows that none of them
    // reached the device.
    const std::size_t queries = sim->Requests(kQuery).size();
    for (const int type : {255, 299, 555, 899, -1, 1400}) {
        EXPECT_EQ(Query(kListKey, type, answer), -1) << type;
        EXPECT_EQ(Save(kListKey, "[]", type), -1) << type;
    }
    EXPECT_EQ(Query(kListKey, 300, answer), -1) << "no page answers by type";
    EXPECT_EQ(Query(506, 1000, answer), -11) << "no page under 506";
    char buffer[64];
    // Valid JSON without a "message" finds no page and gives -11. JSON that can't be read gives -3
    // before a page is looked for.
    EXPECT_EQ(vn_query_param(device.handle, "{\"type\":1000}", buffer, sizeof buffer), -11);
    EXPECT_EQ(vn_query_param(device.handle, "{\"message\":", buffer, sizeof buffer), -3);
    EXPECT_EQ(vn_query_param(nullptr, Request(kListKey, 1000).c_str(), buffer, sizeof buffer), -4);
    EXPECT_EQ(vn_set_param(nullptr, Request(kListKey, 2000).c_str(), "[]"), -4);
    EXPECT_EQ(Save(kReadOnlyKey, "[]"), -1) << "a page without a save";
    EXPECT_EQ(sim->Requests(kQuery).size(), queries) << "nothing sent";
    EXPECT_TRUE(sim->Requests(kWrite).empty());

    sim->Params().Refuse(kQuery, kListKey, kNoRightAck);
    EXPECT_EQ(Query(kListKey, 1000, answer), -18);
}

}  // namespace
