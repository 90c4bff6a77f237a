#ifndef VN_ONVIF_STREAM_CLIENT_H
#define VN_ONVIF_STREAM_CLIENT_H

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include "AacDepacketizer.h"
#include "HttpDigest.h"
#include "InterleaveDemux.h"
#include "NalDepacketizer.h"
#include "RtspResponse.h"
#include "RtspUrl.h"
#include "SdpDescription.h"
#include "onvifStream.h"

class StreamEvent;

// One RTSP session with a camera, made in the shared stream event loop: DESCRIBE, SETUP
// of every track with RTP over the RTSP connection, PLAY, a liveness tick every second
// with a SET_PARAMETER keep-alive after 20 ticks with progress, TEARDOWN at the close.
// The tick also runs while the session is being opened: a camera that leaves a request
// unanswered for four ticks is closed like one that stops sending frames. A
// 401 is answered once with Digest (or Basic) from the user name and password. RTP of
// video tracks is turned into NAL units, of audio tracks into frames, and handed to the
// owner; RTCP sender reports are answered with receiver reports, a BYE closes its track.
//
// Runs only on the loop thread. The owner is not owned: it cuts the link (stop_client)
// before it goes away. Every pending operation holds a shared reference to the client.
class streamClient : public std::enable_shared_from_this<streamClient> {
public:
    static constexpr unsigned kTickMs = 1000;
    static constexpr uint32_t kStallTicks = 3;      // the fourth tick without a frame closes
    static constexpr uint32_t kKeepAliveTicks = 20; // productive ticks between keep-alives
    static constexpr std::size_t kReadBytes = 65536;

    enum Cmd { kCmdIdle = 1, kCmdRunning = 2 };

    static std::shared_ptr<streamClient> createNew(std::shared_ptr<StreamEvent> loop, const std::string& uri,
                                                   const std::string& user, const std::string& password);
    ~streamClient();

    void set_owner(onvifStream* owner) { m_owner = owner; }
    void set_cmd(int cmd) { m_cmd = cmd; }
    // Connects and sends DESCRIBE.
    void sendDescribe();
    // The owner is stopping: no report, close now.
    void stop_client();

    // The request URL without user-info (for log lines).
    const std::string& url() const { return m_url.url; }

    // Process-wide count of keep-alives sent (loop thread only).
    static uint32_t s_keepAliveCount;

private:
    struct Track {
        vnonvif::SdpMedia media;
        std::string url;
        bool setUp = false;
        bool sinkOpen = false;
        bool video = false;
        uint8_t rtpChannel = 0;
        uint8_t codec = 0;       // video codec byte, or audio codec number
        std::unique_ptr<vnonvif::NalDepacketizer> nal;
        std::unique_ptr<vnonvif::AacDepacketizer> aac;
        // Timing: the wall clock at the first packet plus the RTP time since then.
        bool haveBase = false;
        uint32_t lastTimestamp = 0;
        int64_t unwrapped = 0;
        uint64_t baseUs = 0;
        uint64_t packetUs = 0;
        uint64_t streamTimeUs = 0; // last frame time, read by the liveness tick
        bool anyFrame = false;
        // Reception statistics for receiver reports.
        bool haveSeq = false;
        uint16_t baseSeq = 0;
        uint16_t maxSeq = 0;
        uint32_t cycles = 0;
        uint32_t received = 0;
        uint32_t sourceSsrc = 0;
        uint32_t lastSr = 0;
        int64_t lastSrAtMs = -1;
    };

    using ResponseHandler = void (streamClient::*)(const vnonvif::RtspResponse&);
    struct Pending {
        std::string method;
        std::string uri;
        std::string extraHeaders;
        ResponseHandler handler = nullptr;
        bool retried = false;
        std::size_t track = 0;
    };

    streamClient(std::shared_ptr<StreamEvent> loop, const std::string& user, const std::string& password);

    void onConnected();
    void startRead();
    void sendRequest(Pending pending);
    void write(std::vector<uint8_t> bytes);
    void writeNext();
    std::string authorization(const std::string& method, const std::string& uri);
    bool answerChallenge(const vnonvif::RtspResponse& response);

    void onResponse(vnonvif::RtspResponse&& response);
    void onPacket(uint8_t channel, const uint8_t* data, std::size_t size);
    void onRtp(Track& track, const uint8_t* data, std::size_t size);
    void onRtcp(Track& track, const uint8_t* data, std::size_t size);

    void handleDescribe(const vnonvif::RtspResponse& response);
    void setupNext();
    void handleSetup(const vnonvif::RtspResponse& response);
    void handlePlay(const vnonvif::RtspResponse& response);
    void handleKeepAlive(const vnonvif::RtspResponse& response);

    void scheduleTick();
    void stream_timerhandle();
    void closeTrack(std::size_t index);
    void close_stream();
    void shutdown();
    onvifStream::Ending ending() const;
    uint64_t trackTimeUs(Track& track, uint32_t timestamp);

    std::shared_ptr<StreamEvent> m_loop;
    boost::asio::ip::tcp::socket m_socket;
    boost::asio::ip::tcp::resolver m_resolver;
    boost::asio::steady_timer m_timer;
    bool m_timerPending = false;
    vnonvif::RtspUrl m_url;
    bool m_urlValid = false;
    std::string m_user;
    std::string m_password;
    std::string m_challenge; // the accepted WWW-Authenticate value
    bool m_basic = false;
    DigestContext m_digest;

    vnonvif::InterleaveDemux m_demux;
    std::vector<uint8_t> m_readBuf;
    std::deque<std::vector<uint8_t>> m_writeQueue;
    bool m_writing = false;
    bool m_closed = false;
    bool m_connected = false;

    int m_cseq = 0;
    std::map<int, Pending> m_pending;
    std::string m_session;
    std::string m_baseUrl;
    vnonvif::SdpDescription m_sdp;
    std::vector<Track> m_tracks;
    std::size_t m_nextTrack = 0;
    uint32_t m_ourSsrc = 0;

    double duration = 0;
    uint64_t m_lastTime = 0;
    uint32_t m_stallCount = 0;
    uint32_t m_tickCount = 0;
    int m_cmd = kCmdIdle;
    bool m_playing = false;  // PLAY answered
    bool m_refused = false;  // the camera refused the credentials
    uint32_t m_waitTicks = 0; // ticks without an answer before PLAY
    onvifStream* m_owner = nullptr;
};

#endif
