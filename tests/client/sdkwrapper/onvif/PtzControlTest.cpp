// The ONVIF device wrapper's PTZ job: the maker's PTZ requests reach the camera as the
// ONVIF SDK's commands; requests it cannot send are refused with the wrapper's codes and
// send nothing.

#include <string>
#include <vector>

#include "CONVIFDevice.h"
#include "OnvifWrapperTestSupport.h"
#include "onvif_ptz_control_impl.h"

using namespace onvifwraptest;
using onvifsim::SimPtzRequest;

namespace {

// Sends JSON requests through the PTZ wrapper and compares both the return code and the commands
// the simulated camera recorded. LoggedInDevice has to come before Run, because it sets the camera
// pointer that Run uses. The codes tell where a request ended: 0 means it was carried out, -3 that
// the text is not a JSON object, -12 that the wrapper refused it, and -1 that the SDK or the
// camera did.
constexpr float kTolerance = 1e-6f;

class OnvifPtzControlTest : public OnvifWrapperSimTest {
protected:
    // A device logged in to a fresh camera, or null.
    void* LoggedInDevice()
    {
        // The base fixture owns the camera; this pointer is only a view of it and stays null in
        // tests that start none.
        m_sim = StartSim();
        if (m_sim == nullptr) return nullptr;
        void* device = NewDevice();
        PageRecorder& recorder = NewRecorder();
        if (Login(device, LoginJson(m_sim->Port()), recorder) != 0 || !recorder.WaitForStatus("success")) {
            return nullptr;
        }
        return device;
    }

    // Runs one request through the wrapper and returns what reached the camera.
    std::vector<SimPtzRequest> Run(void* device, const std::string& json, int& result)
    {
        // Drops what login or an earlier case sent, so the returned list holds this request's
        // commands only.
        m_sim->Ptz().ClearRequests();
        result = onvif_ptz_control(device, json.c_str());
        // Read as soon as the call returns, so a command has to have reached the camera by then.
        return m_sim->Ptz().Requests();
    }

