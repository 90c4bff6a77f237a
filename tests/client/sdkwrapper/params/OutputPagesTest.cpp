// The per-device pages of video output (807) and audio (581), and the restore-defaults page
// (521), against the simulated device: the block each query sends and answers, and the
// bytes each save sends back.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "PageTestSupport.h"

namespace {

using namespace pagetest;

// Each test plants a block in the simulated device, then checks the JSON a query gives and the
// exact bytes a save sends. Video output and audio keep the block they last read, and a save lays
// its JSON over that copy, so a query must succeed first. Restore-defaults has nothing to read and
// builds its block from the JSON alone. Bad input gives -1 and sends nothing, while a refusal by
// the device gives -18.
constexpr std::size_t kOutputBytes = 1216;
constexpr std::size_t kVoiceBytes = 24;

void SetBlock(devsim::CSimParamHandler& params, uint16_t command, const Bytes& block)
{
    devsim::SimParamValue value;
    value.record = block;
    params.Set(command, value);
}

TEST_F(PageDeviceTest, VideoOutputAsksWithItsOwnBlockAndAnswersOneObject)
{
    const Bytes block = Record(kOutputBytes, 3);
    SetBlock(Params(), 807, block);
    Json::Value answer;
    ASSERT_EQ(Query(device.handle, 807, 1200, answer), 0);
    EXPECT_EQ(Received(*sim, kDefaults, 807), 0u) << "current values even for a defaults request";
    const Bytes body = sim->Requests(kQuery).back().body;
    // Four bytes come before the block in the request body: 4 + 1216 = 1220. The block's own size
    // field is therefore at body offset 4, and everything from 8 on must be zero.
    ASSERT_EQ(body.size(), 4 + kOutputBytes) << "the request block is the page's own block";
    EXPECT_EQ(U32(body, 4), kOutputBytes);
    for (std::size_t i = 8; i < body.size(); ++i) ASSERT_EQ(body[i], 0) << i;

    ASSERT_TRUE(answer.isObject());
    EXPECT_EQ(answer["OutputDevFlag"].asUInt(), U32(block, 52));
    // Entries of four bytes start at offset 4, so entry 2 is at 12. The one-byte arrays further
    // down step by one instead.
    EXPECT_EQ(answer["UseMask"][2].asUInt(), U32(block, 4 + 8));
    EXPECT_EQ(answer["SplitModeMask"][3].asUInt(), U32(block, 36 + 12));
    EXPECT_EQ(answer["AutoSEQTime"][1].asUInt(), U32(block, 56 + 4));
    EXPECT_EQ(answer["transparency"][3].asUInt(), block[83]);
    EXPECT_EQ(answer["HDMIOverscan"].asUInt(), block[84]);
    EXPECT_EQ(answer["HideNCD"].asUInt(), block[85]);
    EXPECT_EQ(answer["SpotOutSplitModeMode"][1].asUInt(), block[87]);
    EXPECT_EQ(answer["IsEnFullScreen"][0].asUInt(), block[92]);
    EXPECT_EQ(answer["SpotPollFlag"][7].asUInt(), U32(block, 96 + 28));
    ASSERT_EQ(answer["VideoIndex"].size(), 4u);
    ASSERT_EQ(answer["VideoIndex"][1].size(), 256u);
    // Rows are 256 bytes long from offset 128, so row 1, column 5 is byte 128 + 256 + 5 = 389.
    EXPECT_EQ(answer["VideoIndex"][1][5].asUInt(), block[128 + 256 + 5]);
    EXPECT_EQ(answer["SpotOutSplitModeMask"][1].asUInt(), U32(block, 1156));
    EXPECT_EQ(answer["IsSpot"].asUInt(), block[1160]);
}

TEST_F(PageDeviceTest, VideoOutputSaveWritesItsKeysAndKeepsWhatItMustNotWrite)
{
    Json::Value answer;
    SetBlock(Params(), 807, Record(kOutputBytes, 3));
    EXPECT_EQ(Save(device.handle, 807, "{}"), -1) << "nothing held before a query";
    EXPECT_TRUE(Params().Writes().empty());

    Bytes block = Record(kOutputBytes, 3);
    // Recognisable values at the bytes of HideNCD and IsSpot, whose keys are removed below, to
    // show that they are kept and not zeroed.
    block[85] = 0x55;
    block[1160] = 0x66;
    SetBlock(Params(), 807, block);
    ASSERT_EQ(Query(device.handle, 807, 1000, answer), 0);
    answer.removeMember("HideNCD");
    answer.removeMember("IsSpot");
    answer.removeMember("SpotPollFlag");
    answer["UseMask"][0] = 1;  // reported by the device, never written
    answer["OutputDevFlag"] = 1;
    // The last cell of the last row, 128 + 3 * 256 + 255 = 1151, directly before
    // SpotOutSplitModeMask at 1152.
    answer["VideoIndex"][3][255] = 7;
    answer["SpotOutSplitModeMask"][0] = 9;
    ASSERT_EQ(Save(device.handle, 807, Text(answer)), 0);

    const auto writes = Params().Writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].command, 807);
    EXPECT_TRUE(writes[0].records.empty());
    const Bytes& sent = writes[0].lead;
    ASSERT_EQ(sent.size(), kOutputBytes);
    // The bytes that may differ: the edited cell, the four bytes of the edited mask and, added
    // next, SpotPollFlag at 96 to 127. The edits to UseMask and OutputDevFlag are left out, so
    // writing either would fail the check.
    std::set<std::size_t> allowed = {1151, 1152, 1153, 1154, 1155};
    for (std::size_t i = 96; i < 128; ++i) allowed.insert(i);
    for (std::size_t i : Differences(block, sent)) EXPECT_TRUE(allowed.count(i) != 0) << "byte " << i << " changed";
    EXPECT_EQ(sent[1151], 7);
    EXPECT_EQ(U32(sent, 1152), 9u);
    // A missing SpotPollFlag is cleared, unlike a missing HideNCD or IsSpot, which keeps the byte
    // that was read.
    for (std::size_t i = 96; i < 128; ++i) EXPECT_EQ(sent[i], 0) << "no SpotPollFlag stores zeros";
    EXPECT_EQ(sent[85], 0x55);
    EXPECT_EQ(sent[1160], 0x66);

    // The page still holds a block here, so -1 comes from the JSON: a negative byte, a number in
    // place of a row, a text in place of a number, or no object at all.
    for (const char* bad : {R"({"VideoIndex":[[-1]]})", R"({"VideoIndex":[5]})", R"({"HideNCD":"1"})", "[]", "null"}) {
        EXPECT_EQ(Save(device.handle, 807, bad), -1) << bad;
    }
    EXPECT_EQ(Params().Writes().size(), 1u);
}

