/*
 * Turns the mouse events of one picture area into either a zoom rectangle or JSON messages for a
 * fisheye view. handleAreaEvent() chooses the path, and zoom mode wins over the fisheye condition.
 * While zooming, press and moves build m_drawn, the rectangle being dragged; the release turns it
 * into m_zoomRect and sends that as fractions of the area. What drawing needs is mirrored in
 * m_shared under a mutex, so drawRectForZoom() works on a copy and not on the members the events
 * change.
 */
#include "VNPlayMouseControl.h"

#include "ResFun.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QPixmap>
#include <QWheelEvent>

#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

// A zoom drag counts once it leaves this band around the press point on both axes.
constexpr int kZoomDragBandPx = 4;
// A move this close to the last accepted one (at most this far across, less than that far
// down) changes nothing.
constexpr int kZoomStepMaxXPx = 2;
constexpr int kZoomStepMinYPx = 3;
// A zoomed part narrower or lower than this, in pixels of the whole picture, is not shown.
constexpr int kZoomLeastSizePx = 10;

const char *const kMagnifierPicture = "preview/zoom_mouse_icon";

// Positions further than this from the area are not taken (a synthetic event's, not a hand's).
constexpr double kFarthestPx = 1 << 20;

// The mouse event's position in the area in whole pixels, halves rounded upward; false for a
// position that is not a number or lies absurdly far away.
bool areaPositionOf(QEvent *event, QPoint *at)
{
    const QPointF exact = static_cast<QMouseEvent *>(event)->localPos();
    // Written as a negated "within range" because comparisons with NaN are false, so NaN is
    // refused too. The bound also keeps the conversion to int below in range.
    if (!(std::abs(exact.x()) <= kFarthestPx && std::abs(exact.y()) <= kFarthestPx)) {
        return false;
    }
    *at = QPoint(int(std::floor(exact.x() + 0.5)), int(std::floor(exact.y() + 0.5)));
    return true;
}

void replaceOverrideCursor(const QCursor &cursor)
{
    // Override cursors form a stack. Changing the top one instead of pushing another keeps
    // repeated enter and leave events from piling up entries.
    if (QGuiApplication::overrideCursor() != nullptr) {
        QGuiApplication::changeOverrideCursor(cursor);
    } else {
        QGuiApplication::setOverrideCursor(cursor);
    }
}

}  // namespace

VNPlayMouseControl::VNPlayMouseControl(QWidget *area)
{
    setArea(area);
}

void VNPlayMouseControl::setArea(QWidget *area)
{
    m_area = area;
    publishAreaSize();
}

QWidget *VNPlayMouseControl::area() const
{
    return m_area;
}

void VNPlayMouseControl::setZoomRectHandler(ZoomRectHandler handler)
{
    m_zoomRectHandler = std::move(handler);
}

void VNPlayMouseControl::setDrawRectHandler(DrawRectHandler handler)
{
    m_drawRectHandler = std::move(handler);
}

void VNPlayMouseControl::setFisheyeHandler(FisheyeHandler handler)
{
    m_fisheyeHandler = std::move(handler);
}

void VNPlayMouseControl::setFisheyeCondition(FisheyeCondition condition)
{
    m_fisheyeCondition = std::move(condition);
}

QSize VNPlayMouseControl::areaSize() const
{
    return m_area.isNull() ? QSize(0, 0) : m_area->size();
}

void VNPlayMouseControl::publishAreaSize()
{
    const QSize size = areaSize();
    // The widget is asked for its size before the lock is taken, so the mutex covers only the
    // copy.
    QMutexLocker lock(&m_sharedMutex);
    m_shared.area = size;
}

void VNPlayMouseControl::setDrawn(const QRect &drawn)
{
    // Kept twice: the member for the event path, the shared copy for drawing. Changes must go
    // through this method or the two drift apart.
    m_drawn = drawn;
    QMutexLocker lock(&m_sharedMutex);
    m_shared.drawn = drawn;
}

void VNPlayMouseControl::setZoomModeFlag(bool on)
{
    m_zoomMode = on;
    QMutexLocker lock(&m_sharedMutex);
    m_shared.zoomMode = on;
}

void VNPlayMouseControl::handleAreaEvent(QEvent *event)
{
    if (event == nullptr) {
        return;
    }
    // Done before the mode is looked at, so the shared size is current when zoom mode is switched
    // on later.
    if (event->type() == QEvent::Resize) {
        publishAreaSize();
    }
    if (m_zoomMode) {
        zoomEvent(event);
    } else if (m_fisheyeCondition && m_fisheyeCondition()) {
        fisheyeEvent(event);
    }
}

