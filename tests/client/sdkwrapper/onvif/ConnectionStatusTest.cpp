// The connection's status messages as the ONVIF SDK's codes arrive, the stand-in login
// record, the request handed to the SDK, and who hears the callbacks; the SDK's start is a
// stand-in so that the tests deliver the codes themselves.

#include <chrono>
#include <cstring>
#include <future>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "FakeStartFixture.h"
#include "LoginResponseChecks.h"

using namespace onvifwraptest;

namespace {

// The texts the page side knows from the maker's devices.
const std::map<uintptr_t, std::string> kTexts = {
    {0, "connecting"},          {2, "close"},          {3, "close"},
    {4, "close"},               {101, "success"},      {102, "user logined"},
    {103, "user or password error"}, {104, "user or password error"}, {106, "user no right"},
    {107, "ip filter"},         {108, "max user"},     {110, "user disabled"},
    {111, "force change password"}, {112, "force close brower"}, {113, "forbidden ip"},
    {121, "p2p mode"},          {122, "relay mode"},
};

// Copies the record into a local and returns its raw bytes, so the tests can compare every byte of
// the struct, including ones that no JSON key or getter shows.
std::vector<uint8_t> RecordBytes(const onvif_connection& connection)
{
    const DevLoginRsp info = connection.device_info();
    const auto* bytes = reinterpret_cast<const uint8_t*>(&info);
    return std::vector<uint8_t>(bytes, bytes + sizeof info);
}

class OnvifConnectionStatusTest : public FakeStartTest {};

TEST_F(OnvifConnectionStatusTest, EveryCodeWithATextSendsItAndOnlySuccessAddsTheOnlineChannel)
{
    PageRecorder recorder;
    ASSERT_EQ(LoginFake(recorder), 0);
    std::vector<uintptr_t> codes;
    // The sweep covers every key of kTexts, the highest being 122, and the gaps between them such
    // as 1, 5 and 109, which must send nothing.
    for (uintptr_t code = 0; code <= 130; ++code) codes.push_back(code);
    // 0x100000000 has zero in its low 32 bits, so a code narrowed to 32 bits on the way would
    // wrongly show up here as "connecting".
    for (uintptr_t code : {uintptr_t(200), uintptr_t(1000), uintptr_t(0x100000000ull), ~uintptr_t(0)}) codes.push_back(code);

    std::vector<std::string> expected;
    for (uintptr_t code : codes) {
        Status(code);
        auto it = kTexts.find(code);
        if (it != kTexts.end()) expected.push_back("status:" + it->second);
        // 101 adds two lines, the status first and the channel message second. The whole list is
        // compared in order, so the full run gives 17 texts plus this one, 18 lines, and the tabs
        // and line breaks of the JSON count too.
        if (code == 101) expected.push_back(std::string("VNSDKChannelStatus:") + "[\n\t{\n\t\t\"online\" : true\n\t}\n]");
    }
    EXPECT_EQ(recorder.Lines(), expected);
}

TEST_F(OnvifConnectionStatusTest, SuccessMakesTheRecordAOneChannelCameraWithEveryRight)
{
    PageRecorder recorder;
    ASSERT_EQ(LoginFake(recorder), 0);
    // No status has been delivered yet, so the zeroes come from the login alone.
    EXPECT_EQ(RecordBytes(*Connection()), std::vector<uint8_t>(sizeof(DevLoginRsp), 0));
    EXPECT_TRUE(IsAllZeroLoginRsp(m_device.get()));
    EXPECT_EQ(onvif_get_device_type(m_device.get()), 0);

    // A record that is not zero before the success must not keep anything of it.
    Status(0);
    Status(101);
    std::vector<uint8_t> expected(sizeof(DevLoginRsp), 0);
    // Read as two little-endian 32-bit numbers, these bytes are 0x00010100 = 65792 and 0x4B480401
    // = 1263010817, the values IsConnectedLoginRsp expects as LowType and HighType. Change both
    // places together.
    const uint8_t head[8] = {0x00, 0x01, 0x01, 0x00, 0x01, 0x04, 0x48, 0x4B};
    std::memcpy(expected.data(), head, sizeof head);
    // Forty bytes of 0x0F; any four of them read as one number give 0x0F0F0F0F = 252645135, which
    // the JSON check expects for the rights of the channels.
    for (std::size_t i = 120; i < 160; ++i) expected[i] = 0x0F;
    expected[166] = 1;
    const std::vector<uint8_t> actual = RecordBytes(*Connection());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Stops at the first difference and names its offset; the casts to int make the bytes
        // print as numbers instead of characters.
        ASSERT_EQ(int(actual[i]), int(expected[i])) << "byte " << i;
    }
    EXPECT_EQ(onvif_get_device_type(m_device.get()), 4);
    EXPECT_TRUE(IsConnectedLoginRsp(m_device.get()));

