// Drag and drop on the live grid and the cell menu in the whole client: channels and groups
// dropped from the channel tree open in the grid, a cell dropped on another trades places
// with it without a new opening, and a right click shows the selected cell's menu.

#include <gtest/gtest.h>

#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QTest>

#include <string>
#include <vector>

#include "LiveClientSupport.h"
#include "Model_ServiceLocator.h"
#include "PreviewTree.h"
#include "PreviewVideo.h"
#include "PreviewVideoFrame.h"
#include "VNVideoScreen.h"
#include "VNWidgetAction.h"
#include "VNWidgetActionWidget.h"
#include "XmlLanguage.h"
#include "vnChannelData.h"
#include "vnTreeModel.h"

namespace {

using namespace liveview_client;

// Drops `data` on `target` with the pointer over its centre. The events go straight to the
// widget: the application's drop routing follows the platform's drag state, which synthetic
// events do not have.
void dropOnCentre(QWidget* grid, QWidget* target, const QMimeData& data)
{
    const QPoint global = target->mapToGlobal(target->rect().center());
    QCursor::setPos(global);
    // The X server moves the pointer on its own time, so this waits up to 2 seconds for code that
    // reads QCursor::pos() to find it over the target. The drop goes ahead even if the wait runs
    // out.
    liveclient::WaitUntil([&] { return QCursor::pos() == global; }, 2000);
    // Event positions are relative to the widget that receives them, which is not the target when
    // a cell is hit through the grid.
    const QPoint local = grid->mapFromGlobal(global);
    QDragEnterEvent enter(local, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    // event() is protected in QWidget but public in QObject; the call is virtual, so the widget's
    // own handler still runs.
    static_cast<QObject*>(grid)->event(&enter);
    QDropEvent drop(local, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    static_cast<QObject*>(grid)->event(&drop);
}

void dropTreeNode(VNVideoScreen* grid, PreviewVideoFrame* target, vnItemData* node)
{
    QMimeData data;
    // The payload comes from the tree's own function, so the grid reads the same bytes as in a
    // real drag.
    data.setData(QLatin1String(PreviewTree::kDragFormat),
                 PreviewTree::dragPayload(Model_ServiceLocator::getGroupModel()->indexFromObject(node)));
    dropOnCentre(grid, target, data);
}

void dropCellOnCell(PreviewVideoFrame* from, PreviewVideoFrame* to)
{
    // The data can live on the stack because both events are handled before dropOnCentre returns.
    QMimeData data;
    PreviewVideo* video = from->m_pVideo;
    // The payload is the pointer's own bytes, 8 on a 64-bit build, not the object behind it, so it
    // has meaning only within this process. The receiver is the target cell itself, whereas tree
    // nodes are dropped on the grid.
    data.setData(QLatin1String(PreviewVideoFrame::kDragFormat),
                 QByteArray(reinterpret_cast<const char*>(&video), int(sizeof video)));
    dropOnCentre(to, to, data);
}

QString dropMenuText(VNWidgetAction* action)
{
    // The visible text sits in a label inside the action's widget, so that widget must exist and
    // hold a label.
    return action->actionWidget()->findChild<QLabel*>()->text();
}

TEST(LiveClientDrop, AChannelDroppedOnCellThreeOpensThereOnce)
{
    runClient([](Live& live) {
        VNVideoScreen* grid = live.grid;
        ASSERT_GE(grid->m_videos.size(), 4);
        PreviewVideoFrame* cell = grid->m_videos.at(3);
        dropTreeNode(grid, cell, live.channels.at(1));
        EXPECT_TRUE(waitPaints(cell));
        EXPECT_EQ(cell->m_pChannel, live.channels.at(1));
        EXPECT_EQ(grid->m_pCurVideo, cell);
        // Comparing the whole list also rules out a second opening or one for another channel.
        EXPECT_EQ(openings(live.run.sim()), std::vector<std::string>{"opening: channel 1 sub stream over tcp"});
    });
}

TEST(LiveClientDrop, AGroupFillsTheCellsInOrderAndCellsTradePlacesWithoutReopening)
{
    runClient([](Live& live) {
        liveclient::Run& run = live.run;
        VNVideoScreen* grid = live.grid;
        ASSERT_GE(grid->m_videos.size(), 4);
        auto* group = qobject_cast<vnItemData*>(live.channels.at(0)->parent());
        ASSERT_NE(group, nullptr);
        // Dropped on cell 2, yet the group fills from cell 0: the drop position does not shift the
        // channels.
        dropTreeNode(grid, grid->m_videos.at(2), group);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(grid->m_videos.at(i)->m_pChannel, live.channels.at(i)) << "cell " << i;
            EXPECT_TRUE(waitPaints(grid->m_videos.at(i))) << "cell " << i;
        }
        EXPECT_EQ(grid->m_pCurVideo, nullptr);
        ASSERT_EQ(run.sim().Openings().size(), 4u);

        PreviewVideoFrame* first = grid->m_videos.at(0);
        PreviewVideoFrame* third = grid->m_videos.at(2);
        // Taken before the trade, because the frame's geometry changes with it.
        const QRect placeFirst = first->geometry();
        dropCellOnCell(first, third);
        liveclient::Spin(200);
        // The frames themselves change index and place, and each keeps its stream, which is why no
        // new opening is needed.
        EXPECT_EQ(grid->m_videos.at(2), first);
        EXPECT_EQ(grid->m_videos.at(0), third);
        EXPECT_EQ(third->geometry(), placeFirst);
        EXPECT_TRUE(waitPaints(first));
        EXPECT_TRUE(waitPaints(third));
        // Another second gives a late reopening time to reach the simulator, so the unchanged
        // count of 4 means something.
        liveclient::Spin(1000);
        EXPECT_EQ(run.sim().Openings().size(), 4u) << "no new opening";
        EXPECT_EQ(run.sim().ActiveStreamCount(), 4);
        EXPECT_TRUE(paints(first));
        EXPECT_TRUE(paints(third));
    });
}

TEST(LiveClientDrop, RightClickShowsTheMenuOfThePlayingOrEmptyCell)
{
    runClient([](Live& live) {
        VNVideoScreen* grid = live.grid;
        ASSERT_GE(grid->m_videos.size(), 4);
        PreviewVideoFrame* playing = grid->m_videos.at(0);
        dropTreeNode(grid, playing, live.channels.at(0));
        ASSERT_TRUE(waitPaints(playing));

        QTest::mouseClick(playing, Qt::RightButton, Qt::NoModifier, playing->rect().center());
        EXPECT_TRUE(liveclient::WaitUntil([&] { return grid->cellMenu()->isVisible(); }, 2000));
        EXPECT_EQ(dropMenuText(grid->m_pActRecord), LoadStringFromID(263));
        EXPECT_EQ(dropMenuText(grid->m_pActTalk), LoadStringFromID(266));
        EXPECT_TRUE(grid->m_pActStop->isEnabled());
        EXPECT_TRUE(grid->m_pActCapture->isEnabled());
        EXPECT_TRUE(grid->m_pActRecord->isEnabled());
        // Hidden before the next right click, so that the next wait cannot be met by this menu
        // still being open.
        grid->cellMenu()->hide();

        PreviewVideoFrame* empty = grid->m_videos.at(1);
        QTest::mouseClick(empty, Qt::RightButton, Qt::NoModifier, empty->rect().center());
        EXPECT_TRUE(liveclient::WaitUntil([&] { return grid->cellMenu()->isVisible(); }, 2000));
        // The right click also selects the cell, even an empty one, and the menu's entries follow
        // that selection.
        EXPECT_EQ(grid->m_pCurVideo, empty);
        // These entries act on a cell's picture, so an empty cell disables them; the paging and
        // full screen entries below concern the whole grid and stay enabled.
        for (VNWidgetAction* action : {grid->m_pActStop, grid->m_pActCapture, grid->m_pActRecord, grid->m_pActTalk,
                                       grid->m_pActFisheye, grid->m_pActColor}) {
            EXPECT_FALSE(action->isEnabled());
        }
        for (VNWidgetAction* action : {grid->m_pActPrevPage, grid->m_pActNextPage, grid->m_pActFullScreen}) {
            EXPECT_TRUE(action->isEnabled());
        }
        grid->cellMenu()->hide();
    });
}

}  // namespace
