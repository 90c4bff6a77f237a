// The remote playback page over real windows, grid and timeline: its screen layouts, the
// record search from the tree's ticks to the timeline's rows, and play control in normal and
// synchronised mode against a recording device facade.

#include "PageFixture.h"

#include <QCoreApplication>
#include <QDate>
#include <QJsonObject>
#include <QAbstractButton>
#include <QImage>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <iterator>

#include "PlaybackRecordLists.h"
#include "QDevDataEvent.h"
#include "VnCalendar.h"
#include "Widget_Playback_TimeCtrl.h"
#include "Widget_Playback_Video.h"
#include "XmlLanguage.h"
#include "Widget_Playback_SearchConfig.h"
#include "ui_Widget_Playback.h"

namespace pbtest {
namespace {

using pagetest::Drain;
using pagetest::LastToast;
using pagetest::MarkToasts;

using PlaybackPage = PageFixture;

// Positions of the windows the grid shows, in list order.
QList<int> shownPositions(Widget_Playback& page)
{
    // isHidden works on a page that was not shown, as in many of these tests, where isVisible
    // would be false for all windows.
    QList<int> shown;
    for (int i = 0; i < page.windows().size(); ++i) {
        if (!page.windows()[i]->isHidden()) {
            shown << i;
        }
    }
    return shown;
}

int selectedPosition(Widget_Playback& page)
{
    return page.windows().indexOf(page.m_pCurSelWnd);
}

TEST_F(PlaybackPage, StartsWithFourWindowsTheFirstSelected)
{
    EXPECT_EQ(page->currentLayout(), 1);
    EXPECT_EQ(shownPositions(*page), (QList<int>{0, 1, 2, 3}));
    EXPECT_EQ(selectedPosition(*page), 0);
    // The page holds all 16 windows from the start; the layout decides which of them are shown. On
    // a new page, number and position agree.
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(window(i)->getWndIndex(), i);
    }
}

// A picture missing from the compiled resources leaves its button a blank square.
TEST_F(PlaybackPage, EveryButtonPictureItsStyleNamesIsThere)
{
    // Captures what stands between the brackets of url(...), and the quotes are stripped
    // afterwards, since a style may write the path with or without them.
    const QRegularExpression url(QStringLiteral("url\\(([^)]+)\\)"));
    int checked = 0;
    for (const QAbstractButton* button : page->findChildren<QAbstractButton*>()) {
        auto it = url.globalMatch(button->styleSheet());
        while (it.hasNext()) {
            const QString path = it.next().captured(1).remove(QLatin1Char('"'));
            EXPECT_FALSE(QImage(path).isNull()) << button->objectName().toStdString() << ": " << path.toStdString();
            ++checked;
        }
        if (!button->icon().isNull()) {
            EXPECT_FALSE(button->icon().pixmap(16).isNull()) << button->objectName().toStdString();
        }
    }
    // Guards against an empty pass: if the pattern matched no style, the loop would check nothing
    // and still succeed.
    EXPECT_GT(checked, 10);
}

// In these cases a change to fewer windows keeps the selection if its position still fits: from 16
// to 9 windows, 7 stays and 9 falls back to 0. A change to more windows selects position 0, even
// where the old position is still shown, as 5 does from 9 to 16.
TEST_F(PlaybackPage, ALayoutChangeKeepsTheSelectionOnlyWhereTheLayoutShowsIt)
{
    struct Case {
        int from;
        int selected;
        int to;
        int kept;
        int shown;
    } cases[] = {
        {1, 3, 2, 0, 6}, {10, 7, 4, 7, 9}, {10, 9, 4, 0, 9}, {4, 8, 1, 0, 4}, {2, 2, 1, 2, 4}, {4, 5, 10, 0, 16},
        {1, 2, 3, 0, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 -> %2").arg(c.from).arg(c.to).toStdString());
        page->SetScreenLayout(c.from);
        window(c.selected)->setSelected(true);
        page->SetScreenLayout(c.to);
        EXPECT_EQ(page->currentLayout(), c.to);
        EXPECT_EQ(selectedPosition(*page), c.kept);
        EXPECT_EQ(shownPositions(*page).size(), c.shown);
    }
}

TEST_F(PlaybackPage, DoubleClickShowsTheSelectedWindowAloneAndBack)
{
    window(2)->setSelected(true);
    // Layout 0 shows one window, the selected one, and it keeps its position 2 in the list. The
    // second double click returns to the layout the first one left.
    page->mouseDoubleRes();
    EXPECT_EQ(page->currentLayout(), 0);
    EXPECT_EQ(shownPositions(*page), QList<int>{2});
    page->mouseDoubleRes();
    EXPECT_EQ(page->currentLayout(), 1);
    EXPECT_EQ(shownPositions(*page), (QList<int>{0, 1, 2, 3}));
    EXPECT_EQ(selectedPosition(*page), 2);

    // Layout 0 reached without a double click goes back to layout 1.
    page->SetScreenLayout(0);
    page->mouseDoubleRes();
    EXPECT_EQ(page->currentLayout(), 1);
}

TEST_F(PlaybackPage, ADropExchangesTwoWindowsAndSelectsTheDroppedOne)
{
    page->SetScreenLayout(3);
    Widget_Playback_Video* moved = window(5);
    Widget_Playback_Video* target = window(2);
    // The two windows trade places in the page's list, so window(2) is a different object
    // afterwards. That is why both were fetched before the call.
    page->changeFramPositionRsp(moved, target);
    EXPECT_EQ(window(2), moved);
    EXPECT_EQ(window(5), target);
    EXPECT_EQ(page->m_pCurSelWnd, moved);
    EXPECT_EQ(shownPositions(*page).size(), 8);

    // A window that is not one of the page's changes nothing.
    Widget_Playback_Video stranger(nullptr, nullptr);
    // The stranger is not in the list, so there is no place to exchange it with.
    page->changeFramPositionRsp(&stranger, window(0));
    EXPECT_EQ(page->windows().indexOf(&stranger), -1);
    EXPECT_EQ(window(2), moved);

    // In the single-window view a drop only reorders.
    page->SetScreenLayout(0);
    const QList<int> shown = shownPositions(*page);
    page->changeFramPositionRsp(window(0), window(1));
    EXPECT_EQ(shownPositions(*page).size(), shown.size());
    // The number belongs to the window and not to its place, so position 1 now holds the window
    // numbered 0.
    EXPECT_EQ(window(1)->getWndIndex(), 0);
}

TEST_F(PlaybackPage, TicksSendMonthSearchesAndTheirDaysAreMarked)
{
    for (int i = 0; i < 4; ++i) {
        recordToday(i, 1);
    }
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(tick(i));
        Drain();
    }
    ASSERT_EQ(log.monthSearches.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        const QJsonObject& request = log.monthSearches[size_t(i)];
        EXPECT_EQ(request.value("channel").toInt(), i);
        // Read as a double because the value does not fit an int, for which toInt would give 0.
        EXPECT_EQ(request.value("record type").toDouble(), 4294967295.0);
        EXPECT_EQ(request.value("time").toString(), QDate::currentDate().toString("yyyy-MM"));
    }
    EXPECT_TRUE(page->calendar()->curMonthHasRecord());
}

TEST_F(PlaybackPage, UntickingOneChannelKeepsTheDaysOfTheOthers)
{
    const QDate today = QDate::currentDate();
    // Picks a second day that exists in each month: day 2 on the first of a month, otherwise day
    // 1.
    const int other = today.day() == 1 ? 2 : 1;
    log.monthDays[0] = {today.day(), other};
    log.monthDays[1] = {today.day()};
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(tick(i));
        Drain();
    }
    page->calendar()->setSelectDate(QDate(today.year(), today.month(), other));
    ASSERT_TRUE(page->calendar()->curDateHasRecord());
    // No events are run after the untick, so the marks must be gone when the call returns. Day
    // `other` came from channel 0 alone and disappears; today was also found by channel 1 and
    // stays.
    ASSERT_TRUE(tick(0, false));
    EXPECT_FALSE(page->calendar()->curDateHasRecord());
    page->calendar()->setSelectDate(today);
    EXPECT_TRUE(page->calendar()->curDateHasRecord());
}

