// Remote tests through the wrapper: the tests reach the simulated device with their blocks
// and their answers come back as JSON to the stored callback; the e-mail test is stopped by
// the identifier of its start; answers of every kind and any length convert without reading
// past their end.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "CParamRemoteTest.h"
#include "CVNDevice.h"
#include "WrapperTestSupport.h"
#include "vn_sdk_wrapper.h"

namespace {

using wraptest::Device;
using wraptest::Listener;

constexpr uint16_t kFirmwareStatus = 626;

// Records what a remote-test callback hears.
struct Heard {
    std::mutex mutex;
    std::vector<std::pair<uint32_t, std::string>> calls;
    static void On(uint32_t kind, const char* json, void* user)
    {
        auto* self = static_cast<Heard*>(user);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->calls.emplace_back(kind, json != nullptr ? json : "(null)");
    }
    std::size_t Count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return calls.size();
    }
};

// SIZE bytes holding VALUE at OFFSET; a value that does not fit is cut at the end, as an
// answer that stops in the middle of a field.
std::vector<uint8_t> WithI32(std::size_t size, std::size_t offset, int32_t value)
{
    std::vector<uint8_t> bytes(size, 0);
    if (offset < size) {
        std::memcpy(bytes.data() + offset, &value, std::min(sizeof value, size - offset));
    }
    return bytes;
}

std::vector<uint8_t> WithByte(std::vector<uint8_t> bytes, std::size_t at, uint8_t value)
{
    bytes.at(at) = value;
    return bytes;
}

std::vector<uint8_t> WithText(std::vector<uint8_t> bytes, std::size_t at, const std::string& text)
{
    std::memcpy(bytes.data() + at, text.data(), text.size());
    return bytes;
}

std::string Compact(const Json::Value& value)
{
    Json::StreamWriterBuilder compact;
    compact["indentation"] = "";
    return Json::writeString(compact, value);
}

// A Wi-Fi scan answer of `count` entries and `tail` bytes more.
std::vector<uint8_t> WifiAnswer(std::size_t count, std::size_t tail)
{
    std::vector<uint8_t> bytes(count * 236 + tail, 0xEE);
    for (std::size_t k = 0; k < count; ++k) {
        std::vector<uint8_t> entry(236, 0);
        entry = WithText(entry, 0, "net" + std::to_string(k));
        entry = WithText(entry, 36, std::string(32, 'm'));  // fills its field: no NUL
        entry = WithText(entry, 68, "WPA2");
        const int32_t rssi = -40 - int32_t(k);
        std::memcpy(entry.data() + 196, &rssi, 4);
        entry = WithText(entry, 200, "key");
        std::copy(entry.begin(), entry.end(), bytes.begin() + long(k * 236));
    }
    return bytes;
}

