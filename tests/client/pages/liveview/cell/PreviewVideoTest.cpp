// The cell's preview session against a recording facade: the request per stream type with
// the main-stream limit and the mobile fallback, the session status events (and texts that
// are not statuses), video loss, the device logout stop, pause and stop, the relay limit,
// refused starts, the facade taken at each start, stream switches and the draw callback.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QLayout>
#include <QTimer>

#include "CellTestSupport.h"
#include "MainWindow.h"
#include "Model_ServiceLocator.h"
#include "PreviewMap.h"
#include "PreviewVideo.h"
#include "PreviewVideoFrame.h"
#include "QDevDataEvent.h"
#include "SessionRecord.h"
#include "VideoScreen.h"

using namespace celltest;

namespace {

// The text goes through the event queue, so the cell handles it when events next run; a test calls
// Drain before it checks the effect. The type is a plain number, which also lets a test post event
// types that the cell's preview does not own.
void PostStatus(PreviewVideo* video, int type, const QByteArray& text)
{
    // postEvent takes ownership of the event, so it has to be on the heap and must not be deleted
    // here.
    QCoreApplication::postEvent(video, new QDevDataEvent(QEvent::Type(type), text.constData(), video));
}

// The status is pasted between the quotes without escaping, so it must contain no quote or
// backslash: "no authority" gives {"status":"no authority"}.
QByteArray StatusText(const char* status)
{
    return QByteArray("{\"status\":\"") + status + "\"}";
}

// Runs the event loop until the condition holds or the time is up, and tells whether it held. With
// a condition that stays false it becomes a plain wait during which timers still fire; the tests
// use that form to show that something does not happen.
bool WaitFor(const std::function<bool()>& condition, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        Drain();
        if (condition()) return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    // The last pass may have made the condition true after it was checked, so it is asked once
    // more before the wait counts as failed.
    return condition();
}

class PreviewVideoTest : public CellFixture
{
protected:
    // A cell of grid A bound to the channel and started.
    PreviewVideoFrame* Play(vnChannelData* ch)
    {
        PreviewVideoFrame* frame = NewFrame(gridA.get());
        // The second argument decides the start: true binds and opens the preview, false binds and
        // leaves the cell without a session, which the stream switch test relies on.
        frame->setChannel(ch, true);
        return frame;
    }
};

// One start: the type put on the channel beforehand, the name expected in the request, and the
// type that both the cell and the channel must hold afterwards. The last two differ from the first
// where the start falls back.
struct StreamCase {
    const char* name;
    Kind kind;
    int requested;
    const char* text;
    int resulting;
    bool autoConnect;
};

TEST_F(PreviewVideoTest, StartRequestFollowsTheStreamTypeAndTheChannelsCapabilities)
{
    // Mobile (2) becomes sub (1) where the channel has no mobile stream. The unknown type 7 is not
    // corrected: the request carries an empty name and 7 stays in the cell and the channel. The
    // recorder rows also expect no automatic reconnect.
    const StreamCase cases[] = {
        {"main", Kind::Camera, 0, "main stream", 0, true},
        {"sub", Kind::Camera, 1, "sub stream", 1, true},
        {"mobile", Kind::Camera, 2, "mobile stream", 2, true},
        {"mobile without support", Kind::CameraNoMobile, 2, "sub stream", 1, true},
        {"recorder main", Kind::Recorder, 0, "main stream", 0, false},
        {"recorder mobile", Kind::Recorder, 2, "sub stream", 1, false},
        {"unknown type", Kind::Camera, 7, "", 7, true},
    };
    quint64 id = 10;
    for (const StreamCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The counts below are absolute, one start and one upload, so what the previous row logged
        // has to go first.
        log = FacadeLog();
        TestDevice* device = AddDevice(++id, c.kind);
        vnChannelData* ch = device->ch(1);
        // The start reads the type from the channel, so it is set before Play.
        ch->m_nStreamType = quint64(c.requested);
        PreviewVideoFrame* frame = Play(ch);
        PreviewVideo* video = frame->m_pVideo;
        // The first entry is read next, so a missing start must end the test here rather than
        // index an empty list.
        ASSERT_EQ(log.starts.size(), 1u);
        const QJsonObject request = log.starts[0];
        // The default of -1 makes a missing or non-numeric channel fail.
        EXPECT_EQ(request.value("channel").toInt(-1), 1);
        EXPECT_EQ(request.value("stream type").toString(), QString::fromLatin1(c.text));
        // toBool gives false for a missing value, which is what the recorder rows expect; without
        // this check a request lacking the key would pass them.
        ASSERT_TRUE(request.value("auto connect").isBool());
        EXPECT_EQ(request.value("auto connect").toBool(), c.autoConnect);
        EXPECT_EQ(request.size(), 3);
        EXPECT_EQ(video->m_nStreamType, c.resulting);
        // The fallback is written back to the channel and not just kept in the cell, so the
        // channel's type names the stream that was really requested.
        EXPECT_EQ(ch->m_nStreamType, quint64(c.resulting));
        // The record names the cell as receiver and user, its surface and its draw callback.
        const _Stream_Params_& p = log.params[0];
        EXPECT_EQ(p.receiver, video);
        EXPECT_EQ(p.user, video);
        // The cast goes through QWidget because a void pointer carries no type: with several base
        // classes the address of the widget object and that of its QWidget part may differ, and
        // the comparison would then fail for the same object.
        EXPECT_EQ(p.window, static_cast<void*>(static_cast<QWidget*>(video->m_pVideoWidget)));
        EXPECT_EQ(p.drawCallback, &PreviewVideo::drawCallback);
        EXPECT_TRUE(video->m_bPreview);
        EXPECT_NE(video->m_pSession, nullptr);
        EXPECT_EQ(ch->m_nPreviewStatus, int(vnChannelData::kPreviewPlaying));
        EXPECT_EQ(log.uploads, 1);
        delete frame;
    }
}

// s_mainStreamNum is static and so shared by the cells. With a limit of 2 the first two main
// streams raise it to 2, and the third cell is refused a place and goes to sub. From there the
// count falls to 1 with a's stop and to 0 with b's switch.
TEST_F(PreviewVideoTest, DeviceLoginCountsMainStreamsAndFallsBackToSubAtTheLimit)
{
    UseServices(1);
    TestDevice* device = AddDevice(7, Kind::Camera, 3);
    device->dev->m_previewLimit = 2;
    // The three channels ask for main, so the sub request of the last one can come from the limit
    // alone.
    for (int i = 0; i < 3; ++i) device->ch(i)->m_nStreamType = 0;
    PreviewVideoFrame* a = Play(device->ch(0));
    PreviewVideoFrame* b = Play(device->ch(1));
    EXPECT_EQ(PreviewVideo::s_mainStreamNum, 2);
    // Puts a known toast last, so that the LastToast check below sees a toast raised after this
    // point and not an older one.
    MarkToasts();
    PreviewVideoFrame* c = Play(device->ch(2));
    ASSERT_EQ(log.starts.size(), 3u);
    EXPECT_EQ(log.starts[2].value("stream type").toString(), "sub stream");
    EXPECT_EQ(LastToast(), Text(284));
    EXPECT_EQ(c->m_pVideo->m_nStreamType, 1);
    EXPECT_EQ(device->ch(2)->m_nStreamType, 1u);
    EXPECT_EQ(PreviewVideo::s_mainStreamNum, 2);
    // A stopped main stream gives its place back; the sub stream did not hold one.
    c->stopPreview(true);
    EXPECT_EQ(PreviewVideo::s_mainStreamNum, 2);
    a->stopPreview(true);
    EXPECT_EQ(PreviewVideo::s_mainStreamNum, 1);
    // Switching a main stream to sub gives its place back too.
    b->m_pVideo->setStreamType(1);
    // b's session stays open during the switch, so the place is given back by the change of type
    // and not by a stop.
    EXPECT_EQ(PreviewVideo::s_mainStreamNum, 0);
    ASSERT_EQ(log.switches.size(), 1);
    EXPECT_EQ(log.switches[0], "{\"stream type\":\"sub stream\"}");
}

TEST_F(PreviewVideoTest, StartingAnOpenSessionAgainDoesNothing)
{
    TestDevice* device = AddDevice(3, Kind::Camera);
    PreviewVideoFrame* frame = Play(device->ch(0));
    // The session pointer is kept to show that the two extra starts neither replaced the session
    // nor opened a second one beside it.
    void* session = frame->m_pVideo->m_pSession;
    frame->m_pVideo->startPreview();
    frame->m_pVideo->startPreview();
    EXPECT_EQ(log.starts.size(), 1u);
    EXPECT_EQ(frame->m_pVideo->m_pSession, session);
    EXPECT_EQ(log.uploads, 1);
}

TEST_F(PreviewVideoTest, FatalStatusesToastAndStopTheCell)
{
    struct Case {
        const char* status;
        int text;
    };
    // The statuses are matched as exact text, the spelling "preivew" included: a later test sends
    // "max preview number" and expects it to be ignored. Changing the spelling on one side would
    // leave the cell running on this status.
    const Case cases[] = {
        {"max preivew number", 135},
        {"not enough bandwidth", 220},
        {"no authority", 184},
        {"create decoder failed", 1227},
    };
    TestDevice* device = AddDevice(3, Kind::Camera);
    vnChannelData* ch = device->ch(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // The device and its channel serve the four rows, so the stop count is brought back to
        // zero for each of them.
        log.stops.clear();
        PreviewVideoFrame* frame = Play(ch);
        int stopped = 0;
        // The lambda holds a reference to a local of this pass; the frame is deleted at the end of
        // the same pass, so the connection does not outlive the counter.
        QObject::connect(frame, &PreviewVideoFrame::previewStoped, [&stopped] { ++stopped; });
        MarkToasts();
        PostStatus(frame->m_pVideo, 1003, StatusText(c.status));
        Drain();
        EXPECT_EQ(LastToast(), Text(c.text));
        EXPECT_EQ(log.stops.size(), 1u);
        EXPECT_EQ(stopped, 1);
        // The frame and its player both keep a pointer to the channel. A fatal status has to clear
        // the two of them and the map entry, or a later lookup would still find the cell.
        EXPECT_EQ(frame->m_pChannel, nullptr);
        EXPECT_EQ(frame->m_pVideo->m_pChannel, nullptr);
        EXPECT_TRUE(PreviewMap::getPreviewVideo(ch).isEmpty());
        delete frame;
    }
}

TEST_F(PreviewVideoTest, FirstFrameEntersVideoMode)
{
    TestDevice* device = AddDevice(3, Kind::Camera);
    PreviewVideo* video = Play(device->ch(0))->m_pVideo;
    EXPECT_FALSE(video->m_bFirstFrame);
    // Starting may already have switched the surface to video mode, as it does when a start
    // picture is given. Turning it off here makes the later check depend on the first-frame
    // status.
    video->m_pVideoWidget->setVideoMode(false);
    // This status too is matched with the spelling shown, "arrieved".
    PostStatus(video, 1003, StatusText("network frame arrieved"));
    Drain();
    EXPECT_TRUE(video->m_bFirstFrame);
    EXPECT_TRUE(video->m_pVideoWidget->videoMode());
    EXPECT_TRUE(video->m_bPreview);
}

TEST_F(PreviewVideoTest, OpenStreamFailedPausesOnlyWithoutAutoConnect)
{
    TestDevice* camera = AddDevice(3, Kind::Camera);
    TestDevice* recorder = AddDevice(4, Kind::Recorder);
    // The start request asks for automatic reconnect on a camera and not on a recorder. After the
    // same failure the camera's session is left open to reconnect, while the recorder's is closed
    // and the cell paused.
    PreviewVideo* reconnecting = Play(camera->ch(0))->m_pVideo;
    PreviewVideo* pausing = Play(recorder->ch(0))->m_pVideo;
    PostStatus(reconnecting, 1003, StatusText("open stream failed"));
    PostStatus(pausing, 1003, StatusText("open stream failed"));
    Drain();
    EXPECT_TRUE(reconnecting->m_bPreview);
    EXPECT_FALSE(reconnecting->m_bPause);
    ASSERT_EQ(log.stops.size(), 1u);
    EXPECT_FALSE(pausing->m_bPreview);
    EXPECT_TRUE(pausing->m_bPause);
    EXPECT_EQ(pausing->m_pSession, nullptr);
    // Paused, not stopped: the channel stays bound and in the map.
    EXPECT_EQ(pausing->m_pChannel, recorder->ch(0));
    EXPECT_EQ(PreviewMap::getPreviewVideo(recorder->ch(0)), QList<PreviewVideo*>{pausing});
}

TEST_F(PreviewVideoTest, TextsThatAreNoKnownStatusAreIgnored)
{
    // A preview is open and would stop on a real "no authority", so an answer matched too loosely
    // among the texts below would show as a stop or a toast.
    TestDevice* device = AddDevice(3, Kind::Recorder);
    PreviewVideoFrame* frame = Play(device->ch(0));
    PreviewVideo* video = frame->m_pVideo;
    // The rows cover empty and broken JSON, an array at the top, a status that is a number or an
    // array, another key, and names that differ in case or spelling. The last row is an object
    // without its closing brace: the 5000 spaces after it make the text long but must not make it
    // parse.
    const QByteArray texts[] = {
        "",
        "not json",
        "{\"status\":",
        "[\"no authority\"]",
        "{\"status\":5}",
        "{\"status\":[\"no authority\"]}",
        "{\"state\":\"no authority\"}",
        StatusText("No authority"),
        StatusText("max preview number"),
        StatusText("something new"),
        QByteArray("{\"status\":\"no authority\"") + QByteArray(5000, ' '),
    };
    MarkToasts();
    for (const QByteArray& text : texts) {
        PostStatus(video, 1003, text);
    }
    // Talk statuses without a talk, and event types of other sessions.
    PostStatus(video, 1013, StatusText("talk busy"));
    PostStatus(video, 1014, StatusText("talk close"));
    PostStatus(video, 1006, StatusText("no authority"));
    // An event may carry a null text pointer; it has to be taken like a text without a status and
    // not be read.
    QCoreApplication::postEvent(video, new QDevDataEvent(QEvent::Type(1003), nullptr, video));
    // The whole batch is delivered in this one call and checked once, so a failure below tells
    // that some text had an effect but not which one.
    Drain();
    EXPECT_EQ(LastToast(), QStringLiteral("marker toast"));
    EXPECT_TRUE(log.stops.empty());
    EXPECT_TRUE(video->m_bPreview);
    EXPECT_EQ(frame->m_pChannel, device->ch(0));
}

TEST_F(PreviewVideoTest, StatusesOfAClosedSessionAreIgnored)
{
    TestDevice* device = AddDevice(3, Kind::Recorder);
    PreviewVideoFrame* frame = Play(device->ch(0));
    PreviewVideo* video = frame->m_pVideo;
    // The three statuses are posted while the session is open but delivered after it has closed.
    // Draining before the stop would test live statuses instead, and the first of them would
    // unbind the cell.
    PostStatus(video, 1003, StatusText("no authority"));
    PostStatus(video, 1003, StatusText("open stream failed"));
    PostStatus(video, 1003, StatusText("network frame arrieved"));
    // With false the frame keeps its channel, and with true it becomes empty. On the player's
    // stopVideo the flag works the other way round: true pauses and keeps the channel, false
    // unbinds it.
    frame->stopPreview(false);
    MarkToasts();
    Drain();
    EXPECT_EQ(LastToast(), QStringLiteral("marker toast"));
    // The single stop is the one made by stopPreview; a late "no authority" acting on the closed
    // session would add a second or unbind the channel.
    EXPECT_EQ(log.stops.size(), 1u);
    EXPECT_EQ(frame->m_pChannel, device->ch(0));
    EXPECT_FALSE(video->m_bFirstFrame);
    EXPECT_FALSE(video->m_pVideoWidget->videoMode());
}

TEST_F(PreviewVideoTest, VideoLossPausesAndRecoveryRestarts)
{
    // The pass runs under both login types, since the pause and the restart have to work the same
    // under either of them.
    for (int loginType : {0, 1}) {
        SCOPED_TRACE(loginType);
        UseServices(loginType);
        log = FacadeLog();
        TestDevice* device = AddDevice(3, Kind::Camera);
        vnChannelData* ch = device->ch(1);
        PreviewVideoFrame* frame = Play(ch);
        PreviewVideo* video = frame->m_pVideo;
        // The signal is emitted from the same thread and its slot runs before emit returns, so the
        // checks follow without a Drain.
        emit ch->videoState(true);
        EXPECT_EQ(log.stops.size(), 1u);
        EXPECT_TRUE(video->m_bPause);
        EXPECT_FALSE(video->m_bPreview);
        EXPECT_EQ(video->m_pChannel, ch);
        // Logged in and the camera online: the channel is shown online, not playing.
        EXPECT_EQ(ch->m_nPreviewStatus, int(vnChannelData::kPreviewOnline));
        // A second loss while paused changes nothing.
        emit ch->videoState(true);
        EXPECT_EQ(log.stops.size(), 1u);
        emit ch->videoState(false);
        EXPECT_EQ(log.starts.size(), 2u);
        EXPECT_TRUE(video->m_bPreview);
        EXPECT_FALSE(video->m_bPause);
        EXPECT_EQ(ch->m_nPreviewStatus, int(vnChannelData::kPreviewPlaying));
        // Another channel's loss is not this cell's.
        emit device->ch(0)->videoState(true);
        EXPECT_TRUE(video->m_bPreview);
    }
}

TEST_F(PreviewVideoTest, PauseKeepsTheBindingAndAStopRemovesIt)
{
    // A recorder without channel reports: the channel's state is not known to be online.
    TestDevice* device = AddDevice(3, Kind::Recorder);
    vnChannelData* ch = device->ch(0);
    PreviewVideoFrame* frame = Play(ch);
    PreviewVideo* video = frame->m_pVideo;
    void* session = video->m_pSession;
    // Copied before the stop, which hands these pictures to the facade for deletion and empties
    // the cell's list.
    const QList<void*> pictures = video->m_picList;
    ASSERT_FALSE(pictures.isEmpty());

    video->stopVideo(true);
    ASSERT_EQ(log.stops.size(), 1u);
    EXPECT_EQ(log.stops[0], session);
    // Compares order as well as content: the pictures must be released once each, in the order in
    // which the cell held them.
    EXPECT_EQ(QList<void*>(log.deleted.begin(), log.deleted.end()), pictures);
    EXPECT_TRUE(video->m_picList.isEmpty());
    // The maker's device may record the channel (its record state is not known to be off),
    // so the last shown time is kept for an instant playback.
    EXPECT_EQ(video->m_lastPrevTime, log.playTime);
    EXPECT_EQ(video->m_pChannel, ch);
    EXPECT_EQ(PreviewMap::getPreviewVideo(ch), QList<PreviewVideo*>{video});
    // The map is asked in two ways, by channel pointer and by the pair of device id 3 and channel
    // 0. A bind or an unbind has to change both answers together.
    devch_index key{3, 0};
    EXPECT_EQ(PreviewMap::getPreviewVideo(key), QList<PreviewVideo*>{video});
    // After a pause the channel's status depends on what is known of the camera: online where it
    // is reported online, as in the video loss test, and lost while playing here. The full stop
    // below ends in offline instead.
    EXPECT_EQ(ch->m_nPreviewStatus, int(vnChannelData::kPreviewLostWhilePlaying));
    EXPECT_FALSE(video->m_pVideoWidget->videoMode());

    // Resumes on the binding that the pause kept, so that the full stop after it has a session to
    // close and the stop count reaches 2.
    video->startPreview();
    video->stopVideo(false);
    EXPECT_EQ(log.stops.size(), 2u);
    EXPECT_EQ(video->m_pChannel, nullptr);
    EXPECT_EQ(video->m_nVendorType, 4);
    EXPECT_TRUE(PreviewMap::getPreviewVideo(ch).isEmpty());
    EXPECT_TRUE(PreviewMap::getPreviewVideo(key).isEmpty());
    EXPECT_EQ(ch->m_nPreviewStatus, int(vnChannelData::kPreviewOffline));
    // A stop without a session still unbinds.
    frame->setChannel(ch, false);
    // Binding alone opens no session; the stop that follows therefore clears the channel while the
    // stop count stays at 2.
    EXPECT_EQ(video->m_pChannel, ch);
    video->stopVideo(false);
    EXPECT_EQ(video->m_pChannel, nullptr);
    EXPECT_EQ(log.stops.size(), 2u);
}

TEST_F(PreviewVideoTest, DeviceLogoutStopsTheDevicesCells)
{
    TestDevice* device = AddDevice(3, Kind::Camera, 3);
    TestDevice* other = AddDevice(4, Kind::Camera);
    PreviewVideoFrame* a = Play(device->ch(0));
    PreviewVideoFrame* b = Play(device->ch(1));
    PreviewVideoFrame* c = Play(device->ch(2));
    PreviewVideoFrame* d = Play(other->ch(1));
    // The arguments are the device id and the channel, with -1 for the whole device. Channel 1
    // stops b alone, giving one stop; the -1 below then stops a and c, giving three, since b has
    // nothing left to close.
    emit device->dev->DevLogout(3, 1);
    EXPECT_EQ(a->m_pChannel, device->ch(0));
    EXPECT_EQ(b->m_pChannel, nullptr);
    EXPECT_EQ(log.stops.size(), 1u);
    emit device->dev->DevLogout(3, -1);
    EXPECT_EQ(a->m_pChannel, nullptr);
    EXPECT_EQ(c->m_pChannel, nullptr);
    EXPECT_EQ(d->m_pChannel, other->ch(1));
    EXPECT_TRUE(d->m_pVideo->m_bPreview);
    EXPECT_EQ(log.stops.size(), 3u);
    // A report naming another device changes nothing.
    d->m_pVideo->stopStream(3, -1);
    EXPECT_TRUE(d->m_pVideo->m_bPreview);
}

TEST_F(PreviewVideoTest, RelayLimitStopsARelayedPreviewOfAShortVnvId)
{
    struct Case {
        const char* id;
        int relay;
        bool limited;
    };
    // The limit needs three things at once: a relayed connection, an id beginning with VNV in
    // either case, and a short id. VNV plus 16 characters is 19 and limited; one more makes 20 and
    // is not.
    const Case cases[] = {
        {"VNV0123456789ABCDEF", 1, true},    // 19 characters
        {"vnv0123456789abcdef", 1, true},    // any case
        {"VNV0123456789ABCDEFG", 1, false},  // 20 characters
        {"VNV0123456789ABCDEF", 0, false},   // not relayed
        {"XYZ0123456789ABCDEF", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        log = FacadeLog();
        TestDevice* device = AddDevice(devices.size() + 20, Kind::Camera);
        // The id and the relay mode are set before the start because the start decides whether to
        // arm the timer; the check right after setChannel finds it already running or not.
        device->dev->P2PID = QString::fromLatin1(c.id);
        device->dev->m_relayMode = c.relay;
        PreviewVideoFrame* frame = NewFrame(gridA.get());
        // Also set before the start, which arms the timer with the interval in force at that
        // moment.
        frame->m_pVideo->setRelayLimitInterval(40);
        frame->setChannel(device->ch(0), true);
        EXPECT_EQ(frame->m_pVideo->m_pRelayTimer->isActive(), c.limited);
        MarkToasts();
        // The limited rows stop waiting as soon as the cell is unbound, so the 5 seconds are just
        // an upper bound for a slow machine. The other rows wait the full 120 ms, three times the
        // limit, to give a wrongly armed timer time to fire.
        if (c.limited) {
            WaitFor([frame] { return frame->m_pChannel == nullptr; }, 5000);
        } else {
            WaitFor([] { return false; }, 120);
        }
        if (c.limited) {
            EXPECT_EQ(LastToast(), Text(996));
            EXPECT_EQ(frame->m_pChannel, nullptr);
            EXPECT_EQ(log.stops.size(), 1u);
        } else {
            EXPECT_EQ(LastToast(), QStringLiteral("marker toast"));
            EXPECT_EQ(frame->m_pChannel, device->ch(0));
        }
        delete frame;
    }
}

TEST_F(PreviewVideoTest, RelayLimitDefaultsToFiveMinutesAndEndsWithTheSession)
{
    TestDevice* device = AddDevice(3, Kind::Camera);
    device->dev->P2PID = QStringLiteral("VNV0123456789ABCDEF");
    device->dev->m_relayMode = 1;
    vnChannelData* ch = device->ch(0);
    PreviewVideoFrame* frame = NewFrame(gridA.get());
    PreviewVideo* video = frame->m_pVideo;
    // In milliseconds: 5 x 60 x 1000 = 300000.
    EXPECT_EQ(video->relayLimitInterval(), 300000);
    frame->setChannel(ch, true);
    EXPECT_EQ(video->m_pRelayTimer->interval(), 300000);
    EXPECT_TRUE(video->m_pRelayTimer->isSingleShot());
    frame->stopPreview(true);

    // A stop cancels the limit: a later session of the cell is not cut by the old one.
    video->setRelayLimitInterval(40);
    frame->setChannel(ch, true);
    ASSERT_TRUE(video->m_pRelayTimer->isActive());
    frame->stopPreview(false);
    EXPECT_FALSE(video->m_pRelayTimer->isActive());
    // Without relay the next session arms no limit of its own. Should it be cut within the 120 ms
    // wait, three times the 40 ms interval, the cause could only be the timer of the session
    // before.
    device->dev->m_relayMode = 0;
    frame->setChannel(ch, true);
    ASSERT_TRUE(video->m_bPreview);
    MarkToasts();
    WaitFor([] { return false; }, 120);
    EXPECT_EQ(LastToast(), QStringLiteral("marker toast"));
    EXPECT_TRUE(video->m_bPreview);
    EXPECT_EQ(frame->m_pChannel, ch);
}

TEST_F(PreviewVideoTest, RefusedStartIsNotShownAsPlayingAndStaysBound)
{
    UseServices(1);
    TestDevice* device = AddDevice(3, Kind::Camera);
    vnChannelData* ch = device->ch(0);
    // A main stream is requested so that the count can show the difference: a refused start takes
    // no place and leaves it at 0, and the successful retry raises it to 1.
    ch->m_nStreamType = 0;
    // The request still reaches the log when it is refused, so one start is recorded although no
    // session comes of it.
    log.refuse = true;
    PreviewVideoFrame* frame = Play(ch);
    PreviewVideo* video = frame->m_pVideo;
    ASSERT_EQ(log.starts.size(), 1u);
    EXPECT_EQ(video->m_pSession, nullptr);
    EXPECT_FALSE(video->m_bPreview);
    EXPECT_FALSE(video->m_pVideoWidget->videoMode());
    EXPECT_EQ(PreviewVideo::s_mainStreamNum, 0);
    EXPECT_EQ(log.uploads, 0);
    EXPECT_FALSE(video->m_pRelayTimer->isActive());
    EXPECT_EQ(ch->m_nPreviewStatus, int(vnChannelData::kPreviewOnline));
    EXPECT_EQ(frame->m_pChannel, ch);
    // The player and the map must keep the channel after a refusal, since the retry is triggered
    // by the channel's own signal and needs the binding.
    EXPECT_EQ(video->m_pChannel, ch);
    EXPECT_EQ(PreviewMap::getPreviewVideo(ch), QList<PreviewVideo*>{video});

    // The device comes back: the retry opens the session.
    log.refuse = false;
    // The end of a video loss is also what retries a refused start: the cell has a channel and no
    // running preview, so it starts.
    emit ch->videoState(false);
    EXPECT_EQ(log.starts.size(), 2u);
    EXPECT_TRUE(video->m_bPreview);
    EXPECT_EQ(PreviewVideo::s_mainStreamNum, 1);
}

TEST_F(PreviewVideoTest, StartUsesTheDevicesCurrentFacade)
{
    TestDevice* device = AddDevice(3, Kind::Camera);
    device->unlink();
    vnChannelData* ch = device->ch(0);
    PreviewVideoFrame* frame = Play(ch);
    PreviewVideo* video = frame->m_pVideo;
    // No facade: bound, not started, the channel untouched.
    EXPECT_TRUE(log.starts.empty());
    EXPECT_EQ(frame->m_pChannel, ch);
    EXPECT_FALSE(video->m_bPreview);
    EXPECT_EQ(ch->m_nPreviewStatus, int(vnChannelData::kPreviewOnline));

    // The device logs in with a facade: a restart reaches it.
    FacadeLog later;
    // The new facade writes to a log of its own, which shows which facade a call went to.
    device->link(&later);
    video->startPreview();
    EXPECT_EQ(later.starts.size(), 1u);
    // The pointer is taken again at the start. One kept from the time of binding would still be
    // empty here, as the device had no facade then.
    EXPECT_EQ(video->m_pDev, device->facade);
    // A pause closes the session but keeps the channel, so the next start can run against the
    // third facade without a new setChannel.
    video->stopVideo(true);
    EXPECT_EQ(later.stops.size(), 1u);

    // A new login gives a new facade; the next start uses it, not the old one.
    FacadeLog third;
    device->link(&third);
    video->startPreview();
    EXPECT_EQ(third.starts.size(), 1u);
    EXPECT_EQ(later.starts.size(), 1u);
    delete frame;  // its stop goes to the log of this test body
    EXPECT_EQ(third.stops.size(), 1u);
}

TEST_F(PreviewVideoTest, StreamSwitchSendsOnlyRealChanges)
{
    TestDevice* camera = AddDevice(3, Kind::Camera);
    TestDevice* noMobile = AddDevice(4, Kind::CameraNoMobile);
    PreviewVideoFrame* frame = NewFrame(gridA.get());
    PreviewVideo* video = frame->m_pVideo;
    // Bound without a preview: nothing is sent; the type waits for the next start.
    frame->setChannel(camera->ch(0), false);
    video->setStreamType(0);
    EXPECT_TRUE(log.switches.isEmpty());
    EXPECT_EQ(video->m_nStreamType, 0);

    frame->setChannel(camera->ch(0), true);
    // No message for type 1 shows that the start above already opened the sub stream. The switches
    // to 2 and then to 0 are real changes, and each sends one message and updates the channel.
    video->setStreamType(1);
    EXPECT_TRUE(log.switches.isEmpty());
    video->setStreamType(2);
    ASSERT_EQ(log.switches.size(), 1);
    EXPECT_EQ(log.switches[0], "{\"stream type\":\"mobile stream\"}");
    EXPECT_EQ(camera->ch(0)->m_nStreamType, 2u);
    video->setStreamType(0);
    ASSERT_EQ(log.switches.size(), 2);
    EXPECT_EQ(log.switches[1], "{\"stream type\":\"main stream\"}");
    EXPECT_EQ(camera->ch(0)->m_nStreamType, 0u);

    // Mobile without support falls back to sub, which it already is: nothing sent.
    PreviewVideoFrame* other = Play(noMobile->ch(0));
    // The fallback is applied before the comparison: 2 becomes 1, equals the current 1, and
    // nothing goes out. Comparing first would send a switch to the stream that is already running.
    other->m_pVideo->setStreamType(2);
    EXPECT_EQ(log.switches.size(), 2);
    EXPECT_EQ(other->m_pVideo->m_nStreamType, 1);
}

// A paused cell told to change its stream (a restored layout, a page turn) starts on that
// stream when it resumes; an empty cell keeps nothing for a channel it does not have.
TEST_F(PreviewVideoTest, APausedCellResumesOnTheStreamItWasGivenMeanwhile)
{
    TestDevice* camera = AddDevice(3, Kind::Camera);
    vnChannelData* ch = camera->ch(0);
    ch->m_nStreamType = 0;
    PreviewVideoFrame* frame = Play(ch);
    PreviewVideo* video = frame->m_pVideo;
    ASSERT_EQ(log.starts.back().value("stream type").toString(), "main stream");

    // Closes the session and keeps the channel, the state in which a new type can be stored but
    // not sent.
    video->pausePlayer();
    video->setStreamType(1);
    EXPECT_TRUE(log.switches.isEmpty()) << "no session to switch";
    // The end of a video loss resumes the paused cell. The stored type reaches the device through
    // this start request, so no switch message follows it.
    video->videoLostForVideoScreen(false);
    ASSERT_EQ(log.startCount(), 2);
    EXPECT_EQ(log.starts.back().value("stream type").toString(), "sub stream");
    EXPECT_EQ(ch->m_nStreamType, 1u);
    EXPECT_TRUE(log.switches.isEmpty());

    frame->stopPreview(true);
    // The frame was emptied by the stop, so this type is dropped and 1 stays. The channel supports
    // mobile; the sub stream requested by the start below therefore comes from the dropped value
    // and not from a fallback.
    video->setStreamType(2);
    EXPECT_EQ(video->m_nStreamType, 1);
    frame->setChannel(ch, true);
    EXPECT_EQ(log.starts.back().value("stream type").toString(), "sub stream");
}

TEST_F(PreviewVideoTest, DrawCallbackDrawsTheZoomBandInFractionsOfTheSurface)
{
    TestDevice* device = AddDevice(3, Kind::Camera);
    PreviewVideoFrame* frame = Play(device->ch(0));
    PreviewVideo* video = frame->m_pVideo;
    // Nothing is shown on screen, so the layout is run by hand; the fractions below depend on the
    // surface being 200 x 100.
    video->layout()->activate();
    ASSERT_EQ(video->m_pVideoWidget->geometry().size(), QSize(200, 100));
    // Stands in for the record that the player passes back to the callback, built by hand with
    // this cell as its receiver and user.
    SessionRecord node{video, video, device->facade, 1003, nullptr};

    PreviewVideo::drawCallback(nullptr, &node);
    EXPECT_TRUE(log.rects.empty());

    video->m_bZoom = true;
    // A QRect made from two points includes both, so right() is 99 and bottom() is 49. Over 200 x
    // 100 that gives left 20/200 = 0.1, top 10/100 = 0.1, right 99/200 = 0.495 and bottom 49/100 =
    // 0.49. Building it from a width and height would shift the last two.
    video->m_rect = QRect(QPoint(20, 10), QPoint(99, 49));
    PreviewVideo::drawCallback(nullptr, &node);
    ASSERT_EQ(log.rects.size(), 1u);
    EXPECT_FLOAT_EQ(log.rects[0].left, 0.1f);
    EXPECT_FLOAT_EQ(log.rects[0].top, 0.1f);
    EXPECT_FLOAT_EQ(log.rects[0].right, 99.f / 200.f);
    EXPECT_FLOAT_EQ(log.rects[0].bottom, 0.49f);
    EXPECT_FLOAT_EQ(log.colours[0].red, 1.f);
    EXPECT_FLOAT_EQ(log.colours[0].green, 0.f);
    EXPECT_FLOAT_EQ(log.colours[0].blue, 0.f);

    // A node without a cell, and no node at all, are left alone.
    SessionRecord empty{nullptr, nullptr, nullptr, 1003, nullptr};
    PreviewVideo::drawCallback(nullptr, &empty);
    PreviewVideo::drawCallback(nullptr, nullptr);
    // No session: no band.
    video->stopVideo(true);
    // Zoom is switched on again after the stop, so that the missing session and not a cleared flag
    // is what keeps the band from being drawn.
    video->m_bZoom = true;
    PreviewVideo::drawCallback(nullptr, &node);
    EXPECT_EQ(log.rects.size(), 1u);
}

TEST_F(PreviewVideoTest, MapVariantOpensASubStreamWithoutTheMapOrTheChannelStatus)
{
    TestDevice* device = AddDevice(3, Kind::Recorder);
    vnChannelData* ch = device->ch(1);
    // The channel asks for main; the map variant opens sub regardless and writes 1 back to the
    // channel.
    ch->m_nStreamType = 0;
    PreviewVideo video(nullptr, nullptr);
    // Without a channel the start has to return before it builds a request.
    video.setPreviewChannelForEMap(nullptr);
    video.startPreviewForMap();
    EXPECT_TRUE(log.starts.empty());
    video.setPreviewChannelForEMap(ch);
    video.startPreviewForMap();
    ASSERT_EQ(log.starts.size(), 1u);
    EXPECT_EQ(log.starts[0].value("stream type").toString(), "sub stream");
    EXPECT_EQ(log.starts[0].value("channel").toInt(), 1);
    // The default is true, so a request without the key fails instead of passing as false.
    EXPECT_FALSE(log.starts[0].value("auto connect").toBool(true));
    EXPECT_EQ(ch->m_nStreamType, 1u);
    EXPECT_EQ(ch->m_nPreviewStatus, int(vnChannelData::kPreviewOnline));
    EXPECT_TRUE(PreviewMap::getPreviewVideo(ch).isEmpty());
    EXPECT_EQ(log.uploads, 0);
    EXPECT_TRUE(video.m_bPreview);
    // Unlike a pause this also drops the channel, leaving the player ready to be destroyed at the
    // end of the test.
    video.StopForMap();
    EXPECT_EQ(log.stops.size(), 1u);
    EXPECT_EQ(video.m_pChannel, nullptr);
    EXPECT_FALSE(video.m_bPreview);
}

TEST_F(PreviewVideoTest, ADestroyedCellLeavesTheMap)
{
    TestDevice* device = AddDevice(3, Kind::Camera);
    vnChannelData* ch = device->ch(0);
    PreviewVideoFrame* paused = Play(ch);
    // The paused cell has no session but is still in the map, so its destructor must remove the
    // entry even when there is nothing to stop.
    paused->m_pVideo->pausePlayer();
    // A second cell shows the same channel, so the map holds two entries for it and deleting one
    // cell must leave the other's in place.
    PreviewVideoFrame* playing = NewFrame(gridB.get());
    playing->setChannel(ch, true);
    ASSERT_EQ(PreviewMap::getPreviewVideo(ch).size(), 2);
    delete paused;
    EXPECT_EQ(PreviewMap::getPreviewVideo(ch), QList<PreviewVideo*>{playing->m_pVideo});
    delete playing;
    EXPECT_TRUE(PreviewMap::getPreviewVideo(ch).isEmpty());
    // One stop comes from the pause and one from deleting the playing cell; deleting the paused
    // cell adds none.
    EXPECT_EQ(log.stops.size(), 2u);
}

}  // namespace

namespace {

// The player shows the main window's start picture until the first frame: the loading
// picture for battery and P2P devices, the plain one otherwise; a picture means video mode.
TEST_F(PreviewVideoTest, StartPictureComesFromTheMainWindow)
{
    auto window = std::make_unique<MainWindow>(nullptr);
    ASSERT_EQ(VNWindBase::s_mainwindow, window.get());
    const QByteArray loading = window->getImage(0)->data();
    const QByteArray normal = window->getImage(1)->data();
    ASSERT_FALSE(loading.isEmpty());
    // If the two pictures were equal, the comparisons at the end would pass whichever one the cell
    // had chosen.
    ASSERT_NE(loading, normal);
    TestDevice* direct = AddDevice(3, Kind::Camera);
    TestDevice* p2p = AddDevice(4, Kind::Camera);
    // Login type 2 marks the device as P2P and is set before Play, because the picture is chosen
    // at the start.
    p2p->dev->LoginType = 2;
    Play(direct->ch(0));
    PreviewVideo* video = Play(p2p->ch(0))->m_pVideo;
    ASSERT_EQ(log.params.size(), 2u);
    // The picture is handed over as a pointer and a size. The size is passed on because image data
    // may contain zero bytes, at which a plain string would end.
    const auto picture = [](const _Stream_Params_& p) {
        return QByteArray(static_cast<const char*>(p.picture), p.pictureSize);
    };
    EXPECT_EQ(picture(log.params[0]), normal);
    EXPECT_EQ(picture(log.params[1]), loading);
    EXPECT_TRUE(video->m_pVideoWidget->videoMode());
    // The window is a local and is destroyed when this body ends, before the fixture is torn down.
    // Releasing the grid first makes the cells go while the window still exists.
    gridA.reset();
}

}  // namespace
