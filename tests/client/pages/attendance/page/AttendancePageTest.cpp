// The attendance page over a real face request object whose device answers from the device
// simulator's face analytics in this process: the device choice from the tree's attendance
// ticks, the refusals of a search, the search request sent to the device, and the ends of
// the device wait (completion, a "status":"fail" reply, a silent device). Offscreen widgets.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QJsonDocument>
#include <QComboBox>
#include <QDateEdit>
#include <QListWidget>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QJsonArray>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QSignalSpy>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QTreeView>

#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "FaceOperateObj.h"
#include "AttendancePickerFixture.h"
#include "FacePageFixture.h"
#include "ModalWatchdog.h"
#include "PageTestSupport.h"
#include "VNAttendance.h"
#include "VNAttendanceTableModel.h"
#include "VNCheckBoxDelegate.h"
#include "VNFaceDevBtn.h"
#include "AlarmGrpWidget.h"
#include "AttendanceListClick.h"
#include "vnAttendanceCompareWidget.h"
#include "Dialog_Base.h"
#include "VNAttendanceDetail.h"
#include "VNAttendanceScroll.h"
#include "Widget_Playback_Fisheye.h"
#include "VNAttendanceTimeLine.h"
#include "vnAttendanceFaceImageWidget.h"
#include "Model_ServiceLocator.h"
#include "vnTreeModel.h"

namespace {

using pagetest::LastToast;
using pagetest::MarkToasts;
using pagetest::Text;
using attpickertest::dataOf;

QJsonObject Person(qint64 id, const char* name)
{
    return QJsonObject{{"Id", id}, {"Name", QLatin1String(name)}, {"GrpId", 1}, {"Image1", QString()}};
}

// Group Staff (1) with Anna (10) and Bob (11), and Stranger (2); Anna comes and goes on
// Monday (08:00, 18:00) and Tuesday (09:00, 18:00) of the week of 2024-03-04, arriving on
// channel 0 and leaving on channel 1.
devsim::SimFacePlan WeekPlan()
{
    devsim::SimFacePlan plan;
    plan.groups = {{1, "Staff"}, {2, "Stranger"}};
    for (const auto& [id, name, picture] : {std::make_tuple(10, "Anna", 1), std::make_tuple(11, "Bob", 2)}) {
        devsim::SimLibraryPerson person;
        person.id = id;
        person.name = name;
        person.groupId = 1;
        person.person = picture;
        plan.persons.push_back(person);
    }
    plan.faces.push_back(devsim::SimSnapAt(1001, 0, 1, "2024-03-04 08:00:00"));
    plan.faces.push_back(devsim::SimSnapAt(1002, 1, 1, "2024-03-04 18:00:00"));
    plan.faces.push_back(devsim::SimSnapAt(1003, 0, 1, "2024-03-05 09:00:00"));
    plan.faces.push_back(devsim::SimSnapAt(1004, 1, 1, "2024-03-05 18:00:00"));
    for (auto& face : plan.faces) face.similarity = 90;
    return plan;
}

class AttendancePageTest : public attpickertest::PickerFixture
{
protected:
    void SetUp() override
    {
        PickerFixture::SetUp();
        // Long enough for the simulator's answers, short enough that a lost answer fails quickly.
        VNAttendance::setDefaultWaitGuardMs(5000);
        // As the client's start-up does: the engines hand their batches to the run's table.
        FaceOperateObj::setAttendModelSource(&Model_ServiceLocator::getAttendModel);
        build(WeekPlan());
        world->group(world->devices.front().get())->m_bFaceDevice = true;
        page = std::make_unique<VNAttendance>(nullptr);
        page->resize(1280, 800);
        page->show();
        page->findChild<QTreeView*>(QStringLiteral("treeView"))->expandAll();
        drain();
    }

    void TearDown() override
    {
        page.reset();
        drain();
        PickerFixture::TearDown();
        FaceOperateObj::s_SearchType = 0;
        VNAttendance::setDefaultWaitGuardMs(VNAttendance::kWaitMs);
        FaceOperateObj::setAttendModelSource(nullptr);
    }

    // Ticks a channel through its check box in the page's tree.
    void tick(int channel)
    {
        facepagetest::ClickCheckBox(page->findChild<QTreeView*>(QStringLiteral("treeView")),
                                    world->tree->model->getModelIndex(device.device->ch(channel)));
        drain();
    }

