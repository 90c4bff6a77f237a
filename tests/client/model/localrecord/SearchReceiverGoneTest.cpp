// The searches of the record-file index answer later, from the database thread. Their
// receiver, and the objects the caller gave for the answer, may be gone by then (the page
// that asked was closed): the answer is dropped and nothing is written into them, while a
// receiver that stays gets its answer as always.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSemaphore>

#include <functional>
#include <memory>

#include "CoreTestSupport.h"
#include "DataBaseWrap.h"
#include "RecordIndexTestSupport.h"
#include "VNLocalRecordFileInfo.h"
#include "VNLocalRecordFileInfoTable.h"
#include "WorkerQueries.h"

namespace indextest {
namespace {

constexpr int kLargeDayRows = 3000;
// Only a safety valve for a test that fails before it lets the worker go.
constexpr int kHoldLimitMs = 30000;

// What a caller gives a search and may delete before the answer: the receiver, the list of
// rows and the table name.
struct Asker {
    SearchReceiver receiver;
    QList<VNLocalRecordFileInfo*> rows;
    QString tableName;
};

// Holds the database worker at a job of its own until release() (or the valve).
class WorkerHold
{
public:
    void hold()
    {
        auto gate = m_gate;
        DataBaseWrap::getDbWrap()->postSqlexec([gate](QSqlQuery*, bool) { gate->tryAcquire(1, kHoldLimitMs); });
    }
    void release() { m_gate->release(); }

private:
    std::shared_ptr<QSemaphore> m_gate = std::make_shared<QSemaphore>(0);
};

// Every request the worker holds has run once this returns.
void DrainWorker()
{
    ASSERT_TRUE(DataBaseWrap::getDbWrap()->sendSqlexec([](QSqlQuery*, bool) {}));
}

class SearchReceiverGoneTest : public IndexTest
{
protected:
    // A day table of channel 7 with rows whose files exist, so that a search reads them
    // all and keeps every one.
    void PutLargeDay()
    {
        ASSERT_TRUE(QDir().mkpath(Folder() + "/20231214"));
        for (int i = 0; i < kLargeDayRows; ++i) {
            QFile file(QStringLiteral("%1/20231214/%2.mp4").arg(Folder()).arg(i));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        PutRow(kTable, 7, Folder() + "/20231214/0.mp4", "20231214 00:00:00");
        ASSERT_TRUE(tabletest::Exec(
            QStringLiteral("INSERT INTO %1 (GroupDevId, ChannelId, filePath, SaveTime, StartTime, EndTime, Factory) "
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                           "SELECT 0, 7, ? || i || '.mp4', '20231214 01:00:00', '', '', 0 FROM n")
                .arg(kTable),
            {kLargeDayRows - 1, Folder() + "/20231214/"}));
        ASSERT_EQ(Count(kTable), kLargeDayRows);
    }
};

// Each search, asked by an asker that stays and then by one that is deleted right after
// asking. The month and unfinished-file searches are held behind a job of the worker's until
// the asker is gone; the day search waits for the answer to whether its table exists, so it
// cannot be held from here: it reads a large day while its asker goes.
TEST_F(SearchReceiverGoneTest, AnAnswerWhoseAskerIsGoneIsDroppedWhileOneThatStaysIsAnswered)
{
    PutLargeDay();
    const QDateTime from = At("20231214 00:00:00");
    const QDateTime to = At("20231214 23:59:59");
    const struct {
        const char* name;
        bool heldFirst;
        std::function<void(Asker&)> ask;
        int rows;  // the rows an asker that stays gets
    } cases[] = {
        {"month", true,
         [](Asker& a) { VNLocalRecordFileInfoTable().searchRecByMon(7, QDate(2023, 12, 1), QDate(2023, 12, 31), &a.receiver); },
         0},
        {"day", false,
         [&](Asker& a) { ASSERT_TRUE(VNLocalRecordFileInfoTable().searchRecByDay(7, from, to, &a.receiver, a.rows)); },
         kLargeDayRows},
        {"unfinished files", true,
         [](Asker& a) { VNLocalRecordFileInfoTable().searchAllNullRecFile(&a.receiver, a.rows, a.tableName); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WorkerHold hold;
        if (c.heldFirst) hold.hold();
        // The one that stays asks first: the day search that goes is then read while its
        // asker is deleted, not before.
        Asker stays;
        auto gone = std::make_unique<Asker>();
        c.ask(stays);
        c.ask(*gone);
        gone.reset();
        hold.release();
        DrainWorker();
        ASSERT_TRUE(stays.receiver.waitFor(1));
        EXPECT_EQ(stays.rows.size(), c.rows);
        // Nothing more arrives: the gone asker's answer went nowhere.
        QCoreApplication::processEvents();
        EXPECT_EQ(stays.receiver.answers.size(), 1);
        qDeleteAll(stays.rows);
    }
}

}  // namespace
}  // namespace indextest
