// The session's statuses as the window reads them: a status that a stopped session posted
// leaves the next session playing; untrusted texts and statuses the window does not act on
// change nothing; a decoder failure stops the window with its toast; the fisheye window
// reports the turn to fisheye frames once.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include "GlAvailable.h"
#include "LocalVideoTestSupport.h"
#include "QDevDataEvent.h"
#include "Widget_LocalPlayback_Video.h"
#include "TestParts.h"

using namespace lpvtest;

namespace {

constexpr int kTextDecoderFailed = 1227;

// Posts a status as the session's callback does, naming the session, and delivers it.
void Report(Widget_LocalPlayback_Video* window, const QByteArray& text, void* session)
{
    // The event queue takes ownership and deletes the event after delivery, so it must come from
    // the heap. The session pointer set on it lets the window tell its own session's report from
    // that of an earlier one.
    auto* event = new QDevDataEvent(QEvent::Type(Widget_LocalPlayback_Video::kPlayStatusEvent), text.constData(), window);
    event->setSession(session);
    QCoreApplication::postEvent(window, event);
    // Delivering the event before returning lets each caller check the window's state on its next
    // line.
    Drain();
}

class LocalVideoStatus : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!vntest::GlAvailable()) GTEST_SKIP() << "no OpenGL";
        w = std::make_unique<World>();
        // Each test body starts with channel 0 already playing; a failed ASSERT here makes
        // GoogleTest skip the body. The spy is made after this line, so it counts only the ends
        // that come later.
        ASSERT_TRUE(w->play(w->window.get(), 0));
        ended = std::make_unique<QSignalSpy>(w->window.get(), &Widget_LocalPlayback_Video::curWndPlayFileEnd);
    }
    void TearDown() override
    {
        // The spy watches a window that the World owns, so it goes first. After a skipped SetUp
        // both pointers are null and the resets do nothing.
        ended.reset();
        w.reset();
    }

    Widget_LocalPlayback_Video* window() const { return w->window.get(); }

    std::unique_ptr<World> w;
    std::unique_ptr<QSignalSpy> ended;
};

TEST_F(LocalVideoStatus, AnEndReportedByAStoppedSessionLeavesTheNextOnePlaying)
{
    void* before = window()->session();
    window()->stop();
    window()->play(false);
    ASSERT_NE(window()->session(), nullptr);
    // A new session at the same address would make the late report look current, so the test stops
    // here if the two are equal.
    ASSERT_NE(window()->session(), before);

    Report(window(), R"({"status": "file play end"})", before);
    EXPECT_TRUE(window()->m_bPlaying) << "a late end of the session before";
    EXPECT_EQ(ended->count(), 0);

    // The text is the same as above; only the session differs, and that alone decides whether the
    // window stops.
    Report(window(), R"({"status": "file play end"})", window()->session());
    EXPECT_FALSE(window()->m_bPlaying) << "the end of the session that plays";
    EXPECT_EQ(ended->count(), 1);
}

TEST_F(LocalVideoStatus, UntrustedAndIgnoredStatusesChangeNothing)
{
    // Broken JSON, a root that is no object, a missing or non-string status, wrong letter case,
    // and then well-formed statuses that a grid window leaves alone.
    const char* const texts[] = {
        "",
        "{",
        "not json",
        "[\"file play end\"]",
        "{}",
        R"({"status": 3})",
        R"({"status": null})",
        R"({"state": "file play end"})",
        R"({"status": "FILE PLAY END"})",
        R"({"status": "net file not enough"})",
        R"({"status": "file create failed"})",
        R"({"status": "file write failed"})",
        R"({"status": "unknown error"})",
        R"({"status": "normal frame"})",
        R"({"status": "fisheye frame"})",
    };
    QSignalSpy turned(window(), &Widget_LocalPlayback_Video::fisheyeModeFrameChanged);
    MarkToasts();
    const QString marker = LastToast();
    for (const char* text : texts) {
        // The current session is named, so a text cannot be dropped merely as a late report.
        Report(window(), text, window()->session());
        EXPECT_TRUE(window()->m_bPlaying) << text;
    }
    EXPECT_EQ(ended->count(), 0);
    EXPECT_EQ(turned.count(), 0) << "a grid window ignores the frame kinds";
    EXPECT_EQ(LastToast(), marker);
}

TEST_F(LocalVideoStatus, ADecoderFailureStopsTheWindowWithItsToast)
{
    Report(window(), R"({"status": "create decoder failed"})", window()->session());
    EXPECT_FALSE(window()->m_bPlaying);
    EXPECT_EQ(window()->session(), nullptr);
    EXPECT_EQ(ended->count(), 1);
    EXPECT_EQ(LastToast(), Text(kTextDecoderFailed));
}

TEST_F(LocalVideoStatus, TheFisheyeWindowReportsTheTurnToFisheyeFramesOnce)
{
    // The grid window hands its files over, as the page's fisheye window takes them.
    window()->openFisheyeMode();
    auto fisheye = std::make_unique<Widget_LocalPlayback_Video>(nullptr, nullptr);
    fisheye->setCurChannel(window()->getChannel());
    fisheye->resize(320, 240);
    fisheye->show();
    fisheye->setFisheyeModeRecInfo(window()->recordFiles());
    // Taking over the files starts playback by itself: a session exists without a call of play().
    ASSERT_NE(fisheye->session(), nullptr);
    QSignalSpy turned(fisheye.get(), &Widget_LocalPlayback_Video::fisheyeModeFrameChanged);
    const QByteArray fisheyeFrame = R"({"status": "fisheye frame"})";
    Report(fisheye.get(), fisheyeFrame, fisheye->session());
    Report(fisheye.get(), fisheyeFrame, fisheye->session());
    EXPECT_EQ(turned.count(), 1);
    // A normal frame re-arms the report: the two fisheye frames in a row gave one signal, and this
    // normal frame followed by a fisheye one brings the total to two.
    Report(fisheye.get(), R"({"status": "normal frame"})", fisheye->session());
    Report(fisheye.get(), fisheyeFrame, fisheye->session());
    EXPECT_EQ(turned.count(), 2);
    fisheye->stop();
    fisheye.reset();

    window()->restorePlay();
    EXPECT_TRUE(window()->m_bPlaying) << "the grid window plays again";
}

}  // namespace
