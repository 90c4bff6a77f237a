#pragma once

#include <QPoint>
#include <QRect>

class QEvent;
class QPainter;
class QWidget;

// One button drawn centred in a cell of the attendance tables (the person's detail button, a
// record's play button) and the pointer over it. The pointer and its state belong to the
// delegate, not to a row: hovering one row's button and pressing another's shows the latest
// event. Owned by a delegate; GUI thread only.
class AttendanceCellButton
{
public:
    // Pointer over the button: none, hovering, pressed.
    enum MouseState { kMouseNone = -1, kMouseHover = 0, kMousePressed = 1 };

    // What one event did: whether the view should take it as handled (false for a press, so
    // that the view also selects the row), whether a left release landed on the button and
    // whether the pointer moved onto it.
    struct Outcome
    {
        bool handled = true;
        bool released = false;
        bool hovered = false;
    };

    // The 25 x 25 square centred in the cell.
    static QRect rect(const QRect& cell);

    // Draws the button with look's style sheet, sunken or hovered where the last event left
    // the pointer on it.
    void paint(QPainter* painter, const QRect& cell, const QWidget* look) const;
    // Any event on the button's cell; events other than the mouse's are taken unchanged.
    Outcome handle(const QEvent* event, const QRect& cell);

    QPoint mousePoint() const { return m_mousePoint; }
    int mouseState() const { return m_nMouseState; }

private:
    QPoint m_mousePoint;
    int m_nMouseState = kMouseNone;
};
