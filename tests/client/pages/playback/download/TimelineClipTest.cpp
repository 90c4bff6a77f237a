// Clip selection on the timeline: the default thirty minutes, dragging and typing the two
// handles, the rows a handle's height selects, and the reset. A four-row timeline of 1000 px.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimeEdit>
#include <QTimer>

#include "Dialog_Base.h"
#include "SSToolButton.h"
#include "TimelineTestSupport.h"
#include "vnModifyDownloadTime.h"

using namespace timeline_test;

namespace {

class TimelineClip : public TimelineFixture {
protected:
    void SetUp() override
    {
        TimelineFixture::SetUp();
        // Each row has a record from 00:00 to 23:00, so a row missing from a cut mask was left out
        // for its height or for cleared records.
        for (int wnd = 0; wnd < 4; ++wnd) line->AddWndRecTime(wnd, record(onDay(0, 0), onDay(23, 0), 1, kGreen));
        for (int i = 0; i < 5; ++i) line->btnZoomOut(); // five minutes a tick: one hour in view
        // The play position has to be set before the default clip is made, because the clip starts
        // there: 10:40:15 plus thirty minutes gives 11:10:15.
        line->SetPointerPos(0, 10, 40, 15, false);
        line->setVideoClipModel(true);
        line->ShowDefaultThirtyMin();
        line->grab(); // the first overlay places the handles' hit areas
    }
    // The hit areas follow the handles only when the overlay is painted, so a centre should be
    // read after a grab() and not kept across a move.
    QPoint endHandle() const { return line->videoClipEndRect().center(); }
    QPoint startHandle() const { return line->videoClipStartRect().center(); }
    // ChangeTimeToPos counts from the left edge of the time area, which begins 120 px into the
    // widget; the handle points are in widget coordinates.
    int xOf(QTime t) const { return 120 + line->ChangeTimeToPos(t.hour(), t.minute(), t.second()); }
    // Sends the whole gesture straight to the widget, then paints once so that the next
    // startHandle() or endHandle() finds the handle where it was dropped.
    void drag(QPoint from, QPoint to)
    {
        sendMouse(line.get(), QEvent::MouseMove, from);
        sendMouse(line.get(), QEvent::MouseButtonPress, from);
        sendMouse(line.get(), QEvent::MouseMove, to);
        sendMouse(line.get(), QEvent::MouseButtonRelease, to);
        line->grab();
    }
};

TEST_F(TimelineClip, DefaultClipIsThirtyMinutesFromThePlayPositionOnRowZero)
{
    EXPECT_EQ(line->videoClipStartTime(), QStringLiteral("10:40:15"));
    EXPECT_EQ(line->videoClipEndTime(), QStringLiteral("11:10:15"));
    EXPECT_EQ(line->getCutStartTime(), QTime(10, 40, 15));
    // The mask has one bit per row, bit 0 for row zero, so 1 means the first row alone.
    EXPECT_EQ(line->GetCutCheckCount(), 1);
    // The view was moved forward so that the whole span shows.
    const int viewStart = line->GetStartSecondTime();
    // One hour is in view, so both ends fit only if the view starts after 10:10:00 and no later
    // than 10:40:00. A view starting at 10:00:00 would stop at 11:00:00 and cut off the end
    // handle.
    EXPECT_LE(viewStart, 10 * 3600 + 40 * 60);
    EXPECT_GT(viewStart + 3600, 11 * 3600 + 10 * 60);
    EXPECT_EQ(line->videoClipStartPoint().x(), xOf(QTime(10, 40, 15)));
    EXPECT_EQ(line->videoClipEndPoint().x(), xOf(QTime(11, 10, 15)));
    EXPECT_FALSE(line->findChild<SSToolButton*>(QStringLiteral("m_pBtnNext"))->isEnabled());
}

TEST_F(TimelineClip, DefaultClipNearMidnightEndsWithTheDay)
{
    // The reset drops the clip made by the fixture, so the next default is worked out from the new
    // play position.
    line->setVideoClipArgument();
    line->SetPointerPos(0, 23, 45, 0, false);
    line->setVideoClipModel(true);
    line->ShowDefaultThirtyMin();
    EXPECT_EQ(line->videoClipStartTime(), QStringLiteral("23:45:00"));
    // 23:45:00 plus thirty minutes would be 00:15:00 of the next day; the end is held at the last
    // second instead.
    EXPECT_EQ(line->videoClipEndTime(), QStringLiteral("23:59:59"));
}

TEST_F(TimelineClip, EndHandleMovesOnlyRightOfTheStartAndItsHeightSelectsRows)
{
    const QPoint before = line->videoClipEndPoint();
    const int startX = line->videoClipStartPoint().x();
    // The target is 10 px left of the start handle, so the move is refused and the handle keeps
    // its place.
    drag(endHandle(), QPoint(startX - 10, 40));
    EXPECT_EQ(line->videoClipEndPoint(), before) << "left of the start handle";
    // The release reads the end back from its pixel.
    QTime under(0, 0, 0);
    // The expected time is asked from the same pixel instead of written as 11:10:15, because a
    // pixel need not map back to the exact second that placed the handle there.
    ASSERT_TRUE(line->GetCurTimeByPos(before.x(), under));
    EXPECT_EQ(line->getCutEndTime(), under);

    // The mask runs from row zero down to the row at the handle's height: y 49 is still in the
    // first row, 60 reaches the second and gives 0x3, 125 covers four rows and gives 0xF. The
    // heights 300 and 0 lie outside the clip area and act like its bottom and top.
    const struct {
        int y;
        int rows;
    } cases[] = {{60, 0x3}, {49, 0x1}, {125, 0xF}, {300, 0xF}, {0, 0x1}};
    for (const auto& c : cases) {
        // startX was read before the loop and the start handle is not touched, so each target
        // stays 100 px right of it and the horizontal move is accepted.
        const QPoint to(startX + 100, c.y);
        drag(endHandle(), to);
        QTime under(0, 0, 0);
        ASSERT_TRUE(line->GetCurTimeByPos(to.x(), under));
        EXPECT_EQ(line->getCutEndTime(), under) << c.y;
        EXPECT_EQ(line->GetCutCheckCount(), c.rows) << c.y;
        EXPECT_GE(line->videoClipEndPoint().y(), 30) << "held inside the clip area";
        EXPECT_LE(line->videoClipEndPoint().y(), 125);
    }
}

TEST_F(TimelineClip, CutMaskLeavesOutRowsWithoutRecordsAndTheStartHandleStopsAtTheEnd)
{
    line->ClearWndRecFile(2);
    // At height 125 the handle spans four rows, 0xF; row 2 has no records, so its bit 0x4 drops
    // out and 0xB remains.
    drag(endHandle(), QPoint(line->videoClipEndPoint().x() + 5, 125));
    EXPECT_EQ(line->GetCutCheckCount(), 0xB);

    const QString startBefore = line->videoClipStartTime();
    // The mirror of the end handle's rule: 3 px past the end is refused and the start time stays
    // as it was.
    drag(startHandle(), QPoint(line->videoClipEndPoint().x() + 3, 40));
    EXPECT_EQ(line->videoClipStartTime(), startBefore) << "right of the end handle";
    drag(startHandle(), QPoint(line->videoClipStartPoint().x() - 20, 40));
    EXPECT_LT(line->getCutStartTime(), QTime::fromString(startBefore, QStringLiteral("hh:mm:ss")));
}

TEST_F(TimelineClip, NoSeekWhileChoosingASpan)
{
    // The click lands on a row at a spot that is free to seek outside clip mode; the fixture has
    // clip mode on, so no position change may be sent.
    QSignalSpy seeks(line.get(), &Widget_Playback_TimeCtrl::SendChangePos);
    clickAt(line.get(), QPoint(500, 40));
    EXPECT_EQ(seeks.count(), 0);
}

// Answers the next modal range dialog with a time, by OK or by Cancel.
void answerRangeDialog(QTime typed, bool ok)
{
    // The dialog runs its own modal event loop, so the answer is queued before the double click
    // that opens it and the zero timer fires inside that loop. Call this first, then send the
    // double click. The ASSERTs return only from the lambda, not from the test.
    QTimer::singleShot(0, [typed, ok] {
        auto* frame = qobject_cast<Dialog_Base*>(QApplication::activeModalWidget());
        ASSERT_NE(frame, nullptr);
        auto* dialog = frame->findChild<vnModifyDownloadTime*>();
        ASSERT_NE(dialog, nullptr);
        dialog->SetTime(typed);
        dialog->findChildren<QPushButton*>(QStringLiteral("tablebtn")).value(ok ? 0 : 1)->click();
    });
}

TEST_F(TimelineClip, DoubleClickOnAHandleTypesItsTime)
{
    answerRangeDialog(QTime(10, 50, 0), true);
    sendMouse(line.get(), QEvent::MouseButtonDblClick, startHandle());
    // 10:50:00 lies before the end of 11:10:15, so OK accepts it, and the handle moves to the
    // pixel of the typed time.
    EXPECT_EQ(line->videoClipStartTime(), QStringLiteral("10:50:00"));
    EXPECT_EQ(line->videoClipStartPoint().x(), xOf(QTime(10, 50, 0)));

    answerRangeDialog(QTime(11, 0, 0), false);
    sendMouse(line.get(), QEvent::MouseButtonDblClick, endHandle());
    EXPECT_EQ(line->videoClipEndTime(), QStringLiteral("11:10:15")) << "a cancelled dialog changes nothing";

    // The same handle again, now confirmed: 11:05:00 is after the new start of 10:50:00, so it is
    // taken.
    answerRangeDialog(QTime(11, 5, 0), true);
    sendMouse(line.get(), QEvent::MouseButtonDblClick, endHandle());
    EXPECT_EQ(line->videoClipEndTime(), QStringLiteral("11:05:00"));
}

TEST_F(TimelineClip, ResetForgetsTheSpanAndHandleAreasNeedAPaint)
{
    line->setVideoClipArgument();
    EXPECT_FALSE(line->isVideoClipModel());
    EXPECT_TRUE(line->videoClipStartTime().isEmpty());
    EXPECT_FALSE(line->getCutEndTime().isValid());
    // Without a span the point falls back to the origin and the row mask to 0, so callers see no
    // leftover selection.
    EXPECT_EQ(line->videoClipEndPoint(), QPoint(0, 0));
    EXPECT_EQ(line->GetCutCheckCount(), 0);
    EXPECT_TRUE(line->findChild<SSToolButton*>(QStringLiteral("m_pBtnNext"))->isEnabled());

    // A fresh timeline has painted no overlay: a double click opens no dialog.
    Widget_Playback_TimeCtrl fresh;
    fresh.resize(1000, 130);
    fresh.setVideoClipModel(true);
    fresh.ShowDefaultThirtyMin();
    // This point is on the left edge of the time area in the first row. The clip exists by now,
    // but its handles have no hit areas before the first paint, so nothing is hit.
    sendMouse(&fresh, QEvent::MouseButtonDblClick, QPoint(120, 40));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
