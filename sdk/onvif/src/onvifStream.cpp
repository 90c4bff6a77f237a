/*
 * Runs one live preview from the camera's profile settings to the user's callbacks, restarting it
 * after a close. A separate thread does the blocking SOAP read, the SDK's io service carries
 * callbacks, retries and stopping, and the shared event loop runs the RTSP client. Steps pass
 * between them as posted lambdas that hold a shared pointer, so a stream has to be owned by one,
 * as create_stream arranges. A nonzero m_funID marks a stream registered with the loop, and
 * m_stopped turns handlers still waiting in a queue into no-ops.
 */
#include "onvifStream.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>

#include <boost/asio/post.hpp>

#include "IoService.h"
#include "OnvifLog.h"
#include "RtspUrl.h"
#include "StreamEvent.h"
#include "Thread.h"
#include "VNParamMainStream.h"
#include "VNParamSubStream.h"
#include "streamClient.h"

// One loop serves all streams. Readers get their own shared pointer under the lock, so a loop
// replaced meanwhile stays alive while they use it.
std::mutex onvifStream::s_eventLock;
std::shared_ptr<StreamEvent> onvifStream::s_eventStream;

namespace {

// Status codes below this are printed but not passed to the user's callback.
constexpr int kMinCallerStatus = 200;


} // namespace

onvifStream::onvifStream()
    : m_assembler([this](std::vector<uint8_t>&& frame) {
                      // Posted with a reference: the stream outlives the delivery.
                      std::shared_ptr<onvifStream> self = shared_from_this();
                      // The frame moves into the lambda, so its bytes stay valid until notifyData
                      // returns.
                      hl::sdk_io_service().post([self, frame = std::move(frame)] { self->notifyData(frame); });
                  },
                  [this](int code) { notify(code); }),
      m_retryTimer(hl::sdk_io_service().context())
{
}

onvifStream::~onvifStream()
{
    ONVIF_LOG("dev(%s:%d)~onvifStream \n", m_address.c_str(), int(m_port));
}

std::shared_ptr<StreamEvent> onvifStream::EventStream()
{
    std::lock_guard<std::mutex> lock(s_eventLock);
    return s_eventStream;
}

void onvifStream::SetEventStream(std::shared_ptr<StreamEvent> loop)
{
    std::lock_guard<std::mutex> lock(s_eventLock);
    s_eventStream = std::move(loop);
}

std::shared_ptr<onvifStream> onvifStream::create_stream(const VNNetPreviewParam& previewParam,
                                                        const VNNetConnectionParam& connParam, const streamInfo& info,
                                                        std::function<void(int)> reconnect)
{
    // Filled before any other thread sees the stream; the texts of the connection record
    // belong to the device session and are copied.
    std::shared_ptr<onvifStream> stream(new onvifStream);
    stream->m_url = info.url;
    stream->m_streamUri = info.streamUri;
    stream->m_profile = info.profile;
    // Copied by value, but the callbacks and the user data pointer in it have to stay valid while
    // the stream can still deliver.
    stream->m_previewParam = previewParam;
    stream->m_address = connParam.address != nullptr ? connParam.address : "";
    stream->m_port = connParam.port;
    stream->m_user = connParam.user != nullptr ? connParam.user : "";
    stream->m_password = connParam.password != nullptr ? connParam.password : "";
    stream->m_mainReconn = std::move(reconnect);
    return stream;
}

void onvifStream::start_stream(const std::shared_ptr<onvifStream>& stream)
{
    std::shared_ptr<onvifStream> self = stream;
    hl::sdk_io_service().post([self] { self->set_params(); });
}

// Accepts an empty pointer and clears the caller's one. Lambdas still queued may keep the object
// alive a little longer, with m_stopped set.
void onvifStream::stop_stream(std::shared_ptr<onvifStream>& stream)
{
    if (!stream) {
        return;
    }
    std::shared_ptr<onvifStream> self = stream;
    hl::sdk_io_service().sync_dispatch([self] { self->stop(); });
    stream.reset();
    ONVIF_LOG("222222stop_onvifStream  \n");
}

void onvifStream::set_params()
{
    start_connect(false);
}

void onvifStream::start_connect(bool)
{
    if (m_stopped.load()) {
        return;
    }
    try {
        std::shared_ptr<onvifStream> self = shared_from_this();
        // The settings are read over the network and would hold up the io service if done there.
        hl::thread([self] { self->start(); }, kStartStackBytes);
    } catch (const std::exception& e) {
        ONVIF_LOG("dev(%s:%d) stream thread failed: %s\n", m_address.c_str(), int(m_port), e.what());
        // The first start is not registered yet, so without the flag this failure would be
        // dropped.
        msgCallback(VNNetMsgPreviewOpenStreamFail, true);
    }
}