TEST(RemoteTestAnswer, ConvertsByKindAndReadsShortAnswersAsZeros)
{
    std::vector<uint8_t> retMsg(600, 'm');
    std::memcpy(retMsg.data(), "\xFE\xFF\xFF\xFF", 4);  // RetVal -2
    const struct {
        uint32_t kind;
        std::vector<uint8_t> answer;
        const char* json;  // compact, null: nothing delivered
    } cases[] = {
        {626, WithI32(264, 4, 1), "{\"status\":1}"},
        {626, WithI32(8, 4, -1), "{\"status\":-1}"},
        {626, WithI32(1000, 4, 7), "{\"status\":7}"},  // the tail past 264 bytes is not read
        {626, {1, 2, 3, 4, 5}, "{\"status\":5}"},        // bytes 5-7 read as zeros
        {626, {9}, "{\"status\":0}"},
        {626, {}, nullptr},
        {312, WithI32(504, 0, 3), "{\"RetMsg\":\"\",\"RetVal\":3}"},
        {312, {'\x05', 0, 0, 0, 'o', 'k'}, "{\"RetMsg\":\"ok\",\"RetVal\":5}"},
        {312, {}, nullptr},
        {333, {}, "{\"RetMsg\":\"\",\"RetVal\":0}"},
        {309, {4, 50}, "{\"HddNO\":4,\"Process\":50,\"State\":0}"},
        {321, {1, 0xFF, 0, 0, 'e', 'r', 'r'}, "{\"ErrCode\":-1,\"InfoFlag\":1,\"RetMsg\":\"err\"}"},
        {337, WithI32(8, 4, -3), "{\"MainType\":0,\"RetValue\":-3,\"SubType\":0}"},
        {337, {0, 0xFF}, "{\"MainType\":0,\"RetValue\":0,\"SubType\":255}"},
        {365, WithI32(72, 4, -1), "{\"ipValid\":4294967295}"},
        {366, {}, nullptr},
        {366, {1}, "{}"},
        {367, WithI32(72, 4, -7), "{\"RetVal\":-7}"},
        {403, {'o', 'k', 0, 0}, "{\"ErrCode\":0,\"RetMsg\":\"ok\"}"},
        {420, {}, "{\"COUNT\":0}"},
        {420, std::vector<uint8_t>(235, 'x'), "{\"COUNT\":0}"},
        {422, WithI32(24, 4, 12), "{\"ErrorCode\":12}"},
        {425, {}, "{\"TotalBandWidth\":0.0,\"UsedBandWidth\":0.0}"},
        {438, WithI32(72, 4, -1), "{\"RetVal\":4294967295}"},
        {436, WithByte(WithI32(13, 8, 2), 12, 1), "{\"subType\":1,\"type\":2}"},
        {436, WithI32(16, 8, 7), "{\"subType\":0,\"type\":7}"},
        {723, WithI32(100, 0, 300), "{\"PirFlag\":[]}"},
        {723, WithI32(900, 0, 0), "{\"PirFlag\":[]}"},
        {723, WithI32(900, 0, -300), "{\"PirFlag\":[]}"},
        {723, {}, nullptr},
    };
    Json::Value out403;
    for (const auto& c : cases) {
        Json::Value out;
        const uint8_t dummy = 0;
        const void* answer = c.answer.empty() ? &dummy : c.answer.data();
        const bool delivered = CParamRemoteTest::answer_json(c.kind, answer, c.answer.size(), out);
        ASSERT_EQ(delivered, c.json != nullptr) << c.kind << " of " << c.answer.size();
        if (c.json != nullptr) {
            Json::StreamWriterBuilder compact;
            compact["indentation"] = "";
            EXPECT_EQ(Json::writeString(compact, out), c.json) << c.kind << " of " << c.answer.size();
        }
    }
    // A text without a NUL ends with its field (403: 36 bytes) or with the buffer (500 bytes
    // after RetVal); bytes of a longer answer past its kind's size are not read.
    ASSERT_TRUE(CParamRemoteTest::answer_json(403, retMsg.data(), retMsg.size(), out403));
    EXPECT_EQ(out403["RetMsg"].asString(), "\xFE\xFF\xFF\xFF" + std::string(32, 'm'));
    EXPECT_EQ(out403["ErrCode"].asInt(), 0x6D6D6D6D);
    Json::Value out;
    ASSERT_TRUE(CParamRemoteTest::answer_json(403000, retMsg.data(), retMsg.size(), out));
    EXPECT_EQ(out["RetVal"].asInt(), -2);
    EXPECT_EQ(out["RetMsg"].asString(), std::string(500, 'm'));
    EXPECT_FALSE(CParamRemoteTest::answer_json(626, nullptr, 8, out));

    // Without a device the answer is converted but goes nowhere.
    CParamRemoteTest alone;
    const auto answer = WithI32(264, 4, 1);
    EXPECT_EQ(alone.RemoteTestEventProcess(626, answer.data(), int(answer.size())), 1);
    EXPECT_EQ(alone.RemoteTestEventProcess(626, answer.data(), 0), 0);
    EXPECT_EQ(alone.ParamRemoteTest(626, Json::Value()), -1);
}