TEST_F(PlaybackPage, SearchFillsOneTimelineRowPerChannelInItsColour)
{
    // Each channel gets another type, so a file that lands in the wrong row shows up as a wrong
    // colour.
    const int types[] = {1, 2, 4, 8};
    const QColor colours[] = {QColor(0x00FF00), QColor(0xFF0000), QColor(0xFFFF00), QColor(0x0081C7)};
    for (int i = 0; i < 4; ++i) {
        recordToday(i, types[i]);
    }
    searchChannels(4);
    ASSERT_EQ(log.daySearches.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const QJsonObject& request = log.daySearches[size_t(i)];
        EXPECT_EQ(request.value("channel").toInt(), i);
        EXPECT_EQ(request.value("begin time").toString(), today("00:00:00"));
        EXPECT_EQ(request.value("end time").toString(), today("23:59:59"));
        ASSERT_EQ(page->timeline()->getAllRecFilesCount(i), 1);
        EXPECT_EQ(page->timeline()->getAllRecFiles(i)->at(0).color, colours[i]);
        EXPECT_EQ(page->timeline()->getAllRecFiles(i)->at(0).nFileIndex, i);
        EXPECT_EQ(window(i)->getChannel(), ch(i));
    }
    // Four channels were searched, so the row after them must stay empty.
    EXPECT_EQ(page->timeline()->getAllRecFilesCount(4), 0);
}

