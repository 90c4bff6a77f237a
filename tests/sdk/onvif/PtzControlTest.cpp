// VNOnvifPTZControl, VNOnvifGetDevPages and VNOnvifGetPresets against the simulated
// camera's PTZ head and focus motor: what each command code sends, and which commands
// send nothing.

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "CVNPTZ.h"
#include "OnvifTestSupport.h"
#include "SearchDev.h"

using namespace onviftest;
using onvifsim::SimPtzRequest;

namespace {

constexpr const char* kGenericVelocity = "http://www.onvif.org/ver10/tptz/PanTiltSpaces/VelocityGenericSpace";
constexpr const char* kZoomMillimeter = "http://www.onvif.org/ver10/tptz/ZoomSpaces/VelocitySpaceMillimeter";
constexpr float kTolerance = 1e-6f;

PTZControlReq Request(uint32_t flag, uint32_t speed)
{
    PTZControlReq request{};
    request.flag = flag;
    request.speed = speed;
    return request;
}

class PtzControlTest : public OnvifSimTest {
protected:
    // A logged-in device on a camera started with the configuration, or null.
    void* LoggedIn(onvifsim::SimConfig config = onvifsim::SimConfig())
    {
        if (!StartSim(std::move(config))) return nullptr;
        void* handle = Connect(m_recorder);
        return m_recorder.WaitCode(VNNetMsgLoginSuccess) ? handle : nullptr;
    }

    // Requests that reached the camera's PTZ or Imaging service.
    std::vector<std::string> PtzCalls() const
    {
        std::vector<std::string> out;
        for (const std::string& op : m_sim->Operations()) {
            if (op.rfind("PTZ.", 0) == 0 || op.rfind("Imaging.", 0) == 0) out.push_back(op);
        }
        return out;
    }

    // Sends one command and returns the requests it caused, clearing the record.
    std::vector<SimPtzRequest> Send(void* handle, uint32_t command, uint32_t flag, uint32_t speed, int32_t& result)
    {
        m_sim->Ptz().ClearRequests();
        const PTZControlReq request = Request(flag, speed);
        result = VNOnvifPTZControl(handle, command, &request);
        return m_sim->Ptz().Requests();
    }

