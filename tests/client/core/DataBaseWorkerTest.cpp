// The SQL worker thread: order and thread of blocking and queued requests, log batching
// per tick, the two stops, failures reported to callers, bound values stored verbatim,
// and databases that cannot be used.
#include "CoreTestSupport.h"
#include "DataBaseWrap.h"
#include "GlobalArg.h"
#include "QDataBaseEvent.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QStringList>
#include <QThread>
#include <QVector>

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>
#include <stdexcept>

namespace {

using coretest::countRows;
using coretest::fileChangeCounter;
using coretest::waitUntil;

constexpr int kNoTickMs = 600000; // a tick that never comes during a test

// Builds one log row whose UserID and Content both carry n, so that rows from different calls can
// be told apart.
SqlStatement logInsert(int n)
{
    return SqlStatement{QStringLiteral("INSERT INTO TSystemLog(UserID, HappenTime, LogType, Content, Comment) "
                                       "VALUES(?, ?, ?, ?, ?)"),
                        {n, QStringLiteral("2026-01-01 00:00:00"), 1, QString::number(n), QString()}};
}

// Receives the stop notice.
class StopReceiver : public QObject
{
public:
    // Counts the notices instead of setting a flag, so a second one would make a wait for exactly
    // one fail. Events are delivered on the thread the receiver lives on, here the test's own, so
    // the counter needs no lock but changes only while that thread processes events, as waitUntil
    // does.
    bool event(QEvent* e) override
    {
        if (e->type() == static_cast<QEvent::Type>(DataBaseWrap::kStopEventType)) {
            ++stops;
            return true;
        }
        return QObject::event(e);
    }
    int stops = 0;
};

// Gives each test a fresh folder and template database but no worker. The test calls start()
// itself, which leaves it room to damage the file or change the settings path first.
class DataBaseWorkerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        db = coretest::prepareDatabase(dir.path());
    }

    void TearDown() override
    {
        // Many tests stop the worker themselves; only one that still runs is stopped here. Pending
        // log statements are dropped, as no test looks at them any more.
        if (wrap && wrap->isDataThreadWork()) {
            wrap->stopSqlnoWait();
        }
        wrap.reset();
    }

    // With the default tick no batch is written by the timer during a test, so log rows reach the
    // file only through a stop or an explicit execSqls(). Tests of the timer pass a short tick.
    DataBaseWrap& start(int tickMs = kNoTickMs)
    {
        wrap = std::make_unique<DataBaseWrap>(tickMs);
        return *wrap;
    }

    // Declared before wrap and therefore destroyed after it, so the folder outlives the worker
    // that has a file open in it.
    QTemporaryDir dir;
    QString db;
    std::unique_ptr<DataBaseWrap> wrap;
};

TEST_F(DataBaseWorkerTest, RequestsRunOnTheDatabaseThreadInOrder)
{
    DataBaseWrap& w = start();
    EXPECT_TRUE(w.openError().isEmpty());
    EXPECT_TRUE(w.isDataThreadWork());
    QMutex mutex;
    QVector<int> order;
    QVector<QThread*> threads;
    // The number is captured by value because the inner callback runs after note() has returned.
    // The containers are captured by reference, which holds because the test does not leave this
    // scope before the last blocking call has run.
    auto note = [&](int n) {
        return [&, n](QSqlQuery*, bool) {
            QMutexLocker lock(&mutex);
            order.push_back(n);
            threads.push_back(QThread::currentThread());
        };
    };
    w.postSqlexec(QStringLiteral("INSERT INTO TCruisePlan(Name, bDefault) VALUES(?, ?)"), {"a", 0}, note(1));
    w.postSqlexec(note(2));
    EXPECT_TRUE(w.sendSqlexec(QStringLiteral("INSERT INTO TCruisePlan(Name, bDefault) VALUES(?, ?)"),
                              {"b", 1}, note(3)));
    w.postSqlexec(QStringLiteral("SELECT 1"), {}, note(4));
    // Being blocking and last, this call returns only after the four requests before it, so the
    // vectors can be read below without the lock.
    EXPECT_TRUE(w.sendSqlexec(note(5)));
    EXPECT_EQ(order, (QVector<int>{1, 2, 3, 4, 5}));
    ASSERT_EQ(threads.size(), 5);
    for (QThread* t : threads) {
        EXPECT_EQ(t, threads.front());
        EXPECT_NE(t, QThread::currentThread());
    }
    // The count comes from a second connection, so it sees the two rows only if they were
    // committed.
    EXPECT_EQ(countRows(db, QStringLiteral("TCruisePlan")), 2);
}

