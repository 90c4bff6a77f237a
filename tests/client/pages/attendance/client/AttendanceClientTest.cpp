// The attendance page in the whole client against the device simulator's face analytics. The
// simulated recorder offers face requests and holds group "Staff" (8 persons) and "Stranger".
// The operator opens the page from its home tile, ticks channels 0 and 1 in the page's tree,
// chooses "Staff" in the group chooser, ticks tiles, types the week of Monday 2024-03-04 in
// the rules panel and searches; the tests read what the device received, the rated table, the
// timeline's playback, the detail dialog and the exported spreadsheet. Each test starts its
// own client, so each runs in a process of its own. Needs an X display with OpenGL (Xvfb).

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QAccessible>
#include <QTableView>
#include <QTimeEdit>
#include <QJsonArray>
#include <QLabel>
#include <QListWidget>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QToolTip>

#include <functional>
#include <tuple>
#include <utility>

#include "AlarmGrpWidget.h"
#include "FileOpenWatch.h"
#include "AttendanceListClick.h"
#include "FaceClientSupport.h"
#include "ScratchDir.h"
#include "VNAttendance.h"
#include "VNAttendanceDetail.h"
#include "VNAttendanceScroll.h"
#include "VNAttendanceTableModel.h"
#include "VNAttendanceTimeLine.h"
#include "UntrustedNames.h"
#include "XlsxReadBack.h"
#include "XmlLanguage.h"
#include "VNFaceDevBtn.h"
#include "vnAttendanceCompareWidget.h"
#include "vnAttendanceFaceImageWidget.h"
#include "vnItemData.h"

