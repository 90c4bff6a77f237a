/*
 * Draws two push buttons into a table cell and turns mouse events in that cell into button
 * indexes. handle() stores the pointer position with a hover or pressed state, and the next
 * paint() gives that look to the button whose rectangle holds the point. Both take their
 * rectangles from FaceDbCell::buttonRect, so the drawn and the clickable areas agree. One pointer
 * state serves whichever cells are painted through the object; the rectangle test decides which of
 * them shows it.
 */
#include "FaceDbButtonPair.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

#include "FaceDbCell.h"
#include "SSPushButton.h"

FaceDbButtonPair::FaceDbButtonPair(std::unique_ptr<SSPushButton> left, std::unique_ptr<SSPushButton> right)
    : m_looks{std::move(left), std::move(right)}
{
}

FaceDbButtonPair::~FaceDbButtonPair() = default;

void FaceDbButtonPair::paint(QPainter* painter, const QRect& cell) const
{
    for (int i = kLeft; i <= kRight; ++i) {
        QStyleOptionButton button;
        button.rect = FaceDbCell::buttonRect(cell, i);
        button.state = QStyle::State_Enabled;
        if (button.rect.contains(m_mousePoint)) {
            if (m_nMouseState == kMouseHover) {
                button.state |= QStyle::State_MouseOver;
            } else if (m_nMouseState == kMousePressed) {
                button.state |= QStyle::State_Sunken;
            }
        }
        SSPushButton* look = m_looks[i].get();
        look->style()->drawControl(QStyle::CE_PushButton, &button, painter, look);
    }
}

FaceDbButtonPair::Outcome FaceDbButtonPair::handle(const QEvent* event, const QRect& cell, bool leftPressLook,
                                                   bool rightPressLook)
{
    Outcome outcome;
    const QEvent::Type type = event->type();
    if (!FaceDbCell::isMouseEvent(type)) {
        return outcome;
    }
    const auto* mouse = static_cast<const QMouseEvent*>(event);
    m_mousePoint = mouse->localPos().toPoint();
    // Reset before the buttons are tested, so a release, a double click or a move off both buttons
    // clears the earlier look.
    m_nMouseState = kMouseNone;
    m_bHandled = true;
    const bool leftButton = mouse->button() == Qt::LeftButton;
    const bool pressLook[2] = {leftPressLook, rightPressLook};
    for (int i = kLeft; i <= kRight; ++i) {
        const bool inside = FaceDbCell::buttonRect(cell, i).contains(m_mousePoint);
        if (type == QEvent::MouseButtonPress) {
            m_bHandled = false;
            // A press on a button whose pressLook is false leaves the state at none, so it is
            // painted plain.
            if (pressLook[i] && leftButton && inside) {
                m_nMouseState = kMousePressed;
            }
        } else if (type == QEvent::MouseButtonRelease) {
            if (leftButton && inside) {
                outcome.released = i;
            }
        } else if (type == QEvent::MouseMove && inside) {
            m_nMouseState = kMouseHover;
            outcome.hovered = i;
        }
    }
    outcome.handled = m_bHandled;
    return outcome;
}
