// The DNS and address filter pages against the simulated device: the DDNS account (512), the
// filter table (809), the filter list of a head and entries (547) with its text read, and
// the black and white lists (863). What each query asks and answers, what each save sends,
// how a refused read or write is reported, and that bad input sends nothing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IPFilter.h"
#include "PageTestKit.h"
#include "SimSystemRecords.h"

// Named apart: the test sources are compiled in batches.
namespace filter_pages {

using namespace pagetest;

// A type-900 request with its data, through the exported call.
int QueryData(void* device, int message, const std::string& data, Json::Value& answer)
{
    // The caller's data goes in as a string, so JSON text travels inside JSON text and malformed
    // data still makes a well-formed request. That lets a test hand over something like "not json"
    // and see how the page itself takes it.
    Json::Value request;
    request["message"] = message;
    request["type"] = 900;
    request["data"] = data;
    std::vector<char> buffer(1 << 20, '\0');
    const int result = vn_query_param(device, Text(request).c_str(), buffer.data(), int(buffer.size()));
    // Only a result of 0 leaves text worth parsing. On any other result the answer is reset to
    // null, so a caller cannot mistake values of an earlier query for this one's.
    answer = result == 0 ? wraptest::Parse(buffer.data()) : Json::Value();
    return result;
}

// The DDNS record with texts in every text field; the last three fill their fields.
Bytes DnsRecord()
{
    // Bytes not overwritten below keep their seeded values. The tests therefore compare the
    // numeric fields (112, 116, 119, 168, 172) with the record itself and not with fixed numbers.
    Bytes r = Record(304, 3);
    devsim::SimPutText(r, 4, 36, "cam.example.net");
    devsim::SimPutText(r, 40, 36, "ddns-user");
    devsim::SimPutText(r, 76, 36, "ddns-secret-pw");
    // Twelve characters in a 12-byte field leave no room for a terminating zero, so a reader that
    // ignores the width would run on into the text at 132. The two texts after it work the same
    // way: 132 + 36 = 168 is where a number starts, and 176 + 128 = 304 is the end of the record.
    devsim::SimPutText(r, 120, 12, "ID-123456789");
    devsim::SimPutText(r, 132, 36, std::string(36, 'K'));
    devsim::SimPutText(r, 176, 128, std::string(128, 'u'));
    return r;
}

class FilterPagesTest : public PageDeviceTest {};

// One read serves every save in this test. The later saves are compared with the seeded record, so
// a byte that drifts in any of them shows up.
TEST_F(FilterPagesTest, DnsRoundTripsAndWritesOptionalKeysOnlyWhenPresent)
{
    const Bytes seeded = DnsRecord();
    SetSingle(Params(), 512, seeded);
    Json::Value answer;
    ASSERT_EQ(Query(device.handle, 512, 1000, answer), 0);
    EXPECT_EQ(answer["HostName"], "cam.example.net");
    EXPECT_EQ(answer["UserPW"], "ddns-secret-pw");
    EXPECT_EQ(answer["DDNSID"], "ID-123456789");
    EXPECT_EQ(answer["P2pKeyID"], std::string(36, 'K'));
    EXPECT_EQ(answer["UserUrl"], std::string(128, 'u'));
    EXPECT_EQ(answer["DDNSUseFlag"].asUInt(), U32(seeded, 112));
    EXPECT_EQ(answer["extendDDNS"].asUInt(), U32(seeded, 168));
    EXPECT_EQ(answer["ServerAddr"], seeded[116]);
    EXPECT_EQ(answer["c112UseLoginFlag"], seeded[119]);
    EXPECT_EQ(answer["IpType"], seeded[172]);

    ASSERT_EQ(Save(device.handle, 512, Text(answer)), 0);
    ASSERT_EQ(Params().Writes().size(), 1u);
    EXPECT_EQ(Params().Writes()[0].lead, seeded) << "an unchanged save sends the record as read";

    // Read-only keys are never written; absent optional keys keep the device's bytes.
    Json::Value edited = answer;
    edited["DDNSID"] = "ID-1234567890";  // 13 characters: refused, never cut
    EXPECT_EQ(Save(device.handle, 512, Text(edited)), -1);
    edited["DDNSID"] = "ID-123456789";  // 12: fills its field
    // This key and "P2pKeyID" get new values only to prove they are ignored: the comparison below
    // allows no change at 112 or in 132 to 167.
    edited["DDNSUseFlag"] = 1;
    edited["P2pKeyID"] = "x";
    // 257 is 0x101, whose low byte is 1, the same value the valid save below uses. A truncating
    // write would look correct in the record, so only the return code and the write count can tell
    // the two apart.
    edited["UseDDNS"] = 257;
    // The three removed keys follow two rules. "IpType" and "UserUrl" are optional, so bytes 172
    // and 176 to 303 must stay; "UserName" is not, so its field at 40 is emptied.
    edited.removeMember("IpType");
    edited.removeMember("UserUrl");
    edited.removeMember("UserName");
    EXPECT_EQ(Save(device.handle, 512, Text(edited)), -1) << "257 does not fit its byte: refused, not cut";
    // Still the single write of the unchanged save: this covers both refusals above, the
    // 13-character text and the 257.
    ASSERT_EQ(Params().Writes().size(), 1u);
    edited["UseDDNS"] = 1;
    ASSERT_EQ(Save(device.handle, 512, Text(edited)), 0);
    const Bytes sent = Params().Writes().back().lead;
    // The permitted changes are the emptied user name (40 to 75), the ID field (120 to 131) and
    // the switch at 117. Any other differing index means a read-only or absent key was written.
    for (std::size_t i : Differences(seeded, sent)) {
        EXPECT_TRUE((i >= 40 && i < 76) || (i >= 120 && i < 132) || i == 117) << "byte " << i << " changed";
    }
    EXPECT_EQ(std::string(sent.begin() + 120, sent.begin() + 132), "ID-123456789");
    EXPECT_EQ(sent[117], 1);
    EXPECT_EQ(devsim::SimFieldText(sent, 40, 36), "") << "a missing text is written empty";

    // A present "IpType" and "UserUrl" are written.
    edited["IpType"] = 2;
    edited["UserUrl"] = "http://x";
    ASSERT_EQ(Save(device.handle, 512, Text(edited)), 0);
    EXPECT_EQ(Params().Writes().back().lead[172], 2);
    // The field held 128 'u' characters before. Reading back just the short text shows that it is
    // properly ended and no old characters follow it.
    EXPECT_EQ(devsim::SimFieldText(Params().Writes().back().lead, 176, 128), "http://x");
}

// These two pages answer a refused read with 0 and a zeroed record, while the filter list (547)
// reports the same refusal as -18. A caller of 512 or 863 learns of it only when the following
// save fails.
TEST_F(FilterPagesTest, DnsAndListReadDefaultsAndTakeARefusedReadAsTheClearedRecord)
{
    for (const uint16_t command : {uint16_t(512), uint16_t(863)}) {
        SCOPED_TRACE(command);
        const Bytes record = Record(command == 512 ? 304 : 5136, 1);
        SetSingle(Params(), command, record);
        devsim::SimParamValue defaults;
        defaults.record = Record(record.size(), 9);
        Params().SetDefault(command, defaults);
        Json::Value answer;
        ASSERT_EQ(Query(device.handle, command, 1200, answer), 0);
        // For these two commands type 1200 sends a defaults request of its own and no ordinary
        // read. The pages 809 and 547 differ: there the same type is answered from the current
        // values.
        EXPECT_EQ(Received(*sim, kDefaults, command), 1u);
        EXPECT_EQ(Received(*sim, kQuery, command), 0u);

        Params().Refuse(kQuery, command, kNoRightAck);
        ASSERT_EQ(Query(device.handle, command, 1000, answer), 0) << "taken as read";
        const char* key = command == 512 ? "ServerAddr" : "EnableIPFilter";
        EXPECT_EQ(answer[key], 0) << "the cleared record";
        // The zeroed answer is for display only. No record from the device stands behind it, so
        // writing it back would overwrite real settings with zeros; the save has to fail instead.
        EXPECT_EQ(PageSave(device.handle, command, Text(answer)), CParamBase::kSaveFailed) << "nothing held";
        // On the second pass this also relies on the refused writes of the first pass not being
        // recorded.
        EXPECT_TRUE(Params().Writes().empty());
        // An acknowledgement of 0 lifts the refusal. The read that follows has to succeed, or the
        // save after it would fail for want of a record and never reach the refused write.
        Params().Refuse(kQuery, command, 0);

        ASSERT_EQ(Query(device.handle, command, 1000, answer), 0);
        Params().Refuse(kWrite, command, kNoRightAck);
        EXPECT_EQ(PageSave(device.handle, command, Text(answer)), CParamBase::kSaveNoRight);
        // The page's own "no right" result reaches the caller of the exported save as -18,
        // distinct from the -1 given for bad input or a missing record.
        EXPECT_EQ(Save(device.handle, command, Text(answer)), -18);
        Params().Refuse(kWrite, command, 0);
    }
}

// The filter table with `rowNum` in its count and distinct bytes everywhere else.
Bytes FilterRecord(int32_t rowNum)
{
    // Layout the tests count on: the row count at 4, sixteen rows of 16 bytes from 8, then one
    // type byte per row from 264 (8 + 16 * 16), the enable byte at 280 and the mode at 281.
    Bytes r = Record(304, 5);
    PutU32(r, 4, uint32_t(rowNum));
    return r;
}

TEST_F(FilterPagesTest, FilterTableRowsFollowRowNumWithinTheSixteenOfTheRecord)
{
    // `rowNum` is what the device claims, `rows` how many rows the answer lists and `answered` the
    // "RowNum" it shows. They part at the edges: -2 is shown as it is but lists no rows, while 40
    // is cut to 16 in both.
    struct Case {
        int32_t rowNum;
        std::size_t rows;
        int answered;
    };
    for (const Case c : {Case{3, 3, 3}, Case{0, 0, 0}, Case{-2, 0, -2}, Case{16, 16, 16}, Case{40, 16, 16}}) {
        SCOPED_TRACE(c.rowNum);
        const Bytes seeded = FilterRecord(c.rowNum);
        SetSingle(Params(), 809, seeded);
        Json::Value answer;
        ASSERT_EQ(Query(device.handle, 809, 1000, answer), 0);
        EXPECT_EQ(answer["RowNum"], c.answered);
        ASSERT_EQ(answer["RowsData"].size(), c.rows);
        EXPECT_EQ(answer["FilterEnable"], seeded[280]);
        EXPECT_EQ(answer["FilterMode"], seeded[281]);
        for (Json::ArrayIndex r = 0; r < c.rows; ++r) {
            // A row's type lies apart from its address. For row 2 the type is at 264 + 2 = 266,
            // while its last address byte is at 8 + 32 + 7 = 47.
            EXPECT_EQ(answer["RowsData"][r]["Type"], seeded[264 + r]);
            // Only the first 8 of a row's 16 bytes are handed out; the other 8 must survive a save
            // untouched.
            ASSERT_EQ(answer["RowsData"][r]["AddressArr"].size(), 8u);
            EXPECT_EQ(answer["RowsData"][r]["AddressArr"][7], seeded[8 + 16 * r + 7]);
        }
        // Saved back: the count becomes the rows handed out; every byte else stays.
        ASSERT_EQ(Save(device.handle, 809, Text(answer)), 0);
        Bytes expected = seeded;
        // A claimed -2 goes back as 0 and a claimed 40 as 16; for the other cases this changes
        // nothing.
        PutU32(expected, 4, uint32_t(c.rows));
        EXPECT_EQ(Params().Writes().back().lead, expected);
    }
}

// The saves build on one another: each starts from the record the previous one sent, so their
// order matters to the values expected below.
TEST_F(FilterPagesTest, FilterTableSaveWritesTheGivenRowsAndNoMoreThanSixteen)
{
    const Bytes seeded = FilterRecord(2);
    SetSingle(Params(), 809, seeded);
    Json::Value answer;
    ASSERT_EQ(Query(device.handle, 809, 1200, answer), 0);
    EXPECT_EQ(Received(*sim, kDefaults, 809), 0u) << "defaults are the current values";

    // Twenty rows: sixteen are written, the count says sixteen, the switch after the row
    // types is the saved one and not a seventeenth row's type.
    Json::Value rows(Json::arrayValue);
    for (int r = 0; r < 20; ++r) {
        Json::Value row;
        // Types run to 119 and address bytes to 19 * 8 + 7 = 159. All fit a byte, so the save
        // cannot be refused for its range and only the number of rows is tested.
        row["Type"] = 100 + r;
        for (int k = 0; k < 8; ++k) row["AddressArr"].append(r * 8 + k);
        rows.append(row);
    }
    answer["RowsData"] = rows;
    answer["FilterEnable"] = 7;
    ASSERT_EQ(Save(device.handle, 809, Text(answer)), 0);
    Bytes sent = Params().Writes().back().lead;
    EXPECT_EQ(U32(sent, 4), 16u);
    EXPECT_EQ(sent[264 + 15], 115);
    // A seventeenth row would put its type, 116, at 264 + 16 = 280, right on the enable byte.
    EXPECT_EQ(sent[280], 7);
    EXPECT_EQ(sent[8 + 16 * 15 + 7], 127);
    for (std::size_t r = 0; r < 16; ++r) {
        // Row r keeps its reserved bytes at 16 + 16r to 23 + 16r; for row 15 that is 256 to 263,
        // just before the types.
        for (std::size_t i = 16 + 16 * r; i < 24 + 16 * r; ++i) EXPECT_EQ(sent[i], seeded[i]) << "reserved " << i;
    }

    // One short row and none: the count follows, rows beyond keep their bytes, missing
    // address bytes are zero.
    Json::Value one;
    one["FilterEnable"] = 1;
    one["FilterMode"] = 2;
    one["RowsData"][0]["Type"] = 9;
    one["RowsData"][0]["AddressArr"].append(10);
    ASSERT_EQ(Save(device.handle, 809, Text(one)), 0);
    sent = Params().Writes().back().lead;
    EXPECT_EQ(U32(sent, 4), 1u);
    EXPECT_EQ(sent[264], 9);
    // The previous save left 0 to 7 in these bytes, so the zeros show that a short address is
    // filled up and not merged with the old one.
    EXPECT_EQ(Bytes(sent.begin() + 8, sent.begin() + 16), (Bytes{10, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(sent[265], 101) << "row 1 keeps what the last save sent";
    // Leaving out "RowsData" is accepted and means no rows. Only the count drops to 0; the stored
    // rows are not erased.
    ASSERT_EQ(Save(device.handle, 809, R"({"FilterEnable": 1})"), 0);
    EXPECT_EQ(U32(Params().Writes().back().lead, 4), 0u);
    EXPECT_EQ(Params().Writes().back().lead[264], 9) << "no rows: every row as it was";
}

// A filter list of `entries` (first address bytes as given) after a head with switch 1.
void SetFilterList(devsim::CSimParamHandler& params, const std::vector<uint8_t>& firstBytes, Bytes& head,
                   std::vector<Bytes>& entries)
{
    // `head` and `entries` are also handed back, so that a test can compare what is sent with what
    // the device held.
    head = Record(8, 2);
    entries.clear();
    for (std::size_t i = 0; i < firstBytes.size(); ++i) {
        Bytes entry = Record(16, int(10 + i));
        // Byte 8 is the first address byte, and a zero there is what marks an entry as not in use.
        entry[8] = firstBytes[i];
        entries.push_back(entry);
    }
    devsim::SimParamValue value;
    value.record = head;
    value.elements = entries;
    value.list = true;
    params.Set(547, value);
}

TEST_F(FilterPagesTest, IpFilterCountEndsAtTheFirstEntryNotInUse)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> firstBytes;
        unsigned count;
    };
    const Case cases[] = {
        {"every entry in use", {192, 10, 172}, 3},
        {"an entry not in use between entries in use", {192, 0, 10, 172}, 1},
        {"the last entry not in use", {192, 10, 0}, 2},
        {"no entries", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes head;
        std::vector<Bytes> entries;
        SetFilterList(Params(), c.firstBytes, head, entries);
        Json::Value answer;
        ASSERT_EQ(Query(device.handle, 547, 1200, answer), 0) << "defaults are the current values";
        EXPECT_EQ(U32(sim->Requests(kQuery).back().body, 8), 0xFFFFFFFFu) << "every channel asked";
        EXPECT_EQ(answer["Count"].asUInt(), c.count);
        EXPECT_EQ(answer["FilterSwitch"], head[4]);
        // This has to come before the next line: indexing a non-const Json::Value adds a missing
        // key as null. With a count of 0 the save below therefore sends "IpInfo" as null, and that
        // must be accepted as an empty list.
        EXPECT_EQ(answer.isMember("IpInfo"), c.count != 0);
        EXPECT_EQ(answer["IpInfo"].size(), c.count);
        for (Json::ArrayIndex i = 0; i < c.count; ++i) {
            // The address takes bytes 8 to 11 of an entry and the enable byte follows at 12.
            EXPECT_EQ(answer["IpInfo"][i]["IPAddr_0"], entries[i][8]);
            EXPECT_EQ(answer["IpInfo"][i]["IPAddr_3"], entries[i][11]);
            EXPECT_EQ(answer["IpInfo"][i]["Enable"], entries[i][12]);
        }

        // Saved back: the head and every entry go out; the listed ones as read, the rest
        // marked not in use by their first address byte alone.
        ASSERT_EQ(Save(device.handle, 547, Text(answer)), 0);
        const auto write = Params().Writes().back();
        EXPECT_EQ(write.lead, head);
        ASSERT_EQ(write.records.size(), entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            Bytes expected = entries[i];
            // With first bytes 192, 0, 10, 172 the count is 1, so entries 1 to 3 go out with a
            // zero at byte 8, including the two the device had in use behind the gap. Their other
            // bytes stay.
            if (i >= c.count) expected[8] = 0;
            EXPECT_EQ(write.records[i], expected) << "entry " << i;
        }
    }
}

TEST_F(FilterPagesTest, IpFilterSaveWritesByPositionAndIgnoresElementsPastTheList)
{
    Bytes head;
    std::vector<Bytes> entries;
    SetFilterList(Params(), {1, 2, 3}, head, entries);
    Json::Value answer;
    ASSERT_EQ(Query(device.handle, 547, 1000, answer), 0);
    Json::Value saved;
    saved["FilterSwitch"] = 5;
    saved["IpInfo"][0] = Json::Value(Json::objectValue);
    saved["IpInfo"][0]["IPAddr_0"] = -64;  // never its low byte
    saved["IpInfo"][0]["IPAddr_1"] = 168;
    saved["IpInfo"][0]["Enable"] = 1;
    const std::size_t before = Params().Writes().size();
    // The low byte of -64 is 192, the very value set next, so a truncated write would pass for a
    // correct one. The whole save is refused, not just the one field.
    EXPECT_EQ(PageSave(device.handle, 547, Text(saved)), CParamBase::kSaveFailed);
    saved["IpInfo"][0]["IPAddr_0"] = 192;
    // 261 has the low byte 5, again the value that is valid.
    saved["FilterSwitch"] = 256 + 5;
    EXPECT_EQ(PageSave(device.handle, 547, Text(saved)), CParamBase::kSaveFailed);
    EXPECT_EQ(Params().Writes().size(), before) << "nothing sent";
    saved["FilterSwitch"] = 5;
    ASSERT_EQ(PageSave(device.handle, 547, Text(saved)), CParamBase::kSaveDone);
    auto write = Params().Writes().back();
    EXPECT_EQ(write.lead[4], 5);
    ASSERT_EQ(write.records.size(), 3u);
    // "IPAddr_2" and "IPAddr_3" were not given and are written as zero, unlike the entries without
    // an element, which lose only byte 8.
    EXPECT_EQ(Bytes(write.records[0].begin() + 8, write.records[0].begin() + 13), (Bytes{192, 168, 0, 0, 1}));
    for (std::size_t i = 1; i < 3; ++i) {
        for (std::size_t b : Differences(entries[i], write.records[i])) EXPECT_EQ(b, 8u) << "entry " << i;
        EXPECT_EQ(write.records[i][8], 0);
    }
    // Elements beyond the list are ignored: still three entries.
    for (int i = 0; i < 6; ++i) saved["IpInfo"][i]["IPAddr_0"] = 9;
    ASSERT_EQ(Save(device.handle, 547, Text(saved)), 0);
    // Six elements meet three entries. The surplus is dropped without failing the save, since the
    // list's length comes from the device and not from the text.
    EXPECT_EQ(Params().Writes().back().records.size(), 3u);
}

// Channel 0, or no channel, asks with just the low 16 bits of the first mask word set. Any other
// number, negative ones included, asks with all eight words full.
TEST_F(FilterPagesTest, IpFilterTextReadAsksTheMaskItsChannelChooses)
{
    Bytes head;
    std::vector<Bytes> entries;
    SetFilterList(Params(), {1, 2}, head, entries);
    struct Case {
        const char* data;
        uint32_t firstWord, otherWords;
    };
    const Case cases[] = {{R"({"ch": 0})", 0xFFFFu, 0},
                          {"{}", 0xFFFFu, 0},
                          {R"({"ch": 3})", 0xFFFFFFFFu, 0xFFFFFFFFu},
                          {R"({"ch": -1})", 0xFFFFFFFFu, 0xFFFFFFFFu}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        Json::Value answer;
        ASSERT_EQ(QueryData(device.handle, 547, c.data, answer), 0);
        EXPECT_EQ(answer["Count"], 2);
        const Bytes body = sim->Requests(kQuery).back().body;
        ASSERT_EQ(body.size(), 40u);
        // The word at 4 holds the length from itself to the end of the body: 40 - 4 = 36, made up
        // of its own 4 bytes and 32 bytes of mask.
        EXPECT_EQ(U32(body, 4), 36u);
        EXPECT_EQ(U32(body, 8), c.firstWord);
        for (std::size_t at = 12; at < 40; at += 4) EXPECT_EQ(U32(body, at), c.otherWords) << at;
    }
    const std::size_t asked = Received(*sim, kQuery, 547);
    // An empty object is accepted above, but null and an array are not. A channel must be a number
    // within range: "1" has the wrong type and 1.0e12 does not fit 32 bits.
    for (const char* bad : {"null", "not json", R"({"ch": "1"})", R"({"ch": 1.0e12})", "[1]"}) {
        Json::Value answer;
        EXPECT_EQ(QueryData(device.handle, 547, bad, answer), -1) << bad;
    }
    EXPECT_EQ(Received(*sim, kQuery, 547), asked) << "a bad request asks nothing";
}

TEST_F(FilterPagesTest, IpFilterRefusalsAndSavesWithoutARead)
{
    EXPECT_EQ(PageSave(device.handle, 547, R"({"FilterSwitch": 1})"), CParamBase::kSaveFailed) << "nothing read";
    Bytes head;
    std::vector<Bytes> entries;
    SetFilterList(Params(), {1}, head, entries);
    Json::Value answer;
    ASSERT_EQ(Query(device.handle, 547, 1000, answer), 0);
    Params().Refuse(kWrite, 547, kNoRightAck);
    EXPECT_EQ(PageSave(device.handle, 547, Text(answer)), CParamBase::kSaveNoRight);
    EXPECT_EQ(Save(device.handle, 547, Text(answer)), -18);

    Params().Refuse(kQuery, 547, kNoRightAck);
    std::string text;
    EXPECT_EQ(Query(device.handle, 547, 1000, answer, &text), -18);
    // The successful read earlier in this test had left a record to save from. The refused read
    // drops it, so a save cannot fall back on outdated entries.
    EXPECT_EQ(Save(device.handle, 547, R"({"FilterSwitch": 1})"), -1) << "a refused read holds nothing";
    EXPECT_TRUE(Params().Writes().empty());
}

// The lists with every range set from the seed, and both counts.
Bytes ListRecord()
{
    // After a 16-byte head come two lists of 64 ranges of 40 bytes: the first from 16 to 2575, the
    // second from 2576 to 5135. A range holds 16 bytes of start address, 16 of end address and its
    // type at 32; the 7 bytes after that must be kept.
    Bytes r = Record(5136, 7);
    PutU32(r, 8, 3);
    // 70 is more than the 64 ranges a list has, so a count worked out from the list or limited to
    // it would be noticed.
    PutU32(r, 12, 70);  // not derived from the lists
    return r;
}

TEST_F(FilterPagesTest, ListsRoundTripAndASaveClearsTheRangesItLacks)
{
    const Bytes seeded = ListRecord();
    SetSingle(Params(), 863, seeded);
    Json::Value answer;
    ASSERT_EQ(Query(device.handle, 863, 1000, answer), 0);
    ASSERT_EQ(answer["Blacklist"].size(), 64u);
    ASSERT_EQ(answer["Whitelist"].size(), 64u);
    EXPECT_EQ(answer["WhitelistCount"], 70);
    EXPECT_EQ(answer["Whitelist"][63]["EndIPAddress"][15], seeded[2576 + 40 * 63 + 31]);
    EXPECT_EQ(answer["Blacklist"][1]["IPType"], seeded[16 + 40 + 32]);
    EXPECT_EQ(answer["RestrictedType"], seeded[6]);
    ASSERT_EQ(Save(device.handle, 863, Text(answer)), 0);
    EXPECT_EQ(Params().Writes().back().lead, seeded) << "an unchanged save sends the record as read";

    answer["Blacklist"].resize(10);
    ASSERT_EQ(Save(device.handle, 863, Text(answer)), 0);
    const Bytes sent = Params().Writes().back().lead;
    for (std::size_t i : Differences(seeded, sent)) {
        // For an index below 16 the unsigned subtraction wraps to a huge number. The check still
        // fails as it should, because it tests `i` itself against 416 (16 + 40 * 10).
        const std::size_t range = (i - 16) / 40, within = (i - 16) % 40;
        EXPECT_TRUE(i >= 16 + 40 * 10 && i < 2576 && within <= 32) << "byte " << i << " of range " << range;
        EXPECT_EQ(sent[i], 0);
    }
    // The list was cut to 10 ranges, yet the count goes out as the answer's own value.
    EXPECT_EQ(U32(sent, 8), 3u) << "the counts stay separate";
}

TEST_F(FilterPagesTest, DeviceRecordsOfAnyLengthAreReadWithinTheirFields)
{
    // A short table claiming 40 rows, a long DDNS record, and a filter list of a short head,
    // short and long entries and many of them: every answer stays within the records, and a
    // save sends records of the page's own sizes.
    Bytes table = Record(100, 5);
    // The 100 bytes hold five whole rows and part of a sixth, (100 - 8) / 16, far fewer than the
    // 40 claimed. Row 15 would start at 248, so its bytes have to read as zeros.
    PutU32(table, 4, 40);
    SetSingle(Params(), 809, table);
    SetSingle(Params(), 512, Record(900, 6));
    devsim::SimParamValue list;
    // Five bytes just reach the switch at byte 4, so its value can still be read.
    list.record = Record(5, 1);
    list.list = true;
    // Eight bytes end right before the address at 8. Being the first entry, it makes the count 0
    // and leaves the 201 entries after it unlisted.
    list.elements.push_back(Record(8, 20));
    list.elements.push_back(Record(64, 21));
    for (int i = 0; i < 200; ++i) list.elements.push_back(Record(16, 30 + i));
    Params().Set(547, list);

    Json::Value answer;
    ASSERT_EQ(Query(device.handle, 809, 1000, answer), 0);
    EXPECT_EQ(answer["RowsData"].size(), 16u);
    EXPECT_EQ(answer["RowsData"][15]["AddressArr"][0], 0) << "past the device's bytes: zeros";
    ASSERT_EQ(Save(device.handle, 809, Text(answer)), 0);
    EXPECT_EQ(Params().Writes().back().lead.size(), 304u);
    // The first word of a record states its size, and a save sets it to the page's 304 whatever
    // length the device delivered.
    EXPECT_EQ(U32(Params().Writes().back().lead, 0), 304u);

    ASSERT_EQ(Query(device.handle, 512, 1000, answer), 0);
    ASSERT_EQ(Save(device.handle, 512, Text(answer)), 0);
    EXPECT_EQ(Params().Writes().back().lead.size(), 304u);

    std::string text;
    ASSERT_EQ(Query(device.handle, 547, 1000, answer, &text), 0);
    EXPECT_EQ(answer["Count"], 0) << "the short entry ends before its address: not in use";
    EXPECT_EQ(answer["FilterSwitch"], Record(5, 1)[4]);
    ASSERT_EQ(Save(device.handle, 547, Text(answer)), 0);
    const auto write = Params().Writes().back();
    EXPECT_EQ(write.lead.size(), 8u);
    ASSERT_EQ(write.records.size(), 202u);
    for (const Bytes& entry : write.records) {
        ASSERT_EQ(entry.size(), 16u);
        EXPECT_EQ(entry[8], 0);
    }
    const Bytes longEntry = Record(64, 21);
    // The comparison starts at 9 because the save has cleared byte 8, this entry being unlisted.
    EXPECT_EQ(Bytes(write.records[1].begin() + 9, write.records[1].end()),
              Bytes(longEntry.begin() + 9, longEntry.begin() + 16)) << "a long entry is cut to 16 bytes";
}

TEST_F(FilterPagesTest, SavesOfWrongTypesSendNothing)
{
    Bytes head;
    std::vector<Bytes> entries;
    SetFilterList(Params(), {1, 2}, head, entries);
    SetSingle(Params(), 512, DnsRecord());
    SetSingle(Params(), 809, FilterRecord(2));
    SetSingle(Params(), 863, ListRecord());
    struct Case {
        int message;
        const char* text;
    };
    // In some cases the bad value comes after acceptable ones, such as the second element of
    // "IpInfo". The text has to be checked to its end before anything is sent.
    const Case cases[] = {
        {512, R"({"ServerAddr": "1"})"},
        {512, R"({"UserPW": ["pw"]})"},
        {512, R"({"IpType": {}})"},
        {512, R"({"UseDDNS": 3000000000})"},
        {809, R"({"FilterMode": -1})"},
        {809, R"({"RowsData": 3})"},
        {809, R"({"RowsData": [5]})"},
        {809, R"({"RowsData": [{"AddressArr": "1.2.3.4"}]})"},
        {809, R"({"RowsData": [{"AddressArr": [1, "2"]}]})"},
        {547, R"({"FilterSwitch": "on"})"},
        {547, R"({"IpInfo": {"IPAddr_0": 1}})"},
        {547, R"({"IpInfo": [{}, {"Enable": [1]}]})"},
        {863, R"({"EnableIPFilter": -1})"},
        {863, R"({"Blacklist": [{"StartIPAddress": [1, null, -3]}]})"},
        {863, R"({"Whitelist": [1]})"},
        {863, R"({"BlacklistCount": "3"})"},
    };
    for (const int message : {512, 809, 547, 863}) {
        Json::Value answer;
        // Each page is read first, so that a record is held and the -1 below can only come from
        // the text.
        ASSERT_EQ(Query(device.handle, message, 1000, answer), 0);
        for (const char* bad : {"null", "[]", "{", "7"}) EXPECT_EQ(Save(device.handle, message, bad), -1) << bad;
    }
    for (const Case& c : cases) EXPECT_EQ(Save(device.handle, c.message, c.text), -1) << c.text;
    // One check at the end covers all 32 saves, four malformed texts for each of four pages and
    // the sixteen cases.
    EXPECT_TRUE(Params().Writes().empty());
}

}  // namespace filter_pages
