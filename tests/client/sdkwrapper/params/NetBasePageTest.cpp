// The network base page against the simulated device: one answer from three records (base
// 511, IPv6 600, RTSP 548), a save that writes them back in the order RTSP, base, IPv6 (the
// last only when the device uses IPv6), the credential set the mode or the sub-page picks,
// refused reads and writes, values that do not fit their fields, and no password in the log.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NetBase.h"
#include "PageTestKit.h"
#include "SimNetBaseRecords.h"
#include "param_registry.h"
#include "vn_sdk_wrapper.h"

// Named apart: the test sources are compiled in batches.
namespace netbase_page {

using namespace pagetest;

constexpr int kPage = 511;
constexpr uint16_t kIpv6 = 600, kRtsp = 548;
constexpr std::size_t kPortAt = 16, kModeAt = 24, kP2pAt = 270, kSwitchAt = 352;
constexpr std::size_t kTextWidth = 36;

struct Credential {
    std::size_t at;
    const char* key;
};
const Credential kCredentials[] = {{36, "PPPOEuser"},     {72, "Password"},     {108, "APN"},   {144, "DialCode"},
                                   {180, "WirelessUser"}, {216, "WirelessPwd"}, {280, "User3G"}, {316, "Pwd3G"}};

// The page's own result of a save, without the exported call's mapping.
int PageSave(void* handle, const std::string& text)
{
    return pagetest::PageSave(handle, kPage, text);
}

std::vector<uint16_t> WrittenCommands(const devsim::CSimParamHandler& params)
{
    std::vector<uint16_t> out;
    for (const auto& w : params.Writes()) out.push_back(w.command);
    return out;
}

const devsim::SimParamWrite* LastWrite(const std::vector<devsim::SimParamWrite>& writes, uint16_t command)
{
    for (auto it = writes.rbegin(); it != writes.rend(); ++it) {
        if (it->command == command) return &*it;
    }
    return nullptr;
}

class NetBasePageTest : public PageDeviceTest {
protected:
    void Seed(const devsim::SimNetBase& s)
    {
        seed = s;
        devsim::SimSetNetBase(Params(), seed);
    }
    void SetUp() override
    {
        PageDeviceTest::SetUp();
        Seed(devsim::SimNetBase());
    }
    Json::Value Read()
    {
        Json::Value answer;
        EXPECT_EQ(Query(device.handle, kPage, 1000, answer), 0);
        return answer;
    }

