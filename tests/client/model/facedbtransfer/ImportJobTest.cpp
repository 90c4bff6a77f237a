// The import job: what a chosen file announces, the chunks it sends from the positions the
// device asks for, the stop message, refused files and bad replies.

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <memory>
#include <vector>

#include "FaceDbImportJob.h"
#include "TransferTestSupport.h"

namespace {

using namespace transfertest;

// A device taking an import: it keeps the bytes received at their positions and wants the
// bytes after them next.
struct Device {
    // Its size doubles as the next wanted position, so the bytes must stay contiguous from offset
    // 0.
    QByteArray received;
    // Call it after take() for a chunk, since "Pos" is the count of bytes held by then. The
    // request's own "OpType" picks the kind of reply.
    QJsonObject answer(const QJsonObject& request) const
    {
        return Reply(int(Int(request, "OpType")), {{"Result", 0}, {"Pos", received.size()}});
    }
    // Cuts back to the chunk's "Pos" before appending, so a chunk sent again replaces the earlier
    // copy instead of doubling it. A chunk past the end would be appended without a gap, and the
    // final comparison with the file would then show the difference.
    void take(const QJsonObject& request)
    {
        const QByteArray bytes = QByteArray::fromBase64(Data(request).value("Data").toString().toLatin1());
        received = received.left(int(Int(request, "Pos"))) + bytes;
    }
};

class ImportJobTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("face.db"));
    }

    // Writes the file before the job is made and returns the step from start(). Each call replaces
    // the file and the job, so a test can call it in a loop and begin from a fresh state. EXPECT
    // is used because ASSERT cannot return from a function that gives a value.
    FaceDbStep begin(const QByteArray& bytes)
    {
        db = bytes;
        EXPECT_TRUE(WriteAll(path, db));
        job = std::make_unique<FaceDbImportJob>(path);
        return job->start();
    }

    // Puts a step's request into a short text to compare: "-" for none, "2048000+952000" for a
    // chunk's position and size, "op4" for an operation of another kind.
    static QString what(const FaceDbStep& step)
    {
        if (step.request.isEmpty()) return QStringLiteral("-");
        const int op = int(Int(step.request, "OpType"));
        if (op == facedb::kOpImportChunk) {
            return QStringLiteral("%1+%2").arg(Int(step.request, "Pos")).arg(Int(step.request, "Size"));
        }
        return QStringLiteral("op%1").arg(op);
    }

    QTemporaryDir dir;
    QString path;
    QByteArray db;
    // Declared after the folder, so the job is destroyed before the folder and its file are
    // removed.
    std::unique_ptr<FaceDbImportJob> job;
};

TEST_F(ImportJobTest, AnnouncesSendsFromTheDevicePositionsAndStops)
{
    const FaceDbStep announce = begin(Blob(5000000, 1));
    EXPECT_EQ(Data(announce.request).value("MsgId").toString(), QStringLiteral("DataBase_StartUpload_VMS"));
    EXPECT_EQ(Int(announce.request, "OpType"), facedb::kOpStartImport);
    EXPECT_EQ(Int(announce.request, "FileSize"), 5000000);
    // Md5() gives upper-case hex and the comparison is exact, so a digest in lower case would fail
    // here.
    EXPECT_EQ(Data(announce.request).value("MD5").toString(), Md5(db));

    Device device;
    QStringList sent;
    QList<int> bar;
    // The start answer carries its numbers in one-element arrays, while Device::answer() gives
    // plain ones, so this run covers both forms.
    FaceDbStep step = job->onReply(Reply(facedb::kOpStartImport, {{"Result", QJsonArray{0}}, {"Pos", QJsonArray{0}}}));
    // Ends at the first step that is not a chunk. A step with no request also ends it, because
    // Int() gives -1 for a missing field.
    while (Int(step.request, "OpType") == facedb::kOpImportChunk) {
        sent << what(step);
        device.take(step.request);
        step = job->onReply(device.answer(step.request));
        // Percentages are rounded down: 2048000 of 5000000 is 40.96, shown as 40, and 4096000 is
        // 81.92, shown as 81. The last chunk makes it 100, which is held at 99 until the stop is
        // accepted.
        bar << step.progress;
    }
    // No chunk size is set, so the job's default of 2048000 applies, and the last chunk is the
    // rest: 5000000 - 4096000 = 904000.
    EXPECT_EQ(sent, (QStringList{"0+2048000", "2048000+2048000", "4096000+904000"}));
    // The bytes the device took against the file's size; full only once it took the stop.
    EXPECT_EQ(bar, (QList<int>{40, 81, 99}));
    EXPECT_EQ(what(step), QStringLiteral("op4"));
    EXPECT_EQ(device.received, db);
    step = job->onReply(Reply(facedb::kOpStopImport, {{"Result", 0}}));
    EXPECT_TRUE(step.done);
    EXPECT_EQ(step.progress, 100);
}