TEST_F(DataBaseWorkerTest, EmptyStatementsAndJobsGetTheRightQuery)
{
    DataBaseWrap& w = start();
    QSqlQuery* sendQuery = nullptr;
    bool sendOk = false;
    // An empty statement still counts as a statement: its callback gets a query object and
    // success. The job posted below, which has no statement at all, gets a null query instead.
    EXPECT_TRUE(w.sendSqlexec(QString(), {}, [&](QSqlQuery* q, bool ok) { sendQuery = q; sendOk = ok; }));
    EXPECT_NE(sendQuery, nullptr);
    EXPECT_TRUE(sendOk);

    // Starts as a non-null dummy that is never dereferenced, so finding null later proves that the
    // callback stored it.
    QSqlQuery* jobQuery = reinterpret_cast<QSqlQuery*>(1);
    bool jobOk = false;
    bool jobRan = false;
    w.postSqlexec([&](QSqlQuery* q, bool ok) { jobQuery = q; jobOk = ok; jobRan = true; });
    w.sendSqlexec(sqlCallback()); // everything queued before has run
    EXPECT_TRUE(jobRan);
    EXPECT_EQ(jobQuery, nullptr);
    EXPECT_TRUE(jobOk);

    // Results are read from the query the callback gets; foreign keys are on.
    int foreignKeys = -1;
    EXPECT_TRUE(w.sendSqlexec(QStringLiteral("PRAGMA foreign_keys"), {}, [&](QSqlQuery* q, bool ok) {
        if (ok && q->next()) {
            foreignKeys = q->value(0).toInt();
        }
    }));
    EXPECT_EQ(foreignKeys, 1);
}

TEST_F(DataBaseWorkerTest, FailingStatementsReportFailure)
{
    DataBaseWrap& w = start();
    // Starts as the opposite of the expected result, so a callback that never ran would fail the
    // test too.
    bool cbOk = true;
    EXPECT_FALSE(w.sendSqlexec(QStringLiteral("INSERT INTO NoSuchTable VALUES(1)"), {},
                               [&](QSqlQuery*, bool ok) { cbOk = ok; }));
    EXPECT_FALSE(cbOk);
    EXPECT_FALSE(w.sendSqlexec(QStringLiteral("SELECT ?"), {1, 2}, sqlCallback())); // too many values
    bool postedOk = true;
    w.postSqlexec(QStringLiteral("NOT SQL AT ALL"), {}, [&](QSqlQuery*, bool ok) { postedOk = ok; });
    // Serves as a barrier: when it returns, the queued statement before it has reported its
    // result.
    w.sendSqlexec(sqlCallback());
    EXPECT_FALSE(postedOk);
    // A callback that throws is contained; the thread keeps working.
    EXPECT_TRUE(w.sendSqlexec(QStringLiteral("SELECT 1"), {}, [](QSqlQuery*, bool) { throw 42; }));
    EXPECT_TRUE(w.sendSqlexec(QStringLiteral("SELECT 1"), {}, sqlCallback()));
}

// Collects every log message of the process while it lives; messages come from the
// database thread too.
class LogCapture
{
public:
    // Qt's message handler is a plain function without a context pointer, so the state has to be
    // static. For that reason only one capture may exist at a time: a second one would store
    // handle itself as the previous handler.
    LogCapture() { s_previous = qInstallMessageHandler(&LogCapture::handle); }
    ~LogCapture() { qInstallMessageHandler(s_previous); }

