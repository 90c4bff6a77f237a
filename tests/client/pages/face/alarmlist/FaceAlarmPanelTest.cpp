/*
 * Checks how the panel gets its alarm list from a replaceable factory, and how it hides by timer
 * once the pointer has left unless it is pinned. Enter and leave are sent as plain events, so no
 * real pointer is needed. The factory is a static setting shared by the panels, so it is cleared
 * after use.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "PreViewFaceList.h"
#include "VNFaceAlarmReport.h"

namespace {

void Send(QWidget* widget, QEvent::Type type)
{
    QEvent event(type);
    QApplication::sendEvent(widget, &event);
}

TEST(FaceAlarmPanel, HoldsTheListOnlyWithItsFactory)
{
    VNFaceAlarmReport::setListFactory({});
    VNFaceAlarmReport bare(nullptr);
    EXPECT_EQ(bare.listWidget, nullptr);
    EXPECT_EQ(bare.minimumWidth(), 236);
    EXPECT_EQ(bare.maximumWidth(), 236);

    VNFaceAlarmReport::setListFactory([](QWidget* parent) { return new PreViewFaceList(parent); });
    VNFaceAlarmReport panel(nullptr);
    VNFaceAlarmReport::setListFactory({});
    ASSERT_NE(qobject_cast<PreViewFaceList*>(panel.listWidget), nullptr);
    EXPECT_EQ(panel.listWidget->width(), 232);
    EXPECT_EQ(panel.m_pbtnFix->size(), QSize(24, 24));
}

TEST(FaceAlarmPanel, FloatingPanelHidesAfterThePointerLeftAndPinnedNever)
{
    VNFaceAlarmReport panel(nullptr);
    panel.setAutoHideInterval(40);
    QSignalSpy hide(&panel, &VNFaceAlarmReport::HideFaceReport);
    QSignalSpy adjust(&panel, &VNFaceAlarmReport::Adjustlayout);

    Send(&panel, QEvent::Leave);
    EXPECT_TRUE(hide.wait(2000));
    EXPECT_EQ(hide.count(), 1);

    // Coming back in time keeps it.
    Send(&panel, QEvent::Leave);
    Send(&panel, QEvent::Enter);
    // 150 ms is well past the interval of 40 ms, so a hide that was not cancelled would have been
    // counted.
    QTest::qWait(150);
    EXPECT_EQ(hide.count(), 1);

    panel.m_pbtnFix->click();
    EXPECT_EQ(panel.m_nSolid, 1);
    Send(&panel, QEvent::Leave);
    QTest::qWait(150);
    EXPECT_EQ(hide.count(), 1);

    panel.m_pbtnFix->click();
    EXPECT_EQ(panel.m_nSolid, 0);
    // Each click reports the new state, 1 for pinned and 0 for floating.
    ASSERT_EQ(adjust.count(), 2);
    EXPECT_EQ(adjust.at(0).at(0).toInt(), 1);
    EXPECT_EQ(adjust.at(1).at(0).toInt(), 0);
}

}  // namespace