TEST(RemoteTestAnswer, ListsAndLargeLayoutsConvertEntryByEntry)
{
    Json::Value out;
    // Two whole entries of a 500-byte scan; the trailing 28 bytes are ignored.
    const auto scan = WifiAnswer(2, 28);
    ASSERT_TRUE(CParamRemoteTest::answer_json(420, scan.data(), scan.size(), out));
    EXPECT_EQ(Compact(out), "{\"COUNT\":2,\"DATA\":[{\"mac\":\"" + std::string(32, 'm') +
                                "\",\"pskValue\":\"key\",\"rssi\":-40,\"security\":\"WPA2\",\"ssid\":\"net0\"},"
                                "{\"mac\":\"" + std::string(32, 'm') +
                                "\",\"pskValue\":\"key\",\"rssi\":-41,\"security\":\"WPA2\",\"ssid\":\"net1\"}]}");

    // Bandwidths are reals: above 2^53 they lose precision.
    std::vector<uint8_t> bandwidth(24, 0);
    const uint64_t total = (1ull << 53) + 1;
    const uint64_t used = 1000;
    std::memcpy(bandwidth.data() + 8, &total, 8);
    std::memcpy(bandwidth.data() + 16, &used, 8);
    ASSERT_TRUE(CParamRemoteTest::answer_json(425, bandwidth.data(), bandwidth.size(), out));
    EXPECT_TRUE(out["TotalBandWidth"].isDouble());
    EXPECT_EQ(out["TotalBandWidth"].asDouble(), double(1ull << 53));
    EXPECT_EQ(out["UsedBandWidth"].asDouble(), 1000.0);

    // PIR flags: one per record of the size the first i32 gives, while its byte 280 lies
    // inside the answer.
    std::vector<uint8_t> pir = WithI32(900, 0, 300);
    pir[280] = 1;
    pir[580] = 0;
    pir[880] = 7;
    ASSERT_TRUE(CParamRemoteTest::answer_json(723, pir.data(), pir.size(), out));
    EXPECT_EQ(Compact(out), "{\"PirFlag\":[1,0,7]}");
    ASSERT_TRUE(CParamRemoteTest::answer_json(723, pir.data(), 880, out));
    EXPECT_EQ(Compact(out), "{\"PirFlag\":[1,0]}");

    // The algorithm answers by their type.
    std::vector<uint8_t> algorithm = WithText(WithI32(1200, 8, 0), 16, "ctrlname");  // fills its 8 bytes
    algorithm[24] = 1;
    ASSERT_TRUE(CParamRemoteTest::answer_json(436, algorithm.data(), algorithm.size(), out));
    EXPECT_EQ(Compact(out), "{\"CtrlAlgEnable\":1,\"CtrlAlgName\":\"ctrlname\",\"subType\":0,\"type\":0}");
    std::vector<uint8_t> modes = WithI32(1200, 8, 1);
    const uint32_t isSet = 1;
    const uint32_t modeType = 9;
    std::memcpy(modes.data() + 16 + 520, &isSet, 4);
    std::memcpy(modes.data() + 20 + 520, &modeType, 4);
    modes = WithText(modes, 24 + 520, "p1");
    ASSERT_TRUE(CParamRemoteTest::answer_json(436, modes.data(), modes.size(), out));
    ASSERT_EQ(out["modeParam"].size(), 4u) << Compact(out);
    EXPECT_EQ(Compact(out["modeParam"][1]), "{\"isSet\":1,\"param\":\"p1\",\"type\":9}");
    EXPECT_EQ(Compact(out["modeParam"][3]), "{\"isSet\":0,\"param\":\"\",\"type\":0}") << "past the answer";
    std::vector<uint8_t> status = WithText(WithI32(128, 8, 2), 24 + 8, "second");
    const int32_t count = 2;
    const int32_t second = -5;
    std::memcpy(status.data() + 16, &count, 4);
    std::memcpy(status.data() + 88 + 4, &second, 4);
    ASSERT_TRUE(CParamRemoteTest::answer_json(436, status.data(), status.size(), out));
    EXPECT_EQ(out["alg_num"].asInt(), 2);
    ASSERT_EQ(out["statusParam"].size(), 8u);
    EXPECT_EQ(Compact(out["statusParam"][1]), "{\"alg_list\":\"second\",\"alg_status\":-5}");
    const std::vector<uint8_t> param = WithText(WithText(WithI32(40, 8, 3), 24, "alg"), 32, "12345678");
    ASSERT_TRUE(CParamRemoteTest::answer_json(436, param.data(), param.size(), out));
    EXPECT_EQ(Compact(out), "{\"algParam\":\"12345678\",\"paramAlgName\":\"alg\",\"subType\":0,\"type\":3}")
        << "a text without a NUL ends with the answer";

    // The statistics report: 32 items each, and "filename" always true.
    std::vector<uint8_t> report = WithI32(296, 4, 3);
    report[0] = 2;
    report[1] = 1;
    const int32_t first = -1;
    const int32_t last = 77;
    std::memcpy(report.data() + 8, &first, 4);
    std::memcpy(report.data() + 136 + 31 * 4, &last, 4);
    ASSERT_TRUE(CParamRemoteTest::answer_json(710, report.data(), report.size(), out));
    EXPECT_EQ(out["alarmType"].asUInt(), 2u);
    EXPECT_EQ(out["version"].asUInt(), 1u);
    EXPECT_EQ(out["channel"].asUInt(), 3u);
    ASSERT_EQ(out["report"].size(), 32u);
    ASSERT_EQ(out["reportExt"].size(), 32u);
    EXPECT_EQ(Compact(out["report"][0]), "{\"item\":-1}");
    EXPECT_EQ(Compact(out["reportExt"][31]), "{\"item\":77}");
    EXPECT_TRUE(out["filename"].asBool());

    std::vector<uint8_t> preview(40, 0);
    preview[4] = 4;
    preview[5] = 1;
    for (uint8_t k = 0; k < 32; ++k) preview[8 + k] = k;
    ASSERT_TRUE(CParamRemoteTest::answer_json(336, preview.data(), preview.size(), out));
    EXPECT_EQ(out["SplitMode"].asUInt(), 4u);
    EXPECT_EQ(out["PreviewMode"].asUInt(), 1u);
    ASSERT_EQ(out["ChnList"].size(), 32u);
    EXPECT_EQ(out["ChnList"][31].asUInt(), 31u);
}

