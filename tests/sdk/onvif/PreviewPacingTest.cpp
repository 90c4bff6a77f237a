// A preview whose RTSP side keeps failing while the camera's SOAP service answers: the
// stream alone is opened again, paced by its back-off, and the device is not logged in
// again (so its clock is not set again either). A wrong RTSP password is tried once per
// login period. Each case runs one minute of the SDK's clock, shrunk by the timer scale.

#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

#include <algorithm>

#include "PreviewTestSupport.h"

using namespace onviftest;
using vn::testmedia::Codec;

namespace {

constexpr unsigned kPacingScale = 20;         // one minute in three seconds
constexpr unsigned kMinuteMs = 60000;
constexpr unsigned kLoginPeriodMs = 22000;

// A loopback port on which nobody listens.
uint16_t ClosedPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    uint16_t port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    close(fd);
    return port;
}

int CountOf(const std::vector<int>& codes, int code)
{
    return int(std::count(codes.begin(), codes.end(), code));
}

int CountOf(const std::vector<std::string>& operations, const std::string& operation)
{
    return int(std::count(operations.begin(), operations.end(), operation));
}

class PreviewPacingTest : public OnvifPreviewTest {
protected:
    // Lets one minute of the SDK's clock pass.
    static void RunOneMinute() { std::this_thread::sleep_for(std::chrono::milliseconds(kMinuteMs / kPacingScale)); }

    // Logs in to a camera whose stream URI names a closed port and starts its preview with
    // the SDK's clock at the pacing scale: the preview's number, or -1.
    int StartOnClosedPort(StatusRecorder& device, PreviewRecorder& preview)
    {
        const uint16_t port = ClosedPort();
        EXPECT_NE(port, 0);
        m_handle = Online(device, {"rtsp://127.0.0.1:" + std::to_string(port) + "/live"});
        OnvifTiming::SetScale(kPacingScale);
        return StartInto(m_handle, preview);
    }

    void* m_handle = nullptr;
};

TEST_F(PreviewPacingTest, AClosedRtspPortOpensTheStreamAgainWithBackOffAndNoNewLogin)
{
    StatusRecorder device;
    PreviewRecorder preview;
    const int number = StartOnClosedPort(device, preview);
    ASSERT_GE(number, 1);
    RunOneMinute();
    const std::vector<int> statuses = preview.Statuses();
    const std::vector<int> codes = device.Codes();
    const std::vector<std::string> operations = m_sim->Operations();
    RORirurUtopPreview(m_handle, number);

    const int logins = CountOf(codes, VNNetMsgConnectStart);
    EXPECT_LE(logins, 10);
    EXPECT_EQ(logins, CountOf(operations, "Device.GetCapabilities"));
    EXPECT_LE(m_sim->ZoneSets(), logins); // the clock is set once per login at most
    EXPECT_EQ(CountOf(codes, VNNetMsgConnectFail), 0) << "the camera's SOAP service answered all along";
    // Opens 1, 2, 4, 8, 16 and 22 s apart: seven in the minute, the first included.
    const int opens = CountOf(statuses, VNNetMsgPreviewOpenStream);
    EXPECT_GE(opens, 3);
    EXPECT_LE(opens, 8);
    const int closes = CountOf(statuses, VNNetMsgPreviewStreamClosed);
    EXPECT_TRUE(closes == opens || closes == opens - 1) << closes << " closes, " << opens << " opens";
}

TEST_F(PreviewPacingTest, AnEncoderQueryThatKeepsFailingLogsTheDeviceInOncePerLoginPeriod)
{
    StatusRecorder device;
    PreviewRecorder preview;
    const int number = StartOnClosedPort(device, preview);
    ASSERT_TRUE(preview.WaitStatus(VNNetMsgPreviewOpenStream));
    // From its first restart on, the stream's query fails while every login succeeds.
    m_sim->SetFault("Media.GetVideoEncoderConfigurationOptions", onvifsim::Fault::ReceiverFault);
    RunOneMinute();
    const std::vector<int> codes = device.Codes();
    RORirurUtopPreview(m_handle, number);

    const int logins = CountOf(codes, VNNetMsgConnectStart);
    EXPECT_GE(logins, 2);
    EXPECT_LE(logins, int(kMinuteMs / kLoginPeriodMs) + 2);
    EXPECT_LE(m_sim->ZoneSets(), logins);
}

TEST_F(PreviewPacingTest, AWrongRtspPasswordIsTriedOncePerLoginPeriod)
{
    m_rtsp.SetDigestUser(kUser, "not-the-camera-password");
    m_rtsp.AddMount(Mount("/live", Codec::H264, 20));
    ASSERT_TRUE(m_rtsp.Start()) << m_rtsp.Error();
    StatusRecorder device;
    void* handle = Online(device, {m_rtsp.Url("/live")});
    OnvifTiming::SetScale(kPacingScale);
    PreviewRecorder preview;
    const int number = StartInto(handle, preview);
    ASSERT_GE(number, 1);
    RunOneMinute();
    RORirurUtopPreview(handle, number);

    int answered = 0;
    int describes = 0;
    for (const vn::rtspsim::SeenRequest& r : m_rtsp.Requests()) {
        if (r.method == "DESCRIBE") {
            ++describes;
            answered += r.authorization.empty() ? 0 : 1;
        }
    }
    // At 0, 22 and 44 s: one Digest answer each, after the DESCRIBE that fetched the challenge.
    const int steps = int(kMinuteMs / kLoginPeriodMs) + 1;
    EXPECT_GE(answered, 1);
    EXPECT_LE(answered, steps);
    EXPECT_LE(describes, 2 * steps);
    EXPECT_EQ(CountOf(device.Codes(), VNNetMsgConnectStart), 1);
    EXPECT_EQ(m_sim->ZoneSets(), 1);
    // Each try says it opens the stream before its answer reaches the camera: a try the stop
    // cut short may have said so without being heard.
    const int opens = CountOf(preview.Statuses(), VNNetMsgPreviewOpenStream);
    EXPECT_GE(opens, answered);
    EXPECT_LE(opens, answered + 1);
}

} // namespace
