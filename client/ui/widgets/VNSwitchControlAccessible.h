#pragma once

#include <QAccessibleWidget>

class VNSwitchControl;

// What assistive technology reads of an on/off switch: a check box with the switch's
// accessible name and its checked state. Installed once by the first switch built.
class VNSwitchControlAccessible : public QAccessibleWidget
{
public:
    explicit VNSwitchControlAccessible(VNSwitchControl* control);

    QAccessible::State state() const override;

    // Makes the accessibility bus use this interface for every switch.
    static void install();

private:
    VNSwitchControl* control() const;
};