TEST_F(ImportJobTest, StartsWhereTheDeviceSays)
{
    begin(Blob(3000000, 2));
    const FaceDbStep step = job->onReply(Reply(facedb::kOpStartImport, {{"Result", QJsonArray{0}}, {"Pos", QJsonArray{2048000}}}));
    EXPECT_EQ(what(step), QStringLiteral("2048000+952000"));
    // The position must also be the offset read from the file; a right "Pos" with bytes from the
    // start of the file would corrupt the import.
    EXPECT_EQ(QByteArray::fromBase64(Data(step.request).value("Data").toString().toLatin1()), db.mid(2048000));
}

TEST_F(ImportJobTest, UsedUpFileStopsWhateverPosTheReplyNames)
{
    // Once the chunk that reaches the end is accepted, "Pos" no longer matters. In the middle of a
    // file the negative and too large ones would halt the job, as BadReplies shows.
    for (const QJsonValue pos : {QJsonValue(0), QJsonValue(-5), QJsonValue("x"), QJsonValue(99999999)}) {
        begin(Blob(1000, 3));
        FaceDbStep step = job->onReply(Reply(facedb::kOpStartImport, {{"Result", QJsonArray{0}}, {"Pos", QJsonArray{0}}}));
        ASSERT_EQ(what(step), QStringLiteral("0+1000"));
        step = job->onReply(Reply(facedb::kOpImportChunk, {{"Result", 0}, {"Pos", pos}}));
        EXPECT_EQ(what(step), QStringLiteral("op4"));
    }
}

TEST_F(ImportJobTest, RefusedFilesSendNothing)
{
    struct Case {
        const char* name;
        QString path;
    };
    const QString empty = dir.filePath(QStringLiteral("empty.db"));
    ASSERT_TRUE(WriteAll(empty, QByteArray()));
    // 2 GiB, sparse: announced sizes are 32-bit.
    const QString huge = dir.filePath(QStringLiteral("huge.db"));
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The cast comes before the shift because 1 << 31 does not fit a 32-bit int. The result,
        // 2147483648, is one more than the largest signed 32-bit size.
        ASSERT_TRUE(file.resize(qint64(1) << 31));
    }
    const std::vector<Case> cases = {
        {"missing", dir.filePath(QStringLiteral("missing.db"))},
        {"a folder", dir.path()},
        {"empty", empty},
        {"2 GiB", huge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FaceDbImportJob refused(c.path);
        const FaceDbStep step = refused.start();
        EXPECT_TRUE(step.request.isEmpty());
        EXPECT_EQ(step.toastId, facedb::kTextFileError);
        EXPECT_EQ(refused.phase(), FaceDbImportJob::Phase::Idle);
        EXPECT_FALSE(refused.running());
        // A refused file leaves nothing to resume, and even an accepting start answer must not set
        // the job going.
        EXPECT_TRUE(refused.setRunning(true).request.isEmpty());
        EXPECT_TRUE(refused.onReply(Reply(facedb::kOpStartImport, {{"Result", QJsonArray{0}}, {"Pos", QJsonArray{0}}}))
                        .request.isEmpty());
    }
}

TEST_F(ImportJobTest, RefusedChunkHaltsAndResumeRepeatsItsPosition)
{
    begin(Blob(5000000, 4));
    FaceDbStep step = job->onReply(Reply(facedb::kOpStartImport, {{"Result", QJsonArray{0}}, {"Pos", QJsonArray{0}}}));
    step = job->onReply(Reply(facedb::kOpImportChunk, {{"Result", 0}, {"Pos", 2048000}}));
    ASSERT_EQ(what(step), QStringLiteral("2048000+2048000"));
    EXPECT_EQ(step.progress, 40);
    // Chunk 2 of 3 refused: the bar keeps showing what the device took.
    step = job->onReply(Reply(facedb::kOpImportChunk, {{"Result", 7}, {"Pos", 2048000}}));
    EXPECT_EQ(step.toastId, facedb::kTextImportFailed);
    // -1 means the step leaves the bar as it was, here at 40.
    EXPECT_EQ(step.progress, -1);
    EXPECT_FALSE(job->running());
    EXPECT_EQ(what(step), QStringLiteral("-"));
    // The refusal answered the chunk, so nothing is outstanding and the resume sends at once.
    step = job->setRunning(true);
    EXPECT_EQ(what(step), QStringLiteral("2048000+2048000"));
    // While it is unanswered, a pause and resume send nothing more; a repeated answer either.
    EXPECT_EQ(what(job->setRunning(false)), QStringLiteral("-"));
    EXPECT_EQ(what(job->setRunning(true)), QStringLiteral("-"));
    // The pause and resume did not drop the outstanding chunk: its answer still counts and moves
    // the job on.
    step = job->onReply(Reply(facedb::kOpImportChunk, {{"Result", 0}, {"Pos", 4096000}}));
    EXPECT_EQ(what(step), QStringLiteral("4096000+904000"));
}

