// The grid's floating control bar: where it sits in a cell, when it shows and hides as the
// mouse enters and leaves cells, the periodic hide check, and which buttons a cell gets.
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QTest>

#include "DeviceIteminfo.h"
#include "GridTestSupport.h"
#include "Model_ServiceLocator.h"
#include "PreviewVideo.h"
#include "PreviewVideoFrame.h"
#include "SSToolButton.h"
#include "VNDevParamWrap.h"
#include "VNPreview.h"
#include "VNUser.h"
#include "VNVideoScreen.h"
#include "VideoControlBarManager.h"
#include "Widget_Video_Controlbar.h"
#include "XmlLanguage.h"

using namespace gridtest;

namespace {

// Drives the bar through cursor moves and hand-sent enter and leave events, then reads the
// manager's fields. Tests need a playing cell first, since a cell without a preview does not get
// the bar.
class ControlBarTest : public GridTest
{
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        // Borrowed from the grid, so it is valid only as long as the grid is.
        mng = grid->m_pControlBarMng;
    }

    void TearDown() override
    {
        // These values are static and outlive the grid; left as they are, they would change which
        // buttons the next test sees.
        PreviewVideo::m_nOpenTalk = 0;
        VNPreview::s_bOpenDevTalk = false;
        Model_ServiceLocator::vn_nLoginType = 0;
        // Override cursors form a stack on the application, so they are popped until none is left.
        while (QApplication::overrideCursor() != nullptr) {
            QApplication::restoreOverrideCursor();
        }
        GridTest::TearDown();
    }

    // Where the bar may not have been built yet, a test looks at mng->m_pBar instead.
    Widget_Video_Controlbar* bar() { return mng->bar(); }

    // Puts the pointer at a point of the cell (cell coordinates) and sends the event to the
    // cell, through the filters the grid installed.
    static void pointerEvent(PreviewVideoFrame* c, QPoint at, QEvent::Type type)
    {
        // The plain event below carries no position, so the cursor has to be in place before it is
        // sent; handlers can only ask QCursor where the pointer is.
        QCursor::setPos(c->mapToGlobal(at));
        QEvent e(type);
        QApplication::sendEvent(c, &e);
    }
    static void enter(PreviewVideoFrame* c) { pointerEvent(c, c->rect().center(), QEvent::Enter); }
    // The point decides what the leave means: on the bar the pointer still belongs to the cell,
    // outside the cell the bar has to go.
    void leaveTo(PreviewVideoFrame* c, QPoint at) { pointerEvent(c, at, QEvent::Leave); }
    // Moves the cursor without sending a leave to the cell, which leaves it to the periodic check
    // to notice.
    void pointerAway() { QCursor::setPos(grid->mapToGlobal(QPoint(-300, -300))); }

    // Cell i playing a channel of device A, with the bar shown in it.
    PreviewVideoFrame* playingCellWithBar(int i)
    {
        // The cell is selected first because the channel opens in the selected cell. Cell 1, for
        // example, gets channel 11.
        grid->setSelectedVideo(cell(i));
        grid->openChannel(ch(10 + quint64(i)));
        PreviewVideoFrame* c = cell(i);
        // EXPECT and not ASSERT, because a fatal check can only be used in a function that returns
        // void.
        EXPECT_TRUE(c->m_pVideo->m_bPreview);
        enter(c);
        EXPECT_TRUE(bar()->isVisible());
        return c;
    }

    // Runs the event loop until the bar is hidden or the time is up.
    bool barHiddenWithin(int ms)
    {
        QElapsedTimer t;
        t.start();
        // Polls in 5 ms steps, so the wait ends soon after the bar hides; the limit only matters
        // when it does not.
        while (bar()->isVisible() && t.elapsed() < ms) {
            QTest::qWait(5);
        }
        return !bar()->isVisible();
    }

    VideoControlBarManager* mng = nullptr;
};

