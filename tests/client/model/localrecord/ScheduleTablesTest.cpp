// Strategies and schedule rows in the client database, the manager's load at start, and the
// recording model's stop job that stores the channels' flags before it clears them.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>

#include <future>

#include <memory>

#include "CoreTestSupport.h"
#include "LocalRecOperatModel.h"
#include "TablesTestSupport.h"
#include "VNLocalRecordOperator.h"
#include "VNLocalRecordPlan.h"
#include "VNLocalRecordScheduleTable.h"
#include "VNLocalRecordStrategy.h"
#include "VNLocalRecordStrategyTable.h"
#include "localrecordscheduleModelMng.h"
#include "vnChannelData.h"
#include "vnDiskWorkThreadWrap.h"

using namespace tabletest;

namespace {

// The shared fixture empties the tables it knows; these two are emptied here.
class ScheduleTablesTest : public TablesTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, then its additions. A failed ASSERT in SetUp makes gtest
        // skip the test body, so no test runs on leftover rows.
        TablesTest::SetUp();
        ASSERT_TRUE(Exec("DELETE FROM TLocalRecordSchedule"));
        ASSERT_TRUE(Exec("DELETE FROM TLocalRecordStrategy"));
    }
};

bool waitFor(const std::function<bool()>& condition)
{
    // Gives up after ten seconds and returns false, so callers wrap it in ASSERT_TRUE to stop
    // before they use an answer that never came.
    return coretest::waitUntil(condition, 10000);
}

// Builds a channel with just the fields that the schedule code stores. The check state is 2 for
// checked and 0 for unchecked, not a bool. The caller keeps ownership, and tables and models get
// the raw pointer, so the channel must outlive their use of it.
std::unique_ptr<vnChannelData> channel(quint64 id, int strategy, int checked, bool started)
{
    auto ch = std::make_unique<vnChannelData>();
    ch->m_nID = id;
    ch->m_nLocalRecordStrategy = strategy;
    ch->m_localRecCheckState = checked;
    ch->m_localRecStarted = started;
    return ch;
}

}  // namespace

TEST_F(ScheduleTablesTest, StrategyStoresEveryFieldAsHandedIn)
{
    VNLocalRecordStrategy s;
    // Both kinds of quote are in the name, so it comes back whole only if the text cannot break
    // the SQL statement.
    s.Name = QStringLiteral("Night's 'watch' \"A\"");
    s.LocalRecordStreamType = 0;
    s.TemplateType = 3;
    s.switchFileTime = 45;
    s.plan()[0] = 1;
    // Cells 0 and 335 are the two ends of a week of 7 * 48 = 336 cells, so a plan cut short at
    // either end shows up in the memcmp.
    s.plan()[335] = 3;
    VNLocalRecordStrategyTable table;
    ASSERT_TRUE(table.addRecordStrategy(&s));
    // addRecordStrategy writes the new row's ID into the object handed in; the later modify and
    // delete rely on it.
    ASSERT_NE(s.ID, 0u);

    QList<VNLocalRecordStrategy*> loaded;
    // The list is filled after this call returns, so it has to stay alive until the wait below is
    // over.
    table.getAllStrategys(loaded);
    ASSERT_TRUE(waitFor([&] { return loaded.size() == 1; }));
    // The loaded objects belong to the caller, hence the unique_ptr.
    std::unique_ptr<VNLocalRecordStrategy> back(loaded.takeFirst());
    EXPECT_EQ(back->ID, s.ID);
    EXPECT_EQ(back->Name, s.Name);
    EXPECT_EQ(back->LocalRecordStreamType, 0);
    EXPECT_EQ(back->RecordType, 0);
    EXPECT_EQ(back->TemplateType, 3);
    EXPECT_EQ(back->switchFileTime, 45);
    EXPECT_EQ(0, memcmp(back->plan(), s.plan(), VNLocalRecordStrategy::kPlanSize));

    s.RecordType = 1;
    s.switchFileTime = 5;
    ASSERT_TRUE(table.modifyRecordStrategy(&s));
    EXPECT_EQ(Select("SELECT RecordType, switchFileTime FROM TLocalRecordStrategy WHERE ID = ?", {s.ID}),
              (QList<QVariantList>{{1, 5}}));
    table.delRecordStrategy(s.ID);
    ASSERT_TRUE(waitFor([] { return Count("TLocalRecordStrategy") == 0; }));
}

