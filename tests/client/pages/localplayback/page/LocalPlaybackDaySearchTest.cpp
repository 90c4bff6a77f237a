// The windows a day search of the local playback page gives the ticked channels.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "LocalPlaybackDaySearch.h"
#include "vnChannelData.h"

namespace {

TEST(LocalPlaybackDaySearch, TheIthTickedChannelGoesToWindowIWhenTheUserMayPlayIt)
{
    std::vector<std::unique_ptr<vnChannelData>> channels;
    QList<vnChannelData*> ticked;
    for (int i = 0; i < 5; ++i) {
        channels.push_back(std::make_unique<vnChannelData>());
        channels.back()->m_nID = quint64(10 + i);
        channels.back()->setTreeItemName(QStringLiteral("cam%1").arg(i));
        ticked.append(channels.back().get());
    }
    ticked.insert(2, nullptr);  // position 2: no channel
    // Channel 1 lacks the right; window 3 does not exist; only four windows.
    auto mayPlay = [](vnChannelData* channel) { return channel->m_nID != 11; };
    auto hasWindow = [](int index) { return index != 3; };
    const LocalPlaybackDaySearch::Plan plan = LocalPlaybackDaySearch::plan(ticked, 4, hasWindow, mayPlay);
    ASSERT_EQ(plan.searched.size(), 1);
    EXPECT_EQ(plan.searched[0].window, 0);
    EXPECT_EQ(plan.searched[0].channel, ticked[0]);
    EXPECT_EQ(plan.noRight, QStringLiteral("cam1 "));

    // Every window present and every right: positions past the window count are not searched.
    const LocalPlaybackDaySearch::Plan all =
        LocalPlaybackDaySearch::plan(ticked, 5, [](int) { return true; }, [](vnChannelData*) { return true; });
    ASSERT_EQ(all.searched.size(), 4);
    const int windows[] = {0, 1, 3, 4};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(all.searched[k].window, windows[k]);
        EXPECT_EQ(all.searched[k].channel, ticked[windows[k]]);
    }
    EXPECT_TRUE(all.noRight.isEmpty());

    // Without a rights check every channel is refused and named in order.
    const LocalPlaybackDaySearch::Plan none = LocalPlaybackDaySearch::plan(ticked, 16, hasWindow, nullptr);
    EXPECT_TRUE(none.searched.isEmpty());
    EXPECT_EQ(none.noRight, QStringLiteral("cam0 cam1 cam3 cam4 "));
}

TEST(LocalPlaybackDaySearch, TheDayRunsFromItsFirstToItsLastSecond)
{
    const QDate day(2024, 3, 31);  // the night clocks move to summer time in Europe
    EXPECT_EQ(LocalPlaybackDaySearch::dayBegin(day), QDateTime(day, QTime(0, 0, 0)));
    EXPECT_EQ(LocalPlaybackDaySearch::dayEnd(day), QDateTime(day, QTime(23, 59, 59)));
    EXPECT_EQ(LocalPlaybackDaySearch::dayBegin(QDate()).date(), QDate::currentDate());
}

}  // namespace
