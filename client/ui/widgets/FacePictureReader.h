#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

// Decodes the pictures devices send with their face records (Base64 text of JPEG or PNG
// bytes). The header is read first: a picture whose size cannot be read, or that is wider
// or taller than kMaxSide, is not decoded at all, so a forged header cannot make the client
// allocate a huge image.
class FacePictureReader
{
public:
    static constexpr int kMaxSide = 4096;

    // The picture's size from its header; invalid when unreadable or above the limit.
    static QSize sizeOf(const QByteArray& bytes);
    // The decoded picture, scaled down to `scaledTo` when that is valid and smaller than the
    // picture; null for bytes that are no picture or too large. The header is read once, by
    // the reader that decodes; `header` gets the size it gives.
    static QImage read(const QByteArray& bytes, QSize scaledTo = QSize(), QSize* header = nullptr);
    // The same from Base64 text.
    static QImage readBase64(const QString& text, QSize scaledTo = QSize());
};