TEST_F(ImportJobTest, BadReplies)
{
    struct Case {
        const char* name;
        QJsonObject startReply;
        QJsonObject chunkReply;  // empty: only the start is answered
        // The expected request, in the form what() gives.
        QString next;
        // 0 stands for no toast. A refused start halts without one, unlike a start with an
        // unusable position.
        int toast;
    };
    // Start answers without "Result" count as accepted, which the chunk cases rely on. A chunk
    // answer without "Pos" goes on after the bytes just sent, 0 + 2048000, while one naming an
    // earlier position is followed back to it. The limit cases use 5000001, one past the file's
    // size.
    const std::vector<Case> cases = {
        {"start refused", {{"Result", QJsonArray{1}}, {"Pos", QJsonArray{0}}}, {}, "-", 0},
        {"start result text", {{"Result", "0"}, {"Pos", QJsonArray{0}}}, {}, "-", 0},
        {"start pos past the size", {{"Result", QJsonArray{0}}, {"Pos", QJsonArray{5000001}}}, {}, "-",
         facedb::kTextImportFailed},
        {"start pos negative", {{"Result", QJsonArray{0}}, {"Pos", QJsonArray{-1}}}, {}, "-", facedb::kTextImportFailed},
        {"start pos a text", {{"Result", QJsonArray{0}}, {"Pos", "0"}}, {}, "-", facedb::kTextImportFailed},
        {"start pos a number", {{"Result", 0}, {"Pos", 2048000}}, {}, "2048000+2048000", 0},
        {"chunk pos past the size", {{"Pos", QJsonArray{0}}}, {{"Result", 0}, {"Pos", 5000001}}, "-",
         facedb::kTextImportFailed},
        {"chunk pos negative", {{"Pos", QJsonArray{0}}}, {{"Result", 0}, {"Pos", -3}}, "-", facedb::kTextImportFailed},
        {"chunk result array", {{"Pos", QJsonArray{0}}}, {{"Result", QJsonArray{4}}}, "-", facedb::kTextImportFailed},
        {"chunk without pos", {{"Pos", QJsonArray{0}}}, {{"Result", 0}}, "2048000+2048000", 0},
        {"chunk pos backwards", {{"Pos", QJsonArray{0}}}, {{"Result", 0}, {"Pos", 0}}, "0+2048000", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        begin(Blob(5000000, 5));
        FaceDbStep step = job->onReply(Reply(facedb::kOpStartImport, c.startReply));
        // With no chunk answer, the step checked below is the one the start answer gave.
        if (!c.chunkReply.isEmpty()) step = job->onReply(Reply(facedb::kOpImportChunk, c.chunkReply));
        EXPECT_EQ(what(step), c.next);
        EXPECT_EQ(step.toastId, c.toast);
        EXPECT_FALSE(step.done);
    }
}

TEST_F(ImportJobTest, StopAnswer)
{
    // The repeated answer at the end has "Result" 0 in each round, so it also shows that a refused
    // stop cannot turn into success later.
    for (const QJsonValue result : {QJsonValue(0), QJsonValue(3), QJsonValue(QJsonArray{0}), QJsonValue("no")}) {
        const bool ok = result == QJsonValue(0) || result == QJsonValue(QJsonArray{0});
        begin(Blob(100, 6));
        job->onReply(Reply(facedb::kOpStartImport, {{"Result", QJsonArray{0}}, {"Pos", QJsonArray{0}}}));
        // The 100 bytes fit in one chunk, so a single accepted answer brings the stop message.
        // Without that message the answers below would test nothing, hence ASSERT.
        ASSERT_EQ(what(job->onReply(Reply(facedb::kOpImportChunk, {{"Result", 0}, {"Pos", 100}}))), QStringLiteral("op4"));
        const FaceDbStep step = job->onReply(Reply(facedb::kOpStopImport, {{"Result", result}}));
        EXPECT_EQ(step.done, ok);
        EXPECT_EQ(step.toastId, ok ? 0 : facedb::kTextImportFailed);
        // A refused stop leaves the bar below full.
        EXPECT_EQ(step.progress, ok ? 100 : -1);
        // A repeated answer reports nothing twice.
        EXPECT_FALSE(job->onReply(Reply(facedb::kOpStopImport, {{"Result", 0}})).done);
    }
}

}  // namespace