    static QString text()
    {
        QMutexLocker lock(&s_mutex);
        return s_lines.join(QLatin1Char('\n'));
    }
    static void clear()
    {
        QMutexLocker lock(&s_mutex);
        s_lines.clear();
    }

private:
    // Messages are collected and not passed on to the previous handler, so they do not appear in
    // the test output while a capture lives. The lock is needed because Qt calls this on whichever
    // thread logs.
    static void handle(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        QMutexLocker lock(&s_mutex);
        s_lines.push_back(message);
    }

    static QMutex s_mutex;
    static QStringList s_lines;
    static QtMessageHandler s_previous;
};

QMutex LogCapture::s_mutex;
QStringList LogCapture::s_lines;
QtMessageHandler LogCapture::s_previous = nullptr;

TEST_F(DataBaseWorkerTest, FailingStatementIsLoggedWithoutItsValues)
{
    const QString secret = QStringLiteral("Secret-Pa55word");
    const QString secret2 = QStringLiteral("Second-S3cret");
    DataBaseWrap& w = start();
    LogCapture capture;
    // Each way a statement with values can fail: refused when prepared, refused when run,
    // more values than placeholders; blocking, queued and batched.
    const struct {
        const char* how;
        SqlStatement statement;
        int path; // 0 blocking, 1 queued, 2 batched
    } cases[] = {
        {"no such table", {QStringLiteral("INSERT INTO NoSuchTable(Name, Password) VALUES(?, ?)"), {secret, secret2}}, 0},
        {"duplicate key", {QStringLiteral("INSERT INTO TGroup(ID, Name) VALUES(?, ?)"), {1, secret}}, 0},
        {"extra value", {QStringLiteral("SELECT ? AS Name"), {secret, secret2}}, 0},
        {"queued", {QStringLiteral("INSERT INTO TGroup(ID, Name) VALUES(?, ?)"), {1, secret2}}, 1},
        {"batched", {QStringLiteral("INSERT INTO NoSuchLog(Comment, Content) VALUES(?, ?)"), {secret, secret2}}, 2},
    };
    for (const auto& c : cases) {
        LogCapture::clear();
        bool ok = true;
        // Refers to ok of this pass only; the blocking call further down makes sure a queued
        // callback has finished before ok goes out of scope.
        const sqlCallback note = [&ok](QSqlQuery*, bool result) { ok = result; };
        if (c.path == 0) {
            w.sendSqlexec(c.statement.sql, c.statement.values, note);
        } else if (c.path == 1) {
            w.postSqlexec(c.statement.sql, c.statement.values, note);
        } else {
            w.postlogSqlexec(QVector<SqlStatement>{c.statement});
            // The tick is far too long to wait for, so the job writes the batch itself on the
            // database thread, where the handle shares the worker's connection.
            w.sendSqlexec([&](QSqlQuery*, bool) {
                vnDataBase handle;
                handle.execSqls(); // writes the batch queue at once
            });
        }
        w.sendSqlexec(sqlCallback()); // whatever was queued has run
        // Batched statements have no callback, so ok would still be true for them; for that path
        // the log is the only evidence of the failure.
        if (c.path != 2) {
            EXPECT_FALSE(ok) << c.how;
        }
        const QString log = LogCapture::text();
        // Checked before the values, because their absence would prove nothing if the failure had
        // not been logged at all.
        EXPECT_TRUE(log.contains(c.statement.sql)) << c.how << ": " << log.toStdString();
        EXPECT_FALSE(log.contains(secret)) << c.how << ": " << log.toStdString();
        EXPECT_FALSE(log.contains(secret2)) << c.how << ": " << log.toStdString();
    }
}

