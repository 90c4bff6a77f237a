// LAN search over an address range (each simulated device on its own 127.0.0.x address),
// the duplicate rule, the search answer checks and the local address list.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <memory>
#include <set>
#include <net/if.h>
#include <netinet/in.h>

#include "LanSearch.h"
#include "LanTestSupport.h"
#include "LocalAddresses.h"
#include "NetTuning.h"
#include "SimLanDevice.h"
#include "VNNetSearchDevParamWrapper.h"
#include "VNNetSearchTask.h"

using namespace vnnet;
using devsim::CSimLanDevice;
using devsim::SimLanConfig;
using lantest::SearchCollector;

namespace {

// Runs LAN searches against simulated devices on loopback, each on its own 127.0.0.x address and
// all on one port, and checks what reaches the callback. A fixture test starts its devices, fills
// a parameter from a SearchCollector, starts the search and waits for the null record before it
// looks at results. The plain tests skip the network and call the pieces directly: duplicate
// removal, message type choice, answer checks, the interface list and the settings body
// conversion. The tuning values and the peak task count are shared by the whole process, so tests
// set them before the search begins, and the fixture resets the tuning on both sides of its tests.
class LanRangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Values left in the shared tuning by another test must not reach this one. The short
        // receive limit matters because an address is listened to until the limit even after it
        // has answered.
        Tuning().Reset();
        Tuning().lanSearchRecvTimeoutMs = 60;
    }
    void TearDown() override
    {
        for (auto& d : devices) d->Stop();
        Tuning().Reset();
    }

    // A device at 127.0.0.<last> on the test port (the first one picks the port).
    CSimLanDevice& AddDevice(int last, uint32_t delayMs = 0)
    {
        SimLanConfig config;
        config.bindAddress = "127.0.0." + std::to_string(last);
        config.ip = config.bindAddress;
        // Each address gets its own MAC; with equal ones the duplicate rule would fold the devices
        // into one record.
        config.mac = "mac-" + std::to_string(last);
        config.port = port;
        config.delayMs = delayMs;
        devices.push_back(std::make_unique<CSimLanDevice>(config));
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile
        // in a function that returns a reference.
        EXPECT_TRUE(devices.back()->Start());
        if (port == 0) {
            // The first device starts with port 0 and reports the port it got. Later devices bind
            // that same number on their own addresses, because the search sends to one port for
            // the whole range.
            port = devices.back()->Port();
            Tuning().lanSearchPort = port;
        }
        // The device lives on the heap, so the reference survives growth of the vector, but not
        // devices.clear().
        return *devices.back();
    }

    // Zero until the first AddDevice call, then the port shared by the devices of the test.
    uint16_t port = 0;
    std::vector<std::unique_ptr<CSimLanDevice>> devices;
};

TEST_F(LanRangeTest, RangeIsCutIntoBlocksOfTenAndSkipsNetworkAndBroadcastEndings)
{
    for (int last = 1; last <= 25; ++last) AddDevice(last);
    // The peak is static and keeps the highest count of earlier searches, so it has to be cleared
    // before this one starts.
    VNNetSearchTask::ResetPeak();
    SearchCollector found;
    const VNNetSearchDevParam param = found.Param(0, "127.0.0.1", "127.0.0.25");
    VNNetSearchDevPoint2Point(&param);
    // Everything below depends on the search having ended; the null record is the signal for that.
    ASSERT_TRUE(found.WaitDone(5000));

    // Three tasks (10, 10 and 5 addresses); .1 is never asked, so 24 requests.
    EXPECT_EQ(VNNetSearchTask::PeakRunning(), 3u);
    int requests = 0;
    for (std::size_t i = 0; i < devices.size(); ++i) {
        const auto got = devices[i]->Got();
        EXPECT_EQ(got.size(), i == 0 ? 0u : 1u) << "127.0.0." << i + 1;
        for (const auto& m : got) {
            EXPECT_EQ(m.head.type, 11);
            EXPECT_EQ(m.head.size, 0u);
        }
        requests += int(got.size());
    }
    EXPECT_EQ(requests, 24);
    std::vector<std::string> expected;
    for (int last = 2; last <= 25; ++last) expected.push_back("127.0.0." + std::to_string(last));
    // The vectors are compared in order: three tasks run side by side, yet the records must arrive
    // by ascending address.
    EXPECT_EQ(found.Ips(), expected);
    EXPECT_EQ(found.nulls, 1);
    EXPECT_FALSE(found.recordAfterNull);
}

