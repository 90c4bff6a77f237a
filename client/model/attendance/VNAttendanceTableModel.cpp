#include "VNAttendanceTableModel.h"

VNAttendanceTableModel::VNAttendanceTableModel(QObject* parent) : QObject(parent)
{
}

void VNAttendanceTableModel::setInfo(QJsonArray records)
{
    Q_UNUSED(records);
}
