// Tour plans: the first-start default plan, loading plans and their views, adding, renaming
// and deleting through the collection, and what a failed statement leaves.

#include <QSignalSpy>
#include <QVariant>

#include <climits>
#include <memory>

#include "VNCruisePlan.h"
#include "VNCruisePlanTable.h"
#include "VNCruisePlans.h"
#include "VNView.h"
#include "ViewsTestSupport.h"
#include "WorkerQueries.h"
#include "XmlLanguage.h"

using namespace tabletest;
using namespace viewtest;

namespace {

class VNCruisePlansTest : public ViewsTest
{
protected:
    void SetUp() override
    {
        ViewsTest::SetUp();
        ASSERT_TRUE(Exec(QStringLiteral("DELETE FROM TCruisePlan")));
        InitXmlLanguage(QStringLiteral(VN_LANG_FILE));
    }
    void TearDown() override
    {
        UnInitXmlLanguage();
        ViewsTest::TearDown();
    }

    static qint64 AddViewRow(qint64 plan, const QString& name, int time, int layout)
    {
        EXPECT_TRUE(Exec(QStringLiteral("INSERT INTO TView(Name, ScreenIndex, Time, CruisePlanID) VALUES(?,?,?,?)"),
                         {name, layout, time, plan}));
        return Select(QStringLiteral("SELECT max(ID) FROM TView")).value(0).value(0).toLongLong();
    }
    static void AddChannelRow(qint64 view, qint64 window, qint64 ch, qint64 stream)
    {
        EXPECT_TRUE(Exec(QStringLiteral("INSERT INTO TViewChannel(ChID, VideoIndex, ViewChStream, ViewID) VALUES(?,?,?,?)"),
                         {ch, window, stream, view}));
    }
    static QList<QVariantList> PlanRows()
    {
        return Select(QStringLiteral("SELECT ID, Name, bDefault FROM TCruisePlan ORDER BY ID"));
    }
};

// An empty table gets one stored default plan named "Plan0" with no views; the next start
// loads it instead of adding another.
TEST_F(VNCruisePlansTest, FirstStartStoresTheDefaultPlan)
{
    {
        VNCruisePlans plans;
        ASSERT_EQ(plans.m_plans.size(), 1);
        const VNCruisePlan* plan = plans.m_plans[0];
        EXPECT_EQ(plan->Name, QStringLiteral("Plan0"));
        EXPECT_TRUE(plan->bDefault);
        EXPECT_GT(plan->ID, 0);
        EXPECT_TRUE(plan->m_views.isEmpty());
        EXPECT_EQ(plan->parent(), &plans);
        EXPECT_EQ(PlanRows(), (QList<QVariantList>{{plan->ID, QStringLiteral("Plan0"), 1}}));
    }
    VNCruisePlans again;
    ASSERT_EQ(again.m_plans.size(), 1);
    EXPECT_EQ(again.m_plans[0]->Name, QStringLiteral("Plan0"));
    EXPECT_EQ(PlanRows().size(), 1);
}

// Plans load in ID order with all 64 bits of their IDs; each plan's views in view-ID order
// with their channels, owned by the plan; a view of no plan (-1) or of another plan is not
// loaded into it. A copy shares the view objects and has no parent.
TEST_F(VNCruisePlansTest, LoadsPlansAndTheirViews)
{
    const qint64 big = (qint64(1) << 33) + 7;
    ASSERT_TRUE(Exec(QStringLiteral("INSERT INTO TCruisePlan(ID, Name, bDefault) VALUES (?, 'Night', 0), (5, 'Day', 1)"),
                     {big}));
    const qint64 a = AddViewRow(big, QStringLiteral("A"), 5, 1);
    AddViewRow(-1, QStringLiteral("loose"), 9, 0);
    const qint64 d = AddViewRow(5, QStringLiteral("D"), 7, 0);
    const qint64 b = AddViewRow(big, QStringLiteral("B"), 10, 0);
    // Times a merged backup may hold: beyond an int they read as the longest time.
    const qint64 huge = AddViewRow(5, QStringLiteral("H"), 0, 0);
    ASSERT_TRUE(Exec(QStringLiteral("UPDATE TView SET Time = ? WHERE ID = ?"), {(qint64(1) << 32) + 5, huge}));
    const qint64 negative = AddViewRow(5, QStringLiteral("N"), 0, 0);
    ASSERT_TRUE(Exec(QStringLiteral("UPDATE TView SET Time = ? WHERE ID = ?"), {-(qint64(1) << 40), negative}));
    AddChannelRow(a, 0, 11, 0);
    AddChannelRow(a, 3, 12, 1);
    AddChannelRow(b, 0, 13, 1);

    VNCruisePlans plans;
    ASSERT_EQ(plans.m_plans.size(), 2);
    const VNCruisePlan* day = plans.m_plans[0];
    const VNCruisePlan* night = plans.m_plans[1];
    EXPECT_EQ(day->ID, 5);
    EXPECT_EQ(day->Name, QStringLiteral("Day"));
    EXPECT_TRUE(day->bDefault);
    EXPECT_EQ(night->ID, big);
    EXPECT_EQ(night->Name, QStringLiteral("Night"));
    EXPECT_FALSE(night->bDefault);

    ASSERT_EQ(day->m_views.size(), 3);
    EXPECT_EQ(day->m_views[0]->m_nID, d);
    EXPECT_EQ(day->m_views[1]->m_nTime, INT_MAX);
    EXPECT_EQ(day->m_views[2]->m_nTime, INT_MIN);
    ASSERT_EQ(night->m_views.size(), 2);
    EXPECT_EQ(night->m_views[0]->m_nID, a);
    EXPECT_EQ(night->m_views[0]->m_nTime, 5);
    EXPECT_EQ(night->m_views[0]->m_nLayoutIndex, 1);
    EXPECT_EQ(night->m_views[0]->m_chMap, Channels({{0, 11, 0}, {3, 12, 1}}));
    EXPECT_EQ(night->m_views[1]->m_nID, b);
    EXPECT_EQ(night->m_views[1]->m_chMap, Channels({{0, 13, 1}}));
    for (const VNView* view : night->m_views) {
        EXPECT_EQ(view->parent(), night);
    }

    const VNCruisePlan copy(*night);
    EXPECT_EQ(copy.parent(), nullptr);
    EXPECT_EQ(copy.ID, big);
    EXPECT_EQ(copy.Name, QStringLiteral("Night"));
    EXPECT_FALSE(copy.bDefault);
    EXPECT_EQ(copy.m_views, night->m_views);

    const VNCruisePlan fresh;
    EXPECT_EQ(fresh.ID, 0);
    EXPECT_TRUE(fresh.Name.isEmpty());
    EXPECT_FALSE(fresh.bDefault);
}

// Add, rename and delete: each is stored, signalled with its op, and the list follows;
// deleting takes the plan's views and leaves the other plans in their order.
TEST_F(VNCruisePlansTest, AddRenameDelete)
{
    VNCruisePlans plans;
    QSignalSpy ops(&plans, &VNCruisePlans::planOPReq);
    auto* night = new VNCruisePlan;
    night->Name = QStringLiteral("it's");
    ASSERT_TRUE(plans.addPlan(night));
    auto* day = new VNCruisePlan;
    day->Name = QStringLiteral("Day");
    ASSERT_TRUE(plans.addPlan(day));
    EXPECT_EQ(plans.m_plans, (QList<VNCruisePlan*>{plans.m_plans[0], night, day}));
    EXPECT_EQ(night->parent(), &plans);
    AddViewRow(night->ID, QStringLiteral("A"), 5, 1);
    AddViewRow(day->ID, QStringLiteral("B"), 5, 1);

    night->Name = QStringLiteral("Night");
    EXPECT_TRUE(plans.modPlan(night));
    const qint64 nightId = night->ID;
    plans.delPlan(nightId);
    plans.delPlan(999999);

    const QList<QList<QVariant>> expected = {{nightId, QStringLiteral("it's"), 0},
                                            {day->ID, QStringLiteral("Day"), 0},
                                            {nightId, QStringLiteral("Night"), 1},
                                            {nightId, QString(), 2},
                                            {999999, QString(), 2}};
    ASSERT_EQ(ops.size(), expected.size());
    for (int i = 0; i < ops.size(); ++i) {
        EXPECT_EQ(ops[i][0].toLongLong(), expected[i][0].toLongLong()) << i;
        EXPECT_EQ(ops[i][1].toString(), expected[i][1].toString()) << i;
        EXPECT_EQ(ops[i][2].toInt(), expected[i][2].toInt()) << i;
    }
    ASSERT_EQ(plans.m_plans.size(), 2);
    EXPECT_EQ(plans.m_plans[1], day);
    EXPECT_EQ(Count(QStringLiteral("TCruisePlan"), QStringLiteral("ID = %1").arg(nightId)), 0);
    EXPECT_EQ(Count(QStringLiteral("TView"), QStringLiteral("CruisePlanID = %1").arg(nightId)), 0);
    EXPECT_EQ(Count(QStringLiteral("TView"), QStringLiteral("CruisePlanID = %1").arg(day->ID)), 1);
    EXPECT_EQ(Select(QStringLiteral("SELECT Name FROM TCruisePlan WHERE ID = ?"), {day->ID}),
              (QList<QVariantList>{{QStringLiteral("Day")}}));
}

// A rename the table refuses puts the stored name back, signals nothing and reports
// failure; a refused insert gives no ID, adds nothing and signals nothing.
TEST_F(VNCruisePlansTest, RefusedStatementsChangeNothing)
{
    VNCruisePlans plans;
    ASSERT_EQ(plans.m_plans.size(), 1);
    VNCruisePlan* plan = plans.m_plans[0];
    QSignalSpy ops(&plans, &VNCruisePlans::planOPReq);
    ASSERT_TRUE(Exec(QStringLiteral("CREATE TRIGGER test_readonly BEFORE UPDATE ON TCruisePlan "
                                    "BEGIN SELECT RAISE(ABORT, 'read-only'); END")));
    plan->Name = QStringLiteral("Day");
    EXPECT_FALSE(plans.modPlan(plan));
    EXPECT_EQ(plan->Name, QStringLiteral("Plan0"));
    ASSERT_TRUE(Exec(QStringLiteral("DROP TRIGGER test_readonly")));
    // A later rename that is stored is the name put back after the next refusal.
    plan->Name = QStringLiteral("Day");
    ASSERT_TRUE(plans.modPlan(plan));
    ASSERT_TRUE(Exec(QStringLiteral("CREATE TRIGGER test_readonly BEFORE UPDATE ON TCruisePlan "
                                    "BEGIN SELECT RAISE(ABORT, 'read-only'); END")));
    plan->Name = QStringLiteral("Eve");
    EXPECT_FALSE(plans.modPlan(plan));
    EXPECT_EQ(plan->Name, QStringLiteral("Day"));
    ASSERT_EQ(ops.size(), 1);
    EXPECT_EQ(ops[0][1].toString(), QStringLiteral("Day"));
    EXPECT_EQ(PlanRows().value(0).value(1).toString(), QStringLiteral("Day"));

    SwapTable(QStringLiteral("TCruisePlan"), QStringLiteral("CREATE TABLE TCruisePlan(ID INTEGER PRIMARY KEY)"));
    std::unique_ptr<VNCruisePlan> refused(new VNCruisePlan);
    refused->Name = QStringLiteral("Night");
    EXPECT_FALSE(plans.addPlan(refused.get()));
    EXPECT_EQ(refused->ID, 0);
    EXPECT_EQ(refused->parent(), nullptr);
    EXPECT_EQ(plans.m_plans.size(), 1);
    EXPECT_EQ(ops.size(), 1);

    // A start whose read and default insert both fail has no plans.
    VNCruisePlans empty;
    EXPECT_TRUE(empty.m_plans.isEmpty());
}

}  // namespace
