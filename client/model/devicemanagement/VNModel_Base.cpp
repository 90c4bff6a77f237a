/*
 * Keeps a row's type and check state; every state is accepted.
 */
#include "VNModel_Base.h"

VNModel_Base::VNModel_Base(int type, QObject* parent) : QObject(parent), itemType(type) {}

bool VNModel_Base::setCheckState(unsigned char state)
{
    checkState = state;
    return true;
}
