// The face search page's searches, paging, sorting, detail pane and waiting, over real face
// request objects whose devices answer from the simulator's face analytics.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QJsonArray>
#include <QTest>
#include <QTimer>

#include "FaceOperateObj.h"
#include "FacePageFixture.h"
#include "QDevDataEvent.h"
#include "VNEventTypes.h"
#include "VNFaceDevBtn.h"
#include "VNFaceImageWidget.h"
#include "VNFacePicWidget.h"
#include "VNSearchPicWidget.h"
#include "WaitingDialog.h"

namespace facepagetest {
namespace {

using pagetest::LastToast;
using pagetest::MarkToasts;
using pagetest::Text;

QJsonObject dataOf(const QJsonObject& message)
{
    return message.value(QStringLiteral("data")).toObject();
}

QList<qint64> idsOfTiles(const QList<VNFaceImageWidget*>& tiles)
{
    QList<qint64> out;
    for (VNFaceImageWidget* tile : tiles) out << tile->m_id;
    return out;
}

int waitingDialogs()
{
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) n += qobject_cast<WaitingDialog*>(w) != nullptr;
    return n;
}

class FaceSearch : public FacePageFixture
{
};

// Every waiting dialog shown while it lives.
class ShownDialogs : public QObject
{
public:
    ShownDialogs() { qApp->installEventFilter(this); }
    ~ShownDialogs() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto* dialog = qobject_cast<WaitingDialog*>(watched)) dialogs.emplace_back(dialog);
        }
        return false;
    }
    std::vector<QPointer<WaitingDialog>> dialogs;
};

// One request per device in the order of each device's first ticked channel, holding that
// device's channels in tick order; then the device's chain fetches the 45 ids and the first
// 30 records, the grid shows them and the wait ends.
TEST_F(FaceSearch, SearchAsksEachDeviceForItsTickedChannelsAndShowsTheFirstPage)
{
    build(2);
    devices[0].facade->sim.SetPlan(TodayFaces(45));
    devices[1].facade->sim.SetPlan(TodayFaces(3));
    tick(1, 1);
    tick(0, 0);
    tick(1, 0);
    tick(0, 1);
    ASSERT_EQ(tabRow(), QStringList({"dev200*", "dev100"}));
    click("m_pBtnSearch");

    const QList<QJsonObject> searches = sent.of(QStringLiteral("AI_searchSnapedFaces"));
    ASSERT_EQ(searches.size(), 2);
    const auto expected = [](QJsonArray chn) {
        return QJsonObject{{"msgType", "AI_searchSnapedFaces"},
                           {"data", QJsonObject{{"MsgId", "VMS"},
                                                {"StartTime", TodayText("00:00:00")},
                                                {"EndTime", TodayText("23:59:59")},
                                                {"Chn", chn},
                                                {"Similarity", -1},
                                                {"WithRecord", 1},
                                                {"Engine", 0},
                                                {"count", 0}}}};
    };
    EXPECT_EQ(sent.sent.at(0).device, 200u);
    EXPECT_EQ(searches.at(0), expected(QJsonArray{1, 0}));
    EXPECT_EQ(searches.at(1), expected(QJsonArray{0, 1}));

    // The first tab's device is the current one: its 45 results fill the page.
    ASSERT_EQ(page->currentDevice(), devices[1].dev());
    EXPECT_EQ(tabRow(), QStringList({"dev200[3]*", "dev100[45]"}));
    const QList<QJsonObject> lists = sent.of(QStringLiteral("AI_getSnapedFaces"));
    ASSERT_EQ(lists.size(), 2);
    EXPECT_EQ(dataOf(lists.at(1)).value("StartIndex").toInt(), 0);
    EXPECT_EQ(dataOf(lists.at(1)).value("Count").toInt(), 45);
    EXPECT_EQ(dataOf(lists.at(1)).value("SimpleInfo").toInt(), 1);
    EXPECT_EQ(tiles().size(), 3);
    EXPECT_EQ(textOf("m_pLabPage"), QStringLiteral("/1"));
    EXPECT_FALSE(page->isWaiting());
    EXPECT_EQ(waitingDialogs(), 0);

    clickTab(page->tabs().at(1));
    EXPECT_EQ(page->currentDevice(), devices[0].dev());
    EXPECT_EQ(tiles().size(), 30);
    EXPECT_EQ(textOf("m_pLabPage"), QStringLiteral("/2"));
    EXPECT_EQ(textOf("m_pEditPage"), QStringLiteral("1"));
    EXPECT_EQ(tabRow(), QStringList({"dev200[3]", "dev100[45]*"}));
}

