#include "VNFaceConfigDateBaseModel.h"

#include "DeviceIteminfo.h"
#include "Model_ServiceLocator.h"
#include "VNEquipmentModel.h"

VNFaceConfigDateBaseModel::VNFaceConfigDateBaseModel(QObject* parent) : QAbstractTableModel(parent)
{
    setHorizontalHeaderList();
}

VNFaceConfigDateBaseModel::~VNFaceConfigDateBaseModel() = default;

void VNFaceConfigDateBaseModel::setHorizontalHeaderList()
{
    m_headers = QStringList{QStringLiteral("No"), QStringLiteral("Device Name"), QStringLiteral("Status"),
                            QStringLiteral("Operation")};
}

void VNFaceConfigDateBaseModel::initData()
{
    beginResetModel();
    m_rows.clear();
    if (VNEquipmentModel* devices = Model_ServiceLocator::getDevicesModel()) {
        // The device map is ordered by id, the order the rows keep.
        for (DeviceIteminfo* device : devices->m_devMap) {
            if (device == nullptr || !device->SupportFaceOP) {
                continue;
            }
            m_rows.append(Row{device->Name, device->m_faceOperate != nullptr && device->m_isOnline ? 1 : 0});
        }
    }
    endResetModel();
}

QString VNFaceConfigDateBaseModel::deviceNameAt(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).name : QString();
}

int VNFaceConfigDateBaseModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

int VNFaceConfigDateBaseModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_headers.size();
}

QModelIndex VNFaceConfigDateBaseModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || !hasIndex(row, column, parent)) {
        return QModelIndex();
    }
    return createIndex(row, column, const_cast<Row*>(&m_rows.at(row)));
}

QVariant VNFaceConfigDateBaseModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::TextAlignmentRole) {
        return kAlignCentre;
    }
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section >= 0 && section < m_headers.size()) {
        return m_headers.at(section);
    }
    return QVariant();
}

QVariant VNFaceConfigDateBaseModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size()) {
        return QVariant();
    }
    if (role == Qt::TextAlignmentRole) {
        return kAlignCentre;
    }
    if (role != Qt::DisplayRole) {
        return QVariant();
    }
    const Row& row = m_rows.at(index.row());
    switch (index.column()) {
    case kColNo:
        return index.row() + 1;
    case kColName:
        return row.name;
    case kColStatus:
        return row.state;
    default:
        return QVariant();
    }
}