    devsim::SimNetBase seed;
};

TEST_F(NetBasePageTest, QueryAnswersTheThreeRecordsAsOneObject)
{
    const Bytes base = devsim::SimNetBaseRecord(seed);
    std::string text;
    Json::Value a;
    ASSERT_EQ(Query(device.handle, kPage, 1000, a, &text), 0);
    ASSERT_TRUE(a.isObject());
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(a["Port"].asUInt(), U32(base, kPortAt));
    EXPECT_EQ(a["NetworkMode"], seed.networkMode);
    EXPECT_EQ(a["MobilePort"], base[26] | base[27] << 8);
    ASSERT_EQ(a["IPAddr"].size(), 4u);
    for (Json::ArrayIndex k = 0; k < 4; ++k) EXPECT_EQ(a["IPAddr"][k]["item"], base[4 + k]) << k;
    EXPECT_EQ(a["WifiIPAdrr"][3]["item"], base[277]);
    ASSERT_EQ(a["TransmissionMode"].size(), 16u);
    EXPECT_EQ(a["TransmissionMode"][15], base[383]);
    EXPECT_EQ(a["UpnpMapingStrategy"].size(), 2u);
    EXPECT_EQ(a["switchGateWay"][0], base[360]);
    EXPECT_EQ(a["Password"], seed.pppoePassword);
    EXPECT_EQ(a["Pwd3G"], seed.password3g);
    EXPECT_EQ(a["ExternIP"], seed.externIp);
    EXPECT_EQ(a["UseIPV6"], 1);
    EXPECT_EQ(a["HttpsExtPort"].asUInt(), U32(base, 456));
    EXPECT_EQ(a["Local_ipv6_addr"], seed.localIpv6);
    EXPECT_EQ(a["Global_ipv6_addr"], seed.globalIpv6);
    EXPECT_EQ(a["ipv6_dns_addr"], seed.dnsIpv6);
    EXPECT_EQ(a["prefixlen"], seed.prefixLength);
    EXPECT_EQ(a["RtspPort"].asUInt(), seed.rtspPort);
    EXPECT_EQ(a["RtspExtPort"].asUInt(), seed.rtspExtPort);
    EXPECT_EQ(a["IpEyeEnable"], seed.ipEye);
    for (const char* absent : {"curPage", "RtspUserName", "RtspPassword", "enAuthMode"}) {
        EXPECT_FALSE(a.isMember(absent)) << absent;
    }
    // Three single-record reads, no request block, in the order base, IPv6, RTSP.
    std::vector<uint16_t> read;
    for (const auto& m : sim->Requests(kQuery)) {
        if (m.head.subType == kPage || m.head.subType == kIpv6 || m.head.subType == kRtsp) {
            read.push_back(m.head.subType);
            EXPECT_TRUE(m.body.empty()) << m.head.subType;
        }
    }
    EXPECT_EQ(read, (std::vector<uint16_t>{511, 600, 548}));
}

TEST_F(NetBasePageTest, DefaultsReadOnlyTheBaseRecordFromTheDefaults)
{
    devsim::SimNetBase defaults;
    defaults.pppoeUser = "factory";
    devsim::SimParamValue value;
    value.record = devsim::SimNetBaseRecord(defaults);
    PutU32(value.record, kPortAt, 6036);
    Params().SetDefault(kPage, value);
    Json::Value a;
    ASSERT_EQ(Query(device.handle, kPage, 1200, a), 0);
    EXPECT_EQ(a["Port"], 6036);
    EXPECT_EQ(a["PPPOEuser"], "factory");
    EXPECT_EQ(a["Local_ipv6_addr"], seed.localIpv6) << "the companions are the current values";
    EXPECT_EQ(a["RtspPort"].asUInt(), seed.rtspPort);
    EXPECT_EQ(Received(*sim, kDefaults, kPage), 1u);
    EXPECT_EQ(Received(*sim, kDefaults, kIpv6) + Received(*sim, kDefaults, kRtsp), 0u);
    EXPECT_EQ(Received(*sim, kQuery, kPage), 0u);
    EXPECT_EQ(Received(*sim, kQuery, kIpv6), 1u);
    EXPECT_EQ(Received(*sim, kQuery, kRtsp), 1u);
}

TEST_F(NetBasePageTest, AnUnchangedSaveSendsTheRecordsAsReadInTheirOrder)
{
    for (const bool ipv6 : {true, false}) {
        SCOPED_TRACE(ipv6);
        devsim::SimNetBase s;
        s.useIpv6 = ipv6;
        s.networkMode = 1;  // writes the PPPoE texts back as they were read
        Seed(s);
        const std::size_t before = Params().Writes().size();
        const Json::Value a = Read();
        ASSERT_EQ(Save(device.handle, kPage, Text(a)), 0);
        const auto writes = Params().Writes();
        const std::vector<uint16_t> expected =
            ipv6 ? std::vector<uint16_t>{548, 511, 600} : std::vector<uint16_t>{548, 511};
        ASSERT_EQ(writes.size(), before + expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const auto& w = writes[before + i];
            EXPECT_EQ(w.command, expected[i]);
            EXPECT_TRUE(w.records.empty());
        }
        EXPECT_EQ(writes[before].lead, devsim::SimRtspRecord(seed));
        EXPECT_EQ(writes[before + 1].lead, devsim::SimNetBaseRecord(seed));
        if (ipv6) {
            EXPECT_EQ(writes[before + 2].lead, devsim::SimIpv6Record(seed));
        }
    }
}

TEST_F(NetBasePageTest, OneChangedFieldChangesOnlyItsBytesAndTheJsonUseIpv6DecidesNothing)
{
    Json::Value a = Read();
    a["Port"] = 0x12345678u;
    a["UseIPV6"] = 0;  // the device's value decides
    a["curPage"] = 0;
    ASSERT_EQ(Save(device.handle, kPage, Text(a)), 0);
    EXPECT_EQ(WrittenCommands(Params()), (std::vector<uint16_t>{548, 511, 600}));
    const Bytes sent = LastWrite(Params().Writes(), kPage)->lead;
    EXPECT_EQ(Differences(devsim::SimNetBaseRecord(seed), sent), (std::vector<std::size_t>{16, 17, 18, 19}));
    EXPECT_EQ(U32(sent, kPortAt), 0x12345678u);

    // A u32 port goes out unsigned and comes back so: a negative one is refused, nothing sent.
    const std::size_t writes = Params().Writes().size();
    a["Port"] = -1;
    EXPECT_EQ(Save(device.handle, kPage, Text(a)), -1);
    EXPECT_EQ(Params().Writes().size(), writes);
    a["Port"] = 4294967295u;
    a["RtspPort"] = 4294967295u;
    a["IpEyeEnable"] = 2;
    ASSERT_EQ(Save(device.handle, kPage, Text(a)), 0);
    EXPECT_EQ(U32(LastWrite(Params().Writes(), kPage)->lead, kPortAt), 0xFFFFFFFFu);
    const Bytes rtsp = LastWrite(Params().Writes(), kRtsp)->lead;
    EXPECT_EQ(U32(rtsp, 4), 0xFFFFFFFFu);
    EXPECT_EQ(rtsp[82], 2);
    EXPECT_EQ(Differences(devsim::SimRtspRecord(seed), rtsp), (std::vector<std::size_t>{4, 5, 6, 7, 82}));
}

TEST_F(NetBasePageTest, TheModeOrTheSubPagePicksTheCredentialSet)
{
    enum Set { None, Pppoe, Mobile, Wireless };
    struct Case {
        int mode;
        int page;
        Set set;
    };
    const Case cases[] = {
        {1, 0, Pppoe},  {2, 1, Pppoe},    {1, 3, Pppoe},    {3, 0, Mobile}, {2, 2, Mobile},
        {3, 3, Mobile}, {4, 0, Wireless}, {0, 3, Wireless}, {2, 0, None},
    };
    const auto written = [](Set set, const std::string& key) {
        if (set == Pppoe) return key == "PPPOEuser" || key == "Password";
        if (set == Wireless) return key == "WirelessUser" || key == "WirelessPwd";
        if (set == Mobile) return key != "PPPOEuser" && key != "Password";
        return false;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.page));
        Json::Value a = Read();
        a["NetworkMode"] = c.mode;
        a["curPage"] = c.page;
        for (const Credential& cr : kCredentials) a[cr.key] = std::string("new-") + cr.key;
        ASSERT_EQ(Save(device.handle, kPage, Text(a)), 0);
        const Bytes sent = LastWrite(Params().Writes(), kPage)->lead;
        EXPECT_EQ(sent[kModeAt], uint8_t(c.mode));
        const Bytes before = devsim::SimNetBaseRecord(seed);
        for (const Credential& cr : kCredentials) {
            const std::string text(reinterpret_cast<const char*>(&sent[cr.at]));
            if (written(c.set, cr.key)) {
                EXPECT_EQ(text, std::string("new-") + cr.key) << cr.key;
                for (std::size_t i = cr.at + text.size(); i < cr.at + kTextWidth; ++i) ASSERT_EQ(sent[i], 0) << cr.key;
            } else {
                EXPECT_EQ(Bytes(sent.begin() + long(cr.at), sent.begin() + long(cr.at + kTextWidth)),
                          Bytes(before.begin() + long(cr.at), before.begin() + long(cr.at + kTextWidth)))
                    << cr.key << " kept";
            }
        }
        // The device now holds what was sent: seed it back for the next case.
        Seed(seed);
    }

    // A 36-character user fills the field without a terminator and reads back whole.
    Json::Value a = Read();
    const std::string full(kTextWidth, 'u');
    a["NetworkMode"] = 1;
    a["PPPOEuser"] = full + "cut";
    EXPECT_EQ(Save(device.handle, kPage, Text(a)), -1) << "a longer one is refused, never cut";
    a["PPPOEuser"] = full;
    ASSERT_EQ(Save(device.handle, kPage, Text(a)), 0);
    EXPECT_EQ(Read()["PPPOEuser"], full);
}

