// The attendance page in the whole client against the device simulator's face analytics. The
// simulated recorder offers face requests and holds group "Staff" (8 persons) and "Stranger".
// The operator opens the page from its home tile, ticks channels 0 and 1 in the page's tree,
// chooses "Staff" in the group chooser, leaves two tiles ticked, sets the week of Monday
// 2024-03-04 in the rules panel and searches; the test reads what the device received. Each
// test starts its own client, so each runs in a process of its own. Needs an X display with
// OpenGL (Xvfb).

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QJsonArray>
#include <QLabel>
#include <QListWidget>
#include <QStyle>
#include <QStyleOptionViewItem>

#include "AlarmGrpWidget.h"
#include "AttendanceListClick.h"
#include "FaceClientSupport.h"
#include "VNAttendance.h"
#include "VNFaceDevBtn.h"
#include "vnAttendanceCompareWidget.h"
#include "vnAttendanceFaceImageWidget.h"
#include "vnItemData.h"

namespace {

using namespace liveview_client;
using namespace faceclient;

constexpr qint64 kStaff = 1;
constexpr qint64 kFirstPerson = 100;

void attendancePlan(devsim::CSimFaceAnalytics& analytics)
{
    devsim::SimFacePlan plan;
    plan.groups = {{kStaff, "Staff"}, {2, "Stranger"}};
    devsim::SimAddLibraryPersons(plan, kStaff, 8, kFirstPerson, 1);
    plan.faces.push_back(devsim::SimSnapAt(5001, 0, 1, "2024-03-04 08:00:00"));
    plan.faces.push_back(devsim::SimSnapAt(5002, 1, 1, "2024-03-04 18:00:00"));
    analytics.SetPlan(plan);
}

VNAttendance* openAttendance()
{
    VNHomepage* home = Model_ServiceLocator::m_hMainWnd->homePage();
    VNTab* homeTab = home != nullptr ? tabOf(home) : nullptr;
    if (homeTab == nullptr) return nullptr;
    QTest::mouseClick(homeTab, Qt::LeftButton);
    if (!liveclient::WaitUntil([&] { return home->isVisible(); }, kWaitMs)) return nullptr;
    auto* tile = home->findChild<HomeToolButton*>(QStringLiteral("m_pFaceAttendance"));
    if (tile == nullptr || !tile->isVisible()) return nullptr;
    QTest::mouseClick(tile, Qt::LeftButton);
    return liveclient::WaitForShown<VNAttendance>(kWaitMs);
}

// The road to a search: page 16, channels 0 and 1, the group chooser, two ticked tiles.
TEST(AttendanceClient, GroupChosenOnTickedChannelsIsSearchedForTheWeek)
{
    liveclient::Options options;
    options.faceDevice = true;
    options.facePlan = attendancePlan;
    liveclient::Run run(options);
    QString error;
    ASSERT_TRUE(run.prepare(&error)) << error.toStdString();
    runClient(run, [&](Live& live) {
        devsim::CDevSim& sim = live.run.sim();
        VNAttendance* page = openAttendance();
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(faceSessionOpen()) << "no face session was opened";
        auto* tree = page->findChild<QTreeView*>(QStringLiteral("treeView"));
        tick(tree, live.channels.at(0));
        tick(tree, live.channels.at(1));
        EXPECT_EQ(tickOf(live.channels.at(0), vnItemData::kRoleAttendanceCheck), Qt::Checked);
        EXPECT_EQ(tickOf(live.channels.at(1), vnItemData::kRoleAttendanceCheck), Qt::Checked);
        auto* name = page->findChild<VNFaceDevBtn*>(QStringLiteral("m_pWidDevName"));
        ASSERT_NE(name, nullptr);
        EXPECT_TRUE(name->isVisible());

        const std::size_t before = sim.Faces().Received().size();
        page->findChild<QComboBox*>(QStringLiteral("m_pComBoxGroup"))->setCurrentIndex(0);
        click(page->findChild<QAbstractButton*>(QStringLiteral("m_pBtnSelGroup")));
        auto* chooser = page->findChild<AlarmGrpWidget*>(QStringLiteral("AlarmAttendance"));
        ASSERT_NE(chooser, nullptr);
        ASSERT_TRUE(liveclient::WaitUntil([&] { return chooser->isVisible(); }, kWaitMs));
        QStringList rows;
        for (QListWidgetItem* item : chooser->getItems()) rows << item->text();
        EXPECT_TRUE(rows.contains(QStringLiteral("Staff")));
        EXPECT_FALSE(rows.contains(QStringLiteral("Stranger")));
        atttest::ClickRowCheckBox(chooser->findChild<QListWidget*>(QStringLiteral("m_pListAlarmGrp")), QStringLiteral("Staff"));
        QApplication::processEvents();
        auto* grid = page->findChild<vnAttendanceCompareWidget*>(QStringLiteral("m_pComparePic"));
        ASSERT_TRUE(liveclient::WaitUntil([&] { return grid->picCount() == 6 && !waiting(); }, kWaitMs));
        QList<QJsonObject> idRequests;
        for (const QJsonObject& message : receivedSince(sim, before)) {
            if (typeOf(message) == QLatin1String("AI_getAddedFacesId")) idRequests << message;
        }
        ASSERT_EQ(idRequests.size(), 1) << described(receivedSince(sim, before));
        EXPECT_EQ(dataOf(idRequests.front()).value("GrpId").toArray(), (QJsonArray{1}));
        EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("m_pLabPage"))->text(), QStringLiteral("/2"));
        chooser->hide();

        // Tiles 1 and 2 ticked, the others not.
        const QList<vnAttendanceFaceImageWidget*> tiles = grid->tiles();
        for (int i = 0; i < tiles.size(); ++i) {
            auto* box = tiles.at(i)->findChild<QCheckBox*>();
            ASSERT_NE(box, nullptr);
            if (box->isChecked() != (i < 2)) click(box);
        }
        QList<QJsonObject> ticked;
        grid->getSelPic(ticked, true);
        ASSERT_EQ(ticked.size(), 2);

        click(page->findChild<QAbstractButton*>(QStringLiteral("m_pBtnPopUpTime")));
        page->findChild<QDateEdit*>(QStringLiteral("m_pDateStart"))->setDate(QDate(2024, 3, 4));
        page->findChild<QDateEdit*>(QStringLiteral("m_pDateEnd"))->setDate(QDate(2024, 3, 10));
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);

        const std::size_t beforeSearch = sim.Faces().Received().size();
        click(page->findChild<QAbstractButton*>(QStringLiteral("m_pBtnSearch")));
        ASSERT_TRUE(liveclient::WaitUntil([&] { return !waiting(); }, kWaitMs));
        QList<QJsonObject> searches;
        for (const QJsonObject& message : receivedSince(sim, beforeSearch)) {
            if (typeOf(message) == QLatin1String("AI_searchSnapedFaces")) searches << message;
        }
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

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    liveview_client::setArguments(argc, argv);
    return RUN_ALL_TESTS();
}
