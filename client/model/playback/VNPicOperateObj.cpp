#include "VNPicOperateObj.h"

#include <QEvent>

VNPicOperateObj::VNPicOperateObj(QObject* parent) : QObject(parent) {}

void VNPicOperateObj::customEvent(QEvent* event)
{
    QObject::customEvent(event);
}
