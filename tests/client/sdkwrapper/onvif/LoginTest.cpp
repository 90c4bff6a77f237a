// An ONVIF camera logged in through the wrapper against the simulated camera: the status
// messages and their order, the device's answers before and after, wrong passwords,
// refused requests and a repeated login.

#include <string>
#include <vector>

#include "CONVIFDevice.h"
#include "LoginResponseChecks.h"
#include "OnvifWrapperTestSupport.h"

using namespace onvifwraptest;

namespace {

constexpr const char* kOnlineKind = "VNSDKChannelStatus";

// Gives the handle of the device's current SDK connection, which is null after a refused login.
void* SdkHandle(void* device)
{
    return CONVIFDevice::get_device(device, false)->link().handle();
}

// Polls until the SDK answers 1 for the handle. The tests below call it after the "success" status
// and before they expect a 0, so that the 0 can only mean that the connection has gone.
bool WaitOnline(void* sdkHandle)
{
    const auto until = std::chrono::steady_clock::now() + kWait;
    while (VNOnvifAlarmSubscribe(sdkHandle) != 1) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

class OnvifLoginTest : public OnvifWrapperSimTest {};

TEST_F(OnvifLoginTest, ReportsConnectingSuccessThenTheOnlineChannelAndAnswersAsAOneChannelCamera)
{
    onvifsim::OnvifSim* sim = StartSim();
    ASSERT_NE(sim, nullptr);
    void* device = NewDevice();
    PageRecorder& recorder = NewRecorder();
    ASSERT_EQ(Login(device, LoginJson(sim->Port()), recorder), 0);
    // Connecting, success and the online channel make three messages; waiting for the status alone
    // could end before the third.
    ASSERT_TRUE(recorder.WaitForCount(3));

    const std::vector<PageMessage> messages = recorder.Messages();
    ASSERT_GE(messages.size(), 3u);
    EXPECT_EQ(recorder.Lines()[0], "status:connecting");
    EXPECT_EQ(recorder.Lines()[1], "status:success");
    EXPECT_EQ(messages[2].kind, kOnlineKind);
    // Parsed instead of compared as text, so this test does not depend on the layout of the JSON;
    // isBool rules out a number 1 in place of true.
    const Json::Value online = Parse(messages[2].text);
    ASSERT_TRUE(online.isArray());
    ASSERT_EQ(online.size(), 1u);
    EXPECT_TRUE(online[0]["online"].isBool());
    EXPECT_TRUE(online[0]["online"].asBool());

    EXPECT_EQ(onvif_get_device_type(device), 4);
    EXPECT_EQ(onvif_get_channel_number(device), 1);
    EXPECT_EQ(onvif_get_analogy_channel_number(device), 0);
    EXPECT_TRUE(IsConnectedLoginRsp(device));
    // The login request reached the camera with the account of the login text.
    bool authenticated = false;
    for (const onvifsim::SimCall& call : sim->Calls()) {
        // One accepted token is enough, since some calls to the camera may carry none.
        authenticated = authenticated || (call.hadToken && call.tokenAccepted);
    }
    EXPECT_TRUE(authenticated);
}

TEST_F(OnvifLoginTest, BeforeTheFirstSuccessTheDeviceAnswersZeroesAndOneChannel)
{
    void* device = NewDevice();
    EXPECT_EQ(onvif_get_device_type(device), 0);
    // The channel count is 1 although the whole record, ChannelNum included, is still zero, so
    // callers cannot take it as a sign of a login.
    EXPECT_EQ(onvif_get_channel_number(device), 1);
    EXPECT_EQ(onvif_get_analogy_channel_number(device), 0);
    EXPECT_TRUE(IsAllZeroLoginRsp(device));
}

TEST_F(OnvifLoginTest, AWrongPasswordReportsUserOrPasswordErrorAndLeavesTheAnswersZero)
{
    onvifsim::OnvifSim* sim = StartSim();
    ASSERT_NE(sim, nullptr);
    void* device = NewDevice();
    PageRecorder& recorder = NewRecorder();
    // The login still answers 0, because the camera's verdict on the password arrives later as a
    // status.
    ASSERT_EQ(Login(device, LoginJson(sim->Port(), "wrong"), recorder), 0);
    ASSERT_TRUE(recorder.WaitForStatus("user or password error"));
    EXPECT_EQ(recorder.Statuses().front(), "connecting");
    // Looks through all statuses received so far, so a success reported before the error would be
    // noticed too.
    for (const std::string& status : recorder.Statuses()) EXPECT_NE(status, "success");
    EXPECT_EQ(onvif_get_device_type(device), 0);
    EXPECT_TRUE(IsAllZeroLoginRsp(device));
}

TEST_F(OnvifLoginTest, TheLoginResponseIsCopiedOnlyIntoABufferLongerThanIt)
{
    onvifsim::OnvifSim* sim = StartSim();
    ASSERT_NE(sim, nullptr);
    void* device = NewDevice();
    PageRecorder& recorder = NewRecorder();
    ASSERT_EQ(Login(device, LoginJson(sim->Port()), recorder), 0);
    ASSERT_TRUE(recorder.WaitForStatus("success"));
    const std::string text = LoginRsp(device);
    ASSERT_FALSE(text.empty());

    // Exactly as long as the text, which leaves no room for the terminating zero: a text of 500
    // characters needs 501 bytes. The untouched fill shows that nothing is written on refusal, not
    // even a part.
    std::vector<char> exact(text.size(), 'x');
    EXPECT_EQ(onvif_get_login_rsp(device, exact.data(), int(exact.size())), -6);
    EXPECT_EQ(std::string(exact.begin(), exact.end()), std::string(text.size(), 'x'));

    std::vector<char> fits(text.size() + 1, 'x');
    EXPECT_EQ(onvif_get_login_rsp(device, fits.data(), int(fits.size())), 0);
    EXPECT_EQ(std::string(fits.data()), text);
    EXPECT_EQ(fits.back(), '\0');

    // A null buffer and a negative length get the same code as a buffer that is too short.
    EXPECT_EQ(onvif_get_login_rsp(device, nullptr, 0), -6);
    EXPECT_EQ(onvif_get_login_rsp(device, fits.data(), -1), -6);
}

TEST_F(OnvifLoginTest, ASecondLoginStopsTheFirstSdkConnectionBeforeConnectingAgain)
{
    onvifsim::OnvifSim* sim = StartSim();
    ASSERT_NE(sim, nullptr);
    void* device = NewDevice();
    PageRecorder& first = NewRecorder();
    ASSERT_EQ(Login(device, LoginJson(sim->Port()), first), 0);
    ASSERT_TRUE(first.WaitForStatus("success"));
    void* firstHandle = SdkHandle(device);
    // Without this wait, the 0 expected after the second login could just mean that the first
    // connection had not come online yet.
    ASSERT_TRUE(WaitOnline(firstHandle));

    PageRecorder& second = NewRecorder();
    ASSERT_EQ(Login(device, LoginJson(sim->Port()), second), 0);
    // Checked at once and without polling: the first connection has to be gone by the time the
    // second login returns.
    EXPECT_EQ(VNOnvifAlarmSubscribe(firstHandle), 0) << "the first connection is still in the SDK's list";
    ASSERT_TRUE(second.WaitForStatus("success"));
    EXPECT_TRUE(WaitOnline(SdkHandle(device)));
    EXPECT_EQ(second.Statuses().front(), "connecting");
    // The first login's page side hears nothing more once the second has started.
    EXPECT_EQ(first.Statuses(), (std::vector<std::string>{"connecting", "success"}));
    EXPECT_EQ(onvif_get_device_type(device), 4);
}

TEST_F(OnvifLoginTest, ARequestThatIsNotAJsonObjectIsRefusedWithoutAConnection)
{
    onvifsim::OnvifSim* sim = StartSim();
    ASSERT_NE(sim, nullptr);
    void* device = NewDevice();
    PageRecorder& recorder = NewRecorder();
    ASSERT_EQ(Login(device, LoginJson(sim->Port()), recorder), 0);
    ASSERT_TRUE(recorder.WaitForStatus("success"));
    void* loggedIn = SdkHandle(device);
    ASSERT_TRUE(WaitOnline(loggedIn));

    // Broken texts as well as valid JSON that is not an object, an array and a string; both kinds
    // get -3.
    const char* refused[] = {"", "{", "not json", "[1, 2]", "\"text\"", "{\"ip or id\": }"};
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        PageRecorder& other = NewRecorder();
        EXPECT_EQ(Login(device, text, other), -3);
        // The first refusal already ends the earlier connection; the later rounds show that no
        // refused text creates a new one.
        EXPECT_EQ(SdkHandle(device), nullptr);
    }
    // A parameter without any text is refused with the same code as an unreadable one.
    device_login_param noText{};
    noText.device = device;
    EXPECT_EQ(onvif_device_login(&noText), -3);
    // The refused login still ended the earlier one.
    EXPECT_EQ(VNOnvifAlarmSubscribe(loggedIn), 0);
    // The record of the last success stays until the next accepted login.
    EXPECT_EQ(onvif_get_device_type(device), 4);
}

TEST_F(OnvifLoginTest, AnAddressWithoutCameraFailsWithCloseAndAnswersZeroes)
{
    // A port of the simulator after it stopped: nothing listens there any more.
    onvifsim::OnvifSim* sim = StartSim();
    ASSERT_NE(sim, nullptr);
    // Read before the stop, while the simulator still holds the port.
    const uint16_t port = sim->Port();
    sim->Stop();
    void* device = NewDevice();
    PageRecorder& recorder = NewRecorder();
    // Accepted although nobody listens: a failed connection is reported through the status
    // callback and not by the return value.
    ASSERT_EQ(Login(device, LoginJson(port), recorder), 0);
    ASSERT_TRUE(recorder.WaitForStatus("close"));
    EXPECT_EQ(recorder.Statuses(), (std::vector<std::string>{"connecting", "close"}));
    EXPECT_EQ(onvif_get_device_type(device), 0);
    EXPECT_TRUE(IsAllZeroLoginRsp(device));
}

} // namespace
