// The RTSP, HTTPS, certificate, FTP, e-mail and SNMP pages against the simulated device:
// one record per device read and written back to the byte with only the changed keys'
// bytes differing, the FTP page's list element, saves of the wrong types that send nothing,
// refused reads and writes, the certificate files read from the client's disk (sizes
// checked before anything changes or is sent), and no password, key or certificate byte in
// the wrapper's log.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "CVNDevice.h"
#include "FTP.h"
#include "PageTestKit.h"
#include "SXHTTPS.h"
#include "ScratchDir.h"
#include "SimSystemRecords.h"
#include "param_registry.h"

// Named apart: the test sources are compiled in batches.
namespace net_service_pages {

using namespace pagetest;

struct TextAt {
    std::size_t at, width;
    std::string text;
};

// A record with distinctive bytes and readable texts where the page has its texts.
Bytes Seeded(std::size_t size, int seed, const std::vector<TextAt>& texts)
{
    Bytes r = Record(size, seed);
    for (const TextAt& t : texts) devsim::SimPutText(r, t.at, t.width, t.text);
    return r;
}

Bytes RtspRecord()
{
    return Seeded(88, 1, {{16, 32, "rtsp-user"}, {48, 32, "rtsp-secret-pw"}});
}

Bytes EmailRecord(std::size_t size, std::size_t first, std::size_t width, int seed)
{
    std::vector<TextAt> texts;
    const char* values[] = {"smtp.example", "sender@example", "mail-secret-pw", "r0@example", "r1@example",
                            "r2@example"};
    for (std::size_t i = 0; i < 6; ++i) texts.push_back({first + i * width, width, values[i]});
    texts.push_back({first + 6 * width + 8, width, "mailer"});
    return Seeded(size, seed, texts);
}

Bytes SnmpRecord()
{
    Bytes r = Seeded(296, 5,
                     {{88, 16, "public"},
                      {104, 16, "private"},
                      {120, 32, "10.0.0.9"},
                      {152, 32, "10.0.0.2"},
                      {192, 16, "reader"},
                      {208, 16, "snmp-auth-secret"},  // fills its field
                      {224, 16, "snmp-enc-pw"},
                      {248, 16, "writer"},
                      {264, 16, "rw-auth-pw"},
                      {280, 16, "rw-enc-pw"}});
    r[185] = 255;  // the read-only user's encryption type
    return r;
}

Bytes FtpRecord()
{
    // Bytes 256 to 287, past the part of the remote path a save writes, keep the seed's.
    return Seeded(8800, 6,
                  {{4, 16, "10.0.0.5"},
                   {20, 64, "ftp-user"},
                   {84, 64, "ftp-secret-pw"},
                   {160, 96, "/upload"},
                   {288, 64, "ftp2.example"},
                   {352, 64, "10.0.0.6"},
                   {416, 4096, "-----BEGIN CERTIFICATE-----PEMDATA"},
                   {4512, 64, "cert-secret-pw"},
                   {4576, 4096, "-----BEGIN PRIVATE KEY-----KEYDATA"},
                   {8672, 64, "key-secret-pw"},
                   {8776, 16, "clip.mp4"}});
}

// The FTP list element; its selector bytes name channel `channel` as the device would.
Bytes FtpElement(int seed, uint32_t channel = 0)
{
    Bytes e = Record(12, seed);
    PutU32(e, 4, 1u << channel);
    return e;
}

Bytes CertificateRecord()
{
    return Seeded(10296, 8, {{16, 40, "2048"}, {56, 10240, "-----BEGIN CERTIFICATE-----DEVICE"}});
}

void SetSingle(devsim::CSimParamHandler& params, uint16_t command, const Bytes& record,
               std::vector<Bytes> elements = {})
{
    devsim::SimParamValue value;
    value.record = record;
    value.list = !elements.empty();
    value.elements = std::move(elements);
    params.Set(command, value);
}

// The page's own result of a save, without the exported call's mapping.
int PageSave(void* handle, int32_t message, const std::string& text)
{
    init_global_param_page();
    return pagetest::PageSave(handle, message, text);
}

// The member a path names ("UserRW/Username"), made when missing.
Json::Value& At(Json::Value& v, const std::string& path)
{
    const std::size_t slash = path.find('/');
    if (slash == std::string::npos) return v[path];
    return At(v[path.substr(0, slash)], path.substr(slash + 1));
}

struct PageCase {
    uint16_t command;
    std::function<Bytes()> record;
    std::vector<Bytes> elements;
};

const std::vector<PageCase>& Pages()
{
    static const std::vector<PageCase> pages = {
        {548, RtspRecord, {}},
        {822, [] { return Record(16, 2); }, {}},
        {514, [] { return EmailRecord(264, 4, 36, 3); }, {}},
        {813, [] { return EmailRecord(912, 8, 128, 4); }, {}},
        {825, SnmpRecord, {}},
        {549, FtpRecord, {FtpElement(7)}},
    };
    return pages;
}

class NetServicePagesTest : public PageDeviceTest {
protected:
    void Seed(const PageCase& page) { SetSingle(Params(), page.command, page.record(), page.elements); }
};

TEST_F(NetServicePagesTest, AnUnchangedSaveSendsTheRecordsAsRead)
{
    for (const PageCase& page : Pages()) {
        SCOPED_TRACE(page.command);
        Seed(page);
        Json::Value a;
        std::string text;
        ASSERT_EQ(Query(device.handle, page.command, 1000, a, &text), 0);
        ASSERT_TRUE(a.isObject()) << text;
        ASSERT_EQ(Save(device.handle, page.command, text), 0);
        const auto writes = Params().Writes();
        ASSERT_FALSE(writes.empty());
        EXPECT_EQ(writes.back().command, page.command);
        EXPECT_EQ(writes.back().lead, page.record());
        EXPECT_EQ(writes.back().records, page.elements);
    }
}

// One key changed: only its bytes differ from the record as read.
struct KeyCase {
    uint16_t command;
    std::string key;
    Json::Value value;
    std::size_t from, to;  // the bytes that may change: [from, to)
};

TEST_F(NetServicePagesTest, AChangedKeyWritesOnlyItsBytes)
{
    const std::vector<KeyCase> cases = {
        {548, "RtspPort", 8554, 4, 8},
        {548, "RtspPassword", "new-pass", 48, 80},
        {548, "IpEyeEnable", 1, 82, 83},
        {822, "HttpsType", 3, 4, 8},
        {822, "HttpsSwitch", 1, 8, 9},
        {822, "HttpsPort", 8443, 12, 16},
        {514, "SendEmailPW", "other", 76, 112},
        {514, "Port", 465, 220, 224},
        {514, "intervaltime", 9, 226, 227},
        {514, "username", "someone", 228, 264},
        {813, "EnReceivePasswd", wraptest::Parse("[1,0,1]"), 4, 7},
        {813, "StreamType", 1, 7, 8},
        {813, "RecvEmail_2", "r9@example", 648, 776},
        {813, "username", "someone", 784, 912},
        {825, "Trapport", 1162, 8, 12},
        {825, "Mac", wraptest::Parse("[1,2,3,4,5,255]"), 82, 88},
        {825, "IpcIp", "10.1.1.1", 152, 184},
        {825, "UserR/EncryptedType", -2, 185, 186},
        {825, "UserRW/EncryptedPassword", "enc", 280, 296},
        {549, "FtpLoginPwd", "other", 84, 148},
        {549, "UseFtp", 200, 152, 153},
        {549, "SendFileSize", 4000000000u, 156, 160},
        {549, "FilePath", std::string(96, 'p'), 160, 256},
        {549, "PrivateKeyPwd", "other", 8672, 8736},
        {549, "NormalVideoSwitch", wraptest::Parse("[1]"), 8742, 8774},
        {549, "VideoFormat", 2, 8774, 8775},
        {549, "FileName", "f.avi", 8776, 8792},
        {549, "useFtpIpAddr2", 77, 0, 0},  // handed out, never written
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.command);
        SCOPED_TRACE(c.key);
        for (const PageCase& page : Pages()) {
            if (page.command == c.command) Seed(page);
        }
        Json::Value a;
        ASSERT_EQ(Query(device.handle, c.command, 1000, a), 0);
        At(a, c.key) = c.value;
        ASSERT_EQ(Save(device.handle, c.command, Text(a)), 0);
        const Bytes written = Params().Writes().back().lead;
        for (const PageCase& page : Pages()) {
            if (page.command != c.command) continue;
            const std::vector<std::size_t> changed = Differences(page.record(), written);
            for (std::size_t i : changed) EXPECT_TRUE(i >= c.from && i < c.to) << "byte " << i;
            if (c.to > c.from) {
                EXPECT_FALSE(changed.empty());
            }
        }
    }
}

