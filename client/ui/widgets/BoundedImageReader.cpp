/*
 * Identifies and decodes pictures from a file, a device or a byte array, judging the header before
 * pixels are decoded. The public entry points wrap their source in a QIODevice and lead to the
 * check on a QImageReader, which tests the format, then the size, then the pixel count. Reading
 * goes on with that same reader, and only after a Picture verdict. Failures come back as a
 * verdict, a null image or an empty format name.
 */
#include "BoundedImageReader.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <limits>

namespace {

// Formats whose readers take nothing but the bytes they are given (a vector format could
// name further files to read).
bool isAcceptedFormat(const QByteArray& format)
{
    return format == "jpeg" || format == "png" || format == "bmp" || format == "gif" || format == "tiff";
}

}  // namespace

BoundedImageReader::Verdict BoundedImageReader::check(QIODevice* device, QSize* size, QByteArray* format)
{
    QImageReader reader(device);
    return check(reader, size, format);
}

BoundedImageReader::Verdict BoundedImageReader::check(QImageReader& reader, QSize* size, QByteArray* format)
{
    // The content decides, never the file's name.
    reader.setDecideFormatFromContent(true);
    // Asking for the format makes the reader choose its handler, so the setting above must come
    // first. Unknown content gives an empty name, which is refused like an unlisted one.
    const QByteArray found = reader.format();
    if (!isAcceptedFormat(found)) return Verdict::NotPicture;
    QSize header = reader.size();
    // A BMP whose rows are stored top-down (the player's pictures) gives its height negative;
    // the reader reads it all the same.
    if (found == "bmp" && header.height() < 0 && header.height() > std::numeric_limits<int>::min()) {
        // A height of -480 becomes 480. The lowest int has no positive counterpart, so the
        // condition leaves it negative and the validity test below refuses it.
        header.setHeight(-header.height());
    }
    if (!header.isValid() || header.isEmpty()) return Verdict::NotPicture;
    // Filled in before the pixel limit is tested, so a TooLarge verdict still reports size and
    // format; NotPicture leaves both untouched.
    if (size != nullptr) *size = header;
    if (format != nullptr) *format = found;
    if (qint64(header.width()) * header.height() > kMaxPixels) return Verdict::TooLarge;
    return Verdict::Picture;
}

QImage BoundedImageReader::read(QIODevice* device, const DecodeSize& sizeFor, QSize* header)
{
    QImageReader reader(device);
    QSize full;
    if (check(reader, &full, nullptr) != Verdict::Picture) return QImage();
    if (header != nullptr) *header = full;
    // The callback has three answers: no value cancels the decoding, an invalid size decodes at
    // full size, and a valid one sets the decoded size.
    const std::optional<QSize> target = sizeFor(full);
    if (!target) return QImage();
    if (target->isValid() && *target != full) reader.setScaledSize(*target);
    return reader.read();
}

QImage BoundedImageReader::read(QIODevice* device, QSize scaledTo)
{
    return read(
        device,
        [scaledTo](QSize full) -> std::optional<QSize> {
            // Each side is capped on its own, so nothing is enlarged and the proportions may
            // change: 4000 x 300 with a request of 800 x 600 gives 800 x 300.
            if (!scaledTo.isValid() || scaledTo.isEmpty()) return QSize();
            return QSize(qMin(scaledTo.width(), full.width()), qMin(scaledTo.height(), full.height()));
        },
        nullptr);
}

BoundedImageReader::Verdict BoundedImageReader::checkFile(const QString& path, QSize* size)
{
    QFile file(path);
    // A file that cannot be opened gets the same verdict as one that is no picture.
    if (!file.open(QIODevice::ReadOnly)) return Verdict::NotPicture;
    return check(&file, size, nullptr);
}

BoundedImageReader::Verdict BoundedImageReader::checkBytes(const QByteArray& bytes, QSize* size)
{
    // QBuffer wants a non-const array. The copy shares the bytes, and being declared before the
    // buffer it outlives it.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return check(&buffer, size, nullptr);
}

QByteArray BoundedImageReader::formatOfFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QByteArray();
    QByteArray format;
    // A picture over the pixel limit still has its format named; only the decoding is denied to
    // it.
    return check(&file, nullptr, &format) == Verdict::NotPicture ? QByteArray() : format;
}

QImage BoundedImageReader::readFile(const QString& path, QSize scaledTo)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QImage();
    return read(&file, scaledTo);
}

QImage BoundedImageReader::readBytes(const QByteArray& bytes, QSize scaledTo)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return read(&buffer, scaledTo);
}

QImage BoundedImageReader::readBytes(const QByteArray& bytes, const DecodeSize& sizeFor, QSize* header)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    // The header argument is set only once the check has passed, so a caller should initialise it.
    return read(&buffer, sizeFor, header);
}
