// The play road of a local play window: the day's files play from their start into the
// video area, the title time and the timeline pointer follow the wall clock of the frames,
// a release on the timeline seeks, the speed cycles and the single frame show in the title,
// the end of the last file stops the window, and an AVI file plays and seeks the same way.

#include <gtest/gtest.h>

#include <QImage>
#include <QSignalSpy>
#include <QApplication>
#include <QMouseEvent>

#include "GlAvailable.h"
#include "LocalVideoTestSupport.h"
#include "VideoViewProbe.h"
#include "Widget_LocalPlayback_TimeCtrl.h"
#include "Widget_LocalPlayback_Video.h"
#include "TestParts.h"

using namespace lpvtest;

namespace {

constexpr int kWaitMs = 15000;
// The caption before a time is known.
const char* const kNoTime = "";

// The timeline's row 0 at a time of day: where its pointer and its blocks are drawn.
QPoint RowPoint(Widget_LocalPlayback_TimeCtrl* line, const QTime& t)
{
    return QPoint(120 + line->ChangeTimeToPos(t.hour(), t.minute(), t.second()), 30 + 10);
}

// Whether the pointer (black) stands within a pixel of the time of the title.
bool PointerAtTitle(World& w)
{
    const QTime shown = QTime::fromString(TitleTime(w.window.get()).mid(11), QStringLiteral("hh:mm:ss"));
    if (!shown.isValid()) {
        return false;
    }
    const QImage image = w.timeline->grab().toImage();
    const QPoint at = RowPoint(w.timeline.get(), shown);
    for (int dx = -1; dx <= 1; ++dx) {
        if (image.pixelColor(at.x() + dx, at.y()) == QColor(Qt::black)) {
            return true;
        }
    }
    return false;
}

class LocalVideoPlay : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!vntest::GlAvailable()) GTEST_SKIP() << "no OpenGL";
        w = std::make_unique<World>();
        // The page's wiring of the timeline's seek.
        QObject::connect(w->timeline.get(), &Widget_LocalPlayback_TimeCtrl::SendChangePos, w->window.get(),
                         [this](QTime t, int) { w->window->changeVideoPlayTime(t); });
    }
    void TearDown() override { w.reset(); }

    Widget_LocalPlayback_Video* window() const { return w->window.get(); }

    // A press and release on row 0 at the time of day, the timeline zoomed in to five minutes a
    // tick and stepped to it; the time the timeline asked the window to seek to (null: none).
    QTime ClickTimeline(const QTime& t)
    {
        Widget_LocalPlayback_TimeCtrl* line = w->timeline.get();
        // The level with the finest scale is the last one.
        for (int i = 0; i < 6; ++i) line->btnZoomOut();
        for (int i = 0; i < 300 && line->ChangeTimeToPos(t.hour(), t.minute(), t.second()) > line->width() / 2; ++i) {
            line->btnForward();
        }
        for (int i = 0; i < 300 && line->ChangeTimeToPos(t.hour(), t.minute(), t.second()) < 0; ++i) line->btnNext();
        // The pixel whose time is t, where the scale has one; else the nearest.
        QPoint at = RowPoint(line, t);
        for (int x = at.x() - 3; x <= at.x() + 3; ++x) {
            QTime under(0, 0, 0);
            if (line->GetCurTimeByPos(x, under) && under == t) at.setX(x);
        }
        QSignalSpy asked(line, &Widget_LocalPlayback_TimeCtrl::SendChangePos);
        for (QEvent::Type type : {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(line, &event);
        }
        return asked.isEmpty() ? QTime() : asked.first().at(0).toTime();
    }

    // The title shows a time from t to two seconds after it.
    bool ShowsTimeFrom(const QTime& t)
    {
        const QString from = At(t.hour(), t.minute(), t.second());
        const QString until = At(t.addSecs(2).hour(), t.addSecs(2).minute(), t.addSecs(2).second());
        return Pump([&] {
            const QString shown = TitleTime(window());
            return shown >= from && shown <= until;
        }, kWaitMs);
    }

    // A click on the timeline near t seeks there: the timeline asks for a time within a few
    // seconds of t (its pixels are seconds wide), and the title shows it within two seconds.
    void SeeksTo(const QTime& t)
    {
        const QTime asked = ClickTimeline(t);
        ASSERT_TRUE(asked.isValid());
        EXPECT_LE(qAbs(asked.secsTo(t)), 5) << asked.toString().toStdString();
        EXPECT_TRUE(ShowsTimeFrom(asked)) << TitleTime(window()).toStdString() << " asked "
                                          << asked.toString().toStdString();
        EXPECT_EQ(window()->m_strLastSeek, At(asked.hour(), asked.minute(), asked.second()));
    }

    std::unique_ptr<World> w;
};

