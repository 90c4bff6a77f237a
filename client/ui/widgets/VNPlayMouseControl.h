#pragma once

#include <QByteArray>
#include <QMutex>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <functional>

class QEvent;

// The mouse control of a window that plays local record files: zoom by dragging a rectangle
// over the video area, and mouse messages for the fisheye dewarping of the picture. The
// window (the local play window, the record-file player) owns one, installs itself as the
// event filter of its video area and hands every event of the area to handleAreaEvent; the
// control keeps the zoom state and passes each request to the window through the handlers
// below, and the window sends it to its play session. The control never reaches a session
// itself.
//
// Threads: everything runs on the GUI thread except drawState() and drawRectForZoom(), which
// the session's draw callback may call on the render thread for every picture. Set the
// handlers before the first session starts; they are not guarded.
class VNPlayMouseControl
{
public:
    // A rectangle as fractions of the picture (0 to 1), inclusive corners.
    struct Fractions
    {
        float left = 0.0f;
        float top = 0.0f;
        float right = 0.0f;
        float bottom = 0.0f;
    };
    // A colour, components 0 to 1.
    struct Colour
    {
        float red;
        float green;
        float blue;
        float alpha;
    };
    // What the draw callback needs, copied together so that it is never half written.
    struct DrawState
    {
        bool zoomMode = false;
        QRect drawn;  // the rectangle being dragged, pixels of the video area; empty without a drag
        QSize area;   // the video area's size
    };

    // The part of the picture to show; {0, 0, 1, 1} is the whole picture.
    using ZoomRectHandler = std::function<void(const Fractions &rect)>;
    // Draw the rectangle in the colour over the next picture. Called on the thread that calls
    // drawRectForZoom (the render thread in a draw callback).
    using DrawRectHandler = std::function<void(const Colour &colour, const Fractions &rect)>;
    // One fisheye mouse message, JSON text in UTF-8.
    using FisheyeHandler = std::function<void(const QByteArray &json)>;
    // Whether the window hands its mouse to the fisheye dewarping now.
    using FisheyeCondition = std::function<bool()>;

    // The rectangle dragged in zoom mode is drawn in this colour.
    static constexpr Colour kZoomRectColour{1.0f, 0.0f, 0.0f, 0.0f};

    explicit VNPlayMouseControl(QWidget *area = nullptr);

    // The widget whose events arrive and whose size gives the fractions.
    void setArea(QWidget *area);
    QWidget *area() const;

    void setZoomRectHandler(ZoomRectHandler handler);
    void setDrawRectHandler(DrawRectHandler handler);
    void setFisheyeHandler(FisheyeHandler handler);
    void setFisheyeCondition(FisheyeCondition condition);

    // One event of the video area (the window's event filter calls this and lets the event go
    // on): zoomEvent in zoom mode, otherwise fisheyeEvent while the fisheye condition holds.
    // The window emits its own double-click signal before.
    void handleAreaEvent(QEvent *event);

    // Switches zoom mode: on shows the magnifier cursor; off is closeZoom().
    void zoom();
    // Ends zoom mode: whole picture requested, rectangles and points cleared, arrow cursor.
    // Sends the whole picture also when zoom mode was off.
    void closeZoom();
    // Clears the zoom mode flag only: nothing is sent and the cursor stays.
    void clearZoomMode();
    bool isZoomMode() const;

    // Zoom handling of one event of the area: press, move, release, enter, leave.
    void zoomEvent(QEvent *event);
    // Fisheye handling of one event of the area: press, release, left or right double click,
    // move with a button held, wheel; each sends one message. A position that is not a number
    // is not taken (zoom handling likewise).
    void fisheyeEvent(QEvent *event);

    // In zoom mode hands the dragged rectangle in red to the draw handler and answers true;
    // otherwise false. Safe on any thread; the handler is called outside the control's lock.
    bool drawRectForZoom() const;
    // A copy of zoom mode, the dragged rectangle and the area's size, taken under the
    // control's lock: safe on any thread, and the rectangle is always one the GUI thread stored.
    DrawState drawState() const;

    // The zoom state as the GUI thread keeps it.
    QRect drawnRect() const { return m_drawn; }
    QRect zoomRect() const { return m_zoomRect; }
    QPoint pressPoint() const { return m_pressPoint; }
    QPoint lastPoint() const { return m_lastPoint; }
    bool isPressed() const { return m_pressed; }

    // The application's override cursor becomes the magnifier (hot spot in its middle) or the
    // arrow; the previous override cursor is replaced, not stacked on.
    static void setMagnifierCursor();
    static void setArrowCursor();

    // {left / W, top / H, right / W, bottom / H} of a rectangle in pixels of an area of size
    // W × H; with emptyIsWhole a right or bottom of -1 counts as 1.
    static Fractions fractionsOf(const QRect &rect, QSize area, bool emptyIsWhole);

private:
    void zoomPress(const QPoint &at);
    void zoomMove(const QPoint &at);
    void zoomRelease();
    void sendZoomRect();
    void setDrawn(const QRect &drawn);
    void setZoomModeFlag(bool on);
    void publishAreaSize();
    QSize areaSize() const;

    QPointer<QWidget> m_area;
    ZoomRectHandler m_zoomRectHandler;
    DrawRectHandler m_drawRectHandler;
    FisheyeHandler m_fisheyeHandler;
    FisheyeCondition m_fisheyeCondition;

    // GUI thread only.
    bool m_zoomMode = false;
    bool m_pressed = false;
    QPoint m_pressPoint;
    QPoint m_lastPoint;
    QRect m_drawn;
    QRect m_zoomRect;  // pixels of the area as if it showed the whole picture; empty: whole

    // Guards m_shared, the GUI thread's copy for the render thread: written on the GUI thread
    // whenever zoom mode, the dragged rectangle or the area's size change, read by
    // drawState(). Held only to copy; no handler runs under it.
    mutable QMutex m_sharedMutex;
    DrawState m_shared;
};
