// One ProbeMatch turned into a LAN search record: address and ports from the first XAddr,
// texts from the scopes in lower case, the MAC from the endpoint address; malformed answers
// are dropped or cut to their fields, never read past.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ProbeMatchReader.h"
#include "SearchDev.h"

namespace {

// Pairs BuildRecord's return value with the record it filled. The tests pass endpoint, scope and
// XAddr texts through Build, then read text fields and flags back by byte offset with TextAt and
// ByteAt, so a change to the layout of SearchDevRsp has to be followed in the offsets used here.
// The last test takes the same kinds of text through a whole message with ReadProbeMatches
// instead.
struct Built {
    bool ok = false;
    alignas(8) SearchDevRsp record; // the record is packed: keep its numbers aligned for reading
};

Built Build(const std::string& endpoint, const std::string& scopes, const std::string& xaddrs)
{
    Built b;
    // A field that BuildRecord leaves alone must read as empty text or 0; without the clearing,
    // the checks for unfilled fields would read indeterminate bytes.
    std::memset(&b.record, 0, sizeof(b.record));
    b.ok = SearchDev::BuildRecord(endpoint.c_str(), scopes.c_str(), xaddrs.c_str(), b.record);
    return b;
}

// The MAC is expected from the group after the last dash: 0011aabbccdd becomes 00-11-aa-bb-cc-dd.
const std::string kEndpoint = "urn:uuid:4e564341-4d45-5241-0000-0011aabbccdd";

// The rows cover a missing port, which gives 80, a second XAddr, which is ignored, and a scheme in
// capitals. With no scopes given, the media port equals the web port.
TEST(ProbeMatchRecordTest, AddressAndPortsComeFromTheFirstXAddr)
{
    struct Case {
        const char* xaddrs;
        const char* ip;
        int port;
    } cases[] = {
        {"http://192.168.1.20/onvif/device_service", "192.168.1.20", 80},
        {"http://192.168.1.20:8080/onvif/device_service http://[fe80::1]/x", "192.168.1.20", 8080},
        {"HTTP://10.0.0.7:81/", "10.0.0.7", 81},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xaddrs);
        const Built b = Build(kEndpoint, "", c.xaddrs);
        ASSERT_TRUE(b.ok);
        EXPECT_EQ(TextAt(b.record, 0), c.ip);
        EXPECT_EQ(b.record.webPort, c.port);
        EXPECT_EQ(b.record.mediaPort, c.port);
        EXPECT_EQ(b.record.channelCount, 1);
        EXPECT_EQ(b.record.netMode, 0);
        EXPECT_EQ(b.record.p2pId[0], '\0');
    }
}

TEST(ProbeMatchRecordTest, AnswersWithoutAUsableAddressAreDropped)
{
    // In order: empty text, no scheme, https, no slash after the host, a port above 65535, a
    // 33-character host name, and an empty host.
    const char* bad[] = {
        "", "192.168.1.20/onvif/device_service", "https://192.168.1.20/onvif", "http://192.168.1.20",
        "http://192.168.1.20:99999/onvif", "http://a-very-long-host-name.example.com/onvif/device_service",
        "http:///onvif",
    };
    for (const char* xaddrs : bad) {
        SCOPED_TRACE(xaddrs);
        const Built b = Build(kEndpoint, "onvif://www.onvif.org/name/cam", xaddrs);
        EXPECT_FALSE(b.ok);
        // The endpoint holds a good MAC, yet offset 240 stays empty: a refused address must leave
        // the MAC unwritten.
        EXPECT_EQ(TextAt(b.record, 240), "");
    }
}

// Without a vender scope the device name is derived from the name scope, and byte 445 is 1. A
// vender scope wins: the ACME row gives "acme" and leaves the byte at 444 at 0 although its name
// contains Hikvision.
TEST(ProbeMatchRecordTest, VendorlessNamesGetTheirDeviceNameAndFlags)
{
    struct Case {
        const char* scopes;
        const char* devName;
        const char* name;
        uint8_t hik;
        uint8_t noVendor;
    } cases[] = {
        {"onvif://www.onvif.org/name/Hikvision-Camera onvif://www.onvif.org/hardware/DS-2CD", "HIK-IPC",
         "hikvision-camera", 1, 1},
        {"onvif://www.onvif.org/name/Office", "IPC", "office", 0, 1},
        {"onvif://www.onvif.org/name/Vantelis-NVR", "Private", "vantelis-nvr", 0, 1},
        {"onvif://www.onvif.org/vender/ACME onvif://www.onvif.org/name/Hikvision", "acme", "hikvision", 0, 0},
        {"", "IPC", "", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scopes);
        const Built b = Build(kEndpoint, c.scopes, "http://10.1.1.1/onvif");
        ASSERT_TRUE(b.ok);
        EXPECT_EQ(TextAt(b.record, 204), c.devName);
        EXPECT_EQ(TextAt(b.record, 320), c.name);
        EXPECT_EQ(ByteAt(b.record, 444), c.hik);
        EXPECT_EQ(ByteAt(b.record, 445), c.noVendor);
    }
    EXPECT_EQ(TextAt(Build(kEndpoint, "onvif://www.onvif.org/hardware/DS-2CD", "http://1.1.1.1/").record, 352),
              "ds-2cd");
}