TEST_F(NetServicePagesTest, SnmpSignsItsEncryptionTypeAndKeepsAnAbsentSwitch)
{
    const Bytes r = SnmpRecord();
    SetSingle(Params(), 825, r);
    Json::Value a;
    ASSERT_EQ(Query(device.handle, 825, 1000, a), 0);
    EXPECT_EQ(a["UserR"]["EncryptedType"].asInt(), -1);
    EXPECT_EQ(a["UserR"]["AuthenticationPassword"], "snmp-auth-secret") << "a text that fills its field";
    EXPECT_EQ(a["Mac"][5].asUInt(), r[87]);
    a.removeMember("SnmpEnable");
    a["Mac"][0] = 255;
    ASSERT_EQ(Save(device.handle, 825, Text(a)), 0);
    const Bytes written = Params().Writes().back().lead;
    EXPECT_EQ(written[12], r[12]) << "the device's switch stays";
    EXPECT_EQ(written[82], 255);
    EXPECT_EQ(written[185], 255);
}

TEST_F(NetServicePagesTest, FtpTextsOptionalKeysAndListElement)
{
    const Bytes r = FtpRecord();
    // Two elements answered: the page keeps the last.
    SetSingle(Params(), 549, r, {FtpElement(7, 0), FtpElement(9, 1)});
    Json::Value a;
    ASSERT_EQ(Query(device.handle, 549, 1000, a), 0);
    EXPECT_EQ(a["ReqTypeMask"].asUInt(), FtpElement(9, 1)[9]);
    EXPECT_EQ(a["FilePath"], "/upload");
    EXPECT_EQ(a["CertPem"], "-----BEGIN CERTIFICATE-----PEMDATA");
    a["FtpLoginName"] = std::string(64, 'n');
    a["FtpIpAddr"] = std::string(16, '1');
    a["ReqTypeMask"] = 0x5A;
    a["UseFtp"] = 300;
    a["useFtpIpAddr2"] = 77;
    for (const char* key : {"FileName", "FileMode", "PhotoSize", "NormalVideoSwitch"}) a.removeMember(key);
    const std::size_t before = Params().Writes().size();
    EXPECT_EQ(Save(device.handle, 549, Text(a)), -1) << "300 does not fit its byte";
    EXPECT_EQ(Params().Writes().size(), before);
    a["UseFtp"] = 200;
    ASSERT_EQ(Save(device.handle, 549, Text(a)), 0);
    const auto write = Params().Writes().back();
    EXPECT_EQ(std::string(write.lead.begin() + 20, write.lead.begin() + 84), std::string(64, 'n')) << "no NUL";
    EXPECT_EQ(std::string(write.lead.begin() + 4, write.lead.begin() + 20), std::string(16, '1')) << "fills its 16 bytes";
    EXPECT_EQ(write.lead[152], 200);
    EXPECT_EQ(write.lead[155], r[155]) << "handed out, never written";
    for (std::size_t i : {8775u, 8792u}) EXPECT_EQ(write.lead[i], r[i]) << "kept: " << i;
    EXPECT_EQ(Bytes(write.lead.begin() + 8776, write.lead.begin() + 8792), Bytes(r.begin() + 8776, r.begin() + 8792));
    EXPECT_EQ(Bytes(write.lead.begin() + 8742, write.lead.begin() + 8774), Bytes(32, 0));
    ASSERT_EQ(write.records.size(), 1u) << "one element, the last answered";
    Bytes element = FtpElement(9, 1);
    element[9] = 0x5A;
    EXPECT_EQ(write.records[0], element);

    // The next read hands the 64-byte name out whole.
    ASSERT_EQ(Query(device.handle, 549, 1000, a), 0);
    EXPECT_EQ(a["FtpLoginName"], std::string(64, 'n'));

    // A reply without a list part: the record goes back alone.
    SetSingle(Params(), 549, r);
    ASSERT_EQ(Query(device.handle, 549, 1000, a), 0);
    EXPECT_EQ(a["ReqTypeMask"], 0);
    ASSERT_EQ(Save(device.handle, 549, Text(a)), 0);
    EXPECT_EQ(Params().Writes().back().lead, r);
    EXPECT_TRUE(Params().Writes().back().records.empty());
}