TEST_F(PlaybackPage, AReplyOfSeveralFilesFillsTheRowWithEveryOneInTheDevicesOrder)
{
    // The facade hands a reply's files and its end on together: each reaches the row.
    log.monthDays[0] = {QDate::currentDate().day()};
    // The indexes 7, 3 and 9 are out of order on purpose: a row sorted by index would read 3, 7, 9
    // and fail.
    log.dayAnswers[0] = QStringList{fileAnswer(today("08:00:00"), today("08:10:00"), 1, 7),
                                    fileAnswer(today("09:00:00"), today("09:10:00"), 2, 3),
                                    fileAnswer(today("10:00:00"), today("10:10:00"), 1, 9)};
    searchChannels(1);
    ASSERT_EQ(page->timeline()->getAllRecFilesCount(0), 3);
    QList<int> indexes;
    for (const auto& file : *page->timeline()->getAllRecFiles(0)) {
        indexes.push_back(file.nFileIndex);
    }
    EXPECT_EQ(indexes, (QList<int>{7, 3, 9}));
}

TEST_F(PlaybackPage, ASearchIsRefusedWithItsReason)
{
    MarkToasts();
    // Three states refuse the search in turn: no marked day on the calendar, a marked day but no
    // ticked channel, and a window that is playing. None of them may send a request.
    page->searchRecFilesByDay();
    EXPECT_EQ(LastToast(), LoadStringFromID(825));

    // Marks today by hand, which gets past the first refusal without ticking a channel.
    page->calendar()->setRecordFlag(QDate::currentDate());
    MarkToasts();
    page->searchRecFilesByDay();
    EXPECT_EQ(LastToast(), LoadStringFromID(285));
    EXPECT_TRUE(log.daySearches.empty());

    recordToday(0, 1);
    searchChannels(1);
    page->playVideo();
    ASSERT_TRUE(window(0)->m_bPlaying);
    MarkToasts();
    page->searchRecFilesByDay();
    EXPECT_EQ(LastToast(), LoadStringFromID(826));
    // The one request is from the search before playback; the refused call added none.
    EXPECT_EQ(log.daySearches.size(), 1u);
}

TEST_F(PlaybackPage, ASearchWithoutFilesEndsWithItsNotice)
{
    // The marked day of channel 0 is enough to let the search run for both ticked channels.
    // Neither has a scripted file, so each reply is a bare end marker.
    log.monthDays[0] = {QDate::currentDate().day()};
    MarkToasts();
    searchChannels(2);
    EXPECT_EQ(LastToast(), LoadStringFromID(155));

    // Channel 0 may not be searched, channel 1 finds a file.
    log.dayAnswers[0] = QStringList{R"({"status":"no authority"})"};
    log.dayAnswers[1] = QStringList{fileAnswer(today("08:00:00"), today("08:10:00"), 1)};
    MarkToasts();
    // Both channels are still ticked from the first half, so the search is started directly. The
    // refusal of channel 0 is reported although channel 1 delivers its file.
    page->searchRecFilesByDay();
    EXPECT_EQ(LastToast(), "CH1," + LoadStringFromID(183));
    EXPECT_EQ(page->timeline()->getAllRecFilesCount(1), 1);
}

