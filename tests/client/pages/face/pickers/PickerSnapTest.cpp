// The device face picker on a device's snapped faces: the first search when it opens, paging,
// typed pages, day spans, the channel list, the wait guard, picking into the strip and Save.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

#include "FaceOperateObj.h"
#include "PickerFixture.h"
#include "PreviewDevList.h"
#include "SelChannelWidget.h"
#include "VNFaceImageWidget.h"
#include "VNSearchPicWidget.h"
#include "VnDateTimeEdit.h"
#include "WaitingDialog.h"
#include "vnPicSelwidget.h"

namespace pickertest {
namespace {

using facepagetest::TodayFaces;
using pagetest::LastToast;
using pagetest::MarkToasts;
using pagetest::Text;

int waitingDialogs()
{
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) n += qobject_cast<WaitingDialog*>(w) != nullptr;
    return n;
}

// The uuids of faces [first, last) of the plan.
QList<qint64> planIds(const devsim::SimFacePlan& plan, int first, int last)
{
    QList<qint64> out;
    for (int i = first; i < last; ++i) out << plan.faces.at(size_t(i)).uuid;
    return out;
}

QList<qint64> requestedIds(const QJsonObject& message)
{
    QList<qint64> out;
    for (const QJsonValue& id : dataOf(message).value("UUIds").toArray()) out << id.toVariant().toLongLong();
    return out;
}

class PickerSnap : public PickerFixture
{
protected:
    void openWith45()
    {
        plan = TodayFaces(45);
        build(1, plan);
        open(0);
    }
    devsim::SimFacePlan plan;
};

// Opening searches the device's snapped faces of today on every channel with the picker's
// engine, fetches the found ids and the first 30 records through engine 1, and ends the
// wait with the page shown.
TEST_F(PickerSnap, OpeningSearchesTodayOnAllChannelsThroughEngineOne)
{
    openWith45();
    EXPECT_EQ(sent.summary(), QStringList({"100:AI_searchSnapedFaces", "100:AI_getSnapedFaces", "100:AI_getSnapedFacesById"}));
    const QJsonObject search{{"msgType", "AI_searchSnapedFaces"},
                             {"data", QJsonObject{{"MsgId", "VMS"},
                                                  {"StartTime", DayText(0, "00:00:00")},
                                                  {"EndTime", DayText(0, "23:59:59")},
                                                  {"Chn", QJsonArray{0, 1}},
                                                  {"Similarity", -1},
                                                  {"WithRecord", 1},
                                                  {"Engine", 1},
                                                  {"count", 0}}}};
    EXPECT_EQ(last("AI_searchSnapedFaces"), search);
    EXPECT_EQ(dataOf(last("AI_getSnapedFaces")).value("Engine").toInt(), 1);
    EXPECT_EQ(dataOf(last("AI_getSnapedFacesById")).value("Engine").toInt(), 1);
    EXPECT_EQ(requestedIds(last("AI_getSnapedFacesById")), planIds(plan, 0, 30));

    EXPECT_EQ(gridIds(), planIds(plan, 0, 30));
    EXPECT_EQ(textOf("m_pLabPage"), QStringLiteral("/2"));
    EXPECT_EQ(textOf("m_pEditPage"), QStringLiteral("1"));
    EXPECT_FALSE(dialog->isWaiting());
    EXPECT_EQ(waitingDialogs(), 0);
    EXPECT_EQ(child<QStackedWidget>("m_pRightStack")->currentIndex(), 1);
    EXPECT_FALSE(child<QPushButton>("m_pBtnSearch")->isEnabled());
    EXPECT_EQ(FaceOperateObj::s_SearchType, 0);

    auto* span = child<QComboBox>("m_pComDay");
    QList<int> spans;
    for (int i = 0; i < span->count(); ++i) spans << span->itemData(i).toInt();
    EXPECT_EQ(spans, QList<int>({1, 2, 3, 4, 5, 6, 7, 30}));
    EXPECT_EQ(span->currentIndex(), 0);
}

// The page buttons from the first of two pages: Prev on the first and Next on the last page
// send nothing; First and Last always ask again.
TEST_F(PickerSnap, PageButtonsStepThroughThePagesOfThirty)
{
    openWith45();
    const struct {
        const char* button;
        const char* pageBox;
        int firstShown;  // plan index of the first tile
        int tileCount;
        int requests;    // new "AI_getSnapedFacesById"
    } steps[] = {
        {"m_pBtnNext", "2", 30, 15, 1}, {"m_pBtnNext", "2", 30, 15, 0}, {"m_pBtnPrev", "1", 0, 30, 1},
        {"m_pBtnPrev", "1", 0, 30, 0},  {"m_pBtnLast", "2", 30, 15, 1}, {"m_pBtnLast", "2", 30, 15, 1},
        {"m_pBtnFirst", "1", 0, 30, 1}, {"m_pBtnFirst", "1", 0, 30, 1},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.button);
        const int before = countOf("AI_getSnapedFacesById");
        click(step.button);
        EXPECT_EQ(countOf("AI_getSnapedFacesById") - before, step.requests);
        EXPECT_EQ(textOf("m_pEditPage"), QLatin1String(step.pageBox));
        EXPECT_EQ(gridIds(), planIds(plan, step.firstShown, step.firstShown + step.tileCount));
        EXPECT_EQ(dataOf(last("AI_getSnapedFacesById")).value("Engine").toInt(), 1);
        EXPECT_FALSE(dialog->isWaiting());
    }
}

