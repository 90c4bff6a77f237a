#include "VNAttendanceTableModel.h"

VNAttendanceTableModel::VNAttendanceTableModel(QObject* parent) : QObject(parent)
{
}