TEST_F(PlaybackPage, TheTimeOutStopsMonthSearchesStillRunning)
{
    // The facade still hands out a handle but posts no answer, not even the end, so each request
    // stays running until it is stopped.
    log.answerMonths = false;
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(tick(i));
    }
    // The facade logs each stop, with a null handle too. Those are left out, so only stops of real
    // requests are counted.
    auto stopped = [this] {
        std::vector<void*> handles;
        std::copy_if(log.searchStops.begin(), log.searchStops.end(), std::back_inserter(handles),
                     [](void* h) { return h != nullptr; });
        return handles;
    };
    ASSERT_TRUE(stopped().empty());
    page->searchCalendarRecFilesByMonth();  // returns at the time-out
    // The calendar's requests stopped the ticks' requests; the time-out stopped its own.
    const std::vector<void*> handles = stopped();
    // Two ticked channels make two stops each: entries 0 and 1 are the requests of the ticks,
    // entries 2 and 3 those of the calendar.
    ASSERT_EQ(handles.size(), 4u);
    EXPECT_NE(handles[2], handles[0]);
    EXPECT_NE(handles[3], handles[1]);
    // The handles of stopped requests must be cleared, so that they are not stopped a second time.
    EXPECT_EQ(ch(0)->m_pRecordMonID, nullptr);
    EXPECT_EQ(ch(1)->m_pRecordMonID, nullptr);
}

TEST_F(PlaybackPage, PlayWithoutRecordsStartsNothingButLocksTheCalendar)
{
    page->playOrPause();
    EXPECT_TRUE(log.plays.empty());
    // The play state stays at 0, stopped, and yet the calendar is locked: the lock does not depend
    // on a playback having started.
    EXPECT_EQ(page->playState(), 0);
    EXPECT_FALSE(page->calendar()->isEnabled());
}

TEST_F(PlaybackPage, PlayAndStopTheSelectedWindow)
{
    recordToday(0, 1);
    searchChannels(1);
    page->playOrPause();
    ASSERT_EQ(log.plays.size(), 1u);
    // In normal mode the request does not ask for synchronised play; SyncPage checks the opposite.
    EXPECT_FALSE(log.plays[0].value("sync play").toBool());
    EXPECT_EQ(page->playState(), 2);
    EXPECT_FALSE(page->calendar()->isEnabled());

    page->stopVideo();
    EXPECT_FALSE(window(0)->m_bPlaying);
    EXPECT_EQ(page->playState(), 0);
    EXPECT_TRUE(page->calendar()->isEnabled());
}

TEST_F(PlaybackPage, TheOptionsButtonShowsAndHidesThePanel)
{
    // isVisible is true only for a widget whose parents are shown too, so the page has to be shown
    // before the panel is checked.
    page->show();
    QWidget* panel = page->searchConfig();
    ASSERT_FALSE(panel->isVisible());
    page->form()->m_pBtnSearchConfig->click();
    EXPECT_TRUE(panel->isVisible());
    page->form()->m_pBtnSearchConfig->click();
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(PlaybackPage, TheStripFollowsTheSelectedWindow)
{
    page->show();
    Ui::Widget_Playback* ui = page->form();
    recordToday(0, 1);
    searchChannels(1);
    // Passing true does not switch on the whole strip. With an idle window that has a record,
    // play, stop, download and clip are enabled, while speed, single frame, reverse and sound stay
    // off.
    page->setControlBtnEnable(true);
    struct Case {
        QWidget* button;
        bool enabled;
    } idle[] = {
        {ui->m_pBtnPlay, true},         {ui->m_pBtnStop, true},        {ui->m_pBtnDownload, true},
        {ui->m_pBtnClipVideo, true},    {ui->m_pBtnFaster, false},     {ui->m_pBtnSlower, false},
        {ui->m_pBtnPlaySingle, false},  {ui->m_pBtnReverse, false},    {ui->m_pBtnSound, false},
        {ui->m_pBtnPlayControl, false},
    };
    for (const Case& c : idle) {
        EXPECT_EQ(c.button->isEnabled(), c.enabled) << c.button->objectName().toStdString();
    }
    EXPECT_FALSE(ui->m_volWid->isVisible());

    page->playVideo();
    ASSERT_TRUE(window(0)->m_bPlaying);
    // The same call now meets a playing window, and the buttons that were off above come on.
    page->setControlBtnEnable(true);
    for (QWidget* button : {static_cast<QWidget*>(ui->m_pBtnFaster), static_cast<QWidget*>(ui->m_pBtnPlaySingle),
                            static_cast<QWidget*>(ui->m_pBtnSound)}) {
        EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    }
    page->setControlBtnEnable(false);
    EXPECT_FALSE(ui->m_pBtnPlay->isEnabled());
}

// Pixels of the button, as the page shows it, that stand out from the page's background; the
// faint grey of a disabled picture still does.
int pixelsStandingOut(Widget_Playback& page, QWidget* button)
{
    // Grabbing the page instead of the button paints the page's background behind it, so a button
    // without a picture gives pixels close to the background.
    const QImage shown = page.grab(QRect(button->mapTo(&page, QPoint()), button->size())).toImage();
    const QColor background = page.palette().color(QPalette::Window);
    int count = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QColor c = shown.pixelColor(x, y);
            // The largest difference of the three colour channels decides. Against a background of
            // 240, a grey of 200 is 40 apart and counts; one of 225 is 15 apart and does not.
            const int apart = std::max({std::abs(c.red() - background.red()), std::abs(c.green() - background.green()),
                                        std::abs(c.blue() - background.blue())});
            count += apart > 24 ? 1 : 0;
        }
    }
    return count;
}