    StatusRecorder m_recorder;
};

TEST_F(PtzControlTest, MovesSendTheSpeedOnTheirAxes)
{
    void* handle = LoggedIn();
    ASSERT_NE(handle, nullptr);
    const struct {
        uint32_t command;
        uint32_t speed;
        bool panTilt;
        float pan;
        float tilt;
        float zoom;
    } cases[] = {
        {1, 50, true, 0.0f, 0.5f, 0.0f},   {2, 50, true, 0.0f, -0.5f, 0.0f}, {3, 40, true, -0.4f, 0.0f, 0.0f},
        {4, 40, true, 0.4f, 0.0f, 0.0f},   {5, 20, true, -0.2f, 0.2f, 0.0f}, {6, 20, true, 0.2f, 0.2f, 0.0f},
        {7, 20, true, -0.2f, -0.2f, 0.0f}, {8, 50, true, 0.5f, -0.5f, 0.0f}, {21, 70, true, -0.7f, 0.0f, 0.0f},
        {11, 30, false, 0.0f, 0.0f, 0.3f}, {12, 30, false, 0.0f, 0.0f, -0.3f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        int32_t result = -1;
        const std::vector<SimPtzRequest> sent = Send(handle, c.command, 0, c.speed, result);
        EXPECT_EQ(result, 1);
        ASSERT_EQ(sent.size(), 1u);
        const SimPtzRequest& r = sent[0];
        EXPECT_EQ(r.operation, "PTZ.ContinuousMove");
        EXPECT_EQ(r.profileToken, "Profile_1");
        EXPECT_EQ(r.hasPanTilt, c.panTilt);
        if (c.panTilt) {
            EXPECT_NEAR(r.pan, c.pan, kTolerance);
            EXPECT_NEAR(r.tilt, c.tilt, kTolerance);
            EXPECT_EQ(r.panTiltSpace, kGenericVelocity);
        }
        EXPECT_TRUE(r.hasZoom);
        EXPECT_NEAR(r.zoom, c.zoom, kTolerance);
        EXPECT_EQ(r.zoomSpace, "");
        EXPECT_FALSE(r.hasTimeout);
    }
    // The camera keeps the last velocities: a zoom move leaves pan and tilt running.
    EXPECT_NEAR(m_sim->Ptz().Pan(), -0.7f, kTolerance);
    EXPECT_NEAR(m_sim->Ptz().Zoom(), -0.3f, kTolerance);
}

TEST_F(PtzControlTest, TheActionFlagStopsWhateverTheSpeed)
{
    void* handle = LoggedIn();
    ASSERT_NE(handle, nullptr);
    int32_t result = 0;
    Send(handle, 8, 0, 50, result);
    ASSERT_EQ(result, 1);
    for (const uint32_t command : {8u, 11u, 21u}) {
        const std::vector<SimPtzRequest> sent = Send(handle, command, 1, 90, result);
        EXPECT_EQ(result, 1) << command;
        ASSERT_EQ(sent.size(), 1u) << command;
        EXPECT_EQ(sent[0].operation, "PTZ.Stop");
        EXPECT_EQ(sent[0].profileToken, "Profile_1");
        EXPECT_TRUE(sent[0].stopPanTilt);
        EXPECT_TRUE(sent[0].stopZoom);
    }
    EXPECT_EQ(m_sim->Ptz().Pan(), 0.0f);
    EXPECT_EQ(m_sim->Ptz().Tilt(), 0.0f);
}

TEST_F(PtzControlTest, PresetsTravelAsDecimalTokens)
{
    void* handle = LoggedIn();
    ASSERT_NE(handle, nullptr);
    int32_t result = 0;

    std::vector<SimPtzRequest> sent = Send(handle, 91, 12, 0, result);
    EXPECT_EQ(result, 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].operation, "PTZ.SetPreset");
    EXPECT_EQ(sent[0].presetToken, "12");
    EXPECT_EQ(sent[0].presetName, "");

    sent = Send(handle, 93, 12, 77, result);
    EXPECT_EQ(result, 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].operation, "PTZ.GotoPreset");
    EXPECT_EQ(sent[0].presetToken, "12");
    EXPECT_TRUE(sent[0].hasPanTilt);
    EXPECT_EQ(sent[0].pan, 0.0f);
    EXPECT_EQ(sent[0].tilt, 0.0f);
    EXPECT_EQ(sent[0].panTiltSpace, kGenericVelocity);
    EXPECT_TRUE(sent[0].hasZoom);
    EXPECT_EQ(sent[0].zoom, 0.0f);
    EXPECT_EQ(sent[0].zoomSpace, kZoomMillimeter);
    EXPECT_EQ(m_sim->Ptz().LastGoto(), "12");

    sent = Send(handle, 92, 12, 0, result);
    EXPECT_EQ(result, 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].operation, "PTZ.RemovePreset");
    EXPECT_EQ(sent[0].presetToken, "12");
    EXPECT_TRUE(m_sim->Ptz().Presets().empty());

    // The camera refuses a preset it does not have: the command fails.
    Send(handle, 93, 12, 0, result);
    EXPECT_EQ(result, 0);
    Send(handle, 92, 12, 0, result);
    EXPECT_EQ(result, 0);
}

TEST_F(PtzControlTest, ScanLineStartsAndStopsTheFirstTourWithAToken)
{
    void* handle = LoggedIn();
    ASSERT_NE(handle, nullptr);
    int32_t result = 1;

    // No tours, or only tours without a token: the question and nothing more.
    for (const std::vector<std::string>& tours : {std::vector<std::string>{}, std::vector<std::string>{""}}) {
        m_sim->Ptz().SetTours(tours);
        const std::vector<SimPtzRequest> sent = Send(handle, 51, 0, 0, result);
        EXPECT_EQ(result, 0);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].operation, "PTZ.GetPresetTours");
        EXPECT_EQ(sent[0].profileToken, "Profile_1");
    }

    m_sim->Ptz().SetTours({"", "tour-1", "tour-2"});
    std::vector<SimPtzRequest> sent = Send(handle, 51, 0, 0, result);
    EXPECT_EQ(result, 1);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].operation, "PTZ.OperatePresetTour");
    EXPECT_EQ(sent[1].tourToken, "tour-1");
    EXPECT_EQ(sent[1].tourOperation, 0);
    EXPECT_EQ(m_sim->Ptz().RunningTour(), "tour-1");

    sent = Send(handle, 51, 1, 0, result);
    EXPECT_EQ(result, 1);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].tourOperation, 1);
    EXPECT_EQ(m_sim->Ptz().RunningTour(), "");

    // A later answer without tours leaves the known tour in use; the camera refuses it.
    m_sim->Ptz().SetTours({});
    sent = Send(handle, 51, 0, 0, result);
    EXPECT_EQ(result, 0);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].tourToken, "tour-1");
}

