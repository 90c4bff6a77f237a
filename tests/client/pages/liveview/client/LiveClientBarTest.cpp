// The floating control bar in the whole client: the real pointer over a playing cell shows
// the bar along the cell's bottom edge, painted over the video with its buttons, and moving
// the pointer away hides it again.

#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include "LiveClientSupport.h"
#include "PreviewTree.h"
#include "PreviewVideoFrame.h"
#include "SSToolButton.h"
#include "VNVideoScreen.h"
#include "VideoControlBarManager.h"
#include "Widget_Video_Controlbar.h"

namespace {

using namespace liveview_client;

// The screen's pixels under a widget.
QImage barShot(QWidget* w)
{
    const QPoint at = w->mapToGlobal(QPoint(0, 0));
    return QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), w->width(), w->height()).toImage();
}

TEST(LiveClientBar, HoveringAPlayingCellShowsTheBarAndLeavingHidesIt)
{
    runClient([](Live& live) {
        doubleClick(live.tree, live.channels.at(0));
        ASSERT_FALSE(live.grid->m_videos.isEmpty());
        PreviewVideoFrame* cell = live.grid->m_videos.at(0);
        ASSERT_TRUE(waitPaints(cell));
        VideoControlBarManager* mng = live.grid->m_pControlBarMng;
        Widget_Video_Controlbar* bar = mng->bar();

        QCursor::setPos(cell->mapToGlobal(cell->rect().center()));
        ASSERT_TRUE(liveclient::WaitUntil([&] { return bar->isVisible(); }, 5000));
        EXPECT_EQ(bar->parentWidget(), cell);
        EXPECT_EQ(bar->geometry(), QRect(1, cell->height() - 31, cell->width() - 2, 30));
        EXPECT_TRUE(cell->m_bControlBarEnter);
        for (SSToolButton* b : {mng->m_pSnapBtn, mng->m_pRecordBtn, mng->m_pZoomBtn}) {
            EXPECT_TRUE(b->isVisible());
            EXPECT_EQ(b->parentWidget(), bar);
        }
        EXPECT_TRUE(mng->m_pPlaybackBtn->isVisible()) << "a local account may play the channel back";

        // On screen: the bar's own dark fill at its left margin, and the snapshot button's
        // light picture over it.
        ASSERT_TRUE(liveclient::WaitUntil([&] { return QColor(barShot(bar).pixel(2, 15)) == QColor(43, 44, 46); }, 3000));
        const QImage snap = barShot(mng->m_pSnapBtn);
        int light = 0;
        for (int y = 0; y < snap.height(); ++y) {
            for (int x = 0; x < snap.width(); ++x) {
                light += QColor(snap.pixel(x, y)).lightness() > 150 ? 1 : 0;
            }
        }
        EXPECT_GT(light, 20) << "the snapshot button's picture shows";

        // Away from the cell: hidden by the next check (a busy machine may delay the tick; the
        // grid tests hold the tick itself), the cell gets its whole height back.
        QCursor::setPos(live.tree->mapToGlobal(live.tree->rect().center()));
        EXPECT_TRUE(liveclient::WaitUntil([&] { return !bar->isVisible(); }, 5000));
        EXPECT_FALSE(cell->m_bControlBarEnter);
    });
}

} // namespace
