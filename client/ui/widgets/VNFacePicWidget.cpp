#include "VNFacePicWidget.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>

#include "FacePictureReader.h"
#include "ResFun.h"

namespace {
constexpr int kPlayMarkSize = 38;
const QColor kEmptyPlayFill(18, 27, 35);
}  // namespace

VNFacePicWidget::VNFacePicWidget(QWidget* parent) : QWidget(parent) {}

void VNFacePicWidget::setPicture(const QByteArray& picture)
{
    m_picture = picture;
    decode();
    update();
}

// Decodes the bytes at the size the tile draws them, when that is smaller than the picture:
// a page of camera pictures then holds thumbnails, not whole pictures, and a JPEG decoder
// skips most of the work for them.
void VNFacePicWidget::decode()
{
    m_image = QImage();
    m_decodedFor = QSize();
    if (m_picture.isEmpty()) return;
    // The header is read first; a picture too large to decode safely stays undrawn.
    const QSize drawn = size() * devicePixelRatioF();
    QSize full;
    m_image = FacePictureReader::read(m_picture, drawn, &full);
    if (!drawn.isEmpty() && drawn.width() < full.width() && drawn.height() < full.height()) m_decodedFor = drawn;
    if (m_image.isNull()) m_decodedFor = QSize();
}

void VNFacePicWidget::resizeEvent(QResizeEvent* event)
{
    // A picture decoded for a smaller tile is decoded again for the new size.
    if (m_decodedFor.isValid() && m_decodedFor != event->size() * devicePixelRatioF()) decode();
    QWidget::resizeEvent(event);
}

void VNFacePicWidget::setPlayMark(bool mark)
{
    m_playMark = mark;
    update();
}

void VNFacePicWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!m_image.isNull()) painter.drawImage(rect(), m_image);
    if (!m_playMark) return;
    if (m_picture.isEmpty()) {
        painter.fillRect(rect(), kEmptyPlayFill);
        return;
    }
    const QPixmap mark(ResFun::GetPngResUrlByName("file/video_playBtn"));
    painter.drawPixmap(QRect(width() / 2 - kPlayMarkSize / 2, height() / 2 - kPlayMarkSize / 2, kPlayMarkSize,
                             kPlayMarkSize),
                       mark);
}
