/*
 * Runs one camera's ONVIF session: a thread logs in, reads capabilities, profiles and stream URIs,
 * and repeats this whenever a login is needed. login posts set_params to the I/O service, which
 * starts the thread; statuses go back through notify to msgCallback on that service, where success
 * also brings the device online and restarts waiting previews. A preview that loses its stream
 * calls reconnect, which sets the login flag and wakes the thread. m_dataLock guards the camera
 * records and m_streamLock the preview list, while a process-wide count lets shutdown wait for
 * session threads. logout ends a session.
 */
#include "ClVNDevice.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>

#include "soapDeviceBindingProxy.h"
#include "soapMedia2BindingProxy.h"
#include "soapMediaBindingProxy.h"

#include "IoService.h"
#include "OnvifLog.h"
#include "OnvifTiming.h"
#include "RtspUrl.h"
#include "SearchDev.h"
#include "SoapProxyGuard.h"
#include "Thread.h"
#include "VNAlarm.h"
#include "UtcOffset.h"
#include "VNParamSystemTime.h"
#include "VNParamUser.h"
#include "onvifStream.h"

namespace {

// The Media2 service is recognised by this text in its address, not by its namespace.
constexpr const char* kMedia2Marker = "media2";
// gSOAP returns a bare HTTP error status as the result of the call, so 401 can be compared
// alongside the SOAP codes.
constexpr int kHttpUnauthorized = 401;

// A camera refuses a request for want of (valid) credentials with a SOAP fault, or, for
// some cameras, with a bare HTTP 401.
bool IsAuthRefusal(int result)
{
    return result == SOAP_FAULT || result == SOAP_CLI_FAULT || result == kHttpUnauthorized;
}

// Allocated once and never deleted, so a session thread still running while the process destroys
// its statics can lock it. The same holds for LiveCond().
std::mutex& LiveLock()
{
    static std::mutex* lock = new std::mutex;
    return *lock;
}

std::condition_variable& LiveCond()
{
    static std::condition_variable* cond = new std::condition_variable;
    return *cond;
}

// Raised in set_params before the thread exists and lowered once by SessionEnded, either at the
// end of start_connect or when the thread could not be created.
int g_liveSessions = 0; // guarded by LiveLock()

// Optional schema fields arrive as pointers. A null one leaves the flag as it was, so a value from
// an earlier login stays.
void CopyFlag(uint8_t& flag, const bool* value)
{
    if (value != nullptr) {
        flag = *value ? 1 : 0;
    }
}

// Taking the arrays by reference fixes their size at compile time: a buffer of another length does
// not compile. Any type with token and Name fits, which lets the Media and Media2 configurations
// share it.
template <typename Config>
void CopyConfig(char (&token)[kProfileTextBytes], char (&name)[kProfileTextBytes], const Config* config)
{
    CopyField(token, config->token);
    CopyField(name, config->Name);
}

} // namespace

// Shared by all devices, hence atomic: m_streamLock belongs to one device and could not guard it.
// The first preview gets 1, so the numbers stay apart from the -1 that start_video returns on
// refusal.
std::atomic<int> ClVNDevice::s_seq{0};

// The session thread and each posted task hold a shared_ptr to the device, so this runs only after
// the last of them is done. It stops nothing itself; that is the work of logout.
ClVNDevice::~ClVNDevice()
{
    ONVIF_LOG("delete ClVNDevice %p \n", static_cast<void*>(this));
}

// Returns before the camera is contacted; progress and result come later through the status
// callback. The posted task holds its own reference, so the device outlives the caller's pointer
// until set_params has run.
std::shared_ptr<ClVNDevice> ClVNDevice::login(const VNNetConnectionParam& param)
{
    std::shared_ptr<ClVNDevice> device(new ClVNDevice);
    device->m_alarm = VNAlarm::start_alarm();
    // Null strings become empty ones. The copies belong to the device, and set_params later points
    // the kept request at them.
    device->m_address = param.address != nullptr ? param.address : "";
    device->m_user = param.user != nullptr ? param.user : "";
    device->m_password = param.password != nullptr ? param.password : "";
    device->m_port = param.port;
    // The session keeps the request up to and including the status callback.
    constexpr std::size_t kKeptBytes =
        offsetof(VNNetConnectionParam, statusCallback) + sizeof(VNNetConnectionCallbackFun);
    // This copies the caller's address, user and password pointers as they are. They must not be
    // read before set_params has replaced them, since the caller's strings may be gone once login
    // returns.
    std::memcpy(&device->m_connParam, &param, kKeptBytes);
    hl::sdk_io_service().post([device] { device->set_params(); });
    return device;
}

