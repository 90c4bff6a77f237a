/*
 * Answers accessibility queries for a menu entry by combining the action, its entry widget and the
 * menu it sits in. The factory creates the interface, and the position, parent, window and state
 * are worked out on each call through menu(), so they follow the action when it moves to another
 * menu or is deleted.
 */
#include "VNWidgetActionAccessible.h"

#include "VNWidgetAction.h"
#include "VNWidgetActionWidget.h"

#include <QMenu>

namespace {
QAccessibleInterface* actionFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("VNWidgetAction")) {
        if (auto* action = qobject_cast<VNWidgetAction*>(object)) {
            return new VNWidgetActionAccessible(action);
        }
    }
    return nullptr;
}
} // namespace

VNWidgetActionAccessible::VNWidgetActionAccessible(VNWidgetAction* action)
    : m_action(action)
{
}

void VNWidgetActionAccessible::install()
{
    static const bool installed = [] {
        QAccessible::installFactory(actionFactory);
        return true;
    }();
    (void)installed;
}

QMenu* VNWidgetActionAccessible::menu() const
{
    // The QPointer turns null once the action is deleted, while this interface may still be held.
    if (m_action == nullptr) {
        return nullptr;
    }
    // An action can be added to several widgets; the first one that is a menu counts, and others
    // such as tool bars are passed over.
    for (QWidget* widget : m_action->associatedWidgets()) {
        if (auto* menu = qobject_cast<QMenu*>(widget)) {
            return menu;
        }
    }
    return nullptr;
}

bool VNWidgetActionAccessible::isValid() const
{
    return m_action != nullptr;
}

QObject* VNWidgetActionAccessible::object() const
{
    return m_action;
}

QWindow* VNWidgetActionAccessible::window() const
{
    QMenu* m = menu();
    return m != nullptr ? m->windowHandle() : nullptr;
}

QAccessibleInterface* VNWidgetActionAccessible::parent() const
{
    QMenu* m = menu();
    return m != nullptr ? QAccessible::queryAccessibleInterface(m) : nullptr;
}

QAccessibleInterface* VNWidgetActionAccessible::child(int) const
{
    // The entry is a leaf: its icon button and label are not offered as children.
    return nullptr;
}

int VNWidgetActionAccessible::childCount() const
{
    return 0;
}

int VNWidgetActionAccessible::indexOfChild(const QAccessibleInterface*) const
{
    return -1;
}

QAccessibleInterface* VNWidgetActionAccessible::childAt(int, int) const
{
    return nullptr;
}

QString VNWidgetActionAccessible::text(QAccessible::Text t) const
{
    // Only the name is answered; a description, value or help request gets a null string.
    if (m_action == nullptr || t != QAccessible::Name) {
        return QString();
    }
    return m_action->actionWidget()->text();
}

void VNWidgetActionAccessible::setText(QAccessible::Text, const QString&)
{
}

QRect VNWidgetActionAccessible::rect() const
{
    QMenu* m = menu();
    if (m == nullptr) {
        return QRect();
    }
    const QRect local = m->actionGeometry(m_action);
    // actionGeometry() is relative to the menu, so the corner is mapped to the screen and the size
    // kept.
    return QRect(m->mapToGlobal(local.topLeft()), local.size());
}

QAccessible::Role VNWidgetActionAccessible::role() const
{
    return QAccessible::MenuItem;
}

QAccessible::State VNWidgetActionAccessible::state() const
{
    QAccessible::State s;
    QMenu* m = menu();
    if (m_action == nullptr || m == nullptr) {
        // Without an action or a menu no other flag could be worked out.
        s.invalid = true;
        return s;
    }
    s.focusable = true;
    s.disabled = !m_action->isEnabled();
    // A visible action in a closed menu still counts as invisible.
    s.invisible = !m_action->isVisible() || !m->isVisible();
    s.focused = m->activeAction() == m_action;
    s.checkable = m_action->isCheckable();
    s.checked = m_action->isChecked();
    return s;
}
