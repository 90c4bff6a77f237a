// The live view in the whole client: the client starts from a folder that holds the
// simulated device (four analog H.264 channels), logs it in with the real facade, wrapper,
// network SDK and player, and the operator works the live page with the mouse. What the
// simulator received and which pixels the cells painted are the evidence.
//
// Each test starts its own client, so each runs in a process of its own (ctest runs them
// one by one). Needs an X display with OpenGL (Xvfb).

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QOpenGLWidget>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "DeviceIteminfo.h"
#include "GlAvailable.h"
#include "LiveClientSupport.h"
#include "MainWindow.h"
#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "PreviewTree.h"
#include "PreviewVideo.h"
#include "PreviewVideoFrame.h"
#include "TitleBar.h"
#include "VNEquipmentModel.h"
#include "VNPreview.h"
#include "VNVideoScreen.h"
#include "VideoScreen.h"
#include "VideoViewProbe.h"
#include "Widget_Popup.h"
#include "XmlLanguage.h"
#include "vnChannelData.h"
#include "vnTreeModel.h"
#include "vnTreeModelProxy.h"

namespace {

using namespace liveview_client;

TEST(LiveClient, DoubleClicksOpenMaximiseAndRestoreAChannel)
{
    runClient([](Live& live) {
        liveclient::Run& run = live.run;
        VNVideoScreen* grid = live.grid;
        PreviewTree* tree = live.tree;
        vnChannelData* second = live.channels.at(1);

        doubleClick(tree, second);
        ASSERT_FALSE(grid->m_videos.isEmpty());
        PreviewVideoFrame* cell = grid->m_videos.at(0);
        EXPECT_TRUE(waitPaints(cell));
        EXPECT_EQ(openings(run.sim()), std::vector<std::string>{"opening: channel 1 sub stream over tcp"});
        EXPECT_EQ(cell->m_pChannel, second);
        EXPECT_EQ(second->m_nPreviewStatus, 2);
        const QModelIndex index = Model_ServiceLocator::getGroupModel()->indexFromObject(second);
        EXPECT_EQ(iconImage(qvariant_cast<QIcon>(index.data(kIconRole))),
                  iconImage(Model_ServiceLocator::getChIconForStatus(2, second->m_nBallType)));

        doubleClick(tree, second);
        EXPECT_TRUE(liveclient::WaitUntil([&] { return run.sim().Openings().size() == 2; }, 10000));
        EXPECT_EQ(openings(run.sim()).back(), "opening: channel 1 main stream over tcp");
        EXPECT_EQ(grid->m_pCurLayout, grid->m_pOneLayout);
        EXPECT_EQ(std::count_if(grid->m_videos.begin(), grid->m_videos.end(), [](PreviewVideoFrame* c) { return c->isVisible(); }), 1);
        EXPECT_TRUE(waitPaints(cell));

        doubleClick(tree, second);
        EXPECT_TRUE(liveclient::WaitUntil([&] { return run.sim().Openings().size() == 3; }, 10000));
        EXPECT_EQ(openings(run.sim()).back(), "opening: channel 1 sub stream over tcp");
        EXPECT_EQ(std::count_if(grid->m_videos.begin(), grid->m_videos.end(), [](PreviewVideoFrame* c) { return c->isVisible(); }), 4);
        EXPECT_TRUE(waitPaints(cell));
        // One channel, one cell: the maximise never opened it twice.
        EXPECT_EQ(std::count_if(grid->m_videos.begin(), grid->m_videos.end(), [](PreviewVideoFrame* c) { return c->m_pChannel != nullptr; }), 1);
    });
}

TEST(LiveClient, GroupOpensAndClosesAllItsChannels)
{
    runClient([](Live& live) {
        liveclient::Run& run = live.run;
        VNPreview* page = live.page;
        VNVideoScreen* grid = live.grid;
        PreviewTree* tree = live.tree;
        const QList<vnChannelData*>& chs = live.channels;
        // The device's group row is the parent of its channels' rows.
        const QModelIndex groupSource = Model_ServiceLocator::getGroupModel()->indexFromObject(chs.at(0)).parent();
        tree->setCurrentIndex(page->m_pGroupProxy->mapFromSource(groupSource));

        page->openAllChannel();
        ASSERT_GE(grid->m_videos.size(), 4);
        for (int i = 0; i < 4; ++i) EXPECT_TRUE(waitPaints(grid->m_videos.at(i))) << "cell " << i;
        EXPECT_EQ(run.sim().Openings().size(), 4u);
        for (vnChannelData* ch : chs) EXPECT_EQ(ch->m_nPreviewStatus, 2);

        page->closeAllChannel();
        EXPECT_TRUE(liveclient::WaitUntil([&] { return run.sim().ActiveStreamCount() == 0; }, 10000));
        for (vnChannelData* ch : chs) EXPECT_EQ(ch->m_nPreviewStatus, 1);
        for (int i = 0; i < 4; ++i) {
            PreviewVideoFrame* cell = grid->m_videos.at(i);
            EXPECT_EQ(cell->m_pChannel, nullptr);
            EXPECT_TRUE(liveclient::WaitUntil([cell] { return showsEmptyFill(cell); }, 5000)) << "cell " << i;
        }
    });
}

// A recorder with 64 channels: the group's "open all" fills a 64-cell grid, and every cell
// paints its own channel's stream.
TEST(LiveClient, OpenAllOfSixtyFourChannelsPaintsEveryCell)
{
    liveclient::Options options;
    options.channels = 64;
    options.analog = 64;
    options.width = 160;
    options.height = 120;
    options.frames = 25;
    runClient(
        [](Live& live) {
            liveclient::Run& run = live.run;
            VNPreview* page = live.page;
            VNVideoScreen* grid = live.grid;
            PreviewTree* tree = live.tree;
            const QList<vnChannelData*>& chs = live.channels;
            ASSERT_EQ(chs.size(), 64);
            const QModelIndex groupSource = Model_ServiceLocator::getGroupModel()->indexFromObject(chs.at(0)).parent();
            tree->setCurrentIndex(page->m_pGroupProxy->mapFromSource(groupSource));

            tree->m_pActOpenAll->trigger();
            ASSERT_GE(grid->m_videos.size(), 64);
            for (int i = 0; i < 64; ++i) {
                PreviewVideoFrame* cell = grid->m_videos.at(i);
                EXPECT_TRUE(waitPaints(cell)) << "cell " << i;
                EXPECT_EQ(cell->m_pChannel, chs.at(i)) << "cell " << i;
            }
            shot(grid, "live_64_cells");
            EXPECT_EQ(std::count_if(grid->m_videos.begin(), grid->m_videos.end(), [](PreviewVideoFrame* c) { return c->isVisible(); }), 64);
            EXPECT_EQ(run.sim().Openings().size(), 64u);
            for (vnChannelData* ch : chs) EXPECT_EQ(ch->m_nPreviewStatus, 2);

            tree->m_pActCloseAll->trigger();
            EXPECT_TRUE(liveclient::WaitUntil([&] { return run.sim().ActiveStreamCount() == 0; }, 20000));
        },
        options);
}

TEST(LiveClient, CellStopsWithItsDeviceAndPlaysAgainWhenItReturns)
{
    runClient([](Live& live) {
        liveclient::Run& run = live.run;
        VNVideoScreen* grid = live.grid;
        PreviewTree* tree = live.tree;
        vnChannelData* first = live.channels.at(0);
        doubleClick(tree, first);
        ASSERT_FALSE(grid->m_videos.isEmpty());
        PreviewVideoFrame* cell = grid->m_videos.at(0);
        ASSERT_TRUE(waitPaints(cell));

        const quint16 port = run.port();
        run.sim().Stop();
        EXPECT_TRUE(liveclient::WaitUntil([&] { return first->m_nPreviewStatus != 2 && !cell->m_pVideo->m_bPreview; }, 30000))
            << "status " << first->m_nPreviewStatus;
        EXPECT_EQ(cell->m_pChannel, first);  // kept, so that the cell can come back

        ASSERT_TRUE(run.sim().Start(port));
        EXPECT_TRUE(liveclient::WaitUntil([&] { return cell->m_pVideo->m_bPreview && paints(cell); }, 60000));
        EXPECT_EQ(first->m_nPreviewStatus, 2);
    });
}

TEST(LiveClient, RefusedOpeningsToastAndLeaveTheCellEmpty)
{
    runClient([](Live& live) {
        liveclient::Run& run = live.run;
        VNVideoScreen* grid = live.grid;
        PreviewTree* tree = live.tree;
        const QList<vnChannelData*>& chs = live.channels;
        constexpr uint16_t kTcpOpening = 71;
        // The device's refusals as the network SDK reports them: no right on the channel
        // (AckFlag 408) is status 309 "no authority", too many previews (AckFlag 65) is
        // status 208 "max preivew number".
        struct Case {
            uint16_t ack;
            int text;
            int channel;
        };
        for (const Case& c : {Case{408, 184, 2}, Case{65, 135, 3}}) {
            SCOPED_TRACE(c.ack);
            run.sim().Script(kTcpOpening, 0, c.ack, {});
            vnChannelData* ch = chs.at(c.channel);
            doubleClick(tree, ch);
            EXPECT_TRUE(liveclient::WaitUntil([&] { return lastToast() == LoadStringFromID(c.text); }, 10000))
                << "toast: " << lastToast().toStdString();
            ASSERT_FALSE(grid->m_videos.isEmpty());
            PreviewVideoFrame* cell = grid->m_videos.at(0);
            EXPECT_TRUE(liveclient::WaitUntil([&] { return cell->m_pChannel == nullptr && showsEmptyFill(cell); }, 5000));
            EXPECT_EQ(ch->m_nPreviewStatus, 1);
        }
    });
}

// Switches the main window's tab strip to the first tab that shows `away` (true: any page
// but the live one; false: the live page), as the operator clicks a tab.
bool switchTab(bool away)
{
    MainWindow* window = Model_ServiceLocator::m_hMainWnd;
    TitleBar* bar = window->titleBar();
    for (int i = 0; i < bar->count(); ++i) {
        bar->setCurrentIndex(i);
        liveclient::Spin(50);
        if ((window->getCurrentWidget() != livePage()) == away) return true;
    }
    return false;
}

TEST(LiveClient, ADeviceBackWithFewerChannelsEmptiesTheCellsOfTheChannelsItLost)
{
    runClient([](Live& live) {
        liveclient::Run& run = live.run;
        VNPreview* page = live.page;
        VNVideoScreen* grid = live.grid;
        const QList<vnChannelData*> chs = live.channels;
        const QModelIndex groupSource = Model_ServiceLocator::getGroupModel()->indexFromObject(chs.at(0)).parent();
        live.tree->setCurrentIndex(page->m_pGroupProxy->mapFromSource(groupSource));
        page->openAllChannel();
        ASSERT_GE(grid->m_videos.size(), 4);
        for (int i = 0; i < 4; ++i) ASSERT_TRUE(waitPaints(grid->m_videos.at(i))) << "cell " << i;

        // The device goes away and comes back reconfigured with two channels.
        const quint16 port = run.port();
        run.sim().Stop();
        EXPECT_TRUE(liveclient::WaitUntil([&] {
            return std::none_of(grid->m_videos.begin(), grid->m_videos.end(),
                                [](PreviewVideoFrame* c) { return c->m_pVideo->m_bPreview; });
        }, 30000));
        run.sim().SetChannelCount(2, 2);
        ASSERT_TRUE(run.sim().Start(port));
        EXPECT_TRUE(liveclient::WaitUntil([&] { return channels().size() == 2; }, 60000));
        for (int i = 0; i < 2; ++i) EXPECT_TRUE(waitPaints(grid->m_videos.at(i))) << "cell " << i;
        for (int i = 2; i < 4; ++i) {
            PreviewVideoFrame* cell = grid->m_videos.at(i);
            EXPECT_EQ(cell->m_pChannel, nullptr) << "cell " << i;
            EXPECT_EQ(cell->m_pVideo->m_pChannel, nullptr) << "cell " << i;
            EXPECT_TRUE(liveclient::WaitUntil([cell] { return showsEmptyFill(cell); }, 5000)) << "cell " << i;
        }

        // The operator leaves the live tab and comes back: the two channels play on, the
        // emptied cells stay empty.
        ASSERT_TRUE(switchTab(true));
        EXPECT_TRUE(liveclient::WaitUntil([&] { return run.sim().ActiveStreamCount() == 0; }, 10000));
        ASSERT_TRUE(switchTab(false));
        for (int i = 0; i < 2; ++i) EXPECT_TRUE(waitPaints(grid->m_videos.at(i))) << "cell " << i;
        EXPECT_TRUE(liveclient::WaitUntil([&] { return run.sim().ActiveStreamCount() == 2; }, 10000));
        for (int i = 2; i < 4; ++i) EXPECT_EQ(grid->m_videos.at(i)->m_pChannel, nullptr) << "cell " << i;
        for (vnChannelData* ch : channels()) EXPECT_EQ(ch->m_nPreviewStatus, 2);
    });
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    liveview_client::setArguments(argc, argv);
    return RUN_ALL_TESTS();
}
