// The local playback page in the whole client: its home holds local recordings of the
// simulated device (channel 0 on the 10th of last month 08:00-08:20 in two MP4 files, the
// second's row without times, and today 12:00-12:05; channel 1 that 10th 08:00-08:10 as AVI;
// channel 2 that 10th 08:00-08:05). The operator opens the page from the home page, ticks
// channels in its tree, steps the calendar back, searches, plays, drags a channel no window
// holds onto an idle window, plays in step and leaves. The zone has an offset and daylight saving, so a time read
// through it lands an hour or two off. Needs an X display with OpenGL (Xvfb).

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMutexLocker>
#include <QSortFilterProxyModel>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>

#include <cstdlib>
#include <ctime>

#include "LiveClientSupport.h"
#include "MainWindow.h"
#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "PointerDrag.h"
#include "TitleBar.h"
#include "VNTab.h"
#include "VnCalendar.h"
#include "VnCalendarButton.h"
#include "VnTreeView.h"
#include "Widget_LocalPlayback.h"
#include "Widget_LocalPlayback_TimeCtrl.h"
#include "Widget_LocalPlayback_Video.h"
#include "Widget_LocalPlayback_Videos.h"
#include "Widget_Popup.h"
#include "XmlLanguage.h"
#include "devBase.h"
#include "devLocalPlay.h"
#include "handle_registry.h"
#include "ui_Widget_LocalPlayback.h"
#include "vnChannelData.h"
#include "vnTreeModel.h"

namespace {

using namespace liveview_client;

const bool kZoneSet = [] {
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    return true;
}();

constexpr int kWaitMs = 20000;

QDate fileDay()
{
    const QDate last = QDate::currentDate().addMonths(-1);
    return QDate(last.year(), last.month(), 10);
}

std::string dayText(const QDate& day)
{
    return day.toString(QStringLiteral("yyyyMMdd")).toStdString();
}

Widget_LocalPlayback* shownPage()
{
    return liveclient::WaitForShown<Widget_LocalPlayback>(kWaitMs);
}

void click(QWidget* widget, QPoint at = QPoint())
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at.isNull() ? widget->rect().center() : at);
    QApplication::processEvents();
}

// The row of a channel in the page's tree, as the view shows it.
QModelIndex rowInView(VnTreeView* view, vnChannelData* channel)
{
    auto* proxy = qobject_cast<QSortFilterProxyModel*>(view->model());
    if (proxy == nullptr) return QModelIndex();
    return proxy->mapFromSource(Model_ServiceLocator::getGroupModel()->indexFromObject(channel));
}

// Clicks the local playback check box of a channel's row in the page's tree.
void tickInView(VnTreeView* view, vnChannelData* channel)
{
    const QModelIndex row = rowInView(view, channel);
    ASSERT_TRUE(row.isValid());
    view->scrollTo(row);
    QApplication::processEvents();
    QStyleOptionViewItem option;
    option.initFrom(view->viewport());
    option.rect = view->visualRect(row);
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
    click(view->viewport(), box.center());
}

VnCalendarButton* cellOf(VnCalendar* calendar, const QDate& day)
{
    for (VnCalendarButton* cell : calendar->cells()) {
        if (cell->getDate() == day) return cell;
    }
    return nullptr;
}

QColor rowColour(Widget_LocalPlayback_TimeCtrl* timeline, int row, int hour, int minute)
{
    const QPoint at(120 + timeline->ChangeTimeToPos(hour, minute, 0), 30 + 25 * row + 10);
    return timeline->grab().toImage().pixelColor(at);
}

QString titleTime(Widget_LocalPlayback_Video* window)
{
    const auto labels = window->findChildren<QLabel*>(QStringLiteral("datetime"));
    return labels.isEmpty() ? QString() : labels.first()->text();
}

QString speedText(Widget_LocalPlayback_Video* window)
{
    // Both title texts are named "datetime"; the speed is the second one.
    const auto labels = window->findChildren<QLabel*>(QStringLiteral("datetime"));
    return labels.size() < 2 ? QString() : labels.at(1)->text();
}

bool registryEmpty()
{
    QMutexLocker lock(&devLocalPlay::s_mutex);
    return devLocalPlay::s_plays.isEmpty();
}