TEST_F(LocalVideoPlay, TheDayPlaysFromItsStartWithTheTitleAndThePointerFollowing)
{
    ASSERT_TRUE(w->play(window(), 0)) << TitleTime(window()).toStdString();
    EXPECT_TRUE(TitleTime(window()).startsWith(At(8, 0, 0).left(18))) << TitleTime(window()).toStdString();
    EXPECT_TRUE(window()->m_bPlaying);
    EXPECT_EQ(window()->m_nPlayState, Widget_LocalPlayback_Video::kNormal);
    EXPECT_TRUE(Pump([&] { return vntest::ShowsThePattern(VideoArea(window())); }, kWaitMs)) << "the picture paints";
    const QString first = TitleTime(window());
    EXPECT_TRUE(Pump([&] { return TitleTime(window()) > first; }, kWaitMs)) << "the time advances";
    EXPECT_TRUE(Pump([&] { return PointerAtTitle(*w); }, kWaitMs)) << TitleTime(window()).toStdString();

    // A release on the timeline seeks into the second file, the one repaired.
    SeeksTo(QTime(8, 15, 0));
}

TEST_F(LocalVideoPlay, SpeedCyclesAndTheSingleFrameShowInTheTitle)
{
    ASSERT_TRUE(w->play(window(), 0));
    struct Step {
        int (Widget_LocalPlayback_Video::*operation)();
        const char* label;
    };
    const Step steps[] = {
        {&Widget_LocalPlayback_Video::faster, ">>2x"},   {&Widget_LocalPlayback_Video::faster, ">>4x"},
        {&Widget_LocalPlayback_Video::faster, ">>8x"},   {&Widget_LocalPlayback_Video::faster, ">>16x"},
        {&Widget_LocalPlayback_Video::faster, ">>2x"},   {&Widget_LocalPlayback_Video::slower, ">>1/2"},
        {&Widget_LocalPlayback_Video::slower, ">>1/4"},  {&Widget_LocalPlayback_Video::slower, ">>1/8"},
        {&Widget_LocalPlayback_Video::slower, ">>1/16"}, {&Widget_LocalPlayback_Video::slower, ">>1/2"},
        {&Widget_LocalPlayback_Video::normalPlay, ""},
    };
    for (const Step& step : steps) {
        EXPECT_GE((window()->*step.operation)(), 0) << step.label;
        EXPECT_EQ(TitleSpeed(window()), QLatin1String(step.label));
    }
    window()->single();
    EXPECT_EQ(TitleSpeed(window()), QStringLiteral(">>>"));
    EXPECT_EQ(window()->m_nPlayState, Widget_LocalPlayback_Video::kChanged);

    // After a single frame in the selected window each cycle begins again.
    window()->setSelected(true);
    window()->single();
    EXPECT_GE(window()->faster(), 0);
    EXPECT_EQ(TitleSpeed(window()), QStringLiteral(">>2x"));
    window()->single();
    EXPECT_GE(window()->slower(), 0);
    EXPECT_EQ(TitleSpeed(window()), QStringLiteral(">>1/2"));

    // Chosen directly; codes outside 1 to 9 change nothing.
    const struct {
        quint8 code;
        const char* label;
        quint8 kept;
    } codes[] = {{6, "2x", 6}, {1, "1/16", 1}, {0, "1/16", 1}, {10, "1/16", 1}, {255, "1/16", 1}, {5, "1x", 5}};
    for (const auto& c : codes) {
        window()->setVideoSpeed(c.code);
        EXPECT_EQ(TitleSpeed(window()), QLatin1String(c.label)) << int(c.code);
        EXPECT_EQ(window()->m_nSpeed, c.kept) << int(c.code);
    }
}

TEST_F(LocalVideoPlay, TheEndOfTheLastFileStopsTheWindow)
{
    QSignalSpy ended(window(), &Widget_LocalPlayback_Video::curWndPlayFileEnd);
    ASSERT_TRUE(w->play(window(), 0));
    window()->changeVideoPlayTime(QTime(8, 19, 50));
    ASSERT_EQ(window()->m_strLastSeek, At(8, 19, 50));
    EXPECT_TRUE(Pump([&] { return !window()->m_bPlaying; }, kWaitMs)) << TitleTime(window()).toStdString();
    EXPECT_EQ(TitleTime(window()), QLatin1String(kNoTime));
    EXPECT_EQ(ended.count(), 1);
    EXPECT_EQ(window()->session(), nullptr);
}

TEST_F(LocalVideoPlay, AnAviFilePlaysAndSeeks)
{
    ASSERT_TRUE(w->play(window(), 1)) << TitleTime(window()).toStdString();
    EXPECT_TRUE(TitleTime(window()).startsWith(At(8, 0, 0).left(18))) << TitleTime(window()).toStdString();
    EXPECT_TRUE(Pump([&] { return vntest::ShowsThePattern(VideoArea(window())); }, kWaitMs));
    SeeksTo(QTime(8, 5, 0));
}

}  // namespace
