#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <QImage>

#include "TimelineTestRecords.h"
#include "Widget_Playback_TimeCtrl.h"

namespace timeline_test {

// A shown four-row timeline of 1000 px (tick width 66, scale end 911) over 16 windows.
class TimelineFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        useWindowCount(kWindows);
        line.reset(new Widget_Playback_TimeCtrl);
        line->show();
        line->setSearchChlNum(4);
        line->resize(1000, 130);
    }
    std::unique_ptr<Widget_Playback_TimeCtrl> line;
};

}  // namespace timeline_test