TEST(LocalPlaybackClient, TheOperatorSearchesPlaysInStepAndLeaves)
{
    liveclient::Options options;
    const std::string day = dayText(fileDay());
    options.localRecords = {"0," + day + ",08:00,08:20,mp4,2,untimed", "1," + day + ",08:00,08:10,avi",
                            "2," + day + ",08:00,08:05,mp4", "0," + dayText(QDate::currentDate()) + ",12:00,12:05,mp4"};
    runClient(
        [&](Live& live) {
            // The operator goes to the home tab and clicks the local playback tile.
            QString why;
            ASSERT_TRUE(liveclient::clickHomeTile("m_pBtnLocalPlayBack", &why)) << why.toStdString();
            Widget_LocalPlayback* page = shownPage();
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->objectName(), QStringLiteral("Local_PlayBack"));
            EXPECT_EQ(page->currentLayout(), 1);
            for (int i = 0; i < 4; ++i) {
                auto* title = page->windows().at(i)->findChild<QLabel*>(QStringLiteral("window"));
                ASSERT_NE(title, nullptr);
                EXPECT_EQ(title->text(), LoadStringFromID(314).arg(i + 1));
            }
            Ui::Widget_LocalPlayback* form = page->form();
            for (QWidget* button : {static_cast<QWidget*>(form->m_pBtnPlay), static_cast<QWidget*>(form->m_pBtnStop),
                                    static_cast<QWidget*>(form->m_pBtnFaster)}) {
                EXPECT_FALSE(button->isEnabled());
            }

            // Ticks mark today (channel 0) and, a month back, the 10th.
            page->channelTree()->expandAll();
            tickInView(page->channelTree(), live.channels.at(0));
            tickInView(page->channelTree(), live.channels.at(1));
            ASSERT_TRUE(liveclient::WaitUntil([&] { return !page->isWaiting(); }, kWaitMs));
            VnCalendar* calendar = page->calendar();
            ASSERT_NE(cellOf(calendar, QDate::currentDate()), nullptr);
            EXPECT_TRUE(cellOf(calendar, QDate::currentDate())->hasRecord());
            click(calendar->findChild<QAbstractButton*>(QStringLiteral("toolButton_monB_2")));
            ASSERT_TRUE(liveclient::WaitUntil([&] { return !page->isWaiting(); }, kWaitMs));
            ASSERT_NE(cellOf(calendar, fileDay()), nullptr);
            EXPECT_TRUE(cellOf(calendar, fileDay())->hasRecord());
            tickInView(page->channelTree(), live.channels.at(1));
            EXPECT_TRUE(cellOf(calendar, fileDay())->hasRecord());
            tickInView(page->channelTree(), live.channels.at(1));
            ASSERT_TRUE(liveclient::WaitUntil([&] { return !page->isWaiting(); }, kWaitMs));
            // Search on the 10th.
            *Msg() << ToastKind::Notice << QStringLiteral("marker toast");
            click(cellOf(calendar, fileDay()));
            click(form->m_pBtnSearch);
            ASSERT_TRUE(liveclient::WaitUntil([&] { return form->m_pBtnSearch->isEnabled() && !page->isWaiting(); },
                                              kWaitMs));
            EXPECT_EQ(Msg()->popup()->text(), QStringLiteral("marker toast"));
            Widget_LocalPlayback_TimeCtrl* timeline = page->timeline();
            EXPECT_EQ(rowColour(timeline, 0, 8, 5), QColor(0, 255, 0));
            EXPECT_EQ(rowColour(timeline, 1, 8, 5), QColor(0, 255, 0));
            EXPECT_EQ(rowColour(timeline, 0, 9, 0), QColor(199, 214, 222));

            // Window 0 plays from 08:00 on the wall clock.
            Widget_LocalPlayback_Video* first = page->windows().at(0);
            click(first);
            click(form->m_pBtnPlay);
            ASSERT_TRUE(liveclient::WaitUntil(
                [&] { return titleTime(first).startsWith(fileDay().toString("yyyy-MM-dd 08:00:0")); }, kWaitMs))
                << titleTime(first).toStdString();
            const QString shown = titleTime(first);
            EXPECT_TRUE(liveclient::WaitUntil([&] { return titleTime(first) > shown; }, kWaitMs));
            click(form->m_pBtnStop);
            EXPECT_FALSE(first->m_bPlaying);

            // The operator drags channel 2, which no window holds, onto idle window 5 of the
            // 3x3 grid: its check moves there, the window searches the day and plays it.
            vnTreeModel* groupTree = Model_ServiceLocator::getGroupModel();
            page->layoutMenuResponse(4);
            Widget_LocalPlayback_Video* fifth = page->windows().at(5);
            ASSERT_TRUE(fifth->isVisible());
            ASSERT_FALSE(groupTree->getLocalPlaybackCheckLs().contains(live.channels.at(2)));
            const QModelIndex dragged = rowInView(page->channelTree(), live.channels.at(2));
            ASSERT_TRUE(lpdrag::DragRowWithPointer(page->channelTree(), dragged, fifth));
            ASSERT_TRUE(liveclient::WaitUntil([&] { return fifth->m_bPlaying; }, kWaitMs));
            EXPECT_EQ(fifth->getChannel(), live.channels.at(2));
            EXPECT_TRUE(groupTree->getLocalPlaybackCheckLs().contains(live.channels.at(2)));
            EXPECT_EQ(page->selectedWindow(), fifth);
            EXPECT_TRUE(liveclient::WaitUntil(
                [&] { return titleTime(fifth).startsWith(fileDay().toString("yyyy-MM-dd 08:0")); }, kWaitMs))
                << titleTime(fifth).toStdString();
            EXPECT_FALSE(calendar->isEnabled());
            click(form->m_pBtnStopAll);
            EXPECT_FALSE(fifth->m_bPlaying);
            EXPECT_TRUE(calendar->isEnabled());
            page->layoutMenuResponse(1);
            click(first);

            // Synchronised: one group for the three windows with files, refused mode change
            // while it plays.
            click(form->mode);
            ASSERT_TRUE(page->isSyncPlay());
            click(form->m_pBtnPlay);
            ASSERT_NE(page->syncSession(), nullptr);
            EXPECT_EQ(page->syncHandles().size(), 3);
            click(form->mode);
            EXPECT_TRUE(page->isSyncPlay());
            ASSERT_TRUE(liveclient::WaitUntil([&] { return titleTime(first).startsWith(fileDay().toString("yyyy-MM-dd 08:0")); },
                                              kWaitMs));
            // One white pointer through every row at the group's time (row 3 holds no files).
            EXPECT_TRUE(liveclient::WaitUntil([&] { return rowColour(timeline, 3, 8, 0) == QColor(Qt::white); }, 5000));
            // Faster five times after normal speed: 2x, 4x, 8x, 16x, then 2x again.
            click(form->m_pBtnPlay);  // pause
            click(form->m_pBtnPlay);  // normal speed
            for (const char* text : {">>2x", ">>4x", ">>8x", ">>16x", ">>2x"}) {
                click(form->m_pBtnFaster);
                EXPECT_EQ(speedText(first), QLatin1String(text));
            }

            // Layouts 0 and 4 and full screen keep the windows playing.
            page->layoutMenuResponse(4);
            EXPECT_TRUE(page->windows().at(1)->isVisible());
            page->layoutMenuResponse(0);
            EXPECT_TRUE(first->isVisible());
            EXPECT_FALSE(page->windows().at(1)->isVisible());
            page->layoutMenuResponse(1);
            EXPECT_TRUE(first->m_bPlaying);
            EXPECT_TRUE(page->windows().at(1)->m_bPlaying);
            click(form->m_pBtnFullScreen);
            ASSERT_TRUE(liveclient::WaitUntil([&] { return page->grid()->isWindow() && page->grid()->isVisible(); }, 5000));
            QTest::keyClick(page->grid(), Qt::Key_Escape);
            EXPECT_TRUE(liveclient::WaitUntil([&] { return !page->grid()->isWindow(); }, 5000));
            EXPECT_FALSE(page->isFullScreen());
            EXPECT_TRUE(first->m_bPlaying);
            EXPECT_NE(page->syncSession(), nullptr);

            // Leaving the tab stops the group and the windows.
            click(tabOf(live.page));
            EXPECT_EQ(page->syncSession(), nullptr);
            EXPECT_FALSE(first->m_bPlaying);
            EXPECT_TRUE(registryEmpty());

            // Back, play in step again and close the client while it plays.
            click(tabOf(page));
            click(form->m_pBtnPlay);
            void* group = page->syncSession();
            ASSERT_NE(group, nullptr);
            Model_ServiceLocator::m_hMainWnd->closeWindowRespone();
            EXPECT_EQ(page->syncSession(), nullptr);
            EXPECT_FALSE(handle_registry::instance().peek(handle_registry::kind::session, group));
            EXPECT_TRUE(registryEmpty());
        },
        options);
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    liveview_client::setArguments(argc, argv);
    return RUN_ALL_TESTS();
}