TEST_F(NetBasePageTest, OptionalKeysKeepTheDevicesBytesAndOthersWriteZero)
{
    const Bytes base = devsim::SimNetBaseRecord(seed);
    Json::Value a = Read();
    a.removeMember("switchIPAddr");
    a["switchNetMask"] = Json::Value(Json::arrayValue);  // ignored without the address
    a.removeMember("P2Pswitch");
    a.removeMember("HttpsAutoExtPort");
    a.removeMember("WebPort");  // not optional: written as 0
    ASSERT_EQ(Save(device.handle, kPage, Text(a)), 0);
    Bytes sent = LastWrite(Params().Writes(), kPage)->lead;
    EXPECT_EQ(Differences(base, sent), (std::vector<std::size_t>{20, 21, 22, 23}));

    // With the address given, all three switch arrays are taken: a missing mask is zero.
    a = Read();
    a["switchIPAddr"] = Json::Value(Json::arrayValue);
    a["switchIPAddr"].append(10);
    a.removeMember("switchNetMask");
    ASSERT_EQ(Save(device.handle, kPage, Text(a)), 0);
    sent = LastWrite(Params().Writes(), kPage)->lead;
    EXPECT_EQ(sent[kSwitchAt], 10);
    for (std::size_t i = kSwitchAt + 1; i < kSwitchAt + 8; ++i) EXPECT_EQ(sent[i], 0) << i;
    for (std::size_t i = kSwitchAt + 8; i < kSwitchAt + 12; ++i) EXPECT_EQ(sent[i], base[i]) << i;
    EXPECT_EQ(sent[kP2pAt], base[kP2pAt]);
}