TEST_F(ControlBarTest, SitsAlongTheBottomOfTheCellItServes)
{
    PreviewVideoFrame* c = playingCellWithBar(0);
    c->resize(200, 150);
    EXPECT_EQ(mng->m_pCurFrame, c);
    EXPECT_EQ(bar()->parentWidget(), c);
    EXPECT_TRUE(bar()->isVisible()) << "a resize of the served cell shows the bar again";
    // One pixel stays free at the left, right and bottom: the width is 200 - 2 = 198, and the top
    // is 150 - 30 - 1 = 119.
    EXPECT_EQ(bar()->geometry(), QRect(1, 119, 198, 30));
    EXPECT_TRUE(c->m_bControlBarEnter);
    EXPECT_EQ(c->m_nControlBarHeight, 30);
    EXPECT_FALSE(mng->locateControlBar(nullptr));
}

TEST_F(ControlBarTest, ABarBuiltWhenThePointerFirstComesShowsTheCellsSessionAsItIsThen)
{
    // The cell plays, records and talks before the pointer has reached any cell; status
    // changes meanwhile find no bar to set.
    grid->setSelectedVideo(cell(0));
    grid->openChannel(ch(10));
    PreviewVideoFrame* c = cell(0);
    ASSERT_TRUE(c->m_pVideo->m_bPreview);
    QJsonObject login{{QStringLiteral("DualtalkShowTag"), 1}};
    // With the tag at 1 the device can talk, which is what makes the talk button appear at all.
    devA->m_paramWrap->init(4, login, 0);
    c->m_pVideo->m_bRecord = true;
    c->m_pVideo->m_bTalk = true;
    // The one open talk is this cell's own. The same count without the cell's talk flag would
    // disable the button.
    PreviewVideo::m_nOpenTalk = 1;
    emit c->videoStatusChanged();
    ASSERT_EQ(mng->m_pBar, nullptr) << "the bar waits for the pointer";

    // The first enter both builds the bar and has to apply the recording and talk state, because
    // the earlier status change had no bar to apply it to.
    enter(c);
    ASSERT_NE(mng->m_pBar, nullptr);
    EXPECT_TRUE(bar()->isVisible());
    EXPECT_EQ(bar()->parentWidget(), c);
    EXPECT_TRUE(c->m_bControlBarEnter);
    EXPECT_TRUE(mng->m_pRecordBtn->styleSheet().contains(QStringLiteral("Controlbar_recording")));
    EXPECT_FALSE(mng->m_pTalkBtn->isHidden());
    EXPECT_TRUE(mng->m_pTalkBtn->isEnabled()) << "the talking cell may end its talk";
    EXPECT_TRUE(mng->m_pTalkBtn->isChecked());
    const struct {
        SSToolButton* button;
        QString tip;
    } tips[] = {{mng->m_pSnapBtn, LoadStringFromID(30)},     {mng->m_pRecordBtn, LoadStringFromID(207)},
                {mng->m_pTalkBtn, LoadStringFromID(280)},    {mng->m_pZoomBtn, LoadStringFromID(318)},
                {mng->m_pFisheyeBtn, LoadStringFromID(88)},  {mng->m_pPlaybackBtn, QStringLiteral("Playback")}};
    for (const auto& t : tips) {
        EXPECT_EQ(t.button->toolTip(), t.tip);
        EXPECT_EQ(t.button->parentWidget(), bar());
    }

    // The recording ends while the bar is up: the next status change sets the plain picture.
    c->m_pVideo->m_bRecord = false;
    emit c->videoStatusChanged();
    // This name is also the start of "Controlbar_recording", so this check would pass for the
    // recording picture too; the next one tells them apart.
    EXPECT_TRUE(mng->m_pRecordBtn->styleSheet().contains(QStringLiteral("Controlbar_record")));
    EXPECT_FALSE(mng->m_pRecordBtn->styleSheet().contains(QStringLiteral("Controlbar_recording")));
    // The flag was set by hand with no talk behind it, so it is cleared before the grid is torn
    // down.
    c->m_pVideo->m_bTalk = false;
}

