#include "VNApplyToDeviceModel.h"

VNApplyToDeviceModel::VNApplyToDeviceModel(QObject* parent) : QObject(parent)
{
}
