#include "VNAttendanceDetailTableModel.h"

VNAttendanceDetailTableModel::VNAttendanceDetailTableModel(QObject* parent) : QObject(parent)
{
}