namespace {

using namespace liveview_client;
using namespace faceclient;

constexpr qint64 kStaff = 1;
constexpr qint64 kFirstPerson = 100;  // "Person 1", who comes to work; "Person 2" never does
const QDate kMonday(2024, 3, 4);

// Person 1's week of 2024-03-04 (snaps that end as they begin): Monday on time, Tuesday late, Wednesday gone early, one snap
// on Thursday, none on Friday, Saturday (a rest day) at 10:00. Arrivals on channel 0, the
// Monday, Tuesday and Wednesday departures on channel 1.
void weekPlan(devsim::CSimFaceAnalytics& analytics)
{
    devsim::SimFacePlan plan;
    plan.groups = {{kStaff, "Staff"}, {2, "Stranger"}};
    devsim::SimAddLibraryPersons(plan, kStaff, 8, kFirstPerson, 1);
    const std::pair<int, const char*> snaps[] = {
        {0, "2024-03-04 08:00:00"}, {1, "2024-03-04 18:00:00"}, {0, "2024-03-05 09:00:00"},
        {1, "2024-03-05 18:00:00"}, {0, "2024-03-06 08:00:00"}, {1, "2024-03-06 12:00:00"},
        {0, "2024-03-07 09:00:00"}, {0, "2024-03-09 10:00:00"}};
    int64_t uuid = 5001;
    for (const auto& [chn, at] : snaps) plan.faces.push_back(devsim::SimSnapAt(uuid++, chn, 1, at, 0));
    analytics.SetPlan(plan);
}

// Person 1 arrives on Monday exactly at the on-duty time and leaves after the off-duty time.
void onTheDotPlan(devsim::CSimFaceAnalytics& analytics)
{
    devsim::SimFacePlan plan;
    plan.groups = {{kStaff, "Staff"}, {2, "Stranger"}};
    devsim::SimAddLibraryPersons(plan, kStaff, 8, kFirstPerson, 1);
    plan.faces.push_back(devsim::SimSnapAt(6001, 0, 1, "2024-03-04 08:30:00", 0));
    plan.faces.push_back(devsim::SimSnapAt(6002, 1, 1, "2024-03-04 18:00:00", 0));
    analytics.SetPlan(plan);
}

// 250 snaps of person 1: 50 a day from Monday to Friday, a minute apart from 08:00.
void manySnapsPlan(devsim::CSimFaceAnalytics& analytics)
{
    devsim::SimFacePlan plan;
    plan.groups = {{kStaff, "Staff"}, {2, "Stranger"}};
    devsim::SimAddLibraryPersons(plan, kStaff, 8, kFirstPerson, 1);
    for (int day = 0; day < 5; ++day) {
        for (int k = 0; k < 50; ++k) {
            const QDateTime at(kMonday.addDays(day), QTime(8, k), Qt::UTC);
            plan.faces.push_back(devsim::SimSnapAt(7000 + day * 50 + k, 0, 1,
                                                   at.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString()));
        }
    }
    analytics.SetPlan(plan);
}

// The 250 snaps on a device that answers every batch from its first match whatever the start
// asked, and claims 2^31 - 1 matches.
void stuckManySnapsPlan(devsim::CSimFaceAnalytics& analytics)
{
    manySnapsPlan(analytics);
    analytics.SameBatches();
    analytics.CountAbove("AI_searchSnapedFaces", 0x7FFFFFFF - 250);
}

// The picture file a person's name points at (set by the test before the client starts).
std::string g_pointedAt;

// The week plan's group with person 1 named with markup and a picture of a local file.
QString hostileName()
{
    return QStringLiteral("<b>x</b><img src=\"file://%1\">").arg(QString::fromStdString(g_pointedAt));
}

void hostileNamePlan(devsim::CSimFaceAnalytics& analytics)
{
    devsim::SimFacePlan plan;
    plan.groups = {{kStaff, "Staff"}, {2, "Stranger"}};
    devsim::SimAddLibraryPersons(plan, kStaff, 8, kFirstPerson, 1);
    plan.persons.front().name = hostileName().toStdString();
    analytics.SetPlan(plan);
}

template <typename T = QWidget>
T* child(QWidget* page, const char* name)
{
    return page->findChild<T*>(QString::fromLatin1(name));
}

VNAttendance* openAttendance()
{
    return liveclient::openPageFromHome<VNAttendance>("m_pFaceAttendance", kWaitMs);
}

// Ticks channels 0 and 1 in the page's tree.
void tickBoth(VNAttendance* page, Live& live)
{
    auto* tree = child<QTreeView>(page, "treeView");
    tick(tree, live.channels.at(0));
    tick(tree, live.channels.at(1));
}

// Starts the client against a face device holding `plan`, opens the page from its home tile,
// ticks channels 0 and 1 in its tree and runs `road` on it.
void onAttendancePage(void (*plan)(devsim::CSimFaceAnalytics&), const std::function<void(Live&, VNAttendance*)>& road)
{
    liveclient::Options options;
    options.faceDevice = true;
    options.facePlan = plan;
    liveclient::Run run(options);
    QString error;
    ASSERT_TRUE(run.prepare(&error)) << error.toStdString();
    runClient(run, [&](Live& live) {
        VNAttendance* page = openAttendance();
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(faceSessionOpen()) << "no face session was opened";
        tickBoth(page, live);
        road(live, page);
    });
}

// Chooses "Staff" in the group chooser and waits for its first page of tiles; the chooser's
// rows in *rows.
void chooseStaff(VNAttendance* page, QStringList* rows = nullptr)
{
    child<QComboBox>(page, "m_pComBoxGroup")->setCurrentIndex(0);
    click(child<QAbstractButton>(page, "m_pBtnSelGroup"));
    auto* chooser = child<AlarmGrpWidget>(page, "AlarmAttendance");
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(liveclient::WaitUntil([&] { return chooser->isVisible(); }, kWaitMs));
    if (rows != nullptr) {
        for (QListWidgetItem* item : chooser->getItems()) *rows << item->text();
    }
    atttest::ClickRowCheckBox(chooser->findChild<QListWidget*>(QStringLiteral("m_pListAlarmGrp")), QStringLiteral("Staff"));
    QApplication::processEvents();
    auto* grid = child<vnAttendanceCompareWidget>(page, "m_pComparePic");
    ASSERT_TRUE(liveclient::WaitUntil([&] { return grid->picCount() == 6 && !waiting(); }, kWaitMs));
    chooser->hide();
}

// Ticks the first `count` tiles and unticks the others; returns the ticked persons.
QList<QJsonObject> tickTiles(VNAttendance* page, int count)
{
    auto* grid = child<vnAttendanceCompareWidget>(page, "m_pComparePic");
    const QList<vnAttendanceFaceImageWidget*> tiles = grid->tiles();
    for (int i = 0; i < tiles.size(); ++i) {
        auto* box = tiles.at(i)->findChild<QCheckBox*>();
        if (box != nullptr && box->isChecked() != (i < count)) click(box);
    }
    QList<QJsonObject> ticked;
    grid->getSelPic(ticked, true);
    return ticked;
}

// Types a date into a date edit of the rules panel, as the operator does: the year selected,
// the digits of year, month and day (each full section moves on to the next), then Return.
void typeDate(QDateEdit* edit, QDate date)
{
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Home);
    for (int i = 0; i < 4; ++i) QTest::keyClick(edit, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClicks(edit, date.toString(QStringLiteral("yyyyMMdd")));
    QTest::keyClick(edit, Qt::Key_Return);
}

// The period typed in the rules panel's pop-up.
void typePeriod(VNAttendance* page, QDate start, QDate end)
{
    click(child<QAbstractButton>(page, "m_pBtnPopUpTime"));
    typeDate(child<QDateEdit>(page, "m_pDateStart"), start);
    typeDate(child<QDateEdit>(page, "m_pDateEnd"), end);
    EXPECT_EQ(child<QDateEdit>(page, "m_pDateStart")->date(), start);
    EXPECT_EQ(child<QDateEdit>(page, "m_pDateEnd")->date(), end);
    if (QWidget* popup = QApplication::activePopupWidget()) QTest::keyClick(popup, Qt::Key_Escape);
}

void searchAndWait(VNAttendance* page)
{
    click(child<QAbstractButton>(page, "m_pBtnSearch"));
    // The page's own guard ends the longest wait.
    ASSERT_TRUE(liveclient::WaitUntil([&] { return !waiting(); }, VNAttendance::kWaitMs + kWaitMs));
}

QList<QJsonObject> sentOfType(devsim::CDevSim& sim, std::size_t from, const char* type)
{
    QList<QJsonObject> out;
    for (const QJsonObject& message : receivedSince(sim, from)) {
        if (typeOf(message) == QLatin1String(type)) out << message;
    }
    return out;
}

// The table row of the person of that name; -1 when none shows it.
int rowOf(const QString& name)
{
    VNAttendanceTableModel* model = Model_ServiceLocator::getAttendModel();
    for (int row = 0; row < model->itemCount(); ++row) {
        if (model->getAttendanceForIndex(row)->m_name == name) return row;
    }
    return -1;
}

// Role 257 of the row's day columns.
QList<int> ratings(int row)
{
    VNAttendanceTableModel* model = Model_ServiceLocator::getAttendModel();
    QList<int> out;
    for (int day = 0; day < model->dates().size(); ++day) {
        out << model->data(model->index(row, VNAttendanceTableModel::kFixedColumns + day),
                           VNAttendanceTableModel::kRatingRole).toInt();
    }
    return out;
}

QPoint cellCentre(QTableView* view, int row, int column)
{
    return view->visualRect(view->model()->index(row, column)).center();
}

// The road to a search: page 16, channels 0 and 1, the group chooser, two ticked tiles.
TEST(AttendanceClient, GroupChosenOnTickedChannelsIsSearchedForTheWeek)
{
    onAttendancePage(weekPlan, [&](Live& live, VNAttendance* page) {
        devsim::CDevSim& sim = live.run.sim();
        EXPECT_EQ(tickOf(live.channels.at(0), vnItemData::kRoleAttendanceCheck), Qt::Checked);
        EXPECT_EQ(tickOf(live.channels.at(1), vnItemData::kRoleAttendanceCheck), Qt::Checked);
        auto* name = child<VNFaceDevBtn>(page, "m_pWidDevName");
        ASSERT_NE(name, nullptr);
        EXPECT_TRUE(name->isVisible());

        const std::size_t before = sim.Faces().Received().size();
        QStringList rows;
        chooseStaff(page, &rows);
        EXPECT_TRUE(rows.contains(QStringLiteral("Staff")));
        EXPECT_FALSE(rows.contains(QStringLiteral("Stranger")));
        const QList<QJsonObject> idRequests = sentOfType(sim, before, "AI_getAddedFacesId");
        ASSERT_EQ(idRequests.size(), 1) << described(receivedSince(sim, before));
        EXPECT_EQ(dataOf(idRequests.front()).value("GrpId").toArray(), (QJsonArray{1}));
        EXPECT_EQ(child<QLabel>(page, "m_pLabPage")->text(), QStringLiteral("/2"));

        const QList<QJsonObject> ticked = tickTiles(page, 2);
        ASSERT_EQ(ticked.size(), 2);
        typePeriod(page, kMonday, kMonday.addDays(6));

        const std::size_t beforeSearch = sim.Faces().Received().size();
        searchAndWait(page);
        const QList<QJsonObject> searches = sentOfType(sim, beforeSearch, "AI_searchSnapedFaces");
        ASSERT_EQ(searches.size(), 1) << described(receivedSince(sim, beforeSearch));
        QJsonObject data = dataOf(searches.front());
        const QJsonArray persons = data.take(QStringLiteral("FaceInfo")).toArray();
        const QJsonObject expected{{"MsgId", "On_AttendanceSearch_VMS"}, {"StartTime", "2024-03-04 00:00:00"},
                                   {"EndTime", "2024-03-10 23:59:59"}, {"Chn", QJsonArray{0, 1}},
                                   {"Similarity", 70}, {"WithRecord", 1}, {"Engine", 0}, {"count", 2}};
        EXPECT_EQ(data, expected);
        ASSERT_EQ(persons.size(), 2);
        EXPECT_EQ(persons.at(0).toObject().value("Id").toVariant().toLongLong(),
                  ticked.at(0).value("Id").toVariant().toLongLong());
        EXPECT_EQ(persons.at(1).toObject().value("Id").toVariant().toLongLong(),
                  ticked.at(1).value("Id").toVariant().toLongLong());
    });
}

// After the search of persons 1 and 2: the rated table, the timeline's ten-second playback of
// Tuesday, the detail dialog of Monday and Tuesday, and the spreadsheet.
TEST(AttendanceClient, TheWeekIsRatedPlayedDetailedAndExported)
{
    onAttendancePage(weekPlan, [&](Live& live, VNAttendance* page) {
        devsim::CDevSim& sim = live.run.sim();
        chooseStaff(page);
        ASSERT_EQ(tickTiles(page, 2).size(), 2);
        typePeriod(page, kMonday, kMonday.addDays(6));
        searchAndWait(page);

        // Persons against days: the headers, the ratings and the counters.
        auto* view = child<QTableView>(page, "tableView");
        QStringList headers;
        for (int day = 0; day < 7; ++day) {
            headers << view->model()->headerData(VNAttendanceTableModel::kFixedColumns + day, Qt::Horizontal).toString();
            EXPECT_FALSE(view->isColumnHidden(VNAttendanceTableModel::kFixedColumns + day));
        }
        EXPECT_EQ(headers, (QStringList{"3.4", "3.5", "3.6", "3.7", "3.8", "3.9", "3.10"}));
        const int a = rowOf(QStringLiteral("Person 1"));
        const int b = rowOf(QStringLiteral("Person 2"));
        ASSERT_GE(a, 0);
        ASSERT_GE(b, 0);
        EXPECT_EQ(ratings(a), (QList<int>{1, 2, 4, 6, 8, 1, 1}));
        EXPECT_EQ(ratings(b), (QList<int>{8, 8, 8, 8, 8, 1, 1}));
        VNAttendanceTableModel* model = Model_ServiceLocator::getAttendModel();
        const VNAttendanceObj* personA = model->getAttendanceForIndex(a);
        EXPECT_EQ(std::make_tuple(personA->m_lateCount, personA->m_leaveEarlyCount, personA->m_absentCount),
                  std::make_tuple(2, 2, 1));
        EXPECT_EQ(model->getAttendanceForIndex(b)->m_absentCount, 5);
        shot(page, "attendance-01-table");

        // Row A draws the week on the timeline; a click on Tuesday's bar after noon plays the
        // departure snap's channel from the clicked time for 10 s.
        click(view->viewport(), cellCentre(view, a, 1));
        VNAttendanceTimeLine* line = child<VNAttendanceScroll>(page, "ChartAttendance")->timeLine();
        ASSERT_TRUE(liveclient::WaitUntil([&] { return line->days().value(1) == kMonday.addDays(1); }, kWaitMs));
        liveclient::Spin(300);  // the chart lays the filled timeline out
        int x = -1;
        QTime clicked;
        for (int probe = 0; probe < line->width() && x < 0; ++probe) {
            QTime at(0, 0, 0);
            if (line->GetCurTimeByPos(probe, at) && at >= QTime(12, 0)) {
                x = probe;
                clicked = at;
            }
        }
        ASSERT_GE(x, 0);
        const QDateTime from(kMonday.addDays(1), clicked, Qt::UTC);
        addRecording(sim, 1, {from.addSecs(-1), from.addSecs(1), from.addSecs(3), from.addSecs(5), from.addSecs(7)});
        const std::size_t openings = sim.Playback().Openings().size();
        const QPoint tuesday(x, line->rowHeight() + 2);
        QTest::mousePress(line, Qt::LeftButton, Qt::NoModifier, tuesday);
        QTest::mouseRelease(line, Qt::LeftButton, Qt::NoModifier, tuesday);
        ASSERT_TRUE(liveclient::WaitUntil([&] { return sim.Playback().Openings().size() > openings; }, kWaitMs));
        const devsim::SimPlaybackOpening opening = sim.Playback().Openings().back();
        EXPECT_EQ(opening.channel, 1u);
        EXPECT_EQ(dateTimeOf(opening.begin).toString(Qt::ISODate).toStdString(), from.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(dateTimeOf(opening.end).toString(Qt::ISODate).toStdString(),
                  from.addSecs(10).toString(Qt::ISODate).toStdString());
        shot(page, "attendance-02-playing");

        // Another row while it plays: refused, the timeline keeps person 1.
        markToast();
        click(view->viewport(), cellCentre(view, b, 1));
        EXPECT_TRUE(toastShows(LoadStringFromID(1377))) << lastToast().toStdString();
        EXPECT_EQ(line->personId(), kFirstPerson);
        // Ten seconds after it began the playback stops.
        EXPECT_TRUE(liveclient::WaitUntil([&] { return sim.Playback().RunningCount() == 0; }, kWaitMs));
        EXPECT_EQ(sim.Playback().Openings().size(), openings + 1);

        // The detail button: Monday on time both ways, then Tuesday late.
        QStringList monday, tuesdayState;
        int snapRows = -1;
        QString firstSnap;
        onDialog<VNAttendanceDetail>([&](Dialog_Base* frame) {
            auto* detail = qobject_cast<VNAttendanceDetail*>(frame->getMainWidget());
            auto text = [&](const char* name) { return child<QLineEdit>(detail, name)->text(); };
            monday = QStringList{text("m_pLineStateOn"), text("m_pLineTimeOn"), text("m_pLineStateOff"), text("m_pLineTimeOff")};
            auto* records = child<QTableView>(detail, "tableView");
            snapRows = records->model()->rowCount();
            for (int column = 0; column < records->model()->columnCount() && firstSnap.isEmpty(); ++column) {
                const QString cell = records->model()->index(0, column).data().toString();
                if (cell.startsWith(QLatin1String("2024-"))) firstSnap = cell;
            }
            click(child<QAbstractButton>(detail, "m_pBtnNextDay"));
            tuesdayState = QStringList{text("m_pLineStateOn"), text("m_pLineTimeOn")};
            frame->reject();
        });
        const QRect detailCell = view->visualRect(view->model()->index(a, 3));
        QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, detailCell.center());
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, detailCell.center());
        ASSERT_TRUE(liveclient::WaitUntil([&] { return !tuesdayState.isEmpty(); }, kWaitMs));
        EXPECT_EQ(monday.join('|').toStdString(), "Normal|08:00:00|Normal|18:00:00");
        EXPECT_EQ(snapRows, 2);
        EXPECT_EQ(firstSnap.toStdString(), "2024-03-04 08:00:00");
        EXPECT_EQ(tuesdayState.join('|').toStdString(), "Late|09:00:00");

        // The export names "att" in its save dialog and writes att.xlsx.
        vntest::ScratchDir folder("vn-att-export");
        const QString base = QString::fromStdString(folder.file("att"));
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) return;
            answer.stop();
            dialog->selectFile(base);
            static_cast<QDialog*>(dialog)->accept();
        });
        answer.start(10);
        liveclient::Spin(600);  // the table takes clicks again a moment after the detail closed
        click(child<QAbstractButton>(page, "m_pBtnExport"));
        ASSERT_TRUE(liveclient::WaitUntil([&] { return QFile::exists(base + ".xlsx"); }, kWaitMs));
        QString readError;
        const QList<QStringList> sheet = vntest::readXlsxRows(base + ".xlsx", &readError);
        ASSERT_EQ(sheet.size(), 3) << readError.toStdString();
        auto s = [](int id) { return LoadStringFromID(id); };
        EXPECT_EQ(sheet.at(0), (QStringList{s(157), s(761), s(1034), "03.04", "03.05", "03.06", "03.07", "03.08",
                                            "03.09", "03.10", s(1337), s(1338), s(1339)}));
        const QStringList rowA{"", "Person 1", "Staff", s(159), s(1337), s(1338), s(1337) + "/" + s(1338),
                               s(1339), s(159), s(159), "2", "2", "1"};
        const QStringList rowB{"", "Person 2", "Staff", s(1339), s(1339), s(1339), s(1339),
                               s(1339), s(159), s(159), "0", "0", "5"};
        EXPECT_EQ(sheet.at(a + 1).mid(1), rowA.mid(1));
        EXPECT_EQ(sheet.at(b + 1).mid(1), rowB.mid(1));
        EXPECT_EQ(sheet.at(1).value(0), QStringLiteral("1"));
        EXPECT_EQ(sheet.at(2).value(0), QStringLiteral("2"));
    });
}