// 45 results: "/2"; Next fetches the last 15; Next on the last page and Previous on the first
// send nothing; Previous shows the first 30 again from the cache; a typed page past the end
// asks for an empty window; "Time-" counts the page from the end, latest first.
TEST_F(FaceSearch, PagingAndSortingWalkTheResultsOfTheCurrentDevice)
{
    build(1);
    devices[0].facade->sim.SetPlan(TodayFaces(45));
    tick(0, 0);
    tick(0, 1);
    click("m_pBtnSearch");
    ASSERT_EQ(textOf("m_pLabPage"), QStringLiteral("/2"));
    ASSERT_EQ(tiles().size(), 30);
    const QList<qint64> firstPage = idsOfTiles(tiles());
    const qint64 base = firstPage.first();

    struct Step {
        const char* action;  // a button, "enter:<text>" or "sort:<index>"
        int fetched;         // ids asked for by this step, -1 none
        int tiles;
        const char* edit;
        int currentPage;
        qint64 firstTile;    // offset from the first result; -1 not checked
    } steps[] = {
        {"m_pBtnPrev", -1, 30, "1", 0, 0},
        {"m_pBtnNext", 15, 15, "2", 1, 30},
        {"m_pBtnNext", -1, 15, "2", 1, 30},
        {"m_pBtnPrev", -1, 30, "1", 0, 0},
        {"m_pBtnLast", -1, 15, "2", 1, 30},
        {"m_pBtnFirst", -1, 30, "1", 0, 0},
        {"enter:7", -1, 0, "7", 6, -1},
        {"enter:2", -1, 15, "2", 1, 30},
        // Sorting asks again for the page shown, counted from the end: the first 15, latest first.
        {"sort:1", -1, 15, "2", 1, 14},
        {"m_pBtnFirst", -1, 30, "1", 0, 44},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.action);
        const size_t before = sent.sent.size();
        const QString action = QLatin1String(step.action);
        if (action.startsWith("enter:")) {
            enterPage(action.mid(6));
        } else if (action.startsWith("sort:")) {
            child<QComboBox>("m_pSortComboBox")->setCurrentIndex(action.mid(5).toInt());
            drain();
        } else {
            click(step.action);
        }
        if (step.fetched < 0) {
            EXPECT_EQ(sent.sent.size(), before);
        } else {
            ASSERT_EQ(sent.sent.size(), before + 1);
            EXPECT_EQ(lastIds("AI_getSnapedFacesById").size(), step.fetched);
        }
        EXPECT_EQ(tiles().size(), step.tiles);
        EXPECT_EQ(textOf("m_pEditPage"), QLatin1String(step.edit));
        EXPECT_EQ(page->currentPage(), step.currentPage);
        if (step.firstTile >= 0) {
            ASSERT_FALSE(tiles().isEmpty());
            EXPECT_EQ(tiles().first()->m_id, base + step.firstTile);
        }
        EXPECT_FALSE(page->isWaiting());
    }
}

TEST_F(FaceSearch, PageEntryEdgesAndRefusals)
{
    build(1);
    devices[0].facade->sim.SetPlan(TodayFaces(45));
    // No results yet: Return does nothing.
    MarkToasts();
    enterPage(QString());
    EXPECT_EQ(LastToast(), QStringLiteral("marker toast"));

    tick(0, 0);
    click("m_pBtnSearch");
    const size_t before = sent.sent.size();
    enterPage(QString());
    EXPECT_EQ(LastToast(), Text(195));
    // The largest number the edit takes is clipped to an empty window, not overflowed.
    enterPage(QStringLiteral("666666666"));
    EXPECT_EQ(page->currentPage(), 666666665);
    EXPECT_EQ(tiles().size(), 0);
    EXPECT_EQ(sent.sent.size(), before);
}

TEST_F(FaceSearch, ExchangeSortIsByStartTimeAndNotStable)
{
    const auto rec = [](const char* name, qint64 time) { return QJsonObject{{"n", name}, {"StartTime", time}}; };
    const auto names = [](const QList<QJsonObject>& list) {
        QStringList out;
        for (const QJsonObject& r : list) out << r.value("n").toString();
        return out.join(' ');
    };
    struct Case {
        int order;
        const char* expected;
    } cases[] = {{0, "c b a"}, {1, "a b c"}, {7, "a b c"}};
    for (const Case& c : cases) {
        QList<QJsonObject> list{rec("a", 3), rec("b", 3), rec("c", 1)};
        VNFaceID::FacePicSortByTime(list, c.order);
        EXPECT_EQ(names(list), QLatin1String(c.expected)) << c.order;
    }
    // Times are unsigned 32-bit seconds: a time past 2038 sorts after one before it.
    QList<QJsonObject> late{rec("late", 3000000000LL), rec("early", 1000)};
    VNFaceID::FacePicSortByTime(late, 0);
    EXPECT_EQ(names(late), QStringLiteral("early late"));
}

