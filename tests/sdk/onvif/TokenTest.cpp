// The WS-Security UsernameToken of the proxy guard: dated by the camera's clock, reused
// readings, and requests that go out without a token when the clock cannot be read.

#include <ctime>

#include "OnvifTestSupport.h"
#include "SoapProxyGuard.h"
#include "soapDeviceBindingProxy.h"

using namespace onviftest;

namespace {

// The tests here check which WS-Security token a guarded request carries, by running real calls
// against the simulated camera in m_sim. The usual path is StartSim, set_credentials on a guard,
// which reads the camera's clock over the network, then GetServices through that guard. What
// reached the camera is then read back from sim.Calls(), in order of arrival. DeviceUrl takes its
// port from m_sim, so the simulator has to be started before a request is sent. The
// WSuserTokenTest cases at the end need no camera and look at the token structure itself.
class TokenTest : public OnvifSimTest {
protected:
    std::string DeviceUrl() const
    {
        return "http://127.0.0.1:" + std::to_string(m_sim->Port()) + "/onvif/device_service";
    }

    // Sends through the guard's arrow operator and hands back the SOAP result code. The answer is
    // dropped, because the tests judge the request by the simulator's call list.
    int CallGetServices(SoapProxyGuard<DeviceBindingProxy>& guard)
    {
        _tds__GetServices request;
        _tds__GetServicesResponse answer;
        return guard->GetServices(DeviceUrl().c_str(), nullptr, &request, &answer);
    }

    // Gives an AssertionResult so that a failing ASSERT_TRUE prints the offending text. The output
    // utc is written on success only.
    static ::testing::AssertionResult ParseCreated(const std::string& text, time_t& utc)
    {
        std::tm tm{};
        // sscanf returns how many numbers it stored: a bare "2024-03-01" yields 3 and is refused.
        if (std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%dZ", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour,
                        &tm.tm_min, &tm.tm_sec) != 6) {
            return ::testing::AssertionFailure() << "Created \"" << text << "\" is no UTC time";
        }
        // std::tm counts years from 1900 and months from 0, so 2024-03-01 is stored as year 124,
        // month 2.
        tm.tm_year -= 1900;
        tm.tm_mon -= 1;
        // timegm takes the fields as UTC; mktime would shift them by the host's time zone and
        // spoil the comparison with std::time.
        utc = timegm(&tm);
        return ::testing::AssertionSuccess();
    }
};

TEST_F(TokenTest, CreatedFollowsTheCamerasClockHoursAwayFromTheHost)
{
    // Minus 19020 seconds. The 17 minutes are no multiple of a quarter hour, so a mixed-up time
    // zone cannot pass for this offset.
    constexpr long kOffset = -5 * 3600 - 17 * 60;
    onvifsim::SimConfig config;
    config.clockOffsetSeconds = kOffset;
    ASSERT_TRUE(StartSim(config));
    onvifsim::OnvifSim& sim = *m_sim;
    SoapProxyGuard<DeviceBindingProxy> guard(new DeviceBindingProxy);
    ASSERT_TRUE(guard.set_credentials("127.0.0.1", sim.Port(), kUser, kPassword));
    ASSERT_EQ(CallGetServices(guard), SOAP_OK);
    const std::vector<onvifsim::SimCall> calls = sim.Calls();
    // The clock read made by set_credentials, then GetServices itself.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].operation, "Device.GetSystemDateAndTime");
    // The clock has to be read without a token, since a token cannot be dated before the reading
    // is there.
    EXPECT_FALSE(calls[0].hadToken);
    ASSERT_TRUE(calls[1].hadToken);
    EXPECT_TRUE(calls[1].tokenAccepted);
    time_t created = 0;
    ASSERT_TRUE(ParseCreated(calls[1].created, created));
    // With the host at 12:00:00 UTC, Created should be about 06:43:00. The three seconds allow for
    // rounding and for the time spent since the token was made.
    const long skew = long(created - (std::time(nullptr) + kOffset));
    EXPECT_LE(std::labs(skew), 3L);
}

