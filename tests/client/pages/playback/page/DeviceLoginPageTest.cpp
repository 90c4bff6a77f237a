// The remote playback page after a login straight to one recorder: one check box per channel
// in two columns instead of the tree, and a box's tick searches its channel's month.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGridLayout>

#include <memory>

#include "GlobalArg.h"
#include "PageTestSupport.h"
#include "PbFacade.h"
#include "VnCalendar.h"
#include "Widget_Playback.h"
#include "ui_Widget_Playback.h"

namespace pbtest {
namespace {

// Each of the five channels gets its own box, and a click on one must send exactly one month
// search, for that channel. Unlike the group tree tests, the world here is made with 1 instead of
// 0.
TEST(DeviceLoginPage, ChannelBoxesStandTwoToARowAndTickSearchTheirMonth)
{
    *GlobalArg::supportPlayBackWnd() = 16;
    // The facade keeps a bare pointer to this log, so the log is declared before the world and the
    // page and outlives both.
    PbLog log;
    pagetest::PageWorld world(1);
    pagetest::DeviceSpec spec;
    spec.channels = 5;
    spec.caps = QJsonObject{{"UserPlayBack", true}, {"PlayBackChannel", 4294967295.0}};
    pagetest::TestDevice* device = world.add(spec);
    delete device->dev->m_dev;
    device->dev->m_dev = new PbFacade(&log);
    auto page = std::make_unique<Widget_Playback>(nullptr);

    // The channel boxes, told from the options panel's boxes by their channel names.
    QList<QCheckBox*> boxes;
    // Going channel by channel puts the box of channel i at boxes[i], whatever order findChildren
    // returns. The place checks and boxes[3] below rely on that.
    for (int i = 0; i < 5; ++i) {
        for (QCheckBox* box : page->findChildren<QCheckBox*>()) {
            if (box->text() == device->ch(i)->itemName()) boxes << box;
        }
    }
    ASSERT_EQ(boxes.size(), 5);
    QGridLayout* grid = nullptr;
    for (QGridLayout* candidate : page->findChildren<QGridLayout*>()) {
        if (candidate->indexOf(boxes[0]) >= 0) grid = candidate;
    }
    ASSERT_NE(grid, nullptr);
    QList<QPair<int, int>> places;
    for (int i = 0; i < 5; ++i) {
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(grid->indexOf(boxes[i]), &row, &column, &rowSpan, &columnSpan);
        places << qMakePair(row, column);
    }
    // Box i stands at row i / 2 and column i % 2, so box 4 starts a third row at (2, 0).
    EXPECT_EQ(places, (QList<QPair<int, int>>{{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}}));

    Ui::Widget_Playback* ui = page->form();
    // The page is not shown here, so isVisible would be false for all buttons; isHidden tells the
    // ones that were hidden on purpose.
    for (QWidget* hidden : {static_cast<QWidget*>(ui->m_pRadioVideo), static_cast<QWidget*>(ui->m_pRadioImage),
                            static_cast<QWidget*>(ui->m_pBtnClipVideo), static_cast<QWidget*>(ui->m_pBtnSlower),
                            static_cast<QWidget*>(ui->m_pBtnFaster), static_cast<QWidget*>(ui->m_pBtnReverse)}) {
        EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
    }
    EXPECT_FALSE(ui->m_pBtnPlayControl->isHidden());

    // The facade looks the days up when the search is requested, so they are scripted before the
    // click.
    log.monthDays[3] = {QDate::currentDate().day()};
    boxes[3]->click();
    pagetest::Drain();
    ASSERT_EQ(log.monthSearches.size(), 1u);
    EXPECT_EQ(log.monthSearches[0].value("channel").toInt(), 3);
    EXPECT_EQ(device->ch(3)->m_nRemotePbCheck, Qt::Checked);
    EXPECT_TRUE(page->calendar()->curMonthHasRecord());
    EXPECT_EQ(page->getDevLoginCkChannel(), QList<vnChannelData*>{device->ch(3)});
    page.reset();
    pagetest::Drain();
}

}  // namespace
}  // namespace pbtest
