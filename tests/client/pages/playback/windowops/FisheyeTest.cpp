// The fisheye playback window: event playback around an event time, and the page handing a
// playing window's recording over to its fisheye panel and taking it back.

#include "PageFixture.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QStackedWidget>

#include "DeviceIteminfo.h"
#include "Model_ServiceLocator.h"
#include "PlaybackRecordLists.h"
#include "SSToolButton.h"
#include "VNAppSettings.h"
#include "VNFisheyeModeWidget.h"
#include "Widget_Playback_Videos.h"
#include "Widget_Playback_Fisheye.h"
#include "Widget_Playback_TimeCtrl.h"
#include "Widget_Playback_Video.h"
#include "XmlLanguage.h"
#include "ui_Widget_Playback.h"

namespace pbtest {
namespace {

using pagetest::Drain;
using pagetest::LastToast;
using pagetest::MarkToasts;

// Drops the date, so comparisons made with it cannot tell one day from another.
QString clock(const DateTime& t)
{
    return QTime(t.hour, t.minute, t.second).toString("hh:mm:ss");
}

class EventPlayback : public PageFixture
{
protected:
    void SetUp() override
    {
        PageFixture::SetUp();
        panel = std::make_unique<Widget_Playback_Fisheye>(nullptr, 1);
        MarkToasts();
    }
    void TearDown() override
    {
        // The panel goes before the base fixture takes down what the panel works with.
        panel.reset();
        PageFixture::TearDown();
    }
    // Searches around the centre; the spy counts the answers.
    void search(const QDateTime& centre)
    {
        // A new spy for each search starts the count at zero. It is created before the search so
        // that an answer given inside the call is counted too.
        found = std::make_unique<QSignalSpy>(panel.get(), &Widget_Playback_Fisheye::getRecSuccess);
        panel->searchRecFile(ch(1), 0, centre);
        Drain();
    }
    // Returns a copy of the panel's list for window index 0, the index its own timeline uses here.
    QList<_recfile_info_t> files() { return *panel->timeline()->getAllRecFiles(0); }

