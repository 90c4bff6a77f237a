// What a local play window does without playing: the selection it shares with the page's
// other windows, which files it counts and draws (and, for the other vendors, never
// repairs), when a day without complete files plays nothing, when a reset keeps the channel,
// that the operations of a playing window do nothing without a session, and which drops it
// refuses.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>

#include "DeviceIteminfo.h"
#include "LocalVideoTestSupport.h"
#include "VNLocalRecordFileInfo.h"
#include "VnTreeView.h"
#include "Widget_LocalPlayback_TimeCtrl.h"
#include "Widget_LocalPlayback_Video.h"
#include "vnChannelData.h"

using namespace lpvtest;

namespace {

TEST(LocalVideoWindow, OneWindowOfThePageIsSelectedAndTheFisheyeWindowNever)
{
    World w;
    std::unique_ptr<Widget_LocalPlayback_Video> other = w.makeWindow(1);
    QSignalSpy index(other.get(), &Widget_LocalPlayback_Video::curIndexChanged);
    QSignalSpy speed(other.get(), &Widget_LocalPlayback_Video::updateVideoSpeed);

    other->setSelected(true);
    EXPECT_EQ(w.holder.m_pSelectedWnd, other.get());
    ASSERT_EQ(index.count(), 1);
    EXPECT_EQ(index.first().at(0).toInt(), 1);
    ASSERT_EQ(speed.count(), 1);
    EXPECT_EQ(speed.first().at(0).value<quint8>(), 5);
    EXPECT_TRUE(other->styleSheet().contains(QLatin1String("rgb(255,153,0)")));

    other->setSelected(false);
    EXPECT_EQ(w.holder.m_pSelectedWnd, other.get()) << "the selected window does not deselect itself";
    w.window->setSelected(true);
    EXPECT_EQ(w.holder.m_pSelectedWnd, w.window.get());
    EXPECT_TRUE(other->styleSheet().contains(QLatin1String("rgb(0,0,0)")));
    other->setSelected(false);
    EXPECT_EQ(w.holder.m_pSelectedWnd, nullptr) << "another window's false leaves none selected";

    Widget_LocalPlayback_Video fisheye(nullptr, nullptr);
    fisheye.setFisheyeModeRecInfo({});
    fisheye.setSelected(true);
    EXPECT_EQ(w.holder.m_pSelectedWnd, nullptr);
}

TEST(LocalVideoWindow, OnlyCompleteFilesAreCountedDrawnAndPlayed)
{
    World w;
    Widget_LocalPlayback_Video* window = w.window.get();
    QSignalSpy finished(window, &Widget_LocalPlayback_Video::repairFileFinish);

    // Without files: the report only for a window that has a channel.
    window->resetTimeCtrlBarRespone();
    EXPECT_EQ(finished.count(), 0);
    window->setCurChannel(w.channels[0].get());
    window->resetTimeCtrlBarRespone();
    EXPECT_EQ(finished.count(), 1);
    window->resetRecordFileLs();
    EXPECT_EQ(window->getChannel(), w.channels[0].get()) << "a reset of an empty list keeps the channel";

    // Files of another vendor's device are never repaired: the one without times stays out.
    w.device->FactoryType = 1;
    ASSERT_TRUE(w.load(window, 0));
    EXPECT_EQ(window->getRecFileCount(), 1);
    EXPECT_FALSE(window->recordFiles().at(1)->bComplete);
    EXPECT_EQ(w.timeline->GetWndRecFileNum(0), 1);
    window->resetRecordFileLs();
    EXPECT_EQ(window->getChannel(), nullptr) << "a reset of a list with files forgets the channel";
    EXPECT_EQ(w.timeline->GetWndRecFileNum(0), 0);

    // A day of which no file is complete plays nothing.
    window->setCurChannel(w.channels[0].get());
    for (int i = 0; i < 2; ++i) {
        auto* file = new VNLocalRecordFileInfo;
        file->filePath = w.folder.path() + QStringLiteral("/missing%1.mp4").arg(i);
        window->recordFiles().append(file);
    }
    window->repairToUISlot();
    EXPECT_EQ(window->getRecFileCount(), 0);
    EXPECT_FALSE(window->m_bHasFiles);
    MarkToasts();
    const QString marker = LastToast();
    window->play(false);
    EXPECT_EQ(window->session(), nullptr);
    EXPECT_FALSE(window->m_bPlaying);
    EXPECT_EQ(LastToast(), marker) << "no message";
}

TEST(LocalVideoWindow, AWindowWithoutASessionIgnoresThePlayingOperations)
{
    World w;
    Widget_LocalPlayback_Video* window = w.window.get();
    QSignalSpy recorded(window, &Widget_LocalPlayback_Video::updateVideoRecord);
    MarkToasts();
    const QString marker = LastToast();
    window->record();
    window->capture();
    window->single();
    window->setVideoSpeed(7);
    window->pause(QStringLiteral("pause"));
    window->changeVideoPlayTime(QTime(8, 15, 0));
    window->SetTitelTime();
    window->stop();
    window->stopOpert();
    EXPECT_EQ(window->slower(), -1);
    EXPECT_EQ(window->faster(), -1);
    EXPECT_EQ(window->normalPlay(), -1);
    EXPECT_EQ(window->setSpeedOrder(), -1);
    EXPECT_EQ(recorded.count(), 0);
    EXPECT_EQ(LastToast(), marker);
    // No time is known without a session: the caption stays empty.
    EXPECT_EQ(TitleTime(window), QString());
    EXPECT_EQ(window->m_nSpeed, 5);
}

// A channel dragged from another application names an address of that process: the window
// takes drags of the tree's format but acts on none from outside.
TEST(LocalVideoWindow, AChannelDroppedFromAnotherApplicationIsRefused)
{
    World w;
    Widget_LocalPlayback_Video* window = w.window.get();
    QSignalSpy asked(window, &Widget_LocalPlayback_Video::dragSearhRequest);
    QMimeData tree;
    tree.setData(QLatin1String(VnTreeView::kDragMimeType),
                 VnTreeView::dragPayload(VnTreeView::kDragKindChannel,
                                         quint64(reinterpret_cast<quintptr>(w.channels[1].get()))));
    QMimeData text;
    text.setText(QStringLiteral("1001"));

    QDragEnterEvent enterTree(QPoint(10, 10), Qt::MoveAction, &tree, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enterTree);
    EXPECT_TRUE(enterTree.isAccepted());
    EXPECT_EQ(enterTree.dropAction(), Qt::MoveAction);
    QDragEnterEvent enterText(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    enterText.ignore();
    QApplication::sendEvent(window, &enterText);
    EXPECT_FALSE(enterText.isAccepted());

    QDropEvent drop(QPointF(10, 10), Qt::MoveAction, &tree, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    EXPECT_EQ(asked.count(), 0);
    EXPECT_FALSE(window->m_bDragPlay);
    EXPECT_EQ(w.holder.m_pSelectedWnd, nullptr);
}

}  // namespace