void onvifStream::start()
{
    std::unique_ptr<CVNParamBase> mapper;
    // The type selects the media profile. An unknown type leaves no mapper and ends as a failed
    // read.
    switch (m_previewParam.streamType) {
    case 0:
        mapper.reset(new CVNParamMainStream);
        break;
    case 1:
        mapper.reset(new CVNParamSubStream(CVNParamSubStream::kSubProfile));
        break;
    case 2:
        mapper.reset(new CVNParamSubStream(CVNParamSubStream::kMobileProfile));
        break;
    default:
        break;
    }
    bool read = false;
    int width = 0;
    int height = 0;
    int fps = 0;
    if (mapper && !m_stopped.load()) {
        mapper->init(m_url, m_address, int(m_port), m_user, m_password, m_profile);
        // No record is wanted, so the query gets a null parameter and the three values are fetched
        // from the mapper afterwards.
        read = mapper->QueryParam(nullptr);
        if (read) {
            mapper->GetParams(width, height, fps);
        }
    }
    std::shared_ptr<onvifStream> self = shared_from_this();
    // A stream stopped meanwhile can come here too; msgCallback and ask_device then return without
    // doing anything.
    if (!read) {
        // The first start has no registration yet; it still says that it failed. A restart
        // already reported its close: the camera's SOAP service is what failed now.
        const bool first = !m_started.load();
        hl::sdk_io_service().post([self, first] {
            if (first) {
                self->msgCallback(VNNetMsgPreviewOpenStreamFail, true);
            } else {
                self->ask_device();
            }
        });
        return;
    }
    m_started = true;
    hl::sdk_io_service().post([self, width, height, fps] {
        std::shared_ptr<StreamEvent> loop = EventStream();
        if (loop) {
            // Queued to the loop before get_stream queues open_client, so the assembler's settings
            // go in ahead of the new client.
            boost::asio::post(loop->context(),
                              [self, width, height, fps] { self->m_assembler.SetEncoderSettings(width, height, fps); });
        }
        self->get_stream();
    });
}

void onvifStream::get_stream()
{
    if (m_stopped.load()) {
        return;
    }
    std::shared_ptr<StreamEvent> loop = EventStream();
    if (!loop) {
        msgCallback(VNNetMsgPreviewOpenStreamFail);
        return;
    }
    std::shared_ptr<onvifStream> self = shared_from_this();
    // A restart keeps its registration, and registering comes before the message below because
    // msgCallback drops codes while the id is 0. The registered lambda holds a reference to the
    // stream.
    if (m_funID.load() == 0) {
        m_funID = loop->regist_event([self] { self->stop_process(); });
    }
    // Tells that the settings were read and the client is about to start, not that pictures are
    // arriving.
    msgCallback(VNNetMsgPreviewOpenStream);
    m_streamReconnect = 0;
    // The client lives in the loop: it is made and started there.
    boost::asio::post(loop->context(), [self, loop] {
        (void)loop;
        self->open_client();
    });
}

void onvifStream::open_client()
{
    std::shared_ptr<StreamEvent> loop = EventStream();
    // Tested again because a stop may have come between the posting and this call.
    if (m_stopped.load() || !loop) {
        return;
    }
    m_assembler.Restart();
    std::shared_ptr<streamClient> client = streamClient::createNew(loop, m_streamUri, m_user, m_password);
    client->set_owner(this);
    client->set_cmd(streamClient::kCmdRunning);
    // Stored before the first request, so that a close reported during it finds this client as the
    // current one.
    m_rtspClient = client;
    client->sendDescribe();
    ONVIF_LOG("dev(%s:%d)onvifStream::createNew m_funID=%d  m_rtspClient:%p this:%p url:%s\n", m_address.c_str(),
              int(m_port), int(m_funID.load()), static_cast<void*>(client.get()), static_cast<void*>(this),
              vnonvif::RtspUrl::WithoutUserInfo(m_streamUri).c_str());
}

// Moves a code from the assembler's thread to the io service, where msgCallback calls the user.
void onvifStream::notify(int code)
{
    std::shared_ptr<onvifStream> self = shared_from_this();
    hl::sdk_io_service().post([self, code] { self->msgCallback(code); });
}

// The flag lifts the registration test but not the stop test: a stopped stream reports nothing
// more.
void onvifStream::msgCallback(int code, bool evenUnregistered)
{
    if ((m_funID.load() == 0 && !evenUnregistered) || m_stopped.load()) {
        return;
    }
    std::printf("dev(%s,%u) %d ch:%d \n", m_address.c_str(), m_port, code, int(m_previewParam.channel));
    if (code < kMinCallerStatus) {
        return;
    }
    if (m_previewParam.statusCallback != nullptr) {
        // The code travels as the pointer's value and is not an address to follow.
        m_previewParam.statusCallback(reinterpret_cast<void*>(static_cast<intptr_t>(code)), m_previewParam.userData);
    }
}

