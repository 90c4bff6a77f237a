// The two store forms of the alarm kit against the simulated device, on small pages of their
// own: the fixed form (always N records, held per device, refusals holding nothing) and the
// list with a head record (head and records read together and sent back together).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AlarmFields.h"
#include "AlarmFixedPage.h"
#include "AlarmHeadListPage.h"
#include "CVNDevice.h"
#include "PageTestSupport.h"

// Named apart: the test sources are compiled in batches.
namespace alarmstoreforms {

using namespace pagetest;

// Each page gets its own command number, which WritesOf uses to pick its writes out of the
// device's log.
constexpr uint16_t kFixedCommand = 3001;
constexpr uint16_t kHeadCommand = 3002;

// Both pages use these fields on 16-byte records: a byte at offset 8, and the size word at offset
// 0. The size is shown in answers but not taken from a save, so a caller cannot change it and need
// not send it.
constexpr vnparam::AlarmField kFields[] = {vnparam::alarm_byte(8, "v"), vnparam::alarm_mask(0, "size",
                                                                                              vnparam::AlarmSave::AnswerOnly)};

// The smallest page of the fixed form: 16-byte records, always three of them. The base does the
// reading, holding and sending, and calls these two overrides to turn one record into JSON and
// back. "ch" comes from the record's position, not from its bytes.
class FixedPage : public vnparam::AlarmFixedPage<16, 3> {
public:
    FixedPage() : AlarmFixedPage(kFixedCommand) {}

protected:
    Json::Value toJson(const Record& record, int index) const override
    {
        Json::Value out(Json::objectValue);
        out["ch"] = index;
        vnparam::AlarmFields::toJson(record, kFields, out);
        return out;
    }
    void fromJson(vnparam::ParamJsonIn& in, Record& record, int) const override
    {
        vnparam::AlarmFields::fromJson(in, kFields, record);
    }
};

// The list form with a 12-byte head and 16-byte records. Besides the two record conversions it
// supplies answerOf and writeSave, which join head and list into one JSON object, so the answer is
// an object and not an array.
class HeadPage : public vnparam::AlarmHeadListPage<12, 16> {
public:
    HeadPage() : AlarmHeadListPage(kHeadCommand) {}

protected:
    Json::Value toJson(const Record& record, int) const override
    {
        Json::Value out(Json::objectValue);
        vnparam::AlarmFields::toJson(record, kFields, out);
        return out;
    }
    void fromJson(vnparam::ParamJsonIn& in, Record& record, int) const override
    {
        vnparam::AlarmFields::fromJson(in, kFields, record);
    }
    Json::Value answerOf(const Head& head, const std::vector<Record>& records) const override
    {
        Json::Value out(Json::objectValue);
        // One byte of the head is exposed. The other eleven have no key and must survive a save
        // from the held head.
        out["head"] = head[8];
        out["list"] = Json::Value(Json::arrayValue);
        for (std::size_t i = 0; i < records.size(); ++i) out["list"].append(toJson(records[i], int(i)));
        return out;
    }
    bool writeSave(const Json::Value& root, Head& head, std::vector<Record>& records) const override
    {
        // The reader looks members up by name, so any other kind of root is turned away first.
        if (!root.isObject()) return false;
        vnparam::ParamJsonIn in(root);
        head[8] = uint8_t(in.asInt("head"));
        // The first ok() stops on a bad "head" before the list is touched, and the second catches
        // a "list" of the wrong type or a bad value in it. Returning false makes the save fail and
        // nothing is sent.
        return in.ok() && writeList(in.array("list"), records) && in.ok();
    }
};

// Drives the pages directly through QueryAll and SaveAll, not through the message interface, so
// the tests see the store's own result codes and answer texts.
class AlarmStoreFormsTest : public PageDeviceTest {
protected:
    CVNDevice* Dev() { return CVNDevice::get_device(device.handle); }
    // Filters the device's write log by command, so writes of other commands cannot disturb the
    // counts.
    std::vector<devsim::SimParamWrite> WritesOf(uint16_t command)
    {
        std::vector<devsim::SimParamWrite> out;
        for (const auto& w : Params().Writes()) {
            if (w.command == command) out.push_back(w);
        }
        return out;
    }
};

TEST_F(AlarmStoreFormsTest, FixedFormAnswersNRecordsAndSendsThemAll)
{
    FixedPage page;
    page.set_device(Dev());
    EXPECT_EQ(page.SaveAll("[{\"v\":1}]"), CParamBase::kSaveFailed) << "nothing held yet";
    EXPECT_TRUE(WritesOf(kFixedCommand).empty());

    // The device delivers two records for a page of three, so the third must be made up by the
    // page.
    Params().SetRecords(kFixedCommand, Records(16, 2));
    const std::string answer = page.QueryAll(false);
    Json::Value parsed = wraptest::Parse(answer.c_str());
    ASSERT_EQ(parsed.size(), 3u) << answer;
    EXPECT_EQ(parsed[2]["v"].asInt(), 0);
    EXPECT_EQ(parsed[2]["size"].asUInt(), 16u) << "an undelivered record is zeroed with its size set";
    EXPECT_EQ(parsed[1]["v"].asInt(), Records(16, 2)[1][8]);

    // Cut to eight bits, 300 would become 44. The save is refused instead, and the held records
    // stay usable for the next one.
    EXPECT_EQ(page.SaveAll("[{\"v\":300}]"), CParamBase::kSaveFailed) << "300 is no byte";
    ASSERT_EQ(page.SaveAll("[{\"v\":44}]"), CParamBase::kSaveDone);
    const auto writes = WritesOf(kFixedCommand);
    ASSERT_EQ(writes.size(), 1u);
    // One element was given, yet three records go out: the two beyond the array are sent as held,
    // including the one the device never delivered.
    ASSERT_EQ(writes[0].records.size(), 3u);
    Bytes first = Records(16, 2)[0];
    first[8] = 44;
    EXPECT_EQ(writes[0].records[0], first);
    EXPECT_EQ(writes[0].records[1], Records(16, 2)[1]);
    Bytes zero(16, 0);
    PutU32(zero, 0, 16);
    EXPECT_EQ(writes[0].records[2], zero);

    // A refused defaults read still answers three records, but the earlier held ones are dropped,
    // so even an empty save fails. A refused plain read differs in its answer: the text
    // "no_right".
    Params().Refuse(kDefaults, kFixedCommand, kNoRightAck);
    parsed = wraptest::Parse(page.QueryAll(true).c_str());
    EXPECT_EQ(parsed.size(), 3u);
    EXPECT_EQ(page.SaveAll("[]"), CParamBase::kSaveFailed) << "a refused read holds nothing";
    Params().Refuse(kQuery, kFixedCommand, kNoRightAck);
    EXPECT_EQ(page.QueryAll(false), "no_right");
    EXPECT_EQ(WritesOf(kFixedCommand).size(), 1u);
}

TEST_F(AlarmStoreFormsTest, HeadAndRecordsAreReadAndSentTogether)
{
    HeadPage page;
    page.set_device(Dev());
    Bytes head = Record(12, 9);
    Params().SetRecords(kHeadCommand, Records(16, 2), head);
    const Json::Value parsed = wraptest::Parse(page.QueryAll(false).c_str());
    EXPECT_EQ(parsed["head"].asInt(), head[8]);
    EXPECT_EQ(parsed["list"].size(), 2u);

    // The first list element is empty and the second names "v". A missing "v" writes 0 rather than
    // keeping the device's byte, as the check of records[0][8] shows.
    ASSERT_EQ(page.SaveAll(R"({"head":7,"list":[{},{"v":2}]})"), CParamBase::kSaveDone);
    const auto writes = WritesOf(kHeadCommand);
    ASSERT_EQ(writes.size(), 1u);
    head[8] = 7;
    // Only byte 8 of the lead may differ from the head that was read.
    EXPECT_EQ(writes[0].lead, head);
    ASSERT_EQ(writes[0].records.size(), 2u);
    EXPECT_EQ(writes[0].records[0][8], 0);
    EXPECT_EQ(writes[0].records[1][8], 2);

    // A string where the head's number belongs fails the save while head and records are held.
    EXPECT_EQ(page.SaveAll(R"({"head":"x"})"), CParamBase::kSaveFailed);
    Params().Refuse(kQuery, kHeadCommand, kNoRightAck);
    EXPECT_EQ(page.QueryAll(false), "no_right");
    // The same form of save as the successful one, now failing because the refused read left
    // nothing held.
    EXPECT_EQ(page.SaveAll(R"({"head":7,"list":[]})"), CParamBase::kSaveFailed);
    EXPECT_EQ(WritesOf(kHeadCommand).size(), 1u);
}

}  // namespace alarmstoreforms
