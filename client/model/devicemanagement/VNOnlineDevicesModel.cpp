/*
 * Holds the found devices as table rows and keeps the header check box and the selection count in
 * step with them. Records come in through addDevice, which copies them into row objects;
 * updateModel then sorts the rows and resets the model so that views read them. Ticks arrive
 * singly through setData or for the whole list through onCheckStateChange. Rows already configured
 * never count as selected, whatever their checked field holds.
 */
#include "VNOnlineDevicesModel.h"

#include <QBrush>
#include <QColor>
#include <QMutex>

#include <algorithm>

#include "DevinceInfo.h"
#include "Model_ServiceLocator.h"
#include "VNEquipment.h"
#include "VNEquipmentModel.h"
#include "XmlLanguage.h"

namespace {

constexpr int kCentred = Qt::AlignCenter;
// Titles in column order; init() adds a blank tenth for the check box column, which makes the
// count equal kColumns.
constexpr int kHeaderIds[] = {157, 746, 788, 747, 748, 749, 906, 580, 817};

// The one instance: created on first use, null again once it is destroyed at exit.
VNOnlineDevicesModel* g_instance = nullptr;
// Keeps a late call from creating a second instance after the first was destroyed; such a call
// gets null.
bool g_destroyed = false;

// These column numbers (1, 2 and 8) are passed on as Sortline, where 2 and 8 select the address
// and status orders, so moving the enum entries would change what a sort compares.
bool sortable(int column)
{
    return column == VNOnlineDevicesModel::kName || column == VNOnlineDevicesModel::kAddress ||
           column == VNOnlineDevicesModel::kOperation;
}

}  // namespace

VNOnlineDevicesModel::VNOnlineDevicesModel(QObject* parent) : VnTableModel(parent)
{
    init();
}

VNOnlineDevicesModel::~VNOnlineDevicesModel()
{
    while (!m_rows.isEmpty()) delete m_rows.takeLast();
    if (g_instance == this) {
        g_instance = nullptr;
        g_destroyed = true;
    }
}

VNOnlineDevicesModel* VNOnlineDevicesModel::getOnlineDeviceModel()
{
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    if (g_instance == nullptr && !g_destroyed) g_instance = new VNOnlineDevicesModel(nullptr);
    return g_instance;
}

void VNOnlineDevicesModel::init()
{
    for (int id : kHeaderIds) m_headers << LoadStringFromID(id);
    m_headers << QStringLiteral(" ");
}

void VNOnlineDevicesModel::addDevice(DevinceInfo* info)
{
    if (info == nullptr) return;
    auto* row = new VNEquipment;
    row->mediaPort = info->mediaPort;
    row->channelNumber = quint32(info->channelNumber);
    row->analogChannelNumber = quint32(info->analogChannelNumber);
    row->ip = info->ip;
    row->p2pId = info->p2pId;
    row->deviceName = info->deviceName;
    row->macAddr = info->macAddr;
    row->deviceVersion = info->deviceVersion;
    row->networkMode = info->networkMode;
    row->protocolType = info->protocolType;
    row->loginByP2P = 0;
    VNEquipmentModel* configured = Model_ServiceLocator::getDevicesModel();
    // The status is worked out once, when the row is made; without a configured-device model the
    // row counts as not added.
    row->addStatus =
        configured != nullptr && configured->getDeviceAddStatus(info->p2pId, info->ip, info->mediaPort) ? 1 : 0;
    row->checked = 0;
    m_rows.append(row);
}

// Deletes the row objects, so pointers obtained earlier from toList() or getCheckDevices() must
// not be used afterwards.
void VNOnlineDevicesModel::clearModel()
{
    beginResetModel();
    while (!m_rows.isEmpty()) delete m_rows.takeLast();
    endResetModel();
    emit checkStateToHeaderView(0);
}

void VNOnlineDevicesModel::getCheckDevices(QList<VNEquipment*>& list) const
{
    for (VNEquipment* row : m_rows) {
        // Both tests are needed, because onCheckStateChange also marks rows that are already
        // added. The model still owns the rows it hands out.
        if (row->checked != 0 && row->addStatus == 0) list.append(row);
    }
}

QString VNOnlineDevicesModel::getDeviceP2PID(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows[row]->p2pId : QString();
}

void VNOnlineDevicesModel::updateModel()
{
    // The stored column starts as kOperation and changes only to sortable ones, so this call
    // always reaches the reset.
    sort(m_sortColumn, Qt::SortOrder(m_sortOrder));
}

