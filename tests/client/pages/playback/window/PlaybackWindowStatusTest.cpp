// What a playing window does with its session's reports: the ends that stop it, the toasts,
// the synchronised window that keeps playing, fisheye frame kinds, and reports that are
// malformed or come after a stop.

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "DeviceItemTestSupport.h"
#include "LiveTestSupport.h"
#include "PlaybackWindowSupport.h"
#include "QDevDataEvent.h"
#include "Widget_Playback_Video.h"

using namespace pbtest;

namespace {

constexpr int kTextOtherClientPlays = 1146;
constexpr int kTextDecoderFailed = 1227;

// The status is pasted in without escaping, so it must not hold quotes or backslashes. "file play
// end" gives {"channel": 0, "status": "file play end"}.
QByteArray StatusText(const char* status)
{
    return QByteArray(R"({"channel": 0, "status": ")") + status + "\"}";
}

// A synchronised window still shows the toast of an ending status, but it neither stops nor emits
// the signal. That is why the expected toast depends on the status alone, while the stop depends
// on both.
TEST(PlaybackWindowStatus, EndsStopTheWindowUnlessItPlaysSynchronised)
{
    const struct {
        const char* status;
        int toast;  // 0: none
        bool stops;
    } cases[] = {
        {"file play end", 0, true},
        {"device playback", kTextOtherClientPlays, true},
        {"create decoder failed", kTextDecoderFailed, true},
        {"record no data", 0, false},
        {"no authority", 0, false},
        {"record I frame end", 0, false},
        {"preivew closed", 0, false},
    };
    for (bool sync : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.status) + (sync ? " synchronised" : ""));
            // A new world for each combination, because an ending status leaves the window stopped
            // and would spoil the next case.
            World w;
            w.window->m_bSyncPlay = sync;
            w.window->play();
            QSignalSpy ended(w.window.get(), &Widget_Playback_Video::otherClientPbNow);
            livetest::MarkToasts();
            Report(w.window.get(), StatusText(c.status));
            const bool stops = c.stops && !sync;
            EXPECT_EQ(w.window->m_bPlaying, !stops);
            EXPECT_EQ(ended.count(), stops ? 1 : 0);
            // MarkToasts() leaves "marker toast" as the last toast, so finding it again means the
            // report raised none.
            EXPECT_EQ(livetest::LastToast(),
                      c.toast != 0 ? livetest::Text(c.toast) : QStringLiteral("marker toast"));
        }
    }
}

TEST(PlaybackWindowStatus, MalformedAndLateReportsChangeNothing)
{
    World w;
    w.window->play();
    QSignalSpy ended(w.window.get(), &Widget_Playback_Video::otherClientPbNow);
    // Covers plain text, an object without a status, an array, a status that is a number, JSON cut
    // off before its closing brace, an unknown status and an empty report.
    for (const QByteArray& text :
         {QByteArray("file play end"), QByteArray("{}"), QByteArray("[\"file play end\"]"), QByteArray(R"({"status": 7})"),
          QByteArray(R"({"status": "file play end")"), QByteArray(R"({"status": "unheard of"})"), QByteArray()}) {
        Report(w.window.get(), text);
        EXPECT_TRUE(w.window->m_bPlaying) << text.constData();
    }
    // A report of another kind of session is not a playback's.
    QCoreApplication::postEvent(w.window.get(), new QDevDataEvent(QEvent::Type(1003), StatusText("file play end").constData(),
                                                                  w.window.get()));
    Drain();
    EXPECT_TRUE(w.window->m_bPlaying);

    // Reports posted before a stop arrive after it.
    QCoreApplication::postEvent(w.window.get(), new QDevDataEvent(QEvent::Type(Widget_Playback_Video::kPlayStatusEvent),
                                                                  StatusText("file play end").constData(), w.window.get()));
    // stop() runs while the report is still queued, so Drain() delivers it to a stopped window.
    // The single entry in `stops` shows that the late report did not release the session a second
    // time.
    w.window->stop();
    Drain();
    EXPECT_EQ(ended.count(), 0);
    EXPECT_EQ(w.log.stops.size(), 1u);
}

// The signal marks a change to fisheye frames, not each such frame. Of the five reports the second
// and the fifth follow a normal frame, which makes two signals; the repeated fisheye frame and the
// way back to normal add none.
TEST(PlaybackWindowStatus, OnlyAFisheyeWindowTurningToFisheyeFramesSaysSo)
{
    for (bool fisheye : {false, true}) {
        SCOPED_TRACE(fisheye);
        World w;
        w.window->m_bFisheyeWnd = fisheye;
        w.window->play();
        QSignalSpy turned(w.window.get(), &Widget_Playback_Video::fisheyeModeFrameChanged);
        for (const char* kind : {"normal frame", "fisheye frame", "fisheye frame", "normal frame", "fisheye frame"}) {
            Report(w.window.get(), StatusText(kind));
        }
        EXPECT_EQ(turned.count(), fisheye ? 2 : 0);
        EXPECT_TRUE(w.window->m_bPlaying);
    }
}

}  // namespace