// Values of a type the conversions refuse: nothing is sent, and the record held stays as read.
TEST_F(NetServicePagesTest, AWrongTypeSendsNothingAndKeepsTheRecordHeld)
{
    const std::vector<std::pair<uint16_t, std::string>> cases = {
        {548, R"({"RtspPort":"554"})"},
        {548, R"({"RtspUserName":[1]})"},
        {548, R"({"enAuthMode":1e20})"},
        {822, R"({"HttpsPort":{}})"},
        {514, R"({"Port":"25"})"},
        {514, R"({"SMTP":{"a":1}})"},
        {813, R"({"EnReceivePasswd":"x"})"},
        {813, R"({"EnReceivePasswd":["1"]})"},
        {825, R"({"Mac":["ff"]})"},
        {825, R"({"UserR":"x"})"},
        {825, R"({"UserRW":{"EncryptedType":"x"}})"},
        {825, R"({"SnmpEnable":[]})"},
        {549, R"({"FtpPort":"21"})"},
        {549, R"({"NormalVideoSwitch":[1.5e10]})"},
        {549, R"({"FileName":[]})"},
        {549, R"({"ReqTypeMask":"m"})"},
        {548, "null"},
        {548, "[]"},
        {825, "{not json"},
    };
    for (const PageCase& page : Pages()) {
        Seed(page);
        Json::Value a;
        ASSERT_EQ(Query(device.handle, page.command, 1000, a), 0);
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.second);
        EXPECT_EQ(PageSave(device.handle, c.first, c.second), 0);
        EXPECT_EQ(Save(device.handle, c.first, c.second), -1);
    }
    EXPECT_TRUE(Params().Writes().empty());
    // Saving an object of the port alone now writes zeros over the page's other keys only:
    // the held record was not half-written by the refused saves.
    ASSERT_EQ(Save(device.handle, 548, R"({"RtspPort":554})"), 0);
    Bytes expected = RtspRecord();
    std::fill(expected.begin() + 4, expected.begin() + 48, 0);
    std::fill(expected.begin() + 80, expected.begin() + 83, 0);  // the password kept: none given
    PutU32(expected, 4, 554);
    EXPECT_EQ(Params().Writes().back().lead, expected);
}

