#include "VNOnlineDevicesModel.h"

VNOnlineDevicesModel::VNOnlineDevicesModel(QObject* parent) : QObject(parent)
{
}
