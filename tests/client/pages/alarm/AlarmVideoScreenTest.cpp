// The alarm video screen: growth of the grid with the channels that pop up, the cells'
// binding and freeing, maximising, selection, and the hover bar's rights.
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QSignalSpy>

#include "AlarmVideoScreen.h"
#include "CellTestSupport.h"
#include "Model_ServiceLocator.h"
#include "PreviewVideo.h"
#include "SSToolButton.h"
#include "VNPreviewVideoForEmap.h"
#include "VNUser.h"
#include "VNVideoControlBar.h"
#include "VNVideoScreenLayout.h"
#include "alarm_modelitem.h"

using namespace celltest;

namespace {

// Each test gets its own screen in the 2x2 layout. The helpers identify cells by the channel bound
// to them, so a test can check placement separately from visibility and from the starts and stops
// recorded in the log.
class AlarmVideoScreenTest : public CellFixture
{
protected:
    void SetUp() override
    {
        CellFixture::SetUp();
        screen = std::make_unique<AlarmVideoScreen>(nullptr);
        screen->setLayout(*screen->fourCellLayout());
    }
    void TearDown() override
    {
        // The member would otherwise live until the fixture object is destroyed, which is after
        // TearDown. Resetting it here makes the screen go while the base fixture's state still
        // exists.
        screen.reset();
        CellFixture::TearDown();
    }

    // Index of the cell showing the channel, -1 when none does.
    int CellOf(vnChannelData* ch) const
    {
        // The position in videos() serves as the cell number, and the first match wins. A null
        // channel would match the first free cell instead of giving -1.
        const auto& cells = screen->videos();
        for (int i = 0; i < cells.size(); ++i) {
            if (cells.at(i)->channel() == ch) return i;
        }
        return -1;
    }
    int Shown() const
    {
        // Counts the cells with a channel bound to them, whether or not the cell is in the current
        // layout or visible.
        int n = 0;
        for (VNPreviewVideoForEmap* cell : screen->videos()) n += cell->channel() != nullptr ? 1 : 0;
        return n;
    }
    // Delivers exactly one mouse event, synchronously and without a release, so a test composes a
    // double click from a press and a MouseButtonDblClick. The event can live on the stack because
    // sendEvent does not take ownership.
    void Click(QWidget* w, QEvent::Type type)
    {
        QMouseEvent event(type, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &event);
    }

