// Malformed SOAP answers from a camera: a failed call with the session's status, never a
// crash, and well-formed answers with unknown elements still work.

#include <ostream>
#include <string>

#include "OnvifTestSupport.h"

using namespace onviftest;

namespace {

std::string ProfilesAnswer(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\" "
           "xmlns:trt=\"http://www.onvif.org/ver10/media/wsdl\" xmlns:tt=\"http://www.onvif.org/ver10/schema\">"
           "<env:Body><trt:GetProfilesResponse>" +
           body + "</trt:GetProfilesResponse></env:Body></env:Envelope>";
}

std::string Profile(const std::string& inside, const std::string& attributes = "token=\"Profile_1\"")
{
    return "<trt:Profiles " + attributes + "><tt:Name>main</tt:Name>" + inside + "</trt:Profiles>";
}

std::string Encoder(const std::string& width, const std::string& encoding = "H264")
{
    return "<tt:VideoEncoderConfiguration token=\"E1\"><tt:Name>e</tt:Name><tt:UseCount>1</tt:UseCount>"
           "<tt:Encoding>" +
           encoding + "</tt:Encoding><tt:Resolution><tt:Width>" + width +
           "</tt:Width><tt:Height>480</tt:Height></tt:Resolution><tt:Quality>1</tt:Quality>"
           "</tt:VideoEncoderConfiguration>";
}

std::string Nested(int depth)
{
    std::string open, close;
    for (int i = 0; i < depth; ++i) {
        open += "<x:a xmlns:x=\"urn:x\">";
        close += "</x:a>";
    }
    return open + close;
}

struct BadAnswer {
    const char* name;
    onvifsim::Fault fault;
    std::string raw;
    int expected; // final status of the first attempt
    int alsoAccepted = -1; // a second acceptable status, or -1
};

void PrintTo(const BadAnswer& answer, std::ostream* os)
{
    *os << answer.name;
}

std::vector<BadAnswer> Cases()
{
    const std::string big(9 * 1024 * 1024, ' ');
    return {
        {"UnknownElementsAreSkipped", onvifsim::Fault::Raw,
         ProfilesAnswer(Profile(Encoder("640") + "<tt:Extension><v:Any xmlns:v=\"urn:v\">1</v:Any></tt:Extension>"
                                                 "<tt:Vendor>x</tt:Vendor>",
                                "token=\"Profile_1\" extra=\"1\"")),
         VNNetMsgLoginSuccess},
        {"MissingProfileToken", onvifsim::Fault::Raw, ProfilesAnswer(Profile(Encoder("640"), "")), VNNetMsgConnectFail},
        {"MissingEverything", onvifsim::Fault::Raw, ProfilesAnswer("<trt:Profiles/>"), VNNetMsgConnectFail},
        {"NoProfiles", onvifsim::Fault::Raw, ProfilesAnswer(""), VNNetMsgConnectFail},
        {"WrongNumberType", onvifsim::Fault::Raw, ProfilesAnswer(Profile(Encoder("wide"))), VNNetMsgConnectFail},
        {"UnknownEnumValue", onvifsim::Fault::Raw, ProfilesAnswer(Profile(Encoder("640", "H999"))),
         VNNetMsgConnectFail},
        {"HugeBody", onvifsim::Fault::Raw, ProfilesAnswer(Profile(Encoder("640")) + big), VNNetMsgConnectFail},
        // The nesting lies in an unknown element; whether the SOAP runtime skips it whole or
        // stops at its depth limit depends on how the bytes arrive, so the profile may be
        // taken or the answer refused. Either is an orderly status.
        {"DeepNesting", onvifsim::Fault::Raw, ProfilesAnswer(Profile(Nested(20000))), VNNetMsgConnectFail,
         VNNetMsgLoginSuccess},
        {"NotXml", onvifsim::Fault::Raw, std::string("\x01\x02 this is not XML <<<>>>&&&"), VNNetMsgConnectFail},
        {"TruncatedXml", onvifsim::Fault::Raw, ProfilesAnswer(Profile(Encoder("640"))).substr(0, 200),
         VNNetMsgConnectFail},
        {"ClosesMidAnswer", onvifsim::Fault::CloseMidAnswer, "", VNNetMsgConnectFail},
        {"Silence", onvifsim::Fault::Silence, "", VNNetMsgConnectFail},
    };
}

// Parsing the largest of these answers takes long on a loaded machine: the SOAP time-outs
// are shrunk less here, so that a slow parse is not taken for a silent camera.
class BadAnswerTest : public OnvifSimTest, public ::testing::WithParamInterface<BadAnswer> {
protected:
    void SetUp() override
    {
        OnvifSimTest::SetUp();
        OnvifTiming::SetScale(kTestTimeScale / 5);
    }
};

TEST_P(BadAnswerTest, GivesTheSessionsStatusAndNeverCrashes)
{
    ASSERT_TRUE(StartSim());
    onvifsim::OnvifSim& sim = *m_sim;
    // Only the Media answer decides the attempt.
    sim.SetFault("Media2.GetProfiles", onvifsim::Fault::ReceiverFault);
    sim.SetFault("Media.GetProfiles", GetParam().fault, GetParam().raw);
    StatusRecorder recorder;
    Connect(recorder);
    ASSERT_TRUE(recorder.WaitCount(2));
    const std::vector<int> codes = recorder.Codes();
    EXPECT_EQ(codes[0], VNNetMsgConnectStart);
    if (GetParam().alsoAccepted >= 0 && codes[1] == GetParam().alsoAccepted) {
        return;
    }
    EXPECT_EQ(codes[1], GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Answers, BadAnswerTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<BadAnswer>& info) { return info.param.name; });

class BadCapabilitiesTest : public OnvifSimTest {};

TEST_F(BadCapabilitiesTest, CapabilitiesMissingOrWithoutAddressesFailTheAttempt)
{
    const std::string envelope =
        "<?xml version=\"1.0\"?><env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\" "
        "xmlns:tds=\"http://www.onvif.org/ver10/device/wsdl\" xmlns:tt=\"http://www.onvif.org/ver10/schema\">"
        "<env:Body><tds:GetCapabilitiesResponse>";
    const std::string end = "</tds:GetCapabilitiesResponse></env:Body></env:Envelope>";
    const std::string answers[] = {
        envelope + end,
        envelope + "<tds:Capabilities><tt:Media><tt:StreamingCapabilities/></tt:Media></tds:Capabilities>" + end,
        envelope + "<tds:Capabilities><tt:Media><tt:XAddr>ftp:/nowhere</tt:XAddr></tt:Media></tds:Capabilities>" +
            end,
    };
    for (const std::string& answer : answers) {
        onvifsim::SimConfig config;
        config.hasMedia2 = false;
        ASSERT_TRUE(StartSim(config));
        onvifsim::OnvifSim& sim = *m_sim;
        sim.SetFault("Device.GetCapabilities", onvifsim::Fault::Raw, answer);
        StatusRecorder recorder;
        Connect(recorder);
        ASSERT_TRUE(recorder.WaitCount(2));
        EXPECT_EQ(recorder.Codes()[1], VNNetMsgConnectFail) << answer;
        StopAll();
        ASSERT_TRUE(ClVNDevice::WaitSessionsEnded(20000));
        m_handles.clear();
    }
}

} // namespace