TEST_F(ControlBarTest, FollowsThePointerAcrossCells)
{
    PreviewVideoFrame* first = playingCellWithBar(0);
    EXPECT_TRUE(first->m_bControlBarEnter);

    // Onto the bar inside the cell: no leave.
    leaveTo(first, bar()->geometry().center());
    EXPECT_TRUE(bar()->isVisible());
    EXPECT_EQ(mng->m_pCurFrame, first);

    // Into another playing cell: the first is released, the bar moves.
    PreviewVideoFrame* second = playingCellWithBar(1);
    EXPECT_FALSE(first->m_bControlBarEnter);
    EXPECT_TRUE(second->m_bControlBarEnter);
    EXPECT_EQ(bar()->parentWidget(), second);

    // Out of the cell: hidden, the cell gets its whole height back.
    leaveTo(second, QPoint(second->width() / 2, -5));
    EXPECT_FALSE(bar()->isVisible());
    EXPECT_FALSE(second->m_bControlBarEnter);

    // A cell that does not play: the bar stays hidden, the served cell is kept.
    enter(second);
    ASSERT_TRUE(bar()->isVisible());
    PreviewVideoFrame* empty = cell(2);
    ASSERT_FALSE(empty->m_pVideo->m_bPreview);
    enter(empty);
    EXPECT_FALSE(bar()->isVisible());
    EXPECT_EQ(mng->m_pCurFrame, second);
    EXPECT_FALSE(second->m_bControlBarEnter);
}

TEST_F(ControlBarTest, ARelaidPageHidesTheBarWhileItsCellsStayShown)
{
    // Counts hide events sent to the watched cell and returns false, so the cell still handles
    // each of them.
    struct HideCounter : QObject {
        int hides = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            hides += e->type() == QEvent::Hide ? 1 : 0;
            return false;
        }
    };
    grid->openChannels(chs(10, 15), -1, false);
    for (const int first : {0, 4}) {
        SCOPED_TRACE(first);
        // Every round starts on the first page, where cell 1 is shown. Restoring 0 again keeps it
        // on the page, while restoring 4 moves on to cells 4 to 7 and hides it once.
        grid->restoreLayout(0);
        PreviewVideoFrame* c = playingCellWithBar(1);
        HideCounter counter;
        // Installed only after the bar is up, so the counter sees nothing but the second layout
        // change.
        c->installEventFilter(&counter);
        grid->restoreLayout(first);
        EXPECT_FALSE(bar()->isVisible());
        if (first == 0) {
            EXPECT_EQ(shown(), (QList<int>{0, 1, 2, 3}));
            EXPECT_EQ(counter.hides, 0) << "a cell that stays on the page is not hidden and shown again";
        } else {
            EXPECT_EQ(shown(), (QList<int>{4, 5, 6, 7}));
            EXPECT_EQ(counter.hides, 1);
        }
        c->removeEventFilter(&counter);
    }
}

TEST_F(ControlBarTest, HideCheckHidesTheBarOnceThePointerIsGone)
{
    // The short interval lets several checks fall into the 80 ms wait below.
    mng->setHideCheckInterval(20);
    PreviewVideoFrame* c = playingCellWithBar(0);
    // A pointer still inside the cell keeps the bar through several checks.
    QTest::qWait(80);
    EXPECT_TRUE(bar()->isVisible());

    pointerAway();
    EXPECT_TRUE(barHiddenWithin(2000));
    // The check lets go of the served cell altogether, unlike a move onto a cell that does not
    // play, which hides the bar but keeps the cell.
    EXPECT_EQ(mng->m_pCurFrame, nullptr);
    EXPECT_FALSE(c->m_bControlBarEnter);
}

