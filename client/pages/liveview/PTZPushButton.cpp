#include "PTZPushButton.h"

#include <QDebug>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyleOption>

#include <cmath>

namespace {

constexpr double kCentreRadiusSquared = 400.0;  // 20 pixels
constexpr double kInnerRingMargin = 25.0;
// The sines of 0.375 and 1.125 radians: the bounds between the side, diagonal and upright
// sectors.
constexpr double kSideBound = 0.36627252908604757;
constexpr double kUprightBound = 0.9022675940990952;

}  // namespace

PTZPushButton::PTZPushButton(QWidget* parent) : QWidget(parent)
{
}

bool& PTZPushButton::autoScanToggle()
{
    static bool toggle = true;
    return toggle;
}

void PTZPushButton::setBorderImage(const QString& path, const int& pieceSize)
{
    m_picture = QPixmap(path);
    const int h = m_picture.height();
    const int w = m_picture.width();
    qDebug() << "height = " << h << "width =" << w;
    if (pieceSize > 0) {
        const int rows = h / pieceSize;
        const int columns = w / pieceSize;
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                m_cuts << QMargins(pieceSize * c, pieceSize * r, w - pieceSize * (c + 1), h - pieceSize * (r + 1));
            }
        }
    }
    showPiece(0);
}

// A picture that yields too few pieces leaves the disc without a look; it still steers.
// Restyling the widget instead would take longer than a PTZ command's round trip on every
// press, all of it on the GUI thread.
void PTZPushButton::showPiece(int piece)
{
    m_piece = piece;
    update();
}

int PTZPushButton::codeAt(QPoint point) const
{
    const double cx = width() / 2.0;
    const double cy = height() / 2.0;
    const double x = point.x();
    const double y = point.y();
    const double dx = std::fabs(x - cx);
    const double dy = std::fabs(y - cy);
    const double d2 = dx * dx + dy * dy;
    if (d2 < kCentreRadiusSquared) {
        return Centre;
    }
    const double inner = (cx - kInnerRingMargin) * (cy - kInnerRingMargin);
    const double outer = double(width()) * double(height()) / 4.0;
    if (!(inner < d2 && d2 < outer)) {
        return 0;
    }
    const double s = dy / std::sqrt(d2);
    const bool upper = y < cy;
    const bool lower = y > cy;
    const bool right = x > cx;
    const bool left = x < cx;
    const bool diagonal = kSideBound < s && s < kUprightBound;
    if (right && s < kSideBound) return Right;
    if (upper && right && diagonal) return UpRight;
    if (upper && s > kUprightBound) return Up;
    if (upper && left && diagonal) return UpLeft;
    if (left && s < kSideBound) return Left;
    if (lower && left && diagonal) return DownLeft;
    if (lower && s > kUprightBound) return Down;
    if (lower && right && diagonal) return DownRight;
    return 0;
}

void PTZPushButton::mousePressEvent(QMouseEvent* event)
{
    const int code = codeAt(event->localPos().toPoint());
    if (code == 0) {
        return;
    }
    // The command goes first: it travels to the device while the disc repaints.
    bool& toggle = autoScanToggle();
    const bool start = code == Centre ? toggle : true;
    toggle = !toggle;
    emit posPtzCurise(code, start);
    showPiece(code);
}

void PTZPushButton::mouseReleaseEvent(QMouseEvent* event)
{
    const int code = codeAt(event->localPos().toPoint());
    if (code == 0) {
        return;
    }
    showPiece(0);
    if (code == Centre) {
        return;
    }
    emit posPtzCurise(code, false);
    bool& toggle = autoScanToggle();
    toggle = !toggle;
}

void PTZPushButton::paintEvent(QPaintEvent* event)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    if (m_piece >= 0 && m_piece < m_cuts.size() && !m_picture.isNull()) {
        // The piece fills the whole disc, stretched smoothly if the disc is not its size.
        const QRect source = QRect(QPoint(0, 0), m_picture.size()).marginsRemoved(m_cuts.at(m_piece));
        if (source.isValid()) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawPixmap(rect(), m_picture, source);
        }
    }
    QWidget::paintEvent(event);
}
