// Tour views and their channels: what the table stores and reads back, the one-statement
// channel insert, the rules of the reads and what a failed statement leaves.

#include <QVariant>

#include <memory>

#include "VNView.h"
#include "VNViewTable.h"
#include "ViewsTestSupport.h"
#include "WorkerQueries.h"

using namespace tabletest;
using namespace viewtest;

namespace {

class VNViewTableTest : public ViewsTest
{
};

std::unique_ptr<VNView> MakeView(const QString& name, qint64 plan, const QMap<qint64, ViewChInfo>& chs)
{
    auto view = std::make_unique<VNView>();
    view->m_strName = name;
    view->m_nLayoutIndex = 4;
    view->m_nTime = 15;
    view->m_nPlanID = plan;
    view->m_chMap = chs;
    return view;
}

// A view and its channels stored and loaded back are the same view; names are values, not
// SQL, and channel IDs keep all 64 bits.
TEST_F(VNViewTableTest, ViewAndChannelsRoundTrip)
{
    const auto chs = Channels({{0, 7, 1}, {3, (quint64(1) << 40) + 5, 0}, {127, 9, 2}});
    auto view = MakeView(QStringLiteral("it's %1"), 6, chs);
    VNViewTable table;
    ASSERT_TRUE(table.addView(*view));
    EXPECT_GT(view->m_nID, 0);
    ASSERT_TRUE(table.addViewChs(*view));

    QList<VNView*> loaded;
    table.getViewsEx(loaded, 6);
    ASSERT_EQ(loaded.size(), 1);
    EXPECT_EQ(loaded[0]->m_nID, view->m_nID);
    EXPECT_EQ(loaded[0]->m_strName, view->m_strName);
    EXPECT_EQ(loaded[0]->m_nLayoutIndex, 4);
    EXPECT_EQ(loaded[0]->m_nTime, 15);
    EXPECT_EQ(loaded[0]->m_nPlanID, 6);
    EXPECT_EQ(loaded[0]->parent(), nullptr);
    EXPECT_TRUE(loaded[0]->m_chMap.isEmpty());

    QMap<qint64, ViewChInfo> read = Channels({{50, 1, 1}});
    table.getViewChs(read, view->m_nID);
    EXPECT_EQ(read, chs);
    qDeleteAll(loaded);
    loaded.clear();

    view->m_strName = QStringLiteral("Hall");
    view->m_nLayoutIndex = 1;
    view->m_nTime = 30;
    view->m_chMap = Channels({{1, 7, 0}});
    ASSERT_TRUE(table.modView(*view));
    ASSERT_TRUE(table.modViewChs(*view));
    table.getViewsEx(loaded, 6);
    ASSERT_EQ(loaded.size(), 1);
    EXPECT_EQ(loaded[0]->m_strName, QStringLiteral("Hall"));
    EXPECT_EQ(loaded[0]->m_nLayoutIndex, 1);
    EXPECT_EQ(loaded[0]->m_nTime, 30);
    table.getViewChs(read, view->m_nID);
    EXPECT_EQ(read, view->m_chMap);
    qDeleteAll(loaded);
}

// All channels of a view go in one INSERT: when the last row is refused, the statement
// fails whole and no row of the view stays; a refused replacement keeps the old rows.
TEST_F(VNViewTableTest, ChannelsAreOneStatement)
{
    ASSERT_TRUE(Exec(QStringLiteral("CREATE TRIGGER test_refuse BEFORE INSERT ON TViewChannel "
                                    "WHEN NEW.ChID = 3 BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    auto view = MakeView(QStringLiteral("v"), -1, Channels({{0, 1, 1}, {1, 2, 1}, {2, 3, 1}}));
    VNViewTable table;
    ASSERT_TRUE(table.addView(*view));
    EXPECT_FALSE(table.addViewChs(*view));
    EXPECT_EQ(Count(QStringLiteral("TViewChannel")), 0);
    ASSERT_TRUE(Exec(QStringLiteral("DROP TRIGGER test_refuse")));
    EXPECT_TRUE(table.addViewChs(*view));
    EXPECT_EQ(Count(QStringLiteral("TViewChannel")), 3);

    // Replacing them is one transaction: a refused insert keeps the old channels.
    ASSERT_TRUE(Exec(QStringLiteral("CREATE TRIGGER test_refuse BEFORE INSERT ON TViewChannel "
                                    "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    const QMap<qint64, ViewChInfo> stored = view->m_chMap;
    view->m_chMap = Channels({{4, 9, 0}});
    EXPECT_FALSE(table.modViewChs(*view));
    ASSERT_TRUE(Exec(QStringLiteral("DROP TRIGGER test_refuse")));
    QMap<qint64, ViewChInfo> read;
    table.getViewChs(read, view->m_nID);
    EXPECT_EQ(read, stored);
}

// The small rules: empty channel maps, reads of unknown IDs, duplicate windows, appends,
// copies and new views.
TEST_F(VNViewTableTest, EdgeRules)
{
    VNViewTable table;
    auto empty = MakeView(QStringLiteral("e"), 3, {});
    ASSERT_TRUE(table.addView(*empty));
    ASSERT_TRUE(Exec(QStringLiteral("INSERT INTO TViewChannel(ChID,VideoIndex,ViewChStream,ViewID) VALUES (1,0,0,?)"),
                     {empty->m_nID}));
    EXPECT_TRUE(table.addViewChs(*empty));
    EXPECT_EQ(Count(QStringLiteral("TViewChannel")), 1);
    EXPECT_TRUE(table.modViewChs(*empty));
    EXPECT_EQ(Count(QStringLiteral("TViewChannel")), 0);

    QMap<qint64, ViewChInfo> read = Channels({{2, 2, 2}});
    table.getViewChs(read, 999999);
    EXPECT_TRUE(read.isEmpty());

    // Two rows of one window: the later row wins.
    ASSERT_TRUE(Exec(QStringLiteral("INSERT INTO TViewChannel(ChID,VideoIndex,ViewChStream,ViewID) VALUES "
                                    "(11,5,0,?),(12,5,1,?)"),
                     {empty->m_nID, empty->m_nID}));
    table.getViewChs(read, empty->m_nID);
    EXPECT_EQ(read, Channels({{5, 12, 1}}));

    // getViewsEx appends: twice gives each view twice.
    QList<VNView*> views;
    table.getViewsEx(views, 3);
    table.getViewsEx(views, 3);
    ASSERT_EQ(views.size(), 2);
    EXPECT_EQ(views[0]->m_nID, views[1]->m_nID);
    qDeleteAll(views);

    // A copy has every field but the name list and no parent.
    QObject owner;
    VNView original(&owner);
    original.m_nID = 8;
    original.m_strName = QStringLiteral("n");
    original.m_nLayoutIndex = 20;
    original.m_nTime = 9;
    original.m_nPlanID = 4;
    original.m_chMap = Channels({{1, 2, 0}});
    original.m_nameList.append(QSharedPointer<TreeNameInfo>::create(TreeNameInfo{QStringLiteral("x"), 1}));
    const VNView copy(original);
    EXPECT_EQ(copy.parent(), nullptr);
    EXPECT_EQ(copy.m_nID, 8);
    EXPECT_EQ(copy.m_strName, QStringLiteral("n"));
    EXPECT_EQ(copy.m_nLayoutIndex, 20);
    EXPECT_EQ(copy.m_nTime, 9);
    EXPECT_EQ(copy.m_nPlanID, 4);
    EXPECT_EQ(copy.m_chMap, original.m_chMap);
    EXPECT_TRUE(copy.m_nameList.isEmpty());

    const VNView fresh;
    EXPECT_EQ(fresh.m_nID, 0);
    EXPECT_EQ(fresh.m_nPlanID, -1);
}

// Deleting a view takes its channel rows with it; deleting a plan's views leaves other plans'.
TEST_F(VNViewTableTest, DeletesTakeChannels)
{
    VNViewTable table;
    auto a = MakeView(QStringLiteral("a"), 1, Channels({{0, 1, 0}}));
    auto b = MakeView(QStringLiteral("b"), 2, Channels({{0, 2, 0}}));
    auto c = MakeView(QStringLiteral("c"), 2, Channels({{1, 3, 0}}));
    for (VNView* v : {a.get(), b.get(), c.get()}) {
        ASSERT_TRUE(table.addView(*v));
        ASSERT_TRUE(table.addViewChs(*v));
    }
    EXPECT_TRUE(table.delView(a->m_nID));
    table.delViewEx(2);
    // The deletes are queued; a waiting read runs after them.
    EXPECT_EQ(Count(QStringLiteral("TView")), 0);
    EXPECT_EQ(Count(QStringLiteral("TViewChannel")), 0);
}

// A failed statement writes nothing into the caller's objects and reports failure.
TEST_F(VNViewTableTest, FailedStatementsChangeNothing)
{
    auto view = MakeView(QStringLiteral("v"), 5, Channels({{0, 1, 0}}));
    VNViewTable table;
    ASSERT_TRUE(table.addView(*view));
    const qint64 id = view->m_nID;
    SwapTable(QStringLiteral("TView"), QStringLiteral("CREATE TABLE TView(ID INTEGER PRIMARY KEY)"));
    SwapTable(QStringLiteral("TViewChannel"), QStringLiteral("CREATE TABLE TViewChannel(ID INTEGER PRIMARY KEY)"));

    auto fresh = MakeView(QStringLiteral("f"), 5, {});
    EXPECT_FALSE(table.addView(*fresh));
    EXPECT_EQ(fresh->m_nID, 0);
    EXPECT_FALSE(table.addView(*view));
    EXPECT_EQ(view->m_nID, id);
    EXPECT_FALSE(table.modView(*view));
    EXPECT_FALSE(table.addViewChs(*view));
    EXPECT_FALSE(table.modViewChs(*view));

    QList<VNView*> views;
    table.getViewsEx(views, 5);
    EXPECT_TRUE(views.isEmpty());
    QMap<qint64, ViewChInfo> read = Channels({{1, 1, 1}});
    table.getViewChs(read, id);
    EXPECT_TRUE(read.isEmpty());
}

}  // namespace