class RemoteTest : public wraptest::LoggedInTest {};

TEST_F(RemoteTest, FirmwareStatusAnswerReachesTheStoredCallback)
{
    sim->Script(kFirmwareStatus, 0, 0, WithI32(264, 4, 1));
    Heard first, second;
    EXPECT_EQ(vn_remote_test(device.handle, kFirmwareStatus, "{}", &Heard::On, &first), 0);
    ASSERT_TRUE(wraptest::Eventually([&] { return first.Count() == 1; }));
    EXPECT_EQ(first.calls[0].first, kFirmwareStatus);
    EXPECT_EQ(wraptest::Parse(first.calls[0].second), wraptest::Parse("{\"status\": 1}"));
    EXPECT_EQ(sim->SeenCount(kFirmwareStatus, 0), 1);

    // Text that is not JSON is refused before anything is stored or sent: the next answer
    // still goes to the first callback.
    for (const char* bad : {"not json", "[1]", ""}) {
        EXPECT_EQ(vn_remote_test(device.handle, kFirmwareStatus, bad, &Heard::On, &second), -3) << bad;
    }
    EXPECT_EQ(vn_remote_test(device.handle, kFirmwareStatus, nullptr, &Heard::On, &second), -3);
    EXPECT_EQ(sim->SeenCount(kFirmwareStatus, 0), 1);
    // A late answer of the first test, handed on the way the remote-test object does.
    Json::Value late(Json::objectValue);
    late["status"] = 2;
    CVNDevice::get_device(device.handle)->SendMsgToWeb(kFirmwareStatus, CVNDevice::kRemoteTestKind, late, nullptr);
    ASSERT_EQ(first.Count(), 2u);
    EXPECT_EQ(wraptest::Parse(first.calls[1].second)["status"].asInt(), 2);
    sim->Script(kFirmwareStatus, 0, 0, WithI32(6, 4, -1));  // a short answer
    EXPECT_EQ(vn_remote_test(device.handle, kFirmwareStatus, "{\"x\": 1}", &Heard::On, &first), 0);
    ASSERT_TRUE(wraptest::Eventually([&] { return first.Count() == 3; }));
    EXPECT_EQ(wraptest::Parse(first.calls[2].second)["status"].asInt(), 0xFFFF) << "bytes past the answer read as 0";
    EXPECT_EQ(second.Count(), 0u);
}

