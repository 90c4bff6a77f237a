#include "VNAttendanceTableModel.h"

VNAttendanceTableModel::VNAttendanceTableModel(QObject* parent) : QAbstractTableModel(parent)
{
}

VNAttendanceTableModel::~VNAttendanceTableModel() = default;

int VNAttendanceTableModel::rowCount(const QModelIndex&) const { return 0; }
int VNAttendanceTableModel::columnCount(const QModelIndex&) const { return 0; }
QVariant VNAttendanceTableModel::data(const QModelIndex&, int) const { return {}; }
QVariant VNAttendanceTableModel::headerData(int, Qt::Orientation, int) const { return {}; }
QModelIndex VNAttendanceTableModel::index(int, int, const QModelIndex&) const { return {}; }
void VNAttendanceTableModel::setHorizontalHeaderList() {}
void VNAttendanceTableModel::updateHeaderData(QList<QDate>) {}
void VNAttendanceTableModel::setInitTime(QTime, QTime, QList<int>) {}
void VNAttendanceTableModel::setPersonInfo(QList<QJsonObject>, QMap<qint64, QJsonObject>) {}
void VNAttendanceTableModel::setInfo(QJsonArray) {}
void VNAttendanceTableModel::setFailInfo(QList<qint64>) {}
bool VNAttendanceTableModel::isWorkDay(const QDate&) const { return true; }
bool VNAttendanceTableModel::isHave(qint64) const { return false; }
int VNAttendanceTableModel::itemCount() const { return 0; }
VNAttendanceObj* VNAttendanceTableModel::getAttendanceForIndex(int) const { return nullptr; }
void VNAttendanceTableModel::getPersonInfo(QMap<qint64, PersonInfos>&) const {}
void VNAttendanceTableModel::clearRows() {}
