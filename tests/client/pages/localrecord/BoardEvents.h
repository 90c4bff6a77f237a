// Mouse events sent straight to a widget, so that a drag carries its button state on every
// platform (the test helpers' moves do not).
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace boardevents {

inline void send(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// A left-button drag from a to b (a click when they are equal).
inline void drag(QWidget* w, QPoint a, QPoint b, Qt::MouseButton button = Qt::LeftButton)
{
    send(w, QEvent::MouseButtonPress, a, button, button);
    if (a != b) {
        send(w, QEvent::MouseMove, b, Qt::NoButton, button);
    }
    send(w, QEvent::MouseButtonRelease, b, button, Qt::NoButton);
}

}  // namespace boardevents