// Return in the page box asks for that page whatever the page count; 0 or no number shows
// the toast; a page far beyond the results asks for an empty page, never a wrapped offset.
TEST_F(PickerSnap, TypedPagesAskForThePageOrToast)
{
    openWith45();
    const struct {
        const char* text;
        bool toast;
        int currentPage;
        int tiles;
    } cases[] = {
        {"2", false, 1, 15}, {"0", true, 1, 15}, {"x", true, 1, 15}, {"5", false, 4, 0},
        {"1", false, 0, 30}, {"666666666", false, 666666665, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        MarkToasts();
        const int before = countOf("AI_getSnapedFacesById");
        enterPage(QLatin1String(c.text));
        EXPECT_EQ(LastToast(), c.toast ? Text(195) : QStringLiteral("marker toast"));
        EXPECT_EQ(countOf("AI_getSnapedFacesById") - before, c.toast ? 0 : 1);
        EXPECT_EQ(dialog->currentPage(), c.currentPage);
        EXPECT_EQ(tiles().size(), c.tiles);
        EXPECT_FALSE(dialog->isWaiting());
    }
}

// The day buttons move the range by the chosen span and search it at once.
TEST_F(PickerSnap, DaySpansMoveTheRangeAndSearch)
{
    openWith45();
    auto* startBox = child<VnDateTimeEdit>("m_pDateStart");
    auto* endBox = child<VnDateTimeEdit>("m_pDateEnd");
    const QDate today = QDate::currentDate();
    const struct {
        int span;
        const char* button;
        QTime from;
        QTime to;
        const char* start;
        int startDay;
        const char* end;
        int endDay;
    } cases[] = {
        {7, "m_pBtnPrevDay", QTime(0, 0), QTime(23, 59, 59), "00:00:00", -7, "23:59:59", -1},
        {7, "m_pBtnNextDay", QTime(0, 0), QTime(23, 59, 59), "00:00:00", 1, "23:59:59", 7},
        {1, "m_pBtnPrevDay", QTime(10, 0), QTime(12, 0), "10:00:00", -1, "09:59:59", 0},
        {1, "m_pBtnNextDay", QTime(10, 0), QTime(12, 0), "12:00:01", 0, "12:00:00", 1},
        {30, "m_pBtnPrevDay", QTime(0, 0), QTime(23, 59, 59), "00:00:00", -30, "23:59:59", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.span).arg(QLatin1String(c.button)).toStdString());
        auto* span = child<QComboBox>("m_pComDay");
        span->setCurrentIndex(span->findData(c.span));
        startBox->setDateTime(QDateTime(today, c.from));
        endBox->setDateTime(QDateTime(today, c.to));
        const int before = countOf("AI_searchSnapedFaces");
        click(c.button);
        ASSERT_EQ(countOf("AI_searchSnapedFaces") - before, 1);
        const QJsonObject data = dataOf(last("AI_searchSnapedFaces"));
        EXPECT_EQ(data.value("StartTime").toString(), DayText(c.startDay, c.start));
        EXPECT_EQ(data.value("EndTime").toString(), DayText(c.endDay, c.end));
        EXPECT_EQ(data.value("Engine").toInt(), 1);
        EXPECT_FALSE(dialog->isWaiting());
    }
}