// A first snap exactly at the on-duty time in the rules panel: Monday's cell reads "Normal"
// to assistive technology, and no late is counted.
TEST(AttendanceClient, ArrivalExactlyAtOnDutyReadsNormal)
{
    onAttendancePage(onTheDotPlan, [&](Live&, VNAttendance* page) {
        EXPECT_EQ(child<QTimeEdit>(page, "OnTime")->time(), QTime(8, 30));
        chooseStaff(page);
        ASSERT_EQ(tickTiles(page, 1).size(), 1);
        typePeriod(page, kMonday, kMonday);
        searchAndWait(page);

        auto* view = child<QTableView>(page, "tableView");
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(view);
        ASSERT_NE(table, nullptr);
        QAccessibleTableInterface* cells = table->tableInterface();
        ASSERT_NE(cells, nullptr);
        int row = -1;
        for (int r = 0; r < cells->rowCount() && row < 0; ++r) {
            QAccessibleInterface* name = cells->cellAt(r, 1);
            if (name != nullptr && name->text(QAccessible::Name) == QLatin1String("Person 1")) row = r;
        }
        ASSERT_GE(row, 0) << "no row reads Person 1";
        QAccessibleInterface* monday = cells->cellAt(row, VNAttendanceTableModel::kFixedColumns);
        ASSERT_NE(monday, nullptr);
        EXPECT_EQ(monday->text(QAccessible::Name).toStdString(), LoadStringFromID(159).toStdString());
        const int late = VNAttendanceTableModel::kFixedColumns + 1;  // one day searched
        EXPECT_EQ(cells->cellAt(row, late)->text(QAccessible::Name).toStdString(), "0");
        shot(page, "attendance-03-on-the-dot");
    });
}

