#pragma once

#include <QAccessibleInterface>
#include <QPointer>

class QMenu;
class VNWidgetAction;

// What assistive technology reads of an overflow-menu entry: a menu item named by the text
// its entry widget shows (the action's own text stays unset, so the menu's default item would
// be nameless). Installed once by the first such action built.
class VNWidgetActionAccessible : public QAccessibleInterface
{
public:
    explicit VNWidgetActionAccessible(VNWidgetAction* action);

    bool isValid() const override;
    QObject* object() const override;
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString& text) override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;

    // Makes the accessibility bus use this interface for every such action.
    static void install();

private:
    QMenu* menu() const;

    QPointer<VNWidgetAction> m_action;
};
