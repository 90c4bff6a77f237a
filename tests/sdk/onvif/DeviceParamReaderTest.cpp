// The device parameter mappers' answer readers on whole answers, on answers missing what
// they read and on malformed values: defaults or a refusal, never a crash.

#include <cstring>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "DeviceParamAnswerReader.h"
#include "VNParamNetInfo.h"
#include "stdsoap2.h"

namespace {

// Prints the bytes in index order, so bytes[0] is the leftmost number. std::to_string takes each
// uint8_t as an int, so a byte of 10 gives "10" and not the character with code 10.
std::string Ip(const uint8_t bytes[4])
{
    return std::to_string(bytes[0]) + "." + std::to_string(bytes[1]) + "." + std::to_string(bytes[2]) + "." +
           std::to_string(bytes[3]);
}

// The sample answer of a kind with every occurrence of a piece of text replaced.
std::string Edited(int which, const std::string& from, const std::string& to)
{
    // Works on a copy of the sample, so edits never pile up between cases. The text to replace
    // must not be empty: find would match it at every position and the loop below would not end.
    std::string text = SampleDeviceParamAnswer(which);
    // Without this check, a sample that no longer holds the text would come back unedited and its
    // case would test the whole answer. It is an EXPECT because ASSERT macros cannot be used in a
    // function that returns a value.
    EXPECT_NE(text.find(from), std::string::npos) << from;
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // text is not replaced again.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// One row of the table: an answer, and what must be found in the records after it was read. A
// failed expectation inside check is reported without stopping the remaining rows.
struct ReaderCase {
    const char* what;
    // Must be the kind that text was made from, because the reader is told this kind and does not
    // get it from the table in any other way.
    int which;
    std::string text;
    std::function<void(const DeviceParamRecords&)> check;
};

TEST(DeviceParamReaderTest, AnswersWholeMissingAndMalformed)
{
    const ReaderCase cases[] = {
        {"device information", kDeviceInformation, SampleDeviceParamAnswer(kDeviceInformation),
         [](const DeviceParamRecords& r) {
             EXPECT_STREQ(r.info.DeviceName, "Maker");
             EXPECT_STREQ(r.info.SoftwareVer, "2.1");
             EXPECT_STREQ(r.info.SerialNumberEX, "SN9");
             // This kind of answer is expected to leave the MAC address empty; it is filled in the
             // interfaces case.
             EXPECT_STREQ(r.info.MacAddr, "");
         }},
        {"interfaces", kNetworkInterfaces, SampleDeviceParamAnswer(kNetworkInterfaces),
         [](const DeviceParamRecords& r) {
             // The answer carries the address with colons; the record must hold it with dashes.
             EXPECT_STREQ(r.info.MacAddr, "00-11-22-33-44-55");
             EXPECT_EQ(Ip(r.network.IPAddr), "10.0.0.2");
             // The sample's prefix length is 20: two full bytes, then four bits of the third,
             // 11110000 = 240.
             EXPECT_EQ(Ip(r.network.NetMask), "255.255.240.0");
             EXPECT_EQ(r.network.NetworkMode, 1);
         }},
        {"interface without IPv4", kNetworkInterfaces,
         Edited(kNetworkInterfaces, "<tt:IPv4><tt:Enabled>true</tt:Enabled>", "<tt:X><tt:Enabled>true</tt:Enabled>"),
         [](const DeviceParamRecords& r) {
             EXPECT_EQ(Ip(r.network.IPAddr), "0.0.0.0");
             EXPECT_EQ(r.network.NetworkMode, 0);
         }},
        {"interface without Info", kNetworkInterfaces,
         Edited(kNetworkInterfaces, "<tt:Info><tt:Name>eth0</tt:Name><tt:HwAddress>00:11:22:33:44:55</tt:HwAddress>"
                                    "<tt:MTU>1500</tt:MTU></tt:Info>",
                ""),
         [](const DeviceParamRecords& r) {
             // The edit removes only Info and leaves the IPv4 part in place, yet the IP address is
             // expected to stay unset as well as the MAC address.
             EXPECT_STREQ(r.info.MacAddr, "");
             EXPECT_EQ(Ip(r.network.IPAddr), "0.0.0.0");
         }},
        {"prefix 33", kNetworkInterfaces, Edited(kNetworkInterfaces, ">20<", ">33<"),
         [](const DeviceParamRecords& r) { EXPECT_EQ(Ip(r.network.NetMask), "255.255.0.0"); }},
        {"negative prefix", kNetworkInterfaces, Edited(kNetworkInterfaces, ">20<", ">-5<"),
         [](const DeviceParamRecords& r) { EXPECT_EQ(Ip(r.network.NetMask), "255.255.0.0"); }},
        {"address that is no address", kNetworkInterfaces, Edited(kNetworkInterfaces, "10.0.0.2", "camera"),
         [](const DeviceParamRecords& r) { EXPECT_EQ(Ip(r.network.IPAddr), "0.0.0.0"); }},
        {"DNS", kDns, SampleDeviceParamAnswer(kDns),
         [](const DeviceParamRecords& r) { EXPECT_EQ(Ip(r.network.dns1), "10.0.0.53"); }},
        {"DNS without an address", kDns, Edited(kDns, "<tt:IPv4Address>10.0.0.53</tt:IPv4Address>", ""),
         [](const DeviceParamRecords& r) { EXPECT_EQ(Ip(r.network.dns1), "0.0.0.0"); }},
        {"gateway", kDefaultGateway, SampleDeviceParamAnswer(kDefaultGateway),
         [](const DeviceParamRecords& r) { EXPECT_EQ(Ip(r.network.GateWay), "10.0.0.1"); }},
        {"gateway without an address", kDefaultGateway,
         Edited(kDefaultGateway, "<tt:IPv4Address>10.0.0.1</tt:IPv4Address>", ""),
         [](const DeviceParamRecords& r) { EXPECT_EQ(Ip(r.network.GateWay), "0.0.0.0"); }},
        {"protocols", kNetworkProtocols, SampleDeviceParamAnswer(kNetworkProtocols),
         [](const DeviceParamRecords& r) {
             // Two protocol entries of one answer end up in two different fields, so a mix-up of
             // them would show here.
             EXPECT_EQ(r.network.WebPort, 80u);
             EXPECT_EQ(r.network.Port, 554u);
         }},
        {"protocol without a port", kNetworkProtocols, Edited(kNetworkProtocols, "<tt:Port>80</tt:Port>", ""),
         [](const DeviceParamRecords& r) { EXPECT_EQ(r.network.WebPort, 0u); }},
        {"users", kUsers, SampleDeviceParamAnswer(kUsers),
         [](const DeviceParamRecords& r) {
             // The next case removes the user name and expects read to be false, so a user without
             // a name counts as no user at all.
             EXPECT_TRUE(r.read);
             EXPECT_STREQ(r.user.password, "secret");
             EXPECT_EQ(r.user.administrator, 1);
         }},
        {"user without a name", kUsers, Edited(kUsers, "<tt:Username>admin</tt:Username>", ""),
         [](const DeviceParamRecords& r) { EXPECT_FALSE(r.read); }},
        {"date and time", kSystemDateAndTime, SampleDeviceParamAnswer(kSystemDateAndTime),
         [](const DeviceParamRecords& r) {
             EXPECT_TRUE(r.read);
             // The sample's UTC hour is 0. In a POSIX zone text such as CST-8:00:00 the sign
             // counts westward, so -8 lies eight hours ahead of UTC and 0 becomes 8.
             EXPECT_EQ(r.time.hour, 8);
             EXPECT_EQ(r.time.day, 1);
         }},
        {"no UTC time", kSystemDateAndTime,
         Edited(kSystemDateAndTime, "UTCDateTime", "Other"),
         [](const DeviceParamRecords& r) {
             // A missing UTC time is no refusal: the zone is still delivered and the date stays 0.
             // Values that are present but out of range, such as month 13 or hour 99, are refused
             // instead.
             EXPECT_TRUE(r.read);
             // These 11 characters end in a terminator, so they can be compared as a string. The
             // over-long zone further down is compared with memcmp, since its first 16 characters,
             // "CST-8:00:00CDT,M", leave no terminator among the bytes checked.
             EXPECT_STREQ(r.time.zone, "CST-8:00:00");
             EXPECT_EQ(r.time.year, 0u);
         }},
        {"no zone: UTC", kSystemDateAndTime,
         Edited(kSystemDateAndTime, "<tt:TimeZone><tt:TZ>CST-8:00:00</tt:TZ></tt:TimeZone>", ""),
         [](const DeviceParamRecords& r) {
             EXPECT_TRUE(r.read);
             // Without a zone the UTC hour 0 is taken over unshifted, against 8 in the whole
             // answer.
             EXPECT_EQ(r.time.hour, 0);
         }},
        {"month 13", kSystemDateAndTime, Edited(kSystemDateAndTime, "<tt:Month>3<", "<tt:Month>13<"),
         [](const DeviceParamRecords& r) { EXPECT_FALSE(r.read); }},
        {"hour 99", kSystemDateAndTime, Edited(kSystemDateAndTime, "<tt:Hour>0<", "<tt:Hour>99<"),
         [](const DeviceParamRecords& r) { EXPECT_FALSE(r.read); }},
        {"unreadable zone", kSystemDateAndTime, Edited(kSystemDateAndTime, "CST-8:00:00", "+-+-"),
         [](const DeviceParamRecords& r) { EXPECT_FALSE(r.read); }},
        {"zone longer than its field", kSystemDateAndTime,
         Edited(kSystemDateAndTime, "CST-8:00:00", "CST-8:00:00CDT,M3.2.0,M11.1.0"),
         [](const DeviceParamRecords& r) { EXPECT_EQ(std::memcmp(r.time.zone, "CST-8:00:00CDT,M", 16), 0); }},
        {"NTP by name", kNtp, SampleDeviceParamAnswer(kNtp),
         [](const DeviceParamRecords& r) {
             // A server given by name is marked with type 2 and its name goes into ntpAddress.
             EXPECT_EQ(r.time.ntpAddressType, 2);
             EXPECT_STREQ(r.time.ntpAddress, "pool.ntp.org");
         }},
        {"NTP by name beside an IPv4 address", kNtp,
         Edited(kNtp, "<tt:DNSname>", "<tt:IPv4Address>10.0.0.9</tt:IPv4Address><tt:DNSname>"),
         [](const DeviceParamRecords& r) {
             // The name wins even though the IPv4 address is inserted in front of it.
             EXPECT_EQ(r.time.ntpAddressType, 2);
             EXPECT_STREQ(r.time.ntpAddress, "pool.ntp.org");
         }},
        {"NTP server without an address", kNtp, Edited(kNtp, "<tt:DNSname>pool.ntp.org</tt:DNSname>", ""),
         [](const DeviceParamRecords& r) { EXPECT_STREQ(r.time.ntpAddress, ""); }},
        {"NTP name longer than its field", kNtp, Edited(kNtp, "pool.ntp.org", std::string(100, 'n')),
         [](const DeviceParamRecords& r) { EXPECT_EQ(r.time.ntpAddress[63], 'n'); }},
    };
    for (const ReaderCase& c : cases) {
        // The checks are lambdas in the table, so this names the row in the message of each
        // failure. It holds for one pass of the loop.
        SCOPED_TRACE(c.what);
        // Fresh records for each row, so that a value left by an earlier answer cannot pass for
        // one read from this one.
        DeviceParamRecords records;
        // Also holds for the refused rows: their XML is read without a SOAP error and only the
        // content is turned down. Being an ASSERT, it ends the whole test at the first row that
        // fails it.
        ASSERT_EQ(ReadDeviceParamAnswer(c.which, c.text, records), SOAP_OK);
        c.check(records);
    }
}

TEST(DeviceParamReaderTest, MaskAndPrefixConversions)
{
    // Covers both ends of the range, 0 and 32, and prefix 1, where only the top bit is set:
    // 10000000 = 128.
    const struct {
        int prefix;
        const char* mask;
    } masks[] = {
        {20, "255.255.240.0"}, {24, "255.255.255.0"}, {0, "0.0.0.0"}, {32, "255.255.255.255"}, {1, "128.0.0.0"}};
    for (const auto& m : masks) {
        // Filled with 9 so that a byte the conversion leaves unwritten shows up, above all with
        // prefix 0, where the right answer is all zeros.
        uint8_t mask[4] = {9, 9, 9, 9};
        ASSERT_EQ(CVNParamNetInfo::PrefixLengthToNetMask(mask, m.prefix), 0);
        EXPECT_EQ(Ip(mask), m.mask);
        // Starts at a value no row expects, so an unwritten result cannot pass.
        int length = -1;
        ASSERT_EQ(CVNParamNetInfo::NetMaskToPrefixLength(mask, length), 0);
        EXPECT_EQ(length, m.prefix);
    }
    uint8_t kept[4] = {1, 2, 3, 4};
    EXPECT_EQ(CVNParamNetInfo::PrefixLengthToNetMask(kept, 33), -1);
    EXPECT_EQ(Ip(kept), "1.2.3.4");
    int length = 0;
    EXPECT_EQ(CVNParamNetInfo::NetMaskToPrefixLength(nullptr, length), -1);
    uint8_t bytes[4] = {7, 7, 7, 7};
    EXPECT_EQ(CVNParamNetInfo::charArrToByteArr("1.2.3", bytes), -1);
    EXPECT_EQ(CVNParamNetInfo::charArrToByteArr(nullptr, bytes), -1);
    // Checked after both failed calls: neither the incomplete nor the null text may change a byte.
    EXPECT_EQ(Ip(bytes), "7.7.7.7");
    EXPECT_EQ(CVNParamNetInfo::charArrToByteArr("300.1.2.3", bytes), 0);
    // Numbers above 255 are not refused but keep their low eight bits: 300 - 256 = 44.
    EXPECT_EQ(bytes[0], 300 & 0xFF);
}

TEST(DeviceParamReaderTest, FuzzEntryTakesAnyBytes)
{
    // Rows are six bytes wide; the first has one initialiser and is filled up with zeros.
    const uint8_t inputs[][6] = {{0}, {1, 0, 31, '<', '<', '<'}, {6, 200, 5, 0, 0, 0}, {7, 255, 255, '&', '#', ';'}};
    for (const auto& input : inputs) {
        // Runs each row at lengths 0 to 6, so inputs cut off at any point are covered. The loop
        // variable is a reference to the array, which is why sizeof gives 6 and not the size of a
        // pointer.
        for (std::size_t size = 0; size <= sizeof(input); ++size) {
            EXPECT_EQ(LLVMFuzzerTestOneInput(input, size), 0);
        }
    }
}

} // namespace
