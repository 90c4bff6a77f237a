/*
 * Plays one RTSP URI over a single TCP connection and passes the media to the owning stream's
 * frame assembler. Resolving and connecting lead to DESCRIBE, one SETUP per usable track and then
 * PLAY; each answer is matched by CSeq to its pending request, whose handler sends the next one.
 * After that the demultiplexer splits the incoming bytes into RTSP answers and interleaved
 * packets, and RTP goes through a per-track depacketiser to the assembler. A repeating timer
 * closes a connection that stops answering or whose first track stops advancing. Nothing here
 * takes a lock, so calls must stay on the loop thread; pending handlers keep the client alive
 * through a shared pointer.
 */
#include "streamClient.h"

#include <chrono>
#include <cstring>
#include <random>
#include <strings.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/write.hpp>

#include "FrameAssembler.h"
#include "H264Depacketizer.h"
#include "H265Depacketizer.h"
#include "OnvifLog.h"
#include "OnvifTiming.h"
#include "RtcpReport.h"
#include "RtpPacket.h"
#include "StreamEvent.h"
#include "VNBase64.h"
#include "onvifStream.h"

// Shared by all clients and used for the keep-alive log line.
uint32_t streamClient::s_keepAliveCount = 0;

using vnonvif::RtspResponse;
using vnonvif::RtspUrl;
using vnonvif::SdpDescription;
using vnonvif::SdpMedia;

namespace {

constexpr const char* kUserAgent = "test";
constexpr int kStatusUnauthorized = 401;
constexpr uint64_t kUsPerSecond = 1000000;

bool IsSuccess(int status)
{
    return status >= 200 && status < 300;
}

// Read once per track, as the base in trackTimeUs. Later times follow the RTP timestamps, so a
// system clock change during play does not make the stream time jump.
uint64_t WallClockUs()
{
    return uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count());
}

int64_t SteadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// "interleaved=4-5" in a Transport header; -1 when absent.
int InterleavedChannel(const std::string& transport)
{
    const char* key = "interleaved=";
    const std::size_t at = transport.find(key);
    if (at == std::string::npos) {
        return -1;
    }
    int value = 0;
    std::size_t i = at + std::strlen(key);
    const std::size_t start = i;
    // Three digits at most, so the value cannot overflow.
    for (; i < transport.size() && transport[i] >= '0' && transport[i] <= '9' && i - start < 3; ++i) {
        value = value * 10 + (transport[i] - '0');
    }
    // 254 is the highest RTP channel accepted because RTCP uses the next one, and 255 is the last
    // number that fits the one-byte channel field. "interleaved=4-5" gives 4.
    return i == start || value > 254 ? -1 : value;
}

// The session id of a Session header, without its parameters.
std::string SessionId(const std::string& header)
{
    const std::size_t semicolon = header.find(';');
    // Without a semicolon find returns npos and substr takes the whole header.
    // "12345678;timeout=60" gives "12345678".
    std::string id = header.substr(0, semicolon);
    while (!id.empty() && (id.back() == ' ' || id.back() == '\t')) {
        id.pop_back();
    }
    return id;
}

