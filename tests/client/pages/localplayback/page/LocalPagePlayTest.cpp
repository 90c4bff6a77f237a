// Play controls of the local playback page through the real facade and player, drawing into
// the windows' video areas (Xvfb): the selected window's play, speed and stop; synchronised
// play of every window with files under one group session, ended by the session's own report;
// a channel dropped on an idle window; layouts and full screen around playing windows; and
// the order of stops when the page is left or goes.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QSortFilterProxyModel>
#include <QTest>

#include <thread>

#include "LocalPageFixture.h"
#include "LocalRecordFixture.h"
#include "PointerDrag.h"
#include "VnCalendar.h"
#include "VnTreeView.h"
#include "Widget_LocalPlayback_Video.h"
#include "Widget_LocalPlayback_Videos.h"
#include "devBase.h"
#include "devLocalPlay.h"
#include "handle_registry.h"
#include "ui_Widget_LocalPlayback.h"
#include "vn_sdk_wrapper.h"

using namespace lpptest;
using lpvtest::At;
using lpvtest::Pump;
using lpvtest::TitleSpeed;
using lpvtest::TitleTime;

namespace {

constexpr int kPlayShownMs = 20000;

class LocalPagePlay : public LocalPageFixture {
protected:
    bool shows(Widget_LocalPlayback_Video* window)
    {
        return Pump([&] { return !TitleTime(window).isEmpty(); }, kPlayShownMs);
    }
    bool advances(Widget_LocalPlayback_Video* window)
    {
        const QString before = TitleTime(window);
        return Pump([&] { return TitleTime(window) > before; }, kPlayShownMs);
    }
    bool sessionLive(void* handle) { return handle_registry::instance().peek(handle_registry::kind::session, handle); }
    // The operator's drag of the channel's row of the tree onto the window.
    bool dragRow(VnTreeView* view, vnChannelData* channel, QWidget* target)
    {
        auto* proxy = qobject_cast<QSortFilterProxyModel*>(view->model());
        if (proxy == nullptr) {
            return false;
        }
        const bool done =
            lpdrag::DragRowWithPointer(view, proxy->mapFromSource(tree->model->indexFromObject(channel)), target);
        lpvtest::Drain();
        return done;
    }
    bool registryEmpty()
    {
        QMutexLocker lock(&devLocalPlay::s_mutex);
        return devLocalPlay::s_plays.isEmpty();
    }
};

TEST_F(LocalPagePlay, PlayFasterAndStopOfTheSelectedWindow)
{
    ASSERT_TRUE(searchFileDay({0, 1}));
    Widget_LocalPlayback_Video* first = page->windows()[0];
    ASSERT_EQ(page->selectedWindow(), first);
    ASSERT_TRUE(click("m_pBtnPlay"));
    ASSERT_TRUE(shows(first));
    EXPECT_TRUE(TitleTime(first).startsWith(At(8, 0, 0).left(18))) << TitleTime(first).toStdString();
    EXPECT_TRUE(advances(first));
    EXPECT_EQ(page->playState(), 2u);
    EXPECT_FALSE(page->calendar()->isEnabled());
    // The mode cannot change while a window plays.
    ASSERT_FALSE(page->form()->mode->isEnabled());
    ASSERT_TRUE(click("m_pBtnFaster"));
    EXPECT_EQ(page->playState(), 1u);
    ASSERT_TRUE(click("m_pBtnStop"));
    EXPECT_FALSE(first->m_bPlaying);
    EXPECT_TRUE(page->calendar()->isEnabled());
    EXPECT_TRUE(page->form()->mode->isEnabled());
    EXPECT_TRUE(registryEmpty());
}

TEST_F(LocalPagePlay, SynchronisedPlayRunsOneSessionUntilItsReport)
{
    ASSERT_TRUE(searchFileDay({0, 1}));
    ASSERT_TRUE(click("mode"));
    ASSERT_TRUE(page->isSyncPlay());
    ASSERT_TRUE(click("m_pBtnPlay"));
    ASSERT_NE(page->syncSession(), nullptr);
    EXPECT_EQ(page->syncHandles().size(), 2);
    EXPECT_EQ(playingCount(), 2);
    EXPECT_FALSE(page->form()->m_pBtnPlayAll->isEnabled());
    EXPECT_FALSE(page->form()->m_pBtnFisheye->isEnabled());
    // Refused while windows play.
    QTest::mouseClick(page->form()->mode, Qt::LeftButton);
    EXPECT_TRUE(page->isSyncPlay());
    ASSERT_TRUE(Pump([&] { return TitleTime(page->windows()[0]).startsWith(At(8, 0, 0).left(15)); }, kPlayShownMs));

    // Faster five times after normal speed: 2x, 4x, 8x, 16x and 2x again on every window.
    page->normalPlayVideo();
    const char* const expected[] = {">>2x", ">>4x", ">>8x", ">>16x", ">>2x"};
    for (const char* text : expected) {
        ASSERT_TRUE(click("m_pBtnFaster"));
        EXPECT_EQ(TitleSpeed(page->windows()[0]), QLatin1String(text));
        EXPECT_EQ(TitleSpeed(page->windows()[1]), QLatin1String(text));
    }
    // A seek goes to the group whatever window it names.
    page->normalPlayVideo();
    page->changePlayPos(QTime(8, 5, 0), -1);
    ASSERT_TRUE(Pump([&] { return TitleTime(page->windows()[1]).startsWith(At(8, 5, 0).left(16)); }, kPlayShownMs))
        << TitleTime(page->windows()[1]).toStdString();
    // One white pointer through every row at the group's time, row 2 having no files.
    EXPECT_TRUE(Pump([&] { return rowColour(2, 8, 5) == QColor(Qt::white); }, 5000));
    EXPECT_NE(rowColour(2, 7, 5), QColor(Qt::white));
    // The session reports on a thread of its own; the page stops on its own thread.
    std::thread([&] { Widget_LocalPlayback::callback("{\"channel\":1,\"status\":\"file play end\"}", page.get()); })
        .join();
    EXPECT_NE(page->syncSession(), nullptr);
    ASSERT_TRUE(Pump([&] { return page->syncSession() == nullptr; }));
    EXPECT_EQ(playingCount(), 0);
    EXPECT_TRUE(page->syncHandles().isEmpty());
    EXPECT_TRUE(page->calendar()->isEnabled());
    EXPECT_TRUE(page->form()->mode->isEnabled());
    EXPECT_TRUE(registryEmpty());
    // A report that comes after the stop finds nothing to stop.
    Widget_LocalPlayback::callback("{\"status\":\"file play end\"}", page.get());
    lpvtest::Drain();
    EXPECT_EQ(page->syncSession(), nullptr);
}

void* NoGroup(unsigned, const sync_playback_param*)
{
    return nullptr;
}

TEST_F(LocalPagePlay, ASynchronisedStartWithoutAGroupStopsTheWindowsItStarted)
{
    ASSERT_TRUE(searchFileDay({0, 1}));
    ASSERT_TRUE(click("mode"));
    Widget_LocalPlayback::setSyncStartFn(&NoGroup);
    const bool clicked = click("m_pBtnPlay");
    Widget_LocalPlayback::setSyncStartFn(nullptr);
    ASSERT_TRUE(clicked);
    EXPECT_EQ(page->syncSession(), nullptr);
    // Their sessions wait for a group that never comes: none of the windows shows them.
    EXPECT_EQ(playingCount(), 0);
    EXPECT_TRUE(page->syncHandles().isEmpty());
    EXPECT_TRUE(registryEmpty());
    EXPECT_TRUE(page->form()->mode->isEnabled());
    EXPECT_EQ(page->playState(), 0u);
    // The mode may change again, and a later start plays.
    ASSERT_TRUE(click("m_pBtnPlay"));
    EXPECT_NE(page->syncSession(), nullptr);
    EXPECT_EQ(playingCount(), 2);
}

TEST_F(LocalPagePlay, ClosingDuringSynchronisedPlayStopsTheGroupBeforeTheWindows)
{
    ASSERT_TRUE(searchFileDay({0, 1}));
    ASSERT_TRUE(click("mode"));
    ASSERT_TRUE(click("m_pBtnPlay"));
    void* group = page->syncSession();
    ASSERT_NE(group, nullptr);
    const QList<void*> members = page->syncHandles();
    ASSERT_TRUE(shows(page->windows()[0]));
    page->stopAllForClose();
    EXPECT_EQ(page->syncSession(), nullptr);
    EXPECT_FALSE(sessionLive(group));
    for (void* member : members) {
        EXPECT_FALSE(sessionLive(member));
    }
    EXPECT_TRUE(registryEmpty());
    page.reset();
    lpvtest::Drain();
}

TEST_F(LocalPagePlay, LeavingThePageStopsTheGroupAndTheWindows)
{
    ASSERT_TRUE(searchFileDay({0, 1}));
    ASSERT_TRUE(click("mode"));
    ASSERT_TRUE(click("m_pBtnPlay"));
    ASSERT_NE(page->syncSession(), nullptr);
    page->openOrCloseSoundForPageChange(true);
    EXPECT_EQ(page->syncSession(), nullptr);
    EXPECT_EQ(playingCount(), 0);
    EXPECT_TRUE(registryEmpty());

    ASSERT_TRUE(click("mode"));
    ASSERT_FALSE(page->isSyncPlay());
    ASSERT_TRUE(click("m_pBtnPlayAll"));
    EXPECT_EQ(playingCount(), 2);
    page->openOrCloseSoundForPageChange(true);
    EXPECT_EQ(playingCount(), 0);
    EXPECT_TRUE(registryEmpty());
}

TEST_F(LocalPagePlay, ADroppedChannelIsSearchedAndPlayedInItsWindow)
{
    ASSERT_TRUE(searchFileDay({0}));
    page->SetScreenLayout(4);
    Widget_LocalPlayback_Video* target = page->windows()[5];
    ASSERT_TRUE(target->isVisible());
    vnChannelData* channel = tree->model->getChForID(localrecfixture::ChannelId(1));
    // A drop from outside the application (no drag source here) names no drag of ours.
    QMimeData data;
    data.setData(QLatin1String(VnTreeView::kDragMimeType),
                 VnTreeView::dragPayload(VnTreeView::kDragKindChannel, quint64(quintptr(channel))));
    QDropEvent foreign(QPointF(20, 20), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &foreign);
    lpvtest::Drain();
    EXPECT_EQ(target->getChannel(), nullptr);

    // The operator drags channel 1's row of the tree onto window 5 with the X server's pointer.
    VnTreeView* view = page->channelTree();
    view->expandAll();
    QApplication::processEvents();
    ASSERT_TRUE(dragRow(view, channel, target));
    ASSERT_TRUE(Pump([&] { return target->m_bPlaying; }));
    EXPECT_EQ(target->getChannel(), channel);
    ASSERT_TRUE(shows(target));
    // A channel a window already holds: nothing.
    Widget_LocalPlayback_Video* other = page->windows()[6];
    ASSERT_TRUE(dragRow(view, channel, other));
    lpvtest::Pump([] { return false; }, 1500);
    EXPECT_EQ(other->getChannel(), nullptr);
    EXPECT_FALSE(other->m_bPlaying);

    // Layouts keep the playing window playing; the single view shows the selected one.
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
    ASSERT_EQ(page->selectedWindow(), target);
    page->SetScreenLayout(0);
    EXPECT_TRUE(target->isVisible());
    EXPECT_TRUE(target->m_bPlaying);
    page->SetScreenLayout(4);
    EXPECT_TRUE(target->m_bPlaying);
    EXPECT_TRUE(advances(target));

    // Full screen and back by Escape.
    ASSERT_TRUE(click("m_pBtnFullScreen"));
    EXPECT_TRUE(page->isFullScreen());
    EXPECT_TRUE(page->grid()->isWindow());
    QTest::keyClick(page->grid(), Qt::Key_Escape);
    lpvtest::Drain();
    EXPECT_FALSE(page->isFullScreen());
    EXPECT_FALSE(page->grid()->isWindow());
    EXPECT_TRUE(target->m_bPlaying);
}

}  // namespace
