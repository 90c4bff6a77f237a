// The linkage store against the process's database worker: default rows of new channels,
// loading (repeated and unknown rows), saving with its toasts, an edit made while the save
// waits, and the alarm log rows of one tick in one batch.

#include <gtest/gtest.h>

#include <QSemaphore>
#include <QSignalSpy>

#include <memory>

#include "AlarmSound.h"
#include "AlarmTestSupport.h"
#include "CoreTestSupport.h"
#include "DataBaseWrap.h"
#include "DevMsgDistributor.h"
#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "TablesTestSupport.h"
#include "VNChannelAlarmConfig.h"
#include "VNChannelAlarmConfigTable.h"
#include "Widget_Popup.h"
#include "XmlLanguage.h"
#include "vnChannelAlarm.h"
#include "vnChannelData.h"

using namespace alarmtest;

namespace {

// Shared by the INSERTs and the SELECT, so value lists follow this order: channel, capture,
// record, popup, sound, then the alarm type in sixth place and the intelligent bits last.
const QString kColumns =
    QStringLiteral("ChannelID, TriggerCapture, TriggerRecord, TriggerPopup, TriggerSound, AlarmType, IntelligentBit");

// Gives each test an empty linkage map. The rows are static and would otherwise leak from one test
// into the next, so they are cleared before and after each one.
class LinkageStore : public tabletest::TablesTest
{
protected:
    void SetUp() override
    {
        TablesTest::SetUp();
        // The deleter does nothing because Sound() is a static object; a normal shared_ptr would
        // try to delete it.
        vn::audio::InstallAlarmSound(std::shared_ptr<vn::audio::IAlarmSound>(&Sound(), [](vn::audio::IAlarmSound*) {}));
        vnChannelAlarm::clearRows();
    }
    void TearDown() override
    {
        vnChannelAlarm::clearRows();
        TablesTest::TearDown();
    }

    // Runs the job on the database thread and waits for it.
    static void OnDatabaseThread(std::function<void(vnDataBase&)> job)
    {
        // Blocks until the job has run, which is why the callers' lambdas may capture locals by
        // reference. Called on the database thread itself it would wait for itself forever.
        QSemaphore done;
        DataBaseWrap::getDbWrap()->postSqlexec([job, &done](QSqlQuery*, bool) {
            vnDataBase db;
            job(db);
            done.release();
        });
        done.acquire();
    }

    // Holds the database worker until the returned semaphore is released.
    static std::shared_ptr<QSemaphore> HoldWorker()
    {
        // The queued job shares ownership, so the semaphore stays valid while the worker waits on
        // it, even if the caller drops its copy. Until release() is called, jobs posted later stay
        // queued behind it.
        auto hold = std::make_shared<QSemaphore>();
        DataBaseWrap::getDbWrap()->postSqlexec([hold](QSqlQuery*, bool) { hold->acquire(); });
        return hold;
    }

    static QString Toast()
    {
        // Gives an empty string as long as there is no popup.
        Widget_Popup* popup = Msg()->popup();
        return popup != nullptr ? popup->text() : QString();
    }
};

}  // namespace

TEST_F(LinkageStore, NewChannelsGetFiveRowsInTableAndMap)
{
    vnChannelData a(nullptr);
    a.m_nID = 12;
    // Has no ID assigned. Together with the null pointer it checks that such entries are skipped
    // without failing the call or keeping channel 12 from its rows.
    vnChannelData unsaved(nullptr);
    OnDatabaseThread([&](vnDataBase& db) {
        EXPECT_TRUE(VNChannelAlarmConfigTable::addAlarmConfig(&db, {&a, &unsaved, nullptr}));
    });
    const QList<QVariantList> rows = tabletest::Select("SELECT " + kColumns + " FROM TChannelAlarmConfig ORDER BY ID");
    ASSERT_EQ(rows.size(), 5);
    // In the order of insertion, which the query makes visible through ORDER BY ID: type 8 comes
    // before type 4.
    const int kTypes[] = {0, 1, 2, 8, 4};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(rows[i], (QVariantList{12, 0, 0, 0, 0, kTypes[i], 0})) << i;
    // The table is already filled, but the map may follow later through the event loop, so it has
    // to be waited for.
    ASSERT_TRUE(WaitUntil([] { return vnChannelAlarm::m_alarmChs.size() == 5; }));
    for (int type : kTypes) {
        VNChannelAlarmConfig* row = vnChannelAlarm::findRow(12, type);
        ASSERT_NE(row, nullptr) << type;
        // A row in the map must carry the ID the table gave it, not zero.
        EXPECT_NE(row->ID, 0u);
        EXPECT_FALSE(row->TriggerCapture || row->TriggerRecord || row->TriggerPopup || row->TriggerSound);
    }
}

