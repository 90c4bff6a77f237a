// Logging in to a simulated device through the flat interface: the status texts, the
// report requests of the login-success work, the login response and the refusals.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "WrapperTestSupport.h"
#include "connection.h"
#include "vn_sdk_wrapper.h"

namespace {

using devsim::SimDeviceKind;
using devsim::SimLoginAnswer;
using wraptest::Device;
using wraptest::Listener;

// Logs in to a simulated device through the flat interface and checks what the caller hears, what
// the device is asked and what the stored login response says. A login call returns 0 once the
// attempt has started; its outcome comes later as a status on another thread, so the tests wait on
// a listener before they read anything. Listeners are declared before the device, so they are
// destroyed after it. Where something must not happen, the test sleeps briefly and compares
// counts. Two tests go below this level, one to the connection class and one to raw report bytes.
std::string LoginRsp(void* device)
{
    std::vector<char> buffer(65536);
    if (vn_get_login_rsp(device, buffer.data(), int(buffer.size())) != 0) return std::string();
    return buffer.data();
}

// The requests are listed in the order the device must receive them. The kind goes into the
// simulated reply and has to come back from vn_get_device_type.
struct KindCase {
    const char* name;
    int kind;
    bool analytics;
    bool srp;
    std::vector<uint16_t> requests;
};

// Lets GoogleTest print a failing case by its name and not as raw bytes.
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

class LoginByKind : public ::testing::TestWithParam<KindCase> {};

TEST_P(LoginByKind, ConnectingThenSuccessWithTheReplyInPlaceAndTheReportsAsked)
{
    const KindCase& c = GetParam();
    SimLoginAnswer answer = wraptest::Answer(SimDeviceKind(c.kind));
    answer.UiType = 52;
    answer.AnalogChNum = 2;
    answer.DualtalkShowTag = 1;
    answer.TalkMode = 3;
    answer.isFishEye = 1;
    answer.PTZVersion = 2;
    answer.PageControl2 = 0x12345678u;
    answer.ControlBitArray[0] = 0xC0u;
    answer.ISAdmin = 1;
    // This bit decides whether reports 612 and 613 are asked for; the SRP setting has no influence
    // on that.
    answer.capabilityWord = c.analytics ? SimLoginAnswer::kIntelligentAnalysis : 0;
    answer.p2pId = " ABCDEF";
    auto sim = wraptest::StartDevice(answer, 4, c.srp);
    ASSERT_TRUE(sim);

    Listener listener;  // outlives the device, whose connection calls it
    Device device;
    ASSERT_EQ(vn_device_login(device.handle, wraptest::LoginText(sim->Port()).c_str(), &Listener::OnStatus,
                              &Listener::OnAlarm, &listener),
              0);
    ASSERT_TRUE(listener.WaitStatus("success")) << ::testing::PrintToString(listener.Statuses());
    const auto statuses = listener.Statuses();
    // At least two, as other statuses may come between; only the first is fixed, and the wait
    // above has seen the success.
    ASSERT_GE(statuses.size(), 2u);
    EXPECT_EQ(statuses.front(), "connecting");
    // The requests go out around the success status and may arrive after it. The wait ends once
    // enough have come, and the comparison after it then checks their order and finds extra ones.
    EXPECT_TRUE(wraptest::Eventually([&] { return wraptest::ReportRequests(*sim).size() >= c.requests.size(); }));
    EXPECT_EQ(wraptest::ReportRequests(*sim), c.requests);

    const Json::Value rsp = wraptest::Parse(LoginRsp(device.handle));
    ASSERT_TRUE(rsp.isObject());
    // The kind sits above the low byte: kind 3 gives 0x564E0300 and kind 6 gives 0x564E0600.
    EXPECT_EQ(rsp["HighType"].asUInt(), 0x564E0000u | (uint32_t(c.kind) << 8));
    EXPECT_EQ(rsp["ChannelNum"].asInt(), 4);
    EXPECT_EQ(rsp["AnalogChNum"].asInt(), 2);
    // The device sent 52, which the response writes as 50 together with the extra boolean key.
    EXPECT_EQ(rsp["UiType"].asInt(), 50);
    EXPECT_TRUE(rsp["UI52Type"].isBool() && rsp["UI52Type"].asBool());
    EXPECT_EQ(rsp["p2pId"].asString(), "") << "an identifier starting with a space counts as none";
    EXPECT_EQ(rsp["ISAdmin"].asInt(), 1);
    EXPECT_EQ(rsp["DualtalkShowTag"].asInt(), 1);
    EXPECT_EQ(rsp["TalkMode"].asInt(), 3);
    EXPECT_EQ(rsp["FishEye"]["isFishEye"].asInt(), 1);
    EXPECT_EQ(rsp["autoFocus"]["PTZVersion"].asInt(), 2);
    EXPECT_EQ(rsp["PageControl2"].asUInt(), 0x12345678u);
    EXPECT_EQ(rsp["ControlBitArray"][0].asUInt(), 0xC0u);
    EXPECT_EQ(rsp["IntelligentAnalysis"].asInt(), c.analytics ? 1 : 0);
    EXPECT_EQ(rsp["PtzControlChannel_Ex"][7].asUInt(), 0xFFFFFFFFu);
    EXPECT_EQ(vn_get_device_type(device.handle), c.kind);
    EXPECT_EQ(vn_get_channel_number(device.handle), 4);
    EXPECT_EQ(vn_get_analogy_channel_number(device.handle), 2);

    // A camera is not asked for the channel status report, 611, so its channels must be given as
    // online without one.
    if (c.kind == 4) {
        ASSERT_TRUE(listener.WaitAlarm("VNSDKChannelStatus"));
        // Reading the first alarm also requires that nothing else was reported before the online
        // states.
        const Json::Value online = wraptest::Parse(listener.Alarms().front().second);
        ASSERT_TRUE(online.isArray());
        ASSERT_EQ(online.size(), 4u);
        for (const auto& entry : online) EXPECT_TRUE(entry["online"].asBool());
    }
    EXPECT_EQ(vn_device_logout(device.handle), 0);
}

// Kinds 3 and 6 are asked for 611 and then 610, kind 4 for 610 alone and kind 0 for neither;
// analytics adds 612 and 613 to each. The last row has analytics without SRP, which keeps the two
// settings apart. The names become part of the test names, so they must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Kinds, LoginByKind,
    ::testing::Values(KindCase{"RecorderPlain", 3, false, false, {611, 610}},
                      KindCase{"RecorderSrp", 3, true, true, {611, 610, 612, 613}},
                      KindCase{"HybridRecorder", 6, false, false, {611, 610}},
                      KindCase{"CameraPlain", 4, false, false, {610}},
                      KindCase{"CameraSrpWithAnalytics", 4, true, true, {610, 612, 613}},
                      KindCase{"OtherKindWithAnalytics", 0, true, false, {612, 613}}),
    [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

TEST(Login, WithoutAutomaticRequestsTheResponseIsAllZeroAndNothingIsAsked)
{
    SimLoginAnswer answer = wraptest::Answer(SimDeviceKind::Nvr);
    // Set so that the empty identifier expected below shows that the reply was not taken over.
    answer.p2pId = "VN0001";
    auto sim = wraptest::StartDevice(answer, 4);
    ASSERT_TRUE(sim);
    Listener listener;  // outlives the device, whose connection calls it
    Device device;
    const std::string text = wraptest::LoginText(sim->Port(), "123456", ", \"disable auto send msg\": true");
    ASSERT_EQ(vn_device_login(device.handle, text.c_str(), &Listener::OnStatus, &Listener::OnAlarm, &listener), 0);
    ASSERT_TRUE(listener.WaitStatus("success"));
    const Json::Value rsp = wraptest::Parse(LoginRsp(device.handle));
    ASSERT_TRUE(rsp.isObject());
    ASSERT_EQ(vn_get_device_type(device.handle), 0);
    // Checks the plain numbers and texts under whatever keys exist; nested arrays and objects are
    // passed over.
    for (const auto& key : rsp.getMemberNames()) {
        const Json::Value& v = rsp[key];
        if (v.isNumeric()) EXPECT_EQ(v.asInt64(), 0) << key;
        if (v.isString()) EXPECT_EQ(v.asString(), "") << key;
    }
    EXPECT_FALSE(rsp.isMember("UI52Type"));
    // A request that should not come can only be given time to appear. Without the pause the check
    // could run before a late one arrived.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(wraptest::ReportRequests(*sim).empty());
    EXPECT_EQ(listener.AlarmCount("VNSDKChannelStatus"), 0u);
}

// The network SDK reports a login success whose reply can no longer be read (the link went
// down in between): the caller hears a failure, not a success, and the reply of the last
// good login stays whole for whoever reads it meanwhile.
TEST(Login, ASuccessWithoutAReadableReplyIsReportedAsAFailure)
{
    auto sim = wraptest::StartDevice(wraptest::Answer(SimDeviceKind::Nvr), 4);
    ASSERT_TRUE(sim);
    Listener listener;  // outlives the connection, which calls it
    // The connection is used directly because the test has to pass its address to the SDK callback
    // further down.
    connection link;
    device_login_param param{};
    param.status_callback = &Listener::OnStatus;
    param.user = &listener;
    const Json::Value request = wraptest::Parse(wraptest::LoginText(sim->Port()));
    ASSERT_EQ(link.login(param, request), 0);
    ASSERT_TRUE(listener.WaitStatus("success"));
    // Refusing comes before dropping; the other way round, the link could be set up again in
    // between and the reply would be readable.
    ASSERT_TRUE(sim->SetRefuseLinks(true));
    sim->DropLinks();
    ASSERT_TRUE(listener.WaitStatus("close"));

    // The report is made by hand, as the moment between a success and a lost link cannot be hit
    // reliably from outside.
    connection::VNNetConnectionCallbackFun(reinterpret_cast<void*>(uintptr_t(101)), &link);
    const auto statuses = listener.Statuses();
    // The one success is that of the real login; the report made by hand must add exactly one
    // "unknown error" and no second success.
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), "success"), 1) << ::testing::PrintToString(statuses);
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), "unknown error"), 1) << ::testing::PrintToString(statuses);
    const DevLoginRsp reply = link.login_reply();
    EXPECT_EQ(reply.ChannelNum, 4);
    // The kind is read back from the kept reply: 0x564E0300 shifted right by 8 is 0x564E03, and
    // its low four bits are 3.
    EXPECT_EQ((reply.HighType >> 8) & 0xFu, 3u);
    EXPECT_EQ(link.logout(), 0);
}