TEST_F(NetBasePageTest, RefusedCompanionReadsLeaveTheirKeysOutAndAreNotWritten)
{
    Params().Refuse(kQuery, kIpv6, kNoRightAck);
    Json::Value a = Read();
    for (const char* key : {"Local_ipv6_addr", "Global_ipv6_addr", "ipv6_dns_addr", "prefixlen"}) {
        EXPECT_FALSE(a.isMember(key)) << key;
    }
    EXPECT_EQ(a["RtspPort"].asUInt(), seed.rtspPort);
    EXPECT_EQ(a["Password"], seed.pppoePassword);
    EXPECT_EQ(a["UseIPV6"], 1);
    ASSERT_EQ(Save(device.handle, kPage, Text(a)), 0);
    EXPECT_EQ(WrittenCommands(Params()), (std::vector<uint16_t>{548, 511})) << "no cleared IPv6 record sent";

    Params().Refuse(kQuery, kIpv6, 0);
    Params().Refuse(kQuery, kRtsp, kNoRightAck);
    a = Read();
    for (const char* key : {"RtspPort", "RtspExtPort", "IpEyeEnable"}) EXPECT_FALSE(a.isMember(key)) << key;
    EXPECT_TRUE(a.isMember("prefixlen"));
    ASSERT_EQ(Save(device.handle, kPage, Text(a)), 0);
    EXPECT_EQ(WrittenCommands(Params()), (std::vector<uint16_t>{548, 511, 511, 600}));
}

TEST_F(NetBasePageTest, ARefusedBaseReadAnswersTheClearedRecordAndHoldsNothing)
{
    Params().Refuse(kQuery, kPage, kNoRightAck);
    Json::Value a;
    ASSERT_EQ(Query(device.handle, kPage, 1000, a), 0) << "this page's callers take a refusal as read";
    EXPECT_EQ(a["Port"], 0);
    EXPECT_EQ(a["Password"], "");
    EXPECT_EQ(a["RtspPort"].asUInt(), seed.rtspPort);
    EXPECT_EQ(Save(device.handle, kPage, Text(a)), -1) << "no cleared record written back";
    EXPECT_TRUE(Params().Writes().empty());
}

TEST_F(NetBasePageTest, ARefusedWriteEndsTheSaveWithNoRight)
{
    struct Case {
        uint16_t refused;
        std::vector<uint16_t> sent;  // the writes the device took
    };
    const Case cases[] = {
        {kRtsp, {}},
        {uint16_t(kPage), {548}},
        {kIpv6, {548, 511}},
    };
    const Json::Value a = Read();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refused);
        Params().Refuse(kWrite, c.refused, kNoRightAck);
        const std::size_t requests = Received(*sim, kWrite, kRtsp) + Received(*sim, kWrite, kPage) +
                                     Received(*sim, kWrite, kIpv6);
        const std::size_t before = Params().Writes().size();
        EXPECT_EQ(PageSave(device.handle, Text(a)), 2);
        EXPECT_EQ(Save(device.handle, kPage, Text(a)), -18);
        const auto writes = Params().Writes();
        std::vector<uint16_t> took;
        for (std::size_t i = before; i < writes.size(); ++i) took.push_back(writes[i].command);
        std::vector<uint16_t> twice = c.sent;
        twice.insert(twice.end(), c.sent.begin(), c.sent.end());
        EXPECT_EQ(took, twice);
        EXPECT_EQ(Received(*sim, kWrite, kRtsp) + Received(*sim, kWrite, kPage) + Received(*sim, kWrite, kIpv6),
                  requests + 2 * (c.sent.size() + 1))
            << "nothing sent after the refusal";
        Params().Refuse(kWrite, c.refused, 0);
    }
    EXPECT_EQ(PageSave(device.handle, Text(a)), 1);
}