// With every channel unticked a search shows toast 626 and sends nothing; the day buttons
// have moved the range all the same. Ticking one channel searches that one.
TEST_F(PickerSnap, NoChannelTicked)
{
    openWith45();
    clickNode(0, "Snapped faces");
    auto* channels = dialog->findChild<SelChannelWidget*>();
    ASSERT_NE(channels, nullptr);
    click("m_pBtnChannels");
    EXPECT_TRUE(channels->isVisible());
    auto* all = channels->findChild<QCheckBox*>("m_pChkChAll");
    auto* rows = channels->findChild<PreviewDevList*>("m_pListCh");
    ASSERT_EQ(rows->count(), 2);
    all->click();
    channels->hide();

    const int before = countOf("AI_searchSnapedFaces");
    for (const char* button : {"m_pBtnSearch", "m_pBtnPrevDay"}) {
        SCOPED_TRACE(button);
        MarkToasts();
        click(button);
        EXPECT_EQ(LastToast(), Text(626));
        EXPECT_EQ(countOf("AI_searchSnapedFaces"), before);
        EXPECT_FALSE(dialog->isWaiting());
    }
    EXPECT_EQ(child<VnDateTimeEdit>("m_pDateStart")->dateTime(), QDateTime(QDate::currentDate().addDays(-1), QTime(0, 0)));

    rows->item(1)->setCheckState(Qt::Checked);
    click("m_pBtnSearch");
    EXPECT_EQ(dataOf(last("AI_searchSnapedFaces")).value("Chn").toArray(), QJsonArray{1});
}

// A device that never answers: the wait ends at the guard (15 s unless set), the grid keeps
// what it showed and nothing is said.
TEST_F(PickerSnap, SilentDeviceEndsTheWaitAtTheGuard)
{
    EXPECT_EQ(SelDevFacePicDialog::defaultWaitGuardMs(), 15000);
    plan = TodayFaces(5);
    build(1, plan);
    devices[0].facade->sim.Silent("AI_searchSnapedFaces");
    SelDevFacePicDialog::setDefaultWaitGuardMs(200);
    MarkToasts();
    open(0);
    EXPECT_EQ(dialog->waitGuardMs(), 200);
    EXPECT_EQ(countOf("AI_searchSnapedFaces"), 1);
    EXPECT_FALSE(dialog->isWaiting());
    EXPECT_EQ(waitingDialogs(), 0);
    EXPECT_EQ(tiles().size(), 0);
    EXPECT_EQ(textOf("m_pLabPage"), QStringLiteral("/999999"));
    EXPECT_EQ(LastToast(), QStringLiteral("marker toast"));

    // The device answers again: the next search shows its page.
    devices[0].facade->sim.Silent("AI_searchSnapedFaces", false);
    clickNode(0, "Snapped faces");
    EXPECT_EQ(tiles().size(), 5);
}