// No alarm, no posted task and no thread: m_alarm stays empty, which is one reason why the other
// methods test it before use.
std::shared_ptr<ClVNDevice> ClVNDevice::CreateIdle()
{
    return std::shared_ptr<ClVNDevice>(new ClVNDevice);
}

// Order matters: the preview list is closed first, then the previews are stopped, then the
// session. An empty pointer is ignored, and the caller's pointer is empty afterwards, so a second
// call does nothing. It does not wait for the session thread to end; WaitSessionsEnded does that.
void ClVNDevice::logout(std::shared_ptr<ClVNDevice>& device)
{
    if (!device) {
        return;
    }
    std::shared_ptr<ClVNDevice> self = device;
    // A device that stops takes its previews with it.
    std::map<int, std::shared_ptr<onvifStream>> streams;
    {
        std::lock_guard<std::mutex> lock(self->m_streamLock);
        self->m_streamsClosed = true; // a preview started from now on is refused
        // Taking the whole list out lets the previews be stopped without m_streamLock, so
        // StreamCount and stop_video are not held up meanwhile.
        streams.swap(self->m_stream);
    }
    for (auto& entry : streams) {
        onvifStream::stop_stream(entry.second);
    }
    // stop() runs on the I/O service like the status callbacks; statuses still queued there find
    // m_bStop set and return without calling out.
    hl::sdk_io_service().sync_dispatch([self] { self->stop(); });
    device.reset();
}

// Second half of login, on the I/O service. If logout came first, it returns before a session is
// counted or a thread started.
void ClVNDevice::set_params()
{
    m_connParam.address = m_address.c_str();
    m_connParam.user = m_user.c_str();
    m_connParam.password = m_password.c_str();
    if (m_bStop.load()) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(LiveLock());
        // Counted before the thread is created. Counting inside the thread would let
        // WaitSessionsEnded see 0 while a session is just starting.
        ++g_liveSessions;
    }
    try {
        // The thread's own reference keeps the device alive for the whole of start_connect, even
        // after the caller has dropped its pointer.
        std::shared_ptr<ClVNDevice> self = shared_from_this();
        hl::thread([self] { self->start_connect(); }, kSessionStackBytes);
    } catch (const std::exception& e) {
        // No thread will run to lower the count, so it is undone here; otherwise WaitSessionsEnded
        // could never see 0 again.
        SessionEnded();
        ONVIF_LOG("dev(%s:%u) session thread failed: %s\n", m_address.c_str(), m_port, e.what());
        msgCallback(VNNetMsgConnectFail);
    }
}

// Asks the session to end without waiting for it. The thread notices at its next test of m_bStop,
// which may come only after a running request returns.
void ClVNDevice::stop()
{
    m_bStop = 1;
    m_bNeedLogin = 0;
    m_connParam.statusCallback = nullptr;
    m_connParam.reportCallback = nullptr;
    if (m_alarm) {
        m_alarm->stop();
    }
    // Must follow the setting of m_bStop: a thread woken earlier would find the flag clear and go
    // back to waiting.
    m_event.Set();
    ONVIF_LOG("stop \n");
}

// Pairs with the increment in set_params and must run exactly once for each counted session.
void ClVNDevice::SessionEnded()
{
    std::lock_guard<std::mutex> lock(LiveLock());
    --g_liveSessions;
    LiveCond().notify_all();
}

int ClVNDevice::LiveSessions()
{
    std::lock_guard<std::mutex> lock(LiveLock());
    return g_liveSessions;
}

// True as soon as no session is counted, false when the time runs out first. The predicate is
// tested before waiting, so a timeout of 0 is a plain check. A login whose set_params has not run
// yet is not counted.
bool ClVNDevice::WaitSessionsEnded(unsigned timeoutMs)
{
    std::unique_lock<std::mutex> lock(LiveLock());
    return LiveCond().wait_for(lock, std::chrono::milliseconds(timeoutMs), [] { return g_liveSessions == 0; });
}