TEST_F(LanRangeTest, BadRangesDeliverOnlyTheNullRecord)
{
    // This device sits inside or at the edge of several of the bad ranges, so a range that was
    // accepted in part could reach it. The check after the loop shows that it was never asked.
    AddDevice(2);
    char unterminated[65];
    std::memset(unterminated, '7', sizeof unterminated);
    // The terminator is for the test's own use of the text as a C string, such as the failure
    // message. Param copies only the 64 characters before it.
    unterminated[64] = '\0';
    const struct {
        const char* start;
        const char* stop;
    } cases[] = {
        {"127.0.0.9", "127.0.0.2"},        // stop below start
        {"127.0.0.2", "not an address"},   // would read as 255.255.255.255: billions of addresses
        {"127.0.0.x", "127.0.0.9"},
        {"", ""},
        {"127.0.0.2", "127.0.0.256"},
        {unterminated, "127.0.0.9"},       // 64 characters and no NUL in the field
    };
    for (const auto& c : cases) {
        // A new collector for each case, so the count of null records starts at zero.
        SearchCollector found;
        const VNNetSearchDevParam param = found.Param(0, c.start, c.stop);
        VNNetSearchDevPoint2Point(&param);
        ASSERT_TRUE(found.WaitDone(2000)) << c.start << " - " << c.stop;
        EXPECT_TRUE(found.records.empty()) << c.start << " - " << c.stop;
        EXPECT_EQ(found.nulls, 1);
    }
    EXPECT_TRUE(devices[0]->Got().empty());
    // With no parameter there is no callback to watch; the check is that both calls return.
    VNNetSearchDevPoint2Point(nullptr);
    VNNetSearchDev(nullptr);
}

TEST_F(LanRangeTest, BlocksRunAtMostCapAtOnceAndDeliverInBlockOrder)
{
    // Block 0 (.2 to .11) is slow, so block 1 ends first and task two goes on to block 2.
    // Each address waits for a second answer until the receive limit, which is kept well above
    // the slow devices' 40 ms so that a loaded machine does not drop one of them.
    Tuning().lanSearchRecvTimeoutMs = 150;
    for (int last = 2; last <= 11; ++last) AddDevice(last, 40);
    AddDevice(12);
    AddDevice(25);
    AddDevice(35);
    Tuning().lanSearchMaxTasks = 2;
    VNNetSearchTask::ResetPeak();
    SearchCollector found;
    // The 40 addresses make four blocks: .2 to .11, .12 to .21, .22 to .31 and .32 to .41. The
    // devices at .12, .25 and .35 put one answer in each of the last three.
    const VNNetSearchDevParam param = found.Param(0, "127.0.0.2", "127.0.0.41");
    VNNetSearchDevPoint2Point(&param);
    ASSERT_TRUE(found.WaitDone(10000));
    EXPECT_LE(VNNetSearchTask::PeakRunning(), 2u);
    std::vector<std::string> expected;
    for (int last = 2; last <= 12; ++last) expected.push_back("127.0.0." + std::to_string(last));
    expected.push_back("127.0.0.25");
    expected.push_back("127.0.0.35");
    // Delivery in the order of finishing would put .12 ahead of .2, so a block that ends early has
    // to hold its records until the blocks before it are delivered.
    EXPECT_EQ(found.Ips(), expected);
}

