/*
 * Keeps a snapshot of the face-capable devices and pairs it with the check marks of the base
 * class. The dialog's device name has to be set before init() builds the rows; getChkUsableRows()
 * then yields the targets, and setResultByDevice() writes each outcome back by device id, not by
 * row number.
 */
#include "VNApplyToDeviceModel.h"

#include "DeviceIteminfo.h"

VNApplyToDeviceModel::VNApplyToDeviceModel(QObject* parent) : FaceDbCheckTableModel(kCheckRole, false, parent)
{
    setHeaders({QStringLiteral("No"), QStringLiteral("Device"), QStringLiteral("Status"), QStringLiteral("Result")});
}

VNApplyToDeviceModel::~VNApplyToDeviceModel() = default;

void VNApplyToDeviceModel::init()
{
    beginResetModel();
    m_rows.clear();
    for (const DeviceIteminfo* device : faceDevices()) {
        // Name and usability are copied here, so a device that logs in later still reads as
        // unusable until the next init(). The outcome text starts empty.
        m_rows.append(ApplyToDevice{device->ID, device->Name, QString(), usableState(device)});
    }
    // Goes on after a match, so devices that share the current name are all checked.
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).devName == m_curDevName) {
            checkRow(i);
            emit checkStateToHeaderView(headerState());
        }
    }
    endResetModel();
}

void VNApplyToDeviceModel::setCurrentDeviceName(const QString& name)
{
    m_curDevName = name;
}

QString VNApplyToDeviceModel::currentDeviceName() const
{
    return m_curDevName;
}

void VNApplyToDeviceModel::clearRows()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

void VNApplyToDeviceModel::updateHeaderView()
{
    emit checkStateToHeaderView(headerState());
}

ApplyToDevice VNApplyToDeviceModel::rowAt(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row) : ApplyToDevice();
}

int VNApplyToDeviceModel::rowOfDevice(quint64 devId) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).devId == devId) {
            return i;
        }
    }
    return -1;
}

QList<ApplyToDevice> VNApplyToDeviceModel::getChkUsableRows() const
{
    QList<ApplyToDevice> out;
    QList<int> seen;
    // The numbers from getChkLs() must lie within m_rows, as at() does not test them. With checks
    // 2, 0, 2 and row 0 unusable, only the record of row 2 comes out.
    for (int row : getChkLs()) {
        if (seen.contains(row) || m_rows.at(row).usable == 0) {
            continue;
        }
        seen.append(row);
        out.append(m_rows.at(row));
    }
    return out;
}

bool VNApplyToDeviceModel::setResultByDevice(quint64 devId, const QString& text)
{
    const int row = rowOfDevice(devId);
    if (row < 0) {
        return false;
    }
    m_rows[row].result = text;
    const QModelIndex cell = index(row, kColResult);
    // Only the one cell and the display role are announced, so the check marks and the other
    // columns need no repaint.
    emit dataChanged(cell, cell, {Qt::DisplayRole});
    return true;
}

int VNApplyToDeviceModel::rows() const
{
    return m_rows.size();
}

void* VNApplyToDeviceModel::recordAt(int row) const
{
    // The cast only fits the record to the untyped pointer an index carries. It points into
    // m_rows, so it must not be used after the list changes.
    return const_cast<ApplyToDevice*>(&m_rows.at(row));
}

QVariant VNApplyToDeviceModel::data(const QModelIndex& index, int role) const
{
    if (!isCell(index)) {
        return QVariant();
    }
    const ApplyToDevice& row = m_rows.at(index.row());
    switch (role) {
    case Qt::TextAlignmentRole:
        return kAlignCentre;
    case Qt::DisplayRole:
        switch (index.column()) {
        case kColDevice:
            return row.devName;
        case kColStatus:
            // A number, 1 or 0, not a text; the view has to turn it into words or a picture.
            return row.usable;
        case kColResult:
            return row.result;
        default:
            return QVariant();
        }
    case kCheckRole:
        return checkData(index);
    default:
        return QVariant();
    }
}
