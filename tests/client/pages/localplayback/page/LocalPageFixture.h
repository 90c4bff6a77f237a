#pragma once

// The local playback page over its real windows, timeline, record index and player: a device
// of the maker's own (logged in straight), its channels 0 and 1 in the group tree, a super
// user, and the day of recordings of the local recording fixture in the index (channel 0: two
// MP4 files 08:00-08:20, the second's row without times; channel 1: one AVI file
// 08:00-08:10). The zone has an offset and daylight saving (set by the window tests' support).

#include <memory>

#include "LocalVideoTestSupport.h"
#include "RecordIndexTestSupport.h"
#include "TreeTestSupport.h"
#include "Widget_LocalPlayback.h"

class QAbstractButton;
class QWidget;

namespace lpptest {

class LocalPageFixture : public indextest::IndexTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Ticks or unticks a channel's local playback check as the tree's check box does.
    bool tick(int channel, bool on = true);
    // Shows the file day in the calendar, which asks the index for that month again.
    void showFileDay();
    // Clicks a button of the page's form by its object name; false when it is not enabled.
    bool click(const char* name);
    // Ticks the channels, shows the file day and runs Search to its end.
    bool searchFileDay(std::initializer_list<int> channels);
    // The colour of the timeline row at that time of day.
    QColor rowColour(int row, int hour, int minute);
    // Every window of the page playing or not.
    int playingCount() const;

    std::unique_ptr<lpvtest::World> world;
    std::unique_ptr<treetest::CheckedTree> tree;
    std::unique_ptr<Widget_LocalPlayback> page;
};

}  // namespace lpptest