    // A repeated success leaves the same record.
    Status(101);
    EXPECT_EQ(RecordBytes(*Connection()), actual);
    // Kept after the logout; a new login starts from zero again.
    EXPECT_EQ(onvif_device_logout(m_device.get()), 0);
    EXPECT_EQ(onvif_get_device_type(m_device.get()), 4);
    EXPECT_TRUE(IsConnectedLoginRsp(m_device.get()));
    PageRecorder again;
    ASSERT_EQ(LoginFake(again), 0);
    // StartWithoutSdk sends no status by itself, so it is the accepted login that cleared the
    // record, before any code arrived.
    EXPECT_EQ(onvif_get_device_type(m_device.get()), 0);
    EXPECT_TRUE(IsAllZeroLoginRsp(m_device.get()));
}

TEST_F(OnvifConnectionStatusTest, WithoutAStatusCallbackNothingHappensNotEvenTheRecord)
{
    PageRecorder recorder;
    // The alarm callback is set, so the silence below shows that a missing status callback also
    // holds back the online channel message.
    ASSERT_EQ(LoginFake(recorder, nullptr, &PageRecorder::Alarm), 0);
    Status(0);
    Status(101);
    EXPECT_TRUE(recorder.Messages().empty());
    EXPECT_EQ(onvif_get_device_type(m_device.get()), 0);
}

TEST_F(OnvifConnectionStatusTest, WithoutAnAlarmCallbackSuccessSendsTheStatusAlone)
{
    PageRecorder recorder;
    ASSERT_EQ(LoginFake(recorder, &PageRecorder::Status, nullptr), 0);
    Status(101);
    EXPECT_EQ(recorder.Lines(), (std::vector<std::string>{"status:success"}));
    // The record is filled although nobody could be told about the online channel.
    EXPECT_EQ(onvif_get_device_type(m_device.get()), 4);
}

TEST_F(OnvifConnectionStatusTest, ARefusedStartAnswersMinusOneAndLaterCodesAreIgnored)
{
    onvif_connection::s_start_connection = &StartRefused;
    PageRecorder recorder;
    EXPECT_EQ(LoginFake(recorder), -1);
    EXPECT_EQ(Connection()->handle(), nullptr);
    {
        // The list is shared with the callbacks, so it is read under its mutex. The block ends the
        // lock before the callbacks and the logout run, because a std::mutex must not be taken
        // twice by one thread.
        std::lock_guard<std::mutex> lock(onvif_connection::s_conn_mutex);
        // A refused start leaves the connection in the list until the logout, so being listed is
        // not enough for the codes below to be handled.
        EXPECT_EQ(onvif_connection::s_onvifDevs.count(Connection()), 1u);
    }
    Status(0);
    Status(101);
    uint8_t report[552] = {};
    onvif_connection::alarm_callback_fun(191, report, sizeof report, Connection());
    EXPECT_TRUE(recorder.Messages().empty());
    EXPECT_EQ(onvif_get_device_type(m_device.get()), 0);
    EXPECT_EQ(onvif_device_logout(m_device.get()), 0);
    // Held to the end of the body; TearDown destroys the device only after this lock is gone.
    std::lock_guard<std::mutex> lock(onvif_connection::s_conn_mutex);
    EXPECT_EQ(onvif_connection::s_onvifDevs.count(Connection()), 0u);
}