TEST_F(LanRangeTest, LargeRangeKeepsTheTaskCap)
{
    // 1,024 addresses are 103 blocks; at most 32 run at once.
    Tuning().lanSearchRecvTimeoutMs = 1;
    // No device is added in this test, so nothing else sets the search port.
    Tuning().lanSearchPort = 9;  // discard: nobody answers
    VNNetSearchTask::ResetPeak();
    SearchCollector found;
    // Four times 256 addresses: 102 full blocks and a last one of four.
    const VNNetSearchDevParam param = found.Param(0, "127.1.0.0", "127.1.3.255");
    VNNetSearchDevPoint2Point(&param);
    ASSERT_TRUE(found.WaitDone(60000));
    EXPECT_LE(VNNetSearchTask::PeakRunning(), 32u);
    // How many tasks overlap depends on scheduling, so the test asks only for some overlap below
    // the cap, not for an exact peak.
    EXPECT_GE(VNNetSearchTask::PeakRunning(), 2u);
    EXPECT_TRUE(found.records.empty());
}

// Builds a record with a chosen number of MAC bytes and zeros after them, so that a MAC can fill
// its field without a NUL. The caller keeps macBytes within the field. The ip text serves as a
// label that tells the records apart after filtering.
SearchDevRsp Record(const char* mac, std::size_t macBytes, int32_t channels, const char* ip)
{
    SearchDevRsp r{};
    std::memcpy(r.mac, mac, macBytes);
    r.channelCount = channels;
    std::snprintf(r.ip, sizeof r.ip, "%s", ip);
    return r;
}

TEST(LanDuplicates, MacsAreComparedWithinTheirField)
{
    const std::string full(36, 'M');  // no NUL in the field
    std::vector<SearchDevRsp> records = {
        Record(full.data(), 36, 4, "a"),
        Record("00:11", 5, 1, "b"),
        Record(full.data(), 36, 8, "c"),  // same MAC, different bytes after the field
        Record("", 0, 1, "d"),
        Record("00:11", 5, 2, "e"),
        Record("", 0, 1, "f"),            // equal empty MACs count as one device
        Record(full.data(), 35, 8, "g"),  // 35 characters: another MAC
    };
    VNNetSearchDevParamWrapper::RemoveDuplicates(records);
    std::string kept;
    for (const auto& r : records) kept += r.ip;
    // The first record of each MAC stays and the order is kept: c repeats a, e repeats b and f
    // repeats d, while g is one character shorter than a and stays.
    EXPECT_EQ(kept, "abdg");
}

TEST(LanDuplicates, OneSearchDeliversAtMostTheCapOfDistinctRecords)
{
    // Two blocks of forged answers: 5,000 distinct MACs, then 5,000 copies of one of them.
    SearchCollector found;
    const VNNetSearchDevParam param = found.Param();
    auto* search = new VNNetSearchDevParamWrapper(param, 0x7F000002u, 0x7F000020u);
    std::vector<SearchDevRsp> distinct;
    std::vector<SearchDevRsp> copies;
    for (int i = 0; i < 5000; ++i) {
        const std::string mac = "forged-" + std::to_string(i);
        distinct.push_back(Record(mac.data(), mac.size(), 1, "x"));
        copies.push_back(Record("forged-0", 8, 1, "y"));
    }
    search->AddResults(0, std::move(distinct));
    // The first block alone reaches the cap, so the second is added to a search that is already
    // full.
    EXPECT_TRUE(search->Full());
    search->AddResults(1, std::move(copies));
    search->Release();  // the last reference delivers
    ASSERT_TRUE(found.WaitDone(1000));
    ASSERT_EQ(found.records.size(), kMaxSearchAnswers);
    std::set<std::string> macs;
    for (const auto& r : found.records) macs.insert(VNNetSearchDevParamWrapper::MacKey(r));
    // As many different keys as records means that no MAC was delivered twice.
    EXPECT_EQ(macs.size(), kMaxSearchAnswers);
    EXPECT_EQ(found.nulls, 1);
}