    // The period in the rules panel's two date edits; Saturday and Sunday are its rest days.
    void setPeriod(QDate start, QDate end, QList<int> restDays)
    {
        ASSERT_EQ(restDays, (QList<int>{6, 7}));
        child<QDateEdit>("m_pDateStart")->setDate(start);
        child<QDateEdit>("m_pDateEnd")->setDate(end);
    }

    template <typename T = QWidget>
    T* child(const char* name) const
    {
        return page->findChild<T*>(QString::fromLatin1(name));
    }

    // The search as the search button starts it, also while the button waits for a ticked
    // tile to be enabled.
    void search()
    {
        ASSERT_TRUE(QMetaObject::invokeMethod(page.get(), "OnBtnSearchReq", Qt::DirectConnection));
        drain();
    }
    // The request step of a search for these persons; returns when the wait is over.
    void request(const QList<QJsonObject>& persons)
    {
        ASSERT_TRUE(QMetaObject::invokeMethod(page.get(), "OnAttendanceSearchReq", Qt::DirectConnection,
                                              Q_ARG(QList<QJsonObject>, persons)));
        drain();
    }

    // Ticks channel 0 (and 1) and runs a search that stops for want of persons: it still ties
    // the device's completion and failures to the page, as every search does.
    void prime(bool both)
    {
        tick(0);
        if (both) tick(1);
        page->showPicReq({Person(10, "Anna")});
        setPeriod({2024, 3, 4}, {2024, 3, 10}, {6, 7});
        search();
        sent.sent.clear();
    }

    // Counts the timeouts of the page's wait guard (the timer started with `guardMs`) during
    // `step`.
    template <typename Step>
    int guardTimeouts(int guardMs, Step step)
    {
        page->setWaitGuardMs(guardMs);
        std::vector<std::pair<QTimer*, std::unique_ptr<QSignalSpy>>> timers;
        for (QTimer* timer : page->findChildren<QTimer*>()) {
            timers.emplace_back(timer, std::make_unique<QSignalSpy>(timer, &QTimer::timeout));
        }
        step();
        int count = 0;
        for (auto& timer : timers) {
            if (timer.first->interval() == guardMs) count += timer.second->count();
        }
        return count;
    }

    // Opens the group chooser through its button in group mode and clicks the check box of
    // the row of that name.
    void chooseGroup(const QString& name)
    {
        child<QComboBox>("m_pComBoxGroup")->setCurrentIndex(0);
        QTest::mouseClick(child<QAbstractButton>("m_pBtnSelGroup"), Qt::LeftButton);
        drain();
        auto* chooser = child<AlarmGrpWidget>("AlarmAttendance");
        ASSERT_NE(chooser, nullptr);
        ASSERT_TRUE(chooser->isVisible());
        atttest::ClickRowCheckBox(chooser->findChild<QListWidget*>(QStringLiteral("m_pListAlarmGrp")), name);
        drain();
    }
    QStringList chooserRows() const
    {
        QStringList out;
        for (QListWidgetItem* item : child<AlarmGrpWidget>("AlarmAttendance")->getItems()) out << item->text();
        return out;
    }
    QList<vnAttendanceFaceImageWidget*> pageTiles() const { return child<vnAttendanceCompareWidget>("m_pComparePic")->tiles(); }
    // Role 257 of the row's day columns.
    QList<int> ratings(int row) const
    {
        VNAttendanceTableModel* model = Model_ServiceLocator::getAttendModel();
        QList<int> out;
        for (int day = 0; day < model->dates().size(); ++day) {
            out << model->data(model->index(row, VNAttendanceTableModel::kFixedColumns + day),
                               VNAttendanceTableModel::kRatingRole).toInt();
        }
        return out;
    }

