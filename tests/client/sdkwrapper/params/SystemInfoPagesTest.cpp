// The system information pages against the simulated device: the identity (502, with the
// extended identity of 803 on request), the storage with its disks (503) and the system
// identifier (558): what each query asks and answers, what each save sends, and how a
// refused read leaves nothing a save could write back.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CSysInfBase.h"
#include "CVNDevice.h"
#include "PageTestKit.h"
#include "SimSystemRecords.h"
#include "param_registry.h"

// Named apart: the test sources are compiled in batches.
namespace sysinfo_pages {

using namespace pagetest;

// Lengths of the 502 and 803 records, and the offset of the 40-byte identifier within the first.
constexpr std::size_t kInfoBytes = 700;
constexpr std::size_t kExtendedBytes = 208;
constexpr std::size_t kP2pAt = 340;

// A type-900 request with its data, through the exported call.
int QueryData(void* device, int message, const std::string& data, Json::Value& answer)
{
    Json::Value request;
    request["message"] = message;
    request["type"] = 900;
    // The data travels as a string holding JSON of its own, not as a nested object. That is why a
    // test can pass an empty or unparsable one while the outer request stays valid.
    request["data"] = data;
    std::vector<char> buffer(1 << 20, '\0');
    const int result = vn_query_param(device, Text(request).c_str(), buffer.data(), int(buffer.size()));
    // A failed call leaves a null answer, so a caller that reuses its variable cannot check values
    // left from an earlier query.
    answer = result == 0 ? wraptest::Parse(buffer.data()) : Json::Value();
    return result;
}

// Lays known values over the simulated device's own record, so that the tests can check each
// answer key against a value set here. The callers vary only the identifier.
Bytes Identity(const std::string& p2p)
{
    devsim::SimIdentity identity;
    identity.deviceName = "Front door";
    identity.deviceType = "NVR-8";
    identity.p2pUid = p2p;
    Bytes record = devsim::SimIdentityRecord(identity);
    // Above the signed 32-bit range, so a signed conversion would show in the answer.
    PutU32(record, 40, 0xFEDCBA98u);
    record[44] = 2;
    devsim::SimPutText(record, 256, 35, "Online");
    record[291] = 0xAA;
    // 19 characters for 17 bytes: the field is filled without a terminator, and the answer has to
    // stop after "SN-0123456789ABCD".
    devsim::SimPutText(record, 433, 17, "SN-0123456789ABCDEF");  // longer than its field
    record[472] = 3;
    const uint8_t gate[] = {192, 168, 0, 10};
    for (std::size_t i = 0; i < 4; ++i) record[601 + i] = gate[i];
    record[605] = 0x77;  // reserved, sent back as it came
    devsim::SimPutText(record, 676, 16, "1");
    // The last four bytes of the 700-byte record, so this also checks that the record is read to
    // its end.
    PutU32(record, 696, 8443);
    return record;
}

TEST_F(PageDeviceTest, IdentityAnswersBothRecordsWhenAskedForTheSecond)
{
    SetSingle(Params(), 502, Identity("AB12-cd34"));
    // The model text is longer than what the page gives out: c0Model is expected as its first 15
    // characters, "C0-MODEL-LONGER".
    SetSingle(Params(), 803, devsim::SimExtendedIdentityRecord(1, "C0-MODEL-LONGER-THAN-15"));
    Json::Value answer;
    ASSERT_EQ(QueryData(device.handle, 502, R"({"bQuerySecondParam": true})", answer), 0);
    EXPECT_EQ(answer["DeviceName"], "Front door");
    EXPECT_EQ(answer["DeviceType"], "NVR-8");
    EXPECT_EQ(answer["DeviceID"].asUInt(), 0xFEDCBA98u);
    EXPECT_EQ(answer["StructSize"].asUInt(), kInfoBytes);
    EXPECT_EQ(answer["TvSystem"], 2);
    EXPECT_EQ(answer["DdnsHostStatus"], "Online");
    // The same field also comes out as the number of its first byte, 79 for 'O'.
    EXPECT_EQ(answer["DdnsHostStatusFirst"], int('O'));
    EXPECT_EQ(answer["IsMIRVODDNS"], true);
    EXPECT_EQ(answer["SerialNumber"], "SN-0123456789ABCD") << "a full field has no terminator";
    EXPECT_EQ(answer["DrivesNumber"], 3);
    EXPECT_EQ(answer["GateWay"], "192.168.000.010");
    EXPECT_EQ(answer["UseUPNP"], "1") << "a text, not a number";
    EXPECT_EQ(answer["HttpsExtPort"].asUInt(), 8443u);
    EXPECT_EQ(answer["P2pUID"], "AB12-cd34");
    EXPECT_EQ(answer["P2PSwitch"], 1);
    EXPECT_EQ(answer["c0Model"], "C0-MODEL-LONGER");
    EXPECT_TRUE(answer.isMember("INTModelVersion"));

    // Two single-record queries with no request block; never the defaults.
    ASSERT_EQ(Received(*sim, kQuery, 502), 1u);
    ASSERT_EQ(Received(*sim, kQuery, 803), 1u);
    EXPECT_EQ(sim->Requests(kDefaults).size(), 0u);
    for (const auto& m : sim->Requests(kQuery)) EXPECT_TRUE(m.body.empty()) << m.head.subType;
}

TEST_F(PageDeviceTest, IdentityRequestDataDecidesTheSecondRecordOrFailsTheRead)
{
    SetSingle(Params(), 502, Identity("P2P-1"));
    SetSingle(Params(), 803, devsim::SimExtendedIdentityRecord(1, "M"));
    struct Case {
        const char* data;
        bool refuse803;
        int result;
        bool extended;
    };
    // A second record that is not asked for, or is refused, leaves the read successful without its
    // keys. Request data that is empty, unparsable, no object, or has a flag that is not a boolean
    // fails the whole read. The case asked for and granted is in the test above.
    const Case cases[] = {
        {R"({"bQuerySecondParam": false})", false, 0, false},
        {"{}", false, 0, false},
        {R"({"bQuerySecondParam": true})", true, 0, false},
        {"", false, -1, false},
        {"not json", false, -1, false},
        {R"({"bQuerySecondParam": "yes"})", false, -1, false},
        {"[1]", false, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        // Set anew in each round, with 0 for no refusal, so the one refusing case does not carry
        // over into the next.
        Params().Refuse(kQuery, 803, c.refuse803 ? kNoRightAck : 0);
        // Requests pile up over the rounds, so each case is judged by the increase. It is one even
        // for bad data: the 502 record is fetched before the data can fail the read.
        const std::size_t before = Received(*sim, kQuery, 502);
        Json::Value answer;
        EXPECT_EQ(QueryData(device.handle, 502, c.data, answer), c.result);
        EXPECT_EQ(Received(*sim, kQuery, 502), before + 1) << "the device is read first";
        if (c.result == 0) {
            EXPECT_EQ(answer["DeviceType"], "NVR-8");
            EXPECT_EQ(answer.isMember("P2PSwitch"), c.extended);
            EXPECT_EQ(answer.isMember("DeviceIDEx"), c.extended);
        }
    }
    Json::Value answer;
    // Unlike the other pages here, this one answers neither the plain type 1000 nor the defaults
    // type 1200; it needs type 900 with its data.
    EXPECT_EQ(Query(device.handle, 502, 1000, answer), -1) << "no read without request data";
    EXPECT_EQ(Query(device.handle, 502, 1200, answer), -1);
}

TEST_F(PageDeviceTest, IdentityRefusedIsNoRightAndLeavesNothingToSave)
{
    SetSingle(Params(), 502, Identity("P2P-1"));
    Json::Value answer;
    EXPECT_EQ(Save(device.handle, 502, R"({"DeviceName":"x"})"), -1) << "nothing read yet";
    // A good read in between shows that the later failure comes from the refusal: the page held a
    // record and then gave it up.
    ASSERT_EQ(QueryData(device.handle, 502, "{}", answer), 0);
    Params().Refuse(kQuery, 502, kNoRightAck);
    EXPECT_EQ(QueryData(device.handle, 502, "{}", answer), -18) << "not the cleared record";
    EXPECT_EQ(Save(device.handle, 502, R"({"DeviceName":"x"})"), -1) << "a refused read holds nothing";
    EXPECT_TRUE(Params().Writes().empty());
}

TEST_F(PageDeviceTest, IdentitySaveWritesNameAndNumberAndTheSwitchOnlyAfterTheSecondRecord)
{
    // The underscore matters: the answer shows the identifier as received, but the record held for
    // saving has it cleared, which the byte checks below rely on.
    const Bytes info = Identity("Has_Underscore");
    SetSingle(Params(), 502, info);
    SetSingle(Params(), 803, devsim::SimExtendedIdentityRecord(0, "M"));
    Json::Value answer;
    ASSERT_EQ(QueryData(device.handle, 502, R"({"bQuerySecondParam": false})", answer), 0);
    EXPECT_EQ(answer["P2pUID"], "Has_Underscore") << "answered as the device sent it";

    EXPECT_EQ(Save(device.handle, 502, R"({"P2PSwitch": 1})"), 0) << "no second record asked: nothing to send";
    EXPECT_EQ(Save(device.handle, 502, "{}"), 0);
    EXPECT_TRUE(Params().Writes().empty());

    // 36 bytes fill the name field from 4 to 39 exactly. DeviceID follows at 40, so a terminator
    // written after the name would land in it.
    const std::string name(36, 'N');
    ASSERT_EQ(Save(device.handle, 502, R"({"DeviceName":")" + name + R"(","DeviceID":4294967295})"), 0);
    auto writes = Params().Writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].command, 502);
    EXPECT_TRUE(writes[0].records.empty());
    // This refers into writes, so it may be used only until writes is assigned again further down.
    const Bytes& sent = writes[0].lead;
    ASSERT_EQ(sent.size(), kInfoBytes);
    for (std::size_t i = 4; i < 40; ++i) EXPECT_EQ(sent[i], 'N') << "36 bytes, no terminator: " << i;
    EXPECT_EQ(U32(sent, 40), 0xFFFFFFFFu);
    for (std::size_t i = kP2pAt; i < kP2pAt + 40; ++i) ASSERT_EQ(sent[i], 0) << "the identifier is held cleared";
    // Apart from the first 44 bytes, with length, name and number, and the cleared identifier at
    // 340 to 379, each byte must go back as the device sent it, the reserved one at 605 included.
    for (std::size_t i : Differences(info, sent)) {
        EXPECT_TRUE(i < 44 || (i >= kP2pAt && i < kP2pAt + 40)) << "byte " << i << " changed";
    }