    onvifsim::OnvifSim* m_sim = nullptr;
};

TEST_F(OnvifPtzControlTest, RequestsBecomeTheCamerasCommands)
{
    void* device = LoggedInDevice();
    ASSERT_NE(device, nullptr);
    // Speeds are percentages turned into fractions, with right and up positive: "down right" at 50
    // gives pan 0.5 and tilt -0.5. Channel 2147483647 is the largest one accepted; the next number
    // up is refused in the test below.
    const struct {
        const char* json;
        const char* operation;
        bool panTilt;
        float pan;
        float tilt;
        float zoom;
        // Expected preset token, which is the request's index plus one: index 0 becomes "1". Empty
        // for commands without a preset.
        const char* preset;
    } cases[] = {
        {R"({"ptz type":"normal","channel":0,"operation":"down right","flag":"start","speed":50})",
         "PTZ.ContinuousMove", true, 0.5f, -0.5f, 0.0f, ""},
        {R"({"ptz type":"normal","channel":0,"operation":"zoom in","flag":"start","speed":40})",
         "PTZ.ContinuousMove", false, 0.0f, 0.0f, 0.4f, ""},
        {R"({"ptz type":"normal","channel":0,"operation":"zoom in","flag":"stop","speed":40})", "PTZ.Stop", false,
         0.0f, 0.0f, 0.0f, ""},
        // An unknown flag moves as "start" does.
        {R"({"ptz type":"normal","channel":0,"operation":"left","flag":"maybe","speed":20})", "PTZ.ContinuousMove",
         true, -0.2f, 0.0f, 0.0f, ""},
        {R"({"ptz type":"normal","channel":2147483647,"operation":"up","flag":"start","speed":10})",
         "PTZ.ContinuousMove", true, 0.0f, 0.1f, 0.0f, ""},
        {R"({"ptz type":"normal","channel":0,"operation":"focus far","flag":"start","speed":30})", "Imaging.Move",
         false, 0.0f, 0.0f, 0.0f, ""},
        {R"({"ptz type":"preset","channel":0,"operation":"set","index":0})", "PTZ.SetPreset", false, 0.0f, 0.0f, 0.0f,
         "1"},
        {R"({"ptz type":"preset","channel":0,"operation":"call","index":0})", "PTZ.GotoPreset", true, 0.0f, 0.0f,
         0.0f, "1"},
        {R"({"ptz type":"preset","channel":0,"operation":"clear","index":0})", "PTZ.RemovePreset", false, 0.0f, 0.0f,
         0.0f, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // Differs from every code the wrapper is expected to return, so a result left unset would
        // not pass.
        int result = -99;
        const std::vector<SimPtzRequest> sent = Run(device, c.json, result);
        EXPECT_EQ(result, 0);
        // Fatal, because sent[0] is read next; it also guards against a request turning into
        // several commands.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].operation, c.operation);
        EXPECT_EQ(sent[0].hasPanTilt, c.panTilt);
        // Compared with a tolerance because the fractions are floats and values such as 0.4 have
        // no exact form.
        EXPECT_NEAR(sent[0].pan, c.pan, kTolerance);
        EXPECT_NEAR(sent[0].tilt, c.tilt, kTolerance);
        EXPECT_NEAR(sent[0].zoom, c.zoom, kTolerance);
        EXPECT_EQ(sent[0].presetToken, c.preset);
    }
}

TEST_F(OnvifPtzControlTest, RequestsThatCannotBeSentSendNothing)
{
    void* device = LoggedInDevice();
    ASSERT_NE(device, nullptr);
    // Covers a bad channel, type, operation or index, then commands the SDK lacks, then unusable
    // text. The channel limits matter: 2147483648 is one past the signed 32-bit maximum, and
    // 4294967295 would turn into -1 if cut to 32 bits. An array is valid JSON but still gives -3,
    // since an object is needed.
    const struct {
        const char* json;
        int result;
    } cases[] = {
        {R"({"ptz type":"preset","channel":-1,"operation":"call","index":0})", -12},
        {R"({"ptz type":"cruise","channel":-1,"operation":"call","index":0})", -12},
        {R"({"ptz type":"cruise","channel":0,"operation":"start","index":0})", -12},
        {R"({"ptz type":"preset","channel":0,"operation":"goto","index":0})", -12},
        {R"({"ptz type":"preset","channel":0,"operation":"call","index":-1})", -12},
        {R"({"ptz type":"preset","channel":2147483648,"operation":"call","index":0})", -12},
        {R"({"ptz type":"normal","channel":0,"operation":"spin","flag":"start","speed":50})", -12},
        {R"({"ptz type":"normal","channel":-1,"operation":"up","flag":"start","speed":50})", -12},
        {R"({"ptz type":"normal","channel":2147483648,"operation":"up","flag":"start","speed":50})", -12},
        {R"({"ptz type":"normal","channel":4294967295,"operation":"up","flag":"start","speed":50})", -12},
        {R"({"channel":0,"operation":"up","flag":"start","speed":50})", -12},
        {R"({"ptz type":7,"channel":0,"operation":"up"})", -12},
        // Iris is not an ONVIF PTZ command: the SDK refuses it without asking the camera.
        {R"({"ptz type":"normal","channel":0,"operation":"iris open","flag":"start","speed":50})", -1},
        {R"({"ptz type":"normal","channel":0,"operation":"iris close","flag":"start","speed":50})", -1},
        {R"({"ptz type":"normal","channel":0,"operation":"up",)", -3},
        {R"(["ptz type","normal"])", -3},
        {"", -3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        int result = 99;
        // Run fills `result` as it executes, so this check has to come before the comparison of
        // the code.
        EXPECT_TRUE(Run(device, c.json, result).empty());
        EXPECT_EQ(result, c.result);
    }
    // Called directly because Run takes a std::string, which cannot be built from a null pointer.
    EXPECT_EQ(onvif_ptz_control(device, nullptr), -3);
}

TEST_F(OnvifPtzControlTest, ACameraRefusalIsMinusOne)
{
    void* device = LoggedInDevice();
    ASSERT_NE(device, nullptr);
    int result = 0;
    // No preset tours: the camera is asked for them, then nothing is started.
    std::vector<SimPtzRequest> sent =
        Run(device, R"({"ptz type":"normal","channel":0,"operation":"scan line","flag":"start","speed":0})", result);
    EXPECT_EQ(result, -1);
    // One request did go out, unlike the iris commands, which also give -1 but never reach the
    // camera.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].operation, "PTZ.GetPresetTours");
    // A preset the camera does not have.
    sent = Run(device, R"({"ptz type":"preset","channel":0,"operation":"call","index":4})", result);
    EXPECT_EQ(result, -1);
    ASSERT_EQ(sent.size(), 1u);
    // Index 4 is sent as token "5", so the refusal comes from the camera and not from the
    // wrapper's index check.
    EXPECT_EQ(sent[0].presetToken, "5");
}

TEST_F(OnvifPtzControlTest, WithoutALoggedInDeviceNothingIsSent)
{
    const char* json = R"({"ptz type":"normal","channel":0,"operation":"up","flag":"start","speed":50})";
    void* device = NewDevice();
    // The device object exists but has never logged in, which gives the same -12 as the null
    // handle below.
    EXPECT_EQ(onvif_ptz_control(device, json), -12);
    EXPECT_EQ(onvif_ptz_control_impl()(json, nullptr), -12);
    // Without a handle the preset path gives -12 too; this request also lacks a channel.
    EXPECT_EQ(onvif_ptz_control_impl()(R"({"ptz type":"preset","operation":"call","index":0})", nullptr), -12);
    // A handle the SDK does not know is refused by the SDK.
    int unknown = 0;
    // The address of a local int stands for a handle no login produced. It is not null, so it gets
    // past the wrapper's check, and the code is -1 instead of -12.
    EXPECT_EQ(onvif_ptz_control_impl()(json, &unknown), -1);
}

} // namespace
