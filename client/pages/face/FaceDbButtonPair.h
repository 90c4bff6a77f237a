#pragma once

#include <QPoint>
#include <QRect>

#include <memory>

class QEvent;
class QPainter;
class SSPushButton;

// The pair of operation buttons drawn centred in a cell of the face database tables, and the
// pointer over them. The buttons are never shown as widgets: each lends its style sheet to
// the drawing. A hover or pressed look appears at the cell's next repaint. Owned by a
// delegate; GUI thread only.
class FaceDbButtonPair
{
public:
    static constexpr int kLeft = 0;
    static constexpr int kRight = 1;
    // Pointer over the buttons: none, hovering, pressed.
    enum MouseState { kMouseNone = -1, kMouseHover = 0, kMousePressed = 1 };

    // What one mouse event did: whether the view should take it as handled (false for a
    // press, so that the view selects the row), the button a left release landed on and the
    // button the pointer moved over (-1 for none).
    struct Outcome
    {
        bool handled = false;
        int released = -1;
        int hovered = -1;
    };

    FaceDbButtonPair(std::unique_ptr<SSPushButton> left, std::unique_ptr<SSPushButton> right);
    ~FaceDbButtonPair();

    void paint(QPainter* painter, const QRect& cell) const;
    // A mouse event in the cell; pressLook says per button whether a left press on it shows
    // the pressed look. Other events change nothing and are not handled.
    Outcome handle(const QEvent* event, const QRect& cell, bool leftPressLook, bool rightPressLook);

private:
    std::unique_ptr<SSPushButton> m_looks[2];
    QPoint m_mousePoint;
    int m_nMouseState = kMouseNone;
    bool m_bHandled = false;
};
