// The grid's last status: what a save records, and how the restore re-opens the saved cells as
// their devices come online, until every one is open or never can be, or the operator acts.
#include "GridTestSupport.h"

#include <QTest>
#include <QTimer>

#include <functional>

#include "GridLastStatus.h"
#include "MainViewStatus.h"
#include "Model_ServiceLocator.h"
#include "PreviewVideo.h"
#include "PreviewVideoFrame.h"
#include "VNAppSettings.h"
#include "VNVideoScreen.h"
#include "vnChannelData.h"

namespace gridtest {
namespace {

// Builds saved statuses by hand or takes them from a live grid, gives them to a new grid, and
// checks which cells open, when the restore ends and what a later save holds. A saved cell waits
// in m_streamStatus until it opens or is given up, and a timer tries the waiting ones again. Most
// tests stop that timer after the first round and run the later rounds through tick, so they
// change a channel's status between rounds without racing the clock. The last two tests leave the
// timer alone, and only the last one lets it fire.
StreamStatus savedCell(qint64 id, int index, int selected = 0, int sound = 0)
{
    StreamStatus s;
    s.groupChannelID = id;
    s.videoIndex = index;
    s.isCurSelected = selected;
    s.isSoundOn = sound;
    return s;
}

// first is the first index at the time of the save and enlarged the maximised flag. Tests pass
// values out of range for both to see that they do no harm.
MainViewStatus savedGrid(QList<StreamStatus> cells, int first = 0, int enlarged = 0)
{
    MainViewStatus status;
    status.screenIndex = 1;
    status.screenBeginIndex = first;
    status.isScreenEnlarge = enlarged;
    status.streams = cells;
    return status;
}

class GridRestoreTest : public GridTest
{
protected:
    // The settings object is shared between tests, and one test switches this setting off. It is
    // put back here so that it also happens after a failed ASSERT.
    void TearDown() override
    {
        Model_ServiceLocator::getSettings()->genLiveviewstatus.setValue(true);
        GridTest::TearDown();
    }