    // With the second record asked for, the switch goes to 803 alone.
    ASSERT_EQ(QueryData(device.handle, 502, R"({"bQuerySecondParam": true})", answer), 0);
    // Cut to a byte, 257 would become 1 and quietly turn the switch on, so the page must refuse
    // it.
    EXPECT_EQ(Save(device.handle, 502, R"({"P2PSwitch": 257})"), -1) << "257 does not fit its byte";
    EXPECT_EQ(Params().Writes().size(), 1u) << "nothing sent";
    ASSERT_EQ(Save(device.handle, 502, R"({"P2PSwitch": 255})"), 0);
    writes = Params().Writes();
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[1].command, 803);
    ASSERT_EQ(writes[1].lead.size(), kExtendedBytes);
    // The switch is byte 56 of the 803 record.
    EXPECT_EQ(writes[1].lead[56], 255);

    Params().Refuse(kWrite, 803, kNoRightAck);
    EXPECT_EQ(Save(device.handle, 502, R"({"P2PSwitch": 0})"), -18);
    Params().Refuse(kWrite, 502, kNoRightAck);
    // Both writes would be refused now, but the page stops at the first refusal, which the total
    // at the end of this test depends on.
    EXPECT_EQ(Save(device.handle, 502, R"({"DeviceName":"y","P2PSwitch":0})"), -18);
    EXPECT_EQ(Params().Writes().size(), 2u);
    for (const char* bad : {R"({"DeviceName":["x"]})", R"({"P2PSwitch":"on"})", "[]", "null", "{"}) {
        EXPECT_EQ(Save(device.handle, 502, bad), -1) << bad;
    }
    // Received counts refused writes too, while Writes() holds just the two accepted. The four are
    // the name save, the save of 255, the refused switch save, and one from the combined save; a
    // second from that one would make five.
    EXPECT_EQ(Received(*sim, kWrite, 502) + Received(*sim, kWrite, 803), 4u) << "the bad saves sent nothing";
}

