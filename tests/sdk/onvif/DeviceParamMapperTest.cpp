// Device information, network, user, maintenance and date-time parameters of a logged-in
// simulated camera, through the exported parameter functions: what the caller's records
// receive and what the camera keeps.

#include <algorithm>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "OnvifTestSupport.h"
#include "SoapProxyGuard.h"
#include "VNParamGeneral.h"
#include "VNParamNetInfo.h"
#include "soapDeviceBindingProxy.h"

using namespace onviftest;
using onvifsim::SimDeviceSettings;

namespace {

// Used as the frozen clock in the read test and as the expected clock after the manual write. It
// is the same instant as ManualMarch2024, since 08:00 less eight hours is midnight UTC.
constexpr time_t kMarch2024Utc = 1709251200; // 2024-03-01 00:00:00 UTC

// Writes the bytes in memory order, so the first one is the leftmost number. Each byte is promoted
// to int and printed as a number, not as a character.
std::string Ip(const uint8_t bytes[4])
{
    return std::to_string(bytes[0]) + "." + std::to_string(bytes[1]) + "." + std::to_string(bytes[2]) + "." +
           std::to_string(bytes[3]);
}

// A manual time with its own zone: 2024-03-01 08:00:00 eight hours east of UTC.
VNNet_SysTemDateAndTime_s ManualMarch2024()
{
    // The braces zero the fields not set below, so minute and second are 0 and dateTimeType stays
    // 0, the manual mode.
    VNNet_SysTemDateAndTime_s record{};
    std::strcpy(record.zone, "CST+08:00");
    record.zoneSource = 0;
    record.year = 2024;
    record.month = 3;
    record.day = 1;
    record.hour = 8;
    return record;
}

// Drives the exported functions from the caller's side and reads the simulated camera's model from
// the other side. A test can thus check separately what a record received, which requests were
// sent and what the camera kept.
class DeviceParamMapperTest : public OnvifSimTest {
protected:
    // Gives a handle with a finished login. Tests that use it do not call StartSim, while those
    // that need no login start the simulator themselves.
    void* Online() { return LoggedIn(m_recorder); }

    // Changes the camera's settings directly, without a request, as if they had been altered on
    // the device. The next read has to show the change.
    void Model(const std::function<void(SimDeviceSettings&)>& change) { m_sim->DeviceModel().Update(change); }
    // Returns a copy of the settings at this moment, so a test must call it again after each
    // further write.
    SimDeviceSettings Kept() const { return m_sim->DeviceModel().Settings(); }

    // The camera's operations since the last clear, without the clock reads that date
    // every request's token.
    std::vector<std::string> Requests() const { return RequestsServed(); }

    // Searches the simulator's whole log since the last clear, including the clock reads that
    // Requests leaves out.
    bool Asked(const std::string& operation) const
    {
        const std::vector<std::string> ops = m_sim->Operations();
        return std::find(ops.begin(), ops.end(), operation) != ops.end();
    }

    // Reads into a buffer of the caller. The size passed is the caller's own and may be smaller
    // than the record, which then limits what is written.
    int QueryEx(void* handle, uint32_t type, void* record, uint32_t size)
    {
        VNNetQueryParamParamEx query{};
        query.type = type;
        query.recordBuffer = record;
        query.recordSize = size;
        return VNOnvifQueryParamEx(handle, &query);
    }

    // Fills both ways of passing data: a single record for the network and time types, or a list
    // with a count for users. A test leaves out what its type does not need.
    int Set(void* handle, uint32_t type, void* record, void* list = nullptr, uint32_t count = 0)
    {
        VNNetSetParamParam set{};
        set.type = type;
        set.record = record;
        set.list = list;
        set.count = count;
        return RORirurUetParam(handle, &set);
    }

    VNNet_NetworkInfo_s ReadNetwork(void* handle)
    {
        VNNet_NetworkInfo_s record{};
        // EXPECT rather than ASSERT, because gtest's fatal checks cannot be used in a function
        // that returns a value. After a failed read the caller continues with whatever the zeroed
        // record holds.
        EXPECT_EQ(QueryEx(handle, 511, &record, sizeof(record)), 1);
        return record;
    }