TEST_F(PageDeviceTest, VoiceCtrlSendsItsAbilitiesBackUnchanged)
{
    Bytes block = Record(kVoiceBytes, 5);
    SetBlock(Params(), 581, block);
    Json::Value answer;
    ASSERT_EQ(Query(device.handle, 581, 1000, answer), 0);
    const std::pair<const char*, std::size_t> keys[] = {
        {"VoiceCtrl", 4},        {"MicInVolume", 5},        {"LineOutVolume", 6},        {"AdecEncoding", 7},
        {"AudioSampleRate", 10}, {"AudioSampleEnable", 11}, {"AdecEncodingSupport", 12},
    };
    for (const auto& k : keys) EXPECT_EQ(answer[k.first].asUInt(), block[k.second]) << k.first;
    EXPECT_EQ(answer.size(), std::size(keys));

    // The last two keys are abilities the device reports. Their 9 must be ignored, so bytes 11 and
    // 12 stay as read.
    ASSERT_EQ(Save(device.handle, 581, R"({"VoiceCtrl":1,"MicInVolume":200,"AudioSampleEnable":9,
        "AdecEncodingSupport":9})"),
              0);
    const Bytes sent = Params().Writes().back().lead;
    ASSERT_EQ(sent.size(), kVoiceBytes);
    EXPECT_EQ(sent[4], 1);
    EXPECT_EQ(sent[5], 200);
    // Settings left out of the JSON go out as zero, not as the values read before.
    for (std::size_t missing : {6, 7, 10}) EXPECT_EQ(sent[missing], 0) << missing;
    // Bytes 8, 9, 13 and 23 have no key, so only the held block can supply them.
    for (std::size_t kept : {8, 9, 11, 12, 13, 23}) EXPECT_EQ(sent[kept], block[kept]) << kept;

    Params().Refuse(kQuery, 581, kNoRightAck);
    EXPECT_EQ(Query(device.handle, 581, 1000, answer), -18);
    EXPECT_EQ(Save(device.handle, 581, "{}"), -1) << "a refused read holds nothing";
}

TEST_F(PageDeviceTest, DefaultparamSendsTheFlagsItIsGiven)
{
    struct Case {
        const char* text;
        int result;
        Bytes record;  // empty: nothing sent
    };
    // The record starts with its own size, 24, and the flags begin at byte 4; NetworkSet_flag is
    // the third, at byte 6.
    Bytes network(24, 0);
    network[0] = 24;
    network[6] = 1;
    // An empty object is a valid save: the record is sent with no flag set.
    Bytes none(24, 0);
    none[0] = 24;
    Bytes all = none;
    // Bytes 4 to 11 are the eight set flags, where true counts as 1, and byte 12 is Pairing_flag
    // at its largest value, 255. The unknown key "Other" must leave no trace.
    for (std::size_t i = 4; i < 13; ++i) all[i] = uint8_t(i == 12 ? 255 : 1);
    const Case cases[] = {
        {R"({"NetworkSet_flag": 1})", 0, network},
        {"{}", 0, none},
        {R"({"DisplaySet_flag":1,"RecordSet_flag":1,"NetworkSet_flag":1,"AlarmSet_flag":1,"DeviceSet_flag":1,
            "SystemSet_flag":1,"AdvanceSet_flag":1,"IntelligentSet_flag":true,"Pairing_flag":255,"Other":7})",
         0, all},
        {R"({"Pairing_flag":300})", -1, {}},  // wider than its byte: refused, never cut
        {"null", -1, {}},
        {"{", -1, {}},
        {"[1]", -1, {}},
        {R"({"Pairing_flag":"1"})", -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Writes add up over the cases, so each one is measured against the count just before it.
        const std::size_t before = Params().Writes().size();
        EXPECT_EQ(Save(device.handle, 521, c.text), c.result);
        const auto writes = Params().Writes();
        if (c.record.empty()) {
            EXPECT_EQ(writes.size(), before);
            continue;
        }
        ASSERT_EQ(writes.size(), before + 1);
        EXPECT_EQ(writes.back().command, 521);
        EXPECT_EQ(writes.back().lead, c.record);
        EXPECT_TRUE(writes.back().records.empty());
    }
    Json::Value answer;
    EXPECT_EQ(Query(device.handle, 521, 1000, answer), -1) << "save only";
    EXPECT_EQ(Query(device.handle, 521, 1200, answer), -1);
    Params().Refuse(kWrite, 521, kNoRightAck);
    // The same text succeeded in the table above, so this failure is the device's refusal.
    EXPECT_EQ(Save(device.handle, 521, "{}"), -18);
}

}  // namespace