TEST(Login, RecorderChannelsGoOnlineByTheirStatusReport)
{
    auto sim = wraptest::StartDevice(wraptest::Answer(SimDeviceKind::Nvr), 3);
    ASSERT_TRUE(sim);
    // Set before the login, so the first status report already carries it. Channel numbers start
    // at 0, so this is the second of the three.
    sim->Channels().SetOnline(1, false);
    Listener listener;  // outlives the device, whose connection calls it
    Device device;
    ASSERT_EQ(vn_device_login(device.handle, wraptest::LoginText(sim->Port()).c_str(), &Listener::OnStatus,
                              &Listener::OnAlarm, &listener),
              0);
    ASSERT_TRUE(listener.WaitAlarm("VNSDKChannelStatus"));
    // The status report's own JSON comes before the online states it gives.
    const auto alarms = listener.Alarms();
    const auto states = std::find_if(alarms.begin(), alarms.end(), [](const auto& a) { return a.first == "VNSDKChannelStatus"; });
    ASSERT_NE(states, alarms.end());
    const Json::Value online = wraptest::Parse(states->second);
    ASSERT_EQ(online.size(), 3u);
    EXPECT_TRUE(online[0]["online"].asBool());
    EXPECT_FALSE(online[1]["online"].asBool());
    EXPECT_TRUE(online[2]["online"].asBool());
}