TEST(ProbeMatchRecordTest, TheMakersDevicesFillTheirNetworkScopesWithinEachField)
{
    // Sixty characters from offset 128 would run to 187, over the version text at 164, so the
    // version check also catches an uncut copy.
    const std::string longType(60, 'T');
    const std::string scopes = "onvif://www.onvif.org/name/Vantelis-IPC onvif://x/software/V2.1 onvif://x/devicetype/" +
                               longType + " onvif://x/mediaport/55443 onvif://x/gateway/192.168.1.1 "
                               "onvif://x/netmask/255.255.255.0 onvif://x/netdns/8.8.8.8";
    const Built b = Build(kEndpoint, scopes, "http://192.168.1.9:8000/onvif/device_service");
    ASSERT_TRUE(b.ok);
    EXPECT_EQ(TextAt(b.record, 164), "v2.1");
    // The type text stops before the type code that follows it.
    EXPECT_EQ(TextAt(b.record, 128), std::string(27, 't'));
    // EXPECT_EQ takes its arguments by reference, which needs an aligned object; the local copy
    // provides one.
    const uint64_t typeCode = b.record.devTypeCode; // unaligned in the packed record: read by value
    EXPECT_EQ(typeCode, 0u);
    // The scope value 55443 is cut to its first four digits. It replaces the XAddr port 8000 for
    // media only.
    EXPECT_EQ(b.record.mediaPort, 5544);
    EXPECT_EQ(b.record.webPort, 8000);
    EXPECT_EQ(TextAt(b.record, 68), "192.168.1.1");
    EXPECT_EQ(TextAt(b.record, 52), "255.255.255.0");
    EXPECT_EQ(TextAt(b.record, 84), "8.8.8.8");

    // Other makers' devices get none of these.
    const Built other = Build(kEndpoint, "onvif://x/name/cam onvif://x/devicetype/box onvif://x/gateway/1.1.1.1",
                              "http://192.168.1.9/onvif");
    EXPECT_EQ(TextAt(other.record, 128), "");
    EXPECT_EQ(TextAt(other.record, 68), "");
}

TEST(ProbeMatchRecordTest, ScopeValuesEndAtABlankOrTheTextAndStayInTheirFields)
{
    const std::string longName(200, 'n');
    const Built b = Build(kEndpoint, "onvif://x/hardware/" + std::string(100, 'h') + " onvif://x/name/" + longName,
                          "http://1.2.3.4/");
    ASSERT_TRUE(b.ok);
    // 31 characters and the terminator fill the 32 bytes from 320 up to the hardware text at 352.
    // A missing terminator would show, as TextAt would read on into the h characters.
    EXPECT_EQ(TextAt(b.record, 320), std::string(31, 'n'));
    EXPECT_EQ(TextAt(b.record, 352), std::string(35, 'h'));
    // An uncut hardware text would cover 352 to 451 and overwrite this flag.
    EXPECT_EQ(ByteAt(b.record, 444), 0);
    // A key word at the very end of the text has no value.
    EXPECT_EQ(TextAt(Build(kEndpoint, "onvif://x/name", "http://1.2.3.4/").record, 320), "");
}

// The last group must have its twelve hex digits: the eight of 0011AABB give no MAC, and neither
// does an endpoint without a dash.
TEST(ProbeMatchRecordTest, TheMacComesFromTheEndpointAddress)
{
    EXPECT_EQ(TextAt(Build(kEndpoint, "", "http://1.2.3.4/").record, 240), "00-11-aa-bb-cc-dd");
    EXPECT_EQ(TextAt(Build("urn:uuid:x-0011AABB", "", "http://1.2.3.4/").record, 240), "");
    EXPECT_EQ(TextAt(Build("no dash", "", "http://1.2.3.4/").record, 240), "");
}

TEST(ProbeMatchRecordTest, AnAnswerMessageGivesOneRecordFromItsFirstMatch)
{
    const std::string text =
        ProbeMatchesText(kEndpoint, "onvif://www.onvif.org/name/Cam1", "http://127.0.0.5:8080/onvif/device_service");
    const auto records = ReadProbeMatches(text);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(TextAt(records[0], 0), "127.0.0.5");
    EXPECT_EQ(TextAt(records[0], 320), "cam1");
    EXPECT_EQ(TextAt(records[0], 240), "00-11-aa-bb-cc-dd");

    EXPECT_TRUE(ReadProbeMatches("<not soap").empty());
    // This message is well formed, but its ftp address is refused, so no record is added to the
    // result.
    EXPECT_TRUE(ReadProbeMatches(ProbeMatchesText(kEndpoint, "", "ftp://x/")).empty());
}

} // namespace