TEST_F(LinkageStore, LoadKeepsTheLastOfRepeatedRowsAndSkipsUnknownKinds)
{
    const QString insert = "INSERT INTO TChannelAlarmConfig(" + kColumns + ") VALUES(?,?,?,?,?,?,?)";
    // Two rows for channel 5, type 0: the first has capture, the second record and sound. The
    // second replaces the first as a whole, so capture ends up off and is not merged in.
    ASSERT_TRUE(tabletest::Exec(insert, {5, 1, 0, 0, 0, 0, 0}));
    ASSERT_TRUE(tabletest::Exec(insert, {5, 0, 1, 0, 1, 0, 0}));
    // Types 99 and 3 are not linkage kinds. All their triggers are set, yet neither may get into
    // the map, which leaves two rows: (5, 0) and (6, 4).
    ASSERT_TRUE(tabletest::Exec(insert, {5, 1, 1, 1, 1, 99, 0}));
    ASSERT_TRUE(tabletest::Exec(insert, {5, 1, 1, 1, 1, 3, 0}));
    ASSERT_TRUE(tabletest::Exec(insert, {6, 0, 0, 0, 0, 4, 42}));
    vnChannelAlarm store;
    QSignalSpy loaded(store.findChild<VNChannelAlarmConfigTable*>(), &VNChannelAlarmConfigTable::dbNotifySub);
    store.readAlarmConfig();
    ASSERT_TRUE(WaitUntil([&loaded] { return loaded.count() == 1 && vnChannelAlarm::m_alarmChs.size() == 2; }));
    // Gives a wrongly accepted row that arrives late the chance to show up before the size is
    // checked again.
    QCoreApplication::processEvents();
    EXPECT_EQ(vnChannelAlarm::m_alarmChs.size(), 2);
    VNChannelAlarmConfig* motion = vnChannelAlarm::findRow(5, 0);
    ASSERT_NE(motion, nullptr);
    EXPECT_FALSE(motion->TriggerCapture);
    EXPECT_TRUE(motion->TriggerRecord);
    EXPECT_TRUE(motion->TriggerSound);
    EXPECT_EQ(vnChannelAlarm::findRow(6, 4)->IntelligentBit, 42);
}

TEST_F(LinkageStore, SaveWritesModifiedRowsAndSurvivesARestart)
{
    // Two channels with five types each make the ten rows waited for below.
    OnDatabaseThread([](vnDataBase& db) { VNChannelAlarmConfigTable::addAlarmConfigForIds(&db, {12, 13}); });
    ASSERT_TRUE(WaitUntil([] { return vnChannelAlarm::m_alarmChs.size() == 10; }));
    VNChannelAlarmConfig* motion = vnChannelAlarm::findRow(12, 0);
    motion->TriggerCapture = true;
    motion->TriggerSound = true;
    // Setting a trigger does not mark the row by itself; the code that edits it has to set this
    // flag for the save to pick it up.
    motion->modified = 1;
    VNChannelAlarmConfigTable table;
    const SqlStatement sql = table.getModifySql(motion);
    // The first four values are the triggers in column order, here capture and sound; the sixth is
    // the channel ID.
    EXPECT_EQ(sql.values, (QVariantList{1, 0, 0, 1, 0, 12, 0}));

    vnChannelAlarm store;
    QSignalSpy done(&store, &vnChannelAlarm::StopWaitreq);
    // Read just before the save, so the difference counts this save's commits and not those of the
    // setup.
    const quint32 commits = tabletest::Commits();
    store.saveAlarmConfig();
    ASSERT_TRUE(done.wait(5000));
    EXPECT_EQ(motion->modified, 0);
    EXPECT_EQ(Toast(), LoadStringFromID(720));
    EXPECT_EQ(tabletest::Commits(), commits + 1) << "one transaction";

    // Stands in for a restart: the map is emptied and read back from the table. The old row
    // pointer must not be used after this and is looked up again.
    vnChannelAlarm::clearRows();
    store.readAlarmConfig();
    ASSERT_TRUE(WaitUntil([] { return vnChannelAlarm::m_alarmChs.size() == 10; }));
    motion = vnChannelAlarm::findRow(12, 0);
    EXPECT_TRUE(motion->TriggerCapture && motion->TriggerSound);
    // Same type on the other channel: the update must not have touched it.
    EXPECT_FALSE(vnChannelAlarm::findRow(13, 0)->TriggerCapture);
}