TEST_F(ScheduleTablesTest, ManagerLoadsStrategiesAndRowsBeforeItsEvent)
{
    VNLocalRecordStrategy s;
    s.Name = QStringLiteral("Day");
    ASSERT_TRUE(VNLocalRecordStrategyTable().addRecordStrategy(&s));
    ASSERT_TRUE(Exec("INSERT INTO TLocalRecordSchedule(ChannelID, StrategyID, IsChecked, IsStart) VALUES (?,?,?,?)",
                     {21, s.ID, 1, 0}));
    localrecordscheduleModelMng mng;
    EventLog receiver;
    bool completeAtEvent = false;
    receiver.onEvent = [&](const QDataBaseEvent&) {
        // Sampled inside the event handler: a check after the wait would also pass if the lists
        // were filled only after the event.
        completeAtEvent = mng.m_strategies.size() == 1 && mng.m_plans.size() == 1;
    };
    mng.init(&receiver);
    ASSERT_TRUE(receiver.waitFor(1));
    EXPECT_EQ(receiver.events[0].type, 1045);
    EXPECT_EQ(receiver.events[0].operation, 3);
    EXPECT_TRUE(receiver.events[0].ok);
    EXPECT_TRUE(completeAtEvent);
    const VNLocalRecordPlan* plan = mng.m_plans.value(0);
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(plan->ChannelID, 21u);
    EXPECT_EQ(plan->StrategyID, s.ID);
    EXPECT_TRUE(plan->IsChecked);
    EXPECT_FALSE(plan->IsStart);
    // The search returns the manager's own object, not a copy. Unknown IDs give null, and so do
    // the indexes -1 and 1, which lie just outside a list of one.
    EXPECT_EQ(mng.SearchLocalRecordStrategyById(s.ID), mng.m_strategies.value(0));
    EXPECT_EQ(mng.SearchLocalRecordStrategyById(s.ID + 1), nullptr);
    EXPECT_EQ(mng.getLocalRecordStrategy(-1), nullptr);
    EXPECT_EQ(mng.getLocalRecordStrategy(1), nullptr);
    EXPECT_FALSE(mng.delRecordStratrgy(-1));
    // The record worker reads strategies under the manager's mutex: a delete waits for it.
    std::promise<void> held;
    auto worker = std::async(std::launch::async, [&] {
        QMutexLocker lock(&mng.m_mutex);
        // Set only once the mutex is taken, so the main thread cannot start its delete before the
        // worker holds the lock.
        held.set_value();
        QThread::msleep(300);
    });
    held.get_future().wait();
    QElapsedTimer waited;
    waited.start();
    EXPECT_TRUE(mng.delRecordStratrgy(0));
    // The worker sleeps 300 ms, but the clock starts a little after the lock is taken; 250 leaves
    // room for that gap.
    EXPECT_GE(waited.elapsed(), 250);
    EXPECT_TRUE(mng.m_strategies.isEmpty());
}

