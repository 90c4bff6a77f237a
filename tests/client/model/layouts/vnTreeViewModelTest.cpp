// The view tree's table and model: rows stored and read back, the tree built from any rows
// (missing parents, loops, 64-bit IDs), the name list and the model's updates.

#include <QAbstractItemModelTester>
#include <QVariant>

#include <memory>

#include "VNTreeViewTable.h"
#include "ViewTreeText.h"
#include "ViewsTestSupport.h"
#include "WorkerQueries.h"
#include "vnTreeItem.h"
#include "vnTreeViewModel.h"

using namespace tabletest;
using namespace viewtest;

namespace {

class vnTreeViewModelTest : public ViewsTest
{
};

struct GroupRow {
    qint64 id;
    qint64 parent;
    const char* name;
    int type;
};

void InsertRows(const QList<GroupRow>& rows)
{
    for (const GroupRow& r : rows) {
        ASSERT_TRUE(Exec(QStringLiteral("INSERT INTO TTreeGroup(ID,Name,ParentID,ScreenIndex,type) VALUES(?,?,?,0,?)"),
                         {r.id, QString::fromLatin1(r.name), r.parent, r.type}));
    }
}

QStringList Names(vnTreeViewModel& model)
{
    QStringList out;
    for (const auto& r : model.nameList()) {
        out << QStringLiteral("%1@%2").arg(r->m_strName).arg(r->m_nParentID);
    }
    return out;
}

std::unique_ptr<vnTreeItem> ViewNode(const QString& name, qint64 parent, const QMap<qint64, ViewChInfo>& chs)
{
    auto node = std::make_unique<vnTreeItem>();
    node->m_strName = name;
    node->m_nParentID = parent;
    node->m_nLayoutIndex = 4;
    node->m_chMap = chs;
    return node;
}

// A node and its channels stored and read back are the same; names are values, not SQL;
// a ParentID above 2^31 keeps all its bits.
TEST_F(vnTreeViewModelTest, TableRoundTrip)
{
    const qint64 bigParent = (qint64(1) << 33) + 7;
    auto node = ViewNode(QStringLiteral("it's"), bigParent, Channels({{0, 3, 1}, {9, 4, 0}}));
    VNTreeViewTable table;
    ASSERT_TRUE(table.addTreeGroup(*node));
    ASSERT_GT(node->m_nID, 0);
    ASSERT_TRUE(table.addTreeViewChs(*node));
    node->m_strPath = QStringLiteral("p/q");
    ASSERT_TRUE(table.modTreeGroup(*node));

    QList<vnTreeItem*> rows = table.getTreegroup();
    ASSERT_EQ(rows.size(), 2);
    const vnTreeItem* read = rows[0]->m_nID == node->m_nID ? rows[0] : rows[1];
    EXPECT_EQ(read->m_strName, node->m_strName);
    EXPECT_EQ(read->m_nParentID, bigParent);
    EXPECT_EQ(read->m_strPath, QStringLiteral("p/q"));
    EXPECT_EQ(read->m_nLayoutIndex, 4);
    EXPECT_EQ(read->m_nType, vnTreeItem::kTypeView);
    EXPECT_EQ(read->parent(), nullptr);
    qDeleteAll(rows);

    QMap<qint64, ViewChInfo> chs;
    table.getTreeViewChs(chs, node->m_nID);
    EXPECT_EQ(chs, node->m_chMap);
    VNTreeViewTable::ChannelsByNode all;
    ASSERT_TRUE(table.getAllTreeViewChs(all));
    EXPECT_EQ(all.size(), 1);
    EXPECT_EQ(all.value(node->m_nID), node->m_chMap);

    node->m_chMap = Channels({{2, 8, 2}});
    ASSERT_TRUE(table.modTreeViewChs(*node));
    table.getTreeViewChs(chs, node->m_nID);
    EXPECT_EQ(chs, node->m_chMap);
    node->m_chMap.clear();
    EXPECT_TRUE(table.modTreeViewChs(*node));
    table.getTreeViewChs(chs, node->m_nID);
    EXPECT_TRUE(chs.isEmpty());
}

// A view's row and channels are stored, replaced and their channels replaced all or
// nothing: a refused channel insert leaves no new view, and keeps a changed view as it was.
TEST_F(vnTreeViewModelTest, ViewWritesAreAllOrNothing)
{
    const QString refuse = QStringLiteral("CREATE TRIGGER test_refuse BEFORE INSERT ON TTreeChannel WHEN NEW.ChID = 4 "
                                          "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // The stored rows as "Name/ScreenIndex,... | GroupID:ChID,...".
    const auto rows = [] {
        return Select(QStringLiteral("SELECT coalesce((SELECT group_concat(Name || '/' || ScreenIndex) FROM TTreeGroup), '') "
                                     "|| ' | ' || coalesce((SELECT group_concat(GroupID || ':' || ChID) FROM TTreeChannel), '')"))
            .value(0)
            .value(0)
            .toString();
    };
    VNTreeViewTable table;
    auto refused = ViewNode(QStringLiteral("No"), 1, Channels({{0, 3, 1}, {9, 4, 0}}));
    ASSERT_TRUE(Exec(refuse));
    EXPECT_FALSE(table.addTreeView(*refused));
    EXPECT_EQ(refused->m_nID, 0);
    ASSERT_TRUE(Exec(QStringLiteral("DROP TRIGGER test_refuse")));
    EXPECT_EQ(rows(), QStringLiteral("Views/0 | "));

    auto node = ViewNode(QStringLiteral("Yes"), 1, Channels({{0, 3, 1}}));
    ASSERT_TRUE(table.addTreeView(*node));
    ASSERT_GT(node->m_nID, 0);
    const QString id = QString::number(node->m_nID);
    const QString stored = QStringLiteral("Views/0,Yes/4 | %1:3").arg(id);
    EXPECT_EQ(rows(), stored);

    ASSERT_TRUE(Exec(refuse));
    node->m_strName = QStringLiteral("Changed");
    node->m_nLayoutIndex = 7;
    node->m_chMap = Channels({{1, 5, 0}, {2, 4, 0}});
    EXPECT_FALSE(table.modTreeView(*node));
    EXPECT_FALSE(table.modTreeViewChs(*node));
    EXPECT_EQ(rows(), stored);
    ASSERT_TRUE(Exec(QStringLiteral("DROP TRIGGER test_refuse")));
    EXPECT_TRUE(table.modTreeView(*node));
    EXPECT_EQ(rows(), QStringLiteral("Views/0,Changed/7 | %1:5,%1:4").arg(id));
}

// Deleting a group takes the rows of everything below it and their channels, even along a
// looping chain, and leaves its siblings.
TEST_F(vnTreeViewModelTest, DeleteTakesTheSubtree)
{
    InsertRows({{2, 1, "Floor", 1}, {3, 2, "Sub", 1}, {4, 3, "Deep", 0}, {5, 1, "Other", 0},
                {6, 7, "LoopA", 1}, {7, 6, "LoopB", 1}});
    ASSERT_TRUE(Exec(QStringLiteral("INSERT INTO TTreeChannel(GroupID,ChID,VideoIndex,ChStream) VALUES (4,1,0,0),(5,1,0,0)")));
    VNTreeViewTable table;
    EXPECT_TRUE(table.delTreeGroup(2));
    EXPECT_TRUE(table.delTreeGroup(6));
    const QList<QVariantList> left = Select(QStringLiteral("SELECT ID FROM TTreeGroup ORDER BY ID"));
    ASSERT_EQ(left.size(), 2);
    EXPECT_EQ(left[0].value(0).toLongLong(), 1);
    EXPECT_EQ(left[1].value(0).toLongLong(), 5);
    EXPECT_EQ(Count(QStringLiteral("TTreeChannel")), 1);
}

// The shown tree for row sets with missing parents, loops and IDs beyond 32 bits: those
// rows stay unshown, yet every name is in the name list.
TEST_F(vnTreeViewModelTest, TreeFromRows)
{
    const qint64 big = (qint64(1) << 32) + 2;
    struct Case {
        const char* what;
        QList<GroupRow> rows;
        const char* shown;
    };
    const Case cases[] = {
        {"only the top group", {}, "Views"},
        {"nested", {{2, 1, "A", 1}, {3, 1, "B", 1}, {4, 3, "V", 0}}, "Views(A,B(V))"},
        {"child listed before parent", {{5, 6, "Late", 0}, {6, 1, "G", 1}}, "Views(G(Late))"},
        {"missing parent", {{2, 1, "A", 0}, {3, 99, "Orphan", 0}}, "Views(A)"},
        {"own parent", {{2, 2, "Self", 1}}, "Views"},
        {"two-node loop", {{2, 3, "L1", 1}, {3, 2, "L2", 1}, {4, 1, "Ok", 0}}, "Views(Ok)"},
        {"loop through a shown node's ID", {{2, 1, "G", 1}, {3, 4, "X", 1}, {4, 3, "Y", 1}}, "Views(G)"},
        {"64-bit parent", {{big, 1, "Big", 1}, {big + 1, big, "Inner", 0}}, "Views(Big(Inner))"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ViewsTest::SetUp();
        InsertRows(c.rows);
        int destroyed = 0;
        {
            vnTreeViewModel model;
            QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
            EXPECT_EQ(TreeText(model, QModelIndex()), QString::fromLatin1(c.shown));
            EXPECT_EQ(model.nameList().size(), c.rows.size() + 1);
            EXPECT_EQ(model.itemList().size(), c.rows.size() + 1);
            for (vnTreeItem* node : model.itemList()) {
                QObject::connect(node, &QObject::destroyed, [&destroyed] { ++destroyed; });
            }
        }
        // Every node is owned once, loops or not: the model's end destroys each exactly once.
        EXPECT_EQ(destroyed, c.rows.size() + 1);
    }
}

// The model reads channels with their nodes; an empty table gives an empty tree and names.
TEST_F(vnTreeViewModelTest, LoadsChannelsAndEmptyTable)
{
    InsertRows({{2, 1, "V", 0}});
    ASSERT_TRUE(Exec(QStringLiteral("INSERT INTO TTreeChannel(GroupID,ChID,VideoIndex,ChStream) VALUES "
                                    "(2,5,1,1),(2,6,1,0),(2,7,-3,2)")));
    {
        vnTreeViewModel model;
        const vnTreeItem* view = model.rootItem()->child(0)->child(0);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->m_chMap, Channels({{1, 6, 0}, {-3, 7, 2}}));
        EXPECT_TRUE(model.rootItem()->child(0)->m_chMap.isEmpty());
    }
    ASSERT_TRUE(Exec(QStringLiteral("DELETE FROM TTreeGroup")));
    vnTreeViewModel empty;
    EXPECT_EQ(empty.rowCount(), 0);
    EXPECT_TRUE(empty.nameList().isEmpty());
}

// Added, changed and deleted nodes show at once; names leave the list by parent and name.
TEST_F(vnTreeViewModelTest, UpdatesAndNames)
{
    InsertRows({{2, 1, "Floor", 1}, {3, 2, "A", 0}, {4, 2, "B", 0}, {5, 1, "C", 0}});
    vnTreeViewModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(TreeText(model, QModelIndex()), QStringLiteral("Views(Floor(A,B),C)"));

    auto* added = new vnTreeItem;
    added->m_nID = 9;
    added->m_nParentID = 2;
    added->m_strName = QStringLiteral("New");
    model.updateTree(added, vnTreeViewModel::kOpAdded);
    EXPECT_EQ(TreeText(model, QModelIndex()), QStringLiteral("Views(Floor(A,B,New),C)"));
    // Adding a node again, or under itself, never gives it a second owner.
    model.updateTree(added, vnTreeViewModel::kOpAdded);
    auto* self = new vnTreeItem;
    self->m_nID = 10;
    self->m_nParentID = 10;
    model.updateTree(self, vnTreeViewModel::kOpAdded);
    EXPECT_EQ(TreeText(model, QModelIndex()), QStringLiteral("Views(Floor(A,B,New),C)"));

    added->m_strName = QStringLiteral("Renamed");
    model.updateTree(added, vnTreeViewModel::kOpChanged);
    EXPECT_EQ(TreeText(model, QModelIndex()), QStringLiteral("Views(Floor(A,B,Renamed),C)"));

    vnTreeItem* floor = model.rootItem()->child(0)->child(0);
    model.updateTree(floor, vnTreeViewModel::kOpDeleted);
    EXPECT_EQ(TreeText(model, QModelIndex()), QStringLiteral("Views(C)"));
    EXPECT_EQ(floor->parentItem(), nullptr);
    model.updateTree(nullptr, vnTreeViewModel::kOpDeleted);

    // killChild of a node that is not a child changes nothing.
    vnTreeItem stranger;
    stranger.m_nID = 77;
    model.rootItem()->child(0)->killChild(&stranger);
    EXPECT_EQ(TreeText(model, QModelIndex()), QStringLiteral("Views(C)"));
    EXPECT_EQ(stranger.row(), 0);

    // Direct children's records go by group; adjacent ones too; deeper ones stay.
    model.nameList().append(QSharedPointer<TreeNameInfo>::create(TreeNameInfo{QStringLiteral("Deep"), 3}));
    model.delgrouplist(2);
    EXPECT_EQ(Names(model), (QStringList{"Views@0", "Floor@1", "C@1", "Deep@3"}));
    model.delname(1, QStringLiteral("C"));
    model.delname(2, QStringLiteral("Floor"));
    EXPECT_EQ(Names(model), (QStringList{"Views@0", "Floor@1", "Deep@3"}));
}

// The model's data: names, pictures 20 pixels wide, fixed flags, no header.
TEST_F(vnTreeViewModelTest, DataAndFlags)
{
    InsertRows({{2, 1, "V", 0}});
    vnTreeViewModel model;
    const QModelIndex group = model.index(0, 0);
    const QModelIndex view = model.index(0, 0, group);
    EXPECT_EQ(view.data().toString(), QStringLiteral("V"));
    EXPECT_EQ(model.flags(view), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    EXPECT_EQ(model.flags(QModelIndex()), Qt::NoItemFlags);
    EXPECT_FALSE(model.headerData(0, Qt::Horizontal).isValid());
    EXPECT_FALSE(model.index(1, 0).isValid());
    EXPECT_FALSE(model.index(0, 1).isValid());
    EXPECT_EQ(model.rowCount(model.index(0, 0).siblingAtColumn(0)), 1);
    for (const QModelIndex& i : {group, view}) {
        const QPixmap icon = i.data(Qt::DecorationRole).value<QPixmap>();
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(icon.width(), vnTreeViewModel::kIconWidth);
    }
}

}  // namespace
