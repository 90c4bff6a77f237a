/*
 * Repeats the base class's integer state change as a signal that carries the box.
 */
#include "VnCheckBox.h"

VnCheckBox::VnCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent)
{
    connect(this, qOverload<int>(&QCheckBox::stateChanged), this, &VnCheckBox::stateChangedResponse);
}

void VnCheckBox::stateChangedResponse(int state)
{
    emit stateChanged(this, state);
}
