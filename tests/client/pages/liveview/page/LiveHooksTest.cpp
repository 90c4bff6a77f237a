// The start-up's live-view hooks: a device login restarts the cells that show its channels,
// a confirmed switch of users stops the cells of the channels the old user watched.

#include "PageTestSupport.h"

#include "DevMsgDistributor.h"
#include "PreviewMap.h"
#include "PreviewVideo.h"
#include "PreviewVideoFrame.h"
#include "VNPreview.h"
#include "VNVideoScreen.h"
#include "WindowServices.h"
#include "vnAccountTableModel.h"
#include "vnTreeModel.h"

using namespace pagetest;

namespace {

TEST(LiveHooksTest, LoginRestartsAndUserSwitchStopsTheCellsOfAChannel)
{
    PageWorld world(0);
    DeviceSpec spec;
    spec.channels = 3;
    TestDevice* d = world.add(spec);
    world.build();
    WindowServices::install();
    {
        VNPreview page;
        VNVideoScreen* grid = page.m_pVideoScreen;
        grid->m_videos[0]->setChannel(d->ch(0), true);
        grid->m_videos[1]->setChannel(d->ch(1), false);
        ASSERT_EQ(world.log.startCount(), 1);

        // The device logs in: the tree hands each of its channels to the installed hook.
        (*world.tree)->openPreviewForChLogin(d->dev.get());
        EXPECT_EQ(world.log.startCount(), 2) << "the bound cell starts; the playing one goes on; channel 2 has no cell";
        EXPECT_TRUE(grid->m_videos[1]->m_pVideo->m_bPreview);

        // The user changes: the cells of the previewed channels stop and let them go.
        const int stops = world.log.stopCount();
        WindowServices::stopPreviews({d->ch(1), d->ch(2)});
        EXPECT_EQ(world.log.stopCount() - stops, 1);
        EXPECT_EQ(grid->m_videos[1]->m_pChannel, nullptr);
        EXPECT_TRUE(PreviewMap::getPreviewVideo(d->ch(1)).isEmpty());
        EXPECT_EQ(grid->m_videos[0]->m_pChannel, d->ch(0)) << "other channels keep playing";
        EXPECT_TRUE(grid->m_videos[0]->m_pVideo->m_bPreview);
    }
    vnTreeModel::setOpenPreviewHook(nullptr);
    vnAccountTableModel::setStopPreviews(nullptr);
}

// The distributor's cell effects once start-up installed them: a channel alarm marks the
// cells of the channel and clears them again; video loss of an analogue channel pauses its
// cells, keeping the channel, and its return starts them again.
TEST(LiveHooksTest, AlarmsAndVideoLossReachTheCellsOfTheirChannel)
{
    PageWorld world(0);
    DeviceSpec spec;
    spec.channels = 2;
    spec.devType = 1;  // a recorder of analogue channels only
    spec.caps.insert(QStringLiteral("AnalogChNum"), 2);
    TestDevice* d = world.add(spec);
    world.build();
    WindowServices::install();
    {
        VNPreview page;
        VNVideoScreen* grid = page.m_pVideoScreen;
        grid->m_videos[0]->setChannel(d->ch(0), true);
        grid->m_videos[1]->setChannel(d->ch(1), true);
        PreviewVideo* shown = grid->m_videos[0]->m_pVideo;
        PreviewVideo* other = grid->m_videos[1]->m_pVideo;
        ASSERT_TRUE(shown->m_bPreview);
        DevMsgDistributor* distributor = DevMsgDistributor::getmsgDistributor();
        const DateTime now{};

        distributor->updatePreviewDrawPic(d->dev.get(), 191, 0, 1, now);
        EXPECT_TRUE(shown->m_bAlarmPic);
        EXPECT_FALSE(other->m_bAlarmPic);
        distributor->updatePreviewDrawPic(d->dev.get(), 191, 0, 0, now);
        EXPECT_FALSE(shown->m_bAlarmPic);

        const int starts = world.log.startCount();
        distributor->distributeAlarm(d->dev.get(), 189, 0, 1, now);
        EXPECT_FALSE(shown->m_bPreview);
        EXPECT_TRUE(shown->m_bPause);
        EXPECT_EQ(shown->m_pChannel, d->ch(0));
        EXPECT_TRUE(other->m_bPreview);
        distributor->distributeAlarm(d->dev.get(), 189, 0, 0, now);
        EXPECT_TRUE(shown->m_bPreview);
        EXPECT_EQ(world.log.startCount(), starts + 1);
    }
    vnTreeModel::setOpenPreviewHook(nullptr);
    vnAccountTableModel::setStopPreviews(nullptr);
    DevMsgDistributor::setPreviewPicHook(nullptr);
    DevMsgDistributor::setVideoLossHook(nullptr);
}

}  // namespace