TEST_F(DataBaseWorkerTest, ValuesAreStoredVerbatim)
{
    DataBaseWrap& w = start();
    // Each text would change or break if it were pasted into SQL or run through QString::arg:
    // single and doubled quotes, place markers, a second statement, backslashes, non-ASCII
    // characters and a null string.
    const QString values[] = {
        QStringLiteral("O'Brien"),
        QStringLiteral("it''s"),
        QStringLiteral("%1 %2 %10"),
        QStringLiteral("x'); DROP TABLE TUser; --"),
        QStringLiteral("\"double\" \\ back"),
        QString::fromUtf8("\xe6\x97\xa5\xe6\x9c\xac \xc3\xa9"),
        QString(),
    };
    for (const QString& v : values) {
        qint64 id = 0;
        ASSERT_TRUE(w.sendSqlexec(QStringLiteral("INSERT INTO TUser(Name, Password) VALUES(?, ?)"), {v, v},
                                  [&](QSqlQuery* q, bool ok) {
                                      if (ok) {
                                          id = q->lastInsertId().toLongLong();
                                      }
                                  }));
        QString name;
        QString password;
        // Reads back by the ID that the insert reported, so each value is compared with its own
        // row and not with one of an earlier pass.
        ASSERT_TRUE(w.sendSqlexec(QStringLiteral("SELECT Name, Password FROM TUser WHERE ID = ?"), {id},
                                  [&](QSqlQuery* q, bool ok) {
                                      if (ok && q->next()) {
                                          name = q->value(0).toString();
                                          password = q->value(1).toString();
                                      }
                                  }));
        // QString treats null and empty as equal, so for the null value both NULL and empty text
        // in the column are accepted.
        EXPECT_EQ(name, v.isNull() ? QString("") : v);
        EXPECT_EQ(password, v.isNull() ? QString("") : v);
    }
    // Through the log batch as well.
    w.postlogSqlexec(QVector<SqlStatement>{
        {QStringLiteral("INSERT INTO TSystemLog(UserID, Comment) VALUES(?, ?)"), {1, values[3]}},
        {QStringLiteral("INSERT INTO TSystemLog(UserID, Comment) VALUES(?, ?)"), {2, values[2]}}});
    StopReceiver receiver;
    // With the long tick nothing has written the two log rows yet; this stop does so before the
    // notice arrives.
    w.stopWaitSql(&receiver);
    ASSERT_TRUE(waitUntil([&] { return receiver.stops == 1; }, 10000));
    // Seven rows also show that the table survived the text containing DROP TABLE.
    EXPECT_EQ(countRows(db, QStringLiteral("TUser")), static_cast<long long>(std::size(values)));
    // countRows appends its argument directly after FROM, which allows a WHERE clause here. The
    // doubled quote is SQL's way of writing one quote inside a literal.
    EXPECT_EQ(countRows(db, QStringLiteral("TSystemLog WHERE Comment = 'x''); DROP TABLE TUser; --'")), 1);
    EXPECT_EQ(countRows(db, QStringLiteral("TSystemLog WHERE Comment = '%1 %2 %10'")), 1);
}

TEST_F(DataBaseWorkerTest, LogStatementsGoOutInBatchesPerTick)
{
    // Short enough to finish quickly, yet much longer than the pause of a few milliseconds between
    // two polls, so the state between two ticks can be observed.
    DataBaseWrap& w = start(300);
    QVector<SqlStatement> batch;
    // One more than a full batch of 64, which forces a second tick for a single row.
    for (int i = 0; i < 65; ++i) {
        batch.push_back(logInsert(i));
    }
    // The next tick writes 64, the one after it the 65th.
    w.postlogSqlexec(batch);
    QVector<long long> seen;
    const bool done = waitUntil(
        [&] {
            long long n = -1;
            // The count runs on the database thread between its other work, so it cannot fall in
            // the middle of a batch. A failing query leaves -1, which the check at the end
            // rejects.
            w.sendSqlexec(QStringLiteral("SELECT count(*) FROM TSystemLog"), {}, [&](QSqlQuery* q, bool ok) {
                if (ok && q->next()) {
                    n = q->value(0).toLongLong();
                }
            });
            // Only changes are recorded, so a normal run leaves 0, 64, 65, or 64, 65 if the first
            // tick came before the first poll.
            if (seen.isEmpty() || seen.back() != n) {
                seen.push_back(n);
            }
            return n == 65;
        },
        5000);
    ASSERT_TRUE(done);
    EXPECT_EQ(seen.back(), 65);
    // Never a partial batch: only 0, 64 and 65 are ever seen, 64 on its own tick.
    EXPECT_TRUE(seen.contains(64));
    for (long long n : seen) {
        EXPECT_TRUE(n == 0 || n == 64 || n == 65) << n;
    }
}

