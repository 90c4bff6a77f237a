// The camera simulator itself: every advertised service reached under its address, fault
// keys that name the service, answers written whole, and connections served side by side.

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "OnvifSim.h"
#include "soapDeviceBindingProxy.h"
#include "soapImagingBindingProxy.h"
#include "soapMedia2BindingProxy.h"
#include "soapPTZBindingProxy.h"
#include "soapPullPointSubscriptionBindingProxy.h"
#include "soapRuleEngineBindingProxy.h"

namespace {

// Seconds: gSOAP reads a positive time-out as seconds and a negative one as microseconds.
constexpr int kClientTimeoutS = 10;

// A template, so that it works for any generated proxy that holds a soap context. Without these
// limits a simulator that stays silent would block the test in a socket call.
template <typename Proxy>
void SetTimeouts(Proxy& proxy, int seconds = kClientTimeoutS)
{
    proxy.soap->recv_timeout = seconds;
    proxy.soap->send_timeout = seconds;
    proxy.soap->connect_timeout = seconds;
}

// Each test gets a freshly started simulator. The helpers send one real request over HTTP to a
// path the test chooses and return the gSOAP result, while LastCallWas checks what the simulator
// logged for it.
class CameraSimTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test talks to a simulator that
    // did not start.
    void SetUp() override { ASSERT_TRUE(m_sim.Start()); }

    std::string Url(const std::string& path) const
    {
        // The port is asked from the running simulator, so a URL can be built only after Start.
        return "http://127.0.0.1:" + std::to_string(m_sim.Port()) + path;
    }

    // The address is passed per call and overrides the proxy's built-in endpoint, which lets a
    // test aim the same operation at a wrong path.
    int PtzStop(const std::string& path)
    {
        PTZBindingProxy proxy;
        SetTimeouts(proxy);
        _tptz__Stop request{};
        // The generated field is a plain char pointer. The request is only serialized, so the
        // literal behind the cast is never written to.
        request.ProfileToken = const_cast<char*>("Profile_1");
        _tptz__StopResponse answer;
        return proxy.Stop(Url(path).c_str(), nullptr, &request, &answer);
    }

    int ImagingStop(const std::string& path)
    {
        ImagingBindingProxy proxy;
        SetTimeouts(proxy);
        _timg__Stop request{};
        request.VideoSourceToken = const_cast<char*>("VideoSource_1");
        _timg__StopResponse answer;
        return proxy.Stop(Url(path).c_str(), nullptr, &request, &answer);
    }

    int GetRules(const std::string& path)
    {
        RuleEngineBindingProxy proxy;
        SetTimeouts(proxy);
        _tan__GetRules request{};
        request.ConfigurationToken = const_cast<char*>("Analytics_1");
        _tan__GetRulesResponse answer;
        return proxy.GetRules(Url(path).c_str(), nullptr, &request, &answer);
    }

    // Two waits meet here: PT10S asks the camera to hold the request for up to ten seconds, while
    // timeoutS is how long the client's socket waits.
    int PullMessages(const std::string& path, int timeoutS = kClientTimeoutS)
    {
        PullPointSubscriptionBindingProxy proxy;
        SetTimeouts(proxy, timeoutS);
        _tev__PullMessages request{};
        request.Timeout = const_cast<char*>("PT10S");
        request.MessageLimit = 10;
        _tev__PullMessagesResponse answer;
        return proxy.PullMessages(Url(path).c_str(), nullptr, &request, &answer);
    }

    int Media2Profiles(const std::string& path)
    {
        Media2BindingProxy proxy;
        SetTimeouts(proxy);
        _tr2__GetProfiles request;
        _tr2__GetProfilesResponse answer;
        return proxy.GetProfiles(Url(path).c_str(), nullptr, &request, &answer);
    }

    // Takes its time-out from the caller, so that a test can tell a prompt answer from one held up
    // behind another request.
    int ReadClock(int timeoutS)
    {
        DeviceBindingProxy proxy;
        SetTimeouts(proxy, timeoutS);
        _tds__GetSystemDateAndTime request;
        _tds__GetSystemDateAndTimeResponse answer;
        return proxy.GetSystemDateAndTime(Url("/onvif/device_service").c_str(), nullptr, &request, &answer);
    }

    ::testing::AssertionResult LastCallWas(const std::string& key, const std::string& path) const
    {
        const std::vector<onvifsim::SimCall> calls = m_sim.Calls();
        // An empty log needs its own answer, since back() on an empty vector is undefined.
        if (calls.empty()) {
            return ::testing::AssertionFailure() << "no call logged, wanted " << key;
        }
        // Operation and path must both match: the right operation under another service's address
        // would still be a routing mistake.
        if (calls.back().operation != key || calls.back().path != path) {
            return ::testing::AssertionFailure() << "last call " << calls.back().operation << " on "
                                                 << calls.back().path << ", wanted " << key << " on " << path;
        }
        return ::testing::AssertionSuccess();
    }

    onvifsim::OnvifSim m_sim;
};