void VNOnlineDevicesModel::afterAddOnlineDevice()
{
    // Ticks are cleared before the sort because the sort recounts the selection.
    for (VNEquipment* row : m_rows) row->checked = 0;
    sort(m_sortColumn, Qt::SortOrder(m_sortOrder));
}

QModelIndex VNOnlineDevicesModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || row >= m_rows.size() || column < 0 || column >= m_headers.size()) {
        return QModelIndex();
    }
    return createIndex(row, column, m_rows[row]);
}

int VNOnlineDevicesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

int VNOnlineDevicesModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_headers.size();
}

QVariant VNOnlineDevicesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size()) return QVariant();
    const VNEquipment* row = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case kNumber: return index.row() + 1;
        case kName: return row->deviceName;
        case kAddress: return row->ip;
        case kPort: return int(row->mediaPort);
        case kChannels: return row->channelNumber;
        case kMac: return row->macAddr;
        case kVersion: return row->deviceVersion;
        default: return QVariant();
        }
    case Qt::TextAlignmentRole:
        return kCentred;
    case Qt::BackgroundRole:
        if (index.row() == m_hoverRow) return QBrush(QColor(251, 251, 194));
        return QVariant();
    case Qt::CheckStateRole:
        // An invalid value means that no check box is drawn, so added rows show none even though
        // flags() calls the column checkable.
        if (index.column() != kCheck || row->addStatus != 0) return QVariant();
        return row->checked != 0 ? Qt::Checked : Qt::Unchecked;
    case kAddedRole:
        return row->addStatus != 0;
    case kHasP2PRole:
        return !row->p2pId.isEmpty();
    case kProtocolRole:
        return qint64(row->protocolType);
    default:
        return QVariant();
    }
}

bool VNOnlineDevicesModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole || !index.isValid() || index.row() >= m_rows.size()) return false;
    // Anything but Qt::Checked, a partial state included, unticks the row.
    m_rows[index.row()]->checked = value.toInt() == Qt::Checked ? 1 : 0;
    emit dataChanged(index, index);
    analyseDataChange();
    return true;
}

QVariant VNOnlineDevicesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::TextAlignmentRole) return kCentred;
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section >= 0 && section < m_headers.size()) {
        return m_headers[section];
    }
    return QVariant();
}

Qt::ItemFlags VNOnlineDevicesModel::flags(const QModelIndex& index) const
{
    if (!index.isValid()) return Qt::NoItemFlags;
    if (index.column() == kCheck) return Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

void VNOnlineDevicesModel::sort(int column, Qt::SortOrder order)
{
    // A request for another column leaves the order and the remembered column as they were.
    if (!sortable(column)) return;
    m_sortColumn = column;
    m_sortOrder = order;
    // Must come before the sort, since the comparators read the column from this static.
    VNEquipment::Sortline = column;
    // Rows with equal keys keep their present order in both directions.
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     order == Qt::AscendingOrder ? &VNEquipment::AscendingtoData : &VNEquipment::DescendingtoData);
    analyseDataChange();
    // The reset makes views read the new order, along with rows appended since the last one.
    beginResetModel();
    endResetModel();
}

// Recounts all rows and reports the header state in Qt::CheckState values. With 5 rows of which 2
// are added, 3 are checkable: 3 ticked gives 2 (checked), 1 ticked gives 1 (partial) and none
// gives 0.
void VNOnlineDevicesModel::analyseDataChange()
{
    int added = 0;
    int selected = 0;
    for (const VNEquipment* row : m_rows) {
        if (row->addStatus != 0) {
            ++added;
        } else if (row->checked != 0) {
            ++selected;
        }
    }
    const int checkable = m_rows.size() - added;
    emit checkStateToHeaderView(selected == checkable ? 2 : (selected != 0 ? 1 : 0));
    emit selectedCount(selected);
}

void VNOnlineDevicesModel::onCheckStateChange(int state)
{
    beginResetModel();
    int notAdded = 0;
    for (VNEquipment* row : m_rows) {
        // Added rows are marked too, so the count sent below takes in only the others: 5 rows with
        // 2 added report 3.
        row->checked = state == Qt::Checked ? 1 : 0;
        if (row->addStatus == 0) ++notAdded;
    }
    endResetModel();
    emit selectedCount(state == Qt::Checked ? notAdded : 0);
}