TEST_F(NetServicePagesTest, RefusedReadsAndWrites)
{
    for (const PageCase& page : Pages()) Seed(page);
    Json::Value a;
    // These callers take a refused read as read: the cleared record, nothing held.
    for (uint16_t command : {548, 514, 813}) {
        SCOPED_TRACE(command);
        Params().Refuse(kQuery, command, kNoRightAck);
        ASSERT_EQ(Query(device.handle, command, 1000, a), 0);
        EXPECT_EQ(a[command == 548 ? "RtspPort" : "Port"], 0);
        EXPECT_EQ(a[command == 548 ? "RtspUserName" : "SMTP"], "");
        EXPECT_EQ(Save(device.handle, command, "{}"), -1) << "nothing held to write back";
    }
    for (uint16_t command : {822, 827, 825, 549}) {
        SCOPED_TRACE(command);
        Params().Refuse(kQuery, command, kNoRightAck);
        EXPECT_EQ(Query(device.handle, command, 1000, a), -18);
        EXPECT_EQ(Save(device.handle, command, "{}"), -1);
    }
    // A refused defaults read answers the cleared record.
    for (uint16_t command : {825, 549}) {
        SCOPED_TRACE(command);
        Params().Refuse(kDefaults, command, kNoRightAck);
        ASSERT_EQ(Query(device.handle, command, 1200, a), 0);
        EXPECT_EQ(a[command == 825 ? "SnmpPort" : "FtpPort"], 0);
        EXPECT_EQ(Save(device.handle, command, "{}"), -1);
    }
    EXPECT_TRUE(Params().Writes().empty());

    // A refused write: 2 from the page, -18 through the exported call.
    for (uint16_t command : {548, 822, 514, 813, 825, 549}) {
        SCOPED_TRACE(command);
        Params().Refuse(kQuery, command, 0);
        Params().Refuse(kWrite, command, kNoRightAck);
        ASSERT_EQ(Query(device.handle, command, 1000, a), 0);
        EXPECT_EQ(PageSave(device.handle, command, Text(a)), 2);
        EXPECT_EQ(Save(device.handle, command, Text(a)), -18);
    }
}

