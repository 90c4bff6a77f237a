// Seeks from the timeline: a press and release in a row report the time under the mouse and
// the window, only strictly inside the window's recorded span; the common pointer of
// synchronised play reports window -1 up to the latest end. Also the play positions of
// fisheye and face-event mode and which seeks the timeline accepts.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "TimelineTestSupport.h"

using namespace timeline_test;

namespace {


// Each test sends mouse events to the fixture's timeline and then reads from the spy which time
// and window were reported. The events are delivered directly, so counts can be checked right
// after a click.
class TimelineSeek : public TimelineFixture
{
protected:
    void SetUp() override
    {
        // The base creates the timeline, which the spy needs in order to connect.
        TimelineFixture::SetUp();
        spy.reset(new QSignalSpy(line.get(), &Widget_Playback_TimeCtrl::SendChangePos));
    }
    // The point of row row at the pixel of h:m at level 0 (66 px per two hours).
    QPoint at(int row, int h, int m) { return QPoint(120 + line->ChangeTimeToPos(h, m, 0), 30 + 25 * row + 10); }
    // Argument 0 of a recorded signal is the time, argument 1 the window. As a member of the
    // derived class the spy is destroyed before the timeline it watches.
    std::unique_ptr<QSignalSpy> spy;
};

TEST_F(TimelineSeek, ReleaseInsideTheRecordedSpanSeeksThatWindow)
{
    line->AddWndRecTime(2, record(onDay(8, 0), onDay(9, 0), 1, kGreen));
    line->AddWndRecTime(2, record(onDay(10, 0), onDay(12, 0), 1, kGreen));
    // 10:00 lies five ticks of 66 px into the scale, so x is 120 + 330 = 450; row 2 gives y = 30 +
    // 50 + 10 = 90.
    clickAt(line.get(), at(2, 10, 0));
    ASSERT_EQ(spy->count(), 1);
    QTime seek(0, 0, 0);
    // One pixel covers about 109 seconds (7200 / 66), so the expected time is read back from the
    // same pixel instead of being written as 10:00.
    line->GetCurTimeByPos(at(2, 10, 0).x(), seek);
    EXPECT_EQ(spy->at(0).at(0).toTime(), seek);
    EXPECT_EQ(spy->at(0).at(1).toInt(), 2);
    clickAt(line.get(), at(2, 9, 30));
    EXPECT_EQ(spy->count(), 2) << "a gap between files still lies within the span";
}

TEST_F(TimelineSeek, ReleasesThatDoNotSeek)
{
    line->AddWndRecTime(0, record(onDay(8, 0), onDay(12, 0), 1, kGreen));
    struct Case {
        const char* what;
        QPoint press, release;
    };
    // 8:00 and 12:00 fall on whole ticks (4 * 66 = 264 and 6 * 66 = 396 px), so those clicks hit
    // the end seconds themselves. The header point at x 400 would read about 8:29, within the
    // span, so only its height keeps it from seeking.
    const Case cases[] = {
        {"on the first file's begin second", at(0, 8, 0), at(0, 8, 0)},
        {"on the last file's end second", at(0, 12, 0), at(0, 12, 0)},
        {"before the span", at(0, 6, 0), at(0, 6, 0)},
        {"in a row without files", at(1, 10, 0), at(1, 10, 0)},
        {"in another row than the press", at(0, 10, 0), at(1, 10, 0)},
        {"in the label column", QPoint(60, 40), QPoint(60, 40)},
        {"in the header", QPoint(400, 15), QPoint(400, 15)},
    };
    for (const Case& c : cases) {
        sendMouse(line.get(), QEvent::MouseMove, c.press);
        sendMouse(line.get(), QEvent::MouseButtonPress, c.press);
        sendMouse(line.get(), QEvent::MouseMove, c.release);
        sendMouse(line.get(), QEvent::MouseButtonRelease, c.release);
        EXPECT_EQ(spy->count(), 0) << c.what;
    }
}

TEST_F(TimelineSeek, SingleRowSeeksTheSelectedWindow)
{
    line->setSearchChlNum(1);
    // 55 px is the 30 px header plus one 25 px row. That row stands for the selected window, so a
    // click in row 0 reports 7.
    line->resize(1000, 55);
    line->setCurSelWnd(7);
    line->AddWndRecTime(7, record(onDay(8, 0), onDay(12, 0), 1, kGreen));
    clickAt(line.get(), at(0, 10, 0));
    ASSERT_EQ(spy->count(), 1);
    EXPECT_EQ(spy->at(0).at(1).toInt(), 7);
}

TEST_F(TimelineSeek, SynchronisedSeekRunsUpToTheLatestEndOfAllWindows)
{
    line->AddWndRecTime(0, record(onDay(8, 0), onDay(9, 0), 1, kGreen));
    // Window 9 has no row among the four shown, yet its end at 14:00 sets the limit.
    line->AddWndRecTime(9, record(onDay(8, 0), onDay(14, 0), 1, kGreen));
    line->ShowPointer(0, true, true);
    clickAt(line.get(), at(3, 13, 0));
    ASSERT_EQ(spy->count(), 1) << "any row, any window's files";
    EXPECT_EQ(spy->at(0).at(1).toInt(), -1);
    clickAt(line.get(), at(0, 14, 30));
    EXPECT_EQ(spy->count(), 1) << "after the latest end";
    line->ShowPointer(0, false, true);
    clickAt(line.get(), at(0, 13, 0));
    EXPECT_EQ(spy->count(), 1) << "back in per-window mode, row 0 ends at 09:00";
}

// Both end seconds are valid here, unlike a click on them, and so is 9:30 between the two files.
// One second beyond either end is refused, as is a null QTime.
TEST_F(TimelineSeek, IsValidTimeBoundsSeeksByTheRecordedSpan)
{
    EXPECT_FALSE(line->IsValidTime(0, QTime(10, 0))) << "no files";
    line->AddWndRecTime(0, record(onDay(8, 0), onDay(9, 0), 1, kGreen));
    line->AddWndRecTime(0, record(onDay(10, 0), onDay(12, 0), 1, kGreen));
    struct Case {
        QTime t;
        bool valid;
    };
    const Case cases[] = {{QTime(7, 59, 59), false}, {QTime(8, 0), true}, {QTime(9, 30), true},
                          {QTime(12, 0), true},      {QTime(12, 0, 1), false}, {QTime(), false}};
    for (const Case& c : cases) {
        EXPECT_EQ(line->IsValidTime(0, c.t), c.valid) << c.t.toString().toStdString();
    }
    EXPECT_FALSE(line->IsValidTime(-1, QTime(10, 0)));
    EXPECT_FALSE(line->IsValidTime(kWindows, QTime(10, 0)));
}

// The end second itself is already out of bounds: with a file ending at 12:30:20, 12:30:19 is the
// last position the copy takes.
TEST_F(TimelineSeek, FisheyeCopyReportsTheEndOfItsLastFile)
{
    line->AddWndRecTime(3, record(onDay(8, 0), onDay(12, 30, 20), 1, kGreen));
    line->ShowPointer(3, true, false);
    _WndInfo* source = line->getWndRecTime(3);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(line->getWndRecTime(kWindows), nullptr);
    EXPECT_EQ(line->getWndRecTime(-1), nullptr);

    Widget_Playback_TimeCtrl fish;
    EXPECT_EQ(Widget_Playback_TimeCtrl::m_iFishWndIndex, 0) << "a new timeline starts the shared index at 0";
    ASSERT_NE(line->getWndRecTime(3), nullptr);
    fish.AddWndRecTimeFish(source);
    EXPECT_EQ(fish.GetCurSelWnd_(), 3);
    EXPECT_EQ(fish.GetWndRecFileNum(3), 1);
    EXPECT_EQ(line->GetWndRecFileNum(3), 1) << "the source keeps its files";

    QSignalSpy ends(&fish, &Widget_Playback_TimeCtrl::RecfileOutOfBounds);
    fish.SetPointerPos(3, 11, 0, 0, false);
    fish.SetPointerPos(3, 12, 30, 19, false);
    EXPECT_EQ(ends.count(), 0);
    // A position at or past the end emits the signal each time and leaves playTime alone, so these
    // two calls give two signals.
    fish.SetPointerPos(3, 12, 30, 20, false);
    fish.SetPointerPos(3, 12, 30, 59, false);
    EXPECT_EQ(ends.count(), 2);
    EXPECT_EQ(fish.getWndRecTime(3)->playTime, QTime(12, 30, 19)) << "the pointer stays where it was";
    // Indices 16 and -1 name no window; the calls only have to return.
    fish.SetPointerPos(kWindows, 1, 0, 0, false);
    fish.SetPointerPos(-1, 1, 0, 0, false);

    // Outside fisheye and face-event mode the end is just another position.
    line->SetPointerPos(3, 12, 30, 40, false);
    EXPECT_EQ(line->getWndRecTime(3)->playTime, QTime(12, 30, 40));
    // The mode switches the same timeline to the bounded behaviour: 12:30:50 raises the signal,
    // though 12:30:40 was taken as a position just before.
    line->SetFaceModeState(true);
    QSignalSpy faceEnds(line.get(), &Widget_Playback_TimeCtrl::RecfileOutOfBounds);
    line->SetPointerPos(3, 12, 30, 50, false);
    EXPECT_EQ(faceEnds.count(), 1);
}

TEST_F(TimelineSeek, RecordListsBelongToTheirWindows)
{
    line->AddWndRecTime(4, record(onDay(1, 0), onDay(2, 0), 1, kGreen));
    line->AddWndRecTime(4, record(onDay(3, 0), onDay(4, 0), 1, kGreen));
    EXPECT_EQ(line->getAllRecFilesCount(4), 2);
    EXPECT_EQ(line->getAllRecFiles(4)->at(1).fileInfo.begin.hour, 3) << "kept in the order added";
    // An index out of range and a window without files both answer 0.
    EXPECT_EQ(line->getAllRecFilesCount(-1), 0);
    EXPECT_EQ(line->getAllRecFilesCount(5), 0);
    line->ClearWndRecFile(4);
    EXPECT_EQ(line->GetWndRecFileNum(4), 0);
}

}  // namespace