// Body of the session thread. Each round logs in if needed, starts the alarm if online, then
// sleeps until the period ends or m_event is set. A failed login leaves m_bNeedLogin set, so the
// next round tries again. The loop ends only on m_bStop.
void ClVNDevice::start_connect()
{
    using Clock = std::chrono::steady_clock;
    // lastAttempt means nothing before the first attempt; this flag lets that one go ahead without
    // a wait.
    bool attempted = false;
    Clock::time_point lastAttempt;
    for (;;) {
        if (m_bNeedLogin.load()) {
            // Attempts are a login period apart even when streams ask for them sooner: a
            // camera that fails on every new login is not asked faster than one that is away.
            const Clock::time_point now = Clock::now();
            const Clock::time_point due =
                lastAttempt + std::chrono::milliseconds(OnvifTiming::Ms(OnvifTiming::kSessionWaitMs));
            if (attempted && now < due) {
                // The cast drops fractions, so 0.4 ms left would become 0; the added 1 makes the
                // wait reach the due time. With a period of 5000 ms, a wake 1200 ms after the last
                // attempt waits 3801 ms.
                m_event.Wait(unsigned(std::chrono::duration_cast<std::chrono::milliseconds>(due - now).count()) + 1);
                if (m_bStop.load()) {
                    break;
                }
                // The event may have ended the wait early, so both the flag and the time left are
                // looked at again.
                continue;
            }
            attempted = true;
            lastAttempt = now;
            if (!login_attempt()) {
                break;
            }
        }
        // msgCallback sets m_bOnline only after m_alarm->init, so start does not come before init.
        // Right after a login the success status may still be queued; the start then falls to a
        // later round. It is called again in each round while the device is online.
        if (m_bOnline.load() && m_alarm) {
            std::shared_ptr<VNAlarm> alarm = m_alarm;
            alarm->start();
        }
        m_event.Wait(OnvifTiming::Ms(OnvifTiming::kSessionWaitMs));
        if (m_bStop.load()) {
            break;
        }
    }
    if (m_alarm) {
        std::shared_ptr<VNAlarm> alarm = m_alarm;
        VNAlarm::stop_alarm(alarm);
    }
    // The last step of the body: after it the thread touches no member and only drops its
    // reference to the device.
    SessionEnded();
}

// Posting keeps the session thread from running the user's callback itself. The captured reference
// keeps the device alive until the status is delivered.
void ClVNDevice::notify(int code)
{
    std::shared_ptr<ClVNDevice> self = shared_from_this();
    hl::sdk_io_service().post([self, code] { self->msgCallback(code); });
}

// Runs on the I/O service, as stop() does. A failure takes the device offline, a success readies
// the alarm and the waiting previews, and other codes are just passed on.
void ClVNDevice::msgCallback(int code)
{
    if (m_bStop.load()) {
        return;
    }
    if (code == VNNetMsgConnectFail) {
        m_bOnline = 0;
    } else if (code == VNNetMsgLoginSuccess) {
        // The attempt cleared the login-needed flag when it queued this status; clearing it
        // again here would drop a reconnection that arrived while the status waited.
        if (m_alarm) {
            Events_capa_s events;
            {
                std::lock_guard<std::mutex> lock(m_dataLock);
                // Copied so that m_dataLock is not held during the alarm's init.
                events = m_capa.events;
            }
            m_alarm->init(m_address, int(m_port), m_user, m_password, m_connParam.reportCallback,
                          m_connParam.userData, events);
        }
        // Set after the alarm's init, because the session thread takes this flag as leave to start
        // the alarm.
        m_bOnline = 1;
        // Gathered under the lock but started outside it. The shared_ptr copies keep a preview
        // alive if stop_video erases it in between.
        std::vector<std::shared_ptr<onvifStream>> waiting;
        {
            std::lock_guard<std::mutex> lock(m_streamLock);
            for (const auto& entry : m_stream) {
                if (entry.second->streamReconnect()) {
                    waiting.push_back(entry.second);
                }
            }
        }
        for (const auto& stream : waiting) {
            stream->start_connect(false);
        }
    }
    std::printf("dev(%s,%u) %d\n", m_address.c_str(), m_port, code);
    if (m_connParam.statusCallback != nullptr) {
        // The code travels as the pointer's value: the receiver casts it back to an integer and
        // must not dereference it.
        m_connParam.statusCallback(reinterpret_cast<void*>(static_cast<intptr_t>(code)), m_connParam.userData);
    }
}

// Reached from a preview's callback, see start_video. With the device online and two previews
// failing one after the other, the first finds the flag at 0, reports the failure and takes the
// device offline; the second finds 1 and offline, and only wakes the thread.
void ClVNDevice::reconnect()
{
    if (m_bNeedLogin.exchange(1) && !m_bOnline.load()) {
        // Another stream asked first: the login is already due and 2 already reported.
        m_event.Set();
        return;
    }
    // Reported through the I/O worker like every other status, so that a stop still
    // guarantees that no callback follows it.
    notify(VNNetMsgConnectFail);
    m_bOnline = 0;
    m_event.Set();
    ONVIF_LOG("dev(%s:%d)stream reconnect:%p \n", m_address.c_str(), int(m_port), static_cast<void*>(this));
}

// ONVIF fixes this path for the device service, so it is the one address usable before the camera
// has named its others.
std::string ClVNDevice::DeviceServiceUrl() const
{
    char url[512];
    std::snprintf(url, sizeof(url), "http://%s:%d/onvif/device_service", m_address.c_str(), int(m_port));
    return url;
}