// Calls one operation per service and reads the simulator's log to see which service took it.
TEST_F(CameraSimTest, RoutesEveryAdvertisedServiceByTheLongestAddressPrefix)
{
    struct Case {
        const char* path;
        // The helpers differ in what they send, so each case wraps its own in a function that
        // takes the path.
        std::function<int(const std::string&)> call;
        const char* key;
    };
    const Case cases[] = {
        {"/onvif/PTZ", [this](const std::string& p) { return PtzStop(p); }, "PTZ.Stop"},
        {"/onvif/Imaging", [this](const std::string& p) { return ImagingStop(p); }, "Imaging.Stop"},
        {"/onvif/Analytics", [this](const std::string& p) { return GetRules(p); }, "Analytics.GetRules"},
        // A subscription's own address lies under the events service.
        {"/onvif/Events/PullSubManager_1", [this](const std::string& p) { return PullMessages(p); },
         "Events.PullMessages"},
        // Media2's address is longer than Media's, which prefixes it; paths ignore case.
        {"/onvif/media2", [this](const std::string& p) { return Media2Profiles(p); }, "Media2.GetProfiles"},
    };
    for (const Case& c : cases) {
        // The result is ignored on purpose. Routing is judged by the log, and a service may well
        // refuse the operation after it was routed correctly.
        c.call(c.path);
        EXPECT_TRUE(LastCallWas(c.key, c.path));
    }
    // A path that only shares the first letters of an address is no service's.
    const std::size_t before = m_sim.CallCount();
    // The call must fail and also leave the count unchanged, which shows that it was not handed to
    // the PTZ service and refused there.
    EXPECT_NE(PtzStop("/onvif/PTZX"), SOAP_OK);
    EXPECT_EQ(m_sim.CallCount(), before);
}

// PTZ and Imaging both have an operation called Stop. If faults were looked up by operation name
// alone, the answer set for PTZ would also be given to Imaging.
TEST_F(CameraSimTest, AFaultKeyReachesOnlyTheOperationOfItsService)
{
    const std::string stopAnswer =
        "<?xml version=\"1.0\"?><e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\" "
        "xmlns:tptz=\"http://www.onvif.org/ver20/ptz/wsdl\"><e:Body><tptz:StopResponse/></e:Body></e:Envelope>";
    m_sim.SetFault("PTZ.Stop", onvifsim::Fault::Raw, stopAnswer);
    EXPECT_EQ(PtzStop("/onvif/PTZ"), SOAP_OK);
    EXPECT_NE(ImagingStop("/onvif/Imaging"), SOAP_OK); // refused as every imaging operation
    EXPECT_TRUE(LastCallWas("Imaging.Stop", "/onvif/Imaging"));
}

// One socket write seldom takes megabytes at once, so the simulator has to go on until the rest is
// sent. The padding is 6 * 1024 * 1024 = 6291456 spaces, and the closing tags come after it, so a
// short write leaves the XML unfinished.
TEST_F(CameraSimTest, WritesARawAnswerOfMegabytesWhole)
{
    // Whitespace inside the answer: the client takes it only when every byte arrived.
    const std::string answer =
        "<?xml version=\"1.0\"?><e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\" "
        "xmlns:tds=\"http://www.onvif.org/ver10/device/wsdl\"><e:Body><tds:GetDeviceInformationResponse>"
        "<tds:Manufacturer>m</tds:Manufacturer><tds:Model>x</tds:Model><tds:FirmwareVersion>1</tds:FirmwareVersion>"
        "<tds:SerialNumber>1</tds:SerialNumber><tds:HardwareId>1</tds:HardwareId>" +
        std::string(6 * 1024 * 1024, ' ') + "</tds:GetDeviceInformationResponse></e:Body></e:Envelope>";
    m_sim.SetFault("Device.GetDeviceInformation", onvifsim::Fault::Raw, answer);
    DeviceBindingProxy proxy;
    SetTimeouts(proxy);
    _tds__GetDeviceInformation request;
    _tds__GetDeviceInformationResponse info;
    ASSERT_EQ(proxy.GetDeviceInformation(Url("/onvif/device_service").c_str(), nullptr, &request, &info), SOAP_OK);
    // The model stands before the padding, so this checks the content, and the result above checks
    // that the end arrived.
    EXPECT_STREQ(info.Model, "x");
}

// One client hangs in a pull while a second one reads the clock. Both can be served only if the
// simulator does not handle connections one after another.
TEST_F(CameraSimTest, AHangingRequestDoesNotHoldUpOtherClients)
{
    m_sim.SetFault("Events.PullMessages", onvifsim::Fault::Silence);
    // The 30 second time-out is longer than the waits below, so the pull does not give up while
    // the clock is being read.
    std::thread poll([this] { PullMessages("/onvif/Events", 30); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waits until the pull is logged, because a clock read sent earlier would prove nothing. The
    // deadline keeps the loop from running forever if the request never arrives.
    while (m_sim.CallCount() == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(m_sim.CallCount(), 1u);
    // Three seconds are far below the pull's 30, so a clock read queued behind it would time out.
    EXPECT_EQ(ReadClock(3), SOAP_OK);
    // Has to come before join, which would otherwise wait until the pull's own time-out runs out.
    m_sim.Stop(); // ends the silence
    poll.join();
}

} // namespace
