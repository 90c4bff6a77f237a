#pragma once

#include <QWidgetAction>

class VNWidgetActionWidget;

// Overflow-menu action drawn by its own entry widget. The icon, text and size go to that
// widget; the action's own icon and text stay unset.
class VNWidgetAction : public QWidgetAction
{
    Q_OBJECT

public:
    explicit VNWidgetAction(QObject *parent = nullptr);

    void setIcon(const QIcon &icon);
    void setText(const QString &text);
    void setActionSize(const QSize &size);

    VNWidgetActionWidget *actionWidget() const { return m_pWidget; }

private:
    VNWidgetActionWidget *m_pWidget = nullptr;
};