    std::unique_ptr<Widget_Playback_Fisheye> panel;
    std::unique_ptr<QSignalSpy> found;
};

// The search reaches five minutes to either side of the event, so 10:00 gives 09:55 to 10:05. The
// file found runs from 09:50 to 10:20 and is cut at both ends.
TEST_F(EventPlayback, ARecordingAroundTheEventIsClippedToTenMinutesAndPlaysFromTheEvent)
{
    log.dayAnswers[1] = QStringList{fileAnswer(today("09:50:00"), today("10:20:00"), 2, 0)};
    search(QDateTime::fromString(today("10:00:00"), "yyyy-MM-dd hh:mm:ss"));
    ASSERT_EQ(log.daySearches.size(), 1u);
    EXPECT_EQ(log.daySearches[0].value("begin time").toString(), today("09:55:00"));
    EXPECT_EQ(log.daySearches[0].value("end time").toString(), today("10:05:00"));
    EXPECT_EQ(log.daySearches[0].value("stream type").toString(), "main stream");
    ASSERT_EQ(found->count(), 1);
    EXPECT_TRUE(found->at(0).at(0).toBool());
    ASSERT_EQ(files().size(), 1);
    EXPECT_EQ(clock(files()[0].fileInfo.begin), "09:55:00");
    EXPECT_EQ(clock(files()[0].fileInfo.end), "10:05:00");
    // Type 2 was given in the answer above, and red is the colour of that type.
    EXPECT_EQ(files()[0].color, QColor(0xFF0000));
    ASSERT_EQ(log.plays.size(), 1u);
    // Playback begins at the event itself, not at 09:55 where the clipped file starts.
    EXPECT_EQ(log.plays[0].value("begin time").toString(), today("10:00:00"));
    EXPECT_TRUE(panel->video()->m_bPlaying);
    EXPECT_TRUE(panel->modePanel()->isHidden());
    EXPECT_TRUE(panel->button("fisheyeBtn")->isHidden());
}

// No answer is set up for the channel, so the search ends without a file. The result is one signal
// carrying false, together with the toast.
TEST_F(EventPlayback, NothingFoundIsToldOnceAndPlaysNothing)
{
    search(QDateTime::fromString(today("10:00:00"), "yyyy-MM-dd hh:mm:ss"));
    EXPECT_EQ(LastToast(), LoadStringFromID(154));
    ASSERT_EQ(found->count(), 1);
    EXPECT_FALSE(found->at(0).at(0).toBool());
    EXPECT_TRUE(log.plays.empty());
    // A late end marker of the same search says nothing more.
    Drain();
    EXPECT_EQ(found->count(), 1);
}

TEST_F(EventPlayback, ASearchThatGetsNoHandleSaysNothingWasFound)
{
    // Without a handle no search is running that could report an end, so the failure has to be
    // signalled from the refused call itself.
    log.refuseSearch = true;
    search(QDateTime::fromString(today("10:00:00"), "yyyy-MM-dd hh:mm:ss"));
    ASSERT_EQ(found->count(), 1);
    EXPECT_FALSE(found->at(0).at(0).toBool());
}

// The ten minutes are also cut at the day of the event. Around 00:02 they would begin at 23:57 the
// day before, so the file starts at 00:00 and ends at 00:07. Around 23:58 they would end at 00:03
// the next day, so the file starts at 23:53 and ends at 23:59:59.
TEST_F(EventPlayback, NearMidnightFilesAreClippedAtTheDaysEdge)
{
    const QDate day = QDate::currentDate();
    const QString d = day.toString("yyyy-MM-dd ");
    const QString before = day.addDays(-1).toString("yyyy-MM-dd ");
    const struct {
        const char* centre;
        QString begin, end;
        const char* clippedBegin;
        const char* clippedEnd;
    } cases[] = {
        {"00:02:00", before + "23:50:00", d + "00:10:00", "00:00:00", "00:07:00"},
        {"23:58:00", d + "23:50:00", d + "23:59:59", "23:53:00", "23:59:59"},
    };
    for (const auto& c : cases) {
        // A new panel for each case, so that the single file expected below cannot be one left by
        // the case before.
        panel = std::make_unique<Widget_Playback_Fisheye>(nullptr, 1);
        log.dayAnswers[1] = QStringList{fileAnswer(c.begin, c.end, 1, 0)};
        search(QDateTime(day, QTime::fromString(c.centre, "hh:mm:ss")));
        ASSERT_EQ(files().size(), 1) << c.centre;
        EXPECT_EQ(clock(files()[0].fileInfo.begin), c.clippedBegin) << c.centre;
        EXPECT_EQ(clock(files()[0].fileInfo.end), c.clippedEnd) << c.centre;
    }
}

TEST(FisheyeColours, RecordTypesKeepTheirColoursWhateverTheSettings)
{
    const struct {
        int type;
        // The unknown type 12345 gets the same green as type 1, while -1 has a colour of its own.
        QRgb colour;
    } cases[] = {{-1, 0x10AA10}, {1, 0x00FF00}, {2, 0xFF0000}, {8, 0x0081C7}, {0x10000, 0x9E33FF}, {12345, 0x00FF00}};
    for (const auto& c : cases) {
        EXPECT_EQ(Widget_Playback_Fisheye::getRecordFileFillColor(c.type), QColor(c.colour)) << c.type;
    }
}

// ---- The page's fisheye panel ----

class FisheyePage : public PageFixture
{
protected:
    void SetUp() override
    {
        PageFixture::SetUp();
        // The switch has to be on before the page is built, because a page built without it has no
        // fisheye panel. The page from the base fixture is therefore replaced by a new one.
        Model_ServiceLocator::getSettings()->m_bPlaybackFisheye = true;
        page = std::make_unique<Widget_Playback>(nullptr);
        recordToday(0, 1);
        searchChannels(1);
        page->playOrPause();
        ASSERT_TRUE(window(0)->m_bPlaying);
        MarkToasts();
    }
    void TearDown() override
    {
        // The settings are shared beyond this fixture, so the switch is turned off again for the
        // tests that follow.
        Model_ServiceLocator::getSettings()->m_bPlaybackFisheye = false;
        PageFixture::TearDown();
    }
};

// One recording moves between two windows. Going in, the grid's window stops and the panel gets
// its channel and record files; coming back, the panel stops and the grid's window plays again.
TEST_F(FisheyePage, TheButtonMovesThePlayingRecordingIntoThePanelAndBack)
{
    EXPECT_FALSE(page->form()->m_pBtnFisheye->isHidden());
    page->onBtnFisheyeClicked();
    Widget_Playback_Fisheye* panel = page->fisheyePanel();
    EXPECT_FALSE(window(0)->m_bPlaying);
    EXPECT_EQ(page->form()->m_pVideosStackedWidget->currentWidget(), panel);
    EXPECT_TRUE(panel->video()->m_bPlaying);
    EXPECT_TRUE(panel->video()->m_bFisheyeMouse);
    EXPECT_EQ(panel->video()->getChannel(), ch(0));
    EXPECT_EQ(panel->timeline()->getAllRecFilesCount(0), 1);
    // The first play is the grid's from SetUp(), the second the panel's. Both ask for the same
    // begin time.
    ASSERT_EQ(log.plays.size(), 2u);
    EXPECT_EQ(log.plays[1].value("begin time"), log.plays[0].value("begin time"));

    panel->button("fisheyeBtn")->click();
    EXPECT_FALSE(panel->video()->m_bPlaying);
    EXPECT_EQ(page->form()->m_pVideosStackedWidget->currentWidget(), static_cast<QWidget*>(page->grid()));
    EXPECT_TRUE(window(0)->m_bPlaying);  // the grid's window plays again
}

TEST_F(FisheyePage, AChannelOfAnotherMakersCameraIsRefused)
{
    // Changed after SetUp() has started playback, so the refusal has to come when the button is
    // clicked. It must come before the handover: the grid's window keeps playing, and no second
    // play is requested.
    device->dev->FactoryType = 3;
    page->onBtnFisheyeClicked();
    EXPECT_EQ(LastToast(), LoadStringFromID(1147));
    EXPECT_TRUE(window(0)->m_bPlaying);
    EXPECT_EQ(log.plays.size(), 1u);
    EXPECT_EQ(page->form()->m_pVideosStackedWidget->currentWidget(), static_cast<QWidget*>(page->grid()));
}

// Runs on the plain fixture, whose page was built with the switch off. The button exists but is
// hidden, while the panel is not created at all.
TEST_F(PageFixture, WithoutTheFisheyeSwitchThereIsNoFisheyeButtonOrPanel)
{
    EXPECT_TRUE(page->form()->m_pBtnFisheye->isHidden());
    EXPECT_EQ(page->fisheyePanel(), nullptr);
}

}  // namespace
}  // namespace pbtest
