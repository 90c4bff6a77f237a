#ifndef VN_ONVIF_PREVIEW_TEST_SUPPORT_H
#define VN_ONVIF_PREVIEW_TEST_SUPPORT_H

// Shared pieces of the ONVIF preview tests: a recorder of preview frames and statuses (with
// the thread each came on), the camera simulator pointed at the RTSP test server, and the
// timer scale that keeps the one-second liveness tick above the 40 ms frame interval.

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "OnvifTestSupport.h"
#include "RtspSim.h"
#include "RtspSimMedia.h"
#include "SimStreamingCamera.h"
#include "StreamEvent.h"
#include "TestMedia.h"
#include "VNFrameHead.h"
#include "onvifStream.h"

namespace onviftest {

constexpr unsigned kStreamTimeScale = 10; // ticks of 100 ms, 2.2 s between login attempts

struct PreviewEvent {
    bool frame = false;
    int status = 0;
    __VN_FRAME_S__ head{};
    std::vector<uint8_t> payload;
    std::thread::id thread;
};

// Everything one preview delivered, in order.
class PreviewRecorder {
public:
    static void Data(void* frame, uint32_t size, void* user)
    {
        auto* self = static_cast<PreviewRecorder*>(user);
        PreviewEvent e;
        e.frame = true;
        std::memcpy(&e.head, frame, sizeof e.head);
        const uint8_t* bytes = static_cast<const uint8_t*>(frame);
        e.payload.assign(bytes + VN_FRAME_HEAD_SIZE, bytes + size);
        e.thread = std::this_thread::get_id();
        self->Add(std::move(e));
    }

    static void Status(void* status, void* user)
    {
        auto* self = static_cast<PreviewRecorder*>(user);
        PreviewEvent e;
        e.status = int(reinterpret_cast<intptr_t>(status));
        e.thread = std::this_thread::get_id();
        self->Add(std::move(e));
    }

    VNNetPreviewParam Param(uint8_t streamType = 0)
    {
        VNNetPreviewParam p{};
        p.streamType = streamType;
        p.dataCallback = &PreviewRecorder::Data;
        p.statusCallback = &PreviewRecorder::Status;
        p.userData = this;
        return p;
    }

    std::vector<PreviewEvent> Events() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_events;
    }

    std::vector<int> Statuses() const
    {
        std::vector<int> codes;
        for (const PreviewEvent& e : Events()) {
            if (!e.frame) {
                codes.push_back(e.status);
            }
        }
        return codes;
    }

    std::vector<PreviewEvent> Frames(char kind = 0) const
    {
        std::vector<PreviewEvent> frames;
        for (const PreviewEvent& e : Events()) {
            if (e.frame && (kind == 0 || e.head.FrameType == uint8_t(kind))) {
                frames.push_back(e);
            }
        }
        return frames;
    }

    std::size_t Count() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_events.size();
    }

    bool WaitFor(const std::function<bool(const std::vector<PreviewEvent>&)>& done,
                 std::chrono::seconds limit = std::chrono::seconds(30))
    {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_cond.wait_for(lock, limit, [&] { return done(m_events); });
    }

    bool WaitStatus(int code, int times = 1)
    {
        return WaitFor([&](const std::vector<PreviewEvent>& events) {
            int seen = 0;
            for (const PreviewEvent& e : events) {
                seen += !e.frame && e.status == code ? 1 : 0;
            }
            return seen >= times;
        });
    }

    bool WaitVideoFrames(std::size_t count)
    {
        return WaitFor([&](const std::vector<PreviewEvent>& events) {
            std::size_t seen = 0;
            for (const PreviewEvent& e : events) {
                seen += e.frame && e.head.FrameType != 'A' ? 1 : 0;
            }
            return seen >= count;
        });
    }

private:
    void Add(PreviewEvent&& e)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_events.push_back(std::move(e));
        m_cond.notify_all();
    }

    mutable std::mutex m_lock;
    std::condition_variable m_cond;
    std::vector<PreviewEvent> m_events;
};

// Polls a condition that no preview event signals (server state, registrations).
inline bool WaitUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(30))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

inline vn::rtspsim::MountSpec Mount(const std::string& path, vn::testmedia::Codec codec, int seconds,
                                    vn::rtspsim::AudioCodec audio = vn::rtspsim::AudioCodec::None,
                                    bool setsOnlyInSdp = false, bool slices = false)
{
    vn::rtspsim::MovieSpec movie;
    movie.video.codec = codec;
    movie.video.frames = seconds * int(vn::testmedia::kFrameRate);
    movie.video.multiSlice = slices;
    movie.audio = audio != vn::rtspsim::AudioCodec::None;
    movie.parameterSetsOnlyInHeader = setsOnlyInSdp;
    vn::rtspsim::MountSpec mount;
    mount.path = path;
    mount.movie = vn::rtspsim::MakeMovie(movie);
    mount.video = codec == vn::testmedia::Codec::H265 ? vn::rtspsim::VideoCodec::H265 : vn::rtspsim::VideoCodec::H264;
    mount.audio = audio;
    return mount;
}

using onvifsim::CameraWithStreams;

// The camera simulator, the RTSP server, the SDK's stream loop and shrunk timers.
class OnvifPreviewTest : public OnvifSimTest {
protected:
    void SetUp() override
    {
        OnvifSimTest::SetUp();
        OnvifTiming::SetScale(kStreamTimeScale);
        VNOnvifInit();
    }

    void TearDown() override
    {
        OnvifSimTest::TearDown();
        m_rtsp.Stop();
    }

    // Logs a device in to a camera whose profiles stream the given URIs (a new camera), or
    // with no URIs to the camera already running.
    void* Online(StatusRecorder& recorder, const std::vector<std::string>& uris)
    {
        if (!uris.empty() || !m_sim) {
            EXPECT_TRUE(StartSim(CameraWithStreams(uris)));
        }
        OnvifTiming::SetScale(kStreamTimeScale);
        void* handle = Connect(recorder);
        EXPECT_TRUE(recorder.WaitCode(VNNetMsgLoginSuccess));
        return handle;
    }

    // Starts a preview of the stream type into the recorder: its number or -1.
    static int StartInto(void* handle, PreviewRecorder& recorder, uint8_t streamType = 0)
    {
        VNNetPreviewParam param = recorder.Param(streamType);
        return RORirurUtartPreview(handle, &param);
    }

    vn::rtspsim::RtspSim m_rtsp;
};

} // namespace onviftest

#endif
