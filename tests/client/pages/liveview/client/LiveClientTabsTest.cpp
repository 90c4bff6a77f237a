// Live View tabs in the whole client: the operator opens channels, presses "+" beside the Live
// View tab so a second one opens, and closes that second tab again. What the simulator was
// asked to stream and which pixels the first tab's cells paint are the evidence.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <algorithm>

#include "LiveClientSupport.h"
#include "PreviewVideo.h"
#include "PreviewVideoFrame.h"
#include "TitleBar.h"
#include "VNPreview.h"
#include "VNTab.h"
#include "VNVideoScreen.h"
#include "VNWindBase.h"

// A named namespace: the unity build joins this file with others that have helpers of the
// same names in their anonymous namespaces.
namespace live_tabs {

using namespace liveview_client;

// The tab's "+" (at its bottom right) or its close button (at its top right).
QPushButton* tabButton(VNTab* tab, bool add)
{
    for (QPushButton* button : tab->findChildren<QPushButton*>()) {
        if ((button->y() > 0) == add) {
            return button;
        }
    }
    return nullptr;
}

// The live pages of the main window, in stack order.
QList<VNPreview*> livePages()
{
    QList<VNPreview*> pages;
    QStackedWidget* stack = VNWindBase::s_mainwindow->pageStack();
    for (int i = 0; i < stack->count(); ++i) {
        if (auto* page = qobject_cast<VNPreview*>(stack->widget(i))) {
            pages << page;
        }
    }
    return pages;
}

// After the second Live View tab is closed, going back to the first brings its streams back, as
// a plain switch between the tabs does: each cell asks the simulator for its stream again and
// paints it.
TEST(LiveClientTabs, ClosingASecondLiveTabBringsTheFirstTabsStreamsBack)
{
    runClient([](Live& live) {
        liveclient::Run& run = live.run;
        VNVideoScreen* grid = live.grid;
        doubleClick(live.tree, live.channels.at(0));
        doubleClick(live.tree, live.channels.at(1));
        ASSERT_GE(grid->m_videos.size(), 2);
        PreviewVideoFrame* cells[2] = {grid->m_videos.at(0), grid->m_videos.at(1)};
        for (PreviewVideoFrame* cell : cells) {
            ASSERT_TRUE(waitPaints(cell));
        }
        ASSERT_EQ(run.sim().ActiveStreamCount(), 2);

        VNTab* first = tabOf(live.page);
        ASSERT_NE(first, nullptr);
        QPushButton* add = tabButton(first, true);
        ASSERT_NE(add, nullptr);
        ASSERT_TRUE(add->isVisible());
        QTest::mouseClick(add, Qt::LeftButton);
        ASSERT_TRUE(liveclient::WaitUntil([] { return livePages().size() == 2; }, 10000));
        VNPreview* second = livePages().at(0) == live.page ? livePages().at(1) : livePages().at(0);
        EXPECT_EQ(VNWindBase::s_mainwindow->pageStack()->currentWidget(), second);
        // The first tab's cells gave up their streams while it is not shown.
        EXPECT_TRUE(liveclient::WaitUntil([&] { return run.sim().ActiveStreamCount() == 0; }, 10000));

        const size_t openedBefore = run.sim().Openings().size();
        VNTab* secondTab = tabOf(second);
        ASSERT_NE(secondTab, nullptr);
        QPushButton* close = tabButton(secondTab, false);
        ASSERT_NE(close, nullptr);
        close->show();
        QTest::mouseClick(close, Qt::LeftButton);
        ASSERT_TRUE(liveclient::WaitUntil([] { return livePages().size() == 1; }, 10000));
        // The tab left of the closed one is shown: the first Live View tab ("+" puts a new tab
        // after the last), which the operator also clicks.
        QTest::mouseClick(first, Qt::LeftButton);
        EXPECT_EQ(VNWindBase::s_mainwindow->pageStack()->currentWidget(), live.page);

        EXPECT_TRUE(liveclient::WaitUntil([&] { return run.sim().ActiveStreamCount() == 2; }, 10000))
            << run.sim().ActiveStreamCount() << " streams";
        EXPECT_EQ(run.sim().Openings().size(), openedBefore + 2);
        for (PreviewVideoFrame* cell : cells) {
            EXPECT_TRUE(cell->m_pVideo->m_bPreview);
            EXPECT_TRUE(waitPaints(cell));
        }
    });
}

}  // namespace live_tabs
