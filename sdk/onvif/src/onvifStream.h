#ifndef VN_ONVIF_ONVIF_STREAM_H
#define VN_ONVIF_ONVIF_STREAM_H

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include <boost/asio/steady_timer.hpp>

#include "VNNet.h"

#include "FrameAssembler.h"
#include "OnvifRecords.h"
#include "OnvifTiming.h"
#include "SyncEvent.h"

class StreamEvent;
class streamClient;

// What the device session gives a stream: the Media service URL, the RTSP URI of the
// profile and the profile record the encoder query needs.
struct streamInfo {
    std::string url;
    std::string streamUri;
    Profile_info_s profile{};
};

// One live stream of an ONVIF camera: reads the profile's encoder settings, plays the
// RTSP URI in the shared stream event loop and hands every access unit and audio frame
// with the 40-byte frame head to the caller's data callback; progress goes to the status
// callback as preview status codes (201 opening, 202 playing, 203 unusable data, 204
// closed). A closed stream opens a new RTSP client of its own after a back-off (1 s,
// doubling up to the login period, back to 1 s after a client that played; the login period
// at once when the camera refused the RTSP credentials), so a camera whose SOAP service
// answers is not logged in again for its media. Only when the restart's encoder query
// fails does the stream ask the device session to reconnect; the session restarts it after
// the new login.
//
// Threads: the caller starts and stops; set_params, get_stream, stop and both caller
// callbacks run on the I/O service; the RTSP client, the assembly and stop_process run
// on the stream loop; the encoder query on a thread of its own per start. Held by shared
// pointers: the device session, every posted job and the loop registration own it.
class onvifStream : public std::enable_shared_from_this<onvifStream> {
public:
    static constexpr std::size_t kStartStackBytes = 1048576;

    ~onvifStream();

    static constexpr unsigned kFirstRetryMs = 1000;
    static constexpr unsigned kLoginPeriodMs = OnvifTiming::kSessionWaitMs;

    // How an RTSP client ended: it had played (PLAY answered and media arrived), the camera
    // refused the credentials (401), or it failed otherwise.
    enum class Ending { kFailed, kPlayed, kRefused };

    // Makes a stream that is not started yet; `reconnect` is the device session's entry for
    // a stream whose camera no longer answers SOAP.
    static std::shared_ptr<onvifStream> create_stream(const VNNetPreviewParam& previewParam,
                                                      const VNNetConnectionParam& connParam, const streamInfo& info,
                                                      std::function<void(int)> reconnect);
    // Starts a stream made by create_stream (on the I/O service; a stopped one stays still).
    static void start_stream(const std::shared_ptr<onvifStream>& stream);
    // Runs stop on the I/O service and waits for it; empties the pointer.
    static void stop_stream(std::shared_ptr<onvifStream>& stream);

    // Starts a thread that reads the encoder settings and then opens the RTSP session.
    void start_connect(bool flag);
    bool streamReconnect() const { return m_streamReconnect.load() != 0; }

    // The shared stream loop, set by VNOnvifInit and cleared by VNOnvifRelease.
    static std::shared_ptr<StreamEvent> EventStream();
    static void SetEventStream(std::shared_ptr<StreamEvent> loop);

    // For the RTSP client, on the loop thread.
    vnonvif::FrameAssembler& assembler() { return m_assembler; }
    void notify(int code);
    void client_closed(streamClient* client, bool report, Ending ending);

    uint32_t funId() const { return m_funID.load(); }

private:
    onvifStream();

    void set_params();
    void start();
    // The RTSP client closed with a report: 204, then a new client after the back-off.
    void closed(Ending ending);
    void restart_after(unsigned milliseconds);
    // The restart's encoder query failed: the device session logs in again first.
    void ask_device();
    void get_stream();
    void open_client();
    void msgCallback(int code, bool evenUnregistered = false);
    void notifyData(const std::vector<uint8_t>& frame);
    void stop();
    void stop_process();

    static std::mutex s_eventLock;
    static std::shared_ptr<StreamEvent> s_eventStream;

    std::atomic<uint32_t> m_funID{0};
    std::string m_url;
    std::string m_streamUri;
    Profile_info_s m_profile{};
    VNNetPreviewParam m_previewParam{};
    std::string m_address;
    uint32_t m_port = 0;
    std::string m_user;
    std::string m_password;

    vnonvif::FrameAssembler m_assembler; // loop thread
    std::atomic<uint8_t> m_streamReconnect{0};
    std::atomic<uint8_t> m_stopped{0};
    std::atomic<bool> m_started{false}; // a settings query has succeeded once
    CSyncEvent m_event{false, false};
    std::function<void(int)> m_mainReconn; // set before the start; called on the I/O thread
    unsigned m_retryMs = kFirstRetryMs;    // the next back-off (unscaled); I/O thread
    boost::asio::steady_timer m_retryTimer; // I/O thread
    std::shared_ptr<streamClient> m_rtspClient; // loop thread
};

#endif
