/*
 * Settles from the header's size whether a picture may be decoded, and leaves the reading itself
 * to BoundedImageReader. The size query and the decoder both ask withinLimit, so they agree on
 * which sizes pass, and the Base64 entry joins the byte path once its text is decoded.
 */
#include "FacePictureReader.h"

#include <QString>

#include "BoundedImageReader.h"

namespace {

bool withinLimit(const QSize& size)
{
    // Each side is held to the limit on its own: 4096 x 4096 passes, 4097 x 1 does not.
    return size.isValid() && size.width() <= FacePictureReader::kMaxSide &&
           size.height() <= FacePictureReader::kMaxSide;
}

}  // namespace

QSize FacePictureReader::sizeOf(const QByteArray& bytes)
{
    if (bytes.isEmpty()) return QSize();
    QSize size;
    if (BoundedImageReader::checkBytes(bytes, &size) != BoundedImageReader::Verdict::Picture) return QSize();
    return withinLimit(size) ? size : QSize();
}

QImage FacePictureReader::read(const QByteArray& bytes, QSize scaledTo, QSize* header)
{
    if (bytes.isEmpty()) return QImage();
    return BoundedImageReader::readBytes(
        bytes,
        [scaledTo](QSize full) -> std::optional<QSize> {
            if (!withinLimit(full)) return std::nullopt;
            // Only ever scaled down, and only when both sides shrink.
            const bool smaller = scaledTo.isValid() && !scaledTo.isEmpty() && scaledTo.width() < full.width() &&
                                 scaledTo.height() < full.height();
            // For a 400 x 300 picture a request of 200 x 150 is passed on; 200 x 300 is not, as
            // the height would not shrink.
            return smaller ? scaledTo : QSize();
        },
        header);
}

QImage FacePictureReader::readBase64(const QString& text, QSize scaledTo)
{
    return read(QByteArray::fromBase64(text.toLatin1()), scaledTo);
}