// The result tells whether the session goes on, not whether the login worked: false comes only
// from m_bStop. A failed login reports VNNetMsgConnectFail, returns true and leaves m_bNeedLogin
// set for the next round.
bool ClVNDevice::login_attempt()
{
    m_bAuthFault = 0;
    {
        // URIs of an earlier attempt may be stale; the stream index counts from the front.
        std::lock_guard<std::mutex> lock(m_dataLock);
        m_streamUris.clear();
    }
    notify(VNNetMsgConnectStart);

    const std::string deviceUrl = DeviceServiceUrl();
    bool gotCaps = false;
    bool hasMedia = false;
    // One GetCapabilities request with a proxy of its own. The answer's data belongs to that
    // proxy, so all that is needed later is copied before the lambda returns.
    auto readCaps = [&](bool withToken) {
        SoapProxyGuard<DeviceBindingProxy> guard(new DeviceBindingProxy);
        if (withToken) {
            guard.set_credentials(m_address, int(m_port), m_user, m_password);
        }
        _tds__GetCapabilities request;
        _tds__GetCapabilitiesResponse answer;
        const int result = guard->GetCapabilities(deviceUrl.c_str(), nullptr, &request, &answer);
        if (result == SOAP_OK && answer.Capabilities != nullptr) {
            get_Caps(*answer.Capabilities);
            gotCaps = true;
            if (answer.Capabilities->Device != nullptr && answer.Capabilities->Device->XAddr != nullptr) {
                // Its outcome lands in m_bUserParam and has no effect on the login.
                probe_users();
            }
            // Taken only now because get_Caps and probe_users lock m_dataLock themselves, and
            // std::mutex must not be locked twice by one thread.
            std::lock_guard<std::mutex> lock(m_dataLock);
            hasMedia = m_capa.media.XAddr[0] != '\0';
        }
        return result;
    };
    // Some cameras want a token even for GetCapabilities: ask once more with one.
    if (IsAuthRefusal(readCaps(false)) && !m_bStop.load()) {
        readCaps(true);
    }

    bool success = false;
    if (gotCaps && !m_bStop.load()) {
        if (hasMedia) {
            success = get_mediaConfig();
        }
        // Media2 is asked even when Media succeeded, since it adds its own tokens and details;
        // either one is enough for success. After a refused login it is skipped, so the same
        // credentials are not tried again in this attempt.
        if (!m_bAuthFault.load() && !m_bStop.load() && get_media2Config()) {
            success = true;
        }
    }
    if (m_bStop.load()) {
        return false;
    }
    if (!success) {
        notify(VNNetMsgConnectFail);
        return true;
    }
    // stop() clears this flag too, in which case no success is reported. A reconnect arriving
    // after this line sets it again and brings a new login in a later round.
    if (m_bNeedLogin.exchange(0)) {
        notify(VNNetMsgLoginSuccess);
        push_time();
        if (!m_bStop.load()) {
            ptz_after_login();
        }
    }
    return !m_bStop.load();
}

