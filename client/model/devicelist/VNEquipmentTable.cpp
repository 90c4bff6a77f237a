#include "VNEquipmentTable.h"

#include <QDebug>

VNEquipmentTable::VNEquipmentTable(QObject* parent) : QObject(parent) {}

void VNEquipmentTable::getDevices(QList<DeviceIteminfo*>& out, QObject* receiver)
{
    Q_UNUSED(out);
    Q_UNUSED(receiver);
    qWarning() << "VNEquipmentTable::getDevices: the device table is not available in this build";
}