    std::unique_ptr<AlarmVideoScreen> screen;
};

TEST_F(AlarmVideoScreenTest, TheGridGrowsWithTheChannelsUpToSixteen)
{
    // One channel more than the largest grid has cells, so that the last case asks for a place
    // that does not exist.
    TestDevice* device = AddDevice(7, Kind::Camera, 17);
    struct Case {
        int channels;
        int cells;
        QSize size;
    };
    // Channels popped up so far, the grid's cells and the screen's fixed size.
    const Case cases[] = {{1, 4, {704, 576}},  {4, 4, {704, 576}},   {5, 9, {750, 614}},
                          {9, 9, {750, 614}},  {10, 16, {800, 655}}, {16, 16, {800, 655}},
                          {17, 16, {800, 655}}};
    // Carries over from case to case on the same screen, so the cases must be listed by rising
    // channel count. Going from 1 to 4, for instance, adds only channels 1 to 3.
    int popped = 0;
    for (const Case& c : cases) {
        while (popped < c.channels) screen->setChannlePreview(device->ch(popped++), nullptr);
        SCOPED_TRACE(c.channels);
        EXPECT_EQ(screen->currentLayout()->count(), c.cells);
        EXPECT_EQ(screen->size(), c.size);
        EXPECT_EQ(screen->minimumSize(), c.size);
        EXPECT_EQ(screen->maximumSize(), c.size);
        EXPECT_EQ(Shown(), std::min(c.channels, 16));
    }
    // Each channel kept the cell it got first, the seventeenth got none, and every shown
    // channel plays its sub stream once.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(CellOf(device->ch(i)), i) << i;
    EXPECT_EQ(CellOf(device->ch(16)), -1);
    ASSERT_EQ(log.starts.size(), 16u);
    for (const QJsonObject& start : log.starts) {
        EXPECT_EQ(start.value("stream type").toString(), QStringLiteral("sub stream"));
    }
    EXPECT_EQ(screen->videos().size(), 16);
}

TEST_F(AlarmVideoScreenTest, AFifthChannelTurnsTwoByTwoIntoThreeByThree)
{
    TestDevice* device = AddDevice(7, Kind::Camera, 5);
    for (int i = 0; i < 5; ++i) screen->setChannlePreview(device->ch(i), nullptr);
    unsigned char rows = 0, columns = 0;
    screen->currentLayout()->dimension(rows, columns);
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(columns, 3);
    EXPECT_EQ(screen->size(), QSize(750, 614));
    EXPECT_EQ(CellOf(device->ch(4)), 4);
    // Every cell of the grid is placed and visible, the four free ones too.
    screen->show();
    // isVisible() also needs the ancestors to be shown, hence the show() before this loop. Cells 0
    // to 4 hold channels here and cells 5 to 8 are free.
    for (int i = 0; i < 9; ++i) EXPECT_TRUE(screen->videos().at(i)->isVisible()) << i;
}

TEST_F(AlarmVideoScreenTest, AnotherAlarmOfAShownChannelChangesNothingButItsToolTip)
{
    TestDevice* device = AddDevice(7, Kind::Camera, 3);
    for (int i = 0; i < 3; ++i) screen->setChannlePreview(device->ch(i), nullptr);
    alarm_modelitem again(device->dev.get(), AlarmCache{});
    again.type = ALARM_MOTION;
    screen->setChannlePreview(device->ch(1), &again);
    // Three of the four cells are taken. Binding the repeated channel a second time would raise
    // this to 4.
    EXPECT_EQ(Shown(), 3) << "the free cell stays free";
    EXPECT_EQ(screen->currentLayout()->count(), 4);
    // Still one start for each of the three channels and no stop: the running stream is neither
    // restarted nor interrupted by the new alarm.
    EXPECT_EQ(log.starts.size(), 3u);
    EXPECT_TRUE(log.stops.empty());
    EXPECT_TRUE(screen->videos().at(1)->toolTip().contains(Text(148)));
}

TEST_F(AlarmVideoScreenTest, StoppingTheLastChannelReportsItOnceAndFreesTheCells)
{
    TestDevice* device = AddDevice(7, Kind::Camera, 2);
    QSignalSpy allStopped(screen.get(), &AlarmVideoScreen::allPreviewStop);
    screen->setChannlePreview(device->ch(0), nullptr);
    screen->setChannlePreview(device->ch(1), nullptr);
    VNPreviewVideoForEmap* first = screen->videos().at(0);
    ASSERT_EQ(first->title()->text(), device->ch(0)->itemName());

    screen->stopChPreview(device->ch(0));
    // One channel is still playing, so the signal has to wait for the second stop, which brings
    // the count to 1.
    EXPECT_EQ(allStopped.count(), 0);
    EXPECT_EQ(first->channel(), nullptr);
    EXPECT_TRUE(first->title()->text().isEmpty());
    EXPECT_EQ(log.stops.size(), 1u);
    screen->stopChPreview(device->ch(1));
    EXPECT_EQ(allStopped.count(), 1);
    EXPECT_EQ(log.stops.size(), 2u);

    // A freed cell takes the next channel.
    screen->setChannlePreview(device->ch(1), nullptr);
    // The channel sat in cell 1 before. With both cells freed it lands in cell 0, because the
    // first free cell is taken and not the one it had last.
    EXPECT_EQ(CellOf(device->ch(1)), 0);
}

// A device that logs out while its channel pops up (as every device does at quit) ends the
// cell's session on the live connection; the popup's later stop reaches nothing freed.
TEST_F(AlarmVideoScreenTest, ALogoutEndsTheSessionBeforeTheConnectionGoes)
{
    TestDevice* device = AddDevice(7, Kind::Camera, 2);
    screen->setChannlePreview(device->ch(0), nullptr);
    ASSERT_EQ(log.stops.size(), 0u);
    device->facade = nullptr;
    device->dev->logout();
    // Nothing was called on the screen yet, so this stop comes from the logout itself.
    EXPECT_EQ(log.stops.size(), 1u);
    screen->stopChPreview(device->ch(0));
    // The count stays at 1: stopping the popup afterwards frees the cell without ending the stream
    // a second time.
    EXPECT_EQ(log.stops.size(), 1u);
    EXPECT_EQ(CellOf(device->ch(0)), -1);
}

TEST_F(AlarmVideoScreenTest, AMaximisedCellFillsTheScreenUntilItsChannelStops)
{
    TestDevice* device = AddDevice(7, Kind::Camera, 3);
    screen->show();
    screen->setChannlePreview(device->ch(0), nullptr);
    screen->setChannlePreview(device->ch(1), nullptr);
    VNPreviewVideoForEmap* second = screen->videos().at(1);
    Click(second, QEvent::MouseButtonPress);
    Click(second, QEvent::MouseButtonDblClick);
    EXPECT_EQ(screen->currentLayout()->count(), 1);
    // While a cell is maximised, firstVideo() is the index of that cell, here 1. It returns to 0
    // with the grid.
    EXPECT_EQ(screen->firstVideo(), 1);
    EXPECT_TRUE(second->isVisible());
    EXPECT_FALSE(screen->videos().at(0)->isVisible());
    EXPECT_EQ(screen->size(), QSize(704, 576));

    // Cell 0 is taken: the new channel is not placed and the grid does not grow.
    screen->setChannlePreview(device->ch(2), nullptr);
    EXPECT_EQ(CellOf(device->ch(2)), -1);
    EXPECT_EQ(screen->currentLayout()->count(), 1);

    screen->stopChPreview(device->ch(1));
    // Compares layout pointers, so the screen must go back to its own four-cell layout object and
    // not merely to some layout with four cells. Channel 0 is still bound to its cell at this
    // point.
    EXPECT_EQ(screen->currentLayout(), screen->fourCellLayout());
    EXPECT_EQ(screen->firstVideo(), 0);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(screen->videos().at(i)->isVisible()) << i;
}

TEST_F(AlarmVideoScreenTest, AnEmptyCellIsNotMaximisedAndAPressMovesTheSelectionBorder)
{
    TestDevice* device = AddDevice(7, Kind::Camera, 1);
    screen->setChannlePreview(device->ch(0), nullptr);
    VNPreviewVideoForEmap* a = screen->videos().at(0);
    VNPreviewVideoForEmap* b = screen->videos().at(1);
    VNPreviewVideoForEmap* c = screen->videos().at(2);
    Click(b, QEvent::MouseButtonPress);
    Click(b, QEvent::MouseButtonDblClick);
    // The double click on a cell without a channel leaves all four cells in the layout. The press
    // before it still selected that cell, which the border check below relies on.
    EXPECT_EQ(screen->currentLayout()->count(), 4);

    Click(a, QEvent::MouseButtonPress);
    EXPECT_EQ(screen->selectedVideo(), a);
    // The pressed cell turns yellow, the one selected before it turns black, and the cell never
    // pressed has no style sheet at all. The colours are matched as literal text, so their spacing
    // counts.
    EXPECT_TRUE(a->styleSheet().contains("rgb(255,255,0)"));
    EXPECT_TRUE(b->styleSheet().contains("rgb(0, 0, 0)"));
    EXPECT_TRUE(c->styleSheet().isEmpty());
}

TEST_F(AlarmVideoScreenTest, ACellStoppedAloneStaysTakenAndAClosedOneGetsANewVideo)
{
    TestDevice* device = AddDevice(7, Kind::Camera, 2);
    screen->setChannlePreview(device->ch(0), nullptr);
    VNPreviewVideoForEmap* cell = screen->videos().at(0);
    // Goes to the cell directly, bypassing the screen. The stream stops, but the cell keeps
    // reporting its channel and so does not count as free, which is why channel 1 goes to cell 1.
    cell->setChannel(nullptr);
    EXPECT_EQ(log.stops.size(), 1u);
    EXPECT_EQ(cell->channel(), device->ch(0));
    screen->setChannlePreview(device->ch(1), nullptr);
    EXPECT_EQ(CellOf(device->ch(1)), 1);

    // Closing the channel of another device's cell changes nothing; its own frees the cell
    // and drops its video, and the cell plays the next channel in a new one.
    emit screen->longOutClosedChannel(device->ch(1));
    EXPECT_EQ(screen->videos().at(1)->channel(), nullptr);
    EXPECT_EQ(screen->videos().at(1)->video(), nullptr);
    // The screen is not shown in this test, so isVisible() would be false in any case.
    // isVisibleTo() tells whether the title itself was hidden.
    EXPECT_FALSE(screen->videos().at(1)->title()->isVisibleTo(screen->videos().at(1)));
    // Remembered so that the check below counts only the start caused by binding the channel
    // again.
    const size_t starts = log.starts.size();
    screen->setChannlePreview(device->ch(1), nullptr);
    ASSERT_NE(screen->videos().at(1)->video(), nullptr);
    EXPECT_EQ(screen->videos().at(1)->video()->m_pChannel, device->ch(1));
    EXPECT_EQ(log.starts.size(), starts + 1);
    // The bar follows the new video: a click reaches it, not the destroyed one.
    screen->videos().at(1)->bar()->doSwitchMagnifierMode();
    EXPECT_TRUE(screen->videos().at(1)->video()->m_bZoom);
}

TEST_F(AlarmVideoScreenTest, TheBarFollowsTheUsersRights)
{
    TestDevice* device = AddDevice(7, Kind::Camera, 1);
    struct Case {
        const char* user;
        int type;
        bool enabled;
    };
    // The order matters because the log is shared by both cases. The super user leaves a capture
    // and a record start behind, and the sub-user's checks expect both lists to be empty.
    const Case cases[] = {{"sub-user", VNUser::kTypeOrdinary, false}, {"super user", VNUser::kTypeSuper, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        auto* user = new VNUser(nullptr);
        user->m_nType = c.type;
        Model_ServiceLocator::setCurUser(user);
        // The fixture's screen was built before this user was set, so each case builds its own
        // afterwards.
        AlarmVideoScreen fresh(nullptr);
        fresh.setLayout(*fresh.fourCellLayout());
        VNVideoControlBar* bar = fresh.videos().at(0)->bar();
        EXPECT_EQ(bar->snapshotButton()->isEnabled(), c.enabled);
        EXPECT_EQ(bar->recordButton()->isEnabled(), c.enabled);
        // Clicks on a free cell do nothing.
        MarkToasts();
        bar->doStartCapture();
        bar->doStartOrStopRecord();
        // Finding the marker still in place proves that neither click raised a toast.
        EXPECT_EQ(LastToast(), QStringLiteral("marker toast"));
        EXPECT_TRUE(log.captures.isEmpty());
        // On a shown channel a sub-user without the right gets the toast.
        fresh.setChannlePreview(device->ch(0), nullptr);
        // Calls the handlers directly, so the sub-user's refusal is reached although the buttons
        // are disabled.
        bar->doStartCapture();
        bar->doStartOrStopRecord();
        if (c.enabled) {
            EXPECT_EQ(log.captures.size(), 1);
            EXPECT_EQ(log.recordStarts.size(), 1);
            // The same call toggles: the second one ends the recording started above before the
            // previews are stopped.
            fresh.videos().at(0)->bar()->doStartOrStopRecord();
        } else {
            EXPECT_EQ(LastToast(), Text(183));
            EXPECT_TRUE(log.recordStarts.isEmpty());
        }
        fresh.stopAllPreview();
    }
}

TEST_F(AlarmVideoScreenTest, TheToolTipDescribesTheLatestAlarmOfTheCell)
{
    TestDevice* device = AddDevice(7, Kind::Camera, 1);
    AlarmCache entry{};
    alarm_modelitem motion(device->dev.get(), entry);
    motion.type = ALARM_MOTION;
    motion.alarmTime = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7));
    alarm_modelitem loss(device->dev.get(), entry);
    loss.type = ALARM_VIDEO_LOSS;
    loss.alarmTime = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 9));

    screen->setChannlePreview(device->ch(0), &motion);
    VNPreviewVideoForEmap* cell = screen->videos().at(0);
    EXPECT_EQ(cell->toolTip(), QStringLiteral("%1:\n%2:%3\n%4:2026-03-04 05:06:07")
                                   .arg(Text(108), Text(12), Text(148), Text(11)));
    screen->setChannlePreview(device->ch(0), &loss);
    // The same channel gets a newer alarm, and the tip is replaced, not extended. Video loss has
    // no kind name, so the second line ends at its colon.
    EXPECT_EQ(cell->toolTip(), QStringLiteral("%1:\n%2:\n%3:2026-03-04 05:06:09").arg(Text(108), Text(12), Text(11)));
    screen->stopChPreview(device->ch(0));
    EXPECT_TRUE(cell->toolTip().isEmpty());
}

