// What the local timeline draws: entries as blocks where ChangeTimeToPos puts them, the rules
// between overlapping entries, the rows and their labels, the scale labels, the edition's row
// colours and the pointers. Pixels are probed in colours the tests choose.
#include <gtest/gtest.h>

#include "TimelineTestSupport.h"
#include "VNAppSettings.h"

using namespace timeline_test;

namespace {

using LocalTimelinePaint = LocalTimelineFixture;

// At 66 px for two hours the twenty minutes run from 264 to 275 px into the scale, so 08:05 falls
// inside the block and 09:00 on the bare bar.
TEST_F(LocalTimelinePaint, EntriesShowInTheirRowsAtTheirTimes)
{
    line->AddWndRecTime(0, entry(onDay(8, 0), onDay(8, 20)));
    line->AddWndRecTime(1, entry(onDay(8, 0), onDay(8, 20)));
    const QImage image = line->grab().toImage();
    for (int row : {0, 1}) {
        EXPECT_EQ(image.pixelColor(120 + line->ChangeTimeToPos(8, 5, 0), 30 + 25 * row + 10), QColor(0, 255, 0))
            << "row " << row;
        EXPECT_EQ(image.pixelColor(120 + line->ChangeTimeToPos(9, 0, 0), 30 + 25 * row + 10), QColor(199, 214, 222))
            << "row " << row;
    }
    EXPECT_EQ(image.pixelColor(at(2, 8, 5)), kRowBar) << "a window without entries";
}

// In these cases an entry is weighed against the latest end drawn so far: if it ends no later it
// is skipped, and if it overlaps it is drawn from that end on. A higher type does not change this,
// since a type 2 entry inside a type 1 entry is skipped all the same.
TEST_F(LocalTimelinePaint, OverlappingEntriesFollowListOrderAndTypePriority)
{
    struct Case {
        const char* what;
        std::vector<_recfile_info_t> entries;
        std::vector<std::pair<QTime, QColor>> probes;
    };
    // The skipped-entry case shows why the drawn end must be kept: the second entry stops at
    // 10:45, but the third, from 10:50, still starts drawing at 11:00, so 10:55 stays green.
    const std::vector<Case> cases = {
        {"an entry wholly inside the one before draws nothing",
         {record(onDay(10, 0), onDay(11, 0), 1, kGreen), record(onDay(10, 30), onDay(10, 45), 2, kRed)},
         {{QTime(10, 37), kGreen}, {QTime(11, 30), kRowBar}}},
        {"an entry ending with the one before draws nothing",
         {record(onDay(10, 0), onDay(11, 0), 1, kGreen), record(onDay(10, 30), onDay(11, 0), 2, kRed)},
         {{QTime(10, 45), kGreen}}},
        {"an overlapping entry draws from the end of the one before",
         {record(onDay(10, 0), onDay(11, 0), 1, kGreen), record(onDay(10, 30), onDay(11, 30), 1, kRed)},
         {{QTime(10, 37), kGreen}, {QTime(11, 15), kRed}, {QTime(11, 45), kRowBar}}},
        {"a lower priority after a higher one starts at its right edge",
         {record(onDay(10, 0), onDay(11, 0), 2, kRed), record(onDay(10, 30), onDay(11, 30), 1, kGreen)},
         {{QTime(10, 45), kRed}, {QTime(11, 15), kGreen}}},
        {"a skipped entry does not end the span for the next",
         {record(onDay(10, 0), onDay(11, 0), 1, kGreen), record(onDay(10, 30), onDay(10, 45), 2, kRed),
          record(onDay(10, 50), onDay(11, 30), 1, kBlue)},
         {{QTime(10, 55), kGreen}, {QTime(11, 15), kBlue}}},
        {"an entry of another day that ends later is drawn by its times",
         {record(onDay(10, 0), onDay(11, 0), 1, kGreen), record(packed(2026, 12, 14, 2, 0, 0),
                                                                  packed(2026, 12, 14, 3, 0, 0), 1, kRed)},
         {{QTime(2, 30), kRed}, {QTime(10, 30), kGreen}}},
        {"separate entries keep their own colours",
         {record(onDay(1, 0), onDay(2, 0), 4, kRed), record(onDay(20, 0), onDay(23, 59, 59), 1, kGreen)},
         {{QTime(1, 30), kRed}, {QTime(5, 0), kRowBar}, {QTime(21, 0), kGreen}}},
    };
    for (const Case& c : cases) {
        // The cases share one timeline, so the entries of the case before have to go first.
        line->ClearWndRecFile(0);
        for (const _recfile_info_t& e : c.entries) {
            line->AddWndRecTime(0, e);
        }
        for (const auto& probe : c.probes) {
            EXPECT_EQ(colourAt(0, probe.first.hour(), probe.first.minute()), probe.second)
                << c.what << " at " << probe.first.toString().toStdString();
        }
    }
}

// Begin and end fall on the same pixel, so an exact width would leave nothing to see; the block
// takes x and x + 1 instead. Ten hours are 330 px, which puts x at 450.
TEST_F(LocalTimelinePaint, ZeroLengthEntryIsTwoPixelsWide)
{
    line->AddWndRecTime(0, entry(onDay(10, 0), onDay(10, 0)));
    const int x = at(0, 10, 0).x();
    const QImage image = line->grab().toImage();
    EXPECT_EQ(image.pixelColor(x - 1, 40), kRowBar);
    EXPECT_EQ(image.pixelColor(x, 40), kRecordGreen);
    EXPECT_EQ(image.pixelColor(x + 1, 40), kRecordGreen);
    EXPECT_EQ(image.pixelColor(x + 2, 40), kRowBar);
}

// Given the two-pixel width of a zero-length entry, an entry clipped to nothing at the view's end
// could still mark x = 912 and 913.
TEST_F(LocalTimelinePaint, EntryBeginningWhereTheViewEndsLeavesNoStubPastTheScale)
{
    line->AddWndRecTime(0, entry(onDay(12, 0), onDay(13, 0)));
    line->btnZoomOut();  // 00:00 to 12:00: the entry begins where the scale ends (x = 912)
    const QImage image = line->grab().toImage();
    for (int x = 905; x < 920; ++x) {
        EXPECT_NE(image.pixelColor(x, 40), kRecordGreen) << "x " << x;
    }
}

// The height is 30 px above the rows plus 25 for each row: 130 for four rows, 55 for one.
TEST_F(LocalTimelinePaint, RowsAndTheirFixedHeights)
{
    line->AddWndRecTime(2, record(onDay(6, 0), onDay(8, 0), 1, kGreen));
    line->AddWndRecTime(5, record(onDay(6, 0), onDay(8, 0), 1, kRed));
    EXPECT_EQ(line->height(), 130);
    EXPECT_EQ(colourAt(2, 7, 0), kGreen);
    EXPECT_EQ(colourAt(0, 7, 0), kRowBar);
    line->setSearchChlNum(1);
    EXPECT_EQ(line->height(), 55);
    line->setCurSelWnd(5);
    EXPECT_EQ(colourAt(0, 7, 0), kRed) << "one row shows the selected window";
    line->setCurSelWnd(2);
    EXPECT_EQ(colourAt(0, 7, 0), kGreen);
    // Window 5 can be selected with one row but not with four, so the change to four rows resets
    // it, and the change back does not restore it. Window 0 has no entries, hence the bare bar.
    line->setCurSelWnd(5);
    line->setSearchChlNum(4);
    line->setSearchChlNum(1);
    EXPECT_EQ(colourAt(0, 7, 0), kRowBar) << "four rows took the selection beyond them back to window 0";
}

// Whether the label column of a row holds the red of the selected label.
bool labelIsRed(const QImage& image, int row)
{
    // Only the upper 20 px of the row's 25 are searched, in the 120 px left of the scale. The
    // loose colour limits also catch text edges blended with the background.
    for (int y = 30 + 25 * row; y < 50 + 25 * row; ++y) {
        for (int x = 0; x < 120; ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 120 && c.blue() < 120) {
                return true;
            }
        }
    }
    return false;
}