TEST_F(RemoteTest, KindsWithoutALayoutBadValuesAndLoggedOutDevicesSendNothing)
{
    Heard heard;
    for (uint32_t kind : {0u, 625u, 627u, 65536u + 626u}) {
        EXPECT_EQ(vn_remote_test(device.handle, kind, "{}", &Heard::On, &heard), -1) << kind;
    }
    // Values that do not convert to their fields: nothing half-written goes out.
    const std::pair<uint32_t, const char*> bad[] = {
        {301, R"({"SMTP": "m", "Port": "25"})"},
        {302, R"({"HostName": ["h"]})"},
        {323, R"({"FtpPort": -1e12})"},
        {436, R"({"subType": 5})"},
    };
    for (const auto& b : bad) EXPECT_EQ(vn_remote_test(device.handle, b.first, b.second, &Heard::On, &heard), -1) << b.second;
    for (uint16_t kind : {301, 302, 323, 436, 625, 627}) EXPECT_EQ(sim->SeenCount(kind, 0), 0) << kind;
    Device loggedOut;
    EXPECT_EQ(vn_remote_test(loggedOut.handle, kFirmwareStatus, "{}", &Heard::On, &heard), -1);
    // A start that did not go out is no start: the screen would wait for an answer forever.
    EXPECT_EQ(vn_remote_test(loggedOut.handle, 301, "{}", &Heard::On, &heard), -1);
    EXPECT_EQ(CVNDevice::get_device(loggedOut.handle)->remote_tests().test_id(), 0u);
    int stack = 0;
    EXPECT_EQ(vn_remote_test(&stack, kFirmwareStatus, "{}", &Heard::On, &heard), -4);
    EXPECT_EQ(heard.Count(), 0u);
}

// The e-mail test: its block reaches the device with the receiver in both fields, the
// device's delayed answer comes back as JSON, and a stop drops the answer of the test it
// names, by the identifier its start kept.
TEST_F(RemoteTest, EmailTestAnswersLaterAndItsStopDropsTheAnswer)
{
    std::vector<uint8_t> sent = WithI32(504, 0, 0);
    sent = WithText(sent, 4, "sent");
    sim->RemoteTests().SetAnswer(301, {sent, 0, 300});
    Heard heard;
    const char* request = R"({"SMTP": "smtp.example", "Port": 465, "SSLSwitch": 1, "SendEmail": "from@example",
                              "RecvEmail": "RecvEmail", "SendEmailPW": "pw", "TestType": 1})";
    ASSERT_EQ(vn_remote_test(device.handle, 301, request, &Heard::On, &heard), 0);
    ASSERT_TRUE(wraptest::Eventually([&] { return heard.Count() == 1; }));
    EXPECT_EQ(heard.calls[0].first, 301u);
    EXPECT_EQ(wraptest::Parse(heard.calls[0].second), wraptest::Parse(R"({"RetMsg": "sent", "RetVal": 0})"));
    const auto requests = sim->Requests(301);
    ASSERT_EQ(requests.size(), 1u);
    const std::vector<uint8_t>& block = requests[0].body;
    ASSERT_EQ(block.size(), 308u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.data() + 76)), "RecvEmail");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.data() + 164)), "RecvEmail");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.data() + 4)), "smtp.example");
    EXPECT_EQ(block[2] | block[3] << 8, 465);
    EXPECT_EQ(block[148], 1);
    CParamRemoteTest* remote = &CVNDevice::get_device(device.handle)->remote_tests();
    EXPECT_EQ(remote->test_id(), requests[0].head.seq) << "the start keeps its request's identifier";

    // A second test, stopped before the device answers: the stop goes out with the block,
    // and the late answer of the stopped test is dropped. The device answers on its link in
    // order, so once the answer of a later test has come the dropped one has come too.
    sim->RemoteTests().SetAnswer(312, {WithI32(8, 0, 5), 0, 0});
    ASSERT_EQ(vn_remote_test(device.handle, 301, R"({"RecvEmail": "again"})", &Heard::On, &heard), 0);
    const uint32_t started = remote->test_id();
    ASSERT_EQ(vn_remote_test(device.handle, 412, R"({"RecvEmail": "again", "StopTest": 1})", &Heard::On, &heard), 0);
    ASSERT_EQ(vn_remote_test(device.handle, 312, "{}", &Heard::On, &heard), 0);
    ASSERT_TRUE(wraptest::Eventually([&] { return heard.Count() == 2; }));
    EXPECT_EQ(heard.calls[1].first, 312u);
    EXPECT_EQ(wraptest::Parse(heard.calls[1].second)["RetVal"].asInt(), 5);
    ASSERT_EQ(sim->Requests(301).size(), 2u);
    EXPECT_EQ(sim->Requests(301)[1].head.seq, started);
    const auto stops = sim->Requests(412);
    ASSERT_EQ(stops.size(), 1u);
    ASSERT_EQ(stops[0].body.size(), 308u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stops[0].body.data() + 164)), "again");
    EXPECT_EQ(stops[0].body[149], 1);
}