// 250 matched snaps come in two batches and are rated once; the refusals of a search, and the
// ends of the device wait on a refused and on a silent search.
TEST(AttendanceClient, ManySnapsComeInBatchesAndRefusedSearchesSayWhy)
{
    onAttendancePage(manySnapsPlan, [&](Live& live, VNAttendance* page) {
        devsim::CDevSim& sim = live.run.sim();

        // No tile yet: nothing to search for.
        const std::size_t start = sim.Faces().Received().size();
        EXPECT_FALSE(child<QAbstractButton>(page, "m_pBtnSearch")->isEnabled());

        chooseStaff(page);
        ASSERT_EQ(tickTiles(page, 1).size(), 1);
        // 1 January to 1 February: more than 31 days.
        typePeriod(page, QDate(2024, 1, 1), QDate(2024, 2, 1));
        markToast();
        click(child<QAbstractButton>(page, "m_pBtnSearch"));
        EXPECT_TRUE(toastShows(LoadStringFromID(1349))) << lastToast().toStdString();
        EXPECT_TRUE(sentOfType(sim, start, "AI_searchSnapedFaces").isEmpty());

        typePeriod(page, kMonday, kMonday.addDays(6));
        std::size_t before = sim.Faces().Received().size();
        searchAndWait(page);
        QList<std::pair<int, int>> batches;
        for (const QJsonObject& fetch : sentOfType(sim, before, "AI_getSnapedFaces")) {
            batches << std::make_pair(dataOf(fetch).value("StartIndex").toInt(), dataOf(fetch).value("Count").toInt());
        }
        EXPECT_EQ(batches, (QList<std::pair<int, int>>{{0, 200}, {200, 50}}));
        const int a = rowOf(QStringLiteral("Person 1"));
        ASSERT_GE(a, 0);
        EXPECT_EQ(ratings(a), (QList<int>{4, 4, 4, 4, 4, 1, 1}));
        const VNAttendanceObj* person = Model_ServiceLocator::getAttendModel()->getAttendanceForIndex(a);
        EXPECT_EQ(std::make_tuple(person->m_lateCount, person->m_leaveEarlyCount, person->m_absentCount),
                  std::make_tuple(0, 5, 0));

        // A silent device: the wait ends at its guard (shortened for this search alone, so
        // that a loaded machine's slow searches above are not cut short), nothing more is asked.
        page->setWaitGuardMs(3000);
        sim.Faces().Silent("AI_searchSnapedFaces");
        before = sim.Faces().Received().size();
        QElapsedTimer waited;
        waited.start();
        click(child<QAbstractButton>(page, "m_pBtnSearch"));
        EXPECT_TRUE(liveclient::WaitUntil([&] { return !waiting(); }, kWaitMs));
        EXPECT_GE(waited.elapsed(), 2500);  // the guard, give or take its timer's slack
        EXPECT_EQ(sentOfType(sim, before, "AI_searchSnapedFaces").size(), 1) << described(receivedSince(sim, before));
        EXPECT_TRUE(sentOfType(sim, before, "AI_getSnapedFaces").isEmpty()) << described(receivedSince(sim, before));
        sim.Faces().Silent("AI_searchSnapedFaces", false);
        page->setWaitGuardMs(VNAttendance::kWaitMs);

        // A refused search: its toast, and the wait ends. (Its answer still carries the matches,
        // which the device's engine goes on fetching.)
        sim.Faces().StatusFail("AI_searchSnapedFaces");
        markToast();
        click(child<QAbstractButton>(page, "m_pBtnSearch"));
        EXPECT_TRUE(toastShows(LoadStringFromID(229))) << lastToast().toStdString();
        EXPECT_TRUE(liveclient::WaitUntil([&] { return !waiting(); }, kWaitMs));
        sim.Faces().StatusFail("AI_searchSnapedFaces", false);

        // Both channels unticked: the device and its tiles go, and with them the search.
        tickBoth(page, live);
        EXPECT_FALSE(child<QAbstractButton>(page, "m_pBtnSearch")->isEnabled());
        EXPECT_EQ(child<vnAttendanceCompareWidget>(page, "m_pComparePic")->picCount(), 0);
    });
}

