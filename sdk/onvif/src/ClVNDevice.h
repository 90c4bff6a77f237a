#ifndef VN_ONVIF_CL_VN_DEVICE_H
#define VN_ONVIF_CL_VN_DEVICE_H

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "SyncEvent.h"
#include "VNNet.h"
#include "VNOnvif.h"

#include "CVNPTZ.h"
#include "OnvifRecords.h"
#include "SystemTimeRecord.h"

class CVNParamBase;
class onvifStream;
class VNAlarm;
struct tt__Capabilities;
struct _trt__GetProfilesResponse;
struct _tr2__GetProfilesResponse;

// One ONVIF camera logged in by the caller. Learns the service addresses from
// GetCapabilities, reads the media profiles and their stream URIs (and the Media2 profiles
// where the camera has that service), reports its state with the device network SDK's
// connection status codes and keeps retrying while the camera is away.
//
// Threads: the session loop runs on a thread of its own and makes every SOAP request;
// set_params, stop and every status callback run on the SDK's I/O service worker. The
// flags are atomics; the callbacks in m_connParam are touched only on the I/O worker.
// Always held by shared pointers; the device list, the session thread and every posted
// handler own it.
class ClVNDevice : public std::enable_shared_from_this<ClVNDevice> {
public:
    static constexpr std::size_t kSessionStackBytes = 1048576;

    struct Capabilities {
        Analytics_capa_s analytics;
        Device_capa_s device;
        Events_capa_s events;
        Imaging_capa_s imaging;
        Media_capa_s media;
        PTZ_capa_s ptz;
        Media2_capa_s media2;
    };

    ~ClVNDevice();

    // Creates the session and starts its work asynchronously; the login's progress
    // arrives through the request's status callback.
    static std::shared_ptr<ClVNDevice> login(const VNNetConnectionParam& param);
    // Stops the previews the session still has, then the session on the I/O worker; returns
    // once no status callback of it is running or can start; releases the caller's pointer.
    static void logout(std::shared_ptr<ClVNDevice>& device);

    // The entry a preview stream calls when the camera no longer answers its SOAP requests:
    // reports 2 and starts a login attempt, at once unless the last attempt began less than a
    // login period ago.
    void reconnect();
    // Starts a preview of the profile at the request's stream type; its number (1 or more,
    // unique in the process), or -1 when the device is not online, is stopping or has no
    // such stream.
    int start_video(const VNNetPreviewParam& param);
    // Stops the preview with that number and waits until it has stopped.
    void stop_video(int number);
    // Number of previews running (tests).
    std::size_t StreamCount() const;

    // 1 while the device is logged in.
    int Subscribe_alarmCtrl() const { return m_bOnline.load(); }
    // 1 when the login user could read the camera's user list at the last login.
    int UserListReadable() const { return m_bUserParam.load(); }

    // Asks the camera for the snapshot URI of the stream's profile (the second, else the
    // first) and starts its download into the request's picture path: 1 when started. The
    // file is written later, on the HTTP client's thread, and only with a whole picture.
    int SnapShot(const VNNetDevCaptureParam* param);
    // The download's result: writes the picture unless the session is stopping.
    void picture_callback(const std::vector<uint8_t>& bytes, const std::string& path);

    // Parameter requests with the device network SDK's records: the mapper of the type
    // code reads or writes the camera's settings. 1 on success, 0 for a failure, an
    // unknown type, a device that is not online or one without the service the type uses.
    int QueryParam(const VNNetQueryParamParam* param);
    int QueryParamEx(const VNNetQueryParamParamEx* param);
    int SetParam(const VNNetSetParamParam* param);
    int RemoteTest(const VNNetRemoteTestParam* param);
    // PTZ, zoom, focus, preset and tour commands with the device network SDK's codes, on
    // the caller's thread: 1 when the camera accepted the command, 0 otherwise.
    int PTZControl(uint32_t command, const PTZControlReq* request);
    // The configuration pages the camera supports; false, record untouched, when offline.
    bool GetDevPages(ONVIF_PAGE_S& pages) const;
    // The session keeps no presets: 1, the list left as it was.
    int GetPresets(NVC_PTZ_Preset_s* presets, uint32_t count) const;