// A write the device fails (not refused) still lets the others go out, but the save is not
// done, whichever record failed and whether or not the device uses IPv6.
TEST_F(NetBasePageTest, AFailedWriteOfAnyRecordFailsTheSave)
{
    constexpr uint16_t kFailAck = 1;
    for (const bool ipv6 : {true, false}) {
        devsim::SimNetBase s;
        s.useIpv6 = ipv6;
        Seed(s);
        const Json::Value a = Read();
        for (const uint16_t failing : {kRtsp, uint16_t(kPage), kIpv6}) {
            if (!ipv6 && failing == kIpv6) continue;
            SCOPED_TRACE(std::to_string(ipv6) + "/" + std::to_string(failing));
            Params().Refuse(kWrite, failing, kFailAck);
            const std::size_t before = Received(*sim, kWrite, kRtsp) + Received(*sim, kWrite, kPage) +
                                       Received(*sim, kWrite, kIpv6);
            EXPECT_EQ(PageSave(device.handle, Text(a)), 0);
            EXPECT_EQ(Received(*sim, kWrite, kRtsp) + Received(*sim, kWrite, kPage) + Received(*sim, kWrite, kIpv6),
                      before + (ipv6 ? 3 : 2));
            Params().Refuse(kWrite, failing, 0);
        }
        EXPECT_EQ(PageSave(device.handle, Text(a)), 1);
    }
}

TEST_F(NetBasePageTest, ValuesThatDoNotFitTheirFieldsSendNothing)
{
    EXPECT_EQ(PageSave(device.handle, "{}"), 0) << "nothing read yet";
    Json::Value a = Read();
    const char* bad[] = {
        R"({"Port":"80"})",
        R"({"ClientExtPort":-1})",
        R"({"SwitchMode":"1"})",
        R"({"IPAddr":[{"item":"10"}]})",
        R"({"IPAddr":7})",
        R"({"UseUPNPsingle":{"a":1}})",
        R"({"switchIPAddr":[1],"switchGateWay":"x"})",
        R"({"P2Pswitch":[1]})",
        R"({"NetworkMode":1,"Password":{}})",
        R"({"curPage":2,"Pwd3G":[7]})",
        R"({"NetworkMode":"pppoe"})",
        R"({"curPage":"1"})",
        R"({"RtspPort":"554"})",
        R"({"prefixlen":"64"})",
        R"({"Local_ipv6_addr":[1]})",
        R"({"MobilePort":4294967296})",
        "[]",
        "null",
        "{",
        "",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        Json::Value object = a;
        const Json::Value patch = wraptest::Parse(text);
        if (patch.isObject()) {
            for (const auto& key : patch.getMemberNames()) object[key] = patch[key];
            EXPECT_EQ(PageSave(device.handle, Text(object)), 0);
            EXPECT_EQ(Save(device.handle, kPage, Text(object)), -1);
        } else {
            EXPECT_EQ(PageSave(device.handle, text), 0);
            EXPECT_EQ(Save(device.handle, kPage, text), -1);
        }
    }
    EXPECT_TRUE(Params().Writes().empty());
    ASSERT_EQ(Save(device.handle, kPage, Text(a)), 0) << "the held records are as read";
    EXPECT_EQ(LastWrite(Params().Writes(), kPage)->lead, devsim::SimNetBaseRecord(seed));
}

TEST_F(NetBasePageTest, NoPasswordReachesTheLog)
{
    LogTape tape;
    Json::Value a = Read();
    for (const int mode : {1, 3}) {
        a["NetworkMode"] = mode;
        a["Password"] = "new-pppoe-secret";
        a["Pwd3G"] = "new-mobile-secret";
        a["WirelessPwd"] = "new-wl-secret";
        EXPECT_EQ(Save(device.handle, kPage, Text(a)), 0);
    }
    Params().Refuse(kWrite, kPage, kNoRightAck);
    EXPECT_EQ(Save(device.handle, kPage, Text(a)), -18);
    EXPECT_EQ(Save(device.handle, kPage, R"({"NetworkMode":1,"Password":[1]})"), -1);
    tape.Stop();
    tape.ExpectNone({seed.pppoePassword, seed.password3g, seed.wirelessPassword, seed.rtspPassword, "new-pppoe-secret",
                     "new-mobile-secret", "new-wl-secret"});
}

}  // namespace netbase_page