TEST_F(TokenTest, ASecondTokenOfOneGuardReusesTheReadingAndAdvancesByWholeSeconds)
{
    ASSERT_TRUE(StartSim());
    onvifsim::OnvifSim& sim = *m_sim;
    SoapProxyGuard<DeviceBindingProxy> guard(new DeviceBindingProxy);
    ASSERT_TRUE(guard.set_credentials("127.0.0.1", sim.Port(), kUser, kPassword));
    ASSERT_EQ(CallGetServices(guard), SOAP_OK);
    // Created has whole seconds only. Any wait longer than one second moves it on by at least 1,
    // wherever in a second the first token fell.
    std::this_thread::sleep_for(std::chrono::milliseconds(1300));
    // Setting the credentials again makes the second token; the clock reading kept in the guard
    // spares another GetSystemDateAndTime.
    ASSERT_TRUE(guard.set_credentials("127.0.0.1", sim.Port(), kUser, kPassword));
    ASSERT_EQ(CallGetServices(guard), SOAP_OK);
    const std::vector<onvifsim::SimCall> calls = sim.Calls();
    ASSERT_EQ(calls.size(), 3u); // one clock read for both tokens
    EXPECT_EQ(calls[2].operation, "Device.GetServices");
    EXPECT_TRUE(calls[2].tokenAccepted);
    time_t first = 0;
    time_t second = 0;
    ASSERT_TRUE(ParseCreated(calls[1].created, first));
    ASSERT_TRUE(ParseCreated(calls[2].created, second));
    EXPECT_GE(second - first, 1);
    EXPECT_NE(calls[1].messageId, calls[2].messageId);
}

TEST_F(TokenTest, WithoutACameraUtcClockTheRequestGoesOutWithoutAToken)
{
    onvifsim::SimConfig config;
    config.clockHasUtc = false;
    ASSERT_TRUE(StartSim(config));
    onvifsim::OnvifSim& sim = *m_sim;
    SoapProxyGuard<DeviceBindingProxy> guard(new DeviceBindingProxy);
    EXPECT_FALSE(guard.set_credentials("127.0.0.1", sim.Port(), kUser, kPassword));
    EXPECT_NE(CallGetServices(guard), SOAP_OK); // the camera demands a token
    const std::vector<onvifsim::SimCall> calls = sim.Calls();
    // The failed set_credentials does not block the proxy: the second entry is GetServices, sent
    // without a token but still with a message id.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_FALSE(calls[1].hadToken);
    EXPECT_FALSE(calls[1].messageId.empty());
}

TEST_F(TokenTest, AClockAnswerThatIsNoCalendarDateCountsAsUnreadable)
{
    ASSERT_TRUE(StartSim());
    onvifsim::OnvifSim& sim = *m_sim;
    // The date is 31 February 2024. Month and day each lie within their usual ranges, so only a
    // check against the calendar can refuse it; timegm alone would turn it into 2 March.
    const char* kBadDate =
        "<?xml version=\"1.0\"?><e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\" "
        "xmlns:tds=\"http://www.onvif.org/ver10/device/wsdl\" xmlns:tt=\"http://www.onvif.org/ver10/schema\">"
        "<e:Body><tds:GetSystemDateAndTimeResponse><tds:SystemDateAndTime><tt:DateTimeType>Manual</tt:DateTimeType>"
        "<tt:DaylightSavings>false</tt:DaylightSavings><tt:UTCDateTime><tt:Time><tt:Hour>1</tt:Hour><tt:Minute>2"
        "</tt:Minute><tt:Second>3</tt:Second></tt:Time><tt:Date><tt:Year>2024</tt:Year><tt:Month>2</tt:Month>"
        "<tt:Day>31</tt:Day></tt:Date></tt:UTCDateTime></tds:SystemDateAndTime>"
        "</tds:GetSystemDateAndTimeResponse></e:Body></e:Envelope>";
    sim.SetFault("Device.GetSystemDateAndTime", onvifsim::Fault::Raw, kBadDate);
    SoapProxyGuard<DeviceBindingProxy> guard(new DeviceBindingProxy);
    EXPECT_FALSE(guard.set_credentials("127.0.0.1", sim.Port(), kUser, kPassword));
}