void VNPlayMouseControl::zoom()
{
    if (m_zoomMode) {
        closeZoom();
        return;
    }
    setZoomModeFlag(true);
    setMagnifierCursor();
}

void VNPlayMouseControl::closeZoom()
{
    setZoomModeFlag(false);
    setDrawn(QRect());
    m_zoomRect = QRect();
    m_pressPoint = QPoint();
    m_lastPoint = QPoint();
    // Must follow the reset above: the null rectangle is what gets sent as the whole picture.
    sendZoomRect();
    setArrowCursor();
}

// Drops only the flag: unlike closeZoom(), it keeps the zoom rectangle, sends nothing and leaves
// the cursor alone.
void VNPlayMouseControl::clearZoomMode()
{
    setZoomModeFlag(false);
}

bool VNPlayMouseControl::isZoomMode() const
{
    return m_zoomMode;
}

void VNPlayMouseControl::zoomEvent(QEvent *event)
{
    QPoint at;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (areaPositionOf(event, &at)) {
            zoomPress(at);
        }
        break;
    case QEvent::MouseMove:
        if (areaPositionOf(event, &at)) {
            zoomMove(at);
        }
        break;
    case QEvent::MouseButtonRelease:
        // The release's own position is not read; the last accepted move decides the rectangle.
        zoomRelease();
        break;
    case QEvent::Enter:
        setMagnifierCursor();
        break;
    case QEvent::Leave:
        setArrowCursor();
        break;
    default:
        break;
    }
}

void VNPlayMouseControl::zoomPress(const QPoint &at)
{
    m_pressPoint = at;
    // Equal press and last points are how zoomRelease() recognises a click without a drag.
    m_lastPoint = at;
    m_pressed = true;
}

void VNPlayMouseControl::zoomMove(const QPoint &at)
{
    if (!m_pressed) {
        return;
    }
    const int dx = std::abs(m_pressPoint.x() - at.x());
    const int dy = std::abs(m_pressPoint.y() - at.y());
    // Both axes must leave the band: from a press at (100, 100), a move to (200, 103) is still
    // ignored.
    if (dx < kZoomDragBandPx || dy < kZoomDragBandPx) {
        return;
    }
    // After an accepted (100, 100), a move to (102, 102) is dropped, while (103, 100) or (100,
    // 103) is taken.
    if (std::abs(at.x() - m_lastPoint.x()) <= kZoomStepMaxXPx && std::abs(at.y() - m_lastPoint.y()) < kZoomStepMinYPx) {
        return;
    }
    m_lastPoint = at;
    // Taking the smaller coordinates allows a drag in any direction: (150, 140) back to (100, 100)
    // gives the same 50x40 rectangle as the reverse.
    setDrawn(QRect(std::min(at.x(), m_pressPoint.x()), std::min(at.y(), m_pressPoint.y()), dx, dy));
}

void VNPlayMouseControl::zoomRelease()
{
    if (m_pressPoint == m_lastPoint) {
        // A click without a drag shows the whole picture again.
        setDrawn(QRect());
        m_zoomRect = QRect();
        sendZoomRect();
        return;
    }
    m_pressed = false;
    if (m_drawn.isEmpty()) {
        m_zoomRect = QRect();
    } else if (m_zoomRect.isEmpty()) {
        // The whole picture was shown, so the dragged rectangle is already at its scale.
        m_zoomRect = m_drawn;
    } else {
        // The drag selects inside the part shown; the zoom rectangle stays at the whole
        // picture's scale.
        const QSize size = areaSize();
        // Example: the area is 800x600 and shows the zoom rectangle 400x300 at (100, 50), so both
        // scales are 0.5. A drag of 400x300 at (200, 150) then gives 200x150 at (200, 125).
        const float sx = float(double(m_zoomRect.width()) / double(std::max(1, size.width())));
        const float sy = float(double(m_zoomRect.height()) / double(std::max(1, size.height())));
        const int width = int(float(m_drawn.width()) * sx);
        const int height = int(float(m_drawn.height()) * sy);
        // A selection that would come out too small leaves the current zoom as it is, and that is
        // sent again.
        if (width >= kZoomLeastSizePx && height >= kZoomLeastSizePx) {
            m_zoomRect = QRect(m_zoomRect.left() + int(float(m_drawn.left()) * sx),
                               m_zoomRect.top() + int(float(m_drawn.top()) * sy), width, height);
        }
    }
    sendZoomRect();
    // Clears the dragged rectangle only now, as the calculation above still needs it.
    setDrawn(QRect());
}