TEST_F(ControlBarTest, HideCheckKeepsTheBarWhileThePointerIsOnItsMenu)
{
    mng->setHideCheckInterval(20);
    // Cells narrow enough that the shown buttons overflow into the menu.
    grid->resize(130, 300);
    Spin();
    PreviewVideoFrame* c = playingCellWithBar(0);
    // The test means nothing unless the cell is too narrow for its buttons, so it stops here if
    // the resize did not achieve that.
    ASSERT_LT(c->width(), 100);
    bar()->showMenu();
    ASSERT_TRUE(bar()->isShowMenu());
    const QRect menu = bar()->menuRect();
    ASSERT_GT(menu.height(), 0);
    QCursor::setPos(menu.center());
    // Makes sure the pointer is outside the cell, so that only the open menu can be what keeps the
    // bar through the checks.
    ASSERT_FALSE(c->geometry().contains(grid->mapFromGlobal(QCursor::pos())));
    QTest::qWait(100);
    EXPECT_TRUE(bar()->isVisible());
    EXPECT_TRUE(bar()->isShowMenu());

    bar()->setMenuHide();
    EXPECT_FALSE(bar()->isVisible()) << "closing the menu hides the bar";
    EXPECT_FALSE(c->m_bControlBarEnter);
}

TEST_F(ControlBarTest, TalkButtonFollowsCapabilityAndTheTalksOpen)
{
    struct Case {
        const char* what;
        bool capable;
        int talksOpen;
        bool deviceTalk;
        bool thisCellTalks;
        bool shown;
        bool enabled;
        bool checked;
    };
    // Capability decides only whether the button is shown, so the first row is hidden yet still
    // enabled. The rows with one open talk differ only in whose it is: another cell's talk
    // disables the button, the cell's own leaves it enabled and checked.
    const Case cases[] = {
        {"no talk capability", false, 0, false, false, false, true, false},
        {"free", true, 0, false, false, true, true, false},
        {"talk open in another cell", true, 1, false, false, true, false, false},
        {"device-wide talk open", true, 0, true, false, true, false, false},
        {"this cell talks", true, 1, false, true, true, true, true},
    };
    PreviewVideoFrame* c = playingCellWithBar(0);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        QJsonObject login{{QStringLiteral("DualtalkShowTag"), k.capable ? 1 : 0}};
        devA->m_paramWrap->init(4, login, 0);
        PreviewVideo::m_nOpenTalk = k.talksOpen;
        VNPreview::s_bOpenDevTalk = k.deviceTalk;
        c->m_pVideo->m_bTalk = k.thisCellTalks;
        // Called directly, so each row is applied without a new enter or status change.
        mng->updateButtonStatus();
        EXPECT_EQ(!mng->m_pTalkBtn->isHidden(), k.shown);
        EXPECT_EQ(mng->m_pTalkBtn->isEnabled(), k.enabled);
        EXPECT_EQ(mng->m_pTalkBtn->isChecked(), k.checked);
    }
    c->m_pVideo->m_bTalk = false;
}

TEST_F(ControlBarTest, ButtonsFollowRightsAndTheColourButtonStaysOff)
{
    for (int loginType : {0, 1}) {
        SCOPED_TRACE(loginType);
        Model_ServiceLocator::vn_nLoginType = loginType;
        // Entering the cell again is what makes the buttons follow the login type just set.
        playingCellWithBar(0);
        EXPECT_FALSE(mng->m_pSnapBtn->isHidden());
        EXPECT_FALSE(mng->m_pRecordBtn->isHidden());
        EXPECT_FALSE(mng->m_pZoomBtn->isHidden()) << "the maker's devices zoom";
        EXPECT_EQ(mng->m_pPlaybackBtn->isHidden(), loginType != 0) << "instant playback: local accounts only";
        EXPECT_EQ(mng->m_pPlaybackBtn->isEnabled(), loginType == 0);
        EXPECT_EQ(mng->m_pRgbBtn->parentWidget(), nullptr) << "the colour button is not on the bar";
    }

    // Back to 0, the type that allows instant playback, so that the playback button can only be
    // hidden below because of the user.
    Model_ServiceLocator::vn_nLoginType = 0;
    auto* user = new VNUser;
    user->m_nType = VNUser::kTypeOrdinary;
    user->m_strName = QStringLiteral("guest");
    Model_ServiceLocator::setCurUser(user);
    mng->updateButtonStatus();
    for (SSToolButton* b : {mng->m_pSnapBtn, mng->m_pRecordBtn, mng->m_pPlaybackBtn}) {
        EXPECT_TRUE(b->isHidden());
        EXPECT_FALSE(b->isEnabled());
    }
}