// The detail pane of a clicked face: channel, the device's time in UTC whatever the zone,
// similarity with at most six significant digits, the device's name.
TEST_F(FaceSearch, ClickedFaceFillsTheDetailPane)
{
    build(1);
    devices[0].facade->sim.SetPlan(TodayFaces(4));
    tick(0, 0);
    tick(0, 1);
    click("m_pBtnSearch");
    ASSERT_EQ(tiles().size(), 4);
    VNFaceImageWidget* second = nullptr;
    for (VNFaceImageWidget* tile : tiles()) {
        if (tile->m_id == tiles().first()->m_id + 1) second = tile;
    }
    ASSERT_NE(second, nullptr);
    QTest::mouseClick(second, Qt::LeftButton);
    drain();
    EXPECT_EQ(page->shownPictureId(), second->m_id);
    EXPECT_EQ(textOf("m_pEditChEx"), QStringLiteral("CH2"));
    EXPECT_EQ(textOf("m_pEditStartEx"), TodayText("08:01:00"));
    EXPECT_EQ(textOf("m_pEditDevNameEx"), QStringLiteral("dev100"));
    EXPECT_TRUE(child<VNFacePicWidget>("m_pFacePicWidget")->hasImage());

    struct Case {
        QJsonValue similarity;
        qint64 time;
        int chn;
        const char* simi;
        const char* start;
        const char* ch;
    } cases[] = {
        {87, 0, 0, "87%", "1970-01-01 00:00:00", "CH1"},
        {87.5, 86399, 3, "87.5%", "1970-01-01 23:59:59", "CH4"},
        {87.123456, 1700000000, 15, "87.1235%", "2023-11-14 22:13:20", "CH16"},
    };
    FaceOperateObj* engine = devices[0].engine();
    for (const Case& c : cases) {
        engine->m_pageFaces = {QJsonObject{{"UUId", 77}, {"Chn", c.chn}, {"StartTime", c.time}, {"Similarity", c.similarity}}};
        page->picClickRsp(77);
        EXPECT_EQ(textOf("m_pEditSimi"), QLatin1String(c.simi));
        EXPECT_EQ(textOf("m_pEditStartEx"), QLatin1String(c.start));
        EXPECT_EQ(textOf("m_pEditChEx"), QLatin1String(c.ch));
    }
}

TEST_F(FaceSearch, RefusedSearchesSendNothing)
{
    struct Case {
        bool face;
        bool tick;
        bool human;
        bool vehicle;
        QString toast;
    } cases[] = {
        {true, false, true, true, Text(626)},
        {false, false, true, true, Text(626)},
        {false, true, false, false, QStringLiteral("Please choose the type")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toast.toStdString() + (c.face ? " face" : " hv"));
        page.reset();
        world.reset();
        devices.clear();
        sent.sent.clear();
        build(1, c.face);
        if (c.tick) tick(0, 0);
        child<QCheckBox>("m_pChkHuman")->setChecked(c.human);
        child<QCheckBox>("m_pChkVehicle")->setChecked(c.vehicle);
        child<QLineEdit>("m_pEditCh")->setText("old");
        child<QLineEdit>("m_pEditChEx")->setText("old");
        // A refused search leaves no tab to search with: call the search itself.
        if (c.face) {
            page->OnSearchBtnClick();
        } else {
            page->OnHVSearchBtnClick();
        }
        drain();
        EXPECT_EQ(LastToast(), c.toast);
        EXPECT_TRUE(sent.sent.empty());
        EXPECT_FALSE(page->isWaiting());
        if (!c.face) {
            EXPECT_TRUE(textOf("m_pEditCh").isEmpty());
            EXPECT_TRUE(textOf("m_pEditChEx").isEmpty());
        }
    }
}

