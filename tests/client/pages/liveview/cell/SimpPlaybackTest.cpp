// Instant playback in a cell: the cell hands its channel and a ten-minute window to the
// widget, the search waits (measured on a driven clock), the clipping of the recordings to
// the window, seeking and the slider, the play button, the end of the data, and the way
// back to live video (which ends a search that still runs).
#include <QCoreApplication>
#include <QDateTime>
#include <QPointer>
#include <QStackedWidget>

#include "CellTestSupport.h"
#include "PreviewVideo.h"
#include "PreviewVideoFrame.h"
#include "QDevDataBatchEvent.h"
#include "QDevDataEvent.h"
#include "SSToolButton.h"
#include "Ui_simpPlayback.h"
#include "VNEventTypes.h"
#include "Widget_Video.h"
#include "simpPlayback.h"
#include "vnSlider.h"

using namespace celltest;

namespace {

const QString kFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

// A text that does not fit the format gives an invalid QDateTime and no error, so the times in the
// tables must be written in full, seconds included.
QDateTime At(const char* text)
{
    return QDateTime::fromString(QString::fromLatin1(text), kFormat);
}

class SimpPlaybackTest : public CellFixture
{
protected:
    void SetUp() override
    {
        CellFixture::SetUp();
        // The clock is a static setting that captures this fixture, so TearDown has to take it out
        // again before the fixture is gone. Time moves when a test changes `now`, which makes
        // waits of up to 30 seconds instant.
        simpPlayback::setClock([this] { return now; });
        device = AddDevice(5, Kind::Camera);
        frame = NewFrame(gridA.get());
        frame->setChannel(device->ch(1), true);
        ASSERT_TRUE(frame->m_pVideo->m_bPreview);
    }
    void TearDown() override
    {
        // The cells go first, and the playback widget with them, while the driven clock is still
        // in place; the check at the end then finds the shared pointer cleared.
        CellFixture::TearDown();
        simpPlayback::setClock(nullptr);
        // The waits are static and would otherwise carry over into the next test.
        simpPlayback::setSearchWaits(simpPlayback::kSearchWaitMs, simpPlayback::kGiveUpMs);
        EXPECT_EQ(PreviewVideoFrame::m_simpePlayback, nullptr) << "the cells' destruction deletes the widget";
    }

    // Starts instant playback in the frame; the widget made for it.
    simpPlayback* Start(PreviewVideoFrame* cell)
    {
        cell->startPlayback();
        // The widget is a static member shared by the cells, so starting playback in another cell
        // replaces it and makes an earlier pointer invalid.
        return PreviewVideoFrame::m_simpePlayback;
    }
    // A reply of one text, as the facade hands a day search's replies on.
    static void Answer(simpPlayback* w, const char* text)
    {
        QCoreApplication::postEvent(w, new QDevDataBatchEvent(VNEvent::RecordByDay, &text, 1, nullptr));
        Drain();
    }
    static void Status(simpPlayback* w, const char* text)
    {
        QCoreApplication::postEvent(w, new QDevDataEvent(VNEvent::RemotePlay, text, nullptr));
        Drain();
    }
    static void Record(simpPlayback* w, const char* begin, const char* end)
    {
        const QByteArray text = QByteArray("{\"type\":1,\"size\":20,\"index\":0,\"time\":\"") + begin + " - " + end + "\"}";
        Answer(w, text.constData());
    }
    // A widget over two in-window recordings of 300 s each, opened.
    simpPlayback* PlayingTwoRecords()
    {
        // The last picture at 10:20:00 puts the window at 10:10:00 to 10:20:00. The two recordings
        // fill it exactly: 300 s + 300 s = 600 s.
        frame->m_pVideo->m_lastPrevTime = QStringLiteral("2026-12-12 10:20:00");
        simpPlayback* w = Start(frame);
        Record(w, "2026-12-12 10:10:00", "2026-12-12 10:15:00");
        Record(w, "2026-12-12 10:15:00", "2026-12-12 10:20:00");
        // Three seconds into the search a tick opens playback with the recordings found so far,
        // without an end marker.
        now += 3000;
        w->OnTimer();
        // An ASSERT cannot be used in a function that returns a value, so a failure here is
        // recorded and the caller goes on.
        EXPECT_NE(w->m_playID, nullptr);
        return w;
    }