// The unauthenticated clock read obeys the same answer cap as every guarded request: the
// same valid answer is taken when small and refused when padded beyond the cap.
TEST_F(TokenTest, AClockAnswerBeyondTheAnswerCapCountsAsUnreadable)
{
    struct Case {
        std::size_t padding;
        bool accepted;
    };
    // The padding is white space between elements, so both answers mean the same and differ in
    // size only. The second exceeds the cap by at least 1 MiB.
    const Case cases[] = {{0, true}, {std::size_t(kSoapMaxAnswerBytes) + 1024 * 1024, false}};
    // Parsing megabytes on a loaded machine must not look like a silent camera.
    OnvifTiming::SetScale(kTestTimeScale / 5);
    ASSERT_TRUE(StartSim());
    onvifsim::OnvifSim& sim = *m_sim;
    for (const Case& c : cases) {
        // 29 February exists in the leap year 2024, so the date itself gives no reason for a
        // refusal.
        const std::string answer =
            "<?xml version=\"1.0\"?><e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\" "
            "xmlns:tds=\"http://www.onvif.org/ver10/device/wsdl\" xmlns:tt=\"http://www.onvif.org/ver10/schema\">"
            "<e:Body><tds:GetSystemDateAndTimeResponse><tds:SystemDateAndTime><tt:DateTimeType>Manual"
            "</tt:DateTimeType><tt:DaylightSavings>false</tt:DaylightSavings><tt:UTCDateTime><tt:Time><tt:Hour>1"
            "</tt:Hour><tt:Minute>2</tt:Minute><tt:Second>3</tt:Second></tt:Time><tt:Date><tt:Year>2024</tt:Year>"
            "<tt:Month>2</tt:Month><tt:Day>29</tt:Day></tt:Date></tt:UTCDateTime></tds:SystemDateAndTime>" +
            std::string(c.padding, ' ') + "</tds:GetSystemDateAndTimeResponse></e:Body></e:Envelope>";
        sim.SetFault("Device.GetSystemDateAndTime", onvifsim::Fault::Raw, answer);
        // Each case needs a new guard: one that already holds a clock reading could reuse it and
        // never fetch the padded answer.
        SoapProxyGuard<DeviceBindingProxy> guard(new DeviceBindingProxy);
        EXPECT_EQ(guard.set_credentials("127.0.0.1", sim.Port(), kUser, kPassword), c.accepted)
            << c.padding << " bytes of padding";
    }
}

TEST(WSuserTokenTest, TokenElementsFollowTheUsernameTokenProfile)
{
    struct soap* s = soap_new();
    WSuserToken token;
    ASSERT_TRUE(token.soap_wsse_userToken(s, "2024-03-01T08:00:00Z", "urn:uuid:1", "admin", "pw"));
    // The token is not returned but hung into the SOAP header of the context, from where gSOAP
    // sends it.
    const _wsse__UsernameToken* t = s->header->wsse__Security->UsernameToken;
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->wsu__Id, "urn:uuid:1");
    EXPECT_STREQ(t->Username, "admin");
    EXPECT_STREQ(t->wsu__Created, "2024-03-01T08:00:00Z");
    const std::string digestUri =
        "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-username-token-profile-1.0#PasswordDigest";
    EXPECT_EQ(t->Password->Type, digestUri);
    EXPECT_EQ(t->Nonce->EncodingType, digestUri);
    EXPECT_EQ(std::strlen(t->Password->__item), 28u); // Base64 of 20 bytes
    EXPECT_EQ(std::strlen(t->Nonce->__item), 28u);
    // An empty Created gives no token.
    WSuserToken other;
    // A context of its own keeps this refused call apart from the header filled above.
    struct soap* s2 = soap_new();
    EXPECT_FALSE(other.soap_wsse_userToken(s2, "", "id", "admin", "pw"));
    // gSOAP wants this order: managed objects, then the remaining data, then the context. The
    // pointer t is dead afterwards.
    for (struct soap* x : {s, s2}) {
        soap_destroy(x);
        soap_end(x);
        soap_free(x);
    }
}

TEST(WSuserTokenTest, NoncesDifferFromOneAnother)
{
    char a[WSuserToken::kNonceBytes];
    char b[WSuserToken::kNonceBytes];
    WSuserToken::calc_nonce(a);
    WSuserToken::calc_nonce(b);
    // Both strings are built with an explicit length, so a zero byte inside a nonce does not cut
    // the comparison short.
    EXPECT_NE(std::string(a, sizeof(a)), std::string(b, sizeof(b)));
}

} // namespace