    // The road up to a search of Staff for the week of 2024-03-04 with both tiles ticked.
    void chooseStaffAndTickTiles()
    {
        tick(0);
        tick(1);
        setPeriod({2024, 3, 4}, {2024, 3, 10}, {6, 7});
        chooseGroup(QStringLiteral("Staff"));
        child<AlarmGrpWidget>("AlarmAttendance")->hide();
        for (vnAttendanceFaceImageWidget* tile : pageTiles()) {
            auto* box = tile->findChild<QCheckBox*>();
            ASSERT_NE(box, nullptr);
            if (!box->isChecked()) box->click();
        }
        drain();
    }
    void clickSearch()
    {
        QTest::mouseClick(child<QAbstractButton>("m_pBtnSearch"), Qt::LeftButton);
        drain();
    }
    void setDuty(QTime onDuty, QTime offDuty)
    {
        child<QTimeEdit>("OnTime")->setTime(onDuty);
        child<QTimeEdit>("OffTime")->setTime(offDuty);
    }

    QList<int> shownColumns() const
    {
        QList<int> out;
        auto* view = child<QTableView>("tableView");
        for (int i = 0; i < view->model()->columnCount(); ++i) {
            if (!view->isColumnHidden(i)) out << i;
        }
        return out;
    }

    static int fisheyeWindows()
    {
        int count = 0;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (qobject_cast<Widget_Playback_Fisheye*>(top) != nullptr) ++count;
        }
        return count;
    }

    std::unique_ptr<VNAttendance> page;
};

TEST_F(AttendancePageTest, TickingChannelsChoosesTheDeviceAndUntickingHidesItsName)
{
    EXPECT_TRUE(child<VNFaceDevBtn>("m_pWidDevName")->isHidden());
    EXPECT_EQ(shownColumns(), (QList<int>{0, 1, 2, 3, 4, 5, 6}));

    tick(0);
    tick(1);
    EXPECT_EQ(world->tree->model->getAttendanceCheckLs().size(), 2);
    EXPECT_FALSE(child<VNFaceDevBtn>("m_pWidDevName")->isHidden());
    EXPECT_FALSE(child<QAbstractButton>("m_pBtnSearch")->isEnabled());
    EXPECT_EQ(shownColumns(), (QList<int>{0, 1, 2, 3, 4, 5, 6}));

    tick(0);
    tick(1);
    EXPECT_TRUE(world->tree->model->getAttendanceCheckLs().isEmpty());
    EXPECT_TRUE(child<VNFaceDevBtn>("m_pWidDevName")->isHidden());
}

TEST_F(AttendancePageTest, SearchRefusalsComeInOrderAndSendNothing)
{
    struct Case {
        const char* what;
        bool tiles;
        QDate start, end;
        bool device;
        int toast;
    };
    const Case cases[] = {
        {"no tile", false, {2024, 3, 4}, {2024, 3, 10}, true, 627},
        {"across years", true, {2023, 12, 31}, {2024, 1, 2}, true, 1349},
        {"over 31 days", true, {2024, 1, 1}, {2024, 2, 1}, true, 1349},
        {"31 days, no device chosen", true, {2024, 1, 1}, {2024, 1, 31}, false, 1296},
        {"no tile ticked as a person", true, {2024, 3, 4}, {2024, 3, 10}, true, 1234},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        if (c.device) tick(0);
        if (c.tiles) page->showPicReq({Person(10, "Anna")});
        drain();
        setPeriod(c.start, c.end, {6, 7});
        MarkToasts();
        search();
        EXPECT_EQ(LastToast(), Text(c.toast));
        EXPECT_TRUE(sent.of(QStringLiteral("AI_searchSnapedFaces")).isEmpty());
    }
}

TEST_F(AttendancePageTest, SearchRequestCarriesThePeriodTickedChannelsAndPersonsAndTheWaitEndsOnCompletion)
{
    prime(true);
    const QList<QJsonObject> persons{Person(10, "Anna"), Person(11, "Bob")};
    EXPECT_EQ(guardTimeouts(4321, [&] { request(persons); }), 0);

    const QList<QJsonObject> searches = sent.of(QStringLiteral("AI_searchSnapedFaces"));
    ASSERT_EQ(searches.size(), 1);
    const QJsonObject expected{
        {"MsgId", "On_AttendanceSearch_VMS"}, {"StartTime", "2024-03-04 00:00:00"},
        {"EndTime", "2024-03-10 23:59:59"}, {"Chn", QJsonArray{0, 1}}, {"Similarity", 70},
        {"WithRecord", 1}, {"Engine", 0}, {"count", 2},
        {"FaceInfo", QJsonArray{persons.at(0), persons.at(1)}}};
    EXPECT_EQ(dataOf(searches.front()), expected);
    // All four of Anna's snaps were fetched, and the wait ended with the completion.
    const QList<QJsonObject> fetches = sent.of(QStringLiteral("AI_getSnapedFaces"));
    ASSERT_EQ(fetches.size(), 1);
    EXPECT_EQ(dataOf(fetches.front()).value("Count").toInt(), 4);
}

