/*
 * Stacks a title bar above a body in one layout without margins or gaps, and turns the mouse
 * crossing the frame's edge into one signal; the setters may be called in either order, since the
 * next resize restores the stacking.
 */
#include "VnDockWidget.h"

#include <QVBoxLayout>

VnDockWidget::VnDockWidget(QWidget* parent) : QFrame(parent)
{
    m_pLayout = new QVBoxLayout(this);
    m_pLayout->setContentsMargins(0, 0, 0, 0);
    m_pLayout->setSpacing(0);
}

void VnDockWidget::setTitleBarWidget(QWidget* titleBar)
{
    // Leaving the layout does not delete the old bar, so its owner still has to hide or delete it.
    if (m_pTitleBar != nullptr) m_pLayout->removeWidget(m_pTitleBar);
    m_pTitleBar = titleBar;
    if (titleBar != nullptr) m_pLayout->insertWidget(0, titleBar);
}

void VnDockWidget::setWidget(QWidget* body)
{
    if (m_pBody != nullptr) m_pLayout->removeWidget(m_pBody);
    m_pBody = body;
    if (body != nullptr) m_pLayout->addWidget(body);
}

void VnDockWidget::enterEvent(QEvent* event)
{
    QFrame::enterEvent(event);
    emit hide(false);
}

void VnDockWidget::leaveEvent(QEvent* event)
{
    QFrame::leaveEvent(event);
    emit hide(true);
}

void VnDockWidget::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // Appending again keeps the bar above the panel whatever was added in between.
    for (QWidget* part : {m_pTitleBar.data(), m_pBody.data()}) {
        // A part deleted elsewhere reads as null through its QPointer.
        if (part == nullptr) continue;
        m_pLayout->removeWidget(part);
        m_pLayout->addWidget(part);
    }
}
