// The grid's pages, selection and maximise over real cells: which cells a page shows, how
// the page buttons wrap, what selecting a cell does to its neighbours, and when a double
// click maximises.
#include "GridTestSupport.h"

#include <QAccessible>
#include <QApplication>
#include <QLayout>
#include <QMouseEvent>

#include "PreviewVideo.h"
#include "PreviewVideoFrame.h"
#include "VNFaceAlarmReport.h"
#include "VNVideoScreen.h"
#include "VNVideoScreenLayoutManager.h"
#include "VideoControlBarManager.h"
#include "XmlLanguage.h"
#include "vnChannelData.h"

namespace gridtest {
namespace {

// Drives a real grid through its public calls, signals and mouse events, and reads the result from
// its first index, its current cell, the cells' style sheets and the signals caught by spies. Most
// tests call fill to bind channels to the first cells and then turn pages, select or maximise. The
// grid starts in the four-cell layout, so six channels make two pages: cells 0 to 3 and cells 4 to
// 7. Cells come into being in two ways, by a layout pass or by the bulk opener, and some tests
// tell the two apart.
const QString kSelected = QStringLiteral(".PreviewVideoFrame { border:1px solid #ffd237; }");
// A cell that loses the selection to another cell gets this border, while one deselected with
// nullptr gets kUnselected.
const QString kLeft = QStringLiteral(".PreviewVideoFrame { border: 1px solid rgb(245, 247, 248); }");
const QString kUnselected = QStringLiteral("PreviewVideoFrame {border: 2px solid rgb(245, 247, 248);}");

// The manager hands out its own layout objects, so tests can compare pointers to tell which layout
// the grid uses. Index 0 has one cell, 1 has four and 4 has nine.
VNVideoScreenLayout* builtIn(int index)
{
    return VNVideoScreenLayoutManager::instance()->getLayout(index);
}

// sendEvent delivers the event before it returns, so the effect can be checked on the next line
// without running the event loop.
void press(QWidget* target, Qt::MouseButton button, QEvent::Type type = QEvent::MouseButtonPress)
{
    QMouseEvent event(type, QPointF(5, 5), button, button, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

class GridLayoutTest : public GridTest
{
protected:
    // Channels 10 .. 10 + n - 1 in cells 0 .. n - 1.
    void fill(int n)
    {
        // fill(6) opens channels 10 to 15 and expects them in cells 0 to 5. It must return void
        // because ASSERT_EQ leaves a function by a plain return, which ends only fill and not the
        // test.
        grid->openChannels(chs(10, 10 + quint64(n) - 1), -1, false);
        DrainStarts(grid.get());
        for (int i = 0; i < n; ++i) {
            ASSERT_EQ(cellOf(ch(10 + quint64(i))), i);
        }
    }
};

TEST_F(GridLayoutTest, FourCellPagesWrapBothWays)
{
    // The spy is made before fill so that it catches the page signal of the opening. Its arguments
    // are the page counted from 0 and the number of pages.
    QSignalSpy pages(grid.get(), &VNVideoScreen::updatePageInfoRequest);
    EXPECT_EQ(shown(), QList<int>({0, 1, 2, 3}));
    fill(6);
    // The last used cell is 5, so the count is 5 / 4 + 1 = 2.
    EXPECT_EQ(grid->screenPageCount(), 2);
    ASSERT_FALSE(pages.isEmpty());
    EXPECT_EQ(pages.last(), QVariantList({0, 2}));

    grid->nextScreenPage();
    EXPECT_EQ(grid->m_nFirstIndex, 4);
    // Cells 6 and 7 have no channel but are shown all the same, as a page always shows its full
    // set of windows.
    EXPECT_EQ(shown(), QList<int>({4, 5, 6, 7}));
    EXPECT_EQ(pages.last(), QVariantList({1, 2}));
    grid->nextScreenPage();
    EXPECT_EQ(grid->m_nFirstIndex, 0) << "next from the last page wraps to the first";
    grid->lastScreenPage();
    EXPECT_EQ(grid->m_nFirstIndex, 4) << "previous from the first page wraps to the last";
    EXPECT_EQ(shown(), QList<int>({4, 5, 6, 7}));
    // Hidden pages keep playing.
    EXPECT_TRUE(cell(0)->m_pVideo->m_bPreview);
}

// With one page, next and previous both wrap onto the page already shown, and no further cells are
// made.
TEST_F(GridLayoutTest, WithoutChannelsThereIsOnePage)
{
    EXPECT_EQ(grid->screenPageCount(), 1);
    grid->nextScreenPage();
    EXPECT_EQ(grid->m_nFirstIndex, 0);
    grid->lastScreenPage();
    EXPECT_EQ(grid->m_nFirstIndex, 0);
    EXPECT_EQ(shown(), QList<int>({0, 1, 2, 3}));
    EXPECT_EQ(grid->m_videos.size(), 4);
}

TEST_F(GridLayoutTest, TurnToPageOutsideThePagesChangesNothing)
{
    fill(6);
    const int cells = grid->m_videos.size();
    // Two pages exist, 0 and 1, so 2 is the first page out of range. The last value is the
    // smallest int, written as a difference because its literal would not fit an int; multiplying
    // it by the page size before checking it would overflow.
    for (int page : {-1, 2, 99999, -2147483647 - 1}) {
        grid->turnToPage(page);
        EXPECT_EQ(grid->m_nFirstIndex, 0) << page;
        EXPECT_EQ(grid->m_videos.size(), cells) << page;
    }
    grid->turnToPage(1);
    EXPECT_EQ(grid->m_nFirstIndex, 4);
    EXPECT_EQ(shown(), QList<int>({4, 5, 6, 7}));
}

TEST_F(GridLayoutTest, AnEmptiedLastPageTurnsBackToTheLastUsedCell)
{
    fill(6);
    grid->nextScreenPage();
    ASSERT_EQ(grid->m_nFirstIndex, 4);
    // Cells 4 and 5 were made by the bulk opener, so their stops do not refresh the pages.
    cell(5)->stopPreview(true);
    cell(4)->stopPreview(true);
    // The page stays where it is after the stops, and only the explicit updatePageInfo notices
    // that cell 3 is now the last used one. It then goes back to page 0 and selects that cell.
    EXPECT_EQ(grid->m_nFirstIndex, 4);
    grid->updatePageInfo();
    EXPECT_EQ(grid->m_nFirstIndex, 0);
    EXPECT_EQ(grid->m_pCurVideo, cell(3));
    EXPECT_EQ(shown(), QList<int>({0, 1, 2, 3}));
}

TEST_F(GridLayoutTest, CellsOfALayoutPassReportTheirStops)
{
    // Cells 0 and 1 belong to the first page, which a layout pass made, so here a stop alone is
    // enough to send the page and status signals. The spies come after the selection so that they
    // hold only what the stop sends.
    fill(2);
    grid->setSelectedVideo(cell(1));
    QSignalSpy status(grid.get(), &VNVideoScreen::curVideoStatusChanged);
    QSignalSpy pages(grid.get(), &VNVideoScreen::updatePageInfoRequest);
    cell(1)->stopPreview(true);
    EXPECT_FALSE(pages.isEmpty());
    ASSERT_FALSE(status.isEmpty());
    EXPECT_EQ(status.last().at(0).value<PreviewVideoFrame*>(), cell(1));
}

TEST_F(GridLayoutTest, ALayoutPassThatTurnsBackLeavesOnlyThatPageShown)
{
    fill(6);
    grid->nextScreenPage();
    cell(5)->stopPreview(true);
    cell(4)->stopPreview(true);
    // The page of cells 4 .. 7 now lies after every channel: laying it out turns back.
    grid->restoreLayout(4);
    EXPECT_EQ(grid->m_nFirstIndex, 0);
    EXPECT_EQ(shown(), QList<int>({0, 1, 2, 3}));
    EXPECT_EQ(grid->m_pCurVideo, cell(3));
    const int cells = grid->m_videos.size();
    // Index 4000 would be page 1000 of four cells. The first index has to be brought back to a
    // used page before cells are made, or the grid would grow by thousands of them.
    grid->restoreLayout(4000);
    EXPECT_EQ(grid->m_videos.size(), cells) << "a far page makes no cells";
    EXPECT_EQ(shown(), QList<int>({0, 1, 2, 3}));
}

TEST_F(GridLayoutTest, SelectingMovesTheBorder)
{
    QSignalSpy status(grid.get(), &VNVideoScreen::curVideoStatusChanged);
    grid->setSelectedVideo(cell(0));
    EXPECT_EQ(cell(0)->styleSheet(), kSelected);

    grid->setSelectedVideo(cell(2));
    EXPECT_EQ(cell(0)->styleSheet(), kLeft);
    EXPECT_EQ(cell(2)->styleSheet(), kSelected);
    EXPECT_EQ(grid->m_pCurVideo, cell(2));

    grid->setSelectedVideo(nullptr);
    EXPECT_EQ(cell(2)->styleSheet(), kUnselected);
    EXPECT_EQ(grid->m_pCurVideo, nullptr);
    // One status signal for each of the three selections, the one that clears it included; that
    // one carries a null cell.
    ASSERT_EQ(status.size(), 3);
    EXPECT_EQ(status.last().at(0).value<PreviewVideoFrame*>(), nullptr);
}

TEST_F(GridLayoutTest, SelectingAHiddenCellTurnsToItsPage)
{
    // Cell 5 is on the second page, so selecting it must turn the page first: 5 / 4 * 4 = 4 is the
    // new first index.
    fill(6);
    grid->setSelectedVideo(cell(5));
    EXPECT_EQ(grid->m_nFirstIndex, 4);
    EXPECT_EQ(shown(), QList<int>({4, 5, 6, 7}));
    EXPECT_EQ(grid->m_pCurVideo, cell(5));
    // The control bar asks the same.
    emit grid->m_pControlBarMng->setVideoSelRequest(cell(1));
    EXPECT_EQ(grid->m_pCurVideo, cell(1));
    EXPECT_EQ(shown(), QList<int>({0, 1, 2, 3}));
}

TEST_F(GridLayoutTest, ATalkChangeOfACellReachesThePage)
{
    // The signal of a cell must be connected whichever way the cell was made, so one of each kind
    // is tried.
    QSignalSpy talk(grid.get(), &VNVideoScreen::updateDevStalkStatus);
    fill(6);
    emit cell(5)->ChNStalkStatusChangedreq(); // made by the bulk opener
    emit cell(0)->ChNStalkStatusChangedreq(); // made by a layout pass
    EXPECT_EQ(talk.size(), 2);
}

TEST_F(GridLayoutTest, SelectingAnEmptyCellOfAPageAfterEveryChannelSelectsTheLastUsedOne)
{
    fill(6);
    grid->nextScreenPage();
    cell(5)->stopPreview(true);
    cell(4)->stopPreview(true);
    // The stops leave the second page on screen with no channel on it. Selecting cell 6 there
    // makes the grid turn back, and the selection goes to cell 3, the last one in use.
    ASSERT_EQ(shown(), QList<int>({4, 5, 6, 7}));
    grid->setSelectedVideo(cell(6));
    EXPECT_EQ(grid->m_pCurVideo, cell(3));
    EXPECT_EQ(grid->m_nFirstIndex, 0);
    EXPECT_NE(cell(6)->styleSheet(), kSelected) << "only the selected cell carries the border";
}

TEST_F(GridLayoutTest, ACellOfAnotherGridIsNotSelected)
{
    VNVideoScreen other;
    other.setLayout(*builtIn(0));
    ASSERT_FALSE(other.m_videos.isEmpty());
    // A frame that is not among the grid's own cells must not become its current one, since code
    // that looks up its index would not find it.
    grid->setSelectedVideo(other.m_videos[0]);
    EXPECT_EQ(grid->m_pCurVideo, nullptr);
}

TEST_F(GridLayoutTest, PressesSelectAndMarkTheLeftButton)
{
    // Any button selects the cell, but only the left one sets m_bLeftPress. The double click
    // clears it again, so a press mark does not outlive the maximise.
    press(cell(2), Qt::RightButton);
    EXPECT_EQ(grid->m_pCurVideo, cell(2));
    EXPECT_FALSE(cell(2)->m_bLeftPress);
    press(cell(1), Qt::LeftButton);
    EXPECT_EQ(grid->m_pCurVideo, cell(1));
    EXPECT_TRUE(cell(1)->m_bLeftPress);
    press(cell(1), Qt::LeftButton, QEvent::MouseButtonDblClick);
    EXPECT_FALSE(cell(1)->m_bLeftPress);
}

TEST_F(GridLayoutTest, DoubleClickMaximisesOnTheMainStreamAndRestoresThePage)
{
    fill(6);
    grid->setSelectedVideo(cell(5));
    QSignalSpy streamButtons(grid.get(), &VNVideoScreen::updateStreamBtnStatusReq);
    // Stream type 1 is the sub stream and 0 the main one. Checking it first proves that the later
    // 0 comes from the double click.
    ASSERT_EQ(cell(5)->m_pVideo->m_nStreamType, 1);

    press(cell(5), Qt::LeftButton, QEvent::MouseButtonDblClick);
    // m_pCurLayout is the layout on screen and m_pLayout the chosen one to come back to. While
    // maximised they differ, and a page is one cell, so the first index is the cell's own index,
    // 5.
    EXPECT_EQ(grid->m_pCurLayout, builtIn(0));
    EXPECT_EQ(grid->m_pLayout, builtIn(1));
    EXPECT_EQ(grid->m_nFirstIndex, 5);
    EXPECT_EQ(shown(), QList<int>({5}));
    EXPECT_EQ(cell(5)->m_pVideo->m_nStreamType, 0);
    ASSERT_FALSE(facadeA.switches.isEmpty());
    EXPECT_TRUE(facadeA.switches.last().contains(QLatin1String("main stream")));
    ASSERT_EQ(streamButtons.size(), 1);
    EXPECT_EQ(streamButtons.last().at(0).toBool(), true);

    press(cell(5), Qt::LeftButton, QEvent::MouseButtonDblClick);
    EXPECT_EQ(grid->m_pCurLayout, builtIn(1));
    // Back in the four-cell layout the first index must be a multiple of 4 again, so 5 becomes 4
    // and the page with the cell is shown.
    EXPECT_EQ(grid->m_nFirstIndex, 4);
    EXPECT_EQ(shown(), QList<int>({4, 5, 6, 7}));
    EXPECT_EQ(cell(5)->m_pVideo->m_nStreamType, 1);
    EXPECT_TRUE(facadeA.switches.last().contains(QLatin1String("sub stream")));
    ASSERT_EQ(streamButtons.size(), 2);
    EXPECT_EQ(streamButtons.last().at(0).toBool(), false);
}

TEST_F(GridLayoutTest, MaximiseDoesNothingForAnEmptyCellOrInTheOneCellLayout)
{
    QSignalSpy streamButtons(grid.get(), &VNVideoScreen::updateStreamBtnStatusReq);
    // Three calls must do nothing: one before the test selects a cell, one with an empty cell
    // selected, and one below where the chosen layout already has a single cell.
    grid->maxmizeOrRestoreVideo();
    grid->setSelectedVideo(cell(2));
    grid->maxmizeOrRestoreVideo();
    EXPECT_EQ(grid->m_pCurLayout, builtIn(1));

    grid->setLayout(*builtIn(0));
    grid->openChannel(ch(10));
    ASSERT_NE(cellOf(ch(10)), -1);
    grid->maxmizeOrRestoreVideo();
    EXPECT_EQ(grid->m_pCurLayout, builtIn(0));
    EXPECT_TRUE(streamButtons.isEmpty());
}

TEST_F(GridLayoutTest, PageTurnsInTheOneCellLayoutSwitchStreams)
{
    fill(2);
    grid->setLayout(*builtIn(0));
    grid->setSelectedVideo(cell(0));
    grid->maxmizeOrRestoreVideo(); // chosen layout has one cell: nothing
    // Two channels in one-cell pages make two pages, so the second call wraps to cell 0. Each turn
    // moves the selection along and swaps streams: the cell shown goes to main, the cell left goes
    // to sub.
    grid->nextScreenPage();
    EXPECT_EQ(grid->m_nFirstIndex, 1);
    EXPECT_EQ(grid->m_pCurVideo, cell(1));
    EXPECT_EQ(cell(1)->m_pVideo->m_nStreamType, 0) << "the cell that fills the screen plays the main stream";
    grid->nextScreenPage();
    EXPECT_EQ(grid->m_nFirstIndex, 0);
    EXPECT_EQ(cell(1)->m_pVideo->m_nStreamType, 1) << "the cell left goes back to the sub stream";
}

TEST_F(GridLayoutTest, StreamSwitchActsOnTheShownPageOnly)
{
    fill(6);
    // Cells 4 and 5 are playing on the hidden second page and must keep the sub stream.
    grid->switchStreamType(0);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(cell(i)->m_pVideo->m_nStreamType, i < 4 ? 0 : 1) << i;
    }
}

TEST_F(GridLayoutTest, SyncOfTheTreeFollowsTheSelectedCell)
{
    fill(1);
    QSignalSpy sync(grid.get(), &VNVideoScreen::syncGroupTreeRequest);
    grid->setSelectedVideo(cell(0));
    ASSERT_FALSE(sync.isEmpty());
    EXPECT_EQ(sync.last().at(0).value<QModelIndex>(), tree->indexFromObject(ch(10)));
    // Cell 1 has no channel, so the tree is sent an invalid index instead of keeping the last
    // channel marked.
    grid->setSelectedVideo(cell(1));
    EXPECT_FALSE(sync.last().at(0).value<QModelIndex>().isValid());
}

TEST_F(GridLayoutTest, ChangingTheLayoutEndsMaximiseAndKeepsAShownSelection)
{
    fill(6);
    grid->setSelectedVideo(cell(5));
    grid->maxmizeOrRestoreVideo();
    ASSERT_EQ(grid->m_pCurLayout, builtIn(0));
    // A new layout begins at the first page. Nine cells cover 0 to 8, so cell 5 stays selected;
    // four cells cover only 0 to 3, so the selection moves to cell 0.
    grid->setLayout(*builtIn(4)); // nine cells
    EXPECT_EQ(grid->m_pCurLayout, builtIn(4));
    EXPECT_EQ(grid->m_nFirstIndex, 0);
    EXPECT_EQ(grid->m_pCurVideo, cell(5));
    grid->setLayout(*builtIn(1));
    EXPECT_EQ(grid->m_pCurVideo, cell(0)) << "the selection fell off the first page";
}

// Assistive technology names each cell by its place in the grid and the channel it plays; the
// names follow a swap of two cells, a stop and a page turn.
TEST_F(GridLayoutTest, TheAccessibilityBusNamesEachCellByItsPlaceAndChannel)
{
    InitXmlLanguage(QStringLiteral(VN_TEST_BINARY_DIR "/bin/Language/ENU.xml"));
    // The destructor unloads the texts on every way out of the test, an early return from a failed
    // ASSERT included.
    struct Unload {
        ~Unload() { UnInitXmlLanguage(); }
    } unload;
    // Asks for the name anew on each call, so a changed channel or place is seen. The fallback
    // text makes a missing interface fail the comparison instead of crashing the test.
    const auto name = [this](int i) {
        QAccessibleInterface* bus = QAccessible::queryAccessibleInterface(cell(i));
        return bus != nullptr ? bus->text(QAccessible::Name) : QStringLiteral("(none)");
    };
    // Places are counted from 1, so cell 0 is expected as 1. The expected texts come from the same
    // language table, which keeps the test free of wording.
    const auto playing = [](int n, vnChannelData* channel) {
        return LoadStringFromID(1424).arg(QString::number(n), channel->itemName());
    };
    const auto empty = [](int n) { return LoadStringFromID(314).arg(n); };
    fill(6);
    ASSERT_FALSE(ch(10)->itemName().isEmpty());
    EXPECT_EQ(name(0), playing(1, ch(10)));
    EXPECT_EQ(name(1), playing(2, ch(11)));
    EXPECT_NE(name(0), name(1));

    // Kept in a pointer because the swap changes what cell(0) returns: the frame itself moves to
    // place 1 and takes its channel with it.
    PreviewVideoFrame* first = cell(0);
    emit first->switchVideoFrame(first, cell(1));
    ASSERT_EQ(cell(1), first);
    EXPECT_EQ(name(0), playing(1, ch(11)));
    EXPECT_EQ(name(1), playing(2, ch(10)));

    cell(1)->stopPreview(true);
    EXPECT_EQ(name(1), empty(2));
    grid->nextScreenPage();
    // The number is the place in the whole grid, not on the page: cell 4 is the first cell of the
    // second page and is still named 5.
    EXPECT_EQ(name(4), playing(5, ch(14)));
    EXPECT_EQ(name(6), empty(7));
}

TEST_F(GridLayoutTest, CellsMadeBeyondThePageStayHiddenWhenTheGridIsShown)
{
    // Showing a parent widget in Qt also shows the children that were not hidden explicitly. Cells
    // 4 and 5 are made while the grid is hidden, so they need to be hidden themselves or they
    // would appear with it.
    grid->hide();
    fill(6);
    grid->show();
    EXPECT_EQ(shown(), QList<int>({0, 1, 2, 3}));
    EXPECT_FALSE(cell(4)->isVisible());
}

TEST_F(GridLayoutTest, ALargeCustomLayoutMakesAtMostTheLargestPage)
{
    VNVideoScreenLayout* slot = builtIn(VNVideoScreenLayoutManager::kFirstCustomSlot);
    // The layout really holds 200 * 200 = 40000 windows; it is the grid that stops at
    // kMaxPageWindows, for its cells and its page size alike.
    slot->SetScreens(QVector<vnCustomScreen::ScreenInfo>(200 * 200), 200, 200);
    ASSERT_EQ(slot->count(), 40000);
    grid->setLayout(*slot);
    EXPECT_EQ(grid->m_videos.size(), VNVideoScreen::kMaxPageWindows);
    EXPECT_EQ(grid->pageSize(), VNVideoScreen::kMaxPageWindows);

    // These four records yield no window. The page size must still be 1, because page numbers are
    // found by dividing by it, and turning pages must stay harmless with nothing shown.
    slot->SetScreens(QVector<vnCustomScreen::ScreenInfo>(4, vnCustomScreen::ScreenInfo{0, 1, 1, 0, 0, {}}), 2, 2);
    ASSERT_EQ(slot->count(), 0);
    grid->setLayout(*slot);
    EXPECT_EQ(grid->pageSize(), 1);
    EXPECT_EQ(grid->screenPageCount(), 1);
    grid->nextScreenPage();
    grid->lastScreenPage();
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(GridLayoutTest, AFloatingFacePanelSitsOverTheRightEdgeAndAPinnedOneBesideTheCells)
{
    grid->restoreLayout(0);
    VNFaceAlarmReport* panel = grid->m_pFaceReport;
    EXPECT_TRUE(panel->isHidden());
    // The floating panel is 236 wide and leaves one pixel above and below. In a grid of 800 by 600
    // that is x 564, y 1, width 236 and height 598.
    EXPECT_EQ(panel->geometry(), QRect(grid->width() - 236, 1, 236, grid->height() - 2));

    panel->show();
    // The change of m_nSolid takes effect at the next layout pass, hence the restoreLayout after
    // each. Pinned, the panel is an item of the grid's layout; floating, indexOf gives -1.
    panel->m_nSolid = 1;
    grid->restoreLayout(0);
    EXPECT_GE(grid->layout()->indexOf(panel), 0);
    panel->m_nSolid = 0;
    grid->restoreLayout(0);
    EXPECT_LT(grid->layout()->indexOf(panel), 0);
}

TEST_F(GridLayoutTest, TourFlagAndCellQueries)
{
    grid->SetCuriseStatus(true);
    EXPECT_TRUE(grid->m_pControlBarMng->m_bCruise);
    grid->SetCuriseStatus(false);
    EXPECT_FALSE(grid->m_pControlBarMng->m_bCruise);
    // With no channel open there is nothing to report for the current cell, and a grid without
    // channels counts as all stopped.
    EXPECT_FALSE(grid->getCurPreviewFastStatus());
    EXPECT_TRUE(grid->isAllPreviewStop());
    fill(1);
    EXPECT_FALSE(grid->isAllPreviewStop());
}

} // namespace
} // namespace gridtest
