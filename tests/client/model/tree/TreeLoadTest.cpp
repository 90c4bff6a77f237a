// The start-up load through the database worker: the group and channel loaders fill the
// tree model's maps, the load events copy them, and the build shows the stored rows.

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>

#include "QDataBaseEvent.h"
#include "TablesTestSupport.h"
#include "TreeTestSupport.h"

using namespace tabletest;
using treetest::Shape;

class TreeLoadTest : public TablesTest
{
};

TEST_F(TreeLoadTest, StoredGroupsAndChannelsBuildTheTree)
{
    // The template holds the top group (ID 1). Groups 5 "b" and 3 "a" below it, 7 "c" below
    // b; 11 is its own parent and 12, 13 parent each other. Names carry quotes and "%1".
    const QList<QVariantList> groups = {{5, "b", 1}, {3, "a", 1}, {7, "c", 5}, {11, "self", 11},
                                        {12, "p", 13}, {13, "q", 12}, {9, "O'Neil %1", 1}};
    for (const QVariantList& g : groups) {
        ASSERT_TRUE(Exec(QStringLiteral("INSERT INTO TGroup(ID, Name, parentID) VALUES (?, ?, ?)"), g));
    }
    const QList<QVariantList> channels = {{40, "ch40", 7, 100, 1, 1, 0}, {30, "ch30", 7, 100, 0, 1, 1},
                                          {31, "ch31", 3, 101, 0, 2, 0}, {32, "ch32", 12, 101, 1, 2, 0},
                                          {33, "ch33", 88, 101, 2, 2, 0}};
    for (const QVariantList& c : channels) {
        ASSERT_TRUE(Exec(QStringLiteral("INSERT INTO TGroupChannel(ID, Name, GroupID, DeviceID, NO, StreamType, "
                                        "Reserve2) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                         c));
    }

    vnTreeModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EventLog locator;
    // What the service locator does with the load events.
    locator.onEvent = [&](const QDataBaseEvent& e) {
        if (e.operation() != 3) return;
        if (int(e.type()) == 1031) model.copyGroupData(model.m_groupMap, true);
        if (int(e.type()) == 1032) model.copyChannelData();
    };
    model.InitData(&locator);
    ASSERT_TRUE(locator.waitFor(2));
    for (const SeenEvent& e : locator.events) EXPECT_TRUE(e.ok) << e.type;
    model.initModel();

    EXPECT_EQ(Shape(model), "Root(O'Neil %1 a(ch31) b(c(ch30 ch40)))");
    EXPECT_EQ(model.getGroupByGrpID(11)->parent(), nullptr);
    EXPECT_EQ(model.getGroupByGrpID(12)->parent(), nullptr);
    vnChannelData* ch30 = model.getChForID(30);
    ASSERT_NE(ch30, nullptr);
    EXPECT_EQ(ch30->m_nBallType, 1);
    EXPECT_EQ(ch30->m_nDeviceID, 100u);
    EXPECT_EQ(model.getChForID(33)->parent(), nullptr) << "its group is not stored";
    QList<vnChannelData*> ofDevice;
    model.getChsForDev(101, ofDevice, -1);
    EXPECT_EQ(ofDevice.size(), 3);
}
