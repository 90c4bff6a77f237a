#pragma once

// The remote playback page over real windows, grid and timeline, in account mode, with one
// recorder of four channels in the group tree whose device facade records searches and
// playbacks and answers them as scripted. The search time-out is short.

#include <gtest/gtest.h>

#include <memory>

#include "PageTestSupport.h"
#include "PbFacade.h"
#include "Widget_Playback.h"

namespace pbtest {

class PageFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    vnChannelData* ch(int i) { return device->ch(i); }
    // Ticks (or unticks) a channel in the group tree as the channel tree does.
    bool tick(int i, bool on = true);
    // Days of today's month with recordings for every channel; files of today for channel i.
    void recordToday(int i, int type);
    // Ticks channels 0 .. n-1 and runs the search button's day search to its end.
    void searchChannels(int n);
    QString today(const char* time) const;
    Widget_Playback_Video* window(int position) { return page->windows().at(position); }

    int channelCount = 4;  // set before SetUp runs
    PbLog log;
    std::unique_ptr<pagetest::PageWorld> world;
    pagetest::TestDevice* device = nullptr;
    PbFacade* facade = nullptr;
    std::unique_ptr<Widget_Playback> page;
};

}  // namespace pbtest
