// VNOnvifAsyncCapture: the camera's snapshot URI is asked for over SOAP and the picture
// fetched from its HTTP endpoint into the requested file, whole or not at all.

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "HttpReconnet.h"
#include "HttpRequest.h"
#include "OnvifLog.h"
#include "OnvifTestSupport.h"
#include "ScratchDir.h"
#include "SimSnapshotServer.h"
#include "SnapshotTestSupport.h"
#include "SyncEvent.h"

using namespace onviftest;
using onvifsim::SimSnapshotServer;
using onvifsim::SnapshotAuth;
using onvifsim::SnapshotConfig;
using onvifsim::SnapshotFault;

namespace {

bool Exists(const std::string& path)
{
    return std::ifstream(path).good();
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

VNNetDevCaptureParam CaptureTo(const std::string& path)
{
    VNNetDevCaptureParam param{};
    path.copy(param.path, sizeof param.path - 1);
    param.option = 8;
    return param;
}

class SnapshotTest : public OnvifSimTest {
protected:
    void* LoggedIn(onvifsim::SimConfig config = onvifsim::SimConfig())
    {
        if (!StartSim(std::move(config))) return nullptr;
        void* handle = Connect(m_recorder);
        return m_recorder.WaitCode(VNNetMsgLoginSuccess) ? handle : nullptr;
    }

    // Waits until the endpoint has seen `requests` requests and every request of the HTTP
    // client has ended (its picture, if any, written).
    static bool WaitEnded(const SimSnapshotServer& server, std::size_t requests)
    {
        const auto deadline = std::chrono::steady_clock::now() + kWait;
        while (std::chrono::steady_clock::now() < deadline) {
            if (server.Authorizations().size() >= requests && http_client::reconnet::Live() == 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    StatusRecorder m_recorder;
    vntest::ScratchDir m_dir{"vn-snapshot"};
};

TEST_F(SnapshotTest, WritesTheEndpointsBytesOrNoFile)
{
    struct Case {
        const char* name;
        SnapshotAuth auth;
        bool opaque;
        SnapshotFault fault;
        std::size_t requests;
        bool written;
    };
    const Case cases[] = {
        {"plain", SnapshotAuth::None, false, SnapshotFault::None, 1, true},
        {"basic", SnapshotAuth::Basic, false, SnapshotFault::None, 2, true},
        {"digest with qop and opaque", SnapshotAuth::Digest, true, SnapshotFault::None, 2, true},
        {"digest without qop", SnapshotAuth::DigestWithoutQop, false, SnapshotFault::None, 2, true},
        {"401 twice", SnapshotAuth::Digest, false, SnapshotFault::AlwaysUnauthorized, 2, false},
        {"login error", SnapshotAuth::None, false, SnapshotFault::LoginError, 1, false},
        {"not found", SnapshotAuth::None, false, SnapshotFault::NotFound, 1, false},
        {"cut body", SnapshotAuth::None, false, SnapshotFault::ShortBody, 1, false},
    };
    void* handle = LoggedIn();
    ASSERT_NE(handle, nullptr);
    const std::string picture = snapshottest::Picture();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimSnapshotServer server(snapshottest::ConfigOf(c.auth, c.opaque, c.fault, picture));
        ASSERT_TRUE(server.Start());
        m_sim->SetSnapshotUri("Profile_2", server.Uri());
        const std::string path = m_dir.file("snap" + std::to_string(++n) + ".jpg");
        const VNNetDevCaptureParam param = CaptureTo(path);
        ASSERT_EQ(VNOnvifAsyncCapture(handle, &param), 1);
        ASSERT_TRUE(WaitEnded(server, c.requests));
        EXPECT_EQ(server.Authorizations().size(), c.requests);
        EXPECT_EQ(Exists(path), c.written);
        if (c.written) {
            EXPECT_TRUE(ReadFile(path) == picture);
        }
    }
}

TEST_F(SnapshotTest, APictureAppearsWholeUnderItsNameAndAnEmptyAnswerKeepsTheEarlierOne)
{
    void* handle = LoggedIn();
    ASSERT_NE(handle, nullptr);
    const std::string path = m_dir.file("watched.jpg");
    const std::string name = "watched.jpg";
    const int watch = inotify_init1(IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, m_dir.path().c_str(), IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO), 0);

    SnapshotConfig config;
    config.picture = snapshottest::Picture(300000);
    SimSnapshotServer server(config);
    ASSERT_TRUE(server.Start());
    m_sim->SetSnapshotUri("Profile_2", server.Uri());
    VNNetDevCaptureParam param = CaptureTo(path);
    ASSERT_EQ(VNOnvifAsyncCapture(handle, &param), 1);
    ASSERT_TRUE(WaitEnded(server, 1));
    EXPECT_TRUE(ReadFile(path) == config.picture);
    // The picture's own name was never opened for writing: it arrived by a rename.
    std::vector<uint32_t> masks;
    alignas(inotify_event) char buffer[65536];
    for (ssize_t n; (n = read(watch, buffer, sizeof buffer)) > 0;) {
        for (char* p = buffer; p < buffer + n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(p);
            if (e->len > 0 && name == e->name) masks.push_back(e->mask);
            p += sizeof(inotify_event) + e->len;
        }
    }
    close(watch);
    EXPECT_EQ(masks, std::vector<uint32_t>{IN_MOVED_TO});

    // A camera that answers 200 with no body sent no picture: the earlier one stays.
    SnapshotConfig emptyConfig;
    SimSnapshotServer empty(emptyConfig);
    ASSERT_TRUE(empty.Start());
    m_sim->SetSnapshotUri("Profile_2", empty.Uri());
    ASSERT_EQ(VNOnvifAsyncCapture(handle, &param), 1);
    ASSERT_TRUE(WaitEnded(empty, 1));
    EXPECT_TRUE(ReadFile(path) == config.picture);
    const std::string other = m_dir.file("never.jpg");
    VNNetDevCaptureParam otherParam = CaptureTo(other);
    ASSERT_EQ(VNOnvifAsyncCapture(handle, &otherParam), 1);
    ASSERT_TRUE(WaitEnded(empty, 2));
    EXPECT_FALSE(Exists(other));
    EXPECT_FALSE(Exists(path + ".part"));
}

TEST_F(SnapshotTest, AsksForTheSecondProfilesUriWhenThereIsOne)
{
    SnapshotConfig config;
    config.auth = SnapshotAuth::Digest;
    config.picture = snapshottest::Picture();
    SimSnapshotServer server(config);
    ASSERT_TRUE(server.Start());
    SnapshotConfig otherConfig;
    otherConfig.picture = "first profile";
    SimSnapshotServer other(otherConfig);
    ASSERT_TRUE(other.Start());

    void* handle = LoggedIn(); // three profiles
    ASSERT_NE(handle, nullptr);
    m_sim->SetSnapshotUri("Profile_1", other.Uri());
    m_sim->SetSnapshotUri("Profile_2", server.Uri());
    m_sim->SetSnapshotUri("Profile_3", other.Uri());
    const std::string path = m_dir.file("second.jpg");
    VNNetDevCaptureParam param = CaptureTo(path);
    ASSERT_EQ(VNOnvifAsyncCapture(handle, &param), 1);
    ASSERT_TRUE(WaitEnded(server, 2));
    EXPECT_TRUE(ReadFile(path) == config.picture);
    EXPECT_TRUE(other.Authorizations().empty());
}

TEST_F(SnapshotTest, OneProfileCameraUsesTheFirstAndLogsNoUserInfo)
{
    const std::string logPath = m_dir.file("onvif.log");
    ASSERT_TRUE(onvif_log_open(logPath.c_str()));
    SnapshotConfig config;
    config.auth = SnapshotAuth::Basic;
    config.picture = snapshottest::Picture();
    SimSnapshotServer server(config);
    ASSERT_TRUE(server.Start());
    onvifsim::SimConfig camera;
    onvifsim::SimProfile profile;
    profile.token = "Only";
    profile.name = "main";
    profile.encoderToken = profile.encoderName = "E";
    camera.profiles = {profile};
    void* handle = LoggedIn(camera);
    ASSERT_NE(handle, nullptr);
    m_sim->SetSnapshotUri("Only", "http://viewer:TopSecret@127.0.0.1:" + std::to_string(server.Port()) + config.path);

    const std::string path = m_dir.file("only.jpg");
    VNNetDevCaptureParam param = CaptureTo(path);
    ASSERT_EQ(VNOnvifAsyncCapture(handle, &param), 1);
    ASSERT_TRUE(WaitEnded(server, 2));
    onvif_log_close();
    EXPECT_TRUE(ReadFile(path) == config.picture);
    const std::string log = ReadFile(logPath);
    EXPECT_NE(log.find("snapshot from http://127.0.0.1:"), std::string::npos) << log;
    EXPECT_EQ(log.find("TopSecret"), std::string::npos) << log;
}

TEST_F(SnapshotTest, PictureArrivingAfterTheSessionStoppedIsDropped)
{
    SnapshotConfig config;
    config.picture = snapshottest::Picture();
    SimSnapshotServer server(config);
    ASSERT_TRUE(server.Start());
    void* handle = LoggedIn();
    ASSERT_NE(handle, nullptr);
    m_sim->SetSnapshotUri("Profile_2", server.Uri());

    // The download waits behind a busy HTTP thread until the session has stopped.
    CSyncEvent release(true, false);
    http_client::client_io_service().post([&release] { release.Wait(CSyncEvent::kInfinite); });
    const std::string path = m_dir.file("late.jpg");
    VNNetDevCaptureParam param = CaptureTo(path);
    ASSERT_EQ(VNOnvifAsyncCapture(handle, &param), 1);
    StopAll();
    release.Set();
    ASSERT_TRUE(WaitEnded(server, 1));
    EXPECT_FALSE(Exists(path));
}

TEST_F(SnapshotTest, RefusedWithoutAStartedDownload)
{
    int notADevice = 0;
    VNNetDevCaptureParam param = CaptureTo(m_dir.file("x.jpg"));
    EXPECT_EQ(VNOnvifAsyncCapture(nullptr, &param), 0);
    EXPECT_EQ(VNOnvifAsyncCapture(&notADevice, &param), 0);

    void* handle = LoggedIn();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(VNOnvifAsyncCapture(handle, nullptr), 0);
    EXPECT_EQ(VNOnvifAsyncCapture(handle, &param), 0); // the camera names no snapshot URI
    m_sim->SetSnapshotUri("Profile_2", "ftp://127.0.0.1/x.jpg");
    EXPECT_EQ(VNOnvifAsyncCapture(handle, &param), 0);
    m_sim->SetSnapshotUri("Profile_2", "http://127.0.0.1/" + std::string(200, 'p'));
    EXPECT_EQ(VNOnvifAsyncCapture(handle, &param), 0);
    VNNetDevCaptureParam unterminated{};
    std::fill(std::begin(unterminated.path), std::end(unterminated.path), 'a');
    m_sim->SetSnapshotUri("Profile_2", "http://127.0.0.1/s.jpg");
    EXPECT_EQ(VNOnvifAsyncCapture(handle, &unterminated), 0);

    StatusRecorder refused;
    void* wrong = Connect(refused, "wrong");
    ASSERT_TRUE(refused.WaitCode(VNNetMsgLoginPasswordError));
    EXPECT_EQ(VNOnvifAsyncCapture(wrong, &param), 0); // not logged in
    StopAll(); // the refused connection keeps reporting into `refused` until it stops
}

} // namespace