void VNPlayMouseControl::sendZoomRect()
{
    if (m_zoomRectHandler) {
        m_zoomRectHandler(fractionsOf(m_zoomRect, areaSize(), true));
    }
}

VNPlayMouseControl::Fractions VNPlayMouseControl::fractionsOf(const QRect &rect, QSize area, bool emptyIsWhole)
{
    // At least 1, so an unset or collapsed area does not divide by zero.
    const float width = float(std::max(1, area.width()));
    const float height = float(std::max(1, area.height()));
    Fractions out;
    out.left = float(rect.left()) / width;
    out.top = float(rect.top()) / height;
    // A null QRect has right() and bottom() of -1, which becomes the full range 0 to 1 here.
    // Otherwise right() is the last column inside: left 200 and width 200 in an area 800 wide give
    // 399 / 800.
    out.right = emptyIsWhole && rect.right() == -1 ? 1.0f : float(rect.right()) / width;
    out.bottom = emptyIsWhole && rect.bottom() == -1 ? 1.0f : float(rect.bottom()) / height;
    return out;
}

void VNPlayMouseControl::fisheyeEvent(QEvent *event)
{
    QString flag;
    bool withDelta = false;
    int delta = 0;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // A refused position leaves m_pressPoint unchanged and sends no message.
        if (!areaPositionOf(event, &m_pressPoint)) {
            return;
        }
        // Lets a release without a move in between report the place of the press.
        m_lastPoint = m_pressPoint;
        flag = QStringLiteral("mouse lbutton down");
        break;
    case QEvent::MouseButtonRelease:
        flag = QStringLiteral("mouse lbutton up");
        break;
    case QEvent::MouseButtonDblClick: {
        const Qt::MouseButton button = static_cast<QMouseEvent *>(event)->button();
        if (button == Qt::LeftButton) {
            flag = QStringLiteral("mouse lbutton dbclick");
        } else if (button == Qt::RightButton) {
            flag = QStringLiteral("mouse rbutton dbclick");
        } else {
            return;
        }
        break;
    }
    case QEvent::MouseMove:
        // Moves count only while a button is held, as in a drag.
        if (static_cast<QMouseEvent *>(event)->buttons() == Qt::NoButton || !areaPositionOf(event, &m_lastPoint)) {
            return;
        }
        flag = QStringLiteral("mouse move");
        break;
    case QEvent::Wheel:
        flag = QStringLiteral("mouse wheel");
        withDelta = true;
        // Vertical rotation in Qt's eighths of a degree, 120 for one notch of a common wheel; the
        // sign gives the direction.
        delta = static_cast<QWheelEvent *>(event)->angleDelta().y();
        break;
    default:
        return;
    }
    // Every message carries the last position taken: a press's or a move's own, the one
    // before for the others.
    const QSize size = areaSize();
    QJsonObject message;
    message.insert(QStringLiteral("mouse flag"), flag);
    // Sent as a fraction, so the receiver need not know the area's size: x 200 in an area 800 wide
    // is 0.25.
    message.insert(QStringLiteral("mouse x"), double(float(m_lastPoint.x()) / float(std::max(1, size.width()))));
    message.insert(QStringLiteral("mouse y"), double(float(m_lastPoint.y()) / float(std::max(1, size.height()))));
    if (withDelta) {
        message.insert(QStringLiteral("mouse delta"), delta);
    }
    if (m_fisheyeHandler) {
        m_fisheyeHandler(QJsonDocument(message).toJson());
    }
}

VNPlayMouseControl::DrawState VNPlayMouseControl::drawState() const
{
    // The return value is copied while the lock is still held.
    QMutexLocker lock(&m_sharedMutex);
    return m_shared;
}

bool VNPlayMouseControl::drawRectForZoom() const
{
    // One snapshot keeps flag, rectangle and area size consistent with each other, and the mutex
    // is free again while the handler runs.
    const DrawState state = drawState();
    if (!state.zoomMode) {
        return false;
    }
    if (m_drawRectHandler) {
        m_drawRectHandler(kZoomRectColour, fractionsOf(state.drawn, state.area, false));
    }
    // Reports that zoom mode is on, even when no handler is set to draw.
    return true;
}

void VNPlayMouseControl::setMagnifierCursor()
{
    const QPixmap picture(ResFun::GetPngResUrlByName(QLatin1String(kMagnifierPicture), true, QStringLiteral("svg")));
    // The hot spot is the middle of the picture, so the magnifier is centred on the point it
    // marks.
    replaceOverrideCursor(QCursor(picture, picture.width() / 2, picture.height() / 2));
}

void VNPlayMouseControl::setArrowCursor()
{
    replaceOverrideCursor(QCursor(Qt::ArrowCursor));
}
