// The backup job: which chunks it asks for, what a reply does to the local file, the final
// MD5 check, and what bad replies, pauses, resumes and a device that logs in again do.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <utility>
#include <vector>

#include "FaceDbBackupJob.h"
#include "TransferTestSupport.h"

namespace {

using namespace transfertest;

class BackupJobTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("face.db"));
    }

    // A job over `db`, started and past the device's size and MD5; `first` is its first step.
    void begin(const QByteArray& bytes, int chunk = facedb::kChunkBytes)
    {
        db = bytes;
        job = std::make_unique<FaceDbBackupJob>(path);
        job->setChunkBytes(chunk);
        const QJsonObject request = job->start();
        ASSERT_EQ(Int(request, "OpType"), facedb::kOpGetInfo);
        ASSERT_EQ(Data(request).value("MsgId").toString(), QStringLiteral("DataBase_Get_VMS"));
        first = job->onReply(Reply(facedb::kOpGetInfo, {{"MD5", Md5(db)}, {"FileSize", db.size()}}));
    }

    // The step, or the final check's when the step said it is due (as the dialog runs it).
    FaceDbStep checked(const FaceDbStep& step) { return step.checkDue ? job->finish() : step; }

    // What a run of answered chunk requests showed: "pos+size" of each request, the bar after
    // each reply and after the final check, and the final check's step.
    struct Run {
        QStringList asked;
        QList<int> bar;
        FaceDbStep last;
    };

    // Answers every chunk request from `db` until none is left, then runs the final check.
    Run fetchAll(FaceDbStep step)
    {
        Run run;
        while (!step.request.isEmpty()) {
            run.asked << ask(step);
            step = job->onReply(ChunkReply(db, step.request));
            run.bar << step.progress;
        }
        run.last = checked(step);
        run.bar << run.last.progress;
        return run;
    }

    // Fetches the rest and expects a good backup holding exactly the device's bytes.
    void expectExactToTheEnd(const FaceDbStep& step)
    {
        EXPECT_TRUE(fetchAll(step).last.done);
        EXPECT_EQ(ReadAll(path), db);
    }

    // "pos+size" of a chunk request, "-" for none.
    static QString ask(const FaceDbStep& step)
    {
        if (step.request.isEmpty()) return QStringLiteral("-");
        return QStringLiteral("%1+%2").arg(Int(step.request, "Pos")).arg(Int(step.request, "Size"));
    }

    QTemporaryDir dir;
    QString path;
    QByteArray db;
    std::unique_ptr<FaceDbBackupJob> job;
    FaceDbStep first;
};