// Copies the answer into m_capa. A section that is absent or has no address leaves the earlier
// record untouched. Plain bools are stored directly, optional ones go through CopyFlag.
void ClVNDevice::get_Caps(const tt__Capabilities& caps)
{
    std::lock_guard<std::mutex> lock(m_dataLock);
    if (caps.Analytics != nullptr && caps.Analytics->XAddr != nullptr) {
        CopyField(m_capa.analytics.XAddr, caps.Analytics->XAddr);
        m_capa.analytics.RuleSupport = caps.Analytics->RuleSupport ? 1 : 0;
        m_capa.analytics.AnalyticsModuleSupport = caps.Analytics->AnalyticsModuleSupport ? 1 : 0;
    }
    if (caps.Device != nullptr && caps.Device->XAddr != nullptr) {
        Device_capa_s& d = m_capa.device;
        CopyField(d.XAddr, caps.Device->XAddr);
        if (const tt__NetworkCapabilities* n = caps.Device->Network) {
            CopyFlag(d.IPFilter, n->IPFilter);
            CopyFlag(d.ZeroConfiguration, n->ZeroConfiguration);
            CopyFlag(d.IPVersion6, n->IPVersion6);
            CopyFlag(d.DynDNS, n->DynDNS);
        }
        if (const tt__SystemCapabilities* s = caps.Device->System) {
            d.DiscoveryResolve = s->DiscoveryResolve ? 1 : 0;
            d.DiscoveryBye = s->DiscoveryBye ? 1 : 0;
            d.RemoteDiscovery = s->RemoteDiscovery ? 1 : 0;
            d.SystemBackup = s->SystemBackup ? 1 : 0;
            d.SystemLogging = s->SystemLogging ? 1 : 0;
            d.FirmwareUpgrade = s->FirmwareUpgrade ? 1 : 0;
        }
    }
    if (caps.Events != nullptr && caps.Events->XAddr != nullptr) {
        Events_capa_s& e = m_capa.events;
        CopyField(e.XAddr, caps.Events->XAddr);
        e.WSSubscriptionPolicySupport = caps.Events->WSSubscriptionPolicySupport ? 1 : 0;
        e.WSPullPointSupport = caps.Events->WSPullPointSupport ? 1 : 0;
        e.WSPausableSubscriptionManagerInterfaceSupport =
            caps.Events->WSPausableSubscriptionManagerInterfaceSupport ? 1 : 0;
    }
    if (caps.Imaging != nullptr && caps.Imaging->XAddr != nullptr) {
        CopyField(m_capa.imaging.XAddr, caps.Imaging->XAddr);
    }
    if (caps.Media != nullptr && caps.Media->XAddr != nullptr) {
        CopyField(m_capa.media.XAddr, caps.Media->XAddr);
        if (const tt__RealTimeStreamingCapabilities* s = caps.Media->StreamingCapabilities) {
            CopyFlag(m_capa.media.RTPMulticast, s->RTPMulticast);
            // gSOAP writes an underscore of a schema name as _USCORE, so this is the field RTP_TCP
            // and the next one RTP_RTSP_TCP.
            CopyFlag(m_capa.media.RTP_TCP, s->RTP_USCORETCP);
            CopyFlag(m_capa.media.RTP_RTSP_TCP, s->RTP_USCORERTSP_USCORETCP);
        }
    }
    if (caps.PTZ != nullptr && caps.PTZ->XAddr != nullptr) {
        CopyField(m_capa.ptz.XAddr, caps.PTZ->XAddr);
    }
}

// Finds out whether the camera answers the user query, and keeps that as 1 or 0. The profile is
// copied first so that m_dataLock is free during the request.
void ClVNDevice::probe_users()
{
    Profile_info_s profile;
    {
        std::lock_guard<std::mutex> lock(m_dataLock);
        profile = m_profiles[1];
    }
    CVNParamUser mapper;
    mapper.init(DeviceServiceUrl(), m_address, int(m_port), m_user, m_password, profile);
    VNNetQueryParamParamEx request{};
    m_bUserParam = mapper.QueryParamEx(&request) ? 1 : 0;
}

// Reads the profiles, then asks for the stream URI of each one that has a token. True only if at
// least one URI was stored; a single failed GetStreamUri just leaves that profile out.
bool ClVNDevice::get_mediaConfig()
{
    std::string url;
    {
        std::lock_guard<std::mutex> lock(m_dataLock);
        url = SearchDev::ServiceUrl(m_address, int(m_port), m_capa.media.XAddr);
    }
    if (url.empty()) {
        return false;
    }
    SoapProxyGuard<MediaBindingProxy> guard(new MediaBindingProxy);
    guard.set_credentials(m_address, int(m_port), m_user, m_password);
    _trt__GetProfiles request;
    _trt__GetProfilesResponse answer;
    const int result = guard->GetProfiles(url.c_str(), nullptr, &request, &answer);
    if (IsAuthRefusal(result)) {
        // Makes login_attempt skip Media2. The user gets the password error first and then
        // VNNetMsgConnectFail from login_attempt.
        m_bAuthFault = 1;
        notify(VNNetMsgLoginPasswordError);
        return false;
    }
    if (result != SOAP_OK) {
        return false;
    }
    get_MediaProfiles(answer);

    struct soap* s = guard.soap();
    _trt__GetStreamUri uriRequest;
    // soap_new_ objects belong to the soap context and are freed with its other data; deleting
    // them here would free them twice.
    uriRequest.StreamSetup = soap_new_tt__StreamSetup(s);
    uriRequest.StreamSetup->Stream = tt__StreamType__RTP_Unicast;
    uriRequest.StreamSetup->Transport = soap_new_tt__Transport(s);
    uriRequest.StreamSetup->Transport->Protocol = tt__TransportProtocol__RTSP;
    bool appended = false;
    for (int i = 0; i < answer.__sizeProfiles && answer.Profiles != nullptr; ++i) {
        if (m_bStop.load()) {
            break;
        }
        if (answer.Profiles[i].token == nullptr) {
            continue;
        }
        uriRequest.ProfileToken = answer.Profiles[i].token;
        guard.set_credentials(m_address, int(m_port), m_user, m_password);
        _trt__GetStreamUriResponse uriAnswer;
        if (guard->GetStreamUri(url.c_str(), nullptr, &uriRequest, &uriAnswer) == SOAP_OK &&
            uriAnswer.MediaUri != nullptr && uriAnswer.MediaUri->Uri != nullptr) {
            {
                std::lock_guard<std::mutex> lock(m_dataLock);
                m_streamUris.emplace_back(uriAnswer.MediaUri->Uri);
            }
            appended = true;
            // A stream URI may carry a user name and password, hence the log takes it through
            // WithoutUserInfo.
            ONVIF_LOG("get stream url:%s \n", vnonvif::RtspUrl::WithoutUserInfo(uriAnswer.MediaUri->Uri).c_str());
        }
    }
    return appended;
}