TEST_F(DataBaseWorkerTest, FailingBatchStatementDoesNotStopTheOthers)
{
    DataBaseWrap& w = start();
    // The bad statement sits between two good ones, so the result shows both that the earlier row
    // is not rolled back and that the later one is still executed.
    w.postlogSqlexec(QVector<SqlStatement>{logInsert(1), {QStringLiteral("INSERT INTO Nowhere VALUES(?)"), {1}},
                                           logInsert(2)});
    w.postlogSqlexec(QVector<SqlStatement>{{QStringLiteral("INSERT INTO TSystemLog(UserID) VALUES(?)"), {3}}});
    StopReceiver receiver;
    w.stopWaitSql(&receiver);
    ASSERT_TRUE(waitUntil([&] { return receiver.stops == 1; }, 10000));
    // Rows 1 and 2 from the first call and row 3 from the second, which also has a different SQL
    // text.
    EXPECT_EQ(countRows(db, QStringLiteral("TSystemLog")), 3);
}

TEST_F(DataBaseWorkerTest, StopWaitFlushesEverythingInOneTransactionThenNotifies)
{
    DataBaseWrap& w = start();
    // Waits until the thread has served a request, so that writes it may do while opening the file
    // are not counted as part of the flush.
    EXPECT_TRUE(w.sendSqlexec(QStringLiteral("SELECT 1"), {}, sqlCallback()));
    const quint32 before = fileChangeCounter(db);
    QVector<SqlStatement> batch;
    // More than three batches: written 64 at a time, 200 rows would take four commits and raise
    // the counter by 4 instead of 1.
    for (int i = 0; i < 200; ++i) {
        batch.push_back(logInsert(i));
    }
    w.postlogSqlexec(batch);
    StopReceiver receiver;
    w.stopWaitSql(&receiver);
    ASSERT_TRUE(waitUntil([&] { return receiver.stops == 1; }, 10000));
    // Checked without waiting, since the notice must not arrive while the worker still reports
    // itself as running.
    EXPECT_FALSE(w.isDataThreadWork());
    EXPECT_EQ(countRows(db, QStringLiteral("TSystemLog")), 200);
    EXPECT_EQ(fileChangeCounter(db), before + 1); // one commit for all 200
    // After the stop nothing waits for a thread that is gone.
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(w.sendSqlexec(QStringLiteral("SELECT 1"), {}, sqlCallback()));
    EXPECT_LT(timer.elapsed(), 1000);
}

TEST_F(DataBaseWorkerTest, BlockingCallReturnsWhenTheThreadEndsBeforeRunningIt)
{
    DataBaseWrap& w = start();
    // The thread ends a moment after the call was accepted, as when another thread stops
    // the worker in between: the caller must get its refusal, not wait forever.
    std::atomic<bool> jobRuns{false};
    std::atomic<bool> calling{false};
    w.postSqlexec([&](QSqlQuery*, bool) {
        // Ends the thread only once the caller is on its way in and has had time to hand
        // its statement over behind this job.
        jobRuns = true;
        while (!calling) {
            QThread::msleep(5);
        }
        // calling is set just before the call, not inside it, so this pause gives the statement
        // time to be queued behind the running job.
        QThread::msleep(500);
        // exit() only asks the event loop to end; the loop does so once this job returns, which
        // leaves the caller's statement in the queue without being run.
        QThread::currentThread()->exit(0);
    });
    std::atomic<bool> returned{false};
    std::atomic<bool> result{true};
    // The call is made on a thread of its own, so the test can notice a hang by the clock instead
    // of hanging with it.
    std::thread caller([&] {
        while (!jobRuns) {
            QThread::msleep(5);
        }
        calling = true;
        result = w.sendSqlexec(QStringLiteral("SELECT 1"), {}, sqlCallback());
        returned = true;
    });
    QElapsedTimer timer;
    timer.start();
    while (!returned && timer.elapsed() < 10000) {
        QThread::msleep(20);
    }
    // Joining would block forever, and destroying a joinable std::thread terminates the program.
    // The process therefore ends here, after flushing by hand because _exit leaves the stdio
    // buffers unwritten.
    if (!returned) {
        ADD_FAILURE() << "sendSqlexec still waits for a database thread that has ended";
        std::fflush(nullptr);
        ::_exit(1); // the caller can never be joined
    }
    caller.join();
    EXPECT_FALSE(result);
    EXPECT_TRUE(waitUntil([&] { return !w.isDataThreadWork(); }, 5000));
    EXPECT_FALSE(w.sendSqlexec(sqlCallback()));
}