TEST_F(OnvifConnectionStatusTest, CallbacksForUnknownNullOrLoggedOutConnectionsAreDropped)
{
    PageRecorder recorder;
    ASSERT_EQ(LoginFake(recorder), 0);
    uint8_t report[552] = {};

    // A live connection that was never logged in, so it is missing from the list while its memory
    // is still valid. Its kind staying 0 shows that the success did not touch its record either.
    onvif_connection never;
    onvif_connection::connect_callback_fun(reinterpret_cast<void*>(uintptr_t(101)), &never);
    onvif_connection::alarm_callback_fun(191, report, sizeof report, &never);
    EXPECT_EQ(never.device_kind(), 0);
    onvif_connection::connect_callback_fun(reinterpret_cast<void*>(uintptr_t(101)), nullptr);
    onvif_connection::alarm_callback_fun(191, report, sizeof report, nullptr);
    EXPECT_TRUE(recorder.Messages().empty());

    EXPECT_EQ(onvif_device_logout(m_device.get()), 0);
    // The device still exists here, so Connection() is valid and only the logout can be the reason
    // for dropping the code.
    Status(101);
    onvif_connection::alarm_callback_fun(191, report, sizeof report, Connection());
    EXPECT_TRUE(recorder.Messages().empty());
    EXPECT_EQ(onvif_get_device_type(m_device.get()), 0);
}

// Works without the fixture because the device has to be destroyed in the middle of the test, so
// the start function is swapped and put back by hand.
TEST(OnvifFreedConnectionTest, CallbacksForADestroyedDeviceAreDroppedWithoutReadingIt)
{
    onvif_connection::s_start_connection = &StartWithoutSdk;
    PageRecorder recorder;
    void* device = onvif_create_device();
    // The parameter holds only a pointer into this string, which therefore has to live until the
    // login call has returned.
    const std::string json = LoginJson(1);
    device_login_param param{};
    param.device = device;
    param.json = json.c_str();
    param.status_callback = &PageRecorder::Status;
    param.alarm_json_callback = &PageRecorder::Alarm;
    param.user = &recorder;
    ASSERT_EQ(onvif_device_login(&param), 0);
    // Taken while the device still exists; after the destroy it serves purely as an address and
    // must not be dereferenced.
    void* gone = &CONVIFDevice::get_device(device, false)->link();
    EXPECT_EQ(onvif_destroy_device(device), 0);

    // Only the address is looked up; the sanitizer build reports any read of the freed object.
    uint8_t report[552] = {};
    onvif_connection::connect_callback_fun(reinterpret_cast<void*>(uintptr_t(101)), gone);
    onvif_connection::alarm_callback_fun(191, report, sizeof report, gone);
    EXPECT_TRUE(recorder.Messages().empty());
    onvif_connection::s_start_connection = &VNOnvifConnectionStart;
}

// What the stand-in start was given, with its texts copied.
struct SeenRequest {
    // A shallow copy: its text pointers belong to the caller and may dangle once the start has
    // returned, so tests read the strings below instead.
    VNNetConnectionParam param{};
    std::string address, user, password;
};
// Global because the start is a plain function pointer that cannot carry state of its own.
SeenRequest g_seen;

void* StartAndKeepRequest(const VNNetConnectionParam* param)
{
    g_seen.param = *param;
    // A std::string must not be built from a null pointer, and the marker keeps a missing text
    // apart from an empty one.
    g_seen.address = param->address ? param->address : "(null)";
    g_seen.user = param->user ? param->user : "(null)";
    g_seen.password = param->password ? param->password : "(null)";
    return &g_unknownHandle;
}