    // Starts the restore (its first round runs at once) with its timer held, so that each
    // further tick is the test's own.
    void restore(MainViewStatus status)
    {
        grid->restoreLayoutStatus(status);
        grid->m_pLastStatus->m_pRestoreTimer->stop();
    }
    // One tick of the restore; false when the restore had already ended.
    bool tick()
    {
        // restore stops the timer by hand, so a stopped timer alone does not mean the restore is
        // over. It has ended only if no saved cell is waiting either.
        if (grid->m_pLastStatus->m_streamStatus.isEmpty() && !grid->m_pLastStatus->m_pRestoreTimer->isActive()) {
            return false;
        }
        // The timer is started again so that its state afterwards is the answer: doRestorePreview
        // stops it when nothing is left to wait for. It cannot fire in between, as no event loop
        // runs here.
        grid->m_pLastStatus->m_pRestoreTimer->start(grid->m_pLastStatus->m_nRestoreInterval);
        grid->m_pLastStatus->doRestorePreview();
        return grid->m_pLastStatus->m_pRestoreTimer->isActive();
    }
};

TEST_F(GridRestoreTest, ASavedGridComesBackWithSelectionSoundPageAndMaximisedCell)
{
    // Opens cells 0 to 5 and empties 1 to 4, so the saved cells have a gap. This shows that the
    // save keeps each cell's index and not just the order of channels.
    grid->openChannels(chs(10, 15), -1, false);
    DrainStarts(grid.get());
    for (int i = 1; i <= 4; ++i) {
        cell(i)->stopPreview(true);
    }
    grid->setSelectedVideo(cell(5));
    ASSERT_EQ(cellOf(ch(15)), 5);
    cell(5)->openOrCloseSound(true);
    grid->maxmizeOrRestoreVideo(false);
    MainViewStatus saved;
    grid->getLastStatus(saved);
    EXPECT_EQ(saved.isScreenEnlarge, 1);
    // Maximised, the grid has one-cell pages, so the first index is 5 and not 4, the start of the
    // four-cell page.
    EXPECT_EQ(saved.screenBeginIndex, 5);
    ASSERT_EQ(saved.streams.size(), 2);
    EXPECT_EQ(saved.streams[0].groupChannelID, 10);
    EXPECT_EQ(saved.streams[0].isCurSelected, 0);
    EXPECT_EQ(saved.streams[1].videoIndex, 5);
    EXPECT_EQ(saved.streams[1].isCurSelected, 1);
    EXPECT_EQ(saved.streams[1].isSoundOn, 1);

    // A fresh grid stands in for the next run of the program; the saved status is all that passes
    // over to it.
    newGrid();
    restore(saved);
    EXPECT_FALSE(tick()) << "both cells opened on the restore's first round";
    EXPECT_EQ(cellOf(ch(10)), 0);
    EXPECT_EQ(cellOf(ch(15)), 5);
    EXPECT_EQ(grid->m_pCurVideo, cell(5));
    EXPECT_TRUE(cell(5)->m_pVideo->m_bSound);
    EXPECT_EQ(shown(), QList<int>{5}) << "cell 5 maximised";
    // Leaving the maximised state must find the page from the cell: 5 / 4 * 4 = 4.
    grid->maxmizeOrRestoreVideo(false);
    EXPECT_EQ(shown(), (QList<int>{4, 5, 6, 7})) << "back on the second page";
}

TEST_F(GridRestoreTest, CellsWhoseDevicesComeLaterStillOpenAfterTheFirstBinding)
{
    // Offline and asleep are both states to wait out, and neither may end the restore. Channel 11
    // opens on the first round inside restore.
    ch(12)->m_nPreviewStatus = vnChannelData::kPreviewOffline;
    ch(13)->m_nPreviewStatus = vnChannelData::kPreviewAsleep;
    restore(savedGrid({savedCell(11, 0), savedCell(12, 1), savedCell(13, 2)}));
    EXPECT_TRUE(tick());
    EXPECT_EQ(cellOf(ch(11)), 0);
    EXPECT_TRUE(tick()) << "still waiting for 12 and 13";
    ch(12)->m_nPreviewStatus = vnChannelData::kPreviewOnline;
    // The restore goes on, as 13 still sleeps. Cell 0 is checked again below because each round
    // must pass over cells that are already open.
    EXPECT_TRUE(tick());
    EXPECT_EQ(cellOf(ch(12)), 1);
    EXPECT_EQ(cellOf(ch(11)), 0) << "an opened cell is not opened again";
    ch(13)->m_nPreviewStatus = vnChannelData::kPreviewOnline;
    EXPECT_FALSE(tick()) << "every saved cell open: the restore ends";
    EXPECT_EQ(cellOf(ch(13)), 2);
}

// The saved cells of the grid after a restore's first round, for each thing that may happen
// before the quit: a saved cell that has not opened (device offline or asleep, no right) stays
// saved with its flags until its channel is deleted or the operator empties or fills its cell.
TEST_F(GridRestoreTest, ASaveKeepsTheSavedCellsThatHaveNotOpened)
{
    struct Case {
        const char* what;
        std::function<void()> act;
        // Listed by cell, with open and still waiting ones mixed, since the save merges both into
        // one list.
        QList<QPair<qint64, int>> saved;  // channel, cell
    };
    const Case cases[] = {
        {"nothing", [] {}, {{11, 0}, {12, 1}, {13, 2}, {21, 3}}},
        {"a layout change ends the restore",
         [this] { grid->setLayout(*grid->m_pFourLayout); },
         {{11, 0}, {12, 1}, {13, 2}, {21, 3}}},
        {"the device comes online", [this] {
             ch(12)->m_nPreviewStatus = vnChannelData::kPreviewOnline;
             // The tick lets the restore open cell 1, so channel 12 is now saved from the live
             // cell instead of the waiting list and must not appear twice.
             tick();
         }, {{11, 0}, {12, 1}, {13, 2}, {21, 3}}},
        {"the operator stops the waiting cell", [this] { cell(1)->stopPreview(true); },
         {{11, 0}, {13, 2}, {21, 3}}},
        {"another channel in the waiting cell", [this] {
             grid->setSelectedVideo(cell(1));
             // The new channel takes the place of the waiting one: 12 is gone from the save and 14
             // stands at cell 1.
             grid->openChannel(ch(14));
         }, {{11, 0}, {14, 1}, {13, 2}, {21, 3}}},
        {"the waiting channel opened in another cell", [this] {
             ch(12)->m_nPreviewStatus = vnChannelData::kPreviewOnline;
             grid->setSelectedVideo(cell(3));
             // Two waiting entries go at once. Channel 12 is no longer wanted in cell 1 because it
             // plays in cell 3, and 21 loses cell 3 because that cell is filled.
             grid->openChannel(ch(12));
         }, {{11, 0}, {13, 2}, {12, 3}}},
        {"stop all", [this] { grid->stopAllPreview(); }, {}},
        {"the channel is deleted with its device", [this] {
             // Of the saved channels only 21 goes with this device. The others stay, whether open
             // or waiting.
             QList<quint64> deleted;
             tree->delChnByDevID(kDevB, deleted);
         }, {{11, 0}, {12, 1}, {13, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        newGrid();
        // Set again for each case, because earlier cases bring channel 12 online.
        ch(12)->m_nPreviewStatus = vnChannelData::kPreviewOffline;
        ch(13)->m_nPreviewStatus = vnChannelData::kPreviewAsleep;
        // Channel 999 does not exist and index 200 is beyond the window limit, so neither may
        // appear in any expected list. Channel 21 cannot be opened for lack of rights but stays
        // saved.
        restore(savedGrid({savedCell(11, 0), savedCell(12, 1, 0, 1), savedCell(13, 2), savedCell(21, 3),
                           savedCell(999, 4), savedCell(10, 200)}));
        c.act();
        MainViewStatus status;
        grid->getLastStatus(status);
        QList<QPair<qint64, int>> saved;
        for (const StreamStatus& s : qAsConst(status.streams)) {
            saved.append({s.groupChannelID, s.videoIndex});
            // Looks at the entry only while cell 1 is still empty, when the sound flag can come
            // from nowhere but the saved status.
            if (s.groupChannelID == 12 && s.videoIndex == 1 && grid->m_videos.at(1)->m_pChannel == nullptr) {
                EXPECT_EQ(s.isSoundOn, 1) << "the waiting cell keeps its sound";
            }
        }
        EXPECT_EQ(saved, c.saved);
    }
}

// A quit before the grid was first shown (the restore has not run a round yet) saves the last
// run's status whole: its cells, its page and its maximised cell.
TEST_F(GridRestoreTest, ASaveBeforeTheGridIsShownKeepsTheLastRunsStatus)
{
    // Hidden before the restore begins, so that its first round opens nothing and the save has
    // only the old status to work from.
    grid->hide();
    const MainViewStatus last = savedGrid({savedCell(11, 0), savedCell(15, 5, 1, 1)}, 5, 1);
    restore(last);
    EXPECT_EQ(cellOf(ch(11)), -1);
    MainViewStatus status;
    grid->getLastStatus(status);
    // The empty grid's own first index and layout must not overwrite the saved page and maximised
    // flag.
    EXPECT_EQ(status.screenBeginIndex, 5);
    EXPECT_EQ(status.isScreenEnlarge, 1);
    ASSERT_EQ(status.streams.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(status.streams[i].groupChannelID, last.streams[i].groupChannelID);
        EXPECT_EQ(status.streams[i].videoIndex, last.streams[i].videoIndex);
        EXPECT_EQ(status.streams[i].isCurSelected, last.streams[i].isCurSelected);
        EXPECT_EQ(status.streams[i].isSoundOn, last.streams[i].isSoundOn);
    }
}

TEST_F(GridRestoreTest, AnOperatorActionEndsTheRestore)
{
    struct Case {
        const char* action;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"open a channel", [this] { grid->openChannel(ch(14)); }},
        {"stop a cell", [this] { cell(0)->stopPreview(true); }},
        {"stop all", [this] { grid->stopAllPreview(); }},
        {"open a group", [this] { grid->openGroupRequest(group(kGroupB)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        newGrid();
        ch(12)->m_nPreviewStatus = vnChannelData::kPreviewOffline;
        restore(savedGrid({savedCell(11, 0), savedCell(12, 1)}));
        // Channel 12 is offline, so the restore still waits and tick leaves the timer running. A
        // stopped timer after the action is therefore the work of that action.
        ASSERT_TRUE(tick());
        c.act();
        EXPECT_FALSE(grid->m_pLastStatus->m_pRestoreTimer->isActive());
    }
}

TEST_F(GridRestoreTest, BadSavedCellsAreSkippedWithinTheWindowLimit)
{
    struct Case {
        bool flag64;
        StreamStatus cell;
        bool opens;
    };
    // Indexes count from 0, so a 64-window grid ends at 63 and the larger one accepts 127. Entries
    // that can never open must be dropped at once and not kept waiting.
    const Case cases[] = {
        {false, savedCell(10, 127), true},
        {true, savedCell(10, 64), false}, // beyond the 64-window edition's grid
        {true, savedCell(10, 63), true},
        {false, savedCell(10, -1), false},
        {false, savedCell(999, 1), false},     // no such channel
        {false, savedCell(-5, 1), false},
        {false, savedCell(21, 1), false},      // no right on the channel
        {false, savedCell(10, 1, 7, -3), true}, // odd flags neither select nor sound
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.cell.groupChannelID << " index " << c.cell.videoIndex);
        newGrid();
        // Set before the restore, which decides on its first round whether the saved index fits.
        Model_ServiceLocator::getSettings()->m_bLive64Windows = c.flag64;
        // The page 99999 and the maximised flag 3 are out of range on purpose in every case, so a
        // good cell must open in spite of them.
        restore(savedGrid({c.cell}, 99999, 3));
        EXPECT_FALSE(tick()) << "decided on the first tick";
        int bound = 0;
        for (PreviewVideoFrame* frame : qAsConst(grid->m_videos)) {
            // Counts over all cells, so a channel put into a wrong cell is noticed as well as one
            // that should not have opened.
            bound += frame->m_pChannel != nullptr ? 1 : 0;
        }
        EXPECT_EQ(bound, c.opens ? 1 : 0);
        if (c.opens) {
            // Only looked up when it should have opened, since the grid may not have a cell at a
            // refused index such as -1 or 64.
            EXPECT_NE(cell(c.cell.videoIndex)->m_pChannel, nullptr);
            EXPECT_FALSE(cell(c.cell.videoIndex)->m_pVideo->m_bSound);
        }
    }
}

TEST_F(GridRestoreTest, NothingIsRestoredWhenTheSettingIsOffOrUntilTheGridIsShown)
{
    // With the setting off the call must not even start the timer.
    Model_ServiceLocator::getSettings()->genLiveviewstatus.setValue(false);
    MainViewStatus status = savedGrid({savedCell(11, 0)});
    grid->restoreLayoutStatus(status);
    EXPECT_FALSE(grid->m_pLastStatus->m_pRestoreTimer->isActive());

    Model_ServiceLocator::getSettings()->genLiveviewstatus.setValue(true);
    grid->hide();
    restore(status);
    // A hidden grid keeps its saved cells waiting although channel 11 is online. The first tick
    // after show opens it and ends the restore.
    EXPECT_TRUE(tick());
    EXPECT_EQ(cellOf(ch(11)), -1);
    grid->show();
    EXPECT_FALSE(tick());
    EXPECT_EQ(cellOf(ch(11)), 0);
}

TEST_F(GridRestoreTest, TheFirstRoundRunsAtOnceAndTheTimerTriesTheRestAtItsInterval)
{
    ch(12)->m_nPreviewStatus = vnChannelData::kPreviewOffline;
    MainViewStatus status = savedGrid({savedCell(11, 0), savedCell(12, 1, 1)});
    // Called directly and not through restore, which would stop the timer whose state is checked
    // below.
    grid->restoreLayoutStatus(status);
    // No event loop turned: the online channel is open and the page laid out already.
    EXPECT_EQ(cellOf(ch(11)), 0);
    EXPECT_TRUE(cell(0)->m_pVideo->m_bPreview);
    EXPECT_EQ(cellOf(ch(12)), -1);
    EXPECT_EQ(shown(), (QList<int>{0, 1, 2, 3}));
    EXPECT_TRUE(grid->m_pLastStatus->m_pRestoreTimer->isActive()) << "channel 12 is still waiting";
    EXPECT_EQ(grid->m_pLastStatus->m_pRestoreTimer->interval(), GridLastStatus::kRestoreIntervalMs);
    // Only the cell that has not opened stays in the list; 11 left it when it was bound.
    ASSERT_EQ(grid->m_pLastStatus->m_streamStatus.size(), 1);
    EXPECT_EQ(grid->m_pLastStatus->m_streamStatus[0].groupChannelID, 12);

    // With every saved cell decided on the first round, no timer is left running.
    newGrid();
    ch(12)->m_nPreviewStatus = vnChannelData::kPreviewOnline;
    status = savedGrid({savedCell(11, 0), savedCell(12, 1, 1)});
    grid->restoreLayoutStatus(status);
    EXPECT_EQ(cellOf(ch(11)), 0);
    EXPECT_EQ(cellOf(ch(12)), 1);
    EXPECT_EQ(grid->m_pCurVideo, cell(1));
    EXPECT_FALSE(grid->m_pLastStatus->m_pRestoreTimer->isActive());
}

TEST_F(GridRestoreTest, TheTimerRepeatsAtItsInterval)
{
    // Set before the restore starts the timer. The short interval lets several rounds pass before
    // the channel comes online after 20 ms, so a timer that fired only once would leave it closed.
    grid->m_pLastStatus->m_nRestoreInterval = 5;
    ch(12)->m_nPreviewStatus = vnChannelData::kPreviewOffline;
    MainViewStatus status = savedGrid({savedCell(12, 0)});
    grid->restoreLayoutStatus(status);
    EXPECT_EQ(grid->m_pLastStatus->m_pRestoreTimer->interval(), 5);
    EXPECT_FALSE(grid->m_pLastStatus->m_pRestoreTimer->isSingleShot());
    QTimer::singleShot(20, [this] { ch(12)->m_nPreviewStatus = vnChannelData::kPreviewOnline; });
    // qWaitFor runs the event loop, which both timers need, and returns as soon as the cell is
    // bound; the 5000 ms matter only on failure.
    EXPECT_TRUE(QTest::qWaitFor([this] { return cellOf(ch(12)) == 0; }, 5000));
    EXPECT_FALSE(grid->m_pLastStatus->m_pRestoreTimer->isActive());
}

} // namespace
} // namespace gridtest
