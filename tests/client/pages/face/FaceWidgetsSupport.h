#pragma once

// Pictures and probes shared by the face widget tests: face pictures as the devices send them
// (Base64 JPEG), the person a tile shows read back from its picture's colour, and a recorder
// of the signals a widget emits, as short strings.

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdlib>

#include "TestMedia.h"
#include "VNFaceImageWidget.h"

namespace facetest {

inline QString FaceBase64(int person)
{
    const std::vector<uint8_t> jpeg = vn::testmedia::FacePicture(person);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(jpeg.data()), int(jpeg.size())).toBase64());
}

// A PNG whose header claims 60000 x 60000 pixels and that holds almost nothing.
inline QString ForgedHugeBase64()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    const char huge[4] = {0, 0, char(0xEA), 0x60};
    png.replace(16, 4, huge, 4);
    png.replace(20, 4, huge, 4);
    return QString::fromLatin1(png.toBase64());
}

inline QWidget* PictureArea(VNFaceImageWidget* tile)
{
    return tile->findChild<QWidget*>(QStringLiteral("m_pWidgetPic"));
}

// The colour drawn near the top-left corner of a tile's picture area: the background of the
// face, or transparent when the tile drew no picture.
inline QColor PictureColour(QWidget* pictureArea)
{
    const QImage shot = pictureArea->grab().toImage();
    return shot.pixelColor(10, 10);
}

inline QColor TileColour(VNFaceImageWidget* tile)
{
    return PictureColour(PictureArea(tile));
}

// The person 0 to 7 whose background a picture area shows, or -1.
inline int PersonIn(QWidget* pictureArea)
{
    const QColor colour = PictureColour(pictureArea);
    for (int person = 0; person < 8; ++person) {
        const QColor want(QRgb(vn::testmedia::FaceColour(person)));
        if (std::abs(colour.red() - want.red()) < 24 && std::abs(colour.green() - want.green()) < 24 &&
            std::abs(colour.blue() - want.blue()) < 24 && colour.alpha() == 255) {
            return person;
        }
    }
    return -1;
}

inline int PersonShown(VNFaceImageWidget* tile)
{
    return PersonIn(PictureArea(tile));
}

// Records the signals connected through it as "name arg".
class SignalLog : public QObject
{
public:
    template <typename Sender, typename... Args>
    void watch(Sender* sender, void (Sender::*signal)(Args...), const QString& name)
    {
        QObject::connect(sender, signal, this, [this, name](Args... args) {
            QStringList parts{name};
            (parts.append(text(args)), ...);
            m_lines.append(parts.join(QLatin1Char(' ')));
        });
    }
    QStringList take()
    {
        QStringList out = m_lines;
        m_lines.clear();
        return out;
    }
    int count(const QString& line) const { return m_lines.count(line); }

private:
    static QString text(int v) { return QString::number(v); }
    static QString text(qlonglong v) { return QString::number(v); }
    // A record by its id ("UUId", or "UIid" for a compare picture).
    static QString text(const QJsonObject& o)
    {
        const QString key = o.contains(QStringLiteral("UUId")) ? QStringLiteral("UUId") : QStringLiteral("UIid");
        return QString::number(o.value(key).toDouble(), 'g', 17);
    }
    static QString text(VNFaceImageWidget*) { return QStringLiteral("tile"); }

    QStringList m_lines;
};

}  // namespace facetest