// Every kind that the device answers reaches the callback under its own kind, with its
// block (or none) as the kind's layout gives it.
TEST_F(RemoteTest, EveryKindsAnswerComesBackUnderItsKind)
{
    const struct {
        uint16_t kind;
        const char* request;
        std::size_t blockBytes;
    } kinds[] = {
        {302, "{}", 252}, {303, "{}", 0},   {309, "{}", 20},  {312, "{}", 0},  {321, R"({"RetMsgInfo": "m"})", 504},
        {323, "{}", 128}, {327, "{}", 0},   {329, "{}", 48},  {330, "{}", 48}, {333, "{}", 0},
        {334, "{}", 144}, {336, "{}", 32},  {337, "{}", 32},  {365, "{}", 72}, {366, "{}", 0},
        {367, "{}", 0},   {403, "{}", 0},   {413, "{}", 308}, {421, "{}", 236}, {422, "{}", 24},
        {425, "{}", 0},   {427, "{}", 1044}, {436, R"({"subType": 0})", 16}, {438, "{}", 0}, {710, "{}", 24},
    };
    Heard heard;
    std::size_t expected = 0;
    for (const auto& k : kinds) {
        sim->RemoteTests().SetAnswer(k.kind, {WithI32(8, 0, 1), 0, 0});
        ASSERT_EQ(vn_remote_test(device.handle, k.kind, k.request, &Heard::On, &heard), 0) << k.kind;
        ++expected;
        ASSERT_TRUE(wraptest::Eventually([&] { return heard.Count() == expected; })) << k.kind;
        EXPECT_EQ(heard.calls.back().first, k.kind);
        const auto requests = sim->Requests(k.kind);
        ASSERT_EQ(requests.size(), 1u) << k.kind;
        EXPECT_EQ(requests[0].body.size(), k.blockBytes) << k.kind;
    }
}

TEST_F(RemoteTest, AStopWithoutAStartSendsNothing)
{
    Heard heard;
    EXPECT_EQ(vn_remote_test(device.handle, 412, "{}", &Heard::On, &heard), 0);
    sim->RemoteTests().SetAnswer(312, {WithI32(8, 0, 1), 0, 0});
    ASSERT_EQ(vn_remote_test(device.handle, 312, "{}", &Heard::On, &heard), 0);
    ASSERT_TRUE(wraptest::Eventually([&] { return heard.Count() == 1; }));
    EXPECT_EQ(sim->SeenCount(412, 0), 0);
}

TEST_F(RemoteTest, WifiScanAnswersEveryWholeEntry)
{
    sim->RemoteTests().SetAnswer(420, {WifiAnswer(2, 28), 0, 0});
    Heard heard;
    ASSERT_EQ(vn_remote_test(device.handle, 420, "{}", &Heard::On, &heard), 0);
    ASSERT_TRUE(wraptest::Eventually([&] { return heard.Count() == 1; }));
    EXPECT_EQ(sim->Requests(420).at(0).body.size(), 0u) << "the scan sends no block";
    const Json::Value answer = wraptest::Parse(heard.calls[0].second);
    EXPECT_EQ(answer["COUNT"].asInt(), 2);
    ASSERT_EQ(answer["DATA"].size(), 2u);
    EXPECT_EQ(answer["DATA"][1]["ssid"].asString(), "net1");
    EXPECT_EQ(answer["DATA"][1]["rssi"].asInt(), -41);
}

// The PIR test asks for every channel's PIR records with a parameter query and reports the
// flag of each record the device holds.
TEST_F(RemoteTest, PirTestReportsTheFlagOfEveryRecord)
{
    std::vector<std::vector<uint8_t>> records;
    for (uint8_t flag : {1, 0, 1}) records.push_back(WithByte(WithI32(300, 0, 300), 280, flag));
    sim->Params().SetRecords(723, records);
    Heard heard;
    ASSERT_EQ(vn_remote_test(device.handle, 723, "{}", &Heard::On, &heard), 0);
    ASSERT_TRUE(wraptest::Eventually([&] { return heard.Count() == 1; }));
    EXPECT_EQ(heard.calls[0].first, 723u);
    EXPECT_EQ(wraptest::Parse(heard.calls[0].second), wraptest::Parse(R"({"PirFlag": [1, 0, 1]})"));
}

}  // namespace