TEST_F(AttendancePageTest, SimilarityTextGoesAsItsNumberAndNoChannelIsRefused)
{
    struct Case {
        QString text;
        int sent;
    };
    prime(false);
    for (const Case& c : {Case{"70", 70}, Case{"", 0}, Case{"100", 100}}) {
        SCOPED_TRACE(c.text.toStdString());
        sent.sent.clear();
        child<QLineEdit>("m_pEditSimilarity")->setText(c.text);
        request({Person(10, "Anna")});
        const QList<QJsonObject> searches = sent.of(QStringLiteral("AI_searchSnapedFaces"));
        ASSERT_EQ(searches.size(), 1);
        EXPECT_EQ(dataOf(searches.front()).value("Similarity").toInt(-1), c.sent);
    }
    tick(0);
    sent.sent.clear();
    MarkToasts();
    request({Person(10, "Anna")});
    EXPECT_EQ(LastToast(), Text(626));
    EXPECT_TRUE(sent.sent.empty());
}

TEST_F(AttendancePageTest, FailReplyShowsItsToastAndSilentDeviceEndsTheWaitAtTheGuard)
{
    prime(false);
    device.facade->sim.StatusFail("AI_searchSnapedFaces");
    MarkToasts();
    EXPECT_EQ(guardTimeouts(4321, [&] { request({Person(10, "Anna")}); }), 0);
    EXPECT_EQ(LastToast(), Text(229));

    device.facade->sim.StatusFail("AI_searchSnapedFaces", false);
    device.facade->sim.Silent("AI_searchSnapedFaces");
    sent.sent.clear();
    MarkToasts();
    EXPECT_EQ(guardTimeouts(321, [&] { request({Person(10, "Anna")}); }), 1);
    EXPECT_EQ(LastToast(), QStringLiteral("marker toast"));
    EXPECT_EQ(sent.of(QStringLiteral("AI_searchSnapedFaces")).size(), 1);
    EXPECT_TRUE(sent.of(QStringLiteral("AI_getSnapedFaces")).isEmpty());
}

// The operator's road: ticks, the group chooser, the tiles, the search button; the table
// then holds Anna's rated days and a placeholder row for Bob, who was never seen.
TEST_F(AttendancePageTest, GroupChosenInTheChooserIsSearchedAndUnmatchedPersonsGetPlaceholders)
{
    chooseStaffAndTickTiles();
    EXPECT_TRUE(chooserRows().contains(QStringLiteral("Staff")));
    EXPECT_FALSE(chooserRows().contains(QStringLiteral("Stranger")));
    const QList<QJsonObject> idRequests = sent.of(QStringLiteral("AI_getAddedFacesId"));
    ASSERT_EQ(idRequests.size(), 1);
    EXPECT_EQ(dataOf(idRequests.front()).value("GrpId").toArray(), (QJsonArray{1}));
    ASSERT_EQ(pageTiles().size(), 2);
    ASSERT_TRUE(child<QAbstractButton>("m_pBtnSearch")->isEnabled());

    sent.sent.clear();
    clickSearch();

    const QList<QJsonObject> searches = sent.of(QStringLiteral("AI_searchSnapedFaces"));
    ASSERT_EQ(searches.size(), 1);
    const QJsonObject data = dataOf(searches.front());
    EXPECT_EQ(data.value("Chn").toArray(), (QJsonArray{0, 1}));
    EXPECT_EQ(data.value("count").toInt(), 2);
    QList<qint64> persons;
    for (const QJsonValue& person : data.value("FaceInfo").toArray()) persons << person.toObject().value("Id").toVariant().toLongLong();
    EXPECT_EQ(persons, (QList<qint64>{10, 11}));

    VNAttendanceTableModel* model = Model_ServiceLocator::getAttendModel();
    ASSERT_EQ(model->rowIds(), (QList<qint64>{10, 11}));
    EXPECT_EQ(model->headerData(VNAttendanceTableModel::kFixedColumns, Qt::Horizontal).toString(), QStringLiteral("3.4"));
    EXPECT_EQ(ratings(1), (QList<int>{8, 8, 8, 8, 8, 1, 1}));
    EXPECT_EQ(ratings(0), (QList<int>{1, 2, 8, 8, 8, 1, 1}));
    // Late, left early and absent counts after the day columns.
    const int counters = VNAttendanceTableModel::kFixedColumns + 7;
    const QList<int> annaCounts{model->index(0, counters).data().toInt(), model->index(0, counters + 1).data().toInt(),
                                model->index(0, counters + 2).data().toInt()};
    EXPECT_EQ(annaCounts, (QList<int>{1, 0, 3}));
    EXPECT_EQ(model->index(1, counters + 2).data().toInt(), 5);
    EXPECT_EQ(shownColumns().size(), 7 + 7);
}

