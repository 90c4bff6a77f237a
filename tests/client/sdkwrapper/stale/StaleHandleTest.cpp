// Handles are never handed out twice: once a device or session is gone (destroyed, stopped,
// or ended by its device's logout), its old handle answers the refusal value and leaves
// alone the objects made after it, even one made at the old object's address. The same for
// handles never handed out (null, -1, an address). One table over the maker's wrapper, the
// ONVIF wrapper and the parameter worker.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "OnvifWrapperTestSupport.h"
#include "PlayLibraryEnvironment.h"
#include "QDevDataEvent.h"
#include "RtspSim.h"
#include "RtspSimMedia.h"
#include "SimStreamingCamera.h"
#include "TestMedia.h"
#include "WrapperTestSupport.h"
#include "vnDevWrap.h"
#include "TestParts.h"

namespace {

VN_TEST_ENVIRONMENT(new vntest::PlayLibraryEnvironment);

constexpr int kVendor = 0;
constexpr int kReuseTries = 4;
constexpr uint32_t kAllStatusReport = 610;
constexpr const char* kPreviewRequest = "{\"channel\": 0, \"auto connect\": true}";
constexpr const char* kSameStream = "{\"stream type\": \"main stream\"}";
const simple_command_param kCommand{wraptest::kReportRequest, kAllStatusReport, 0, 0};

template <typename F>
bool Pump(F condition, int timeoutMs = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

// Receives the parameter worker's answers on the GUI thread.
class Requester : public QObject {
public:
    ~Requester() override { vnDevWrap::getDevWrap()->RemoveWebRemoteMap(this); }
    std::vector<int> results;

protected:
    void customEvent(QEvent* event) override { results.push_back(static_cast<QDevDataEvent*>(event)->value2()); }
};

// The result the worker answers for one request it ran; -100 when no answer came.
int WorkerResult(const std::function<void(vnDevWrap&, QObject*)>& post)
{
    Requester requester;
    post(*vnDevWrap::getDevWrap(), &requester);
    if (!Pump([&] { return !requester.results.empty(); })) return -100;
    return requester.results.front();
}

struct Call {
    const char* name;
    std::function<int(void*)> run;
    int refused;
};

struct Family {
    const char* name;
    std::function<void*()> make;      // a live object
    std::function<void(void*)> end;   // ends it; its handle goes stale
    std::vector<Call> calls;          // each must answer its refusal value on a stale handle
    std::function<bool(void*)> alive; // the later object still works
};

class StaleHandles : public onvifwraptest::OnvifWrapperSimTest {
protected:
    void SetUp() override
    {
        OnvifWrapperSimTest::SetUp();
        m_sim = wraptest::StartDevice(wraptest::Answer(devsim::SimDeviceKind::Ipc), 1);
        ASSERT_NE(m_sim, nullptr);
        devsim::SimStreamSource source;
        vn::testmedia::StreamSpec spec;
        spec.frames = 50;
        for (const auto& f : vn::testmedia::VideoFrames(spec)) source.frames.push_back(f.bytes());
        m_sim->SetStreamSource(source);
    }
    void TearDown() override
    {
        for (void* device : m_devices) vn_destroy_device(device);
        OnvifWrapperSimTest::TearDown();
        m_rtsp.Stop();
    }

    // A maker's device logged in to the simulated device.
    void* LoggedIn()
    {
        void* device = vn_create_device();
        m_devices.push_back(device);
        m_listeners.push_back(std::make_unique<wraptest::Listener>());
        wraptest::Listener& listener = *m_listeners.back();
        if (vn_device_login(device, wraptest::LoginText(m_sim->Port()).c_str(), &wraptest::Listener::OnStatus,
                            &wraptest::Listener::OnAlarm, &listener) != 0 ||
            !listener.WaitStatus("success")) {
            return nullptr;
        }
        return device;
    }

    void* Preview(void* device)
    {
        _preview_param_ p{};
        p.device = device;
        p.json = kPreviewRequest;
        return vn_start_preview(&p);
    }

    // The ONVIF camera's device, logged in (again after a logout).
    void* OnvifCamera()
    {
        if (m_camera == nullptr) {
            m_rtsp.SetDigestUser(onvifwraptest::kUser, onvifwraptest::kPassword);
            vn::rtspsim::MovieSpec movie;
            movie.video.codec = vn::testmedia::Codec::H264;
            movie.video.frames = 20 * int(vn::testmedia::kFrameRate);
            m_rtsp.AddMount({"/main", vn::rtspsim::MakeMovie(movie)});
            if (!m_rtsp.Start()) return nullptr;
            onvifsim::OnvifSim* sim = StartSim(onvifsim::CameraWithStreams({m_rtsp.Url("/main")}));
            if (sim == nullptr) return nullptr;
            m_cameraPort = sim->Port();
            m_camera = NewDevice();
        }
        if (!m_cameraOnline) {
            onvifwraptest::PageRecorder& login = NewRecorder();
            if (onvifwraptest::Login(m_camera, onvifwraptest::LoginJson(m_cameraPort), login) != 0 ||
                !login.WaitForStatus("success")) {
                return nullptr;
            }
            m_cameraOnline = true;
        }
        return m_camera;
    }

    std::vector<Family> Families()
    {
        char buffer[64];
        return {
            {"device",
             [this] {
                 void* device = LoggedIn();
                 if (device != nullptr) m_previews[device] = Preview(device);
                 return device;
             },
             [](void* device) { vn_destroy_device(device); },
             {{"vn_device_logout", [](void* h) { return vn_device_logout(h); }, -4},
              {"vn_get_login_rsp", [&](void* h) { return vn_get_login_rsp(h, buffer, int(sizeof buffer)); }, -4},
              {"vn_send_simple_command", [](void* h) { return vn_send_simple_command(h, &kCommand); }, -4},
              {"vn_get_channel_number", [](void* h) { return vn_get_channel_number(h); }, -1},
              {"vn_destroy_device", [](void* h) { return vn_destroy_device(h); }, 0}},
             [this](void* device) { return vn_get_volume(m_previews[device]) != -5; }},
            {"session",
             [this] {
                 if (m_shared == nullptr) m_shared = LoggedIn();
                 return Preview(m_shared);
             },
             [](void* session) { vn_stop_preview(session); },
             {{"vn_switch_stream_type", [](void* h) { return vn_switch_stream_type(h, kSameStream); }, -5},
              {"vn_get_volume", [](void* h) { return vn_get_volume(h); }, -5},
              {"vn_stop_preview", [](void* h) { return vn_stop_preview(h); }, -5}},
             [](void* session) { return vn_switch_stream_type(session, kSameStream) == 0; }},
            {"ONVIF device", [] { return onvif_create_device(); }, [](void* device) { onvif_destroy_device(device); },
             {{"onvif_device_logout", [](void* h) { return onvif_device_logout(h); }, -4},
              {"onvif_get_login_rsp", [&](void* h) { return onvif_get_login_rsp(h, buffer, int(sizeof buffer)); }, -4},
              {"onvif_ptz_control", [](void* h) { return onvif_ptz_control(h, "{}"); }, -4},
              {"onvif_get_channel_number", [](void* h) { return onvif_get_channel_number(h); }, -1},
              {"onvif_destroy_device", [](void* h) { return onvif_destroy_device(h); }, 0}},
             [](void* device) { return onvif_get_channel_number(device) == 1 && onvif_destroy_device(device) == 0; }},
            // The session goes with its device's logout; the next one starts after a new login.
            {"ONVIF session",
             [this]() -> void* {
                 _preview_param_ p{};
                 p.device = OnvifCamera();
                 p.json = kPreviewRequest;
                 return p.device == nullptr ? nullptr : onvif_start_preview(&p);
             },
             [this](void*) {
                 onvif_device_logout(m_camera);
                 m_cameraOnline = false;
             },
             {{"onvif_switch_stream_type", [](void* h) { return onvif_switch_stream_type(h, kSameStream); }, -5},
              {"onvif_open_sound", [](void* h) { return onvif_open_sound(h); }, -5},
              {"onvif_stop_preview", [](void* h) { return onvif_stop_preview(h); }, -5}},
             [](void* session) { return onvif_switch_stream_type(session, kSameStream) == 0; }},
            // Requests queued for a device that is gone are refused, not run on the next one.
            {"worker device", [this] { return LoggedIn(); }, [](void* device) { vn_destroy_device(device); },
             {{"query", [](void* h) {
                   return WorkerResult([h](vnDevWrap& w, QObject* r) { w.postQueryMsgToDev(kVendor, h, 1, "{\"message\": 1}", r); });
               }, -4},
              {"set", [](void* h) {
                   return WorkerResult([h](vnDevWrap& w, QObject* r) { w.postSetMsgToDev(kVendor, h, 1, "{\"message\": 1}", "{}", r); });
               }, -4},
              {"simple command", [](void* h) {
                   return WorkerResult([h](vnDevWrap& w, QObject* r) { w.postSimpleMsgToDev(kVendor, h, 0, 610, r); });
               }, -4}},
             [](void* device) {
                 return WorkerResult([device](vnDevWrap& w, QObject* r) { w.postSimpleMsgToDev(kVendor, device, 0, 610, r); }) == 0;
             }},
        };
    }

    std::unique_ptr<devsim::CDevSim> m_sim;
    std::vector<std::unique_ptr<wraptest::Listener>> m_listeners;  // outlive the devices
    std::vector<void*> m_devices;
    std::map<void*, void*> m_previews;
    void* m_shared = nullptr;
    vn::rtspsim::RtspSim m_rtsp;
    void* m_camera = nullptr;
    uint16_t m_cameraPort = 0;
    bool m_cameraOnline = false;
};

TEST_F(StaleHandles, AnswerTheRefusalAndChangeNothing)
{
    int onStack = 0;
    const std::vector<void*> neverHandedOut = {nullptr, reinterpret_cast<void*>(intptr_t(-1)), &onStack};
    for (Family& family : Families()) {
        SCOPED_TRACE(family.name);
        void* old = family.make();
        ASSERT_NE(old, nullptr);
        family.end(old);
        // Made until one takes the old handle (an object made at the old address would, if
        // handles were addresses), or a few were made.
        std::vector<void*> later;
        do {
            later.push_back(family.make());
            ASSERT_NE(later.back(), nullptr);
        } while (later.back() != old && int(later.size()) < kReuseTries);
        for (const Call& call : family.calls) {
            EXPECT_EQ(call.run(old), call.refused) << call.name << " on the stale handle";
            for (void* bad : neverHandedOut) EXPECT_EQ(call.run(bad), call.refused) << call.name << " on " << bad;
        }
        for (void* next : later) EXPECT_TRUE(family.alive(next)) << "an object made later was changed";
    }
}

}  // namespace