TEST_F(PageDeviceTest, IdentityKeepsAnIdentifierOfLettersDigitsAndHyphens)
{
    // The first identifier uses letters, digits and hyphens alone; each of the others has a
    // character outside that set, the last one beyond ASCII.
    for (const char* id : {"AbC-123-xyz", "A_B", "A B", "A.B", "ü"}) {
        SCOPED_TRACE(id);
        const bool clean = std::string(id) == "AbC-123-xyz";
        SetSingle(Params(), 502, Identity(id));
        Json::Value answer;
        ASSERT_EQ(QueryData(device.handle, 502, "{}", answer), 0);
        EXPECT_EQ(answer["P2pUID"], id);
        ASSERT_EQ(Save(device.handle, 502, R"({"DeviceName":"n"})"), 0);
        const Bytes sent = Params().Writes().back().lead;
        // One foreign character empties the whole field in the record sent; it is not just dropped
        // from the text. The answer above still shows the identifier as received.
        EXPECT_EQ(devsim::SimFieldText(sent, kP2pAt, 40), clean ? std::string(id) : std::string());
    }

    // The page's own result of an empty save, through the page itself.
    int result = -1;
    // The exported call reports an empty save as 0, so the page's own result code can be seen only
    // by calling SaveAll directly. The page needs its device set before that.
    ASSERT_TRUE(vnwrap::with_param_page(CSysInfBase::kMessage, [&](CParamBase& page) {
        page.set_device(CVNDevice::get_device(device.handle));
        result = page.SaveAll("{}");
    }));
    EXPECT_EQ(result, CParamBase::kSaveDone);
}

