/*
 * Holds a copied name and state per face-capable device, so the table reads no device object after
 * initData() returns. The copy does not follow the device: a login or logout shows only after
 * initData() runs again.
 */
#include "VNFaceConfigDateBaseModel.h"

#include "DeviceIteminfo.h"

VNFaceConfigDateBaseModel::VNFaceConfigDateBaseModel(QObject* parent) : FaceDbTableModel(parent)
{
    setHorizontalHeaderList();
}

VNFaceConfigDateBaseModel::~VNFaceConfigDateBaseModel() = default;

void VNFaceConfigDateBaseModel::setHorizontalHeaderList()
{
    setHeaders({QStringLiteral("No"), QStringLiteral("Device Name"), QStringLiteral("Status"),
                QStringLiteral("Operation")});
}

void VNFaceConfigDateBaseModel::initData()
{
    beginResetModel();
    m_rows.clear();
    for (const DeviceIteminfo* device : faceDevices()) {
        m_rows.append(Row{device->Name, usableState(device)});
    }
    endResetModel();
}

void VNFaceConfigDateBaseModel::clearRows()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

QString VNFaceConfigDateBaseModel::deviceNameAt(int row) const
{
    // A row number may outlive a clearRows(), and at() must not be given one past the end.
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).name : QString();
}

int VNFaceConfigDateBaseModel::rows() const
{
    return m_rows.size();
}

void* VNFaceConfigDateBaseModel::recordAt(int row) const
{
    // Points into m_rows, so the pointer is good only until the rows are rebuilt or cleared.
    return const_cast<Row*>(&m_rows.at(row));
}

QVariant VNFaceConfigDateBaseModel::data(const QModelIndex& index, int role) const
{
    if (!isCell(index)) {
        return QVariant();
    }
    // Answered before the column is looked at, so the operation column is centred too although it
    // has no text.
    if (role == Qt::TextAlignmentRole) {
        return kAlignCentre;
    }
    if (role != Qt::DisplayRole) {
        return QVariant();
    }
    const Row& row = m_rows.at(index.row());
    switch (index.column()) {
    case kColNo:
        // Rows count from 0 and the shown number from 1: row 0 reads 1.
        return index.row() + 1;
    case kColName:
        return row.name;
    case kColStatus:
        return row.state;
    default:
        return QVariant();
    }
}