TEST_F(DataBaseWorkerTest, StopWithoutReceiverPostsNothing)
{
    DataBaseWrap& w = start();
    w.postlogSqlexec(QVector<SqlStatement>{logInsert(1)});
    // Without a receiver there is no notice to wait for, so the end is observed through
    // isDataThreadWork(). The pending row must be written all the same.
    w.stopWaitSql(nullptr);
    ASSERT_TRUE(waitUntil([&] { return !w.isDataThreadWork(); }, 10000));
    EXPECT_EQ(countRows(db, QStringLiteral("TSystemLog")), 1);
}

TEST_F(DataBaseWorkerTest, StopNoWaitDropsPendingLogs)
{
    DataBaseWrap& w = start();
    w.postlogSqlexec(QVector<SqlStatement>{logInsert(1), logInsert(2)});
    // Makes sure the rows have arrived in the batch queue, so that the zero below means they were
    // dropped and not that they were still on their way.
    w.sendSqlexec(sqlCallback()); // the statements are in the queue
    w.stopSqlnoWait();
    // No waitUntil is needed: despite its name, this stop returns with the thread already ended.
    // What it does not wait for is the pending log rows.
    EXPECT_FALSE(w.isDataThreadWork());
    EXPECT_EQ(countRows(db, QStringLiteral("TSystemLog")), 0);
}

TEST_F(DataBaseWorkerTest, BlockingCallFromACallbackRunsInPlace)
{
    DataBaseWrap& w = start();
    bool inner = false;
    w.postSqlexec([&](QSqlQuery*, bool) {
        // This runs on the database thread itself. If the call were queued like one from another
        // thread, it would wait for a job that cannot start before the current one returns.
        inner = w.sendSqlexec(QStringLiteral("INSERT INTO TCruisePlan(Name) VALUES(?)"), {"x"}, sqlCallback());
    });
    // Returns after the posted job, including its inner call, so inner is set and may be read.
    w.sendSqlexec(sqlCallback());
    EXPECT_TRUE(inner);
    EXPECT_EQ(countRows(db, QStringLiteral("TCruisePlan")), 1);
}

TEST_F(DataBaseWorkerTest, TransactionsAndNamesOnTheThreadConnection)
{
    DataBaseWrap& w = start();
    QString root;
    QString refused = QStringLiteral("unset");
    bool began = false;
    w.sendSqlexec([&](QSqlQuery*, bool) {
        vnDataBase handle; // shares the thread's connection
        root = handle.getNameByID(QStringLiteral("TGroup"), 1);
        // A table name cannot be a bound value, so text that is more than a name has to be
        // refused. The empty result and the one remaining TGroup row below show that nothing of it
        // was executed.
        refused = handle.getNameByID(QStringLiteral("TGroup; DROP TABLE TGroup"), 1);
        began = handle.beginTransaction();
        handle.execSql(QStringLiteral("INSERT INTO TCruisePlan(Name) VALUES(?)"), {"in transaction"});
        handle.endTransaction();
    });
    EXPECT_EQ(root, QStringLiteral("Root"));
    EXPECT_TRUE(refused.isEmpty());
    EXPECT_TRUE(began);
    EXPECT_EQ(countRows(db, QStringLiteral("TGroup")), 1);
    // Another connection sees the row only after endTransaction() has committed it.
    EXPECT_EQ(countRows(db, QStringLiteral("TCruisePlan")), 1);
}

