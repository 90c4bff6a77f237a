#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

class QIODevice;
class QImageReader;

// Reads the pictures the client did not make itself: map pictures an operator chooses,
// pictures devices send (face pictures, alarm captures) and picture files the viewer opens.
// The header is read first and decides: a content that is no picture of the formats below,
// a header that gives no size, or a picture of more than kMaxPixels is never decoded, so a
// forged or huge picture cannot freeze the client or make it allocate gigabytes. A picture
// shown smaller than it is is decoded straight at the smaller size.
class BoundedImageReader
{
public:
    static constexpr qint64 kMaxPixels = 64LL * 1024 * 1024;

    enum class Verdict { Picture, NotPicture, TooLarge };

    // What the header says; `size` gets the picture's size when it can be read.
    static Verdict checkFile(const QString& path, QSize* size = nullptr);
    static Verdict checkBytes(const QByteArray& bytes, QSize* size = nullptr);
    // The format the content names ("jpeg", "png", ...), empty when it is no picture.
    static QByteArray formatOfFile(const QString& path);

    // The decoded picture, null when the verdict is not Picture. When `scaledTo` is valid,
    // the picture is decoded at most that wide and that high in each direction.
    static QImage readFile(const QString& path, QSize scaledTo = QSize());
    static QImage readBytes(const QByteArray& bytes, QSize scaledTo = QSize());

    // The size to decode a picture of the header's size at: an invalid size decodes it at its
    // own size, no size at all leaves it undecoded.
    using DecodeSize = std::function<std::optional<QSize>(QSize header)>;
    // The decoded picture at the size `sizeFor` chooses once the header passed the check;
    // null when it did not or `sizeFor` chose none. `header` gets the picture's own size.
    static QImage readBytes(const QByteArray& bytes, const DecodeSize& sizeFor, QSize* header = nullptr);

private:
    BoundedImageReader() = default;
    static Verdict check(QImageReader& reader, QSize* size, QByteArray* format);
    static Verdict check(QIODevice* device, QSize* size, QByteArray* format);
    // One reader reads the header and then the picture: the format is recognised once.
    static QImage read(QIODevice* device, const DecodeSize& sizeFor, QSize* header);
    static QImage read(QIODevice* device, QSize scaledTo);
};
