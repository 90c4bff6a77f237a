// The ONVIF device wrapper's snapshot job: the camera's picture reaches the named file;
// requests that cannot be sent are refused with the wrapper's codes.

#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "CONVIFDevice.h"
#include "OnvifWrapperTestSupport.h"
#include "ScratchDir.h"
#include "SimSnapshotServer.h"

using namespace onvifwraptest;

namespace {

std::string ReadFile(const std::string& path)
{
    // A file that does not exist yet reads as an empty string, so callers can poll for it without
    // a separate check.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string CaptureJson(const std::string& path)
{
    Json::Value request;
    request["channel"] = 0;
    request["picture name"] = path;
    return Json::writeString(Json::StreamWriterBuilder(), request);
}

// Reads the file again every 10 ms until it matches or kWait has passed. A half-written file
// simply differs and is read again.
bool WaitFileEquals(const std::string& path, const std::string& bytes)
{
    const auto until = std::chrono::steady_clock::now() + kWait;
    while (ReadFile(path) != bytes) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

class OnvifDeviceSnapshotTest : public OnvifWrapperSimTest {};

TEST_F(OnvifDeviceSnapshotTest, WritesTheCamerasPicture)
{
    onvifsim::SnapshotConfig config;
    config.auth = onvifsim::SnapshotAuth::Digest;
    config.opaque = true;
    // 30007 bytes: a long run that is not text, then a distinct tail, so a picture cut short or
    // altered as text would not match.
    config.picture = std::string(30000, '\xD8') + "picture";
    onvifsim::SimSnapshotServer endpoint(config);
    ASSERT_TRUE(endpoint.Start());
    onvifsim::OnvifSim* sim = StartSim();
    ASSERT_NE(sim, nullptr);
    sim->SetSnapshotUri("Profile_2", endpoint.Uri());
    void* device = NewDevice();
    PageRecorder& recorder = NewRecorder();
    ASSERT_EQ(Login(device, LoginJson(sim->Port()), recorder), 0);
    // The capture needs a finished login; without one the wrapper answers -13, as the next test
    // shows.
    ASSERT_TRUE(recorder.WaitForStatus("success"));

    vntest::ScratchDir dir("vn-onvif-snapshot");
    const std::string path = dir.file("device.jpg");
    // The 0 is not taken as proof that the file is complete, hence the polling on the next line.
    EXPECT_EQ(onvif_capture_picture_from_device(device, CaptureJson(path).c_str()), 0);
    EXPECT_TRUE(WaitFileEquals(path, config.picture));

    // A name the SDK's field cannot hold whole is refused, not cut.
    for (const std::size_t length : {std::size_t(260), std::size_t(400)}) {
        // Pads the path to exactly the wanted length: with a directory of 30 characters and length
        // 260, the slash and 229 letters make up the rest.
        const std::string longName = dir.path() + "/" + std::string(length - dir.path().size() - 1, 'n');
        EXPECT_EQ(onvif_capture_picture_from_device(device, CaptureJson(longName).c_str()), -1) << length;
    }
    // Digest takes two requests for one picture, the first being answered with the challenge. A
    // refused name that still reached the camera would raise the count.
    EXPECT_EQ(endpoint.Authorizations().size(), 2u);
}

TEST_F(OnvifDeviceSnapshotTest, RefusesBadRequestsAndDevicesNotLoggedIn)
{
    void* device = NewDevice();
    // The device is never logged in, yet the first three answer -3 and only the well-formed
    // request gets -13, so the text is checked before the login state.
    const struct {
        const char* json;
        int result;
    } cases[] = {
        {"{\"channel\": 0, \"picture name\": ", -3},
        {"[1, 2]", -3},
        {nullptr, -3},
        {"{\"channel\": 0, \"picture name\": \"/tmp/x.jpg\"}", -13},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(onvif_capture_picture_from_device(device, c.json), c.result) << (c.json ? c.json : "null");
    }
}

} // namespace
