#include "VNRepeatVisitorsTableModel.h"

VNRepeatVisitorsTableModel::VNRepeatVisitorsTableModel(QObject* parent) : QObject(parent)
{
}