// Duty times edited in the time boxes count from the next refresh on, never before; a
// refresh with the on-duty time after the off-duty time stores both and is refused only
// while the timeline shows a person.
TEST_F(AttendancePageTest, RefreshTakesTheDutyTimesForTheNextSearch)
{
    chooseStaffAndTickTiles();
    VNAttendanceTableModel* model = Model_ServiceLocator::getAttendModel();

    setDuty(QTime(9, 30), QTime(17, 30));
    clickSearch();
    EXPECT_EQ(ratings(0), (QList<int>{1, 2, 8, 8, 8, 1, 1}));  // still 08:30: Tuesday's 09:00 is late

    MarkToasts();
    QTest::mouseClick(child<QAbstractButton>("m_pBtnRefresh"), Qt::LeftButton);
    drain();
    EXPECT_EQ(LastToast(), QStringLiteral("marker toast"));
    clickSearch();
    EXPECT_EQ(ratings(0), (QList<int>{1, 1, 8, 8, 8, 1, 1}));

    // A row click shows Anna's days on the timeline.
    auto* view = child<QTableView>("tableView");
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(model->index(0, 1)).center());
    drain();
    VNAttendanceTimeLine* line = child<VNAttendanceScroll>("ChartAttendance")->timeLine();
    EXPECT_EQ(line->personId(), 10);
    EXPECT_EQ(line->days().size(), 7);
    EXPECT_EQ(line->onDutyTime(), QTime(9, 30));

    setDuty(QTime(18, 30), QTime(17, 30));
    MarkToasts();
    QTest::mouseClick(child<QAbstractButton>("m_pBtnRefresh"), Qt::LeftButton);
    drain();
    EXPECT_EQ(LastToast(), Text(1349));
    EXPECT_EQ(model->onDutyTime(), QTime(18, 30));
    EXPECT_EQ(line->onDutyTime(), QTime(9, 30));

    setDuty(QTime(8, 0), QTime(17, 0));
    QTest::mouseClick(child<QAbstractButton>("m_pBtnRefresh"), Qt::LeftButton);
    drain();
    EXPECT_EQ(line->onDutyTime(), QTime(8, 0));
    EXPECT_EQ(line->offDutyTime(), QTime(17, 0));
}

