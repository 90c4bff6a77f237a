#include "VnDockWidget.h"

#include <QVBoxLayout>

VnDockWidget::VnDockWidget(QWidget* parent) : QWidget(parent)
{
    m_pLayout = new QVBoxLayout(this);
    m_pLayout->setContentsMargins(0, 0, 0, 0);
    m_pLayout->setSpacing(0);
}

void VnDockWidget::setTitleBarWidget(QWidget* titleBar)
{
    if (m_pTitleBar == titleBar) return;
    delete m_pTitleBar;
    m_pTitleBar = titleBar;
    if (titleBar != nullptr) m_pLayout->insertWidget(0, titleBar);
}

void VnDockWidget::setWidget(QWidget* body)
{
    if (m_pBody == body) return;
    delete m_pBody;
    m_pBody = body;
    if (body != nullptr) m_pLayout->addWidget(body, 1);
}

void VnDockWidget::setAutoHide(bool autoHide)
{
    if (m_bAutoHide == autoHide) return;
    m_bAutoHide = autoHide;
    emit hide(autoHide);
}