// Humans and vehicles: the ticked types go as "Type"; a click shows the snap's id and kind.
TEST_F(FaceSearch, HumanAndVehicleSearch)
{
    build(1, false);
    devices[0].facade->sim.SetPlan(TodayObjects(4));
    tick(0, 0);
    struct Case {
        bool human;
        bool vehicle;
        QJsonArray type;
        int found;
    } cases[] = {{true, true, {1, 2}, 4}, {true, false, {1}, 2}, {false, true, {2}, 2}};
    for (const Case& c : cases) {
        child<QCheckBox>("m_pChkHuman")->setChecked(c.human);
        child<QCheckBox>("m_pChkVehicle")->setChecked(c.vehicle);
        click("m_pBtnSearchHV");
        const QJsonObject search = dataOf(sent.of(QStringLiteral("AI_searchSnapedObjects")).last());
        EXPECT_EQ(search, (QJsonObject{{"MsgId", "VMS"},
                                       {"StartTime", TodayText("00:00:00")},
                                       {"EndTime", TodayText("23:59:59")},
                                       {"Chn", QJsonArray{0}},
                                       {"Engine", 0},
                                       {"Type", c.type}}));
        EXPECT_EQ(tiles().size(), c.found);
        EXPECT_EQ(tabRow(), QStringList{QStringLiteral("dev100[%1]*").arg(c.found)});
        EXPECT_FALSE(page->isWaiting());
    }
    // The last search found the two vehicles.
    QTest::mouseClick(tiles().first(), Qt::LeftButton);
    drain();
    const QJsonObject record = devices[0].engine()->getHVJsonObjForID(tiles().first()->m_id);
    EXPECT_EQ(textOf("m_pEditID"), QString::number(record.value("SnapId").toVariant().toLongLong()));
    EXPECT_GT(record.value("SnapId").toVariant().toLongLong(), qint64(1) << 32);
    EXPECT_EQ(textOf("m_pEditType"), QStringLiteral("Vehicle"));
    EXPECT_EQ(textOf("m_pEditCh"), QStringLiteral("CH1"));
    EXPECT_EQ(textOf("m_pEditDevName"), QStringLiteral("dev100"));
    EXPECT_TRUE(child<VNFacePicWidget>("m_pHVPicWidget")->hasImage());

    FaceOperateObj* engine = devices[0].engine();
    const struct {
        int type;
        const char* text;
    } kinds[] = {{1, "Human"}, {0, "Vehicle"}, {3, "Vehicle"}};
    for (const auto& kind : kinds) {
        engine->m_pageObjects = {QJsonObject{{"UUId", 5}, {"Type", kind.type}, {"SnapId", 9}}};
        page->picClickRsp(5);
        EXPECT_EQ(textOf("m_pEditType"), QLatin1String(kind.text)) << kind.type;
    }
}

// The wait ends at the guard when the device stays silent, and by the grid's fill from
// inside the waiting dialog's own loop otherwise; the dialog is gone afterwards either way.
TEST_F(FaceSearch, WaitEndsByAnswerOrGuard)
{
    build(1);
    devices[0].facade->sim.SetPlan(TodayFaces(2));
    devices[0].facade->sim.Silent("AI_searchSnapedFaces");
    tick(0, 0);
    page->setWaitGuardMs(50);
    QElapsedTimer clock;
    clock.start();
    click("m_pBtnSearch");
    EXPECT_GE(clock.elapsed(), 40);
    EXPECT_FALSE(page->isWaiting());
    EXPECT_EQ(waitingDialogs(), 0);
    EXPECT_EQ(page->waitGuardMs(), 50);

    devices[0].facade->sim.Silent("AI_searchSnapedFaces", false);
    page->setWaitGuardMs(5000);
    ShownDialogs shown;
    clock.restart();
    click("m_pBtnSearch");
    EXPECT_LT(clock.elapsed(), 4000);
    EXPECT_EQ(tiles().size(), 1);
    ASSERT_EQ(shown.dialogs.size(), 1u);
    EXPECT_TRUE(shown.dialogs.front().isNull());
    EXPECT_EQ(waitingDialogs(), 0);
}

// A search made before the device's face session is open waits for the session instead of
// being dropped by it.
TEST_F(FaceSearch, SearchBeforeTheSessionOpensGoesWhenItOpens)
{
    build(1);
    devices[0].facade->sim.SetPlan(TodayFaces(2));
    DeviceIteminfo* dev = devices[0].dev();
    dev->m_faceLinkStatus = QJsonObject();
    tick(0, 0);
    QTimer::singleShot(20, [&] {
        EXPECT_TRUE(sent.sent.empty());
        QCoreApplication::postEvent(dev, new QDevDataEvent(VNEvent::FaceRequest, "{\"status\": \"success\"}", dev));
    });
    click("m_pBtnSearch");
    EXPECT_EQ(sent.of(QStringLiteral("AI_searchSnapedFaces")).size(), 1);
    EXPECT_EQ(tiles().size(), 1);
    EXPECT_FALSE(page->isWaiting());
}

}  // namespace
}  // namespace facepagetest