TEST_F(LocalTimelinePaint, SelectedWindowsLabelIsRed)
{
    line->setCurSelWnd(2);
    QImage image = line->grab().toImage();
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(labelIsRed(image, row), row == 2) << "row " << row;
    }
    line->setSearchChlNum(1);
    line->setCurSelWnd(9);
    image = line->grab().toImage();
    EXPECT_TRUE(labelIsRed(image, 0)) << "the one row's label is always red";
}

TEST_F(LocalTimelinePaint, ThirteenthLabelOfTheWholeDayReadsMidnight)
{
    // The first and the thirteenth label both read "00:00"; the second reads "02:00".
    const auto label = [](const QImage& image, int x) { return image.copy(x - 15, 12, 31, 10); };
    QImage image = line->grab().toImage();
    // The copies are 31 px wide and centred on their tick, so equal text gives equal pixels. x =
    // 912 is one past the last pixel that maps to a time, yet the closing label stands there.
    EXPECT_EQ(label(image, 120 + 12 * 66), label(image, 120));
    EXPECT_NE(label(image, 120 + 66), label(image, 120));
    const QImage first = label(image, 120);
    // Equal copies could also both be empty; counting the pixels unlike the background rules that
    // out.
    int inked = 0;
    for (int y = 0; y < first.height(); ++y) {
        for (int x = 0; x < first.width(); ++x) {
            inked += first.pixelColor(x, y) != kBackground ? 1 : 0;
        }
    }
    EXPECT_GT(inked, 10) << "labels are drawn";
    // A tick mark stands under every label but the first.
    EXPECT_EQ(image.pixelColor(120 + 66, 26), kRowBar);
    EXPECT_EQ(image.pixelColor(120 + 12 * 66, 29), kRowBar);
    EXPECT_EQ(image.pixelColor(120 + 66 + 1, 26), kBackground);
}