    qint64 now = 1000000;
    TestDevice* device = nullptr;
    PreviewVideoFrame* frame = nullptr;
};

TEST_F(SimpPlaybackTest, TheCellStopsItsPreviewAndSearchesTheTenMinutesBeforeItsLastPicture)
{
    int stops = 0;
    QObject::connect(frame, &PreviewVideoFrame::previewStoped, [&stops] { ++stops; });
    frame->m_pVideo->m_lastPrevTime = QStringLiteral("2026-12-12 10:20:30");
    simpPlayback* w = Start(frame);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(log.stopCount(), 1);
    EXPECT_EQ(frame->m_pChannel, device->ch(1)) << "the channel stays bound";
    EXPECT_TRUE(frame->m_pVideo->isHidden());
    EXPECT_EQ(w->parentWidget(), frame);
    EXPECT_EQ(w->geometry(), QRect(1, 1, 200, 100));
    EXPECT_EQ(w->ui->stackedWidget->currentIndex(), 0) << "loading";
    EXPECT_TRUE(w->ui->btn_play->isHidden());
    EXPECT_TRUE(w->ui->videoSlider->isHidden());

    ASSERT_EQ(log.searches.size(), 1u);
    const QJsonObject search = log.searches.front();
    EXPECT_EQ(search.value(QStringLiteral("channel")).toInt(), 1);
    // 4294967295 is 2^32 - 1 and does not fit an int, for which toInt would give its default; it
    // is therefore read as a double.
    EXPECT_EQ(search.value(QStringLiteral("record type")).toDouble(), 4294967295.0);
    EXPECT_EQ(search.value(QStringLiteral("stream type")).toString(), QStringLiteral("main stream"));
    // The last picture was at 10:20:30, and ten minutes earlier is 10:10:30.
    EXPECT_EQ(search.value(QStringLiteral("begin time")).toString(), QStringLiteral("2026-12-12 10:10:30"));
    EXPECT_EQ(search.value(QStringLiteral("end time")).toString(), QStringLiteral("2026-12-12 10:20:30"));

    EXPECT_TRUE(frame->isPlayback(true));
    PreviewVideoFrame* other = NewFrame(gridA.get());
    EXPECT_FALSE(other->isPlayback(true));
    // With false the question is whether playback runs in some cell, not whether it runs in this
    // one: the other cell answers true although it is not playing.
    EXPECT_TRUE(other->isPlayback(false));

    // Instant playback somewhere else deletes this widget.
    QPointer<simpPlayback> first(w);
    other->setChannel(device->ch(0), true);
    Start(other);
    EXPECT_TRUE(first.isNull());
    EXPECT_FALSE(frame->isPlayback(true));
    EXPECT_TRUE(other->isPlayback(true));
}

TEST_F(SimpPlaybackTest, TheSearchWaitsDecideWhenPlaybackOpensOrTheCellGoesLive)
{
    struct Case {
        const char* what;
        bool record;
        int endAfterMs;   // end marker after this long (-1: none)
        int tickAfterMs;  // then one timer tick at this point of the search (-1: none)
        bool openedAtEnd;
        bool openedAtTick;
        bool live;        // handed back to live video
    };
    // The rows stand on both sides of two limits. An end marker after 1 s is early, so the tick at
    // 3 s opens playback; after 4 s the marker itself opens it. With nothing found, a tick at 29.9
    // s keeps waiting and one at 30 s gives up and goes live.
    const Case cases[] = {
        {"end after 1 s: playback waits for the tick", true, 1000, 3000, false, true, false},
        {"end after 4 s: playback opens at once", true, 4000, -1, true, true, false},
        {"records and no end: the first tick opens", true, -1, 3000, false, true, false},
        {"nothing found, 29.9 s", false, 1000, 29900, false, false, false},
        {"nothing found, 30 s", false, 1000, 30000, false, false, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        frame->setChannel(device->ch(1), true);
        int restored = 0;
        // `now` is not reset between rows, so the times of a row are counted from here.
        const qint64 started = now;
        simpPlayback* w = Start(frame);
        QObject::connect(w, &simpPlayback::restorePreviewSig, [&restored] { ++restored; });
        // The log also carries on over the rows, so the openings are counted as a difference from
        // this value.
        const size_t opened = log.remotePlays.size();
        MarkToasts();
        if (k.record) Record(w, "2026-12-12 10:00:00", "2026-12-12 10:30:00");
        if (k.endAfterMs >= 0) {
            now = started + k.endAfterMs;
            Answer(w, nullptr);
            EXPECT_EQ(log.remotePlays.size() - opened, k.openedAtEnd ? 1u : 0u);
            EXPECT_EQ(w->m_searchID, nullptr) << "the end closes the search";
        }
        if (k.tickAfterMs >= 0) {
            now = started + k.tickAfterMs;
            w->OnTimer();
        }
        EXPECT_EQ(log.remotePlays.size() - opened, k.openedAtTick ? 1u : 0u);
        EXPECT_EQ(restored, k.live ? 1 : 0);
        if (k.live) {
            EXPECT_EQ(LastToast(), Text(155));
            EXPECT_FALSE(w->m_timer->isActive());
        }
        if (k.openedAtTick) {
            EXPECT_EQ(w->ui->stackedWidget->currentIndex(), 1);
            EXPECT_FALSE(w->ui->btn_play->isHidden());
            EXPECT_EQ(w->m_timer->interval(), simpPlayback::kPollMs);
            EXPECT_TRUE(w->m_timer->isActive());
        }
    }
}

TEST_F(SimpPlaybackTest, GoingBackToLiveVideoEndsARunningSearch)
{
    // The operator returns before the search ended: the late answers and the end marker
    // open no session in the hidden widget, and the device's search is closed.
    simpPlayback* w = Start(frame);
    ASSERT_NE(w->m_searchID, nullptr);
    void* search = w->m_searchID;
    const int starts = log.startCount();
    frame->restorePreviewSlot();
    // The handle stopped must be the one that was running, and it is stopped once: the end marker
    // that arrives later does not close it again.
    EXPECT_EQ(log.searchStops, std::vector<void*>{search});
    EXPECT_FALSE(frame->isPlayback(false));
    EXPECT_TRUE(w->isHidden());
    EXPECT_FALSE(frame->m_pVideo->isHidden());
    EXPECT_EQ(log.startCount(), starts + 1) << "the live preview opens again";

    Record(w, "2026-12-12 10:00:00", "2026-12-12 10:30:00");
    // Five seconds is beyond the point at which a live search with a recording would open
    // playback, so the empty log comes from the ended search and not from a wait still running.
    now += 5000;
    Answer(w, nullptr);
    w->OnTimer();
    EXPECT_TRUE(log.remotePlays.empty());
    EXPECT_EQ(log.searchStops.size(), 1u);
}

TEST_F(SimpPlaybackTest, RecordingsAreClippedToTheWindow)
{
    struct Case {
        const char* what;
        const char* begin;
        const char* end;
        bool inWindow;
        qint64 seconds;
    };
    // The window is 10:05 to 10:15, 600 s. The first recording covers it and is cut to those 600
    // s; the second counts whole, 10:06:00 to 10:07:40 = 100 s. The last two touch an edge without
    // overlapping, which leaves no seconds and puts them outside.
    const Case cases[] = {
        {"longer than the window", "2026-12-12 10:00:00", "2026-12-12 10:20:00", true, 600},
        {"inside", "2026-12-12 10:06:00", "2026-12-12 10:07:40", true, 100},
        {"ends at the window's start", "2026-12-12 09:50:00", "2026-12-12 10:05:00", false, 0},
        {"starts at the window's end", "2026-12-12 10:15:00", "2026-12-12 10:25:00", false, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        simpPlayback w(nullptr);
        // The window is set by hand, so the clipping is tested without a cell or a search.
        w.m_beginTime = At("2026-12-12 10:05:00");
        w.m_endTime = At("2026-12-12 10:15:00");
        SimpRecordInfo record;
        record.beginTime = At(k.begin);
        record.endTime = At(k.end);
        w.m_recordList << record;
        w.getPlaybackTime();
        EXPECT_EQ(w.m_recordList.front().inWindow, k.inWindow ? 1 : 0);
        EXPECT_EQ(w.m_recordList.front().seconds, k.seconds);
        EXPECT_EQ(w.m_nTotalTime, k.seconds);
    }
}

TEST_F(SimpPlaybackTest, SeekingAndTheSliderFollowTheRecordingsInOrder)
{
    simpPlayback* w = PlayingTwoRecords();
    ASSERT_EQ(w->m_nTotalTime, 600);
    const QJsonObject request = log.remotePlays.front();
    EXPECT_EQ(request.value(QStringLiteral("begin time")).toString(), QStringLiteral("2026-12-12 10:10:00"));
    EXPECT_EQ(request.value(QStringLiteral("end time")).toString(), QStringLiteral("2026-12-12 10:20:00"));
    EXPECT_EQ(request.value(QStringLiteral("sync play")), QJsonValue(false));
    EXPECT_EQ(log.remotePlayWindows.front(), static_cast<void*>(static_cast<QWidget*>(w->ui->widget)));

    // A percentage is taken of the 600 recorded seconds and walked through the recordings. 75
    // gives 450 s: 300 s use up the first, and 150 s into the second is 10:17:30. 50 gives exactly
    // 300 s and lands on the start of the second, not the end of the first.
    const struct {
        int percent;
        const char* target;
    } seeks[] = {
        {75, "2026-12-12 10:17:30"},
        {50, "2026-12-12 10:15:00"},
        {0, "2026-12-12 10:10:00"},
    };
    for (const auto& s : seeks) {
        SCOPED_TRACE(s.percent);
        w->Onclicked(s.percent);
        EXPECT_EQ(log.seeks.last(), QString::fromLatin1(s.target));
        EXPECT_TRUE(w->m_timer->isActive());
    }
    const int seeksBefore = log.seeks.size();
    // 100 percent is 600 s, which uses up both recordings and leaves none to seek in.
    w->Onclicked(100);
    EXPECT_EQ(log.seeks.size(), seeksBefore) << "past the last recording there is no target";

    // The slider is the reverse sum, with fractions dropped and 1 as the lowest value here: 10 s
    // of 600 s is 1.67 and shows 1, 150 s is 25, and 10:17:00 is 300 + 120 = 420 s, which is 70.
    // At the start the share is 0, yet 1 is shown.
    const struct {
        const char* time;
        int value;
    } times[] = {
        {"2026-12-12 10:10:00", 1},
        {"2026-12-12 10:10:10", 1},
        {"2026-12-12 10:12:30", 25},
        {"2026-12-12 10:17:00", 70},
        {"2026-12-12 10:25:00", 100},  // outside every recording: all of them count
    };
    for (const auto& t : times) {
        SCOPED_TRACE(t.time);
        w->updatePlaySlider(QString::fromLatin1(t.time));
        EXPECT_EQ(w->ui->videoSlider->value(), t.value);
    }
}

TEST_F(SimpPlaybackTest, ThePlayButtonPausesAndResumesAndTheEndOfDataGoesLive)
{
    simpPlayback* w = PlayingTwoRecords();
    // The first press acts on a running session, so the three presses give pause, normal and
    // pause, and the widget ends in state 2.
    w->playback();
    w->playback();
    w->playback();
    EXPECT_EQ(log.playModes, QStringList({QStringLiteral("{\"operation type\":\"pause\"}"),
                                           QStringLiteral("{\"operation type\":\"normal\"}"),
                                           QStringLiteral("{\"operation type\":\"pause\"}")}));
    EXPECT_EQ(w->m_nPlayState, 2);
    EXPECT_EQ(w->ui->btn_play->toolTip(), Text(193));

    int restored = 0;
    QObject::connect(w, &simpPlayback::restorePreviewSig, [&restored] { ++restored; });
    void* session = w->m_playID;
    // None of these may end playback; the second differs from the real end status in its capitals
    // alone.
    for (const char* other : {"{\"status\":\"connect success\"}", "{\"status\":\"File Play End\"}", "not json", ""}) {
        Status(w, other);
    }
    EXPECT_EQ(restored, 0);
    EXPECT_TRUE(log.remotePlayStops.empty());
    Status(w, "{\"status\":\"file play end\"}");
    EXPECT_EQ(restored, 1);
    EXPECT_EQ(log.remotePlayStops, std::vector<void*>{session});
    EXPECT_FALSE(frame->isPlayback(true));
    EXPECT_FALSE(frame->m_pVideo->isHidden());
    EXPECT_TRUE(frame->m_pVideo->m_bPreview);

    // Stopped: the play button opens a new session over the same recordings.
    w->playback();
    EXPECT_EQ(log.remotePlays.size(), 2u);
    EXPECT_NE(w->m_playID, nullptr);
}

TEST_F(SimpPlaybackTest, AnswersThatAreNoRecordingAddNothing)
{
    simpPlayback* w = Start(frame);
    MarkToasts();
    Answer(w, "{\"status\":\"no authority\"}");
    EXPECT_EQ(LastToast(), Text(183));
    // A usable time is two dates joined by a hyphen with a space on both sides. The rows break
    // this in turn: no spaces, three parts, words that are no dates, a number in place of text,
    // and no time at all.
    for (const char* text : {"{\"time\":\"2026-12-12 10:00:00-2026-12-12 10:10:00\"}",
                             "{\"time\":\"2026-12-12 10:00:00 - 2026-12-12 10:10:00 - 2026-12-12 10:20:00\"}",
                             "{\"time\":\"yesterday - today\"}", "{\"time\":7}", "{\"type\":1}"}) {
        SCOPED_TRACE(text);
        Answer(w, text);
        EXPECT_TRUE(w->m_recordList.isEmpty());
        EXPECT_NE(w->m_searchID, nullptr) << "an answer that is an object does not end the search";
    }
}

TEST_F(SimpPlaybackTest, WithoutASearchTheWidgetStaysOnItsEmptyVideoPage)
{
    // Set before Start, because the search is requested there.
    log.refuseSearch = true;
    simpPlayback* w = Start(frame);
    // Page 1 is the video page and page 0 the loading page. With no search there is no answer to
    // wait for, so neither the loading page nor the timer may stay on.
    EXPECT_EQ(w->ui->stackedWidget->currentIndex(), 1);
    EXPECT_FALSE(w->m_timer->isActive());
    EXPECT_FALSE(w->ui->btn_play->isHidden());
    log.refuseSearch = false;
}

}  // namespace