// Profile i of the answer fills slot i, up to kProfileSlots: with 4 slots and 6 profiles, the
// first 4 are kept. Slots past the count, and fields whose configuration is absent, keep their
// earlier contents.
void ClVNDevice::get_MediaProfiles(const _trt__GetProfilesResponse& answer)
{
    std::lock_guard<std::mutex> lock(m_dataLock);
    const int count = answer.Profiles == nullptr ? 0 : std::min(answer.__sizeProfiles, kProfileSlots);
    for (int i = 0; i < count; ++i) {
        const tt__Profile& p = answer.Profiles[i];
        Profile_info_s& r = m_profiles[i];
        CopyField(r.profileToken, p.token);
        CopyField(r.profileName, p.Name);
        if (const auto* vs = p.VideoSourceConfiguration) {
            CopyConfig(r.videoSourceConfigToken, r.videoSourceConfigName, vs);
            CopyField(r.videoSourceToken, vs->SourceToken);
        }
        if (const auto* as = p.AudioSourceConfiguration) {
            CopyConfig(r.audioSourceConfigToken, r.audioSourceConfigName, as);
            CopyField(r.audioSourceToken, as->SourceToken);
        }
        if (const auto* ve = p.VideoEncoderConfiguration) {
            CopyConfig(r.videoEncoderConfigToken, r.videoEncoderConfigName, ve);
            if (ve->Resolution != nullptr) {
                r.width = uint16_t(ve->Resolution->Width);
                r.height = uint16_t(ve->Resolution->Height);
            } else if (p.VideoSourceConfiguration != nullptr && p.VideoSourceConfiguration->Bounds != nullptr) {
                r.width = uint16_t(p.VideoSourceConfiguration->Bounds->width);
                r.height = uint16_t(p.VideoSourceConfiguration->Bounds->height);
            } else {
                r.width = 0;
                r.height = 0;
            }
            // Media gives the encoding as an enum value; Media2 gives it as text, kept separately
            // in videoEncodingName.
            r.videoEncoding = uint8_t(ve->Encoding);
            if (ve->RateControl != nullptr) {
                r.frameRateLimit = float(ve->RateControl->FrameRateLimit);
            }
        }
        if (const auto* ae = p.AudioEncoderConfiguration) {
            CopyConfig(r.audioEncoderConfigToken, r.audioEncoderConfigName, ae);
            r.audioEncoding = uint8_t(ae->Encoding);
        }
        if (const auto* va = p.VideoAnalyticsConfiguration) {
            CopyConfig(r.analyticsConfigToken, r.analyticsConfigName, va);
        }
        if (const auto* ptz = p.PTZConfiguration) {
            CopyConfig(r.ptzConfigToken, r.ptzConfigName, ptz);
            CopyField(r.ptzNodeToken, ptz->NodeToken);
        }
        if (const auto* md = p.MetadataConfiguration) {
            CopyConfig(r.metadataConfigToken, r.metadataConfigName, md);
        }
    }
}