TEST_F(LanRangeTest, AnswerFloodsEndTheSearchWithDistinctRecords)
{
    // .2 repeats one answer, .3 forges a new MAC in every answer.
    AddDevice(2).Stop();  // picks the test port
    devices.clear();
    SimLanConfig repeat;
    repeat.bindAddress = repeat.ip = "127.0.0.2";
    repeat.mac = "mac-2";
    repeat.port = port;
    repeat.answers = 20000;
    // The copy takes over the port and the 20,000 answers, so both devices flood on the same
    // terms.
    SimLanConfig forge = repeat;
    forge.bindAddress = forge.ip = "127.0.0.3";
    forge.mac = "forged";
    forge.forgeMacs = true;
    for (const SimLanConfig& c : {repeat, forge}) {
        devices.push_back(std::make_unique<CSimLanDevice>(c));
        ASSERT_TRUE(devices.back()->Start());
    }
    SearchCollector found;
    const VNNetSearchDevParam param = found.Param(0, "127.0.0.2", "127.0.0.3");
    VNNetSearchDevPoint2Point(&param);
    ASSERT_TRUE(found.WaitDone(30000));
    ASSERT_FALSE(found.records.empty());
    EXPECT_LE(found.records.size(), kMaxSearchAnswers);
    EXPECT_EQ(found.Ips().front(), "127.0.0.2");
    std::set<std::string> macs;
    for (const auto& r : found.records) macs.insert(VNNetSearchDevParamWrapper::MacKey(r));
    // Equal counts also mean that the repeating device, whose MAC stays the same, adds one record
    // at most.
    EXPECT_EQ(macs.size(), found.records.size());
    EXPECT_EQ(found.nulls, 1);
}

TEST(LanSearchTable, OemTypeSelectsTheSearchMessage)
{
    const struct {
        // An int, because an int8_t would be printed as a character in the failure message. The
        // cast at the call restores the real type, and 127 and -128 test its ends.
        int oem;
        uint16_t type;
    } cases[] = {{-1, 631}, {0, 11}, {1, 618}, {2, 11}, {3, 620}, {4, 623}, {5, 11},
                 {6, 625},  {7, 628}, {8, 630}, {9, 11}, {-2, 11}, {127, 11}, {-128, 11}};
    for (const auto& c : cases) {
        EXPECT_EQ(VNNetSearchTask::SearchMsgType(int8_t(c.oem)), c.type) << c.oem;
    }
}

// Builds an answer whose head claims `size` body bytes while `bodyBytes` really follow. Keeping
// the two apart lets a case claim more than it carries.
std::vector<uint8_t> Datagram(uint16_t type, uint32_t seq, uint32_t size, std::size_t bodyBytes, uint8_t mode = 0)
{
    std::vector<uint8_t> d(16 + bodyBytes, 0x33);
    MsgHeadWrap head{};
    head.Mode = mode;
    head.MsgType = type;
    head.MsgSize = size;
    head.Seq = seq;
    std::memcpy(d.data(), &head, sizeof head);
    return d;
}