// Each strip button is drawn before a search and after it, enabled or not, without the pointer
// passing over it.
TEST_F(PlaybackPage, TheStripButtonsAreDrawnBeforeAndAfterASearch)
{
    page->show();
    Ui::Widget_Playback* ui = page->form();
    const QList<QWidget*> strip = {ui->m_pBtnDownload,   ui->m_pBtnClipVideo, ui->m_pBtnPlay,
                                   ui->m_pBtnStop,       ui->m_pBtnFaster,    ui->m_pBtnSlower,
                                   ui->m_pBtnPlaySingle, ui->m_pBtnReverse,   ui->m_pBtnSound};
    // The two rounds share this check, and the text of a failure says in which round the button
    // was blank and whether it was enabled.
    const auto allDrawn = [&](const char* when) {
        for (QWidget* button : strip) {
            EXPECT_GT(pixelsStandingOut(*page, button), 20)
                << button->objectName().toStdString() << " blank " << when << " (enabled "
                << button->isEnabled() << ")";
        }
    };
    allDrawn("before a search");
    recordToday(0, 1);
    searchChannels(1);
    page->setControlBtnEnable(true);
    // Makes sure the second round really looks at an enabled button and does not repeat the
    // disabled one of the first.
    ASSERT_TRUE(ui->m_pBtnDownload->isEnabled());
    allDrawn("after a search");
}