// Reads a decimal format parameter. A missing, empty or signed value, or one with another
// non-digit, gives the fallback; the limit of six digits keeps the result at or below 999999, so
// the sum below cannot overflow.
int FmtpInt(const SdpMedia& m, const char* key, int fallback)
{
    auto it = m.fmtp.find(key);
    if (it == m.fmtp.end() || it->second.empty() || it->second.size() > 6) {
        return fallback;
    }
    int value = 0;
    for (char c : it->second) {
        if (c < '0' || c > '9') {
            return fallback;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

std::shared_ptr<streamClient> streamClient::createNew(std::shared_ptr<StreamEvent> loop, const std::string& uri,
                                                      const std::string& user, const std::string& password)
{
    std::shared_ptr<streamClient> client(new streamClient(std::move(loop), user, password));
    // A bad URI is only remembered here. The caller still gets a client, and sendDescribe turns
    // the failure into an ordinary close.
    client->m_urlValid = client->m_url.Parse(uri);
    if (client->m_urlValid) {
        // Credentials written into the URI serve when the device session has none.
        if (client->m_user.empty() && !client->m_url.user.empty()) {
            client->m_user = client->m_url.user;
            client->m_password = client->m_url.password;
        }
        client->m_baseUrl = client->m_url.url;
    }
    return client;
}

// The demultiplexer callbacks may hold a bare `this`: they run inside Feed, which startRead calls
// from a handler that owns a shared pointer to the client.
streamClient::streamClient(std::shared_ptr<StreamEvent> loop, const std::string& user, const std::string& password)
    : m_loop(std::move(loop)),
      m_socket(m_loop->context()),
      m_resolver(m_loop->context()),
      m_timer(m_loop->context()),
      m_user(user),
      m_password(password),
      m_demux([this](RtspResponse&& r) { onResponse(std::move(r)); },
              [this](uint8_t channel, const uint8_t* data, std::size_t size) { onPacket(channel, data, size); }),
      m_readBuf(kReadBytes)
{
    std::random_device random;
    // Identifies this receiver in the reports sent by onRtcp; RTP asks for a random value so that
    // participants do not collide.
    m_ourSsrc = random();
}

streamClient::~streamClient()
{
    ONVIF_LOG("delete streamClient %p\n", static_cast<void*>(this));
}

// Starts the chain of resolve, connect and DESCRIBE. The timer starts first, so a lookup or
// connect that hangs is also ended by stream_timerhandle. Needs a client already held by a shared
// pointer.
void streamClient::sendDescribe()
{
    if (!m_urlValid) {
        ONVIF_LOG("Failed to get a SDP description: %s \n", "bad stream URI");
        // Reported from the loop, after the caller has finished its own step.
        std::shared_ptr<streamClient> self = shared_from_this();
        boost::asio::post(m_loop->context(), [self] { self->close_stream(); });
        return;
    }
    std::shared_ptr<streamClient> self = shared_from_this();
    // Must be set before scheduleTick, which does nothing while the interval is zero or less.
    duration = 1.0;
    scheduleTick();
    m_resolver.async_resolve(m_url.host, std::to_string(m_url.port),
                             [self](const boost::system::error_code& ec,
                                    boost::asio::ip::tcp::resolver::results_type results) {
                                 // A completion may already be queued when the client closes.
                                 // Without this test a successful lookup would go on to connect a
                                 // closed client.
                                 if (self->m_closed) {
                                     return;
                                 }
                                 if (ec) {
                                     ONVIF_LOG("Failed to get a SDP description: %s \n", ec.message().c_str());
                                     self->close_stream();
                                     return;
                                 }
                                 boost::asio::async_connect(
                                     self->m_socket, results,
                                     [self](const boost::system::error_code& ec2, const boost::asio::ip::tcp::endpoint&) {
                                         if (self->m_closed) {
                                             return;
                                         }
                                         if (ec2) {
                                             ONVIF_LOG("Failed to get a SDP description: %s \n", ec2.message().c_str());
                                             self->close_stream();
                                             return;
                                         }
                                         self->onConnected();
                                     });
                             });
}

void streamClient::onConnected()
{
    // Has to come before the DESCRIBE, since write drops everything while this is false.
    m_connected = true;
    boost::system::error_code ignored;
    m_socket.set_option(boost::asio::ip::tcp::no_delay(true), ignored);
    startRead();
    Pending describe;
    describe.method = "DESCRIBE";
    describe.uri = m_url.url;
    describe.extraHeaders = "Accept: application/sdp\r\n";
    describe.handler = &streamClient::handleDescribe;
    sendRequest(std::move(describe));
}

// Keeps exactly one read outstanding: m_readBuf is reused, so the next read starts only after Feed
// has taken the bytes.
void streamClient::startRead()
{
    std::shared_ptr<streamClient> self = shared_from_this();
    m_socket.async_read_some(boost::asio::buffer(m_readBuf),
                             [self](const boost::system::error_code& ec, std::size_t bytes) {
                                 if (self->m_closed) {
                                     return;
                                 }
                                 if (ec) {
                                     ONVIF_LOG("dev rtsp connection ended: %s\n", ec.message().c_str());
                                     self->close_stream();
                                     return;
                                 }
                                 if (!self->m_demux.Feed(self->m_readBuf.data(), bytes)) {
                                     ONVIF_LOG("malformed RTSP answer from %s\n", self->m_url.url.c_str());
                                     self->close_stream();
                                     return;
                                 }
                                 // Feed runs the response and packet handlers, and any of them may
                                 // have closed the client.
                                 if (!self->m_closed) {
                                     self->startRead();
                                 }
                             });
}

// Builds the Authorization value anew for each request, because a Digest answer covers the method
// and the URI. It stays empty until answerChallenge has stored a challenge, so the first request
// goes out without credentials.
std::string streamClient::authorization(const std::string& method, const std::string& uri)
{
    if (m_challenge.empty()) {
        return std::string();
    }
    if (m_basic) {
        const std::string pair = m_user + ":" + m_password;
        // Four characters for every three bytes begun, plus the terminating zero: a 10-byte pair
        // needs (10 + 2) / 3 * 4 + 1 = 17.
        std::vector<char> text((pair.size() + 2) / 3 * 4 + 1);
        CVNBase64::base64_bits_to_64(text.data(), reinterpret_cast<const unsigned char*>(pair.data()), pair.size());
        return std::string("Basic ") + text.data();
    }
    std::string value;
    m_digest.clear();
    if (challenge2auth(m_challenge, m_user, m_password, m_url.host, uri, method, value, m_digest) != 1) {
        return std::string();
    }
    return value;
}

// Chooses the challenge that later requests will answer. Any usable Digest wins over Basic,
// wherever it stands among the headers; false means there is no user name or no scheme that can be
// answered, and onResponse then treats the 401 as final.
bool streamClient::answerChallenge(const RtspResponse& response)
{
    if (m_user.empty()) {
        return false;
    }
    const std::vector<std::string> challenges = response.Headers("WWW-Authenticate");
    for (const std::string& c : challenges) {
        if (strncasecmp(c.c_str(), "Digest", 6) == 0) {
            DigestContext probe;
            std::string value;
            // A trial run: the computed value is thrown away, and only whether this challenge can
            // be answered matters. authorization computes the real one per request.
            if (challenge2auth(c, m_user, m_password, m_url.host, m_url.url, "DESCRIBE", value, probe) == 1) {
                m_challenge = c;
                m_basic = false;
                return true;
            }
        }
    }
    for (const std::string& c : challenges) {
        if (strncasecmp(c.c_str(), "Basic", 5) == 0) {
            m_challenge = c;
            m_basic = true;
            return true;
        }
    }
    return false;
}

// Numbers the request, adds credentials and session, and files it under its CSeq for onResponse. A
// retried request passes through here again and so gets a new CSeq and a fresh Authorization.
void streamClient::sendRequest(Pending pending)
{
    const int cseq = ++m_cseq;
    std::string text = pending.method + " " + pending.uri + " RTSP/1.0\r\n";
    text += "CSeq: " + std::to_string(cseq) + "\r\n";
    text += std::string("User-Agent: ") + kUserAgent + "\r\n";
    const std::string auth = authorization(pending.method, pending.uri);
    if (!auth.empty()) {
        text += "Authorization: " + auth + "\r\n";
    }
    if (!m_session.empty() && pending.method != "DESCRIBE") {
        text += "Session: " + m_session + "\r\n";
    }
    text += pending.extraHeaders;
    text += "\r\n";
    // The move comes last because the text above is built from `pending`; the entry is in place
    // before any byte is sent.
    m_pending[cseq] = std::move(pending);
    write(std::vector<uint8_t>(text.begin(), text.end()));
}

// Queues bytes for sending, for both RTSP requests and binary RTCP frames. Asio does not allow
// overlapping async_write calls on one socket, so only an idle queue starts a write and otherwise
// writeNext picks the entry up.
void streamClient::write(std::vector<uint8_t> bytes)
{
    if (m_closed || !m_connected || !m_socket.is_open()) {
        return;
    }
    m_writeQueue.push_back(std::move(bytes));
    if (!m_writing) {
        writeNext();
    }
}

void streamClient::writeNext()
{
    if (m_writeQueue.empty()) {
        m_writing = false;
        // A client that closed while data was still queued has now sent it, the TEARDOWN included,
        // so the socket can go.
        if (m_closed) {
            shutdown();
        }
        return;
    }
    m_writing = true;
    std::shared_ptr<streamClient> self = shared_from_this();
    // The buffer points into the front entry, which therefore stays in the queue until the
    // completion handler pops it.
    boost::asio::async_write(m_socket, boost::asio::buffer(m_writeQueue.front()),
                             [self](const boost::system::error_code& ec, std::size_t) {
                                 self->m_writeQueue.pop_front();
                                 if (ec) {
                                     // After a failed write the remaining entries are dropped, so
                                     // the next call finds the queue empty and marks the writer
                                     // idle.
                                     self->m_writeQueue.clear();
                                 }
                                 self->writeNext();
                             });
}

void streamClient::onResponse(RtspResponse&& response)
{
    // Any answer proves that the camera is alive, even one whose CSeq matches no pending request.
    m_waitTicks = 0;
    auto it = m_pending.find(response.CSeq());
    if (it == m_pending.end()) {
        return;
    }
    Pending pending = std::move(it->second);
    // Erased before the handler runs, because handlers send further requests and so add to this
    // map.
    m_pending.erase(it);
    if (response.status == kStatusUnauthorized && !pending.retried && answerChallenge(response)) {
        // Allows one repeat per request; without the flag wrong credentials would loop on 401
        // forever.
        pending.retried = true;
        sendRequest(std::move(pending));
        return;
    }
    // A second 401, or one that cannot be answered: the credentials are wrong.
    m_refused = m_refused || response.status == kStatusUnauthorized;
    if (pending.handler != nullptr) {
        if (pending.handler == &streamClient::handleSetup) {
            // Handlers receive only the response, so the track index travels in m_nextTrack. For
            // track 0, setupNext has left 1 there; this puts 0 back, and handleSetup reads it and
            // sets 1 again.
            m_nextTrack = pending.track;
        }
        (this->*pending.handler)(response);
    }
}

// Turns the SDP into the track list and starts the SETUP sequence. The base for relative control
// URLs is Content-Base, else Content-Location, else the URL that was asked for.
void streamClient::handleDescribe(const RtspResponse& response)
{
    if (!IsSuccess(response.status)) {
        ONVIF_LOG("Failed to get a SDP description: %d %s \n", response.status, response.reason.c_str());
        close_stream();
        return;
    }
    ONVIF_LOG("Got a SDP description:%s \n", response.body.c_str());
    const std::string base = response.Header("Content-Base");
    const std::string location = response.Header("Content-Location");
    if (!base.empty()) {
        m_baseUrl = base;
    } else if (!location.empty()) {
        m_baseUrl = location;
    }
    // A base that carries user-info is used without it.
    RtspUrl baseUrl;
    if (baseUrl.Parse(m_baseUrl)) {
        m_baseUrl = baseUrl.url;
    }
    if (!m_sdp.Parse(response.body)) {
        ONVIF_LOG("This session has no media subsessions (i.e., no \"m=\" lines)\n");
        close_stream();
        return;
    }
    // Control URLs resolve in two steps: the session's against the base, then each track's against
    // the result.
    const std::string sessionBase = m_sdp.control.empty() ? m_baseUrl : RtspUrl::Resolve(m_baseUrl, m_sdp.control);
    m_tracks.clear();
    // One entry per SDP media, in the same order. Track indexes are kept in pending requests and
    // callbacks, so the list must not be reordered or resized while the session runs.
    m_tracks.resize(m_sdp.media.size());
    for (std::size_t i = 0; i < m_sdp.media.size(); ++i) {
        m_tracks[i].media = m_sdp.media[i];
        m_tracks[i].url = RtspUrl::Resolve(sessionBase, m_sdp.media[i].control);
    }
    m_nextTrack = 0;
    setupNext();
}

// Sends the SETUP for the next usable track and returns; its answer leads back here through
// handleSetup, so only one SETUP is open at a time. With no track left it sends PLAY.
void streamClient::setupNext()
{
    while (m_nextTrack < m_tracks.size()) {
        const std::size_t index = m_nextTrack++;
        Track& t = m_tracks[index];
        // The prefix test also accepts profiles such as RTP/AVPF. A skipped track keeps its place
        // in the list but never gets setUp.
        if (t.media.payloadType < 0 || t.media.protocol.compare(0, 7, "RTP/AVP") != 0) {
            ONVIF_LOG("Failed to initiate the %s \n", t.media.medium.c_str());
            continue;
        }
        // Each track asks for a pair of channels, even for RTP and odd for RTCP: track 0 gets 0-1,
        // track 1 gets 2-3.
        const uint8_t channel = uint8_t(index * 2);
        ONVIF_LOG("client ports:%d  listen ports:%d \n", channel, channel + 1);
        Pending setup;
        setup.method = "SETUP";
        setup.uri = t.url;
        setup.extraHeaders = "Transport: RTP/AVP/TCP;unicast;interleaved=" + std::to_string(channel) + "-" +
                             std::to_string(channel + 1) + "\r\n";
        setup.handler = &streamClient::handleSetup;
        setup.track = index;
        sendRequest(std::move(setup));
        return;
    }
    // Every track tried: play the whole session.
    duration = 1.0;
    Pending play;
    play.method = "PLAY";
    // PLAY goes to the session's control URL, not to a track's, so one request starts all the
    // tracks that were set up.
    play.uri = m_sdp.control.empty() ? m_baseUrl : RtspUrl::Resolve(m_baseUrl, m_sdp.control);
    play.extraHeaders = "Range: npt=0.000-\r\nScale: 1.000000\r\n";
    play.handler = &streamClient::handlePlay;
    sendRequest(std::move(play));
}

// Records the session id and channel, builds the depacketiser the codec needs and moves on to the
// next track. A refused SETUP costs only that track.
void streamClient::handleSetup(const RtspResponse& response)
{
    const std::size_t index = m_nextTrack;
    m_nextTrack = index + 1;
    if (index >= m_tracks.size()) {
        setupNext();
        return;
    }
    Track& t = m_tracks[index];
    if (!IsSuccess(response.status)) {
        ONVIF_LOG("Failed to set up the subsession: %d %s \n", response.status, response.reason.c_str());
        setupNext();
        return;
    }
    const std::string session = SessionId(response.Header("Session"));
    // An answer without a Session header leaves the id from an earlier SETUP in use.
    if (!session.empty()) {
        m_session = session;
    }
    const int channel = InterleavedChannel(response.Header("Transport"));
    // The channel the camera names wins over the one requested, since that is where its packets
    // will arrive.
    t.rtpChannel = channel >= 0 ? uint8_t(channel) : uint8_t(index * 2);
    ONVIF_LOG("client ports %d listen port %d \n", t.rtpChannel, t.rtpChannel + 1);
    // setUp stays true for the life of the track and routes its packets; sinkOpen ends with a BYE
    // or the close.
    t.setUp = true;
    t.sinkOpen = true;
    const SdpMedia& m = t.media;
    if (m.medium == "video") {
        t.video = true;
        if (m.codec == "H264" || m.codec == "H265") {
            // The depacketiser lives inside this client, so `this` outlives it.
            auto sink = [this](const uint8_t* unit, std::size_t size) {
                if (m_owner != nullptr) {
                    m_owner->assembler().AddUnit(unit, size);
                }
            };
            if (m.codec == "H264") {
                t.codec = vnonvif::FrameAssembler::kCodecH264;
                t.nal.reset(new vnonvif::H264Depacketizer(sink));
            } else {
                t.codec = vnonvif::FrameAssembler::kCodecH265;
                auto* h265 = new vnonvif::H265Depacketizer(sink);
                // In H.265 over RTP a value above 0 means the payloads carry decoding order
                // numbers, which the depacketiser must then expect.
                h265->SetDonPresent(FmtpInt(m, "sprop-max-don-diff", 0) > 0);
                t.nal.reset(h265);
            }
            if (m_owner != nullptr) {
                // Hands over the parameter sets from the SDP before PLAY, so the assembler has
                // them before the first packet.
                m_owner->assembler().SetVideoTrack(t.codec, m.width, m.height, m.frameRate & 0xff,
                                                   SdpDescription::ParameterSets(m));
            }
        } else {
            // The track keeps no depacketiser; onRtp still counts its packets and follows its time
            // but delivers nothing.
            ONVIF_LOG("unprocess type :%s \n", m.codec.c_str());
        }
    } else if (m.medium == "audio") {
        t.codec = vnonvif::FrameAssembler::AudioCodecOf(m.codec);
        if (strcasecmp(m.codec.c_str(), "MPEG4-GENERIC") == 0) {
            // The callback looks the track up by index on each call, so it passes on the packetUs
            // that onRtp set for the current packet.
            const std::size_t trackIndex = index;
            t.aac.reset(new vnonvif::AacDepacketizer([this, trackIndex](const uint8_t* unit, std::size_t size) {
                if (m_owner != nullptr) {
                    m_owner->assembler().AddAudio(m_tracks[trackIndex].codec, unit, size,
                                                  m_tracks[trackIndex].packetUs);
                }
            }));
            // The fallbacks 13 and 3 add up to a 16-bit header per AAC unit when the SDP leaves
            // the sizes out.
            t.aac->SetHeaderSizes(FmtpInt(m, "sizelength", 13), FmtpInt(m, "indexlength", 3),
                                  FmtpInt(m, "indexdeltalength", 3));
        }
    }
    setupNext();
}

void streamClient::handlePlay(const RtspResponse& response)
{
    if (!IsSuccess(response.status)) {
        ONVIF_LOG("Failed to start playing session: %d %s \n", response.status, response.reason.c_str());
        close_stream();
        return;
    }
    // Switches stream_timerhandle from waiting for answers to watching the media time.
    m_playing = true;
    scheduleTick(); // the first liveness tick one interval after the answer
    ONVIF_LOG("create stream_timerhandle =%0x \n", 1u);
    if (m_owner != nullptr) {
        m_owner->notify(VNNetMsgPreviewOpenStreamSuccess);
    }
}

// The status is only logged, so a camera that rejects the request goes on playing.
void streamClient::handleKeepAlive(const RtspResponse& response)
{
    ONVIF_LOG("process_heart resultCode=%d rtspClient=%p\n", response.status, static_cast<void*>(this));
}

// Arms the timer for one tick. `duration` is both the interval, in units of kTickMs, and the off
// switch: 0 stops the ticking.
void streamClient::scheduleTick()
{
    if (duration <= 0 || m_closed) {
        return;
    }
    // Setting a new expiry cancels a wait still pending; its handler then ends with an error, so a
    // second call moves the tick instead of adding one.
    m_timer.expires_after(std::chrono::milliseconds(OnvifTiming::Ms(unsigned(duration * kTickMs))));
    m_timerPending = true;
    std::shared_ptr<streamClient> self = shared_from_this();
    m_timer.async_wait([self](const boost::system::error_code& ec) {
        self->m_timerPending = false;
        if (ec || self->m_closed) {
            return;
        }
        self->stream_timerhandle();
    });
}

// Watches the connection in two phases. Before PLAY is answered it counts ticks since the last
// RTSP answer; afterwards it counts ticks in which the first track's media time stood still. In
// both phases kStallTicks silent ticks are tolerated and the next one closes the client.
void streamClient::stream_timerhandle()
{
    if (!m_playing) {
        if (++m_waitTicks > kStallTicks) {
            ONVIF_LOG("no answer from %s\n", m_url.url.c_str());
            // Must precede close_stream, which reads it to decide whether the owner is asked to
            // report the end.
            m_cmd = kCmdRunning;
            duration = 0;
            close_stream();
            return;
        }
        scheduleTick();
        return;
    }
    if (m_tracks.empty() || !m_tracks[0].sinkOpen) {
        // Without a sink on the first track nothing is watched.
        scheduleTick();
        return;
    }
    // This time comes from the RTP timestamps, so packets that keep repeating one timestamp also
    // count as a stall.
    const uint64_t now = m_tracks[0].streamTimeUs;
    if (now == m_lastTime) {
        if (m_stallCount >= kStallTicks) {
            m_stallCount = 0;
            m_tickCount = 0;
            m_cmd = kCmdRunning;
            duration = 0;
            close_stream();
            return;
        }
        ++m_stallCount;
    } else {
        m_lastTime = now;
        m_stallCount = 0;
        // Only ticks with progress count towards the keep-alive, so none is sent while the media
        // stands still.
        if (++m_tickCount >= kKeepAliveTicks) {
            m_tickCount = 0;
            Pending keepAlive;
            keepAlive.method = "SET_PARAMETER";
            keepAlive.uri = m_baseUrl;
            keepAlive.handler = &streamClient::handleKeepAlive;
            sendRequest(std::move(keepAlive));
            ONVIF_LOG("send msg r:%d count:%u\n", m_cseq, ++s_keepAliveCount);
        }
    }
    scheduleTick();
}

// Routes an interleaved packet by channel: a track's RTP channel, or the one above it for RTCP.
// After a BYE the track's RTP is dropped while its RTCP is still read.
void streamClient::onPacket(uint8_t channel, const uint8_t* data, std::size_t size)
{
    for (Track& t : m_tracks) {
        if (!t.setUp) {
            continue;
        }
        if (channel == t.rtpChannel) {
            if (t.sinkOpen) {
                onRtp(t, data, size);
            }
            return;
        }
        if (channel == t.rtpChannel + 1) {
            onRtcp(t, data, size);
            return;
        }
    }
    // A channel never set up: dropped.
}

// Converts an RTP timestamp to microseconds of wall-clock time. The first packet fixes the base,
// and later ones add the distance travelled at the track's clock rate.
uint64_t streamClient::trackTimeUs(Track& t, uint32_t timestamp)
{
    if (!t.haveBase) {
        t.haveBase = true;
        t.baseUs = WallClockUs();
        t.lastTimestamp = timestamp;
        t.unwrapped = 0;
    } else {
        // The signed 32-bit difference survives wrap-around: from 0xFFFFFF00 to 0x00000100 is
        // +512, or 5688 us at 90000 Hz. A late packet gives a negative step.
        t.unwrapped += int32_t(timestamp - t.lastTimestamp);
        t.lastTimestamp = timestamp;
    }
    const int rate = t.media.clockRate > 0 ? t.media.clockRate : 90000;
    const int64_t offsetUs = t.unwrapped * int64_t(kUsPerSecond) / rate;
    // An offset reaching back past zero gives 0 instead of wrapping to a huge unsigned time.
    return offsetUs < 0 && uint64_t(-offsetUs) > t.baseUs ? 0 : uint64_t(int64_t(t.baseUs) + offsetUs);
}

// Updates the reception counters and the track time, then delivers the payload according to the
// kind of track. The counters come first because receiver reports and the stall check need them
// even when nothing is delivered.
void streamClient::onRtp(Track& t, const uint8_t* data, std::size_t size)
{
    vnonvif::RtpPacket packet;
    if (!vnonvif::RtpPacket::Read(data, size, packet)) {
        return;
    }
    // Reception statistics (RFC 3550 A.1, without probation).
    if (!t.haveSeq) {
        t.haveSeq = true;
        t.baseSeq = packet.sequence;
        t.maxSeq = packet.sequence;
    } else if (int16_t(packet.sequence - t.maxSeq) > 0) {
        // The 16-bit signed difference finds the newer packet across a wrap: after 65535, sequence
        // 0 differs by +1, and being the smaller number it adds a cycle. A late 65535 differs by
        // -1 and changes neither.
        if (packet.sequence < t.maxSeq) {
            ++t.cycles;
        }
        t.maxSeq = packet.sequence;
    }
    ++t.received;
    t.sourceSsrc = packet.ssrc;

    t.packetUs = trackTimeUs(t, packet.timestamp);
    t.streamTimeUs = t.packetUs;
    t.anyFrame = true;
    if (m_owner == nullptr) {
        return;
    }
    if (t.video) {
        if (!t.nal) {
            return;
        }
        vnonvif::FrameAssembler& assembler = m_owner->assembler();
        // Sets the time for the units that Push will deliver through the sink, so it must come
        // first. EndPacket then passes on the marker bit, which ends an access unit.
        assembler.BeginPacket(packet.timestamp, t.packetUs);
        t.nal->Push(packet.payload, packet.payloadSize, packet.sequence);
        // Tested again because Push calls out to the owner's assembler, and m_owner becomes null
        // once the client is stopped or closed.
        if (m_owner != nullptr) {
            m_owner->assembler().EndPacket(packet.marker);
        }
        return;
    }
    if (t.aac) {
        t.aac->Push(packet.payload, packet.payloadSize);
        return;
    }
    if (t.media.medium == "audio") {
        m_owner->assembler().AddAudio(t.codec, packet.payload, packet.payloadSize, t.packetUs);
    }
}

// Answers each sender report with a receiver report on the track's RTCP channel, and treats a BYE
// as the end of that track.
void streamClient::onRtcp(Track& t, const uint8_t* data, std::size_t size)
{
    vnonvif::RtcpReport::Received report;
    if (!vnonvif::RtcpReport::Read(data, size, report)) {
        return;
    }
    if (report.senderReport) {
        t.lastSr = report.ntpMiddle;
        t.lastSrAtMs = SteadyMs();
        vnonvif::RtcpReport::Reception r;
        r.ourSsrc = m_ourSsrc;
        r.sourceSsrc = report.senderSsrc;
        r.extendedHighestSequence = (t.cycles << 16) | t.maxSeq;
        // With first sequence 65530, one cycle and highest sequence 5, the extended value is 65541
        // and 12 packets were expected; 10 received means 2 lost.
        const int64_t expected = int64_t(r.extendedHighestSequence) - t.baseSeq + 1;
        const int64_t lost = t.haveSeq ? expected - int64_t(t.received) : 0;
        // Duplicates count as received and can push the loss below zero, which is sent as 0. The
        // mask fits the field's 24 bits.
        r.cumulativeLost = lost > 0 ? uint32_t(lost) & 0xffffff : 0;
        r.lastSr = t.lastSr;
        r.delaySinceLastSr = 0;
        std::vector<uint8_t> rr = vnonvif::RtcpReport::ReceiverReport(r);
        // Interleaved framing: a dollar sign, the channel and a 16-bit length, high byte first. A
        // 32-byte report gets the length bytes 0 and 32.
        std::vector<uint8_t> framed = {'$', uint8_t(t.rtpChannel + 1), uint8_t(rr.size() >> 8), uint8_t(rr.size())};
        framed.insert(framed.end(), rr.begin(), rr.end());
        write(std::move(framed));
    }
    if (report.bye) {
        ONVIF_LOG("Received RTCP BYE \n");
        // The index follows from the position of `t` in m_tracks. This comes last because it may
        // close the whole client.
        closeTrack(std::size_t(&t - m_tracks.data()));
    }
}

// Ends one track; the client closes when no open track is left. A repeated BYE returns early, and
// tracks that were never set up do not hold the session open.
void streamClient::closeTrack(std::size_t index)
{
    if (index >= m_tracks.size() || !m_tracks[index].sinkOpen) {
        return;
    }
    m_tracks[index].sinkOpen = false;
    for (const Track& t : m_tracks) {
        if (t.sinkOpen) {
            return;
        }
    }
    close_stream();
}

// The owner's way to end the client. Clearing m_owner before the close means client_closed is not
// called back, while the TEARDOWN is still sent.
void streamClient::stop_client()
{
    m_timer.cancel();
    m_stallCount = 0;
    m_tickCount = 0;
    m_cmd = kCmdIdle;
    m_owner = nullptr;
    close_stream();
}

// The common end for failures, stalls, BYE and stop. It runs once, and the order matters: TEARDOWN
// is queued while write still accepts data, then the client is marked closed, then the owner is
// told.
void streamClient::close_stream()
{
    if (m_closed) {
        return;
    }
    bool anySink = false;
    for (Track& t : m_tracks) {
        // Looks at setUp, not sinkOpen: after a BYE the sinks are closed but the camera still
        // holds a session to tear down.
        anySink = anySink || t.setUp;
        t.sinkOpen = false;
    }
    if (anySink && m_connected) {
        Pending teardown;
        teardown.method = "TEARDOWN";
        teardown.uri = m_sdp.control.empty() ? m_baseUrl : RtspUrl::Resolve(m_baseUrl, m_sdp.control);
        sendRequest(std::move(teardown));
    }
    m_closed = true;
    m_timer.cancel();
    duration = 0;
    onvifStream* owner = m_owner;
    // Cleared before the call, so nothing that client_closed triggers can reach the owner through
    // this client again.
    m_owner = nullptr;
    if (owner != nullptr) {
        owner->client_closed(this, m_cmd != kCmdIdle, ending());
    }
    // With nothing being written the socket can close at once.
    if (!m_writing) {
        shutdown();
    }
    // Otherwise writeNext closes the socket once the TEARDOWN has left, without waiting
    // for its answer.
}

// Classifies the end so that the owner can choose its back-off. A refusal outranks everything
// else; having played takes both the PLAY answer and at least one RTP packet. It uses anyFrame
// because close_stream has already cleared sinkOpen.
onvifStream::Ending streamClient::ending() const
{
    if (m_refused) {
        return onvifStream::Ending::kRefused;
    }
    for (const Track& t : m_tracks) {
        if (m_playing && t.anyFrame) {
            return onvifStream::Ending::kPlayed;
        }
    }
    return onvifStream::Ending::kFailed;
}

// Cancels the lookup and closes the socket, so outstanding handlers complete, see m_closed and
// release their shared pointers. Errors are ignored because the socket may never have been
// connected.
void streamClient::shutdown()
{
    boost::system::error_code ignored;
    m_resolver.cancel();
    m_socket.shutdown(boost::asio::ip::tcp::socket::shutdown_both, ignored);
    m_socket.close(ignored);
}