TEST(LanSearchAnswer, AnswersAreCheckedBeforeUse)
{
    MsgHeadWrap request{};
    // An answer has to match both this type and this Seq to be taken.
    request.MsgType = 11;
    request.Seq = 77;
    auto buf = std::make_unique<MsgBuf>();
    SearchDevRsp out;
    // The wrapping case adds up to 16 + 0xFFFFFFF8, which is 8 in 32 bits and would pass as
    // shorter than the 464-byte datagram. The 449 case is one byte too many.
    const struct {
        const char* what;
        std::vector<uint8_t> datagram;
        bool taken;
    } cases[] = {
        {"whole answer", Datagram(11, 77, 448, 448), true},
        {"long answer is cut", Datagram(11, 77, 500, 500), true},
        {"short answer", Datagram(11, 77, 100, 100), true},
        {"empty body", Datagram(11, 77, 0, 0), true},
        {"wrong Seq", Datagram(11, 78, 448, 448), false},
        {"wrong type", Datagram(628, 77, 448, 448), false},
        {"size past the datagram", Datagram(11, 77, 449, 448), false},
        {"size that wraps 32 bits", Datagram(11, 77, 0xFFFFFFF8u, 448), false},
        {"extension past the datagram", Datagram(11, 77, 448, 448, 0xFC), false},
        {"head cut", std::vector<uint8_t>(10, 0), false},
    };
    for (const auto& c : cases) {
        // A fill that is neither 0x33 nor zero, so a byte that TakeAnswer leaves unwritten is
        // noticed.
        std::memset(&out, 0xEE, sizeof out);
        EXPECT_EQ(VNNetSearchTask::TakeAnswer(c.datagram.data(), c.datagram.size(), request, *buf, out), c.taken)
            << c.what;
        if (c.taken) {
            const std::size_t body = c.datagram.size() - 16;
            const auto* bytes = reinterpret_cast<const uint8_t*>(&out);
            for (std::size_t i = 0; i < sizeof out; ++i) {
                // With 100 body bytes, bytes 0 to 99 must be 0x33 and the rest zero. With 500, the
                // record is full and the surplus is dropped.
                ASSERT_EQ(bytes[i], i < body ? 0x33 : 0) << c.what << " byte " << i;
            }
        }
    }
}

TEST(LanLocalAddresses, OnlyIpv4AddressesOfInterfacesThatAreUp)
{
    sockaddr_in lo{}, eth{}, down{};
    sockaddr_in6 v6{};
    lo.sin_family = eth.sin_family = down.sin_family = AF_INET;
    inet_pton(AF_INET, "127.0.0.1", &lo.sin_addr);
    inet_pton(AF_INET, "192.168.7.20", &eth.sin_addr);
    inet_pton(AF_INET, "10.1.1.1", &down.sin_addr);
    v6.sin6_family = AF_INET6;
    ifaddrs entries[5]{};
    entries[0].ifa_name = const_cast<char*>("lo");
    entries[0].ifa_flags = IFF_UP | IFF_LOOPBACK;
    entries[0].ifa_addr = reinterpret_cast<sockaddr*>(&lo);
    entries[1].ifa_name = const_cast<char*>("eth0");
    entries[1].ifa_flags = IFF_UP;
    entries[1].ifa_addr = reinterpret_cast<sockaddr*>(&v6);
    entries[2].ifa_name = const_cast<char*>("eth1");
    entries[2].ifa_flags = 0;
    entries[2].ifa_addr = reinterpret_cast<sockaddr*>(&down);
    entries[3].ifa_name = const_cast<char*>("eth0");
    entries[3].ifa_flags = IFF_UP;
    entries[3].ifa_addr = reinterpret_cast<sockaddr*>(&eth);
    entries[4].ifa_name = const_cast<char*>("tun0");
    entries[4].ifa_flags = IFF_UP;
    entries[4].ifa_addr = nullptr;
    // The last entry keeps the null ifa_next from its initialisation, which ends the list.
    for (int i = 0; i < 4; ++i) entries[i].ifa_next = &entries[i + 1];

    // Entry 0 and entry 3 remain. Entry 1 is IPv6, entry 2 is not up and entry 4 has no address.
    EXPECT_EQ(LocalAddresses::FromList(entries), (std::vector<std::string>{"127.0.0.1", "192.168.7.20"}));
    EXPECT_EQ(LocalAddresses::FromList(&entries[2]), (std::vector<std::string>{"192.168.7.20"}));
    EXPECT_EQ(LocalAddresses::FromList(&entries[4]), (std::vector<std::string>{"0.0.0.0"}));
    EXPECT_EQ(LocalAddresses::FromList(nullptr), (std::vector<std::string>{"0.0.0.0"}));
    // This reads the interfaces of the machine that runs the test, so it can only check that an
    // address is absent.
    for (const auto& address : LocalAddresses::Ipv4Up()) EXPECT_NE(address, "127.0.1.1");
}

