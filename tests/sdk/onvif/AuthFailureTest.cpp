// A wrong password: the camera refuses the Media requests with a SOAP fault or with a bare
// HTTP 401, and the caller sees 0, 104, 2 on every attempt.

#include "OnvifTestSupport.h"

using namespace onviftest;

namespace {

// Runs its test once per kind of refusal, each time against a simulator of its own. Both kinds
// must give the same codes, since the caller is not meant to see how the camera said no.
class AuthFailureTest : public OnvifSimTest, public ::testing::WithParamInterface<onvifsim::AuthRefusal> {};

TEST_P(AuthFailureTest, WrongPasswordReportsStartPasswordErrorFailOnEveryAttempt)
{
    onvifsim::SimConfig config;
    // The refusal is part of the start configuration, so it has to be set before StartSim.
    config.refusal = GetParam();
    ASSERT_TRUE(StartSim(config));
    onvifsim::OnvifSim& sim = *m_sim;
    StatusRecorder recorder;
    void* handle = Connect(recorder, "not-the-password");
    // Six codes are two attempts of three. The second attempt comes without another call to
    // Connect, because the session retries by itself.
    ASSERT_TRUE(recorder.WaitCount(6));
    const std::vector<int> codes = recorder.Codes();
    // Compares the first six codes and no more, as a further attempt may already have added some.
    EXPECT_EQ(std::vector<int>(codes.begin(), codes.begin() + 6),
              (std::vector<int>{VNNetMsgConnectStart, VNNetMsgLoginPasswordError, VNNetMsgConnectFail,
                                VNNetMsgConnectStart, VNNetMsgLoginPasswordError, VNNetMsgConnectFail}));
    EXPECT_EQ(VNOnvifAlarmSubscribe(handle), 0);
    // The refused attempt stops at GetProfiles: no stream URI, no Media2 request.
    for (const std::string& op : sim.Operations()) {
        EXPECT_NE(op, "Media.GetStreamUri");
        EXPECT_NE(op, "Media2.GetProfiles");
    }
}

INSTANTIATE_TEST_SUITE_P(Refusals, AuthFailureTest,
                         ::testing::Values(onvifsim::AuthRefusal::SoapFault, onvifsim::AuthRefusal::Http401),
                         [](const ::testing::TestParamInfo<onvifsim::AuthRefusal>& info) {
                             // These names become part of the test names, which must be unique and
                             // made of letters and digits.
                             return info.param == onvifsim::AuthRefusal::SoapFault ? "SoapFault" : "Http401";
                         });

class RefusalSourceTest : public OnvifSimTest {};

// With Media switched off, the password error has to come from the GetServices refusal. The three
// codes are the same as for a refused GetProfiles.
TEST_F(RefusalSourceTest, AGetServicesRefusalAloneAlsoReportsPasswordError)
{
    // A camera without a Media capability is judged by GetServices alone.
    onvifsim::SimConfig config;
    config.hasMedia = false;
    ASSERT_TRUE(StartSim(config));
    StatusRecorder recorder;
    Connect(recorder, "wrong");
    ASSERT_TRUE(recorder.WaitCount(3));
    const std::vector<int> codes = recorder.Codes();
    EXPECT_EQ(std::vector<int>(codes.begin(), codes.begin() + 3),
              (std::vector<int>{VNNetMsgConnectStart, VNNetMsgLoginPasswordError, VNNetMsgConnectFail}));
}

// A fault that blames the camera gives 0 and then 2, without the 104 between them.
TEST_F(RefusalSourceTest, AReceiverFaultIsAFailureButNotAPasswordError)
{
    ASSERT_TRUE(StartSim());
    onvifsim::OnvifSim& sim = *m_sim;
    sim.SetFault("Media.GetProfiles", onvifsim::Fault::ReceiverFault);
    // Both profile requests fail, so Media2 cannot supply what Media refused.
    sim.SetFault("Media2.GetProfiles", onvifsim::Fault::ReceiverFault);
    StatusRecorder recorder;
    Connect(recorder);
    ASSERT_TRUE(recorder.WaitCount(2));
    const std::vector<int> codes = recorder.Codes();
    EXPECT_EQ(std::vector<int>(codes.begin(), codes.begin() + 2),
              (std::vector<int>{VNNetMsgConnectStart, VNNetMsgConnectFail}));
}

} // namespace
