// The backup job under random reply sequences: good chunks, refused chunks (with or without
// data), data of a wrong length or not Base64, replies repeated or naming other positions,
// size replies at any time, pauses, resumes, device failures and logins. The local file must
// always hold exactly the bytes the job counts (and be gone once the size was unusable or 0),
// those bytes must be the device's, each request must ask for the next byte held with a size
// above 0, no request may go out while one is unanswered, and success only comes with the
// whole database.

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "../../model/face/FuzzFaceSupport.h"
#include "FaceDbBackupJob.h"
#include "TransferTestSupport.h"

namespace {

using fuzzface::Bytes;
using namespace transfertest;

constexpr int kChunk = 64;

struct Run {
    QByteArray db;
    QString path;
    FaceDbBackupJob* job = nullptr;
    std::vector<QJsonObject> sent;  // chunk requests, in order
    bool done = false;

    // `wasWaiting`: a request was unanswered before a pause or resume made this step.
    void check(const FaceDbStep& step, bool wasWaiting = false)
    {
        // A device without a database, or with an unusable size, leaves no file at all.
        if (job->phase() == FaceDbBackupJob::Phase::Failed) {
            if (QFile::exists(path)) std::abort();
            return;
        }
        const QByteArray file = ReadAll(path);
        if (file.size() != job->held() || file != db.left(file.size())) std::abort();
        if (job->held() > job->fileSize() && job->phase() != FaceDbBackupJob::Phase::Idle &&
            job->phase() != FaceDbBackupJob::Phase::Starting) {
            std::abort();
        }
        if (step.checkDue) {
            // As the dialog does, from its event loop: the final check once, when every byte
            // the device announced is held; success only for the whole database.
            if (job->held() != job->fileSize()) std::abort();
            const FaceDbStep check = job->finish();
            if (check.done != (file == db) || job->finish().done) std::abort();
            if (done) std::abort();
            done = true;
            return;
        }
        if (step.done) {
            if (done || file != db) std::abort();
            done = true;
        }
        if (step.request.isEmpty()) return;
        // The size asked for again, after a login lost the first request.
        if (Int(step.request, "OpType") == facedb::kOpGetInfo) {
            if (job->phase() != FaceDbBackupJob::Phase::Starting) std::abort();
            return;
        }
        if (Int(step.request, "OpType") != facedb::kOpBackupChunk || wasWaiting) std::abort();
        const qint64 pos = Int(step.request, "Pos");
        const qint64 size = Int(step.request, "Size");
        if (pos != job->held() || size <= 0 || size > kChunk || pos + size > db.size()) std::abort();
        if (size != std::min<qint64>(kChunk, db.size() - pos)) std::abort();
        sent.push_back(step.request);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Bytes in(data, size);
    QTemporaryDir dir;
    if (!dir.isValid()) return 0;
    Run run;
    run.db = Blob(int(in.next() % (4 * kChunk + 3)), in.next());
    run.path = dir.filePath(QStringLiteral("face.db"));
    FaceDbBackupJob job(run.path);
    job.setChunkBytes(kChunk);
    run.job = &job;
    if (job.start().isEmpty()) std::abort();
    const QJsonObject info = Reply(facedb::kOpGetInfo, {{"MD5", Md5(run.db)}, {"FileSize", run.db.size()}});

    for (int step = 0; step < 64 && in.more(); ++step) {
        const QJsonObject last = run.sent.empty() ? QJsonObject() : run.sent.back();
        const QJsonObject any = run.sent.empty() ? QJsonObject() : run.sent.at(in.next() % run.sent.size());
        switch (in.next() % 12) {
        case 0:
        case 1: {
            QJsonObject reply = info;
            if (in.next() % 4 == 0) reply.insert("MD5", Md5(run.db).toLower());
            if (in.next() % 8 == 0) reply.insert("FileSize", -int(in.next()));
            run.check(job.onReply(reply));
            break;
        }
        case 2:
        case 3:
        case 4:
            // The good answer to the latest request, naming its position or not.
            if (last.isEmpty()) break;
            {
                QJsonObject reply = ChunkReply(run.db, last);
                if (in.next() % 2 == 0) reply.insert("Pos", Int(last, "Pos"));
                run.check(job.onReply(reply));
            }
            break;
        case 5:
            // A repeat of any earlier answer, naming its position.
            if (any.isEmpty()) break;
            {
                QJsonObject reply = ChunkReply(run.db, any);
                reply.insert("Pos", in.next() % 2 == 0 ? QJsonValue(Int(any, "Pos")) : QJsonValue(QJsonArray{Int(any, "Pos")}));
                run.check(job.onReply(reply));
            }
            break;
        case 6:
            // Refused, with or without data, in either form.
            if (last.isEmpty()) break;
            {
                // Data of the right length but not the device's: it must never reach the file.
                const QByteArray other = Blob(run.db.size(), ~0u - in.next());
                QJsonObject reply = in.next() % 2 == 0 ? ChunkReply(other, last) : Reply(facedb::kOpBackupChunk);
                reply.insert("Result", in.next() % 2 == 0 ? QJsonValue(QJsonArray{int(1 + in.next() % 9)})
                                                          : QJsonValue(int(1 + in.next() % 9)));
                run.check(job.onReply(reply));
            }
            break;
        case 7: {
            // Malformed: a wrong length, not Base64, a position ahead or past the end.
            if (last.isEmpty()) break;
            QJsonObject reply = ChunkReply(run.db, last);
            switch (in.next() % 4) {
            case 0: {
                const int asked = int(Int(last, "Size"));
                const int wrong = in.next() % 2 == 0 ? asked + 1 + int(in.next() % 9) : int(in.next()) % asked;
                reply.insert("Data", QString::fromLatin1(Blob(wrong, 7).toBase64()));
                break;
            }
            case 1: reply.insert("Data", QStringLiteral("*%1*").arg(in.next())); break;
            case 2: reply.insert("Pos", Int(last, "Pos") + 1 + int(in.next() % 200)); break;
            default: reply.insert("Pos", run.db.size() + int(in.next())); break;
            }
            run.check(job.onReply(reply));
            break;
        }
        case 8:
        case 9:
        case 10: {
            const bool wasWaiting = job.waiting();
            run.check(job.setRunning(in.next() % 3 != 0), wasWaiting);
            break;
        }
        default:
            if (in.next() % 2 == 0) {
                job.deviceFailed();
            } else {
                job.deviceBack();
            }
            run.check(FaceDbStep());
            break;
        }
    }
    return 0;
}
