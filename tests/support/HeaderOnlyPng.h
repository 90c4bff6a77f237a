#pragma once

// A PNG file that announces any size but carries almost no pixel data: its header is whole
// (signature, IHDR) and its IDAT holds a few compressed bytes. A reader that trusts the header
// and decodes would allocate width x height pixels; one that reads the header first can refuse
// the picture before that. Written at test time, so a 20000 x 20000 picture costs 100 bytes.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>

#include <cstdint>

namespace headeronlypng {

inline quint32 crc32Of(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= quint8(c);
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline QByteArray bigEndian(quint32 value)
{
    QByteArray out(4, '\0');
    qToBigEndian(value, out.data());
    return out;
}

inline QByteArray chunk(const char* type, const QByteArray& data)
{
    const QByteArray body = QByteArray(type, 4) + data;
    return bigEndian(quint32(data.size())) + body + bigEndian(crc32Of(body));
}

// The bytes of a grey 8-bit PNG of the given size.
inline QByteArray Bytes(quint32 width, quint32 height)
{
    QByteArray header = bigEndian(width) + bigEndian(height);
    header += QByteArray("\x08\x00\x00\x00\x00", 5);  // depth 8, grey, deflate, no filter, no interlace
    // One row's worth of zero bytes, deflated (qCompress prefixes the length: dropped).
    const QByteArray data = qCompress(QByteArray(64, '\0')).mid(4);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", data) +
           chunk("IEND", QByteArray());
}

// Writes the bytes to `path`; the path, or empty when it could not be written.
inline QString Write(const QString& path, quint32 width, quint32 height)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return QString();
    const QByteArray bytes = Bytes(width, height);
    return file.write(bytes) == bytes.size() ? path : QString();
}

}  // namespace headeronlypng