TEST_F(PtzControlTest, FocusMovesGoToTheImagingService)
{
    void* handle = LoggedIn();
    ASSERT_NE(handle, nullptr);
    const struct {
        uint32_t command;
        uint32_t flag;
        const char* operation;
        float speed;
    } cases[] = {
        {13, 0, "Imaging.Move", -0.5f},
        {14, 0, "Imaging.Move", 0.5f},
        {13, 1, "Imaging.Stop", 0.0f},
        {14, 1, "Imaging.Stop", 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.command) + " flag " + std::to_string(c.flag));
        int32_t result = 0;
        const std::vector<SimPtzRequest> sent = Send(handle, c.command, c.flag, 50, result);
        EXPECT_EQ(result, 1);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].operation, c.operation);
        EXPECT_EQ(sent[0].videoSourceToken, "VideoSource_1");
        EXPECT_NEAR(m_sim->Ptz().FocusSpeed(), c.speed, kTolerance);
    }
    // The next PTZ command goes to the PTZ service again.
    int32_t result = 0;
    const std::vector<SimPtzRequest> sent = Send(handle, 4, 0, 10, result);
    EXPECT_EQ(result, 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].operation, "PTZ.ContinuousMove");
}

TEST_F(PtzControlTest, CommandsThatCannotBeSentSendNothing)
{
    void* handle = LoggedIn();
    ASSERT_NE(handle, nullptr);
    const PTZControlReq request = Request(0, 50);
    // Iris, codes the table does not know, a missing request, an unknown handle.
    for (const uint32_t command : {15u, 16u, 0u, 9u, 22u, 94u, 0xFFFFFFFFu}) {
        EXPECT_EQ(VNOnvifPTZControl(handle, command, &request), 0) << command;
    }
    EXPECT_EQ(VNOnvifPTZControl(handle, 8, nullptr), 0);
    EXPECT_EQ(VNOnvifPTZControl(nullptr, 8, &request), 0);
    int unlisted = 0;
    EXPECT_EQ(VNOnvifPTZControl(&unlisted, 8, &request), 0);
    EXPECT_TRUE(PtzCalls().empty());
}

TEST_F(PtzControlTest, ADeviceOfflineOrWithoutPtzSendsNothing)
{
    const PTZControlReq request = Request(0, 50);
    {
        // Wrong password: the device never comes online.
        ASSERT_TRUE(StartSim());
        void* handle = Connect(m_recorder, "wrong");
        ASSERT_TRUE(m_recorder.WaitCode(VNNetMsgConnectFail));
        EXPECT_EQ(VNOnvifPTZControl(handle, 8, &request), 0);
        EXPECT_EQ(VNOnvifPTZControl(handle, 13, &request), 0);
        EXPECT_TRUE(PtzCalls().empty());
        StopAll();
    }
    onvifsim::SimConfig noPtz;
    noPtz.hasPtz = false;
    void* handle = LoggedIn(noPtz);
    ASSERT_NE(handle, nullptr);
    for (const uint32_t command : {8u, 13u, 51u, 93u}) {
        EXPECT_EQ(VNOnvifPTZControl(handle, command, &request), 0) << command;
    }
    EXPECT_TRUE(PtzCalls().empty());
}

