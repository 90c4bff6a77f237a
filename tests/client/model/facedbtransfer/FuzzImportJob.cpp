// The import job under random reply sequences: start, chunk and stop answers in any order and
// any number, with "Result" and "Pos" in either form, in range or not, and pauses and
// resumes between them. Every chunk must carry the file's bytes at its "Pos" with a size
// above 0, no chunk may go out while one is unanswered, the stop message only after the
// chunk that reaches the end was taken (or when the device starts at the end), and success
// only after an accepted stop.

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

#include "../../model/face/FuzzFaceSupport.h"
#include "FaceDbImportJob.h"
#include "TransferTestSupport.h"

namespace {

using fuzzface::Bytes;
using namespace transfertest;

constexpr int kChunk = 64;

QJsonValue number(Bytes& in, qint64 value)
{
    switch (in.next() % 8) {
    case 0: return QJsonArray{value};
    case 1: return QJsonValue(QString::number(value));
    case 2: return QJsonValue(QJsonValue::Undefined);
    case 3: return QJsonArray{};
    default: return QJsonValue(value);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Bytes in(data, size);
    QTemporaryDir dir;
    if (!dir.isValid()) return 0;
    const QByteArray db = Blob(int(in.next() % (4 * kChunk + 3)), in.next());
    const QString path = dir.filePath(QStringLiteral("face.db"));
    if (!WriteAll(path, db)) return 0;
    FaceDbImportJob job(path);
    job.setChunkBytes(kChunk);
    const FaceDbStep announce = job.start();
    if (db.isEmpty()) {
        if (!announce.request.isEmpty() || announce.toastId != facedb::kTextFileError) std::abort();
        return 0;
    }
    if (Int(announce.request, "FileSize") != db.size() || Data(announce.request).value("MD5").toString() != Md5(db)) {
        std::abort();
    }

    bool reachedEnd = false;  // a chunk that reaches the end was answered with success
    bool stopSent = false;
    bool done = false;
    qint64 lastEnd = -1;
    const auto check = [&](const FaceDbStep& step, bool wasWaiting) {
        if (step.done) {
            if (done || !stopSent) std::abort();
            done = true;
        }
        if (step.request.isEmpty()) return;
        const int op = int(Int(step.request, "OpType"));
        if (op == facedb::kOpStopImport) {
            if (stopSent || (!reachedEnd && job.position() < db.size())) std::abort();
            stopSent = true;
            return;
        }
        if (op != facedb::kOpImportChunk || wasWaiting || stopSent) std::abort();
        const qint64 pos = Int(step.request, "Pos");
        const QByteArray bytes = QByteArray::fromBase64(Data(step.request).value("Data").toString().toLatin1());
        if (pos != job.position() || bytes.isEmpty() || bytes.size() != Int(step.request, "Size") ||
            bytes.size() > kChunk || bytes != db.mid(int(pos), bytes.size())) {
            std::abort();
        }
        lastEnd = pos + bytes.size();
    };

    for (int step = 0; step < 64 && in.more(); ++step) {
        const bool wasWaiting = job.waiting();
        const int op = int(in.next() % 8);
        QJsonObject reply;
        switch (op) {
        case 0:
            reply = Reply(facedb::kOpStartImport);
            break;
        case 1:
        case 2:
        case 3:
            reply = Reply(facedb::kOpImportChunk);
            break;
        case 4:
            reply = Reply(facedb::kOpStopImport);
            break;
        default: {
            check(job.setRunning(in.next() % 3 != 0), wasWaiting);
            continue;
        }
        }
        const QJsonValue result = in.next() % 4 == 0 ? number(in, int(in.next() % 3)) : QJsonValue(0);
        if (!result.isUndefined()) reply.insert("Result", result);
        const qint64 pos = in.next() % 3 == 0 ? qint64(in.next()) - 20 : std::max<qint64>(lastEnd, 0);
        const QJsonValue p = number(in, pos);
        if (!p.isUndefined()) reply.insert("Pos", p);
        const bool chunkTaken = op >= 1 && op <= 3 && wasWaiting && facedb::resultOf(reply) == 0;
        if (chunkTaken && lastEnd >= db.size()) reachedEnd = true;
        check(job.onReply(reply), false);
    }
    return 0;
}
