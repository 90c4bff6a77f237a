/*
 * Creates the entry widget, registers the accessible interface and forwards each setter to the
 * widget, so the widget holds the only copy of what the entry shows.
 */
#include "VNWidgetAction.h"

#include "VNWidgetActionAccessible.h"
#include "VNWidgetActionWidget.h"

VNWidgetAction::VNWidgetAction(QObject *parent)
    : QWidgetAction(parent)
    , m_pWidget(new VNWidgetActionWidget())
{
    // The action owns its default widget from here on.
    setDefaultWidget(m_pWidget);
    VNWidgetActionAccessible::install();
}

void VNWidgetAction::setIcon(const QIcon &icon)
{
    m_pWidget->setIcon(icon);
}

void VNWidgetAction::setText(const QString &text)
{
    m_pWidget->setText(text);
}

void VNWidgetAction::setActionSize(const QSize &size)
{
    m_pWidget->setActionSize(size);
}