TEST_F(ControlBarTest, ThePlaybackButtonStartsInstantPlaybackInTheServedCellOnly)
{
    Model_ServiceLocator::vn_nLoginType = 0;
    PreviewVideoFrame* c = playingCellWithBar(0);
    ASSERT_FALSE(mng->m_pPlaybackBtn->isHidden());
    // The click turns the cell from preview to playback, and the bar, which serves only previewing
    // cells, goes with it.
    QTest::mouseClick(mng->m_pPlaybackBtn, Qt::LeftButton);
    EXPECT_TRUE(c->isPlayback(true));
    EXPECT_FALSE(c->m_pVideo->m_bPreview);
    EXPECT_FALSE(bar()->isVisible());

    // The bar leaves the playing cell alone, and elsewhere offers no second instant playback.
    enter(c);
    EXPECT_FALSE(bar()->isVisible());
    PreviewVideoFrame* other = playingCellWithBar(1);
    EXPECT_EQ(mng->m_pCurFrame, other);
    EXPECT_TRUE(mng->m_pPlaybackBtn->isHidden());
    EXPECT_FALSE(mng->m_pPlaybackBtn->isEnabled());
}

TEST_F(ControlBarTest, RepeatedButtonPassesKeepOneOverrideCursor)
{
    playingCellWithBar(0);
    for (int i = 0; i < 5; ++i) {
        mng->updateButtonStatus();
    }
    // Qt stacks override cursors, and each one set needs its own restore. Five passes that each
    // pushed one would leave the arrow in place long after a single restore.
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::ArrowCursor);
    int depth = 0;
    // The limit ends the loop even if the stack never empties, so the depth check below reports it
    // instead of hanging.
    while (QApplication::overrideCursor() != nullptr && depth < 100) {
        QApplication::restoreOverrideCursor();
        ++depth;
    }
    EXPECT_EQ(depth, 1);
}

TEST_F(ControlBarTest, PlaybackDuringATourOnlyToasts)
{
    playingCellWithBar(0);
    // The tour flag is set directly and the handler called by hand, so no tour has to run; with
    // the flag set the click brings only the toast and the bar stays.
    mng->m_bCruise = true;
    markToast();
    mng->OnPlaybackBtnClick();
    EXPECT_EQ(toastText(), LoadStringFromID(1297));
    EXPECT_TRUE(bar()->isVisible());
    mng->m_bCruise = false;
}

TEST_F(ControlBarTest, SnapshotAndRecordSelectTheServedCell)
{
    PreviewVideoFrame* c = playingCellWithBar(1);
    grid->setSelectedVideo(cell(0));
    QTest::mouseClick(mng->m_pSnapBtn, Qt::LeftButton);
    EXPECT_EQ(grid->m_pCurVideo, c);
    // The first click has already selected the served cell, so the selection is moved away again;
    // otherwise the record button would prove nothing.
    grid->setSelectedVideo(cell(0));
    QTest::mouseClick(mng->m_pRecordBtn, Qt::LeftButton);
    EXPECT_EQ(grid->m_pCurVideo, c);
}

} // namespace
