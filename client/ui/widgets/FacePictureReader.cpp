#include "FacePictureReader.h"

#include <QBuffer>
#include <QImageReader>
#include <QString>

namespace {

bool withinLimit(const QSize& size)
{
    return size.isValid() && size.width() <= FacePictureReader::kMaxSide &&
           size.height() <= FacePictureReader::kMaxSide;
}

}  // namespace

QSize FacePictureReader::sizeOf(const QByteArray& bytes)
{
    if (bytes.isEmpty()) return QSize();
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    return withinLimit(size) ? size : QSize();
}

QImage FacePictureReader::read(const QByteArray& bytes, QSize scaledTo)
{
    if (bytes.isEmpty()) return QImage();
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize full = reader.size();
    if (!withinLimit(full)) return QImage();
    if (scaledTo.isValid() && !scaledTo.isEmpty() && scaledTo.width() < full.width() &&
        scaledTo.height() < full.height()) {
        reader.setScaledSize(scaledTo);
    }
    return reader.read();
}

QImage FacePictureReader::readBase64(const QString& text, QSize scaledTo)
{
    return read(QByteArray::fromBase64(text.toLatin1()), scaledTo);
}