TEST_F(NetServicePagesTest, DefaultsComeFromTheDefaultSetWhereTheDeviceKeepsThem)
{
    for (const PageCase& page : Pages()) {
        SCOPED_TRACE(page.command);
        Seed(page);
        devsim::SimParamValue defaults;
        defaults.record = Record(page.record().size(), 40);
        defaults.elements = page.elements;
        defaults.list = !page.elements.empty();
        Params().SetDefault(page.command, defaults);
        const std::size_t defaultReads = Received(*sim, kDefaults, page.command);
        Json::Value a;
        ASSERT_EQ(Query(device.handle, page.command, 1200, a), 0);
        // The HTTPS service has no defaults on the device: its current values are read.
        EXPECT_EQ(Received(*sim, kDefaults, page.command), defaultReads + (page.command == 822 ? 0 : 1));
    }
    // The HTTPS certificate page reads its current values too.
    SetSingle(Params(), 827, CertificateRecord());
    Json::Value a;
    ASSERT_EQ(Query(device.handle, 827, 1200, a), 0);
    EXPECT_EQ(Received(*sim, kDefaults, 827), 0u);
    EXPECT_EQ(a["FileSize"], "2048");
}

class CertificatePagesTest : public PageDeviceTest {
protected:
    void SetUp() override
    {
        PageDeviceTest::SetUp();
        ASSERT_FALSE(dir.path().empty());
        SetSingle(Params(), 827, deviceRecord);
        Json::Value a;
        ASSERT_EQ(Query(device.handle, 827, 1000, a), 0);
        EXPECT_EQ(a["Filebuff"], "-----BEGIN CERTIFICATE-----DEVICE");
        EXPECT_EQ(a["HttpsEnable"], deviceRecord[4]);
    }