void onvifStream::closed(Ending ending)
{
    if (m_funID.load() == 0 || m_stopped.load()) {
        return;
    }
    msgCallback(VNNetMsgPreviewStreamClosed);
    unsigned delayMs = kLoginPeriodMs;
    if (ending != Ending::kRefused) {
        // A wrong password is not tried faster than a login; anything else backs off from
        // one second, and a client that played starts the count again.
        if (ending == Ending::kPlayed) {
            m_retryMs = kFirstRetryMs;
        }
        // The current wait is used first and doubled afterwards: 1 s, 2 s, 4 s and so on up to the
        // login period. A client that played waits 1 s again, and the next failure 2 s. A refusal
        // waits the full period and leaves the count unchanged.
        delayMs = m_retryMs;
        m_retryMs = std::min(m_retryMs * 2, kLoginPeriodMs);
    }
    restart_after(delayMs);
}

void onvifStream::restart_after(unsigned milliseconds)
{
    ONVIF_LOG("dev(%s:%d) stream restart in %u ms\n", m_address.c_str(), int(m_port), milliseconds);
    std::shared_ptr<onvifStream> self = shared_from_this();
    // Setting a new expiry cancels a wait still pending, so one restart at most is scheduled.
    m_retryTimer.expires_after(std::chrono::milliseconds(OnvifTiming::Ms(milliseconds)));
    m_retryTimer.async_wait([self](const boost::system::error_code& error) {
        // The error covers a cancelled wait; the stop test covers a handler that was already
        // queued when the timer was cancelled.
        if (!error && !self->m_stopped.load()) {
            self->start_connect(false);
        }
    });
}

// Leaves recovery to the reconnect function given at creation and starts no retry timer here. The
// mark stays 1 until get_stream succeeds in registering and clears it.
void onvifStream::ask_device()
{
    if (m_stopped.load()) {
        return;
    }
    m_streamReconnect = 1;
    if (m_mainReconn) {
        m_mainReconn(0);
    }
}

void onvifStream::notifyData(const std::vector<uint8_t>& frame)
{
    if (m_stopped.load() || m_previewParam.dataCallback == nullptr) {
        return;
    }
    // The buffer is valid during the call only; a user who needs the frame later has to copy it.
    m_previewParam.dataCallback(const_cast<uint8_t*>(frame.data()), uint32_t(frame.size()), m_previewParam.userData);
}

void onvifStream::client_closed(streamClient* client, bool report, Ending ending)
{
    ONVIF_LOG("dev(%s:%d)Closing the stream.:%p m_cmd=%d\n", m_address.c_str(), int(m_port),
              static_cast<void*>(client), report ? 2 : 1);
    // A client that has been replaced or taken out by stop_process no longer matches and must not
    // clear the current one.
    if (m_rtspClient.get() == client) {
        // Released from the loop, after the client has finished closing.
        std::shared_ptr<streamClient> last = std::move(m_rtspClient);
        std::shared_ptr<StreamEvent> loop = EventStream();
        if (loop) {
            boost::asio::post(loop->context(), [last] {});
        }
    }
    // Without a report the user hears nothing and no restart follows.
    if (report) {
        std::shared_ptr<onvifStream> self = shared_from_this();
        hl::sdk_io_service().post([self, ending] { self->closed(ending); });
    }
}

void onvifStream::stop()
{
    // Set first, so that handlers already queued see it before the timer and the client are dealt
    // with.
    m_stopped = 1;
    m_retryTimer.cancel();
    ONVIF_LOG("stop_onvifStream m_funID=%d m_streamReconnect=%d this=%p \n", int(m_funID.load()),
              int(m_streamReconnect.load()), static_cast<void*>(this));
    // Also while waiting for a reconnection: the registration must not outlive the stream.
    std::shared_ptr<StreamEvent> loop = EventStream();
    const uint32_t id = m_funID.load();
    if (loop && id != 0) {
        loop->notify_event(id, true);
    }
}

void onvifStream::stop_process()
{
    // Cleared first, so that later closes and messages are dropped.
    m_funID = 0;
    ONVIF_LOG("dev(%s:%d)stop_process m_rtspClient=%p \n", m_address.c_str(), int(m_port),
              static_cast<void*>(m_rtspClient.get()));
    // Taken out of the member before it is stopped: a client_closed call made meanwhile finds no
    // match, and the local pointer keeps the client alive until stop_client returns.
    std::shared_ptr<streamClient> client = std::move(m_rtspClient);
    if (client) {
        ONVIF_LOG("dev(%s:%d) stop_process the stream delete streamTimerTask =%p \n", m_address.c_str(), int(m_port),
                  static_cast<void*>(client.get()));
        client->stop_client();
        ONVIF_LOG("dev(%s:%d)tear down the sink m_rtspClient:%p \n", m_address.c_str(), int(m_port),
                  static_cast<void*>(client.get()));
    }
}