TEST_F(OnvifConnectionStatusTest, TheSdkGetsTheAccountAndTheConnectionsOwnCallbacks)
{
    onvif_connection::s_start_connection = &StartAndKeepRequest;
    Json::Value request;
    request["ip or id"] = "127.0.0.7";
    request["media port"] = 8899;
    request["user"] = "operator";
    request["password"] = "secret";
    request["p2p type"] = "id";              // keys of the maker's logins have no effect
    request["ddns id server addr"] = "127.0.0.9";
    const std::string json = Json::writeString(Json::StreamWriterBuilder(), request);
    PageRecorder recorder;
    device_login_param param{};
    param.device = m_device.get();
    param.json = json.c_str();
    param.status_callback = &PageRecorder::Status;
    param.user = &recorder;
    ASSERT_EQ(onvif_device_login(&param), 0);

    const VNNetConnectionParam& p = g_seen.param;
    EXPECT_EQ(g_seen.address, "127.0.0.7");
    EXPECT_EQ(p.port, 8899u);
    EXPECT_EQ(g_seen.user, "operator");
    EXPECT_EQ(g_seen.password, "secret");
    EXPECT_EQ(p.notifyHandle, 0u);
    EXPECT_EQ(p.reserved, 0u);
    // The SDK hands this pointer back to both callbacks, which use it to find the connection.
    EXPECT_EQ(p.userData, static_cast<void*>(Connection()));
    EXPECT_EQ(p.autoReconnect, 1);
    // This login gave no alarm callback, yet the report callback and the subscription are
    // requested all the same.
    EXPECT_EQ(p.reportCallback, &onvif_connection::alarm_callback_fun);
    EXPECT_EQ(p.alarmSubscribe, 1);
    EXPECT_EQ(p.statusCallback, &onvif_connection::connect_callback_fun);
    EXPECT_EQ(p.connectionType, 0);
    EXPECT_EQ(p.server, nullptr);
    EXPECT_EQ(p.loginOption, 0);
    EXPECT_EQ(p.oemType, 0);
    EXPECT_EQ(Connection()->handle(), &g_unknownHandle);
}

// A start during which the SDK's worker already delivers the first statuses, as a fast
// worker may before the start has returned to the wrapper.
std::thread g_earlyWorker;

void* StartWithEarlyStatuses(const VNNetConnectionParam* param)
{
    // Shared with the worker because the wait below can time out; the promise must then outlive
    // this function.
    auto delivered = std::make_shared<std::promise<void>>();
    std::future<void> done = delivered->get_future();
    // Copied out because the worker may run on after the start has returned, when the parameter
    // need not exist any more.
    const VNNetConnectionCallbackFun callback = param->statusCallback;
    void* user = param->userData;
    g_earlyWorker = std::thread([callback, user, delivered] {
        callback(reinterpret_cast<void*>(uintptr_t(0)), user);
        callback(reinterpret_cast<void*>(uintptr_t(101)), user);
        delivered->set_value();
    });
    // Give the statuses every chance to be handled before the start returns.
    done.wait_for(std::chrono::milliseconds(500));
    return &g_unknownHandle;
}

TEST_F(OnvifConnectionStatusTest, StatusesThatComeBeforeTheStartReturnsAreDelivered)
{
    onvif_connection::s_start_connection = &StartWithEarlyStatuses;
    PageRecorder recorder;
    ASSERT_EQ(LoginFake(recorder), 0);
    // Ensures that both codes have been handled before the checks; a std::thread destroyed while
    // still joinable would also end the process.
    g_earlyWorker.join();
    EXPECT_EQ(recorder.Statuses(), (std::vector<std::string>{"connecting", "success"}));
    EXPECT_EQ(onvif_get_device_type(m_device.get()), 4);
}

} // namespace
