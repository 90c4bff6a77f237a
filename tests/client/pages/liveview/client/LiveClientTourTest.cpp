// Tours in the whole client: the home holds the plan "Night" (view A 5 s on four cells with
// channel 0 main in window 0 and channel 1 sub in window 3; view B 10 s on one cell with
// channel 2 sub; view C 5 s on four cells naming channel 3 sub in windows 1 and 2). The
// operator picks it and presses the tour button; a clock of the test's own records each
// dwell and fires the steps. What the simulator was asked to stream and what the cells
// paint are the evidence.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPointer>
#include <QToolButton>

#include <algorithm>
#include <string>
#include <vector>

#include "LiveClientSupport.h"
#include "MainWindow.h"
#include "Model_ServiceLocator.h"
#include "PreviewVideoFrame.h"
#include "RecordingTourClock.h"
#include "VNPreview.h"
#include "VNVideoScreen.h"
#include "VideoControlBarManager.h"
#include "vnChannelData.h"

// A named namespace: the unity build joins this file with others that have helpers of the
// same names in their anonymous namespaces.
namespace liveclient_tour {

using namespace liveview_client;
using livetest::RecordingTourClock;

liveclient::Options nightHome()
{
    liveclient::Options options;
    options.tourPlans = {{"Night", {"1:5:0/0/0,1/3/1", "0:10:2/0/1", "1:5:3/1/1,3/2/1"}}};
    return options;
}

// Every page built from now on gets a recording clock.
void recordClocks()
{
    VNPreview::setTourClockFactory([](QObject* parent) { return new RecordingTourClock(parent); });
}

RecordingTourClock* clockOf(VNPreview* page)
{
    return static_cast<RecordingTourClock*>(page->m_pCruiseClock);
}

QComboBox* box(VNPreview* page)
{
    return page->findChild<QComboBox*>(QStringLiteral("m_pComSwitch"));
}

QToolButton* tourButton(VNPreview* page)
{
    return page->findChild<QToolButton*>(QStringLiteral("m_pBtnAutoSwitchScreen"));
}

// Picks "Night" in the page's box; its plan ID.
qint64 pickNight(VNPreview* page)
{
    QComboBox* plans = box(page);
    const int index = plans->findText(QStringLiteral("Night"));
    EXPECT_GE(index, 0);
    plans->setCurrentIndex(index);
    return plans->currentData().toLongLong();
}

// The simulator's openings from `from` on, sorted, once `count` came and the active streams
// are `active`.
std::vector<std::string> openedSince(Live& live, size_t from, size_t count, int active)
{
    devsim::CDevSim& sim = live.run.sim();
    EXPECT_TRUE(liveclient::WaitUntil(
        [&] { return sim.Openings().size() >= from + count && sim.ActiveStreamCount() == active; }, 10000))
        << "openings " << sim.Openings().size() - from << ", active " << sim.ActiveStreamCount();
    std::vector<std::string> seen = openings(sim);
    seen.erase(seen.begin(), seen.begin() + std::min(from, seen.size()));
    std::sort(seen.begin(), seen.end());
    return seen;
}

// View A: cells 0 and 3 paint channels 0 (main) and 1 (sub), cells 1 and 2 stay empty.
void expectViewA(Live& live, size_t from)
{
    EXPECT_EQ(openedSince(live, from, 2, 2), (std::vector<std::string>{"opening: channel 0 main stream over tcp",
                                                                     "opening: channel 1 sub stream over tcp"}));
    EXPECT_EQ(live.page->m_nLayoutIndex, 1);
    EXPECT_EQ(live.grid->m_videos.at(0)->m_pChannel, live.channels.at(0));
    EXPECT_EQ(live.grid->m_videos.at(3)->m_pChannel, live.channels.at(1));
    EXPECT_TRUE(waitPaints(live.grid->m_videos.at(0)));
    EXPECT_TRUE(waitPaints(live.grid->m_videos.at(3)));
    EXPECT_TRUE(showsEmptyFill(live.grid->m_videos.at(1)));
    EXPECT_TRUE(showsEmptyFill(live.grid->m_videos.at(2)));
}

// The tour of "Night" step by step, then the tour button and stop-all each ending one.
TEST(LiveClientTour, NightStepsThroughItsViews)
{
    recordClocks();
    runClient(
        [](Live& live) {
            VNPreview* page = live.page;
            RecordingTourClock* clock = clockOf(page);
            devsim::CDevSim& sim = live.run.sim();
            const qint64 night = pickNight(page);
            ASSERT_GT(night, 0);
            EXPECT_FALSE(VNPreview::m_allCruiseStrategy.value(night, true));

            size_t from = sim.Openings().size();
            tourButton(page)->click();
            EXPECT_EQ(clock->dwells, (std::vector<int>{5000}));
            expectViewA(live, from);
            EXPECT_FALSE(box(page)->isEnabled());
            EXPECT_TRUE(tourButton(page)->styleSheet().contains(QStringLiteral("preview/TourStop")));
            EXPECT_TRUE(VNPreview::m_allCruiseStrategy.value(night));
            EXPECT_TRUE(live.grid->m_pControlBarMng->m_bCruise);

            from = sim.Openings().size();
            clock->fire();
            EXPECT_EQ(clock->dwells, (std::vector<int>{5000, 10000}));
            EXPECT_EQ(openedSince(live, from, 1, 1), (std::vector<std::string>{"opening: channel 2 sub stream over tcp"}));
            EXPECT_EQ(page->m_nLayoutIndex, 0);
            EXPECT_EQ(live.grid->m_videos.at(0)->m_pChannel, live.channels.at(2));
            EXPECT_TRUE(waitPaints(live.grid->m_videos.at(0)));

            // Channel 3 named in windows 1 and 2 opens once, in the later one.
            from = sim.Openings().size();
            clock->fire();
            EXPECT_EQ(clock->dwells, (std::vector<int>{5000, 10000, 5000}));
            EXPECT_EQ(openedSince(live, from, 1, 1), (std::vector<std::string>{"opening: channel 3 sub stream over tcp"}));
            liveclient::Spin(300);
            EXPECT_EQ(sim.Openings().size(), from + 1);
            EXPECT_EQ(live.grid->m_videos.at(2)->m_pChannel, live.channels.at(3));
            EXPECT_EQ(live.grid->m_videos.at(1)->m_pChannel, nullptr);
            EXPECT_TRUE(waitPaints(live.grid->m_videos.at(2)));

            from = sim.Openings().size();
            clock->fire();
            EXPECT_EQ(clock->dwells, (std::vector<int>{5000, 10000, 5000, 5000}));
            expectViewA(live, from);

            // The button ends the tour; view A keeps playing.
            tourButton(page)->click();
            EXPECT_FALSE(page->m_bCruising);
            EXPECT_FALSE(clock->active);
            EXPECT_TRUE(box(page)->isEnabled());
            EXPECT_TRUE(tourButton(page)->styleSheet().contains(QStringLiteral("preview/auto-switch-screen")));
            EXPECT_FALSE(VNPreview::m_allCruiseStrategy.value(night, true));
            EXPECT_FALSE(live.grid->m_pControlBarMng->m_bCruise);
            liveclient::Spin(500);
            EXPECT_EQ(sim.ActiveStreamCount(), 2);
            EXPECT_TRUE(paints(live.grid->m_videos.at(0)));
            EXPECT_TRUE(paints(live.grid->m_videos.at(3)));

            // Stop-all ends a tour too.
            tourButton(page)->click();
            ASSERT_TRUE(page->m_bCruising);
            live.page->findChild<QToolButton*>(QStringLiteral("m_pBtnStopAll"))->click();
            EXPECT_FALSE(page->m_bCruising);
            EXPECT_FALSE(clock->active);
            EXPECT_TRUE(box(page)->isEnabled());
            EXPECT_FALSE(VNPreview::m_allCruiseStrategy.value(night, true));
            EXPECT_TRUE(liveclient::WaitUntil([&] { return sim.ActiveStreamCount() == 0; }, 10000));
        },
        nightHome());
    VNPreview::setTourClockFactory(nullptr);
}

// Two live pages tour "Night": the first to end leaves the flag set and the other page's
// tour going on its own views; the second's end clears it.
TEST(LiveClientTour, TwoPagesTourOnePlan)
{
    recordClocks();
    runClient(
        [](Live& live) {
            Model_ServiceLocator::m_hMainWnd->openSubWindow(0, false);
            QList<VNPreview*> pages;
            ASSERT_TRUE(liveclient::WaitUntil(
                [&] {
                    pages = Model_ServiceLocator::m_hMainWnd->findChildren<VNPreview*>();
                    return pages.size() == 2;
                },
                5000));
            VNPreview* first = live.page;
            VNPreview* second = pages.at(0) == first ? pages.at(1) : pages.at(0);
            qint64 night = 0;
            for (VNPreview* page : {first, second}) {
                night = pickNight(page);
                tourButton(page)->click();
                ASSERT_TRUE(page->m_bCruising);
            }
            EXPECT_TRUE(VNPreview::m_allCruiseStrategy.value(night));

            tourButton(first)->click();
            EXPECT_FALSE(first->m_bCruising);
            EXPECT_TRUE(VNPreview::m_allCruiseStrategy.value(night));
            ASSERT_EQ(second->m_cruiseViews.size(), 3);
            clockOf(second)->fire();
            EXPECT_EQ(second->m_nLayoutIndex, 0);
            EXPECT_EQ(second->m_pVideoScreen->m_videos.at(0)->m_pChannel, live.channels.at(2));
            EXPECT_EQ(clockOf(second)->dwells, (std::vector<int>{5000, 10000}));

            tourButton(second)->click();
            EXPECT_FALSE(second->m_bCruising);
            EXPECT_FALSE(VNPreview::m_allCruiseStrategy.value(night, true));
        },
        nightHome());
    VNPreview::setTourClockFactory(nullptr);
}

}  // namespace liveclient_tour
