/*
 * Feeds synthetic Qt events to a VNPlayMouseControl and records what it answers. An input helper
 * builds an event and sends it to area; the rig's own eventFilter hands it to the control, whose
 * handlers append to zoomRequests and fisheyeTexts. QApplication::sendEvent is synchronous, so a
 * test can check both lists as soon as the helper returns. Override cursors belong to the whole
 * application, so the constructor and the destructor both empty that stack to keep one test's
 * cursor out of the next.
 */
#pragma once

// A plain widget as the video area of a play window, the mouse control fed by its event
// filter as a window feeds it, and what the control asked the window to send.
#include "VNPlayMouseControl.h"

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

// Exact comparison without a tolerance, so an expected value has to come from the same float
// division as cornersOf uses.
inline bool operator==(const VNPlayMouseControl::Fractions &a, const VNPlayMouseControl::Fractions &b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Lets GoogleTest print the four numbers when a comparison fails.
inline std::ostream &operator<<(std::ostream &out, const VNPlayMouseControl::Fractions &f)
{
    return out << '{' << f.left << ", " << f.top << ", " << f.right << ", " << f.bottom << '}';
}

// The fractions of a rectangle of whole-picture pixels given by its inclusive corners.
inline VNPlayMouseControl::Fractions cornersOf(int left, int top, int right, int bottom, int width, int height)
{
    // The casts come before the division; whole-number division would give 0 for nearly every
    // corner. 299 of 400 becomes 0.7475.
    return {float(left) / float(width), float(top) / float(height), float(right) / float(width),
            float(bottom) / float(height)};
}

inline const VNPlayMouseControl::Fractions kWholePicture{0.0f, 0.0f, 1.0f, 1.0f};

class PlayMouseRig : public QObject
{
public:
    static constexpr int kWidth = 400;
    static constexpr int kHeight = 300;

    PlayMouseRig()
    {
        clearOverrideCursors();
        area.resize(kWidth, kHeight);
        // Shown before the filter is installed, so the events of the first show do not reach the
        // control.
        area.show();
        area.installEventFilter(this);
        control.setArea(&area);
        control.setZoomRectHandler([this](const VNPlayMouseControl::Fractions &rect) { zoomRequests.push_back(rect); });
        control.setFisheyeHandler([this](const QByteArray &json) { fisheyeTexts.push_back(json); });
        control.setFisheyeCondition([this] { return fisheyeOn; });
    }

    ~PlayMouseRig() override { clearOverrideCursors(); }

    static void clearOverrideCursors()
    {
        while (QGuiApplication::overrideCursor() != nullptr)
            QGuiApplication::restoreOverrideCursor();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &area)
            control.handleAreaEvent(event);
        // The event goes on to the widget as well; the control only listens in.
        return false;
    }

    void mouse(QEvent::Type type, QPointF at, Qt::MouseButton button = Qt::LeftButton,
               Qt::MouseButtons held = Qt::LeftButton)
    {
        // This constructor takes the global position from the real pointer, so only the local
        // position is under the test's control.
        QMouseEvent event(type, at, button, held, Qt::NoModifier);
        QApplication::sendEvent(&area, &event);
    }
    void press(QPointF at, Qt::MouseButton button = Qt::LeftButton) { mouse(QEvent::MouseButtonPress, at, button, button); }
    // A move changes no button, so the button is NoButton and the pressed ones are in held.
    void move(QPointF at, Qt::MouseButtons held = Qt::LeftButton) { mouse(QEvent::MouseMove, at, Qt::NoButton, held); }
    void release(QPointF at, Qt::MouseButton button = Qt::LeftButton)
    {
        // Qt reports the buttons still down after the event, hence none on a release.
        mouse(QEvent::MouseButtonRelease, at, button, Qt::NoButton);
    }
    void doubleClick(QPointF at, Qt::MouseButton button)
    {
        mouse(QEvent::MouseButtonDblClick, at, button, button);
    }
    void drag(QPointF from, QPointF to)
    {
        press(from);
        move(to);
        release(to);
    }
    void wheel(QPointF at, int angle)
    {
        // The angle is in eighths of a degree; one notch of a common wheel is 120.
        QWheelEvent event(at, area.mapToGlobal(at.toPoint()), QPoint(), QPoint(0, angle), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&area, &event);
    }
    void enter()
    {
        QEnterEvent event(QPointF(10, 10), QPointF(10, 10), area.mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(&area, &event);
    }
    void leave()
    {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(&area, &event);
    }

    std::vector<QJsonObject> fisheyeMessages() const
    {
        std::vector<QJsonObject> out;
        // Text that is not a JSON object gives an empty object, so indexes still match
        // fisheyeTexts.
        for (const QByteArray &text : fisheyeTexts)
            out.push_back(QJsonDocument::fromJson(text).object());
        return out;
    }

    static Qt::CursorShape overrideShape()
    {
        const QCursor *cursor = QGuiApplication::overrideCursor();
        // A pixmap cursor reports BitmapCursor, which leaves CustomCursor free to mean that no
        // override is set.
        return cursor != nullptr ? cursor->shape() : Qt::CustomCursor;
    }

    QWidget area;
    VNPlayMouseControl control;
    // Read anew at each call of the condition, so a test may flip it midway.
    bool fisheyeOn = false;
    std::vector<VNPlayMouseControl::Fractions> zoomRequests;
    std::vector<QByteArray> fisheyeTexts;
};