// The walk ends after the second batch, which brings nothing new; the table rates the first
// batch's 200 snaps (Monday to Thursday), each once.
TEST(AttendanceClient, AWalkEndsAtTheFirstBatchThatBringsNothingNew)
{
    onAttendancePage(stuckManySnapsPlan, [&](Live& live, VNAttendance* page) {
        devsim::CDevSim& sim = live.run.sim();
        chooseStaff(page);
        ASSERT_EQ(tickTiles(page, 1).size(), 1);
        typePeriod(page, kMonday, kMonday.addDays(6));
        const std::size_t before = sim.Faces().Received().size();
        searchAndWait(page);
        QList<std::pair<int, int>> batches;
        for (const QJsonObject& fetch : sentOfType(sim, before, "AI_getSnapedFaces")) {
            batches << std::make_pair(dataOf(fetch).value("StartIndex").toInt(), dataOf(fetch).value("Count").toInt());
        }
        EXPECT_EQ(batches, (QList<std::pair<int, int>>{{0, 200}, {200, 200}}));
        const int a = rowOf(QStringLiteral("Person 1"));
        ASSERT_GE(a, 0);
        EXPECT_EQ(Model_ServiceLocator::getAttendModel()->getAttendanceForIndex(a)->m_records.size(), 200);
        EXPECT_EQ(ratings(a), (QList<int>{4, 4, 4, 4, 8, 1, 1}));
    });
}

