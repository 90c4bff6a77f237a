#pragma once

// The "AI_maintainDB" messages that copy a device's face database to a local file and back:
// their tags and kinds, the size of a chunk, how their numbers are read (a "Result" or "Pos"
// comes as a number or as an array whose first element counts) and what a transfer step asks
// of the dialog that runs it.

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <algorithm>
#include <cmath>
#include <limits>

namespace facedb {

// Bytes of one chunk (decimal, not 2 MiB).
constexpr int kChunkBytes = 2048000;
// Positions and sizes travel as signed 32-bit numbers.
constexpr qint64 kMaxFileBytes = std::numeric_limits<qint32>::max();
// The file is hashed in blocks of this size.
constexpr int kHashBlockBytes = 4096;
constexpr int kFullProgress = 100;

enum OpType : int {
    kOpGetInfo = 0,
    kOpBackupChunk = 1,
    kOpStartImport = 2,
    kOpImportChunk = 3,
    kOpStopImport = 4,
};

// Interface strings of the transfer.
constexpr int kTextFileError = 1318;
constexpr int kTextDeviceError = 1319;
constexpr int kTextDeviceBack = 1320;
constexpr int kTextImportFailed = 1321;
constexpr int kTextBackedUp = 1843;
constexpr int kTextNoDatabase = 1844;

inline QString msgIdOf(int opType)
{
    switch (opType) {
    case kOpGetInfo:
        return QStringLiteral("DataBase_Get_VMS");
    case kOpBackupChunk:
        return QStringLiteral("DataBase_Backup_VMS");
    case kOpStartImport:
        return QStringLiteral("DataBase_StartUpload_VMS");
    case kOpImportChunk:
        return QStringLiteral("DataBase_DoingImport_VMS");
    default:
        return QStringLiteral("DataBase_StopImport_VMS");
    }
}

// The "OpType" whose replies carry this "MsgId" (compared exactly), -1 for any other.
inline int opTypeOf(const QString& msgId)
{
    for (int op = kOpGetInfo; op <= kOpStopImport; ++op) {
        if (msgId == msgIdOf(op)) return op;
    }
    return -1;
}

// {"msgType": "AI_maintainDB", "data": {"MsgId": …, "OpType": …, fields…}}.
inline QJsonObject request(int opType, QJsonObject fields = QJsonObject())
{
    fields.insert(QStringLiteral("MsgId"), msgIdOf(opType));
    fields.insert(QStringLiteral("OpType"), opType);
    return QJsonObject{{QStringLiteral("msgType"), QStringLiteral("AI_maintainDB")},
                       {QStringLiteral("data"), fields}};
}

// A whole number within 32 bits, or the first element of an array holding one.
inline bool readInt(const QJsonValue& value, qint64& out)
{
    const QJsonValue v = value.isArray() ? value.toArray().first() : value;
    if (!v.isDouble()) return false;
    const double d = v.toDouble();
    if (!std::isfinite(d) || d != std::floor(d) || d < double(std::numeric_limits<qint32>::min()) ||
        d > double(kMaxFileBytes)) {
        return false;
    }
    out = qint64(d);
    return true;
}

// A reply's "Result": missing, or an empty array, is success (0); a number or an array's
// first number is the code; anything else counts as a failure (-1).
inline qint64 resultOf(const QJsonObject& reply)
{
    const QJsonValue value = reply.value(QStringLiteral("Result"));
    if (value.isUndefined() || (value.isArray() && value.toArray().isEmpty())) return 0;
    qint64 code = -1;
    return readInt(value, code) ? code : -1;
}

// 32 hexadecimal digits, either case.
inline bool isMd5Text(const QString& text)
{
    if (text.size() != 32) return false;
    for (const QChar c : text) {
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
              (c >= QLatin1Char('A') && c <= QLatin1Char('F')))) {
            return false;
        }
    }
    return true;
}

// The bar's value for `bytes` of `total` (the bytes held of a backup, the bytes the device
// took of an import), truncated and kept below full: a full bar is the look of success, which
// only a transfer that ended well shows. -1 (leave the bar) when there is nothing to count.
inline int progressOf(qint64 bytes, qint64 total)
{
    if (total <= 0) return -1;
    const qint64 percent = bytes * kFullProgress / total;
    return int(std::min<qint64>(std::max<qint64>(percent, 0), kFullProgress - 1));
}

// The file's size, with its MD5 in `md5` as 32 upper-case hex digits; -1 (md5 untouched) when
// it cannot be opened or read to its end.
inline qint64 md5OfFile(const QString& path, QString& md5)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return -1;
    QCryptographicHash hash(QCryptographicHash::Md5);
    qint64 total = 0;
    char block[kHashBlockBytes];
    for (;;) {
        const qint64 n = file.read(block, kHashBlockBytes);
        if (n < 0) return -1;
        if (n == 0) break;
        hash.addData(block, int(n));
        total += n;
    }
    if (total != file.size()) return -1;
    md5 = QString::fromLatin1(hash.result().toHex().toUpper());
    return total;
}

}  // namespace facedb

// What a transfer step asks of the dialog that runs it.
struct FaceDbStep {
    QJsonObject request;  // to send to the device; empty: nothing
    int toastId = 0;      // interface string of a notice; 0: none
    int progress = -1;    // the bar's new value; -1: unchanged
    bool done = false;    // the transfer ended well
    bool checkDue = false;  // every byte of a backup is held: its final check is due
};
