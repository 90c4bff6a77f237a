/*
 * Keeps one pointer position and state shared by event handling and drawing: handle records them,
 * paint turns them into the style's hover or sunken look. Both go through rect, so the clickable
 * and the drawn area stay the same square.
 */
#include "AttendanceCellButton.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

#include "FaceDbCell.h"

QRect AttendanceCellButton::rect(const QRect& cell)
{
    return FaceDbCell::iconRect(cell);
}

void AttendanceCellButton::paint(QPainter* painter, const QRect& cell, const QWidget* look) const
{
    QStyleOptionButton button;
    button.rect = rect(cell);
    button.state = QStyle::State_Enabled;
    // The single stored point is tested against the cell being painted, so a press in one row
    // leaves the other rows' buttons plain.
    if (button.rect.contains(m_mousePoint)) {
        if (m_nMouseState == kMousePressed) {
            button.state |= QStyle::State_Sunken;
        } else if (m_nMouseState == kMouseHover) {
            button.state |= QStyle::State_MouseOver;
        }
    }
    look->style()->drawControl(QStyle::CE_PushButton, &button, painter, look);
}

AttendanceCellButton::Outcome AttendanceCellButton::handle(const QEvent* event, const QRect& cell)
{
    Outcome outcome;
    // Reset before the type is looked at, so a release, a move off the button or a non-mouse event
    // ends the earlier look.
    m_nMouseState = kMouseNone;
    const QEvent::Type type = event->type();
    if (!FaceDbCell::isMouseEvent(type)) {
        return outcome;
    }
    const auto* mouse = static_cast<const QMouseEvent*>(event);
    m_mousePoint = mouse->localPos().toPoint();
    const bool inside = rect(cell).contains(m_mousePoint);
    const bool left = mouse->button() == Qt::LeftButton;
    if (type == QEvent::MouseButtonPress) {
        outcome.handled = false;
        if (left && inside) {
            m_nMouseState = kMousePressed;
        }
    } else if (type == QEvent::MouseButtonRelease) {
        outcome.released = left && inside;
    } else if (type == QEvent::MouseMove && inside) {
        m_nMouseState = kMouseHover;
        outcome.hovered = true;
    }
    return outcome;
}