// The ack is what the device's account answers to the right password; 0 adds no refusal of its
// own, so that case has to send a wrong password.
struct RefusalCase {
    const char* name;
    const char* password;
    uint16_t ack;
    const char* status;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class LoginRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(LoginRefusal, ReachesTheCallerAsItsText)
{
    const RefusalCase& c = GetParam();
    auto sim = wraptest::StartDevice(wraptest::Answer(SimDeviceKind::Nvr), 4, false, {{"admin", "123456", c.ack}});
    ASSERT_TRUE(sim);
    Listener listener;  // outlives the device, whose connection calls it
    Device device;
    // Even a login that will be refused returns 0 here, because the device's answer arrives only
    // later as a status.
    ASSERT_EQ(vn_device_login(device.handle, wraptest::LoginText(sim->Port(), c.password).c_str(), &Listener::OnStatus,
                              nullptr, &listener),
              0);
    EXPECT_TRUE(listener.WaitStatus(c.status));
    // The status could be right and still follow a success, so the whole history is searched.
    for (const auto& s : listener.Statuses()) EXPECT_NE(s, "success");
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, LoginRefusal,
    ::testing::Values(RefusalCase{"WrongPassword", "654321", 0, "user or password error"},
                      RefusalCase{"Disabled", "123456", devsim::SimLoginAck::kUserDisabled, "user disabled"},
                      RefusalCase{"IpFilter", "123456", devsim::SimLoginAck::kIpFilter, "ip filter"},
                      RefusalCase{"MaxUser", "123456", devsim::SimLoginAck::kOverMaxUser, "max user"},
                      RefusalCase{"NoRight", "123456", devsim::SimLoginAck::kNoRight, "user no right"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST(Login, ASecondLoginSilencesTheFirstAndStopsItsSessions)
{
    auto sim = wraptest::StartDevice(wraptest::Answer(SimDeviceKind::Ipc), 1);
    ASSERT_TRUE(sim);
    // Both listeners come before the device, since either may be called until the device is gone.
    Listener first;
    Listener second;
    Device device;
    ASSERT_EQ(vn_device_login(device.handle, wraptest::LoginText(sim->Port()).c_str(), &Listener::OnStatus,
                              &Listener::OnAlarm, &first),
              0);
    ASSERT_TRUE(first.WaitStatus("success"));
    _preview_param_ p{};
    // The preview belongs to the first login, and its handle is used below to see what the second
    // login did to it.
    p.device = device.handle;
    p.json = "{\"channel\": 0}";
    void* session = vn_start_preview(&p);
    ASSERT_NE(session, nullptr);

    ASSERT_EQ(vn_device_login(device.handle, wraptest::LoginText(sim->Port()).c_str(), &Listener::OnStatus,
                              &Listener::OnAlarm, &second),
              0);
    // Counted after the second login has returned: what the first listener hears during that call
    // is allowed, anything later is not.
    const std::size_t heard = first.Statuses().size() + first.Alarms().size();
    ASSERT_TRUE(second.WaitStatus("success"));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(first.Statuses().size() + first.Alarms().size(), heard);
    EXPECT_EQ(vn_stop_preview(session), -5) << "the first login's preview was stopped and freed";
    // The first link must have been closed and not left open beside the new one.
    EXPECT_EQ(sim->LoggedInLinkCount(), 1);
}

TEST(Login, BadTextsAndHandlesAreRefused)
{
    Device device;
    // Broken JSON, valid JSON that is no object, and an object cut off in the middle all answer
    // -3, and the device stays usable for the logins that follow.
    const char* const texts[] = {"not json", "[1, 2]", "\"text\"", "", "{\"ip or id\": "};
    for (const char* t : texts) EXPECT_EQ(vn_device_login(device.handle, t, nullptr, nullptr, nullptr), -3) << t;
    EXPECT_EQ(vn_device_login(device.handle, nullptr, nullptr, nullptr, nullptr), -3);
    // Wrong types read as missing: no address and port 0 still start a connection attempt.
    EXPECT_EQ(vn_device_login(device.handle, "{\"ip or id\": 5, \"media port\": \"x\", \"user\": [], \"password\": {}}",
                              nullptr, nullptr, nullptr),
              0);
    EXPECT_EQ(vn_device_login(device.handle, "{\"media port\": 70000}", nullptr, nullptr, nullptr), -1)
        << "the SDK refuses a port above 65535";
    EXPECT_EQ(vn_device_login(device.handle, "{\"media port\": -5}", nullptr, nullptr, nullptr), 0)
        << "a negative port reads as missing";

    // The address of a local variable is a valid pointer that was never given out as a handle, so
    // it must be answered with -4.
    int stack = 0;
    EXPECT_EQ(vn_device_login(&stack, "{}", nullptr, nullptr, nullptr), -4);
    EXPECT_EQ(vn_device_logout(&stack), -4);
    // The handle is checked before the buffer, so a null buffer of size 0 does not change the
    // answer.
    EXPECT_EQ(vn_get_login_rsp(&stack, nullptr, 0), -4);
    void* gone = vn_create_device();
    vn_destroy_device(gone);
    EXPECT_EQ(vn_device_logout(gone), -4) << "a destroyed device is not used";
    EXPECT_EQ(vn_device_login_ex(nullptr), -4);
    // Destroying null counts as success, whereas a login without parameters is refused.
    EXPECT_EQ(vn_destroy_device(nullptr), 0);
}

TEST(Login, ResponseBufferMustHoldTheTextAndItsNul)
{
    Device device;
    std::vector<char> big(65536);
    // A device that never logged in still has a response, so no simulated device is needed here.
    ASSERT_EQ(vn_get_login_rsp(device.handle, big.data(), int(big.size())), 0);
    const int length = int(std::strlen(big.data()));
    std::vector<char> exact(std::size_t(length) + 1);
    // The size has to count the terminator: for a text of n bytes a size of n answers -6 and n + 1
    // succeeds.
    EXPECT_EQ(vn_get_login_rsp(device.handle, exact.data(), length), -6);
    EXPECT_EQ(vn_get_login_rsp(device.handle, exact.data(), length + 1), 0);
    EXPECT_EQ(std::string(exact.data()), std::string(big.data()));
}

}  // namespace

namespace {

// Receives reports as the network SDK delivers them (any thread).
struct RawReports {
    // Guards the list, which the delivering thread fills while the test thread searches it.
    std::mutex m;
    std::vector<std::pair<uint16_t, std::vector<uint8_t>>> seen;
    // Copies the bytes, so a report can still be compared after the callback has returned.
    static void On(uint16_t type, void* data, uint32_t size, void* user)
    {
        auto* self = static_cast<RawReports*>(user);
        const auto* b = static_cast<const uint8_t*>(data);
        std::lock_guard<std::mutex> lock(self->m);
        self->seen.emplace_back(type, std::vector<uint8_t>(b, b + size));
    }
    // Type and complete body must both match, so other reports of the same type do not satisfy a
    // wait.
    bool Has(uint16_t type, const std::vector<uint8_t>& body)
    {
        std::lock_guard<std::mutex> lock(m);
        for (const auto& r : seen) {
            if (r.first == type && r.second == body) return true;
        }
        return false;
    }
};

// What one login hears, through the one user pointer its callbacks share.
struct Heard {
    Listener listener;
    RawReports raw;
    // The user pointer is the whole Heard, so each callback has to pass on the address of its own
    // member; handed on as it is, it would be taken for the wrong type.
    static void OnStatus(const char* json, void* user) { Listener::OnStatus(json, &static_cast<Heard*>(user)->listener); }
    static void OnReport(uint16_t type, void* data, uint32_t size, void* user)
    {
        RawReports::On(type, data, size, &static_cast<Heard*>(user)->raw);
    }
};

TEST(Login, FixedLayoutReportsPassThroughUnchanged)
{
    auto sim = wraptest::StartDevice(wraptest::Answer(devsim::SimDeviceKind::Nvr), 2);
    ASSERT_TRUE(sim);
    Heard heard;
    Device device;
    const std::string text = wraptest::LoginText(sim->Port());
    device_login_param p{};
    p.device = device.handle;
    p.json = text.c_str();
    p.status_callback = &Heard::OnStatus;
    p.alarm_callback = &Heard::OnReport;
    p.user = &heard;
    ASSERT_EQ(vn_device_login_ex(&p), 0);
    ASSERT_TRUE(heard.listener.WaitStatus("success"));
    // The bytes are compared with the simulator's own report, so a change made on the way would
    // keep this wait from succeeding.
    EXPECT_TRUE(wraptest::Eventually([&] { return heard.raw.Has(611, sim->Channels().ChannelStatusReport()); }));
    const std::vector<uint8_t> motion = {1, 0, 0, 0, 1, 0, 0, 0, 0xE8, 0x07, 1, 2, 3, 4, 5, 0};
    // Pushed only after the success, when the link is up. The sixteen bytes must arrive exactly as
    // sent, under the same type.
    sim->PushReport(191, motion);
    EXPECT_TRUE(wraptest::Eventually([&] { return heard.raw.Has(191, motion); }));
    // Without a JSON alarm callback the channel reports are passed on and still kept for
    // the ability answers.
    EXPECT_EQ(vn_has_ability(device.handle, "{\"term\": \"main stream\", \"channel\": 0}"), 1);
}

}  // namespace
