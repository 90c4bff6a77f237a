/*
 * Answers the structural half of the Qt table interface, so that a derived model adds only its
 * rows and its cell values. setHeaders() fixes the column count, rows() the row count, and index()
 * uses both before it asks recordAt() for a pointer. Derived models fill themselves from
 * faceDevices() and usableState().
 */
#include "FaceDbTableModel.h"

#include "DeviceIteminfo.h"
#include "Model_ServiceLocator.h"
#include "VNEquipmentModel.h"

FaceDbTableModel::FaceDbTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void FaceDbTableModel::setHeaders(const QStringList& headers)
{
    m_headers = headers;
}

int FaceDbTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows();
}

int FaceDbTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_headers.size();
}

QModelIndex FaceDbTableModel::index(int row, int column, const QModelIndex& parent) const
{
    // hasIndex() tests row and column against rowCount() and columnCount(), so recordAt() is asked
    // only for a row that exists.
    if (parent.isValid() || !hasIndex(row, column, parent)) {
        return QModelIndex();
    }
    return createIndex(row, column, recordAt(row));
}

QVariant FaceDbTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::TextAlignmentRole) {
        return kAlignCentre;
    }
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section >= 0 && section < m_headers.size()) {
        return m_headers.at(section);
    }
    return QVariant();
}

// A valid index has no negative row or column, so only the upper bounds are tested; they turn away
// an index kept from before the rows shrank.
bool FaceDbTableModel::isCell(const QModelIndex& index) const
{
    return index.isValid() && index.model() == this && index.row() < rows() && index.column() < m_headers.size();
}

QList<const DeviceIteminfo*> FaceDbTableModel::faceDevices()
{
    QList<const DeviceIteminfo*> out;
    if (VNEquipmentModel* devices = Model_ServiceLocator::getDevicesModel()) {
        // The device map is ordered by id.
        for (const DeviceIteminfo* device : qAsConst(devices->m_devMap)) {
            if (device != nullptr && device->SupportFaceOP) {
                out.append(device);
            }
        }
    }
    return out;
}

int FaceDbTableModel::usableState(const DeviceIteminfo* device)
{
    // Reads the device without a null test; faceDevices() has already left null entries out.
    return device->m_faceOperate != nullptr && device->m_isOnline ? 1 : 0;
}