// Asks the device service for its list of services and reads the profiles from the first Media2
// address that answers. An address that fails is passed over for the next match; with none left
// the result is false.
bool ClVNDevice::get_media2Config()
{
    const std::string deviceUrl = DeviceServiceUrl();
    SoapProxyGuard<DeviceBindingProxy> guard(new DeviceBindingProxy);
    guard.set_credentials(m_address, int(m_port), m_user, m_password);
    _tds__GetServices request;
    request.IncludeCapability = false;
    _tds__GetServicesResponse answer;
    const int result = guard->GetServices(deviceUrl.c_str(), nullptr, &request, &answer);
    if (IsAuthRefusal(result)) {
        // login_attempt clears this flag at its start, so the password error is reported at most
        // once per attempt.
        if (!m_bAuthFault.exchange(1)) {
            notify(VNNetMsgLoginPasswordError);
        }
        return false;
    }
    if (result != SOAP_OK || answer.__sizeService <= 0 || answer.Service == nullptr) {
        return false;
    }
    for (int i = 0; i < answer.__sizeService && !m_bStop.load(); ++i) {
        const char* xaddr = answer.Service[i].XAddr;
        if (xaddr == nullptr || SearchDev::strcasestr(xaddr, kMedia2Marker) == nullptr) {
            continue;
        }
        std::string url;
        {
            // Held only to store the address and build the URL, not during the request that
            // follows.
            std::lock_guard<std::mutex> lock(m_dataLock);
            CopyField(m_capa.media2.XAddr, xaddr);
            url = SearchDev::ServiceUrl(m_address, int(m_port), m_capa.media2.XAddr);
        }
        if (url.empty()) {
            continue;
        }
        SoapProxyGuard<Media2BindingProxy> media2(new Media2BindingProxy);
        media2.set_credentials(m_address, int(m_port), m_user, m_password);
        _tr2__GetProfiles profilesRequest;
        _tr2__GetProfilesResponse profilesAnswer;
        if (media2->GetProfiles(url.c_str(), nullptr, &profilesRequest, &profilesAnswer) == SOAP_OK) {
            get_Media2Profiles(profilesAnswer);
            return true;
        }
    }
    return false;
}

// Fills the same slots as get_MediaProfiles, paired by position. The profile token and name have
// fields of their own, so those from Media stay, while source, encoder and other configurations
// given here replace the Media values. That precedence rests on login_attempt calling this one
// second.
void ClVNDevice::get_Media2Profiles(const _tr2__GetProfilesResponse& answer)
{
    std::lock_guard<std::mutex> lock(m_dataLock);
    const int count = answer.Profiles == nullptr ? 0 : std::min(answer.__sizeProfiles, kProfileSlots);
    for (int i = 0; i < count; ++i) {
        const tr2__MediaProfile& p = answer.Profiles[i];
        Profile_info_s& r = m_profiles[i];
        CopyField(r.media2ProfileToken, p.token);
        CopyField(r.media2ProfileName, p.Name);
        const tr2__ConfigurationSet* c = p.Configurations;
        // The tokens above are already stored; the configuration fields then keep what Media
        // supplied.
        if (c == nullptr) {
            continue;
        }
        if (const auto* vs = c->VideoSource) {
            CopyConfig(r.videoSourceConfigToken, r.videoSourceConfigName, vs);
            CopyField(r.videoSourceToken, vs->SourceToken);
        }
        if (const auto* as = c->AudioSource) {
            CopyConfig(r.audioSourceConfigToken, r.audioSourceConfigName, as);
            CopyField(r.audioSourceToken, as->SourceToken);
        }
        if (const auto* ve = c->VideoEncoder) {
            CopyConfig(r.videoEncoderConfigToken, r.videoEncoderConfigName, ve);
            CopyField(r.videoEncodingName, ve->Encoding);
            if (ve->Resolution != nullptr) {
                r.width = uint16_t(ve->Resolution->Width);
                r.height = uint16_t(ve->Resolution->Height);
            } else if (c->VideoSource != nullptr && c->VideoSource->Bounds != nullptr) {
                r.width = uint16_t(c->VideoSource->Bounds->width);
                r.height = uint16_t(c->VideoSource->Bounds->height);
            } else {
                r.width = 0;
                r.height = 0;
            }
            if (ve->RateControl != nullptr) {
                r.frameRateLimit = ve->RateControl->FrameRateLimit;
                r.bitrateLimit = ve->RateControl->BitrateLimit;
            }
        }
        if (const auto* ae = c->AudioEncoder) {
            CopyConfig(r.audioEncoderConfigToken, r.audioEncoderConfigName, ae);
            CopyField(r.audioEncodingName, ae->Encoding);
        }
        if (const auto* va = c->Analytics) {
            CopyConfig(r.analyticsConfigToken, r.analyticsConfigName, va);
        }
        if (const auto* ptz = c->PTZ) {
            CopyConfig(r.ptzConfigToken, r.ptzConfigName, ptz);
            CopyField(r.ptzNodeToken, ptz->NodeToken);
        }
        if (const auto* md = c->Metadata) {
            CopyConfig(r.metadataConfigToken, r.metadataConfigName, md);
        }
    }
}

