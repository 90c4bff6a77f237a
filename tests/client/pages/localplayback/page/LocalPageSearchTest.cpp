// The local playback page's month marks and day search through the record index: the ticks
// of the channel tree mark the days with recordings, unticking keeps the days another ticked
// channel has, and Search puts the i-th ticked channel into window i with its files drawn on
// the timeline. Times are the wall clock's fields in a zone with an offset and summer time.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFile>

#include "LocalPageFixture.h"
#include "LocalRecordFixture.h"
#include "QLocalPbDataEvent.h"
#include "VnCalendar.h"
#include "Widget_LocalPlayback_Video.h"
#include "ui_Widget_LocalPlayback.h"

using namespace lpptest;
using lpvtest::FileDay;

namespace {

const QColor kFileGreen(0, 255, 0);
const QColor kEmptyBar(199, 214, 222);

class LocalPageSearch : public LocalPageFixture {
protected:
    bool fileDayMarked()
    {
        page->calendar()->setSelectDate(FileDay());
        lpvtest::Drain();
        return page->calendar()->curDateHasRecord();
    }
};

TEST_F(LocalPageSearch, TicksMarkTheRecordDaysOfTheShownMonth)
{
    ASSERT_TRUE(tick(0));
    ASSERT_TRUE(tick(1));
    showFileDay();
    const quint64 tenth = quint64(1) << (FileDay().day() - 1);
    EXPECT_EQ(page->monthFlags().value(localrecfixture::ChannelId(0)), tenth);
    EXPECT_EQ(page->monthFlags().value(localrecfixture::ChannelId(1)), tenth);
    EXPECT_TRUE(fileDayMarked());

    // Channel 0 still records on the 10th.
    ASSERT_TRUE(tick(1, false));
    EXPECT_FALSE(page->monthFlags().contains(localrecfixture::ChannelId(1)));
    EXPECT_TRUE(fileDayMarked());
    ASSERT_TRUE(tick(0, false));
    EXPECT_FALSE(fileDayMarked());
    EXPECT_FALSE(page->calendar()->curMonthHasRecord());
}

TEST_F(LocalPageSearch, SearchRefusalsToast)
{
    lpvtest::MarkToasts();
    ASSERT_TRUE(click("m_pBtnSearch"));
    EXPECT_EQ(lpvtest::LastToast(), lpvtest::Text(825));

    ASSERT_TRUE(tick(0));
    showFileDay();
    page->calendar()->setSelectDate(FileDay().addDays(1));
    lpvtest::Drain();
    ASSERT_TRUE(click("m_pBtnSearch"));
    EXPECT_EQ(lpvtest::LastToast(), lpvtest::Text(1142));
    EXPECT_EQ(page->windows()[0]->getChannel(), nullptr);
}

TEST_F(LocalPageSearch, SearchPutsEachTickedChannelIntoItsWindow)
{
    lpvtest::MarkToasts();
    ASSERT_TRUE(searchFileDay({0, 1}));
    EXPECT_EQ(lpvtest::LastToast(), QStringLiteral("marker toast"));
    Widget_LocalPlayback_Video* first = page->windows()[0];
    Widget_LocalPlayback_Video* second = page->windows()[1];
    ASSERT_NE(first->getChannel(), nullptr);
    ASSERT_NE(second->getChannel(), nullptr);
    EXPECT_EQ(first->getChannel()->m_nID, localrecfixture::ChannelId(0));
    EXPECT_EQ(second->getChannel()->m_nID, localrecfixture::ChannelId(1));
    EXPECT_EQ(first->getRecFileCount(), 2);
    EXPECT_EQ(second->getRecFileCount(), 1);
    EXPECT_EQ(page->windows()[2]->getChannel(), nullptr);
    // Rows by the wall clock's fields: a shift by the zone's offset would move the blocks.
    EXPECT_EQ(rowColour(0, 8, 5), kFileGreen);
    EXPECT_EQ(rowColour(0, 8, 15), kFileGreen);
    EXPECT_EQ(rowColour(1, 8, 5), kFileGreen);
    EXPECT_EQ(rowColour(0, 9, 0), kEmptyBar);
    EXPECT_EQ(rowColour(1, 8, 15), kEmptyBar);
    EXPECT_TRUE(page->form()->m_pBtnPlay->isEnabled());
    EXPECT_TRUE(page->form()->m_pBtnStop->isEnabled());
}

TEST_F(LocalPageSearch, ASearchWhoseChannelFindsNoFileSaysSo)
{
    // Channel 1's file is gone from the disk: its window gets no file, channel 0's does.
    const QList<localrecfixture::Row> rows = localrecfixture::Rows(tabletest::DbFile(), 1);
    ASSERT_EQ(rows.size(), 1);
    ASSERT_TRUE(QFile::remove(rows.first().path));
    lpvtest::MarkToasts();
    ASSERT_TRUE(searchFileDay({0, 1}));
    EXPECT_EQ(page->windows()[0]->getRecFileCount(), 2);
    EXPECT_EQ(page->windows()[1]->getRecFileCount(), 0);
    EXPECT_EQ(lpvtest::LastToast(), lpvtest::Text(156));
}

TEST_F(LocalPageSearch, StrayAnswersChangeNothing)
{
    ASSERT_TRUE(tick(0));
    showFileDay();
    const QMap<quint64, quint64> before = page->monthFlags();
    // A month answer for a channel outside the tree or no longer ticked, every bit set; a day
    // answer no search waits for.
    const quint64 strangers[] = {0, 999999, localrecfixture::ChannelId(1)};
    for (quint64 channel : strangers) {
        QCoreApplication::postEvent(page.get(), new QLocalPbDataEvent(QEvent::Type(1047), channel, ~quint64(0), nullptr));
    }
    QCoreApplication::postEvent(page.get(), new QLocalPbDataEvent(QEvent::Type(1046), 42, 0, nullptr));
    lpvtest::Drain();
    EXPECT_EQ(page->monthFlags(), before);
    page->calendar()->setSelectDate(lpvtest::FileDay().addDays(1));
    EXPECT_FALSE(page->calendar()->curDateHasRecord());
    EXPECT_EQ(page->windows()[0]->getChannel(), nullptr);
    EXPECT_FALSE(page->isWaiting());
}

}  // namespace
