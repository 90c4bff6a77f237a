/*
 * Re-emits the base header's int state as checkStateChange and then checkState, both typed
 * Qt::CheckState; setCheckState hands a state to the base and then emits checkState itself.
 */
#include "AccountCheckBoxHeaderView.h"

AccountCheckBoxHeaderView::AccountCheckBoxHeaderView(int checkColumn, Qt::Orientation orientation, QWidget* parent)
    : VNEquipmentHeadView(checkColumn, orientation, parent)
{
    connect(this, qOverload<int>(&VNEquipmentHeadView::checkStateChange), this, [this](int state) {
        emit checkStateChange(Qt::CheckState(state));
        emit checkState(Qt::CheckState(state));
    });
}

void AccountCheckBoxHeaderView::setCheckState(Qt::CheckState state)
{
    onCheckStateChangeToTable(state);
    emit checkState(state);
}
