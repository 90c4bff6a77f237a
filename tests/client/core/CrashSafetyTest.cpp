// A process killed while the batched log writer is writing leaves a sound database that
// holds every finished batch and nothing of the unfinished one.
#include "CoreTestSupport.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QVariant>

#include <gtest/gtest.h>

#include <random>

namespace {

constexpr int kBatchRows = 64;
constexpr int kTimeoutMs = 20000;

TEST(CrashSafetyTest, KilledDuringBatchedLogWrites)
{
    // The fixed seed repeats the same targets and delays in every execution of the test.
    std::mt19937 rng(11);
    for (int run = 0; run < 3; ++run) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString dbFile = coretest::prepareDatabase(dir.path());

        QProcess helper;
        helper.start(QStringLiteral(VN_DBCRASH_HELPER), {dir.path()});
        ASSERT_TRUE(helper.waitForStarted(kTimeoutMs));
        long long reported = -1;
        // Between 4 and 9 batches, that is 256 to 576 rows, so the runs stop at different amounts
        // of data.
        const long long target = 4 * kBatchRows + static_cast<long long>(rng() % 6) * kBatchRows;
        while (reported < target) {
            // Buffered lines are checked first, since waitForReadyRead waits for new data and
            // would ignore a line that has already arrived.
            if (!helper.canReadLine() && !helper.waitForReadyRead(kTimeoutMs)) {
                break;
            }
            while (helper.canReadLine()) {
                const QList<QByteArray> words = helper.readLine().trimmed().split(' ');
                if (words.size() == 2 && words[0] == "committed") {
                    reported = words[1].toLongLong();
                }
            }
        }
        ASSERT_GE(reported, target) << "helper did not write";
        // Up to 20 ms of extra writing moves the kill to an arbitrary point, possibly inside a
        // transaction.
        QThread::usleep(rng() % 20000);
        // On Unix this is SIGKILL, so the helper gets no chance to finish or roll back its work.
        helper.kill();
        ASSERT_TRUE(helper.waitForFinished(kTimeoutMs));

        const QString name = QStringLiteral("crash-check-%1").arg(run);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(dbFile);
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next());
            EXPECT_EQ(q.value(0).toString(), QStringLiteral("ok")) << "run " << run;
            ASSERT_TRUE(q.exec(QStringLiteral("SELECT count(*), count(DISTINCT UserID), min(UserID), max(UserID) "
                                              "FROM TSystemLog")) && q.next());
            const long long count = q.value(0).toLongLong();
            // Whole batches only, and they are the first rows written, without gaps.
            EXPECT_EQ(count % kBatchRows, 0) << "run " << run << " count " << count;
            // More rows than reported are fine: a batch may be committed before its line is
            // printed or read.
            EXPECT_GE(count, reported);
            EXPECT_EQ(q.value(1).toLongLong(), count);
            EXPECT_EQ(q.value(2).toLongLong(), 0);
            // Together with the distinct count and the minimum of 0 this rules out gaps: 320
            // different values from 0 to 319 can only be all of them.
            EXPECT_EQ(q.value(3).toLongLong(), count - 1);
        }
        QSqlDatabase::removeDatabase(name);
    }
}

} // namespace