// Either green flag gives the green bar and wins over the dark theme, as the third case shows with
// both set; dark alone gives the dark bar. The timeline is not rebuilt between cases, so the flags
// have to take effect at the next paint.
TEST_F(LocalTimelinePaint, EditionStyleChoosesTheRowColour)
{
    VNAppSettings* settings = VNAppSettings::instance();
    struct Case {
        bool green1, green2, dark;
        QColor bar;
    };
    const Case cases[] = {{false, false, false, QColor(199, 214, 222)},
                          {true, false, false, QColor(211, 229, 218)},
                          {false, true, true, QColor(211, 229, 218)},
                          {false, false, true, QColor(65, 67, 69)}};
    for (const Case& c : cases) {
        settings->m_bLiveGreenStrip1 = c.green1;
        settings->m_bLiveGreenStrip2 = c.green2;
        settings->m_bLiveDarkTheme = c.dark;
        EXPECT_EQ(colourAt(0, 12, 0), c.bar) << c.green1 << c.green2 << c.dark;
    }
    // The settings object outlives the test, so flags left on would recolour the bars that other
    // tests probe. The checks above are EXPECT, which lets a failed case still reach this line.
    settings->m_bLiveGreenStrip1 = settings->m_bLiveGreenStrip2 = settings->m_bLiveDarkTheme = false;
}

// Placing and showing the pointer are separate steps: one placed while hidden appears there once
// shown. It is one black pixel wide, so the block's green must remain on both sides.
TEST_F(LocalTimelinePaint, PlayPointerStandsAtItsTimeToThePixel)
{
    line->AddWndRecTime(1, entry(onDay(8, 0), onDay(8, 20)));
    line->SetPointerPos(1, 8, 10, 0, false);
    EXPECT_EQ(colourAt(1, 8, 10), kRecordGreen) << "hidden until shown";
    line->ShowPointer(1, true, false);
    const int x = at(1, 8, 10).x();
    const QImage image = line->grab().toImage();
    EXPECT_EQ(image.pixelColor(x, 65), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(x - 1, 65), kRecordGreen);
    EXPECT_EQ(image.pixelColor(x + 1, 65), kRecordGreen);
    EXPECT_EQ(image.pixelColor(x, 40), kRowBar) << "only in its own row";

    // One second before midnight is 791.99 px into a scale of 792, so the pointer would stand on
    // its very edge.
    line->SetPointerPos(1, 23, 59, 59, false);
    EXPECT_NE(line->grab().toImage().pixelColor(911, 65), QColor(Qt::black)) << "no pointer at the scale's end";
}

// The third argument of ShowPointer switches synchronised play. One shared white pointer then
// replaces the windows' own, which keep their positions while hidden, and it stays undrawn until
// SetPointerPos is called with the synchronised flag.
TEST_F(LocalTimelinePaint, SynchronisedPointerRunsThroughEveryRow)
{
    line->AddWndRecTime(1, entry(onDay(5, 0), onDay(7, 0)));
    line->ShowPointer(1, true, false);
    line->SetPointerPos(1, 6, 30, 0, false);
    line->ShowPointer(0, true, true);
    EXPECT_EQ(colourAt(1, 6, 30), kRecordGreen) << "no synchronised pointer before a position; no own pointers";
    line->SetPointerPos(0, 18, 0, 0, true);
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(colourAt(row, 18, 0), QColor(Qt::white)) << "row " << row;
    }
    line->ShowPointer(0, false, true);
    EXPECT_EQ(colourAt(1, 6, 30), QColor(Qt::black)) << "own pointers return with the end of synchronised play";
}