    // A file of `bytes` bytes, each `fill` plus its position.
    std::string File(const std::string& name, std::size_t bytes, uint8_t fill)
    {
        Bytes content(bytes);
        for (std::size_t i = 0; i < bytes; ++i) content[i] = uint8_t(fill + i);
        std::ofstream(dir.file(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(content.data()), std::streamsize(bytes));
        files.push_back(content);
        return dir.file(name);
    }

    static std::string Save827(const std::string& cer, const std::string& key, int fileExist = -1)
    {
        Json::Value v;
        v["HttpsEnable"] = 1;
        v["FileType"] = 2;
        if (fileExist >= 0) v["FileExist"] = fileExist;
        if (!cer.empty()) v["CerFile"] = cer == "<empty>" ? "" : cer;
        if (!key.empty()) v["KeyFile"] = key;
        return Text(v);
    }

    const Bytes deviceRecord = CertificateRecord();
    vntest::ScratchDir dir{"vn-cert"};
    std::vector<Bytes> files;
};

TEST_F(CertificatePagesTest, CertificateAndKeyFillTheAreaExactly)
{
    const std::string cer = File("cert.pem", 6000, 1);
    const std::string key = File("key.pem", 4240, 2);
    ASSERT_EQ(PageSave(device.handle, 827, Save827(cer, key)), 1);
    const Bytes w = Params().Writes().back().lead;
    ASSERT_EQ(w.size(), 10296u);
    EXPECT_EQ(U32(w, 0), 10296u);
    EXPECT_EQ(w[4], 1);
    EXPECT_EQ(w[5], 2);
    EXPECT_EQ(w[6], deviceRecord[6]) << "an absent \"FileExist\" keeps the device's";
    EXPECT_EQ(Bytes(w.begin() + 7, w.begin() + 16), Bytes(deviceRecord.begin() + 7, deviceRecord.begin() + 16));
    EXPECT_EQ(U32(w, 16), 6000u);
    EXPECT_EQ(U32(w, 20), 4240u);
    EXPECT_EQ(Bytes(w.begin() + 24, w.begin() + 56), Bytes(32, 0));
    EXPECT_EQ(Bytes(w.begin() + 56, w.begin() + 6056), files[0]);
    EXPECT_EQ(Bytes(w.begin() + 6056, w.end()), files[1]);
}

TEST_F(CertificatePagesTest, FilesThatDoNotFitOrOpenSendNothingAndKeepTheRecordHeld)
{
    const std::string cer = File("cert.pem", 6000, 1);
    const std::string big = File("key.pem", 4241, 2);
    const std::string huge = File("huge.pem", 1 << 20, 3);
    struct Case {
        std::string cer, key;
        int page, exported;
    };
    const std::vector<Case> cases = {
        {cer, big, 11, -1},
        {huge, cer, 11, -1},
        {cer, dir.file("missing.pem"), 10, -1},
        {huge, dir.file("missing.pem"), 10, -1},
        {"<empty>", cer, 10, -1},
        {dir.path(), cer, 10, -1},  // a folder does not read as a file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cer + " + " + c.key);
        EXPECT_EQ(PageSave(device.handle, 827, Save827(c.cer, c.key, 9)), c.page);
        EXPECT_EQ(Save(device.handle, 827, Save827(c.cer, c.key, 9)), c.exported);
    }
    EXPECT_TRUE(Params().Writes().empty());
    // The refused saves left the record held as read: its "FileExist" is the device's.
    ASSERT_EQ(Save(device.handle, 827, Save827(cer, "")), 0);
    const Bytes w = Params().Writes().back().lead;
    EXPECT_EQ(w[6], deviceRecord[6]);
    // Without both files the lengths and the area go out zero.
    EXPECT_EQ(Bytes(w.begin() + 16, w.end()), Bytes(10296 - 16, 0));
}

TEST_F(PageDeviceTest, SendCertificateSendsAFileOrClearsAndSurvivesOneMissing)
{
    vntest::ScratchDir dir("vn-cert");
    ASSERT_FALSE(dir.path().empty());
    auto file = [&](const std::string& name, std::size_t bytes) {
        Bytes content(bytes);
        for (std::size_t i = 0; i < bytes; ++i) content[i] = uint8_t(i * 7 + 1);
        std::ofstream(dir.file(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(content.data()), std::streamsize(bytes));
        return content;
    };
    const Bytes whole = file("whole.pem", 5120);
    file("over.pem", 5121);
    const Bytes small = file("small.pem", 10);
    auto request = [&](bool install, const std::string& name) {
        Json::Value v;
        v["CerType"] = -3;
        v["bInstall"] = install;
        v["filePath"] = dir.file(name);
        return Text(v);
    };

    ASSERT_EQ(PageSave(device.handle, 823, request(true, "whole.pem")), 1);
    Bytes w = Params().Writes().back().lead;
    ASSERT_EQ(w.size(), 5144u);
    EXPECT_EQ(U32(w, 0), 5144u);
    EXPECT_EQ(int32_t(U32(w, 4)), -3);
    EXPECT_EQ(Bytes(w.begin() + 8, w.begin() + 5128), whole);
    EXPECT_EQ(U32(w, 5128), 5120u);
    EXPECT_EQ(Bytes(w.begin() + 5132, w.end()), Bytes(12, 0));

    // A shorter file after it: nothing of the earlier one rides along.
    ASSERT_EQ(Save(device.handle, 823, request(true, "small.pem")), 0);
    w = Params().Writes().back().lead;
    EXPECT_EQ(U32(w, 5128), 10u);
    EXPECT_EQ(Bytes(w.begin() + 8, w.begin() + 18), small);
    EXPECT_EQ(Bytes(w.begin() + 18, w.begin() + 5128), Bytes(5110, 0));

    const std::size_t sent = Params().Writes().size();
    EXPECT_EQ(PageSave(device.handle, 823, request(true, "over.pem")), 0);
    EXPECT_EQ(PageSave(device.handle, 823, request(true, "missing.pem")), 0) << "and the process lives on";
    EXPECT_EQ(Save(device.handle, 823, request(true, "missing.pem")), -1);
    EXPECT_EQ(Save(device.handle, 823, "null"), -1);
    EXPECT_EQ(Save(device.handle, 823, R"({"CerType":"x","bInstall":false})"), -1);
    EXPECT_EQ(Params().Writes().size(), sent);

    // Clearing: the type, a zero length and a zero area.
    ASSERT_EQ(Save(device.handle, 823, request(false, "whole.pem")), 0);
    w = Params().Writes().back().lead;
    EXPECT_EQ(int32_t(U32(w, 4)), -3);
    EXPECT_EQ(Bytes(w.begin() + 8, w.end()), Bytes(5144 - 8, 0));

    Json::Value a;
    EXPECT_EQ(Query(device.handle, 823, 1000, a), -1) << "a save-only page";
    Params().Refuse(kWrite, 823, kNoRightAck);
    EXPECT_EQ(PageSave(device.handle, 823, request(false, "")), 2);
}

TEST_F(CertificatePagesTest, NoPasswordKeyOrCertificateReachesTheLog)
{
    LogTape tape;
    // A device logged in while the log is installed, so that the log does collect lines.
    wraptest::Listener otherLogin;  // outlives the device that reports to it
    wraptest::Device other;
    auto otherSim = wraptest::LoggedInDevice(devsim::SimDeviceKind::Nvr, 1, other, otherLogin);
    ASSERT_TRUE(otherSim);
    for (const PageCase& page : Pages()) {
        SetSingle(otherSim->Params(), page.command, page.record(), page.elements);
        Json::Value a;
        ASSERT_EQ(Query(other.handle, page.command, 1000, a), 0);
        EXPECT_EQ(Save(other.handle, page.command, Text(a)), 0);
        EXPECT_EQ(Save(other.handle, page.command, R"({"RtspPassword":["bad-secret"]})"), page.command == 548 ? -1 : 0);
    }
    SetSingle(otherSim->Params(), 827, deviceRecord);
    Json::Value a;
    ASSERT_EQ(Query(other.handle, 827, 1000, a), 0);
    const std::string cer = dir.file("cert.pem");
    std::ofstream(cer) << "-----BEGIN CERTIFICATE-----CLIENTCERT";
    const std::string key = dir.file("key.pem");
    std::ofstream(key) << "-----BEGIN PRIVATE KEY-----CLIENTKEY";
    EXPECT_EQ(Save(other.handle, 827, Save827(cer, key)), 0);
    Json::Value send;
    send["bInstall"] = true;
    send["filePath"] = cer;
    EXPECT_EQ(Save(other.handle, 823, Text(send)), 0);
    tape.Stop();

    EXPECT_FALSE(tape.Lines().empty());
    tape.ExpectNone({"secret", "rtsp-user", "mail-secret-pw", "rw-auth-pw", "rw-enc-pw", "snmp-enc-pw", "PEMDATA",
                     "KEYDATA", "CLIENTCERT", "CLIENTKEY", "DEVICE", "BEGIN"});
}

}  // namespace net_service_pages
