#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <QImage>

#include "TimelineTestRecords.h"
#include "Widget_LocalPlayback_TimeCtrl.h"

namespace timeline_test {

const QColor kRecordGreen(0, 255, 0);
const QColor kRowBar(199, 214, 222);
const QColor kBackground(245, 247, 248);

// A shown four-row local timeline of 1000 px (tick width 66, scale end 911) over 16 windows.
class LocalTimelineFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        useWindowCount(kWindows);
        fresh();
    }
    // A new timeline in place of the old one, at level 0 from 00:00.
    void fresh()
    {
        line.reset(new Widget_LocalPlayback_TimeCtrl);
        line->show();
        line->setSearchChlNum(4);
        line->resize(1000, 130);
    }
    // The entry a local play window hands over: type 1 in plain green.
    static _recfile_info_t entry(DateTime begin, DateTime end) { return record(begin, end, 1, kRecordGreen); }
    // The point in the middle of row's bar at the pixel of h:m:s.
    QPoint at(int row, int h, int m, int s = 0)
    {
        return QPoint(120 + line->ChangeTimeToPos(h, m, s), 30 + 25 * row + 10);
    }
    QColor colourAt(int row, int h, int m, int s = 0) { return line->grab().toImage().pixelColor(at(row, h, m, s)); }
    // Steps the view back to the day's start and forward again: how many ticks it could go back.
    int firstTick()
    {
        int steps = 0;
        for (int before = line->GetStartSecondTime(); steps < 400; ++steps) {
            line->btnNext();
            if (line->GetStartSecondTime() == before) {
                break;
            }
            before = line->GetStartSecondTime();
        }
        for (int i = 0; i < steps; ++i) {
            line->btnForward();
        }
        return steps;
    }
    std::unique_ptr<Widget_LocalPlayback_TimeCtrl> line;
};

}  // namespace timeline_test