// The press fixes the row, and the line shows only while the mouse is in it. Leaving the row hides
// the line without ending the press, so coming back shows it again.
TEST_F(LocalTimelinePaint, PressedRowShowsTheRedLineWhileThePointerStaysInIt)
{
    const QPoint press = at(1, 12, 0);
    sendMouse(line.get(), QEvent::MouseMove, press);
    sendMouse(line.get(), QEvent::MouseButtonPress, press);
    EXPECT_EQ(line->grab().toImage().pixelColor(press.x(), 65), QColor(Qt::red));
    sendMouse(line.get(), QEvent::MouseMove, press + QPoint(30, 0));
    QImage image = line->grab().toImage();
    EXPECT_EQ(image.pixelColor(press.x() + 30, 65), QColor(Qt::red)) << "follows the mouse";
    EXPECT_EQ(image.pixelColor(press.x(), 65), kRowBar);
    sendMouse(line.get(), QEvent::MouseMove, at(2, 12, 0));
    EXPECT_EQ(line->grab().toImage().pixelColor(press.x(), 65), kRowBar) << "hidden over another row";
    sendMouse(line.get(), QEvent::MouseMove, press);
    EXPECT_EQ(line->grab().toImage().pixelColor(press.x(), 65), QColor(Qt::red)) << "back in the pressed row";
    sendMouse(line.get(), QEvent::MouseButtonRelease, press);
    EXPECT_EQ(line->grab().toImage().pixelColor(press.x(), 65), kRowBar) << "gone with the release";
}

// All three widths get the least tick width of 1 px. At 120 px the label column fills the widget
// and at 1 px not even that fits, so painting must cope with a scale lying wholly outside.
TEST_F(LocalTimelinePaint, NarrowTimelinePaintsAndMaps)
{
    line->AddWndRecTime(0, entry(onDay(0, 0), onDay(12, 0)));
    line->ShowPointer(0, true, false);
    line->SetPointerPos(0, 18, 0, 0, false);
    for (int width : {200, 120, 1}) {
        line->resize(width, 130);
        const QImage image = line->grab().toImage();
        EXPECT_EQ(image.width(), width);
        // Only this width reaches the scale. At 1 px for two hours, 12:00 ends the block 6 px in
        // and 18:00 puts the pointer 9 px in, at x = 129.
        if (width == 200) {
            // One pixel a tick: the morning covers x = 120 to 126.
            EXPECT_EQ(image.pixelColor(123, 40), kRecordGreen);
            EXPECT_EQ(image.pixelColor(127, 40), kRowBar);
            EXPECT_EQ(image.pixelColor(129, 45), QColor(Qt::black));
        }
    }
}

TEST_F(LocalTimelinePaint, OperationsOnWindowsOutsideTheGridChangeNothing)
{
    line->AddWndRecTime(0, entry(onDay(8, 0), onDay(8, 20)));
    line->ShowPointer(0, true, false);
    line->SetPointerPos(0, 8, 10, 0, false);
    // The picture holds an entry and a visible pointer of window 0, so a call with -1 or 16 that
    // fell back on that window would show as a difference.
    const QImage before = line->grab().toImage();
    line->ClearWndRecFile(16);
    line->ClearWndRecFile(-1);
    line->SetPointerPos(-1, 9, 0, 0, false);
    line->SetPointerPos(16, 9, 0, 0, false);
    line->SetPointerPos(-1, 9, 0, 0, true);
    line->AddWndRecTime(16, entry(onDay(1, 0), onDay(2, 0)));
    line->ShowPointer(16, false, false);
    EXPECT_EQ(line->grab().toImage(), before);
    EXPECT_EQ(line->GetWndRecFileNum(0), 1);
    EXPECT_EQ(line->GetWndRecFileNum(16), 0);
    EXPECT_EQ(line->GetWndRecFileNum(-1), 0);
}

}  // namespace
