/*
 * Registers a factory with Qt that wraps a switch in a check-box interface, whose state is read
 * from the live widget on each query.
 */
#include "VNSwitchControlAccessible.h"

#include "VNSwitchControl.h"

namespace {
QAccessibleInterface* switchFactory(const QString& className, QObject* object)
{
    // The class name match is what makes the static_cast below valid.
    if (className == QLatin1String("VNSwitchControl") && object != nullptr && object->isWidgetType()) {
        return new VNSwitchControlAccessible(static_cast<VNSwitchControl*>(object));
    }
    return nullptr;
}
} // namespace

VNSwitchControlAccessible::VNSwitchControlAccessible(VNSwitchControl* control)
    : QAccessibleWidget(control, QAccessible::CheckBox)
{
}

VNSwitchControl* VNSwitchControlAccessible::control() const
{
    return static_cast<VNSwitchControl*>(widget());
}

QAccessible::State VNSwitchControlAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.checkable = true;
    s.checked = control()->isChecked();
    return s;
}

void VNSwitchControlAccessible::install()
{
    // A static local runs its initialiser once, so repeated calls don't register the factory
    // again.
    static const bool installed = [] {
        QAccessible::installFactory(switchFactory);
        return true;
    }();
    (void)installed;
}