TEST_F(PtzControlTest, ARefusalOrAnUnreadableAnswerFailsTheCommand)
{
    void* handle = LoggedIn();
    ASSERT_NE(handle, nullptr);
    const struct {
        const char* key;
        onvifsim::Fault fault;
        const char* raw;
        uint32_t command;
        uint32_t flag;
    } cases[] = {
        {"PTZ.ContinuousMove", onvifsim::Fault::SenderFault, "", 8, 0},
        {"PTZ.Stop", onvifsim::Fault::ReceiverFault, "", 8, 1},
        {"PTZ.SetPreset", onvifsim::Fault::Raw, "not xml at all", 91, 3},
        {"PTZ.GetPresetTours", onvifsim::Fault::CloseMidAnswer, "", 51, 0},
        {"Imaging.Move", onvifsim::Fault::Raw, "<a><b></a>", 14, 0},
    };
    m_sim->Ptz().SetTours({"tour-A"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        m_sim->ClearFaults();
        m_sim->SetFault(c.key, c.fault, c.raw);
        const PTZControlReq request = Request(c.flag, 50);
        EXPECT_EQ(VNOnvifPTZControl(handle, c.command, &request), 0);
    }
    // A speed outside the generic space is the camera's to refuse.
    m_sim->ClearFaults();
    int32_t result = 1;
    Send(handle, 4, 0, 150, result);
    EXPECT_EQ(result, 0);
}

TEST_F(PtzControlTest, PageFlagsFollowTheProfiles)
{
    onvifsim::SimConfig config;
    {
        onvifsim::SimProfile main;
        main.token = "P1";
        onvifsim::SimProfile sub;
        sub.token = "P2";
        sub.audio = true;
        onvifsim::SimProfile mobile;
        mobile.token = "P3";
        config.profiles = {main, sub, mobile};
    }
    const struct {
        std::vector<onvifsim::SimProfile> profiles;
        ONVIF_PAGE_S expected;
    } cases[] = {
        {{}, {1, 1, 0, 0, 0, 1}},                  // three default profiles, none with audio
        {config.profiles, {1, 1, 1, 0, 0, 1}},     // audio on the second
        {{config.profiles[0]}, {0, 0, 0, 0, 0, 1}} // one profile
    };
    int logins = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.profiles.size());
        onvifsim::SimConfig sim;
        sim.profiles = c.profiles;
        ASSERT_TRUE(StartSim(sim));
        void* handle = Connect(m_recorder);
        ASSERT_TRUE(m_recorder.WaitCode(VNNetMsgLoginSuccess, ++logins));
        ONVIF_PAGE_S pages;
        std::memset(&pages, 0xAA, sizeof pages);
        ASSERT_TRUE(VNOnvifGetDevPages(handle, &pages));
        EXPECT_EQ(std::memcmp(&pages, &c.expected, sizeof pages), 0)
            << int(pages.subStream) << int(pages.mobileStream) << int(pages.subStreamPage)
            << int(pages.mobileStreamPage) << int(pages.livePage) << int(pages.adminLogin);
        StopAll();
    }
}

TEST_F(PtzControlTest, PageFlagsCarryTheUserListFlag)
{
    void* handle = LoggedIn();
    ASSERT_NE(handle, nullptr);
    m_sim->SetFault("Device.GetUsers", onvifsim::Fault::SenderFault);
    // The flag is taken at each login: reconnect so that the next one cannot read users.
    auto* device = static_cast<ClVNDevice*>(handle);
    device->reconnect();
    ASSERT_TRUE(m_recorder.WaitCode(VNNetMsgLoginSuccess, 2));
    ONVIF_PAGE_S pages{};
    ASSERT_TRUE(VNOnvifGetDevPages(handle, &pages));
    EXPECT_EQ(pages.adminLogin, device->UserListReadable());
    EXPECT_EQ(pages.adminLogin, 0);
}

TEST_F(PtzControlTest, PagesAndPresetsRefuseWhatTheyCannotServe)
{
    ASSERT_TRUE(StartSim());
    void* offline = Connect(m_recorder, "wrong");
    ASSERT_TRUE(m_recorder.WaitCode(VNNetMsgConnectFail));
    ONVIF_PAGE_S pages;
    std::memset(&pages, 0x5A, sizeof pages);
    ONVIF_PAGE_S before = pages;
    EXPECT_FALSE(VNOnvifGetDevPages(offline, &pages));
    EXPECT_EQ(std::memcmp(&pages, &before, sizeof pages), 0);
    EXPECT_FALSE(VNOnvifGetDevPages(offline, nullptr));
    EXPECT_FALSE(VNOnvifGetDevPages(nullptr, &pages));

    // The SDK keeps no presets: a listed device answers 1 and writes nothing.
    NVC_PTZ_Preset_s presets[2];
    std::memset(presets, 0x33, sizeof presets);
    NVC_PTZ_Preset_s copy[2];
    std::memcpy(copy, presets, sizeof presets);
    EXPECT_EQ(VNOnvifGetPresets(offline, presets, 2), 1);
    EXPECT_EQ(VNOnvifGetPresets(offline, nullptr, 0), 1);
    EXPECT_EQ(std::memcmp(presets, copy, sizeof presets), 0);
    EXPECT_EQ(VNOnvifGetPresets(nullptr, presets, 2), 0);
    int unlisted = 0;
    EXPECT_EQ(VNOnvifGetPresets(&unlisted, presets, 2), 0);
    EXPECT_FALSE(VNOnvifGetDevPages(&unlisted, &pages));
}