// Ticked results go into the strip once each and unticked ones leave it (snapped faces have
// no "Id": the one unticked goes, not the strip's first); Save ends the dialog only with
// checked faces in the strip and hands back every strip record with its feature, the
// feature's version and the picture's MD5.
TEST_F(PickerSnap, TickedResultsGoToTheStripAndSaveReturnsThem)
{
    openWith45();
    QList<int> done;
    QObject::connect(dialog.get(), &SelDevFacePicDialog::doneRequest, [&done](ResultType r, QObject* result) {
        done << (result == nullptr ? int(r) : -100);
    });
    tickTile(0);
    tickTile(2);
    tickTile(5);
    EXPECT_EQ(idsOf(strip()->m_picList), planIds(plan, 0, 1) + planIds(plan, 2, 3) + planIds(plan, 5, 6));
    tickTile(2);
    EXPECT_EQ(idsOf(strip()->m_picList), planIds(plan, 0, 1) + planIds(plan, 5, 6));

    // On the next page and back: the strip keeps its faces.
    click("m_pBtnNext");
    tickTile(0);
    click("m_pBtnFirst");
    EXPECT_EQ(idsOf(strip()->m_picList), planIds(plan, 0, 1) + planIds(plan, 5, 6) + planIds(plan, 30, 31));

    // Nothing checked in the strip: Save does nothing.
    child<QCheckBox>("m_pChkSelAll")->click();
    click("m_pBtnOK");
    EXPECT_EQ(done.size(), 0);
    child<QCheckBox>("m_pChkSelAll")->click();
    click("m_pBtnOK");
    EXPECT_EQ(done, QList<int>({kResultFinished}));

    QList<QJsonObject> chosen{QJsonObject{{"stale", 1}}};
    bool flag = true;
    dialog->getSelPic(chosen, flag);
    EXPECT_TRUE(flag);
    EXPECT_EQ(idsOf(chosen), planIds(plan, 0, 1) + planIds(plan, 5, 6) + planIds(plan, 30, 31));
    for (const QJsonObject& record : chosen) {
        for (const char* key : {"Feature", "FtVersion", "MD5", "FaceImage"}) {
            EXPECT_FALSE(record.value(QLatin1String(key)).toString().isEmpty()) << key;
        }
    }

    // The delete button takes the checked strip faces away.
    click("m_pBtnCancel");
    EXPECT_TRUE(strip()->m_picList.isEmpty());
}

// The channel check list: all ticked after each fill, the select-all box ticks and unticks
// every row, the positions are appended to what the list held.
TEST_F(PickerSnap, ChannelListTicksAllAndReportsPositions)
{
    world = std::make_unique<pagetest::PageWorld>(0);
    for (int channels : {3, 2}) {
        pagetest::DeviceSpec spec;
        spec.id = quint64(100 * channels);
        spec.channels = channels;
        world->add(spec);
    }
    world->build();
    SelChannelWidget list(nullptr);
    EXPECT_TRUE(list.windowFlags().testFlag(Qt::Popup));
    auto* all = list.findChild<QCheckBox*>("m_pChkChAll");
    EXPECT_EQ(all->text(), Text(230));
    const auto ticked = [&list](QList<int> prior) {
        list.getChkChannels(prior);
        return prior;
    };
    EXPECT_EQ(list.initChsList(world->devices.at(0)->dev.get()), 3);
    EXPECT_TRUE(all->isChecked());
    EXPECT_EQ(ticked({9}), QList<int>({9, 0, 1, 2}));
    all->click();
    EXPECT_EQ(ticked({}), QList<int>());
    list.findChild<PreviewDevList*>()->item(2)->setCheckState(Qt::Checked);
    EXPECT_FALSE(all->isChecked());
    EXPECT_EQ(ticked({}), QList<int>({2}));
    EXPECT_EQ(list.initChsList(world->devices.at(1)->dev.get()), 2);
    EXPECT_TRUE(all->isChecked());
    EXPECT_EQ(ticked({}), QList<int>({0, 1}));
    EXPECT_EQ(list.initChsList(nullptr), 0);
    all->click();
    all->click();
    EXPECT_EQ(ticked({}), QList<int>());
}

}  // namespace
}  // namespace pickertest