TEST_F(ScheduleTablesTest, SavedRowsReplaceTheAffectedChannelsRows)
{
    ASSERT_TRUE(Exec("INSERT INTO TLocalRecordSchedule(ChannelID, StrategyID) VALUES (1, 9), (2, 9), (3, 9)"));
    auto a = channel(1, 4, 2, true);
    auto b = channel(2, 4, 0, false);
    VNLocalRecordScheduleTable table;
    QSignalSpy saved(&table, &VNLocalRecordScheduleTable::dbSaveNotify);
    // Channels 1 and 2 lose their old rows before the new ones are written. Channel 3 is in
    // neither call and must keep strategy 9.
    table.delPartLocalRecodSchedules({1, 2});
    table.saveLocalRecordSchedule({{1, a.get()}, {2, b.get()}});
    ASSERT_TRUE(waitFor([&] { return saved.size() == 1; }));
    EXPECT_EQ(saved.at(0), (QVariantList{0, true}));
    // Check state 2 is stored as 1, so channel 1 reads back as 1, 4, 1, 1.
    EXPECT_EQ(Select("SELECT ChannelID, StrategyID, IsChecked, IsStart FROM TLocalRecordSchedule ORDER BY ChannelID"),
              (QList<QVariantList>{{1, 4, 1, 1}, {2, 4, 0, 0}, {3, 9, 0, 0}}));
    // An empty save must still report success, or a caller waiting for the signal would wait
    // forever.
    table.saveLocalRecordSchedule({});
    ASSERT_TRUE(waitFor([&] { return saved.size() == 2; }));
    EXPECT_EQ(saved.at(1), (QVariantList{0, true}));
}

TEST_F(ScheduleTablesTest, ClosingStopStoresStartedFlagsThenStopsTheWorker)
{
    auto checked = channel(31, 4, 2, true);
    auto unchecked = channel(32, 4, 0, true);
    ASSERT_TRUE(Exec("INSERT INTO TLocalRecordSchedule(ChannelID, StrategyID) VALUES (31, 4), (32, 4)"));
    LocalRecOperatModel* model = LocalRecOperatModel::getLocalReModel();
    model->insertNewRow(checked.get(), 0);
    model->insertNewRow(unchecked.get(), 0);
    VNLocalRecordOperator::getLocalRecOperator()->RecordScheRun();
    // Both spies are connected before the stop is asked for, so an early signal is not missed.
    QSignalSpy completed(model, &LocalRecOperatModel::StopRecordComplete);
    QSignalSpy ended(model, &LocalRecOperatModel::recThreadStop);

    model->StopCheckedRecord(false);
    ASSERT_TRUE(waitFor([&] { return completed.size() == 1; }));
    EXPECT_FALSE(checked->m_localRecStarted);
    EXPECT_TRUE(unchecked->m_localRecStarted) << "unchecked rows keep recording";
    ASSERT_TRUE(waitFor([&] { return model->data(model->index(0, 5), Qt::DisplayRole).isValid(); }));
    EXPECT_EQ(Count("TLocalRecordSchedule", "IsStart = 1"), 0) << "an operator stop writes no rows";

    // The first stop cleared this flag; it is set again so that the closing stop has a started
    // channel to store.
    checked->m_localRecStarted = true;
    model->StopCheckedRecord(true);
    ASSERT_TRUE(waitFor([&] { return ended.size() == 1; }));
    EXPECT_FALSE(checked->m_localRecStarted);
    // Row 31 holds IsStart 1 although the flag in memory is already false, which shows that the
    // rows take the flags from before the clearing. Row 32 is stored too, though it is unchecked.
    EXPECT_EQ(Select("SELECT ChannelID, IsChecked, IsStart FROM TLocalRecordSchedule ORDER BY ChannelID"),
              (QList<QVariantList>{{31, 1, 1}, {32, 0, 1}}));
    ASSERT_TRUE(waitFor([] { return !VNLocalRecordOperator::m_pRecordThreadWrap->isThreadRun(); }));
    EXPECT_FALSE(model->isRecordThreadRunning());
    // The model is shared and holds raw pointers, so both channels are taken out before their
    // unique_ptrs free them. The lock is declared last and is therefore released first.
    QMutexLocker lock(&model->m_mutex);
    model->removeitem(checked.get());
    model->removeitem(unchecked.get());
}