TEST(LanSettingsBodies, OlderBodyIsCutFromTheNewerAndBack)
{
    VNNetNewDevInfoParam p{};
    std::snprintf(p.tag, sizeof p.tag, "%s", "TAG-1");
    std::snprintf(p.userName, sizeof p.userName, "%s", "administrator1");  // 14: cut to 10
    std::snprintf(p.password, sizeof p.password, "%s", "password-longer-than-14");
    const uint8_t cur[4] = {192, 168, 1, 64};
    std::memcpy(p.curIp, cur, 4);
    p.newIp[3] = 65;
    p.dns2[0] = 9;
    std::memset(p.mac, 'A', sizeof p.mac);  // 40 bytes: the older body keeps 36
    p.devTypeCode = 0x1122334455667788ull;
    p.mediaPort = 0x12345;  // cut to 16 bits
    p.webPort = 8080;
    p.netMode = 2;
    p.option1 = 1;
    const VNNetOldDevInfo old = LanSearch::OldBody(p);
    // Read with an explicit length, because a cut name fills its older field and leaves no room
    // for a NUL.
    EXPECT_EQ(std::string(old.userName, 10), "administra");
    EXPECT_EQ(std::string(old.password, 14), "password-longe");
    EXPECT_EQ(old.curIp[0], 192);
    EXPECT_EQ(old.newIp[3], 65);
    EXPECT_EQ(old.dns2[0], 9);
    EXPECT_EQ(old.mediaPort, 0x2345);
    EXPECT_EQ(old.webPort, 8080);
    EXPECT_EQ(old.netMode, 2);
    EXPECT_EQ(old.option1, 1);
    EXPECT_EQ(old.devTypeCode, 0x1122334455667788ull);
    EXPECT_EQ(std::string(old.mac, 36), std::string(36, 'A'));

    const VNNetNewDevInfoParam back = LanSearch::FromOld(old);
    // The newer fields are longer, so here the cut texts must be terminated and can be read as C
    // strings.
    EXPECT_EQ(std::string(back.userName), "administra");
    EXPECT_EQ(std::string(back.password), "password-longe");
    EXPECT_EQ(std::string(back.mac), std::string(36, 'A'));
    EXPECT_EQ(back.mediaPort, 0x2345);
    EXPECT_EQ(back.pointToPoint, 0);
    EXPECT_EQ(back.devTypeCode, 0x1122334455667788ull);

    // The newer body is chosen only when both texts are long: 12 and 14 characters, or 10 and 14.
    // A password of 8 or a user name of 9 is enough for the older one.
    const struct {
        const char* user;
        const char* password;
        bool old;
    } cases[] = {{"twelve-chars", "8-chars!", true}, {"twelve-chars", "fourteen-chars", false},
                 {"nine-char", "fourteen-chars", true}, {"ten-chars!", "fourteen-chars", false}};
    for (const auto& c : cases) {
        VNNetNewDevInfoParam q{};
        std::snprintf(q.userName, sizeof q.userName, "%s", c.user);
        std::snprintf(q.password, sizeof q.password, "%s", c.password);
        EXPECT_EQ(LanSearch::SendsOldBody(q), c.old) << c.user << " " << c.password;
    }
    EXPECT_EQ(VNNetSetNewDevInfoEx(nullptr), 0);
    EXPECT_EQ(VNNetSetNewDevInfo(nullptr), 0);
    EXPECT_EQ(VNNetSetDevInfo(), 0);
    EXPECT_EQ(VNNetHttpReqDevStart(), 0);
}

}  // namespace