// A person named "<b>x</b><img src=\"file://...\">": the tile's tool tip reads the name as
// the device sent it, and hovering the tile shows it without the client opening the file.
TEST(AttendanceClient, AToolTipShowsAMarkupNameAsSentAndOpensNoFile)
{
    vntest::ScratchDir folder("vn-att-tip");
    g_pointedAt = folder.file("probe.png");
    {
        QFile picture(QString::fromStdString(g_pointedAt));
        ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
        picture.write(QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg=="));
    }
    FileOpenWatch watch(QString::fromStdString(g_pointedAt));
    ASSERT_TRUE(watch.valid());
    onAttendancePage(hostileNamePlan, [&](Live&, VNAttendance* page) {
        chooseStaff(page);
        vnAttendanceFaceImageWidget* tile = nullptr;
        for (vnAttendanceFaceImageWidget* candidate : child<vnAttendanceCompareWidget>(page, "m_pComparePic")->tiles()) {
            if (candidate->getTitleText() == hostileName()) tile = candidate;
        }
        ASSERT_NE(tile, nullptr) << "no tile is titled with the name as sent";
        EXPECT_EQ(untrustednames::ShownToolTip(tile->toolTip()), hostileName());
        // The operator's hover.
        QTest::mouseMove(tile);
        const QPoint centre = tile->rect().center();
        QHelpEvent hover(QEvent::ToolTip, centre, tile->mapToGlobal(centre));
        QApplication::sendEvent(tile, &hover);
        EXPECT_TRUE(liveclient::WaitUntil([] { return QToolTip::isVisible(); }, kWaitMs));
        EXPECT_EQ(QToolTip::text(), tile->toolTip());
        EXPECT_FALSE(watch.opened()) << "the client opened the file the name points at";
        QToolTip::hideText();
    });
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    liveview_client::setArguments(argc, argv);
    return RUN_ALL_TESTS();
}