TEST_F(BackupJobTest, FetchesInChunksAndChecksTheMd5)
{
    // The bar counts the bytes held against the device's size and stays below full until the
    // file's MD5 matched.
    struct Case {
        int size;
        QStringList asked;
        QList<int> bar;
    };
    const std::vector<Case> cases = {
        {5000000, {"0+2048000", "2048000+2048000", "4096000+904000"}, {40, 81, 99, 100}},
        {10, {"0+10"}, {99, 100}},
        {4096000, {"0+2048000", "2048000+2048000"}, {50, 99, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        begin(Blob(c.size, 2));
        EXPECT_EQ(first.progress, -1);
        const Run run = fetchAll(first);
        EXPECT_EQ(run.asked, c.asked);
        EXPECT_EQ(run.bar, c.bar);
        EXPECT_TRUE(run.last.done);
        EXPECT_EQ(ReadAll(path), db);
    }
}

TEST_F(BackupJobTest, AnOlderLongerFileAtThePathIsReplacedNotAppendedTo)
{
    // The operator may choose a file that exists: the backup starts it afresh, so neither its
    // bytes nor its length survive.
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        ASSERT_EQ(old.write(QByteArray(3000000, 'x')), 3000000);
    }
    begin(Blob(2100000, 5));
    expectExactToTheEnd(first);
}

TEST_F(BackupJobTest, FinalCheckAgainstTheDeviceMd5InEitherCase)
{
    // A file that differs is no success: no notice, the file stays, the bar stays below full.
    db = Blob(3000, 3);
    struct Case {
        const char* name;
        QString md5;
        bool done;
        QList<int> bar;
    };
    const std::vector<Case> cases = {
        {"upper case", Md5(db), true, {99, 100}},
        {"lower case", Md5(db).toLower(), true, {99, 100}},
        {"other bytes", Md5(Blob(3000, 4)), false, {99, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        job = std::make_unique<FaceDbBackupJob>(path);
        job->start();
        const Run run = fetchAll(job->onReply(Reply(facedb::kOpGetInfo, {{"MD5", c.md5}, {"FileSize", db.size()}})));
        EXPECT_EQ(run.last.done, c.done);
        EXPECT_EQ(run.last.toastId, 0);
        EXPECT_EQ(run.bar, c.bar);
        EXPECT_EQ(job->phase(), FaceDbBackupJob::Phase::Checked);
        EXPECT_EQ(ReadAll(path), db);
    }
}

TEST_F(BackupJobTest, RefusedChunkWritesNothingAndResumeAsksForItOnce)
{
    begin(Blob(5000000, 5));
    FaceDbStep step = job->onReply(ChunkReply(db, first.request));
    ASSERT_EQ(ask(step), QStringLiteral("2048000+2048000"));
    EXPECT_EQ(step.progress, 40);
    // Refused, with data beside the code: none of it may reach the file, and the bar keeps
    // showing the first chunk only.
    QJsonObject refused = ChunkReply(db, step.request);
    refused.insert("Result", QJsonArray{3});
    step = job->onReply(refused);
    EXPECT_EQ(ask(step), QStringLiteral("-"));
    EXPECT_EQ(step.progress, -1);
    EXPECT_FALSE(job->running());
    EXPECT_EQ(ReadAll(path), db.left(2048000));
    // Resume: the same position, with the size that is really left.
    const FaceDbStep again = job->setRunning(true);
    EXPECT_EQ(ask(again), QStringLiteral("2048000+2048000"));
    // Pause and resume while it is unanswered ask for nothing more.
    EXPECT_EQ(ask(job->setRunning(false)), QStringLiteral("-"));
    EXPECT_EQ(ask(job->setRunning(true)), QStringLiteral("-"));
    step = job->onReply(ChunkReply(db, again.request));
    EXPECT_EQ(ask(step), QStringLiteral("4096000+904000"));
    EXPECT_EQ(step.progress, 81);
    EXPECT_EQ(fetchAll(step).bar, (QList<int>{99, 100}));
    EXPECT_EQ(ReadAll(path), db);
}

TEST_F(BackupJobTest, RepeatedReplyIsNotAppendedTwice)
{
    begin(Blob(5000000, 6));
    const QJsonObject firstReply = ChunkReply(db, first.request);
    FaceDbStep step = job->onReply(firstReply);
    // The same reply again, unasked: nothing is outstanding for it.
    QJsonObject withPos = firstReply;
    withPos.insert("Pos", 0);
    EXPECT_EQ(ask(job->onReply(withPos)), QStringLiteral("-"));
    EXPECT_TRUE(job->waiting());
    step = job->onReply(ChunkReply(db, step.request));
    step = job->onReply(ChunkReply(db, step.request));
    EXPECT_EQ(ask(job->onReply(ChunkReply(db, step.request))), QStringLiteral("-"));
    EXPECT_EQ(ReadAll(path), db);
}

TEST_F(BackupJobTest, PauseWhileTheLastChunkIsOnItsWayStillFinishes)
{
    begin(Blob(1000, 7));
    job->setRunning(false);
    const FaceDbStep step = checked(job->onReply(ChunkReply(db, first.request)));
    EXPECT_TRUE(step.done);
}

TEST_F(BackupJobTest, ResultInEitherForm)
{
    struct Case {
        const char* name;
        QJsonValue result;
        bool written;
    };
    const std::vector<Case> cases = {
        {"array 0", QJsonArray{0}, true},     {"number 0", 0, true},
        {"missing", QJsonValue::Undefined, true}, {"empty array", QJsonArray{}, true},
        {"array 3", QJsonArray{3}, false},    {"number 9", 9, false},
        {"text", QStringLiteral("0"), false}, {"object", QJsonObject{}, false},
        {"fraction", 0.5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        begin(Blob(5000, 8));
        QJsonObject reply = ChunkReply(db, first.request);
        reply.remove("Result");
        if (!c.result.isUndefined()) reply.insert("Result", c.result);
        const FaceDbStep step = checked(job->onReply(reply));
        EXPECT_EQ(step.done, c.written);
        EXPECT_EQ(ReadAll(path).size(), c.written ? 5000 : 0);
    }
}

TEST_F(BackupJobTest, BadChunkRepliesHaltWithTheDeviceNoticeAndKeepTheFileExact)
{
    const QByteArray bytes = Blob(5000000, 9);
    const auto base64 = [&](int pos, int size) { return QString::fromLatin1(bytes.mid(pos, size).toBase64()); };
    struct Case {
        const char* name;
        QJsonObject fields;
    };
    const std::vector<Case> cases = {
        {"short data", {{"Data", base64(2048000, 1000)}}},
        {"long data", {{"Data", base64(2048000, 2048001)}}},
        {"no data", {}},
        {"not base64", {{"Data", QStringLiteral("!!not base64!!")}}},
        {"data a number", {{"Data", 12}}},
        {"pos ahead", {{"Data", base64(2048000, 2048000)}, {"Pos", 4096000}}},
        {"pos past the size", {{"Data", base64(2048000, 2048000)}, {"Pos", 6000000}}},
        {"pos negative", {{"Data", base64(2048000, 2048000)}, {"Pos", -1}}},
        {"pos a text", {{"Data", base64(2048000, 2048000)}, {"Pos", "2048000"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        begin(bytes);
        FaceDbStep step = job->onReply(ChunkReply(db, first.request));
        QJsonObject bad = Reply(facedb::kOpBackupChunk, c.fields);
        bad.insert("Result", QJsonArray{0});
        const FaceDbStep halted = job->onReply(bad);
        EXPECT_EQ(halted.toastId, facedb::kTextDeviceError);
        EXPECT_TRUE(halted.request.isEmpty());
        EXPECT_FALSE(job->running());
        EXPECT_EQ(ReadAll(path), db.left(2048000));
        // A resume asks for the same chunk; the transfer still ends exact.
        step = job->setRunning(true);
        EXPECT_EQ(ask(step), QStringLiteral("2048000+2048000"));
        expectExactToTheEnd(step);
    }
}

TEST_F(BackupJobTest, BadSizeOrMd5OfTheDeviceAsksForNothing)
{
    const QString md5 = Md5(Blob(10, 1));
    struct Case {
        const char* name;
        QJsonObject fields;
    };
    const std::vector<Case> cases = {
        {"negative size", {{"MD5", md5}, {"FileSize", -1}}},
        {"size a text", {{"MD5", md5}, {"FileSize", "10"}}},
        {"size past 32 bits", {{"MD5", md5}, {"FileSize", 4294967296.0}}},
        {"no size", {{"MD5", md5}}},
        {"size a null", {{"MD5", md5}, {"FileSize", QJsonValue::Null}}},
        {"md5 not hex", {{"MD5", QString(32, QLatin1Char('g'))}, {"FileSize", 10}}},
        {"md5 short", {{"MD5", md5.left(31)}, {"FileSize", 10}}},
        {"no md5", {{"FileSize", 10}}},
        {"refused", {{"MD5", md5}, {"FileSize", 10}, {"Result", QJsonArray{2}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        job = std::make_unique<FaceDbBackupJob>(path);
        job->start();
        const FaceDbStep step = job->onReply(Reply(facedb::kOpGetInfo, c.fields));
        EXPECT_EQ(step.toastId, facedb::kTextDeviceError);
        EXPECT_TRUE(step.request.isEmpty());
        EXPECT_FALSE(step.done);
        EXPECT_EQ(job->phase(), FaceDbBackupJob::Phase::Failed);
        EXPECT_TRUE(job->setRunning(true).request.isEmpty());
        EXPECT_FALSE(QFile::exists(path)) << "no empty file is left behind";
    }
}

// A device without a database (size 0) fails with its own notice and leaves no file, even
// with the MD5 of empty input, which an empty file would match.
TEST_F(BackupJobTest, ADeviceWithoutADatabaseFailsAndLeavesNoFile)
{
    begin(QByteArray());
    EXPECT_EQ(first.toastId, facedb::kTextNoDatabase);
    EXPECT_TRUE(first.request.isEmpty());
    EXPECT_FALSE(first.done);
    EXPECT_FALSE(first.checkDue);
    EXPECT_EQ(job->phase(), FaceDbBackupJob::Phase::Failed);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(job->setRunning(true).request.isEmpty());
}

TEST_F(BackupJobTest, RepliesOfOtherTagsOrUnaskedChangeNothing)
{
    job = std::make_unique<FaceDbBackupJob>(path);
    // A chunk before the size is known, and a size before it was asked for.
    EXPECT_TRUE(job->onReply(ChunkReply(Blob(10, 1), facedb::request(1, {{"Pos", 0}, {"Size", 10}}))).request.isEmpty());
    EXPECT_TRUE(job->onReply(Reply(facedb::kOpGetInfo, {{"MD5", Md5("")}, {"FileSize", 0}})).request.isEmpty());
    begin(Blob(5000, 1));
    QJsonObject other = ChunkReply(db, first.request);
    other.insert("MsgId", "database_backup_vms");
    EXPECT_TRUE(job->onReply(other).request.isEmpty());
    EXPECT_TRUE(job->waiting());
    EXPECT_EQ(ReadAll(path).size(), 0);
}

TEST_F(BackupJobTest, DeviceBackAsksAgainFromTheBytesHeld)
{
    begin(Blob(5000000, 10));
    FaceDbStep step = job->onReply(ChunkReply(db, first.request));
    ASSERT_EQ(ask(step), QStringLiteral("2048000+2048000"));
    // The request is lost with the connection; the device fails, then logs in again.
    job->deviceFailed();
    EXPECT_FALSE(job->running());
    // The late reply to the lost request is not taken.
    EXPECT_TRUE(job->onReply(ChunkReply(db, step.request)).request.isEmpty());
    EXPECT_EQ(job->deviceBack(), facedb::kTextDeviceBack);
    EXPECT_EQ(job->remaining(), 5000000 - 2048000);
    step = job->setRunning(true);
    EXPECT_EQ(ask(step), QStringLiteral("2048000+2048000"));
    expectExactToTheEnd(step);
}

TEST_F(BackupJobTest, SizeRequestLostWithTheConnectionIsAskedAgainOnResume)
{
    db = Blob(3000, 12);
    job = std::make_unique<FaceDbBackupJob>(path);
    ASSERT_FALSE(job->start().isEmpty());
    job->deviceFailed();
    EXPECT_TRUE(job->setRunning(true).request.isEmpty());
    job->setRunning(false);
    EXPECT_EQ(job->deviceBack(), facedb::kTextDeviceBack);
    const FaceDbStep again = job->setRunning(true);
    EXPECT_EQ(Int(again.request, "OpType"), facedb::kOpGetInfo);
    // Once only.
    job->setRunning(false);
    EXPECT_TRUE(job->setRunning(true).request.isEmpty());
    FaceDbStep step = job->onReply(Reply(facedb::kOpGetInfo, {{"MD5", Md5(db)}, {"FileSize", db.size()}}));
    step = checked(job->onReply(ChunkReply(db, step.request)));
    EXPECT_TRUE(step.done);
}

TEST_F(BackupJobTest, LocalFileProblems)
{
    // Cannot be created: nothing to send.
    FaceDbBackupJob nowhere(dir.filePath(QStringLiteral("missing/folder/face.db")));
    EXPECT_TRUE(nowhere.start().isEmpty());
    // Gone before a chunk is written: the file notice, and a resume asks again.
    begin(Blob(5000, 11));
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkdir(path));
    const FaceDbStep step = job->onReply(ChunkReply(db, first.request));
    EXPECT_EQ(step.toastId, facedb::kTextFileError);
    EXPECT_FALSE(step.checkDue);
    EXPECT_EQ(ask(job->setRunning(true)), QStringLiteral("0+5000"));
}

}  // namespace