TEST_F(AlarmVideoScreenTest, TheMapAndPlainFormsAreFixedWithAThinBarAndNoTitle)
{
    TestDevice* device = AddDevice(7, Kind::Camera, 1);
    struct Case {
        bool fixedSize;
        bool titleMode;
        QSize size;
        bool title;
        int margin;
    };
    const Case cases[] = {{true, false, {352, 288}, false, 3}, {false, false, {400, 300}, false, 3},
                          {true, true, {352, 288}, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fixedSize << c.titleMode);
        // Lives for one pass of the loop only, so its destructor accounts for one stop per case:
        // three starts and three stops at the end.
        VNPreviewVideoForEmap frame(device->ch(0), nullptr, c.fixedSize, c.titleMode);
        EXPECT_EQ(frame.minimumSize(), c.size);
        EXPECT_EQ(frame.maximumSize(), c.size);
        EXPECT_EQ(frame.title()->isVisibleTo(&frame), c.title);
        EXPECT_EQ(frame.layout()->contentsMargins(), QMargins(c.margin, c.margin, c.margin, c.margin));
        if (!c.titleMode) EXPECT_EQ(frame.bar()->height(), 30);
        // Built with a channel, the frame plays its sub stream at once.
        ASSERT_NE(frame.video(), nullptr);
        EXPECT_TRUE(frame.video()->m_bPreview);
        // The frame was constructed just above, so the last start in the log is its own.
        EXPECT_EQ(log.starts.back().value("stream type").toString(), QStringLiteral("sub stream"));
    }
    EXPECT_EQ(log.starts.size(), 3u);
    EXPECT_EQ(log.stops.size(), 3u) << "each frame stops its video when it goes";
}

TEST_F(AlarmVideoScreenTest, EachAlarmKindHasItsToolTipNameAndVideoLossNone)
{
    const std::pair<ALARM_TYPE, int> named[] = {{ALARM_MOTION, 148}, {ALARM_IO, 733}, {ALARM_PID, 111},
                                                {ALARM_CC, 111},     {ALARM_PIR, 190}, {ALARM_COVER, 309}};
    // PID and CC share text 111, so several alarm types may map to the same name.
    for (const auto& [type, id] : named) EXPECT_EQ(VNPreviewVideoForEmap::alarmKindName(type), Text(id)) << type;
    for (ALARM_TYPE type : {ALARM_VIDEO_LOSS, ALARM_HDD, ALARM_JSON}) {
        EXPECT_TRUE(VNPreviewVideoForEmap::alarmKindName(type).isEmpty()) << type;
    }
}

}  // namespace