TEST_F(PlaybackPage, TheSoundPanelOpensOnlyForAPlayingWindow)
{
    page->show();
    QWidget* panel = page->form()->m_volWid;
    // No window is playing yet, so the click must leave the panel closed. Once one plays, each
    // click turns the panel over.
    page->onBtnSoundClicked();
    EXPECT_FALSE(panel->isVisible());

    recordToday(0, 1);
    searchChannels(1);
    page->playVideo();
    page->onBtnSoundClicked();
    EXPECT_TRUE(panel->isVisible());
    page->onBtnSoundClicked();
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(PlaybackPage, StopLeavesTheCalendarLockedWhileAnotherWindowPlays)
{
    recordToday(0, 1);
    recordToday(1, 1);
    searchChannels(2);
    page->playAll();
    ASSERT_TRUE(window(0)->m_bPlaying && window(1)->m_bPlaying);
    ASSERT_FALSE(page->calendar()->isEnabled());
    // Stop acts on the selected window, which is still the first one. The calendar is freed when
    // the last playing window stops, so the second window has to be selected and stopped as well.
    page->stopVideo();
    EXPECT_FALSE(window(0)->m_bPlaying);
    EXPECT_TRUE(window(1)->m_bPlaying);
    EXPECT_FALSE(page->calendar()->isEnabled());
    window(1)->setSelected(true);
    page->stopVideo();
    EXPECT_TRUE(page->calendar()->isEnabled());
}

TEST_F(PlaybackPage, ASeekGoesToTheWindowOfItsNumberOnly)
{
    recordToday(0, 1);
    searchChannels(1);
    page->playVideo();
    // Taken after the start, so that play modes sent while starting do not count against the two
    // seeks.
    const size_t modes = log.playModes.size();
    // Outside synchronised mode the number picks the window. Neither -1 nor 99 belongs to one, so
    // no order may reach the device.
    page->changePlayPos(QTime(8, 5), -1);
    page->changePlayPos(QTime(8, 5), 99);
    EXPECT_EQ(log.playModes.size(), modes);
    EXPECT_TRUE(log.seeks.isEmpty());

    // A synchronised status while synchronised play is off changes nothing.
    QCoreApplication::postEvent(page.get(), new QDevDataEvent(QEvent::Type(1006), R"({"status":"file play end"})", nullptr));
    Drain();
    EXPECT_TRUE(window(0)->m_bPlaying);
    // Nor does a single frame while it is on.
    page->stopAll();
    page->switchSyncMode(true);
    const int state = page->playState();
    page->onBtnPlaySingleClicked();
    EXPECT_EQ(page->playState(), state);
}

class SyncPage : public PageFixture
{
protected:
    void SetUp() override
    {
        PageFixture::SetUp();
        recordToday(0, 1);
        recordToday(2, 1);
        // Channel 1 gets a marked day but no files, so window 1 is assigned a channel and has
        // nothing to play. The tests need that gap between windows 0 and 2.
        log.monthDays[1] = log.monthDays[0];
        searchChannels(3);
        // The mode is switched on after the search, while nothing is playing, because a playing
        // window would refuse it.
        page->switchSyncMode(true);
    }
};

TEST_F(SyncPage, WindowsWithRecordsStartAsOneSessionOnTheFirstWindowsDevice)
{
    page->playVideo();
    ASSERT_EQ(log.plays.size(), 2u);
    for (const QJsonObject& play : log.plays) {
        EXPECT_TRUE(play.value("sync play").toBool());
    }
    ASSERT_EQ(log.syncStarts.size(), 1u);
    // The session groups the handles of windows 0 and 2 in window order. Window 1 has no records
    // and is left out, though it is still marked as part of synchronised play below.
    EXPECT_EQ(log.syncStarts[0], (QList<void*>{window(0)->m_pHandle, window(2)->m_pHandle}));
    EXPECT_EQ(log.syncFacades[0], facade);
    EXPECT_NE(page->syncSession(), nullptr);
    EXPECT_TRUE(window(1)->m_bSyncPlay);
    EXPECT_FALSE(window(1)->m_bPlaying);
    EXPECT_EQ(page->playState(), 2);
}

TEST_F(SyncPage, SpeedPressesWalkTheirStepsAndNormalSpeedRestartsThem)
{
    page->playVideo();
    // Five presses send 2, 4, 8 and 16 times and then start again at 2. The slower steps are
    // counted apart and begin at 2 times slower.
    for (int i = 0; i < 5; ++i) {
        page->fasterVideo();
    }
    page->slowerVideo();
    page->normalPlayVideo();
    page->fasterVideo();
    // Sends 8 times at once and moves the step there, so the next press sends 8 times again and
    // the one after it 16 times.
    page->setVideoWndSpeed(8);
    page->fasterVideo();
    page->fasterVideo();
    EXPECT_EQ(log.playModes, (QStringList{"2 times faster", "4 times faster", "8 times faster", "16 times faster",
                                          "2 times faster", "2 times slower", "normal", "2 times faster",
                                          "8 times faster", "8 times faster", "16 times faster"}));
    // All speed orders go to the session's handle and none to that of a single window.
    for (void* handle : log.playModeHandles) {
        EXPECT_EQ(handle, page->syncSession());
    }

    // A refused order leaves the step where it was.
    log.playModeResult = -1;
    const int next = page->nextFasterStep();
    page->fasterVideo();
    EXPECT_EQ(page->nextFasterStep(), next);
}

TEST_F(SyncPage, AStartWithoutASessionStopsTheWindowsItStarted)
{
    log.refuseSync = true;
    page->playVideo();
    ASSERT_EQ(log.plays.size(), 2u);
    // The windows are started before the device is asked to group them. When the grouping fails,
    // both running playbacks have to be stopped again.
    EXPECT_EQ(log.playStops.size(), 2u);
    for (Widget_Playback_Video* w : page->windows()) {
        EXPECT_FALSE(w->m_bPlaying);
    }
    EXPECT_EQ(page->syncSession(), nullptr);

    // Once the device groups sessions again the play button starts them.
    log.refuseSync = false;
    page->playVideo();
    // Refused starts are in the list as well, so the last entry is the one that belongs to this
    // second try.
    EXPECT_EQ(log.syncStarts.back().size(), 2);
    EXPECT_NE(page->syncSession(), nullptr);
}

TEST_F(SyncPage, TheEndOfTheRecordsStopsTheSession)
{
    page->playVideo();
    void* session = page->syncSession();
    ASSERT_NE(session, nullptr);
    // Another status and a text that is no JSON go first; the end status comes last, and the
    // checks after the loop look at its effect.
    const char* statuses[] = {"{\"status\":\"other\"}", "not json", "{\"status\":\"file play end\"}"};
    for (const char* status : statuses) {
        QCoreApplication::postEvent(page.get(), new QDevDataEvent(QEvent::Type(1006), status, page.get()));
        Drain();
    }
    EXPECT_EQ(page->syncSession(), nullptr);
    // The session is stopped through the same call as a single playback, so its handle appears
    // among the play stops.
    EXPECT_TRUE(std::find(log.playStops.begin(), log.playStops.end(), session) != log.playStops.end());
    for (Widget_Playback_Video* w : page->windows()) {
        EXPECT_FALSE(w->m_bPlaying);
    }
    EXPECT_TRUE(page->calendar()->isEnabled());
    EXPECT_EQ(page->playState(), 0);
    EXPECT_EQ(page->nextFasterStep(), 6);
}

TEST_F(SyncPage, ASeekMovesTheWholeSessionToTheSelectedDaysTime)
{
    // The number -1, which reaches no window in normal mode, is accepted here because the seek is
    // for the session. The time 08:05:30 is joined with the calendar's day, and one order is sent
    // although two windows have records.
    page->changePlayPos(QTime(8, 5, 30), -1);  // starts the session first
    ASSERT_NE(page->syncSession(), nullptr);
    EXPECT_EQ(log.seeks, QStringList{today("08:05:30")});
}

TEST_F(SyncPage, TheClockReadsTheSessionsTimeEverySecond)
{
    page->playVideo();
    void* session = page->syncSession();
    ASSERT_NE(session, nullptr);
    // Counts reads of the session's handle alone, since the log holds the reads of all handles.
    auto sessionReads = [&] { return std::count(log.timeReads.begin(), log.timeReads.end(), session); };
    EXPECT_TRUE(QTest::qWaitFor([&] { return sessionReads() >= 1; }, 3000));
    page->stopVideo();
    const auto reads = sessionReads();
    // Waits longer than one period of the clock, so a clock still running after the stop would
    // have added a read by now.
    QTest::qWait(1200);
    EXPECT_EQ(sessionReads(), reads);
}

TEST_F(SyncPage, TheModeStaysWhileAWindowPlays)
{
    page->playVideo();
    MarkToasts();
    // Turning the mode off during playback is refused with a notice, and the page stays in
    // synchronised mode.
    page->switchSyncMode(false);
    EXPECT_EQ(LastToast(), LoadStringFromID(823));
    EXPECT_TRUE(page->isSyncPlay());
}

TEST_F(PlaybackPage, LeavingThePageStopsPlaybackAndClosingClearsTheRows)
{
    recordToday(0, 1);
    searchChannels(1);
    page->playVideo();
    ASSERT_TRUE(window(0)->m_bPlaying);
    // Despite its name, this call stops the playing window. It leaves the timeline's rows in
    // place; clearing them is left to stopAllForClose.
    page->openOrCloseSoundForPageChange(true);
    EXPECT_FALSE(window(0)->m_bPlaying);
    EXPECT_EQ(page->timeline()->getAllRecFilesCount(0), 1);
    page->stopAllForClose();
    EXPECT_EQ(page->timeline()->getAllRecFilesCount(0), 0);
}

}  // namespace
}  // namespace pbtest
