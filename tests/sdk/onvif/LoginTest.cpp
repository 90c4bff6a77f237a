// A device session logging in to a simulated camera: statuses, their thread, the order of
// the SOAP requests, MessageIDs and UsernameTokens, and the camera behaviours that differ
// from the plain case.

#include <set>
#include <string>

#include "OnvifTestSupport.h"

using namespace onviftest;
using onvifsim::SimConfig;

namespace {

// Logs a session in to a simulated camera and checks what the client sees and what the camera was
// asked. Each test configures the camera, connects, and waits on the recorder for a status before
// it reads session data, because login runs on the I/O thread. The parameterized test compares the
// served requests with an expected prefix; the later ones check stored data and cameras that lack
// a service or refuse a request. This list is the common request order, with one stream URI
// request for each of the three default profiles.
const std::vector<std::string> kLoginSequence = {
    "Device.GetCapabilities",      "Device.GetSystemDateAndTime", "Device.GetUsers",     "Device.GetSystemDateAndTime",
    "Media.GetProfiles",          "Media.GetStreamUri",         "Media.GetStreamUri", "Media.GetStreamUri",
    "Device.GetSystemDateAndTime", "Device.GetServices",          "Device.GetSystemDateAndTime", "Media2.GetProfiles"};

// configure is a plain function pointer, so the lambdas in the table can't capture. The name
// becomes part of the test's name and must suit GoogleTest: letters and digits, no spaces.
struct LoginCase {
    const char* name;
    void (*configure)(SimConfig&);
    std::vector<std::string> expectedPrefix;
};

// When the camera refuses GetCapabilities without a token, the client reads the clock and starts
// again. The result is two requests followed by the whole usual sequence, 14 in all.
std::vector<std::string> WithTokenRetry()
{
    std::vector<std::string> ops = {"Device.GetCapabilities", "Device.GetSystemDateAndTime"};
    ops.insert(ops.end(), kLoginSequence.begin(), kLoginSequence.end());
    return ops;
}

// The table copies kLoginSequence during static initialization, so it must stay below that
// definition in this file.
const LoginCase kCases[] = {
    {"Plain", [](SimConfig&) {}, kLoginSequence},
    {"ClockHoursAway", [](SimConfig& c) { c.clockOffsetSeconds = -7 * 3600 - 1234; }, kLoginSequence},
    {"Wsa2005Answers", [](SimConfig& c) { c.wsa2005Answers = true; }, kLoginSequence},
    {"TokenForCapabilities", [](SimConfig& c) { c.tokenForCapabilities = true; }, WithTokenRetry()},
    {"CaseSensitivePaths",
     [](SimConfig& c) {
         // The mixed-case paths fail to match if the client changes the case of an address the
         // camera gave.
         c.caseSensitivePaths = true;
         c.mediaPath = "/onvif/Media_Service";
         c.media2Path = "/onvif/Media2_Service";
     },
     kLoginSequence},
};

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second
// ::testing::Test base beside the fixture's.
class LoginTest : public OnvifSimTest, public ::testing::WithParamInterface<LoginCase> {};

TEST_P(LoginTest, ReportsStartThenLoggedInOnTheIoThreadAfterTheLoginSequence)
{
    SimConfig config;
    GetParam().configure(config);
    ASSERT_TRUE(StartSim(config));
    onvifsim::OnvifSim& sim = *m_sim;
    StatusRecorder recorder;
    void* handle = Connect(recorder);
    ASSERT_NE(handle, nullptr);
    ASSERT_TRUE(recorder.WaitCode(VNNetMsgLoginSuccess));

    const std::vector<Status> statuses = recorder.Statuses();
    // More statuses may follow, so only the first two are fixed, but each one recorded must come
    // from the I/O thread.
    ASSERT_GE(statuses.size(), 2u);
    EXPECT_EQ(statuses[0].code, VNNetMsgConnectStart);
    EXPECT_EQ(statuses[1].code, VNNetMsgLoginSuccess);
    const std::thread::id io = IoThreadId();
    for (const Status& s : statuses) {
        EXPECT_EQ(s.thread, io);
    }
    EXPECT_EQ(VNOnvifAlarmSubscribe(handle), 1);
    EXPECT_EQ(static_cast<ClVNDevice*>(handle)->UserListReadable(), 1);

    const std::vector<std::string> ops = sim.Operations();
    const std::vector<std::string>& expected = GetParam().expectedPrefix;
    // Requests after login may already be in the list, so only the beginning is compared. The size
    // check keeps the iterator range valid.
    ASSERT_GE(ops.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(ops.begin(), ops.begin() + long(expected.size())), expected);

    // Every request carries its own MessageID; every authenticated one a token the camera
    // accepts against its own clock.
    std::set<std::string> ids;
    for (const onvifsim::SimCall& call : sim.Calls()) {
        EXPECT_FALSE(call.messageId.empty()) << call.operation;
        // insert reports false in second when the ID was already in the set, which catches a
        // reused MessageID.
        EXPECT_TRUE(ids.insert(call.messageId).second) << "repeated MessageID on " << call.operation;
        if (call.hadToken) {
            // In the ClockHoursAway case the camera is 26434 seconds behind, so a token dated by
            // the local clock would miss the camera's time.
            EXPECT_TRUE(call.tokenAccepted) << call.operation << " Created " << call.created;
        }
        // These operations must be authenticated even when the camera would answer without a
        // token.
        if (call.operation == "Media.GetProfiles" || call.operation == "Media.GetStreamUri" || call.operation == "Device.GetServices" ||
            call.operation == "Device.GetUsers") {
            EXPECT_TRUE(call.hadToken) << call.operation;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cameras, LoginTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LoginCase>& info) { return info.param.name; });

class LoginDataTest : public OnvifSimTest {};

TEST_F(LoginDataTest, KeepsProfilesStreamUrisAndCapabilitiesAsTheCameraGaveThem)
{
    SimConfig config;
    config.mediaPath = "/onvif/Media_Service";
    config.profiles.resize(4);
    // Each profile gets values of its own, so a field copied from the wrong profile or a wrong
    // index shows up. Profile 2, for example, is 300 by 150 at 12 frames per second.
    for (int i = 0; i < 4; ++i) {
        config.profiles[i].token = "Tok" + std::to_string(i);
        config.profiles[i].name = "Name" + std::to_string(i);
        config.profiles[i].encoderToken = "Enc" + std::to_string(i);
        config.profiles[i].encoderName = "EncName" + std::to_string(i);
        config.profiles[i].width = 100 * (i + 1);
        config.profiles[i].height = 50 * (i + 1);
        config.profiles[i].frameRate = 10 + i;
        // Only profile 1 has audio, which lets the test tell a filled audio token from an empty
        // one.
        config.profiles[i].audio = i == 1;
    }
    ASSERT_TRUE(StartSim(config));
    StatusRecorder recorder;
    void* handle = Connect(recorder);
    ASSERT_TRUE(recorder.WaitCode(VNNetMsgLoginSuccess));

    auto device = static_cast<ClVNDevice*>(handle);
    const std::vector<std::string> uris = device->StreamUris();
    ASSERT_EQ(uris.size(), 4u); // every profile, not only the first three
    EXPECT_EQ(uris[3], "rtsp://127.0.0.1:554/Tok3");
    for (int i = 0; i < 3; ++i) {
        const Profile_info_s p = device->Profile(i);
        EXPECT_STREQ(p.profileToken, ("Tok" + std::to_string(i)).c_str());
        // The same camera profile is reported by both media services, so the two tokens must
        // match.
        EXPECT_STREQ(p.media2ProfileToken, ("Tok" + std::to_string(i)).c_str());
        EXPECT_STREQ(p.videoEncoderConfigToken, ("Enc" + std::to_string(i)).c_str());
        EXPECT_STREQ(p.videoSourceToken, "VideoSource_1");
        EXPECT_STREQ(p.videoEncodingName, "H264");
        EXPECT_EQ(p.width, 100 * (i + 1));
        EXPECT_EQ(p.height, 50 * (i + 1));
        EXPECT_FLOAT_EQ(p.frameRateLimit, float(10 + i));
        EXPECT_EQ(p.videoEncoding, 2);
    }
    EXPECT_STREQ(device->Profile(1).audioEncoderConfigToken, "AudioEncoder_1");
    // A profile without audio leaves an empty string in the field.
    EXPECT_STREQ(device->Profile(0).audioEncoderConfigToken, "");

    const ClVNDevice::Capabilities caps = device->Caps();
    // The simulator's port is known only once it runs, so the expected addresses are built here.
    const std::string base = "http://127.0.0.1:" + std::to_string(m_sim->Port());
    EXPECT_EQ(std::string(caps.media.XAddr), base + "/onvif/Media_Service"); // case kept
    EXPECT_EQ(std::string(caps.media2.XAddr), base + "/onvif/Media2");
    EXPECT_EQ(std::string(caps.ptz.XAddr), base + "/onvif/PTZ");
    EXPECT_EQ(caps.media.RTP_RTSP_TCP, 1);
    EXPECT_EQ(caps.media.RTPMulticast, 0);
    EXPECT_EQ(caps.device.ZeroConfiguration, 1);
    EXPECT_EQ(caps.device.FirmwareUpgrade, 1);
    EXPECT_EQ(caps.events.WSPullPointSupport, 1);
    EXPECT_EQ(caps.analytics.RuleSupport, 1);
}

TEST_F(LoginDataTest, ACameraWithoutMedia2LogsInWithTheMediaServiceAlone)
{
    SimConfig config;
    config.hasMedia2 = false;
    ASSERT_TRUE(StartSim(config));
    onvifsim::OnvifSim& sim = *m_sim;
    StatusRecorder recorder;
    Connect(recorder);
    ASSERT_TRUE(recorder.WaitCode(VNNetMsgLoginSuccess));
    // Login must succeed without the Media2 request being sent at all, not merely survive its
    // failure.
    for (const std::string& op : sim.Operations()) {
        EXPECT_NE(op, "Media2.GetProfiles");
    }
}

TEST_F(LoginDataTest, ACameraWithNeitherMediaServiceFailsEveryAttempt)
{
    SimConfig config;
    config.hasMedia = false;
    config.hasMedia2 = false;
    ASSERT_TRUE(StartSim(config));
    StatusRecorder recorder;
    void* handle = Connect(recorder);
    // Waiting for the second failure shows that the session tries again by itself after the first.
    ASSERT_TRUE(recorder.WaitCode(VNNetMsgConnectFail, 2));
    const std::vector<int> codes = recorder.Codes();
    // Each attempt reports its own start and then its failure, with no login success in between.
    EXPECT_EQ(std::vector<int>(codes.begin(), codes.begin() + 4),
              (std::vector<int>{VNNetMsgConnectStart, VNNetMsgConnectFail, VNNetMsgConnectStart, VNNetMsgConnectFail}));
    // The handle belongs to a live session here, but one that never logged in, so subscribing is
    // refused.
    EXPECT_EQ(VNOnvifAlarmSubscribe(handle), 0);
}

TEST_F(LoginDataTest, AnUnreadableUserListStillLogsIn)
{
    ASSERT_TRUE(StartSim());
    onvifsim::OnvifSim& sim = *m_sim;
    // The camera answers the user list request with a fault. Login carries on, and the session
    // records the list as unreadable.
    sim.SetFault("Device.GetUsers", onvifsim::Fault::SenderFault);
    StatusRecorder recorder;
    void* handle = Connect(recorder);
    ASSERT_TRUE(recorder.WaitCode(VNNetMsgLoginSuccess));
    EXPECT_EQ(static_cast<ClVNDevice*>(handle)->UserListReadable(), 0);
}

TEST_F(LoginDataTest, StreamUrisOfEarlierAttemptsAreNotKept)
{
    ASSERT_TRUE(StartSim());
    onvifsim::OnvifSim& sim = *m_sim;
    StatusRecorder recorder;
    void* handle = Connect(recorder);
    ASSERT_TRUE(recorder.WaitCode(VNNetMsgLoginSuccess));
    auto device = static_cast<ClVNDevice*>(handle);
    // A lost stream asks for a new login; the new attempt replaces the list.
    device->reconnect();
    // The count includes the first login, so this waits for the one that reconnect caused.
    ASSERT_TRUE(recorder.WaitCode(VNNetMsgLoginSuccess, 2));
    // Three URIs, one per default profile; a list that grew across attempts would hold six.
    EXPECT_EQ(device->StreamUris().size(), 3u);
    (void)sim;
}

} // namespace
