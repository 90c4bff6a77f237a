// The device talk button in a login straight to the simulated recorder: the button opens a
// talk with the whole device, shows it as on and keeps every channel talk of the page
// disabled (the cell menu's entry and the floating bar's button) until the device closes the
// talk, which resets the button.

#include <gtest/gtest.h>

#include <QCursor>
#include <QMenu>
#include <QTest>

#include "DeviceIteminfo.h"
#include "LiveClientSupport.h"
#include "PreviewVideoFrame.h"
#include "SSToolButton.h"
#include "VNPreview.h"
#include "VNVideoScreen.h"
#include "VNWidgetAction.h"
#include "VideoControlBarManager.h"
#include "Widget_Video_Controlbar.h"
#include "ui_VNPreview.h"

namespace {

using namespace liveview_client;

constexpr uint16_t kDeviceTalkOpening = 141;
constexpr int kTalkWaitMs = 10000;
// The recorder's IP channel, which offers a channel talk of its own.
constexpr uint32_t kTalkChannel = 3;

// Whether the cell's menu and the floating bar offer its channel talk, and enabled.
struct ChannelTalk {
    bool menuShown, menuEnabled, barShown, barEnabled;
};

ChannelTalk channelTalk(Live& live, PreviewVideoFrame* cell)
{
    VNVideoScreen* grid = live.grid;
    ChannelTalk out{};
    QTest::mouseClick(cell, Qt::RightButton, Qt::NoModifier, cell->rect().center());
    if (liveclient::WaitUntil([&] { return grid->cellMenu()->isVisible(); }, 2000)) {
        out.menuShown = grid->m_pActTalk->isVisible();
        out.menuEnabled = grid->m_pActTalk->isEnabled();
        grid->cellMenu()->hide();
    }
    VideoControlBarManager* bar = grid->m_pControlBarMng;
    QCursor::setPos(cell->mapToGlobal(cell->rect().center()));
    if (liveclient::WaitUntil([&] { return bar->bar()->isVisible() && bar->bar()->parentWidget() == cell; }, 5000)) {
        out.barShown = bar->m_pTalkBtn->isVisible();
        out.barEnabled = bar->m_pTalkBtn->isEnabled();
    }
    QCursor::setPos(live.page->mapToGlobal(QPoint(1, 1)));
    liveclient::WaitUntil([&] { return !bar->bar()->isVisible(); }, 5000);
    return out;
}

TEST(LiveClientDevTalk, TheButtonTalksToTheDeviceUntilTheDeviceClosesTheTalk)
{
    liveclient::Options options;
    options.deviceLogin = true;
    options.analog = 3;
    options.deviceTalk = true;  // in the recorder's old talk mode
    options.silentMicrophone = true;
    options.abilities = {{kTalkChannel, devsim::SimChannel::kTalkHalfDuplex}};
    runClient(
        [](Live& live) {
            devsim::CDevSim& sim = live.run.sim();
            SSToolButton* button = live.page->ui->m_pBtnDevTalk;
            ASSERT_TRUE(button->isVisible());
            PreviewVideoFrame* cell = openedCell(live, kTalkChannel);
            ASSERT_NE(cell, nullptr);
            const ChannelTalk free = channelTalk(live, cell);
            ASSERT_TRUE(free.menuShown && free.barShown);
            EXPECT_TRUE(free.menuEnabled && free.barEnabled);

            button->click();
            ASSERT_TRUE(liveclient::WaitUntil([&] { return sim.Talk().AcceptedCount() == 1; }, kTalkWaitMs));
            EXPECT_EQ(sim.Requests(kDeviceTalkOpening).size(), 1u);
            EXPECT_NE(device()->m_talkHandle, nullptr);
            EXPECT_TRUE(VNPreview::s_bOpenDevTalk);
            EXPECT_TRUE(button->styleSheet().contains(QStringLiteral("preview/DevTalkOn")));
            const ChannelTalk held = channelTalk(live, cell);
            EXPECT_TRUE(held.menuShown && held.barShown);
            EXPECT_FALSE(held.menuEnabled);
            EXPECT_FALSE(held.barEnabled);

            sim.Talk().CloseTalks();
            EXPECT_TRUE(liveclient::WaitUntil([&] { return !VNPreview::s_bOpenDevTalk; }, kTalkWaitMs));
            EXPECT_EQ(device()->m_talkHandle, nullptr);
            EXPECT_TRUE(button->styleSheet().contains(QStringLiteral("preview/DevTalkOff")));
            const ChannelTalk again = channelTalk(live, cell);
            EXPECT_TRUE(again.menuEnabled && again.barEnabled);
        },
        options);
}

}  // namespace
