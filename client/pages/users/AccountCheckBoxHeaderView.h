#pragma once

#include "VNEquipmentHeadView.h"

// The account table's header: the box in the check column's section checks or unchecks every
// user. It reports the box's state as Qt::CheckState after every press in that section, also
// when the press sorted instead of toggling, so that every row takes the box's state again.
class AccountCheckBoxHeaderView : public VNEquipmentHeadView
{
    Q_OBJECT
public:
    AccountCheckBoxHeaderView(int checkColumn, Qt::Orientation orientation, QWidget* parent = nullptr);

    using VNEquipmentHeadView::checkState;

    // Shows the state without applying it to the rows; emits checkState.
    void setCheckState(Qt::CheckState state);

signals:
    void checkStateChange(Qt::CheckState state);
    void checkState(Qt::CheckState state);
};