    // A member and not a local, so that it outlives the test body while the session may still
    // report to it.
    StatusRecorder m_recorder;
};

// Receives the record of a callback query. A plain function pointer cannot carry an object, so the
// sink travels as the user pointer and Record casts it back.
struct InfoSink {
    int calls = 0;
    VNNet_DeviceInfo_s record{};
    static void Record(void* record, void* user)
    {
        auto* self = static_cast<InfoSink*>(user);
        ++self->calls;
        // Copied here so that the checks can run after the query has returned, without relying on
        // the callback's pointer.
        std::memcpy(&self->record, record, sizeof(self->record));
    }
};

TEST_F(DeviceParamMapperTest, DeviceInformationCarriesTheMacWithDashes)
{
    void* handle = Online();
    InfoSink sink;
    VNNetQueryParamParam query{};
    query.type = 502;
    query.recordCallback = &InfoSink::Record;
    query.userData = &sink;
    // The query is synchronous: when it returns, the callback has already run, so the count can be
    // checked without waiting.
    ASSERT_EQ(VNOnvifQueryParam(handle, &query), 1);
    ASSERT_EQ(sink.calls, 1);
    EXPECT_STREQ(sink.record.MacAddr, "00-11-22-33-44-55");
    EXPECT_STREQ(sink.record.DeviceName, "Simulated");
    EXPECT_STREQ(sink.record.SoftwareVer, "1.0");
    EXPECT_STREQ(sink.record.HardwareVer, "SIM");
    EXPECT_STREQ(sink.record.SerialNumberEX, "SIM0001");
    EXPECT_STREQ(sink.record.IpAddr, "127.0.0.1");
    EXPECT_EQ(sink.record.WebPort, m_sim->Port());
    EXPECT_EQ(sink.record.StructSize, 0u);
    // The MAC address is not part of the device information, so one read costs two requests, in
    // this order.
    EXPECT_EQ(Requests(), (std::vector<std::string>{"Device.GetDeviceInformation", "Device.GetNetworkInterfaces"}));

    // A camera that names no interface still answers, without a MAC address.
    Model([](SimDeviceSettings& s) { s.nics.clear(); });
    ASSERT_EQ(VNOnvifQueryParam(handle, &query), 1);
    EXPECT_STREQ(sink.record.MacAddr, "");
}

// A prefix of 20 sets 16 bits in the first two bytes and four in the third, binary 11110000 = 240.
// The ends 0 and 32 must work too, and 33, which no IPv4 address can have, falls back to
// 255.255.0.0.
TEST_F(DeviceParamMapperTest, NetworkReadTurnsPrefixLengthsIntoMasks)
{
    void* handle = Online();
    const struct {
        int prefix;
        const char* mask;
    } cases[] = {
        {20, "255.255.240.0"}, {24, "255.255.255.0"}, {0, "0.0.0.0"}, {33, "255.255.0.0"}, {32, "255.255.255.255"}};
    for (const auto& c : cases) {
        // The prefix changes under a running session, so each round also shows that the mapper
        // asks the camera again and keeps no old answer.
        Model([&](SimDeviceSettings& s) { s.nics[0].prefix = c.prefix; });
        const VNNet_NetworkInfo_s record = ReadNetwork(handle);
        EXPECT_EQ(Ip(record.NetMask), c.mask) << "prefix " << c.prefix;
        EXPECT_EQ(Ip(record.IPAddr), "192.168.1.64");
        // The two fields run in opposite directions: NetworkMode is 1 for a fixed address and 0
        // for DHCP, while EnableDHCP is 1 for DHCP.
        EXPECT_EQ(record.NetworkMode, 1);
        EXPECT_EQ(record.EnableDHCP, 0);
        EXPECT_EQ(Ip(record.GateWay), "192.168.1.1");
        EXPECT_EQ(Ip(record.dns1), "192.168.1.1");
        // The camera lists RTSP before HTTP: ports are taken by protocol name.
        EXPECT_EQ(record.WebPort, 80u);
        EXPECT_EQ(record.Port, 554u);
    }
}

TEST_F(DeviceParamMapperTest, NetworkReadOfADhcpCamera)
{
    void* handle = Online();
    Model([](SimDeviceSettings& s) {
        s.nics[0].dhcp = true;
        s.dnsFromDhcp = true;
    });
    const VNNet_NetworkInfo_s record = ReadNetwork(handle);
    EXPECT_EQ(Ip(record.IPAddr), "192.168.1.100");
    EXPECT_EQ(record.NetworkMode, 0);
    EXPECT_EQ(record.EnableDHCP, 1);
    EXPECT_EQ(Ip(record.dns1), "0.0.0.0");

    // A caller's buffer smaller than the record receives only its size.
    uint8_t small[12];
    // Fills the buffer with a known pattern, so that a byte written past the given size shows.
    std::memset(small, 0xAB, sizeof(small));
    // Says 8 bytes although the buffer has 12. Byte 8 must keep the pattern, and byte 4 is the
    // first number of the address, which shows that the part that fits was really copied.
    ASSERT_EQ(QueryEx(handle, 511, small, 8), 1);
    EXPECT_EQ(small[8], 0xAB);
    EXPECT_EQ(small[4], 192);
}

// Starts from a record just read and changes one group of fields at a time, so each write shows
// what that group alone causes.
TEST_F(DeviceParamMapperTest, NetworkWriteIsKeptAndPortsOnlyWrittenWhenTheyChange)
{
    void* handle = Online();
    VNNet_NetworkInfo_s record = ReadNetwork(handle);
    const uint8_t address[4] = {10, 1, 2, 3};
    const uint8_t mask[4] = {255, 255, 240, 0};
    const uint8_t gateway[4] = {10, 1, 0, 1};
    const uint8_t dns[4] = {10, 1, 0, 53};
    std::memcpy(record.IPAddr, address, 4);
    std::memcpy(record.NetMask, mask, 4);
    std::memcpy(record.GateWay, gateway, 4);
    std::memcpy(record.dns1, dns, 4);
    // Drops the requests of the login and the read, so that the check below sees this write alone.
    m_sim->ClearCalls();
    ASSERT_EQ(Set(handle, 511, &record), 1);
    // The record still holds the ports that were read, 80 and 554, so the write must not send the
    // protocols.
    EXPECT_FALSE(Asked("Device.SetNetworkProtocols"));
    SimDeviceSettings kept = Kept();
    EXPECT_EQ(kept.nics[0].address, "10.1.2.3");
    EXPECT_EQ(kept.nics[0].prefix, 20);
    EXPECT_FALSE(kept.nics[0].dhcp);
    EXPECT_EQ(kept.gateway, "10.1.0.1");
    EXPECT_EQ(kept.dns, std::vector<std::string>{"10.1.0.53"});
    EXPECT_EQ(kept.reboots, 0);

    // New ports go to the protocols of their name, wherever the camera lists them.
    record.WebPort = 8080;
    record.Port = 8554;
    ASSERT_EQ(Set(handle, 511, &record), 1);
    kept = Kept();
    // All three protocols must still be there after a change to two of them. This is asserted
    // because the lines below index the list.
    ASSERT_EQ(kept.protocols.size(), 3u);
    EXPECT_EQ(kept.protocols[0].port, 8554); // RTSP
    EXPECT_EQ(kept.protocols[1].port, 8080); // HTTP
    EXPECT_EQ(kept.protocols[2].port, 443);  // HTTPS untouched

    // A mask with a zero first byte keeps the camera's prefix length; a camera that needs
    // a reboot for the change gets one.
    Model([](SimDeviceSettings& s) { s.rebootNeeded = true; });
    std::memset(record.NetMask, 0, 4);
    ASSERT_EQ(Set(handle, 511, &record), 1);
    kept = Kept();
    // Still the 20 from the first write. Taken literally, the zero mask would have given prefix 0.
    EXPECT_EQ(kept.nics[0].prefix, 20);
    EXPECT_EQ(kept.reboots, 1);

    // EnableDHCP is still 0 from the first read, so NetworkMode alone is what turns DHCP on.
    record.NetworkMode = 0;
    ASSERT_EQ(Set(handle, 511, &record), 1);
    EXPECT_TRUE(Kept().nics[0].dhcp);
}

// A write has several steps at the camera, and their order decides what is left behind when one
// fails.
TEST_F(DeviceParamMapperTest, NetworkWriteRefusals)
{
    void* handle = Online();
    VNNet_NetworkInfo_s record = ReadNetwork(handle);
    EXPECT_EQ(Set(handle, 511, nullptr), 0);
    // A gateway the camera refuses fails the write before the interface is changed.
    std::memset(record.GateWay, 0, 4);
    record.GateWay[0] = 0;
    const uint8_t address[4] = {10, 9, 9, 9};
    std::memcpy(record.IPAddr, address, 4);
    // The gateway step fails here whatever the record holds, so the unchanged address below
    // depends on the order of the steps and not on the values.
    m_sim->SetFault("Device.SetNetworkDefaultGateway", onvifsim::Fault::SenderFault);
    EXPECT_EQ(Set(handle, 511, &record), 0);
    EXPECT_EQ(Kept().nics[0].address, "192.168.1.64");
    // Without this the next write could fail because of the old fault instead of the missing
    // interface.
    m_sim->ClearFaults();
    // No interface: nothing to write to.
    Model([](SimDeviceSettings& s) { s.nics.clear(); });
    m_sim->ClearCalls();
    EXPECT_EQ(Set(handle, 511, &record), 0);
    // The one request is the read that finds no interface. The mapper stops there, before it has
    // changed DNS, gateway or ports.
    EXPECT_EQ(Requests(), std::vector<std::string>{"Device.GetNetworkInterfaces"});
}

// The read gives the account the session logged in with. Writes are tried on a second account, so
// the session's own password stays valid.
TEST_F(DeviceParamMapperTest, UserReadAndWrite)
{
    void* handle = Online();
    VNNet_UserRecord_s user{};
    ASSERT_EQ(QueryEx(handle, 505, &user, sizeof(user)), 1);
    EXPECT_STREQ(user.user, kUser);
    EXPECT_STREQ(user.password, kPassword);
    EXPECT_EQ(user.administrator, 1);

    m_sim->SetPassword("viewer", "old");
    // The administrator flag turns into a camera level with the lower number for more rights: 0
    // becomes level 2 and 1 becomes level 0.
    const struct {
        uint8_t administrator;
        int level; // the level the camera keeps: Administrator 0, User 2
    } cases[] = {{0, 2}, {1, 0}};
    for (const auto& c : cases) {
        VNNet_UserRecord_s entry{};
        std::strcpy(entry.user, "viewer");
        std::strcpy(entry.password, "new-secret");
        entry.administrator = c.administrator;
        // Users are written through the list with a count, and the single record stays null.
        ASSERT_EQ(Set(handle, 505, nullptr, &entry, 1), 1);
        EXPECT_EQ(Kept().userLevels.at("viewer"), c.level) << int(c.administrator);
    }

    m_sim->ClearCalls();
    VNNet_UserRecord_s unknown{};
    std::strcpy(unknown.user, "nobody");
    EXPECT_EQ(Set(handle, 505, nullptr, &unknown, 1), 0); // the camera refuses
    EXPECT_EQ(Set(handle, 505, nullptr, &unknown, 0), 0);
    EXPECT_EQ(Set(handle, 505, nullptr, nullptr, 1), 0);
    // Three writes fail but one request is logged. The camera refused the unknown user, while the
    // zero count and the null list were turned down before anything was sent.
    EXPECT_EQ(Requests(), std::vector<std::string>{"Device.SetUser"});
}

// The two actions take different ways in: the reboot is message 303 of the remote test function,
// the factory reset is type 521 of the set function.
TEST_F(DeviceParamMapperTest, RebootAndFactoryReset)
{
    void* handle = Online();
    VNNetRemoteTestParam test{};
    test.msgType = 303;
    ASSERT_EQ(VNOnvifRemoteTest(handle, &test), 1);
    EXPECT_EQ(Kept().reboots, 1);
    EXPECT_EQ(Requests(), std::vector<std::string>{"Device.SystemReboot"});

    m_sim->ClearCalls();
    // Type 521 carries no data, so a null record is valid here, while types 511 and 524 refuse
    // one.
    ASSERT_EQ(Set(handle, 521, nullptr), 1);
    EXPECT_EQ(Kept().factoryResets, 1);
    EXPECT_EQ(Kept().lastResetType, 0); // Hard
    EXPECT_EQ(Requests(), std::vector<std::string>{"Device.SetSystemFactoryDefault"});

    m_sim->SetFault("Device.SystemReboot", onvifsim::Fault::ReceiverFault);
    // The camera's refusal reaches the caller as 0, so a successful call means that the camera
    // accepted the reboot.
    EXPECT_EQ(VNOnvifRemoteTest(handle, &test), 0);
}

// The camera's zone string follows POSIX, where the sign is reversed: CST-8:00:00 lies eight hours
// east. Midnight UTC is therefore reported as 08:00 on the same day.
TEST_F(DeviceParamMapperTest, DateTimeReadTurnsUtcIntoTheCamerasZone)
{
    void* handle = Online();
    // Frozen, so that the seconds can be compared exactly however long the test takes.
    m_sim->FreezeClock(kMarch2024Utc, "CST-8:00:00");
    // Of the two servers the first is reported. Type 0 is a numeric address and type 2 a DNS name,
    // and the record's ntpAddressType uses the same numbers.
    Model([](SimDeviceSettings& s) { s.ntp = {{0, "192.168.1.5"}, {2, "second.example"}}; });
    VNNet_SysTemDateAndTime_s record{};
    ASSERT_EQ(QueryEx(handle, 524, &record, sizeof(record)), 1);
    EXPECT_STREQ(record.zone, "CST-8:00:00");
    EXPECT_EQ(record.year, 2024u);
    EXPECT_EQ(record.month, 3);
    EXPECT_EQ(record.day, 1);
    EXPECT_EQ(record.hour, 8);
    EXPECT_EQ(record.minute, 0);
    EXPECT_EQ(record.second, 0);
    EXPECT_EQ(record.dateTimeType, 0);
    EXPECT_EQ(record.ntpAddressType, 0);
    EXPECT_STREQ(record.ntpAddress, "192.168.1.5");

    Model([](SimDeviceSettings& s) { s.ntp = {{2, "pool.ntp.org"}}; });
    ASSERT_EQ(QueryEx(handle, 524, &record, sizeof(record)), 1);
    EXPECT_EQ(record.ntpAddressType, 2);
    EXPECT_STREQ(record.ntpAddress, "pool.ntp.org");

    // A zone the camera names but that cannot be read fails the read.
    m_sim->FreezeClock(kMarch2024Utc, "not a zone");
    // Fills the record with a pattern, because a zeroed one could not show whether a failed read
    // had written to it.
    std::memset(&record, 0x5A, sizeof(record));
    EXPECT_EQ(QueryEx(handle, 524, &record, sizeof(record)), 0);
    // The pattern is still there: a read that fails leaves the caller's record as it was.
    EXPECT_EQ(record.month, 0x5A);
}

// The caller's record counts east as plus, the camera's string as minus, so CST+08:00 has to
// arrive as CST-08:00. Sent unchanged it would put the camera sixteen hours off.
TEST_F(DeviceParamMapperTest, ManualTimeWriteSendsTheZoneWithThePosixSign)
{
    void* handle = Online();
    VNNet_SysTemDateAndTime_s record = ManualMarch2024();
    m_sim->ClearCalls();
    ASSERT_EQ(Set(handle, 524, &record), 1);
    EXPECT_EQ(m_sim->LastZoneSet(), "CST-08:00");
    // Both sides are the distance from the real clock to the same instant. They are taken at
    // slightly different moments, so two seconds of difference are allowed.
    EXPECT_LE(std::labs(m_sim->ClockOffsetSeconds() - long(kMarch2024Utc - std::time(nullptr))), 2L);
    EXPECT_FALSE(Asked("Device.SetNTP")); // a manual time leaves the NTP server alone
}

// The date fields stay zero, which would be refused as a manual time. With type 1 they are not
// looked at.
TEST_F(DeviceParamMapperTest, NtpTimeWriteSetsTheServerByName)
{
    void* handle = Online();
    VNNet_SysTemDateAndTime_s record{};
    record.dateTimeType = 1;
    record.ntpAddressType = 2;
    std::strcpy(record.ntpAddress, "pool.ntp.org");
    m_sim->ClearCalls();
    ASSERT_EQ(Set(handle, 524, &record), 1);
    const SimDeviceSettings kept = Kept();
    EXPECT_EQ(kept.dateTimeType, 1);
    ASSERT_EQ(kept.ntp.size(), 1u);
    EXPECT_EQ(kept.ntp[0].type, 2);
    EXPECT_EQ(kept.ntp[0].address, "pool.ntp.org");
    EXPECT_EQ(m_sim->LastZoneSet(), ""); // no zone with an NTP time
    // The camera is switched to NTP first and told the server second. Both requests are needed,
    // since the first does not carry the server.
    EXPECT_EQ(Requests(), (std::vector<std::string>{"Device.SetSystemDateAndTime", "Device.SetNTP"}));
}

// Each case takes a record known to be good and spoils one thing, so the refusal can have no other
// cause.
TEST_F(DeviceParamMapperTest, TimeWritesTheCameraCouldNotUseAreNotSent)
{
    void* handle = Online();
    const VNNet_SysTemDateAndTime_s good = ManualMarch2024();
    struct Case {
        const char* what;
        // A plain function pointer is enough, because the lambdas below capture nothing.
        void (*spoil)(VNNet_SysTemDateAndTime_s&);
    };
    const Case cases[] = {
        {"zone source 2", [](VNNet_SysTemDateAndTime_s& r) { r.zoneSource = 2; }},
        {"unreadable zone", [](VNNet_SysTemDateAndTime_s& r) { std::strcpy(r.zone, "+++"); }},
        {"month 13", [](VNNet_SysTemDateAndTime_s& r) { r.month = 13; }},
        {"30 February", [](VNNet_SysTemDateAndTime_s& r) { r.month = 2, r.day = 30; }},
        {"hour 24", [](VNNet_SysTemDateAndTime_s& r) { r.hour = 24; }},
    };
    // Compared again after the loop. The return value alone would not tell a refusal made here
    // from one made by the camera.
    const int setsBefore = m_sim->ZoneSets();
    for (const Case& c : cases) {
        // A fresh copy for each round, so that the faults do not add up. In the 30 February case
        // month and day are each within their usual range, so the check has to know the calendar.
        VNNet_SysTemDateAndTime_s record = good;
        c.spoil(record);
        EXPECT_EQ(Set(handle, 524, &record), 0) << c.what;
    }
    EXPECT_EQ(Set(handle, 524, nullptr), 0);
    EXPECT_EQ(m_sim->ZoneSets(), setsBefore);
}

// A handle exists even when the login failed, so each exported function must check the session's
// state and return 0 without sending anything.
TEST_F(DeviceParamMapperTest, OfflineCameraIsNotAsked)
{
    ASSERT_TRUE(StartSim());
    void* handle = Connect(m_recorder, "wrong");
    // Code 2 ends a failed attempt. The calls below therefore meet a session that has tried and
    // been refused, not one that is still connecting.
    ASSERT_TRUE(m_recorder.WaitCode(2));
    VNNet_NetworkInfo_s network{};
    VNNet_UserRecord_s user{};
    VNNet_SysTemDateAndTime_s time{};
    VNNetQueryParamParam info{};
    info.type = 502;
    VNNetRemoteTestParam reboot{};
    reboot.msgType = 303;
    EXPECT_EQ(VNOnvifQueryParam(handle, &info), 0);
    EXPECT_EQ(QueryEx(handle, 511, &network, sizeof(network)), 0);
    EXPECT_EQ(QueryEx(handle, 505, &user, sizeof(user)), 0);
    EXPECT_EQ(QueryEx(handle, 524, &time, sizeof(time)), 0);
    EXPECT_EQ(Set(handle, 511, &network), 0);
    EXPECT_EQ(Set(handle, 521, nullptr), 0);
    EXPECT_EQ(Set(handle, 524, &time), 0);
    EXPECT_EQ(VNOnvifRemoteTest(handle, &reboot), 0);
    // The session's login attempts are logged as well, so the log cannot be expected to be empty.
    // It is searched for the requests that the calls above would have caused.
    const std::vector<std::string> mapperReads{"Device.GetDeviceInformation", "Device.GetNetworkInterfaces",
                                               "Device.GetNetworkProtocols", "Device.GetDNS",
                                               "Device.GetNetworkDefaultGateway", "Device.GetNTP",
                                               "Device.SystemReboot"};
    for (const std::string& op : m_sim->Operations()) {
        // With start position 0, rfind matches only at the very beginning, so this tests whether
        // the name starts with Device.Set.
        EXPECT_EQ(op.rfind("Device.Set", 0), std::string::npos) << op;
        EXPECT_EQ(std::count(mapperReads.begin(), mapperReads.end(), op), 0) << op;
    }
    const SimDeviceSettings kept = m_sim->DeviceModel().Settings();
    EXPECT_EQ(kept.reboots + kept.factoryResets, 0);
}

// Uses the mapper directly, without a session. With a null query it asks for nothing but the
// camera's clock, and the outcome of that request is the answer.
TEST_F(DeviceParamMapperTest, ReachabilityProbeAsksForTheClock)
{
    ASSERT_TRUE(StartSim());
    const std::string url = "http://127.0.0.1:" + std::to_string(m_sim->Port()) + "/onvif/device_service";
    CVNParamGeneral probe;
    probe.init(url, "127.0.0.1", m_sim->Port(), kUser, kPassword, Profile_info_s{});
    EXPECT_TRUE(probe.QueryParamEx(nullptr));
    // The simulator goes on running and still answers with a fault. The probe must report that as
    // a failure too.
    m_sim->SetFault("Device.GetSystemDateAndTime", onvifsim::Fault::ReceiverFault);
    EXPECT_FALSE(probe.QueryParamEx(nullptr));
}

// These two helpers are called on the mapper itself and return the SOAP result, so success is
// SOAP_OK and not 1.
TEST_F(DeviceParamMapperTest, HostNameHelpers)
{
    ASSERT_TRUE(StartSim());
    CVNParamNetInfo mapper;
    mapper.init("http://127.0.0.1:" + std::to_string(m_sim->Port()) + "/onvif/device_service", "127.0.0.1",
                m_sim->Port(), kUser, kPassword, Profile_info_s{});
    ASSERT_EQ(mapper.set_HostName("lobby-camera"), SOAP_OK);
    std::string name;
    ASSERT_EQ(mapper.get_HostName(name), SOAP_OK);
    EXPECT_EQ(name, "lobby-camera");
    EXPECT_NE(mapper.set_HostName(""), SOAP_OK);
    // Set in the model directly, to have the camera report a name longer than the mapper passes
    // on: of 100 characters the first 64 remain and the read still succeeds.
    Model([](SimDeviceSettings& s) { s.hostname = std::string(100, 'h'); });
    ASSERT_EQ(mapper.get_HostName(name), SOAP_OK);
    EXPECT_EQ(name, std::string(64, 'h'));
}

// Writes lacking what a camera needs are refused with a fault and change nothing.
TEST_F(DeviceParamMapperTest, CameraRefusesIncompleteWrites)
{
    ASSERT_TRUE(StartSim());
    const std::string url = "http://127.0.0.1:" + std::to_string(m_sim->Port()) + "/onvif/device_service";
    // Taken before the first write, as the reference for the comparison at the end.
    const SimDeviceSettings before = Kept();
    // Sends one hand-built request past the mappers, which would not build such incomplete ones.
    // The parameter is generic because each lambda has its own type.
    auto send = [&](auto call) {
        // A new proxy and context for each request. What the lambda allocates from the context
        // lives until the guard goes, which is after the call has returned its result.
        SoapProxyGuard<DeviceBindingProxy> guard(new DeviceBindingProxy);
        // Valid credentials, so that the refusal comes from the content of the request and not
        // from the login.
        guard.set_credentials("127.0.0.1", m_sim->Port(), kUser, kPassword);
        return call(guard.proxy(), guard.soap(), url.c_str());
    };
    // Neither DHCP nor a server is given, so the camera would have no source for its time.
    EXPECT_NE(send([](DeviceBindingProxy* p, struct soap*, const char* to) {
                  _tds__SetNTP request;
                  _tds__SetNTPResponse answer;
                  request.FromDHCP = false;
                  return p->SetNTP(to, nullptr, &request, &answer);
              }),
              SOAP_OK);
    EXPECT_NE(send([](DeviceBindingProxy* p, struct soap* s, const char* to) {
                  _tds__SetNTP request;
                  _tds__SetNTPResponse answer;
                  // gSOAP arrays are a count and a pointer that must agree. One entry is allocated
                  // here, so the count is 1.
                  request.__sizeNTPManual = 1;
                  request.NTPManual = soap_new_tt__NetworkHost(s);
                  request.NTPManual->Type = tt__NetworkHostType__DNS; // without its name
                  return p->SetNTP(to, nullptr, &request, &answer);
              }),
              SOAP_OK);
    // Nothing is filled in at all: no server and no DHCP setting.
    EXPECT_NE(send([](DeviceBindingProxy* p, struct soap*, const char* to) {
                  _tds__SetDNS request;
                  _tds__SetDNSResponse answer;
                  return p->SetDNS(to, nullptr, &request, &answer);
              }),
              SOAP_OK);
    EXPECT_NE(send([](DeviceBindingProxy* p, struct soap* s, const char* to) {
                  _tds__SetNetworkDefaultGateway request;
                  _tds__SetNetworkDefaultGatewayResponse answer;
                  request.__sizeIPv4Address = 1;
                  request.IPv4Address = static_cast<char**>(soap_malloc(s, sizeof(char*)));
                  // Well formed as text, but 300 does not fit into one byte of an address. The
                  // camera has to check the value and not just its presence.
                  request.IPv4Address[0] = soap_strdup(s, "300.1.1.1");
                  return p->SetNetworkDefaultGateway(to, nullptr, &request, &answer);
              }),
              SOAP_OK);
    EXPECT_NE(send([](DeviceBindingProxy* p, struct soap* s, const char* to) {
                  _tds__SetNetworkInterfaces request;
                  _tds__SetNetworkInterfacesResponse answer;
                  request.InterfaceToken = soap_strdup(s, "eth0");
                  request.NetworkInterface = soap_new_tt__NetworkInterfaceSetConfiguration(s);
                  // The IPv4 part is present but left at its defaults, so the request has the
                  // right shape and lacks the content.
                  request.NetworkInterface->IPv4 = soap_new_tt__IPv4NetworkInterfaceSetConfiguration(s);
                  return p->SetNetworkInterfaces(to, nullptr, &request, &answer); // fixed, no address
              }),
              SOAP_OK);
    EXPECT_NE(send([](DeviceBindingProxy* p, struct soap* s, const char* to) {
                  _tds__SetNetworkProtocols request;
                  _tds__SetNetworkProtocolsResponse answer;
                  request.__sizeNetworkProtocols = 1;
                  request.NetworkProtocols = soap_new_tt__NetworkProtocol(s); // without a port
                  return p->SetNetworkProtocols(to, nullptr, &request, &answer);
              }),
              SOAP_OK);
    EXPECT_NE(send([](DeviceBindingProxy* p, struct soap* s, const char* to) {
                  _tds__SetSystemDateAndTime request;
                  _tds__SetSystemDateAndTimeResponse answer;
                  request.DateTimeType = tt__SetDateTimeType__Manual; // without the time
                  // The zone is given and readable, so the missing time is the one thing left to
                  // refuse.
                  request.TimeZone = soap_new_tt__TimeZone(s);
                  request.TimeZone->TZ = soap_strdup(s, "CST-8");
                  return p->SetSystemDateAndTime(to, nullptr, &request, &answer);
              }),
              SOAP_OK);
    // Read once after all seven writes. A refused request that had still changed something would
    // show as a difference from the first snapshot.
    const SimDeviceSettings after = Kept();
    EXPECT_TRUE(after.ntp.empty());
    EXPECT_EQ(after.dns, before.dns);
    EXPECT_EQ(after.gateway, before.gateway);
    EXPECT_EQ(after.nics[0].address, before.nics[0].address);
    // Index 1 is HTTP in the simulator's list, which has RTSP first.
    EXPECT_EQ(after.protocols[1].port, before.protocols[1].port);
    // The simulator was started for this test, so the count begins at zero, and the zone in the
    // refused time request must not have been taken over.
    EXPECT_EQ(m_sim->ZoneSets(), 0);
}

} // namespace