// ---- Storage (503) -----------------------------------------------------------------------

TEST_F(PageDeviceTest, StorageAnswersOneObjectPerDiskWithTheMainKeys)
{
    // 912 bytes end with 24 texts of 16 from 528: 528 + 24 * 16 = 912. Byte 6 has no key in the
    // answer and must still come back unchanged in a save.
    Bytes main = devsim::SimSizedRecord(912);
    main[4] = 1;
    main[5] = 2;
    main[6] = 0x66;
    main[7] = 3;
    devsim::SimPutText(main, 528, 16, "first");
    // 16 characters fill the last text up to the end of the record, with no terminator to stop at.
    devsim::SimPutText(main, 528 + 23 * 16, 16, "last-of-24-texts");
    std::vector<Bytes> disks = {
        devsim::SimDiskRecord({5, uint64_t(1) << 40, 1024 * 7 + 1023, 1}),
        devsim::SimDiskRecord({6, (uint64_t(1) << 42) + 1024 * 5, uint64_t(1) << 50, 2}),
    };
    PutU32(disks[0], 32, 0xFFFFFFF0u);
    disks[0][40] = 9;
    disks[0][42] = 200;
    Params().SetRecords(503, disks, main);
    Json::Value answer;
    ASSERT_EQ(Query(device.handle, 503, 1000, answer), 0);
    EXPECT_TRUE(sim->Requests(kQuery).back().body.empty()) << "no request block";
    ASSERT_EQ(answer.size(), 2u);
    for (const Json::Value& disk : answer) {
        EXPECT_EQ(disk["OverWrite"], 1);
        EXPECT_EQ(disk["RecordState"], 2);
        EXPECT_EQ(disk["ESataRecEnable"], 3);
        ASSERT_EQ(disk["OverWriteList"].size(), 24u);
        EXPECT_EQ(disk["OverWriteList"][0], "first");
        EXPECT_EQ(disk["OverWriteList"][23], "last-of-24-texts");
    }
    EXPECT_EQ(answer[0]["HddTotalSize"].asUInt(), 1u << 30);
    EXPECT_EQ(answer[0]["HddFreeSize"].asUInt(), 7u);
    EXPECT_EQ(answer[0]["HddState"].asUInt(), 5u);
    EXPECT_EQ(answer[0]["HddFreeRecord"].asUInt(), 0xFFFFFFF0u);
    EXPECT_EQ(answer[0]["HddType"], 9);
    EXPECT_EQ(answer[0]["HddNo"], 1);
    EXPECT_EQ(answer[0]["HddFreeRecord_Min"].asUInt(), 200u);
    EXPECT_EQ(answer[1]["HddTotalSize"].asUInt(), 5u) << "2^42 / 1024 does not fit: its low 32 bits";
    // 2^50 / 1024 is 2^40, whose low 32 bits are all zero, so the free size reads 0.
    EXPECT_EQ(answer[1]["HddFreeSize"].asUInt(), 0u);

    // The save writes the two switches of the first element into the main record alone.
    answer[0]["OverWrite"] = 0;
    answer[0]["ESataRecEnable"] = 300;
    // This edit and the one to the second element must have no effect: the expected record below
    // differs from the one read in bytes 4 and 7 alone.
    answer[0]["RecordState"] = 9;
    answer[1]["OverWrite"] = 7;
    EXPECT_EQ(Save(device.handle, 503, Text(answer)), -1) << "300 does not fit its byte: refused, never cut";
    EXPECT_TRUE(Params().Writes().empty());
    answer[0]["ESataRecEnable"] = 255;
    ASSERT_EQ(Save(device.handle, 503, Text(answer)), 0);
    auto writes = Params().Writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_TRUE(writes[0].records.empty()) << "the disks are never written";
    Bytes expected = main;
    expected[4] = 0;
    expected[7] = 255;
    EXPECT_EQ(writes[0].lead, expected);

    ASSERT_EQ(Save(device.handle, 503, "[]"), 0);
    // Byte 4 is already 0 from the save before, so just the other switch changes. Missing switches
    // are written as 0 and not left as read.
    expected[7] = 0;
    EXPECT_EQ(Params().Writes().back().lead, expected) << "an empty array writes zeros";
    for (const char* bad : {R"([{"OverWrite":"1"}])", R"({"OverWrite":1})", "[5]", "null"}) {
        EXPECT_EQ(Save(device.handle, 503, bad), -1) << bad;
    }
    EXPECT_EQ(Params().Writes().size(), 2u);
}

