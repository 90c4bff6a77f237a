#include "VNApplyToDeviceModel.h"

#include "DeviceIteminfo.h"
#include "Model_ServiceLocator.h"
#include "VNEquipmentModel.h"

VNApplyToDeviceModel::VNApplyToDeviceModel(QObject* parent)
    : QAbstractTableModel(parent),
      m_headers{QStringLiteral("No"), QStringLiteral("Device"), QStringLiteral("Status"), QStringLiteral("Result")}
{
}

VNApplyToDeviceModel::~VNApplyToDeviceModel() = default;

void VNApplyToDeviceModel::init()
{
    beginResetModel();
    m_rows.clear();
    if (VNEquipmentModel* devices = Model_ServiceLocator::getDevicesModel()) {
        // The device map is ordered by id, the order the rows keep.
        for (DeviceIteminfo* device : devices->m_devMap) {
            if (device == nullptr || !device->SupportFaceOP) {
                continue;
            }
            ApplyToDevice row;
            row.devId = device->ID;
            row.devName = device->Name;
            row.usable = device->m_faceOperate != nullptr && device->m_isOnline ? 1 : 0;
            m_rows.append(row);
        }
    }
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).devName == m_curDevName) {
            m_checked.append(i);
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

QList<int> VNApplyToDeviceModel::getChkLs() const
{
    QList<int> out;
    for (int row : m_checked) {
        if (row < m_rows.size()) {
            out.append(row);
        }
    }
    return out;
}

void VNApplyToDeviceModel::clearChk()
{
    m_checked.clear();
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
    emit dataChanged(cell, cell, {Qt::DisplayRole});
    return true;
}

int VNApplyToDeviceModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

int VNApplyToDeviceModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QModelIndex VNApplyToDeviceModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || !hasIndex(row, column, parent)) {
        return QModelIndex();
    }
    return createIndex(row, column, const_cast<ApplyToDevice*>(&m_rows.at(row)));
}

QVariant VNApplyToDeviceModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::TextAlignmentRole) {
        return kAlignCentre;
    }
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section >= 0 && section < m_headers.size()) {
        return m_headers.at(section);
    }
    return QVariant();
}

QVariant VNApplyToDeviceModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size()) {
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
            return row.usable;
        case kColResult:
            return row.result;
        default:
            return QVariant();
        }
    case kCheckRole:
        return index.column() == kColNo ? QVariant(m_checked.contains(index.row())) : QVariant();
    default:
        return QVariant();
    }
}

bool VNApplyToDeviceModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != kCheckRole || !index.isValid() || index.row() >= m_rows.size()) {
        return false;
    }
    if (value.toInt() == Qt::Checked) {
        m_checked.append(index.row());
    } else {
        m_checked.removeOne(index.row());
    }
    emit dataChanged(index, index);
    emit checkStateToHeaderView(headerState());
    return true;
}

Qt::ItemFlags VNApplyToDeviceModel::flags(const QModelIndex& index) const
{
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (index.column() == kColNo) {
        flags |= Qt::ItemIsUserCheckable;
    }
    return flags;
}

void VNApplyToDeviceModel::headerViewStateToTable(int state)
{
    beginResetModel();
    m_checked.clear();
    if (state == Qt::Checked) {
        for (int row = 0; row < m_rows.size(); ++row) {
            m_checked.append(row);
        }
    }
    endResetModel();
}

int VNApplyToDeviceModel::headerState() const
{
    const int checked = getChkLs().size();
    if (checked == 0) {
        return Qt::Unchecked;
    }
    return checked == m_rows.size() ? Qt::Checked : Qt::PartiallyChecked;
}