TEST_F(DataBaseWorkerTest, TransactionScopeEndsAlsoOnException)
{
    DataBaseWrap& w = start();
    bool thrown = false;
    w.sendSqlexec([&](QSqlQuery*, bool) {
        vnDataBase handle;
        try {
            // Unwinding destroys the scope before the catch block is entered, so the transaction
            // has ended by the time thrown is set.
            vnDataBase::TransactionScope scope(handle);
            handle.execSql(QStringLiteral("INSERT INTO TCruisePlan(Name) VALUES(?)"), {"kept"});
            throw std::runtime_error("job failed");
        } catch (const std::runtime_error&) {
            thrown = true;
        }
    });
    EXPECT_TRUE(thrown);
    // The transaction was ended: the row is committed and another connection sees it.
    EXPECT_EQ(countRows(db, QStringLiteral("TCruisePlan")), 1);
    // SQLite refuses BEGIN inside an open transaction, so success shows that the worker's
    // connection has none left over. END then closes the one opened here.
    EXPECT_TRUE(w.sendSqlexec(QStringLiteral("BEGIN IMMEDIATE"), {}, sqlCallback()));
    EXPECT_TRUE(w.sendSqlexec(QStringLiteral("END"), {}, sqlCallback()));
}

// Receives database events on the GUI thread.
class EventReceiver : public QObject
{
public:
    // QObject::event() passes on types from QEvent::User (1000) upwards, so 1031 arrives here. The
    // fields are written on the receiver's own thread, the one that reads them, and need no lock.
    void customEvent(QEvent* e) override
    {
        if (auto* d = dynamic_cast<QDataBaseEvent*>(e)) {
            type = d->type();
            operation = d->operation();
            ok = d->ok();
            text = d->text();
            user = d->user();
            thread = QThread::currentThread();
        }
    }
    // Zero means that no event has come yet; the test waits for this field to change.
    int type = 0;
    int operation = -1;
    bool ok = false;
    QString text;
    void* user = nullptr;
    QThread* thread = nullptr;
};

TEST_F(DataBaseWorkerTest, QueuedResultsReachTheGuiThreadAsDatabaseEvents)
{
    DataBaseWrap& w = start();
    EventReceiver receiver;
    // The rows are turned into text while the callback still has the query. Only that text crosses
    // to the other thread, not the query, which belongs to the database thread's connection.
    w.postSqlexec(QStringLiteral("SELECT ID FROM TGroup"), {}, [&receiver](QSqlQuery* q, bool ok) {
        QString ids;
        while (ok && q->next()) {
            ids += q->value(0).toString();
        }
        // postEvent may be called from any thread and takes ownership of the event, which is why
        // it is created with new and not deleted here.
        QCoreApplication::postEvent(&receiver, new QDataBaseEvent(static_cast<QEvent::Type>(1031), 3, ok, ids,
                                                                  &receiver));
    });
    ASSERT_TRUE(waitUntil([&] { return receiver.type != 0; }, 10000));
    EXPECT_EQ(receiver.type, 1031);
    EXPECT_EQ(receiver.operation, 3);
    EXPECT_TRUE(receiver.ok);
    EXPECT_EQ(receiver.text, QStringLiteral("1"));
    EXPECT_EQ(receiver.user, &receiver);
    EXPECT_EQ(receiver.thread, QThread::currentThread());

    // This constructor takes a number in place of the success flag and text. Only the low 32 bits
    // are kept, so 0x1234567890 becomes 0x34567890, and ok() stays false.
    const QDataBaseEvent value(static_cast<QEvent::Type>(1030), 3, 0x1234567890ull, nullptr);
    EXPECT_EQ(value.value(), 0x34567890u);
    EXPECT_FALSE(value.ok());
}