// Runs on the session thread after each successful login, once the success status has been queued.
void ClVNDevice::push_time()
{
    // Set the camera's clock and zone from this computer, then read them back; failures
    // leave the device online.
    std::string zone = "CST" + UtcOffset::OffsetText(UtcOffset::LocalMinusUtcSeconds());
    CopyField(m_timeParam.zone, zone.c_str());
    m_timeParam.zoneSource = 1;
    Profile_info_s profile;
    {
        std::lock_guard<std::mutex> lock(m_dataLock);
        profile = m_profiles[1];
    }
    CVNParamSystemTime mapper;
    mapper.init(DeviceServiceUrl(), m_address, int(m_port), m_user, m_password, profile);
    mapper.Set_Dev_SystemDateTime(m_timeParam);
    if (m_bStop.load()) {
        return;
    }
    mapper.Get_Dev_SystemDateTime(m_timeParam);
    // The alarm is given the zone as the record stands after the read-back, not the text built
    // above.
    if (m_alarm && m_timeParam.zone[0] != '\0') {
        // The zone is a fixed-size array; strnlen stops at its end even if no terminator is found.
        m_alarm->setTimeZone(std::string(m_timeParam.zone, strnlen(m_timeParam.zone, sizeof(m_timeParam.zone))));
    }
}

// Returns a copy, so the caller can walk the list while a new login clears and refills the
// original.
std::vector<std::string> ClVNDevice::StreamUris() const
{
    std::lock_guard<std::mutex> lock(m_dataLock);
    return m_streamUris;
}

// An index outside 0 to kProfileSlots - 1 gives an empty record. A slot the camera never filled is
// returned as it stands.
Profile_info_s ClVNDevice::Profile(int index) const
{
    std::lock_guard<std::mutex> lock(m_dataLock);
    if (index < 0 || index >= kProfileSlots) {
        return Profile_info_s{};
    }
    return m_profiles[index];
}

ClVNDevice::Capabilities ClVNDevice::Caps() const
{
    std::lock_guard<std::mutex> lock(m_dataLock);
    return m_capa;
}

// Returns the preview's number for stop_video, or -1 when the device is offline, the stream index
// has no URI or slot, there is no Media address, or a logout has begun. All that the stream needs
// is copied under m_dataLock in one go, so it comes from a single state of the records.
int ClVNDevice::start_video(const VNNetPreviewParam& param)
{
    streamInfo info;
    {
        std::lock_guard<std::mutex> lock(m_dataLock);
        const std::size_t index = param.streamType;
        if (!m_bOnline.load() || index >= m_streamUris.size() || index >= std::size_t(kProfileSlots) ||
            m_capa.media.XAddr[0] == '\0') {
            return -1;
        }
        info.url = SearchDev::ServiceUrl(m_address, int(m_port), m_capa.media.XAddr);
        info.streamUri = m_streamUris[index];
        info.profile = m_profiles[index];
    }
    // The pointers in conn refer to the device's own strings, not to copies.
    VNNetConnectionParam conn{};
    conn.address = m_address.c_str();
    conn.port = m_port;
    conn.user = m_user.c_str();
    conn.password = m_password.c_str();
    // The device owns the stream through m_stream; a shared_ptr in the callback would close a
    // circle and keep both alive for good. If the device is already gone, the callback does
    // nothing.
    std::weak_ptr<ClVNDevice> weak = shared_from_this();
    std::shared_ptr<onvifStream> stream = onvifStream::create_stream(param, conn, info, [weak](int) {
        if (std::shared_ptr<ClVNDevice> device = weak.lock()) {
            device->reconnect();
        }
    });
    int number = 0;
    {
        // Kept before it starts: a logout that has taken the list refuses the start, one
        // that comes later finds the stream and stops it.
        std::lock_guard<std::mutex> lock(m_streamLock);
        if (m_streamsClosed || m_bStop.load()) {
            return -1;
        }
        number = ++s_seq;
        ONVIF_LOG("dev(%s:%d) index=%d start_video\n", m_address.c_str(), int(m_port), number);
        m_stream[number] = stream;
    }
    onvifStream::start_stream(stream);
    return number;
}

// An unknown number is ignored. The stream is stopped outside the lock and erased afterwards, so
// StreamCount still includes it while it stops. If logout takes the list in between, the erase
// finds nothing, which does no harm.
void ClVNDevice::stop_video(int number)
{
    std::shared_ptr<onvifStream> stream;
    {
        std::lock_guard<std::mutex> lock(m_streamLock);
        auto it = m_stream.find(number);
        if (it == m_stream.end()) {
            return;
        }
        stream = it->second;
    }
    ONVIF_LOG("dev(%s:%d) index=%d stop_video\n", m_address.c_str(), int(m_port), number);
    onvifStream::stop_stream(stream);
    std::lock_guard<std::mutex> lock(m_streamLock);
    m_stream.erase(number);
}

std::size_t ClVNDevice::StreamCount() const
{
    std::lock_guard<std::mutex> lock(m_streamLock);
    return m_stream.size();
}