TEST_F(LinkageStore, AnEditMadeWhileTheSaveWaitsStaysModified)
{
    OnDatabaseThread([](vnDataBase& db) { VNChannelAlarmConfigTable::addAlarmConfigForIds(&db, {12}); });
    ASSERT_TRUE(WaitUntil([] { return vnChannelAlarm::m_alarmChs.size() == 5; }));
    VNChannelAlarmConfig* motion = vnChannelAlarm::findRow(12, 0);
    VNChannelAlarmConfig* input = vnChannelAlarm::findRow(12, 1);
    motion->TriggerCapture = true;
    motion->modified = 1;

    vnChannelAlarm store;
    QSignalSpy done(&store, &vnChannelAlarm::StopWaitreq);
    // With the worker held, the save is queued but cannot run, so the edits below fall reliably
    // between the two.
    std::shared_ptr<QSemaphore> hold = HoldWorker();
    store.saveAlarmConfig();
    // The flag was already 1 and is not set again, so the finished save has to tell by more than
    // the flag that the row has changed since it was queued.
    motion->TriggerRecord = true;  // edited after the save was queued
    input->TriggerPopup = true;
    input->modified = 1;
    hold->release();
    ASSERT_TRUE(done.wait(5000));
    EXPECT_EQ(motion->modified, 1);
    // This row was not modified when the save was queued, so the save must not clear its flag.
    EXPECT_EQ(input->modified, 1);
    // Capture was set before the save and record after it. The stored pair 1, 0 shows that the
    // values were taken when the save was called, not when the worker ran it.
    EXPECT_EQ(tabletest::Select("SELECT TriggerCapture, TriggerRecord FROM TChannelAlarmConfig WHERE ChannelID = 12 "
                                "AND AlarmType = 0"),
              (QList<QVariantList>{{1, 0}}));
}

TEST_F(LinkageStore, AFailedSavePutsTheRowsBackAndSaysSo)
{
    ASSERT_TRUE(tabletest::Exec("INSERT INTO TChannelAlarmConfig(" + kColumns + ") VALUES(12, 0, 1, 0, 0, 0, 0)"));
    vnChannelAlarm loader;
    loader.readAlarmConfig();
    ASSERT_TRUE(WaitUntil([] { return vnChannelAlarm::m_alarmChs.size() == 1; }));
    // The replacement table lacks the columns the update names, so the statement fails.
    SwapTable(QStringLiteral("TChannelAlarmConfig"), QStringLiteral("CREATE TABLE TChannelAlarmConfig(ID INTEGER)"));
    VNChannelAlarmConfig* motion = vnChannelAlarm::findRow(12, 0);
    // One trigger is switched on and the other off, against a stored row with record on. Resetting
    // the row to all off would pass the first check but fail the second.
    motion->TriggerPopup = true;
    motion->TriggerRecord = false;
    motion->modified = 1;
    vnChannelAlarm store;
    QSignalSpy done(&store, &vnChannelAlarm::StopWaitreq);
    store.saveAlarmConfig();
    // The signal also comes after a failed save, so whoever waits for it is released either way.
    ASSERT_TRUE(done.wait(5000));
    EXPECT_FALSE(motion->TriggerPopup) << "alarms act on what is stored";
    EXPECT_TRUE(motion->TriggerRecord) << "as it was loaded";
    // The undone edit does not stay pending; a later save would not try it again.
    EXPECT_EQ(motion->modified, 0);
    EXPECT_EQ(Toast(), LoadStringFromID(721));
}