TEST_F(PageDeviceTest, StorageWithoutDisksAndRefusals)
{
    devsim::SimSetStorage(Params(), 1, {});
    Json::Value answer;
    std::string text;
    ASSERT_EQ(Query(device.handle, 503, 1000, answer, &text), 0);
    // The raw text is compared, so that an empty array cannot be confused with null, whose size is
    // 0 as well.
    EXPECT_EQ(text, "[]\n");

    Params().Refuse(kQuery, 503, kNoRightAck);
    // Both reads are refused, yet they end differently: the current one reports -18, while the
    // defaults one reports success with an empty list and still leaves no record to save.
    Params().Refuse(kDefaults, 503, kNoRightAck);
    EXPECT_EQ(Query(device.handle, 503, 1000, answer), -18);
    ASSERT_EQ(Query(device.handle, 503, 1200, answer, &text), 0) << "a refused defaults read counts as read";
    EXPECT_EQ(text, "[]\n");
    EXPECT_EQ(Save(device.handle, 503, "[]"), -1) << "nothing the device sent is held";
    EXPECT_TRUE(Params().Writes().empty());
}

// ---- System identifier (558) -------------------------------------------------------------

TEST_F(PageDeviceTest, SystemIdAnswersTheCurrentValueForDefaultsToo)
{
    Bytes record = Record(24, 4);
    // The identifier is the 32-bit value at byte 4. 0xC0FFEE01 is 3237998081, above the signed
    // range, so a signed conversion would print it negative.
    PutU32(record, 4, 0xC0FFEE01u);
    SetSingle(Params(), 558, record);
    for (int type : {1000, 1200}) {
        Json::Value answer;
        std::string text;
        ASSERT_EQ(Query(device.handle, 558, type, answer, &text), 0) << type;
        EXPECT_EQ(text, "{\"systemID\":3237998081}\n");
    }
    EXPECT_EQ(Received(*sim, kQuery, 558), 2u);
    EXPECT_TRUE(sim->Requests(kDefaults).empty());

    ASSERT_EQ(Save(device.handle, 558, R"({"systemID": 4294967295})"), 0);
    Bytes expected = record;
    PutU32(expected, 4, 0xFFFFFFFFu);
    EXPECT_EQ(Params().Writes().back().lead, expected);
    // An absent key writes 0 here and does not keep the identifier read before, unlike 502, where
    // an empty save sends nothing.
    ASSERT_EQ(Save(device.handle, 558, "{}"), 0);
    PutU32(expected, 4, 0);
    EXPECT_EQ(Params().Writes().back().lead, expected);
    // The field is unsigned, so -1 is refused and not wrapped to 4294967295, the value accepted
    // above.
    EXPECT_EQ(Save(device.handle, 558, R"({"systemID": -1})"), -1);
    EXPECT_EQ(Params().Writes().size(), 2u);

    Params().Refuse(kQuery, 558, kNoRightAck);
    Json::Value answer;
    EXPECT_EQ(Query(device.handle, 558, 1000, answer), -18) << "not a cleared identifier";
    EXPECT_EQ(Save(device.handle, 558, R"({"systemID": 1})"), -1);
    EXPECT_EQ(Params().Writes().size(), 2u);
}

}  // namespace sysinfo_pages