// The PTZ object on its own: the speeds of a continuous move as the camera reads them.
TEST_F(PtzControlTest, ContinuousMoveSendsSpeedsOutsideTheDeadZone)
{
    ASSERT_TRUE(StartSim());
    const std::string url = SearchDev::ServiceUrl("127.0.0.1", m_sim->Port(), "http://x/onvif/PTZ");
    Profile_info_s profile{};
    std::strcpy(profile.profileToken, "Profile_2");
    ClVNDevice::Capabilities caps{};
    NVC_capa_s capa{};
    capa.ptz = &caps.ptz;
    CVNPTZ ptz;
    ptz.init(url, "127.0.0.1", m_sim->Port(), kUser, kPassword, capa, profile);

    const struct {
        VNNet_Ptz_Speed_s speed;
        bool zoomOnly;
        bool panTilt;
        float pan;
        float tilt;
        float zoom;
    } cases[] = {
        {{0.5f, 0.0f, 0.0f}, false, true, 0.5f, 0.0f, 0.0f},
        {{0.0f, 0.0f, -0.3f}, true, false, 0.0f, 0.0f, -0.3f},
        {{0.0005f, 0.0005f, 0.0005f}, false, true, 0.0f, 0.0f, 0.0f},
        {{0.0005f, 0.2f, 0.0f}, false, true, 0.0005f, 0.2f, 0.0f}, // one axis moves: both go as given
        {{-0.001f, 0.001f, 0.002f}, false, true, 0.0f, 0.0f, 0.002f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.speed.pan) + "," + std::to_string(c.speed.tilt) + "," +
                     std::to_string(c.speed.zoom));
        m_sim->Ptz().ClearRequests();
        EXPECT_TRUE(ptz.ContinusMove_PTZ_Operation(&c.speed, c.zoomOnly));
        const std::vector<SimPtzRequest> sent = m_sim->Ptz().Requests();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].profileToken, "Profile_2");
        EXPECT_EQ(sent[0].hasPanTilt, c.panTilt);
        EXPECT_FLOAT_EQ(sent[0].pan, c.pan);
        EXPECT_FLOAT_EQ(sent[0].tilt, c.tilt);
        EXPECT_FLOAT_EQ(sent[0].zoom, c.zoom);
    }
    m_sim->Ptz().ClearRequests();
    EXPECT_TRUE(ptz.ContinusMove_PTZ_Operation(nullptr, false));
    EXPECT_TRUE(m_sim->Ptz().Requests().empty());

    // A profile without a token keeps the earlier one; a camera that refuses gives false.
    ptz.init(url, "127.0.0.1", m_sim->Port(), kUser, kPassword, capa, Profile_info_s{});
    m_sim->SetFault("PTZ.Stop", onvifsim::Fault::SenderFault);
    EXPECT_FALSE(ptz.stopContinusMove_PTZ_Operation());
    ASSERT_EQ(m_sim->Ptz().Requests().size(), 0u); // refused at the gate, before the model
    m_sim->ClearFaults();
    EXPECT_TRUE(ptz.stopContinusMove_PTZ_Operation());
    ASSERT_EQ(m_sim->Ptz().Requests().size(), 1u);
    EXPECT_EQ(m_sim->Ptz().Requests()[0].profileToken, "Profile_2");
    // Without a PTZ service address no tour is asked for.
    EXPECT_FALSE(ptz.Operate_Preset_Tour(CVNPTZ::kTourStart));
    EXPECT_EQ(m_sim->Ptz().Requests().size(), 1u);
}

} // namespace
