// The bulk openers bind every cell at once and start the cells' sessions a slice of each turn
// of the event loop, in cell order; what drops the starts that wait and what starts them at
// once. The slice is set to nothing, so that each turn starts one cell and the turns show.
#include "GridTestSupport.h"

#include <QCoreApplication>

#include <functional>

#include "PreviewVideo.h"
#include "PreviewVideoFrame.h"
#include "VNVideoScreen.h"
#include "VNVideoScreenLayoutManager.h"

namespace gridtest {
namespace {

class GridStartQueueTest : public GridTest
{
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        VNVideoScreen::setStartSliceMsForTests(0);
    }
    void TearDown() override
    {
        VNVideoScreen::setStartSliceMsForTests(40);
        GridTest::TearDown();
    }
    // The channel numbers of the preview requests the device saw, in order.
    QList<int> started() const
    {
        QList<int> out;
        for (const QJsonObject& request : facadeA.starts) {
            out << request.value(QStringLiteral("channel")).toInt();
        }
        return out;
    }
    QList<int> numbers(const QList<vnChannelData*>& channels) const
    {
        QList<int> out;
        for (vnChannelData* channel : channels) {
            out << int(channel->m_nChannelNo);
        }
        return out;
    }
    // Turns the event loop well past the point where a queue of 16 would have drained.
    void spinLong()
    {
        for (int turn = 0; turn < 64; ++turn) {
            Spin();
        }
    }
};

TEST_F(GridStartQueueTest, SixteenCellsAreBoundAtOnceAndStartOnePerTurnInCellOrder)
{
    const QList<vnChannelData*> sixteen = chs(100, 115);
    grid->openChannels(sixteen);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(cellOf(sixteen[i]), i) << i;
    }
    EXPECT_TRUE(started().isEmpty()) << "the opening itself starts no session";
    EXPECT_EQ(grid->queuedStarts(), 16);

    QCoreApplication::processEvents();
    EXPECT_EQ(started(), numbers(sixteen.mid(0, 1)));
    QCoreApplication::processEvents();
    EXPECT_EQ(started(), numbers(sixteen.mid(0, 2)));

    DrainStarts(grid.get());
    EXPECT_EQ(started(), numbers(sixteen));
    for (int i = 0; i < 16; ++i) {
        EXPECT_TRUE(cell(i)->m_pVideo->m_bPreview) << i;
        EXPECT_EQ(sixteen[i]->m_nPreviewStatus, vnChannelData::kPreviewPlaying) << i;
    }
    spinLong();
    EXPECT_EQ(facadeA.startCount(), 16) << "each cell starts once";
}

// What becomes of the starts still waiting once three of sixteen cells started.
TEST_F(GridStartQueueTest, WhatBecomesOfTheStartsThatWait)
{
    const QList<vnChannelData*> sixteen = chs(100, 115);
    QList<vnChannelData*> allButSix = sixteen;
    allButSix.removeAt(6);
    struct Case {
        const char* name;
        std::function<void()> act;
        QList<vnChannelData*> started;  // in the order the device saw them
        int stops;
    };
    const Case cases[] = {
        {"stop all: nothing starts after it", [this] { grid->stopAllPreview(); },
         sixteen.mid(0, 3), 3},
        {"a cell stopped before its turn never starts", [this] { cell(6)->stopPreview(true); },
         allButSix, 0},
        {"a single opening starts those that wait first, then its own",
         [this] {
             grid->setSelectedVideo(cell(0));
             grid->openChannel(ch(10));
         },
         sixteen + QList<vnChannelData*>{ch(10)}, 1},
        {"a layout and a page turn keep the starts",
         [this] {
             grid->setLayout(*VNVideoScreenLayoutManager::instance()->getLayout(0));
             grid->turnToPage(5);
         },
         sixteen, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        newGrid();
        facadeA.starts.clear();
        facadeA.stops.clear();
        grid->openChannels(sixteen);
        for (int turn = 0; turn < 3; ++turn) {
            QCoreApplication::processEvents();
        }
        ASSERT_EQ(started(), numbers(sixteen.mid(0, 3)));
        c.act();
        spinLong();
        EXPECT_EQ(started(), numbers(c.started));
        EXPECT_EQ(facadeA.stopCount(), c.stops);
        EXPECT_EQ(grid->queuedStarts(), 0);
    }
}

TEST_F(GridStartQueueTest, TheGridsEndDropsTheStartsThatWait)
{
    grid->openChannels(chs(100, 115));
    QCoreApplication::processEvents();
    ASSERT_EQ(facadeA.startCount(), 1);
    grid.reset();
    spinLong();
    EXPECT_EQ(facadeA.startCount(), 1);
    EXPECT_EQ(facadeA.stopCount(), 1) << "only the started cell is stopped";
}

class GridDeviceStartQueueTest : public DeviceGridTest
{
protected:
    void SetUp() override
    {
        DeviceGridTest::SetUp();
        VNVideoScreen::setStartSliceMsForTests(0);
    }
    void TearDown() override
    {
        VNVideoScreen::setStartSliceMsForTests(40);
        DeviceGridTest::TearDown();
    }
};

TEST_F(GridDeviceStartQueueTest, StopAllPausesTheCellsAndStartsNothingMore)
{
    makeChannels(8, 8);
    grid->openDevAllPreview();
    EXPECT_EQ(facade.startCount(), 0);
    QCoreApplication::processEvents();
    ASSERT_EQ(facade.startCount(), 1);
    grid->stopAllPreview();
    for (int turn = 0; turn < 32; ++turn) {
        Spin();
    }
    EXPECT_EQ(facade.startCount(), 1);
    EXPECT_EQ(facade.stopCount(), 1);
    EXPECT_EQ(grid->m_videos[7]->m_pChannel, channels[7]) << "a paused cell keeps its channel";
}

} // namespace
} // namespace gridtest