    // Copies for the caller and for tests; taken under the data lock.
    std::vector<std::string> StreamUris() const;
    Profile_info_s Profile(int index) const;
    Capabilities Caps() const;

    // Sessions whose loop thread has not ended yet, and a wait for none (tests, shutdown).
    static int LiveSessions();
    static bool WaitSessionsEnded(unsigned timeoutMs);

    // A session that was never started, for the tests of the answer readers below.
    static std::shared_ptr<ClVNDevice> CreateIdle();

    // Readers of the login answers: copy what the answer carries into the session's
    // records; absent elements leave their fields as they are.
    void get_Caps(const tt__Capabilities& caps);
    void get_MediaProfiles(const _trt__GetProfilesResponse& answer);
    void get_Media2Profiles(const _tr2__GetProfilesResponse& answer);

private:
    ClVNDevice() = default;

    void set_params();
    void stop();
    void start_connect();
    void notify(int code);
    void msgCallback(int code);

    // One login attempt; false when the session is stopping and the loop must end.
    bool login_attempt();
    // With the Device capability: whether the login user may read the user list.
    void probe_users();
    bool get_mediaConfig();
    bool get_media2Config();
    void push_time();

    std::string DeviceServiceUrl() const;
    // The mapper of a type code for one operation, initialised on its service and
    // profile; null when the request cannot be served.
    std::unique_ptr<CVNParamBase> MakeMapper(uint32_t type, unsigned slot);
    static std::unique_ptr<CVNParamBase> MakeRemoteTest(uint32_t testType);
    const char* ServiceAddress(int service) const; // under m_dataLock

    static void SessionEnded();

    std::atomic<uint8_t> m_bStop{0};
    std::atomic<uint8_t> m_bNeedLogin{1};
    std::atomic<uint8_t> m_bOnline{0};
    std::atomic<uint8_t> m_bAuthFault{0};
    std::atomic<uint8_t> m_bUserParam{0};
    CSyncEvent m_event{false, false};

    std::string m_address;
    std::string m_user;
    std::string m_password;
    uint32_t m_port = 0;
    VNNetConnectionParam m_connParam{}; // callbacks read and cleared on the I/O worker only

    mutable std::mutex m_dataLock; // guards m_capa, m_profiles and m_streamUris
    Capabilities m_capa{};
    Profile_info_s m_profiles[kProfileSlots]{};
    std::vector<std::string> m_streamUris;

    vnonvif::VNNet_SysTemDateAndTime_s m_timeParam{}; // session thread only

    // Running previews by number. Streams are stopped outside the lock: a stop waits for
    // the I/O worker, whose status handling takes the lock.
    mutable std::mutex m_streamLock;
    std::map<int, std::shared_ptr<onvifStream>> m_stream;
    bool m_streamsClosed = false; // logout has taken the list; no preview starts any more
    static std::atomic<int> s_seq; // the last stream number handed out

    // Points the PTZ object at the service URL (the PTZ or the Imaging one) with the login
    // data, the capability records and the first profile. Called with m_ptzLock held.
    void init_ptz(const std::string& endpoint);
    // PTZ set-up after a login, on the session thread.
    void ptz_after_login();

    // The PTZ object and the copy of the capability records it points at. The lock is
    // held over a whole command (its SOAP requests included) so that the set-up after a
    // login never changes the object under a running command; no callback is called
    // while it is held.
    std::mutex m_ptzLock;
    std::unique_ptr<CVNPTZ> m_ptz{new CVNPTZ};
    Capabilities m_ptzCapa{};
    // Event subscription, created with the session. Its cycles run on the session thread;
    // init follows each login on the I/O worker.
    std::shared_ptr<VNAlarm> m_alarm;

public:
    // The session's event subscription (tests).
    std::shared_ptr<VNAlarm> Alarm() const { return m_alarm; }
};

#endif