// A press and release on Tuesday's row of the timeline plays the snap that ends after the
// clicked time, from that time on Tuesday for 10 s on the snap's channel; while it plays,
// row clicks and searches are refused.
TEST_F(AttendancePageTest, TimelineClickPlaysTenSecondsBlocksRowClicksAndSearchesAndOpensFullScreen)
{
    chooseStaffAndTickTiles();
    clickSearch();
    VNAttendanceTableModel* model = Model_ServiceLocator::getAttendModel();
    auto* view = child<QTableView>("tableView");
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(model->index(0, 1)).center());
    drain();

    VNAttendanceTimeLine* line = child<VNAttendanceScroll>("ChartAttendance")->timeLine();
    ASSERT_EQ(line->days().value(1), QDate(2024, 3, 5));
    int x = -1;
    for (int probe = 0; probe < line->width(); ++probe) {
        QTime at(0, 0, 0);
        if (line->GetCurTimeByPos(probe, at) && at >= QTime(12, 0)) {
            x = probe;
            break;
        }
    }
    ASSERT_GE(x, 0);
    QTime clicked(0, 0, 0);
    line->GetCurTimeByPos(x, clicked);
    const QPoint tuesday(x, line->rowHeight() + 2);
    QTest::mousePress(line, Qt::LeftButton, Qt::NoModifier, tuesday);
    QTest::mouseRelease(line, Qt::LeftButton, Qt::NoModifier, tuesday);
    drain();

    ASSERT_EQ(log.remotePlays.size(), 1u);
    const QString begin = QDateTime(QDate(2024, 3, 5), clicked, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    const QString end = QDateTime(QDate(2024, 3, 5), clicked, Qt::UTC).addSecs(10).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    const QString request = QString::fromUtf8(QJsonDocument(log.remotePlays.front()).toJson(QJsonDocument::Compact));
    EXPECT_TRUE(request.contains(begin)) << request.toStdString();
    EXPECT_TRUE(request.contains(end)) << request.toStdString();

    MarkToasts();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(model->index(1, 1)).center());
    drain();
    EXPECT_EQ(LastToast(), Text(1377));
    EXPECT_EQ(line->personId(), 10);

    MarkToasts();
    sent.sent.clear();
    clickSearch();
    EXPECT_EQ(LastToast(), Text(1377));
    EXPECT_TRUE(sent.sent.empty());

    // Full screen asks the device for the play time and looks for recordings around it; none
    // found, the fisheye window goes without a word.
    log.playTime = QStringLiteral("2024-03-05 12:00:04");
    log.refuseSearch = true;
    const int timeReads = log.remoteTimeReads;
    QTest::mouseClick(child<QAbstractButton>("m_pBtnFullScreen"), Qt::LeftButton);
    drain();
    EXPECT_EQ(log.remoteTimeReads, timeReads + 1);
    ASSERT_EQ(log.searches.size(), 1u);
    const QString around = QString::fromUtf8(QJsonDocument(log.searches.front()).toJson(QJsonDocument::Compact));
    EXPECT_TRUE(around.contains(QStringLiteral("2024-03-05"))) << around.toStdString();
    EXPECT_EQ(fisheyeWindows(), 0);

    // A device that takes the search and never answers: each press replaces the waiting
    // window, and the page takes the last one with it.
    log.refuseSearch = false;
    QTest::mouseClick(child<QAbstractButton>("m_pBtnFullScreen"), Qt::LeftButton);
    drain();
    QTest::mouseClick(child<QAbstractButton>("m_pBtnFullScreen"), Qt::LeftButton);
    drain();
    EXPECT_EQ(log.searches.size(), 3u);
    EXPECT_EQ(fisheyeWindows(), 1);
    page.reset();
    drain();
    EXPECT_EQ(fisheyeWindows(), 0);
}

// The detail button of a row opens the person's detail dialog over the searched week; while
// it is open and for a moment after it closed, clicks on the table reach nothing.
TEST_F(AttendancePageTest, DetailButtonOpensThePersonsDayAndTheTableRestsUntilItClosed)
{
    chooseStaffAndTickTiles();
    clickSearch();
    VNAttendanceTableModel* model = Model_ServiceLocator::getAttendModel();
    auto* view = child<QTableView>("tableView");

    qint64 shownPerson = -1;
    int shownDays = -1;
    QString title;
    bool blockedWhileOpen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* frame = qobject_cast<Dialog_Base*>(QApplication::activeModalWidget());
        if (frame == nullptr) return;
        auto* detail = qobject_cast<VNAttendanceDetail*>(frame->getMainWidget());
        if (detail == nullptr) return;
        poll.stop();
        shownPerson = detail->m_nPersonId;
        shownDays = detail->m_lsDate.size();
        blockedWhileOpen = view->signalsBlocked();
        frame->reject();
    });
    poll.start(10);
    const QRect cell = view->visualRect(model->index(0, 3));
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    drain();

    EXPECT_EQ(shownPerson, 10);
    EXPECT_EQ(shownDays, 7);
    EXPECT_TRUE(blockedWhileOpen);
    EXPECT_TRUE(view->signalsBlocked());
    QTRY_VERIFY_WITH_TIMEOUT(!view->signalsBlocked(), 5000);
}

}  // namespace