// A save stores every row or none, and the rows alarms act on go back to what was stored
// before it: a second row's refusal, or its row gone from the table, also undoes the first.
TEST_F(LinkageStore, ASaveStoresAllItsRowsOrNone)
{
    // Two ways for the second row to fail: the trigger raises an SQL error, while the deleted row
    // makes the update succeed without changing anything, which the save has to notice from the
    // number of rows.
    const struct {
        const char* what;
        const char* sql;
    } cases[] = {
        {"refused", "CREATE TRIGGER test_refuse BEFORE UPDATE ON TChannelAlarmConfig WHEN NEW.AlarmType = 1 "
                    "BEGIN SELECT RAISE(ABORT, 'refused'); END"},
        {"row gone", "DELETE FROM TChannelAlarmConfig WHERE AlarmType = 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        vnChannelAlarm::clearRows();
        // The first case leaves its trigger behind. Still in place, it would refuse the update in
        // the second case too and hide what that case checks.
        ASSERT_TRUE(tabletest::Exec(QStringLiteral("DROP TRIGGER IF EXISTS test_refuse")));
        ASSERT_TRUE(tabletest::Exec(QStringLiteral("DELETE FROM TChannelAlarmConfig")));
        OnDatabaseThread([](vnDataBase& db) { VNChannelAlarmConfigTable::addAlarmConfigForIds(&db, {12}); });
        ASSERT_TRUE(WaitUntil([] { return vnChannelAlarm::m_alarmChs.size() == 5; }));
        VNChannelAlarmConfig* stored = vnChannelAlarm::findRow(12, 2);
        // A first, successful save stores a value that differs from the default, so that going
        // back to the stored setting can be told from a reset.
        stored->TriggerSound = true;
        stored->modified = 1;
        vnChannelAlarm store;
        QSignalSpy done(&store, &vnChannelAlarm::StopWaitreq);
        store.saveAlarmConfig();
        ASSERT_TRUE(done.wait(5000));
        ASSERT_EQ(Toast(), LoadStringFromID(720));

        ASSERT_TRUE(tabletest::Exec(QString::fromLatin1(c.sql)));
        VNChannelAlarmConfig* motion = vnChannelAlarm::findRow(12, 0);
        VNChannelAlarmConfig* input = vnChannelAlarm::findRow(12, 1);
        // Types 0 and 2 could be stored on their own; type 1 is the one that fails. All three have
        // to go back.
        motion->TriggerCapture = true;
        motion->modified = 1;
        input->TriggerRecord = true;
        input->modified = 1;
        stored->TriggerSound = false;
        stored->modified = 1;
        store.saveAlarmConfig();
        // wait() looks for a signal emitted from now on, so the one from the first save does not
        // satisfy it.
        ASSERT_TRUE(done.wait(5000));
        EXPECT_EQ(Toast(), LoadStringFromID(721));
        // Type 1 is left out because in the second case its row no longer exists.
        EXPECT_EQ(tabletest::Select(QStringLiteral("SELECT AlarmType, TriggerCapture, TriggerSound FROM "
                                                   "TChannelAlarmConfig WHERE AlarmType IN (0, 2) ORDER BY AlarmType")),
                  (QList<QVariantList>{{0, 0, 0}, {2, 0, 1}}));
        EXPECT_FALSE(motion->TriggerCapture || input->TriggerRecord);
        EXPECT_TRUE(stored->TriggerSound) << "back to the stored setting, not to the default";
        EXPECT_EQ(motion->modified + input->modified + stored->modified, 0);
    }
}

TEST_F(LinkageStore, AlarmsOfOneTickReachTheLogInOneBatch)
{
    AlarmBench bench;
    DevMsgDistributor* distributor = DevMsgDistributor::getmsgDistributor();
    ASSERT_TRUE(tabletest::Exec(QStringLiteral("DELETE FROM TAlarmLog")));
    // Taken after the DELETE, so the one commit expected below belongs to the alarm log.
    const quint32 commits = tabletest::Commits();
    distributor->distributeAlarm(bench.device, 191, 0, 1, At(9, 0, 1));
    distributor->distributeAlarm(bench.device, 191, 1, 1, At(9, 0, 2));
    distributor->processAlarmCache();
    ASSERT_TRUE(WaitUntil([] { return tabletest::CommittedCount(QStringLiteral("TAlarmLog")) == 2; }));
    EXPECT_EQ(tabletest::Commits(), commits + 1) << "one batch";
    // The newer alarm has the lower ID, because the tick works the alarms off newest first.
    EXPECT_EQ(tabletest::Select("SELECT LogType, HappenTime FROM TAlarmLog ORDER BY ID"),
              (QList<QVariantList>{{3, QStringLiteral("2026-03-04 09:00:02")}, {3, QStringLiteral("2026-03-04 09:00:01")}}));
}

// The alarm log is written in the background: alarms the database refuses to log still show,
// and the operator hears of it once per failing period, not once per alarm.
TEST_F(LinkageStore, ARefusedAlarmLogKeepsTheAlarmsAndToastsOncePerFailingPeriod)
{
    // The real text, so that the database's reason can be seen in it.
    InitXmlLanguage(QStringLiteral(VN_ENGLISH_TABLE));
    // A shared_ptr calls its deleter even for a null pointer, so the language table is unloaded on
    // every way out, including a failed ASSERT. Declared before the bench, it runs after the bench
    // is gone.
    const std::shared_ptr<void> english(nullptr, [](void*) { UnInitXmlLanguage(); });
    AlarmBench bench;
    DevMsgDistributor* distributor = DevMsgDistributor::getmsgDistributor();
    DataBaseWrap* wrap = DataBaseWrap::getDbWrap();
    ASSERT_TRUE(tabletest::Exec(QStringLiteral("DELETE FROM TAlarmLog")));
    const QString refuse = QStringLiteral(
        "CREATE TRIGGER test_refuse_log BEFORE INSERT ON TAlarmLog BEGIN SELECT RAISE(ABORT, 'log refused'); END");
    const QString marker = QStringLiteral("marker");
    // The part of the message before its placeholder; the database's reason is filled in behind it
    // and checked separately.
    const QString lostText = LoadStringFromID(1457).section(QStringLiteral("%1"), 0, 0);
    // Another log entry behind the alarm's in the same batch shows when the batch has run.
    qint64 systemRows = tabletest::CommittedCount(QStringLiteral("TSystemLog"));
    int second = 0;
    // Reports the given number of alarms on channels 0, 1 and so on, runs one tick and waits until
    // its log batch is through. The seconds count on across calls, so no two alarms share a time.
    const auto tick = [&](int alarms) {
        for (int i = 0; i < alarms; ++i) distributor->distributeAlarm(bench.device, 191, i, 1, At(9, 0, ++second));
        distributor->processAlarmCache();
        wrap->postlogSqlexec({SqlStatement{
            QStringLiteral("INSERT INTO TSystemLog(UserID, HappenTime, LogType, Content, Comment)VALUES(?, ?, ?, ?, ?)"),
            {1, QStringLiteral("2026-03-04 09:00:00"), 1, 1, marker}}});
        ++systemRows;
        // The system log entry must be committed although the alarm rows next to it are refused.
        // The events processed afterwards deliver a toast that may be on its way.
        EXPECT_TRUE(WaitUntil([&] { return tabletest::CommittedCount(QStringLiteral("TSystemLog")) == systemRows; }));
        QCoreApplication::processEvents();
    };

    ASSERT_TRUE(tabletest::Exec(refuse));
    *Msg() << ToastKind::Notice << marker;
    tick(2);
    EXPECT_EQ(bench.rows(), 2);
    // The marker was put up as the current toast beforehand, so any other text means that a new
    // one has appeared.
    ASSERT_TRUE(WaitUntil([&] { return Toast() != marker; }));
    EXPECT_TRUE(Toast().startsWith(lostText)) << Toast().toStdString();
    EXPECT_TRUE(Toast().contains(QStringLiteral("log refused")));

    *Msg() << ToastKind::Notice << marker;
    tick(3);
    // The rows add up, 2 from the first tick and 3 from this one: refused logging costs no alarm
    // its place in the list.
    EXPECT_EQ(bench.rows(), 5);
    EXPECT_EQ(Toast(), marker) << "one toast per failing period";

    // Stored again, then refused again: a new period, a new toast.
    ASSERT_TRUE(tabletest::Exec(QStringLiteral("DROP TRIGGER test_refuse_log")));
    tick(1);
    // One row, not six: the five alarms refused earlier are not written later. The toast checked
    // next also stays as it was, so recovery is silent.
    EXPECT_EQ(tabletest::CommittedCount(QStringLiteral("TAlarmLog")), 1);
    EXPECT_EQ(Toast(), marker);
    ASSERT_TRUE(tabletest::Exec(refuse));
    tick(1);
    EXPECT_TRUE(WaitUntil([&] { return Toast().startsWith(lostText); }));
    EXPECT_EQ(tabletest::CommittedCount(QStringLiteral("TAlarmLog")), 1);
}

TEST_F(LinkageStore, NoAlarmLogUnderADeviceLogin)
{
    AlarmBench bench(4, 1);
    // The table is not emptied here, so the check is made against this starting count.
    const qint64 before = tabletest::CommittedCount(QStringLiteral("TAlarmLog"));
    DevMsgDistributor* distributor = DevMsgDistributor::getmsgDistributor();
    distributor->distributeAlarm(bench.device, 191, 0, 1, At(9, 0, 1));
    distributor->processAlarmCache();
    EXPECT_EQ(bench.rows(), 1);
    // The marker goes through the same log queue, behind anything the alarm might have posted.
    // Once it is visible, a log row of the alarm would be counted too, so exactly one more row
    // proves there was none.
    DataBaseWrap::getDbWrap()->postlogSqlexec(
        {SqlStatement{QStringLiteral("INSERT INTO TAlarmLog(Comment) VALUES(?)"), {QStringLiteral("marker")}}});
    ASSERT_TRUE(WaitUntil([before] { return tabletest::CommittedCount(QStringLiteral("TAlarmLog")) > before; }));
    EXPECT_EQ(tabletest::CommittedCount(QStringLiteral("TAlarmLog")), before + 1) << "only the marker";
}
