/*
 * Turns packed RGB pictures into image files or PNG bytes through QImageWriter. Both writing
 * functions check the picture first, then wrap the caller's pixels in a QImage without copying
 * them, so the buffer must stay unchanged until the call returns.
 */
#include "ImageWriter.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QString>

namespace vn::platform {

namespace {

// Keeps the row size well inside an int: 3 x 32768 = 98304 bytes.
constexpr int kMaxDimension = 32768;

bool Usable(const uint8_t* rgb, int width, int height)
{
    return rgb != nullptr && width > 0 && height > 0 && width <= kMaxDimension && height <= kMaxDimension;
}

QImage Wrap(const uint8_t* rgb, int width, int height)
{
    // The row length is passed because QImage otherwise expects rows padded to 4 bytes: a width of
    // 5 has 15 bytes here, not 16.
    return QImage(rgb, width, height, 3 * width, QImage::Format_RGB888);
}

const char* FormatName(ImageFormat format)
{
    switch (format) {
    case ImageFormat::Bmp:
        return "bmp";
    case ImageFormat::Png:
        return "png";
    case ImageFormat::Jpeg:
        return "jpeg";
    }
    return "png";
}

} // namespace

ImageFormat ImageFormatForFileName(const char* path, ImageFormat fallback)
{
    if (path == nullptr) {
        return fallback;
    }
    const QString name = QString::fromUtf8(path).toLower();
    if (name.endsWith(QLatin1String(".jpg")) || name.endsWith(QLatin1String(".jpeg"))) {
        return ImageFormat::Jpeg;
    }
    if (name.endsWith(QLatin1String(".png"))) {
        return ImageFormat::Png;
    }
    if (name.endsWith(QLatin1String(".bmp"))) {
        return ImageFormat::Bmp;
    }
    return fallback;
}

bool WriteRgbImageFile(const char* pathUtf8, const uint8_t* rgb, int width, int height, ImageFormat format)
{
    if (pathUtf8 == nullptr || *pathUtf8 == '\0' || !Usable(rgb, width, height)) {
        return false;
    }
    // The format argument decides the content, whatever the file name ends in.
    QImageWriter writer(QString::fromUtf8(pathUtf8), FormatName(format));
    return writer.write(Wrap(rgb, width, height));
}

bool EncodeRgbImagePng(const uint8_t* rgb, int width, int height, std::vector<uint8_t>* out)
{
    if (out == nullptr || !Usable(rgb, width, height)) {
        return false;
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(Wrap(rgb, width, height))) {
        return false;
    }
    // `out` is replaced only after a successful write; on failure it keeps its old content.
    const QByteArray& bytes = buffer.data();
    out->assign(bytes.begin(), bytes.end());
    return true;
}

} // namespace vn::platform