TEST_F(DataBaseWorkerTest, ProcessWideWorkerIsCreatedOnce)
{
    // The first call creates the worker, so it has to come after SetUp has set the path; otherwise
    // the row checked at the end would go to another file.
    DataBaseWrap* first = DataBaseWrap::getDbWrap();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(DataBaseWrap::getDbWrap(), first);
    EXPECT_TRUE(first->openError().isEmpty());
    EXPECT_TRUE(first->sendSqlexec(QStringLiteral("INSERT INTO TCruisePlan(Name) VALUES(?)"), {"p"}, sqlCallback()));
    // TearDown only knows the worker in wrap, so this one has to be stopped by the test.
    first->stopSqlnoWait();
    EXPECT_FALSE(first->isDataThreadWork());
    EXPECT_EQ(countRows(db, QStringLiteral("TCruisePlan")), 1);
}

TEST_F(DataBaseWorkerTest, FileThatIsNotADatabaseIsReportedAtOnceAndKept)
{
    const QByteArray garbage = QByteArrayLiteral("this is not an SQLite database, just some text\n");
    {
        // Overwrites the template copy before the worker starts. The block closes the file, so the
        // text is on disk when the worker opens it.
        QFile f(db);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(garbage.repeated(50));
    }
    DataBaseWrap& w = start();
    EXPECT_FALSE(w.openError().isEmpty());
    QElapsedTimer timer;
    timer.start();
    bool called = false;
    bool cbOk = true;
    EXPECT_FALSE(w.sendSqlexec(QStringLiteral("SELECT 1"), {}, [&](QSqlQuery* q, bool ok) {
        called = true;
        // One flag covers two demands: it stays false only if the callback was told of the failure
        // and was given no query.
        cbOk = ok || q != nullptr;
    }));
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_TRUE(called);
    EXPECT_FALSE(cbOk);
    // A log row that can never be written must not keep the waiting stop from finishing.
    w.postlogSqlexec(QVector<SqlStatement>{logInsert(1)});
    w.stopWaitSql(nullptr);
    ASSERT_TRUE(waitUntil([&] { return !w.isDataThreadWork(); }, 10000));
    // The whole content is compared, so neither the open attempt nor the pending log row may have
    // altered or replaced the file.
    EXPECT_EQ(coretest::readAll(db), garbage.repeated(50));
}

TEST_F(DataBaseWorkerTest, MissingSettingsPathIsReported)
{
    // Undoes what SetUp did to the path, and must come before start(), which creates the worker.
    // The next SetUp sets it again.
    GlobalArg::settingConfigPath()->clear();
    DataBaseWrap& w = start();
    EXPECT_FALSE(w.openError().isEmpty());
    EXPECT_FALSE(w.sendSqlexec(QStringLiteral("SELECT 1"), {}, sqlCallback()));
}

TEST_F(DataBaseWorkerTest, UnwritableFolderIsReportedAndLeftAlone)
{
    // A folder without write permission, or (for the superuser, whom permissions do not
    // bind) a "folder" that is a plain file: the database cannot be made there.
    QString folder = dir.path() + QStringLiteral("/ro");
    if (::geteuid() == 0) {
        QFile plain(folder);
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
        plain.write("x");
    } else {
        ASSERT_TRUE(QDir().mkpath(folder));
        // Read and execute let the folder be entered and listed, but no file can be created in it.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    }
    // Only the settings path is wanted here; copying the template into this folder could not work.
    coretest::prepareDatabase(folder, false);
    DataBaseWrap& w = start();
    EXPECT_FALSE(w.openError().isEmpty());
    EXPECT_FALSE(w.sendSqlexec(QStringLiteral("SELECT 1"), {}, sqlCallback()));
    if (::geteuid() == 0) {
        EXPECT_EQ(coretest::readAll(folder), QByteArray("x"));
    } else {
        // Not even an empty database or a journal file may be left behind by the failed open.
        EXPECT_TRUE(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
        // Gives the owner write access back before the temporary folder is cleaned up. The checks
        // above are EXPECTs, so this line is reached even when one of them fails.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

} // namespace
