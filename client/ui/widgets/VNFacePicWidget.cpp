#include "VNFacePicWidget.h"

#include <QPainter>
#include <QPixmap>

#include "ResFun.h"

namespace {
constexpr int kPlayMarkSize = 38;
const QColor kEmptyPlayFill(18, 27, 35);
}  // namespace

VNFacePicWidget::VNFacePicWidget(QWidget* parent) : QWidget(parent) {}

void VNFacePicWidget::setPicture(const QByteArray& picture)
{
    m_picture = picture;
    m_image = QImage();
    if (!m_picture.isEmpty()) m_image.loadFromData(m_picture);
    update();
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
