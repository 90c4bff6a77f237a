#pragma once

// What the transfer jobs' tests share: database bytes made from a seed, their MD5, the
// replies a device gives, and the file a job wrote.

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <cstdint>

#include "FaceDbMessages.h"

namespace transfertest {

inline QByteArray Blob(int size, uint32_t seed)
{
    QByteArray out(size, Qt::Uninitialized);
    uint32_t x = seed * 2654435761u + 1;
    for (int i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        out[i] = char(x);
    }
    return out;
}

inline QString Md5(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper());
}

inline QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

inline bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

inline QJsonObject Data(const QJsonObject& request)
{
    return request.value(QStringLiteral("data")).toObject();
}

inline qint64 Int(const QJsonObject& request, const char* key)
{
    return qint64(Data(request).value(QLatin1String(key)).toDouble(-1));
}

// A reply "data" of that kind with the given fields.
inline QJsonObject Reply(int opType, QJsonObject fields = QJsonObject())
{
    fields.insert(QStringLiteral("MsgId"), facedb::msgIdOf(opType));
    return fields;
}

// The device's good answer to a backup chunk request over `db`.
inline QJsonObject ChunkReply(const QByteArray& db, const QJsonObject& request)
{
    const int pos = int(Int(request, "Pos"));
    const int size = int(Int(request, "Size"));
    return Reply(facedb::kOpBackupChunk, {{"Data", QString::fromLatin1(db.mid(pos, size).toBase64())},
                                          {"Result", QJsonArray{0}}});
}

}  // namespace transfertest
