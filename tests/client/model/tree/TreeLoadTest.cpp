// The start-up load through the database worker: the group and channel loaders fill the
// tree model's maps, the load events copy them, and the build shows the stored rows.

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>

#include "QDataBaseEvent.h"
#include "TablesTestSupport.h"
#include "TreeTestSupport.h"
#include "Model_ServiceLocator.h"
#include "TableViewSortProxy.h"
#include "vnDevTableModel.h"

#include <QSignalSpy>
#include <QStandardItemModel>

using namespace tabletest;
using treetest::Shape;

class TreeLoadTest : public TablesTest
{
};

namespace {

// Loads the stored groups and channels as the service locator does with the load events
// and builds the tree.
bool LoadStored(vnTreeModel& model)
{
    EventLog locator;
    locator.onEvent = [&](const QDataBaseEvent& e) {
        if (e.operation() != 3) return;
        if (int(e.type()) == 1031) model.copyGroupData(model.m_groupMap, true);
        if (int(e.type()) == 1032) model.copyChannelData();
    };
    model.InitData(&locator);
    if (!locator.waitFor(2)) return false;
    for (const SeenEvent& e : locator.events) EXPECT_TRUE(e.ok) << e.type;
    model.initModel();
    return true;
}

void Store(const QList<QVariantList>& groups, const QList<QVariantList>& channels)
{
    for (const QVariantList& g : groups) {
        ASSERT_TRUE(Exec(QStringLiteral("INSERT INTO TGroup(ID, Name, parentID) VALUES (?, ?, ?)"), g));
    }
    for (const QVariantList& c : channels) {
        ASSERT_TRUE(Exec(QStringLiteral("INSERT INTO TGroupChannel(ID, Name, GroupID, DeviceID, NO, StreamType, "
                                        "Reserve2) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                         c));
    }
}

}  // namespace

TEST_F(TreeLoadTest, StoredGroupsAndChannelsBuildTheTree)
{
    // The template holds the top group (ID 1). Groups 5 "b" and 3 "a" below it, 7 "c" below
    // b; 11 is its own parent and 12, 13 parent each other. Names carry quotes and "%1".
    const QList<QVariantList> groups = {{5, "b", 1}, {3, "a", 1}, {7, "c", 5}, {11, "self", 11},
                                        {12, "p", 13}, {13, "q", 12}, {9, "O'Neil %1", 1}};
    const QList<QVariantList> channels = {{40, "ch40", 7, 100, 1, 1, 0}, {30, "ch30", 7, 100, 0, 1, 1},
                                          {31, "ch31", 3, 101, 0, 2, 0}, {32, "ch32", 12, 101, 1, 2, 0},
                                          {33, "ch33", 88, 101, 2, 2, 0}};
    Store(groups, channels);

    vnTreeModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_TRUE(LoadStored(model));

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

// The group page's drags store the node's new group or parent and move it: a channel onto a
// group goes first, onto a channel right after it, a group onto a group to its sorted place.
// A drag the database refuses leaves node and tree as they were.
TEST_F(TreeLoadTest, DragsStoreTheNewPlaceAndMoveTheNode)
{
    Store({{5, "b", 1}, {3, "a", 1}}, {{30, "x", 3, 100, 0, 1, 0}, {31, "y", 3, 100, 1, 1, 0}, {32, "z", 5, 101, 0, 1, 0}});
    vnTreeModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_TRUE(LoadStored(model));
    ASSERT_EQ(Shape(model), "Root(a(x y) b(z))");
    auto at = [&](quint64 id, bool group) {
        return model.indexFromObject(group ? static_cast<vnItemData*>(model.getGroupByGrpID(id)) : model.getChForID(id));
    };
    auto storedGroupOf = [](quint64 ch) { return Select(QStringLiteral("SELECT GroupID FROM TGroupChannel WHERE ID = ?"), {ch}).value(0).value(0).toULongLong(); };

    model.dragItemRes(at(32, false), at(30, false));
    EXPECT_EQ(Shape(model), "Root(a(x z y) b)");
    EXPECT_EQ(storedGroupOf(32), 3u);
    model.dragItemRes(at(30, false), at(32, false));
    EXPECT_EQ(Shape(model), "Root(a(z x y) b)") << "within its own group";
    model.dragItemRes(at(31, false), at(5, true));
    EXPECT_EQ(Shape(model), "Root(a(z x) b(y))");
    EXPECT_EQ(storedGroupOf(31), 5u);
    model.dragInModRes(at(5, true), at(3, true));
    EXPECT_EQ(Shape(model), "Root(a(b(y) z x))");
    EXPECT_EQ(Select(QStringLiteral("SELECT parentID FROM TGroup WHERE ID = 5")).value(0).value(0).toULongLong(), 3u);
    model.dragInModRes(at(30, false), at(5, true));
    EXPECT_EQ(Shape(model), "Root(a(b(y x) z))") << "after the channels of equal sort key";

    // A database that refuses the change: nothing moves and the node keeps its group.
    ASSERT_TRUE(Exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON TGroupChannel BEGIN SELECT RAISE(ABORT, 'no'); END")));
    model.dragItemRes(at(32, false), at(5, true));
    EXPECT_EQ(Shape(model), "Root(a(b(y x) z))");
    EXPECT_EQ(model.getChForID(32)->m_nGroupID, 3u);
    ASSERT_TRUE(Exec(QStringLiteral("DROP TRIGGER refuse")));
}

// The group page's channel table: header state, checks through the proxy, deletion of the
// checked rows in one job, and rows leaving with the channels of a deleted device.
TEST_F(TreeLoadTest, TheChannelTableDeletesItsCheckedRowsAndFollowsTheTree)
{
    Store({{3, "a", 1}}, {{30, "x", 3, 100, 0, 1, 0}, {31, "y", 3, 100, 1, 1, 0}, {32, "z", 3, 101, 0, 1, 0}});
    vnTreeModel model;
    Model_ServiceLocator::vn_treeModel = &model;
    ASSERT_TRUE(LoadStored(model));
    vnDevTableModel* table = vnDevTableModel::getDevTableModel();
    ASSERT_NE(table, nullptr);
    QAbstractItemModel* proxy = table->getTableModel();
    qRegisterMetaType<Qt::CheckState>();
    QSignalSpy header(table, &vnDevTableModel::dataChangeToheader);
    table->updataChannelInfo({model.getChForID(30), model.getChForID(31), model.getChForID(32)});
    EventLog receiver;
    EXPECT_FALSE(table->deleteChannelsInfo(&receiver)) << "nothing checked: nothing queued";
    const struct {
        int row;
        int value;
        int header;
    } checks[] = {{0, 2, 1}, {1, 1, 1}, {1, 2, 1}, {2, 2, 2}, {2, 0, 1}};
    for (const auto& c : checks) {
        EXPECT_TRUE(proxy->setData(proxy->index(c.row, 0), c.value, Qt::CheckStateRole));
        ASSERT_FALSE(header.isEmpty());
        EXPECT_EQ(header.takeLast().at(0).value<Qt::CheckState>(), Qt::CheckState(c.header)) << c.row << c.value;
    }
    EXPECT_TRUE(table->deleteChannelsInfo(&receiver));
    ASSERT_TRUE(receiver.waitFor(1));
    EXPECT_EQ(receiver.events[0].type, 1032);
    EXPECT_EQ(receiver.events[0].operation, 2);
    EXPECT_EQ(table->rowCount(), 1);
    EXPECT_EQ(model.getChForID(30), nullptr);
    EXPECT_EQ(model.getChForID(31), nullptr);
    EXPECT_EQ(Select(QStringLiteral("SELECT ID FROM TGroupChannel")), (QList<QVariantList>{{32}}));

    // The device's channels leave the table with the device.
    QList<quint64> deleted;
    model.delChnByDevID(101, deleted);
    EXPECT_EQ(table->rowCount(), 0);
    EXPECT_EQ(deleted, (QList<quint64>{32}));
    table->updataChannelInfo({});
    Model_ServiceLocator::vn_treeModel = nullptr;
}

// The table's sort proxy: numbers by value, text in the locale's order, and cells without a
// display value keep their order.
TEST(TableViewSortProxy, SortsByTheTypeOfTheValues)
{
    QStandardItemModel source;
    const QList<QVariant> values = {10, 9, 100, QStringLiteral("b"), QStringLiteral("a"), QVariant()};
    for (int i = 0; i < values.size(); ++i) {
        auto* item = new QStandardItem;
        item->setData(values[i], Qt::DisplayRole);
        item->setData(i, Qt::UserRole);
        source.appendRow(item);
    }
    TableViewSortProxy proxy;
    proxy.setSourceModel(&source);
    proxy.sort(0);
    QList<int> order;
    for (int r = 0; r < proxy.rowCount(); ++r) order << proxy.index(r, 0).data(Qt::UserRole).toInt();
    // Numbers ahead of each other by value; the texts compare among themselves and with the
    // numbers as text.
    EXPECT_LT(order.indexOf(1), order.indexOf(0));
    EXPECT_LT(order.indexOf(0), order.indexOf(2));
    EXPECT_LT(order.indexOf(4), order.indexOf(3));
    EXPECT_TRUE(TableViewSortProxy::compareVariant(false, true));
    EXPECT_FALSE(TableViewSortProxy::compareVariant(QStringLiteral("a"), QStringLiteral("b")));
}
