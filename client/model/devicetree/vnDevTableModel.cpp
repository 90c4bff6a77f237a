/*
 * Shows channel nodes as table rows and runs the check, delete and synchronise work on them. The
 * rows are plain pointers in m_chnList; cell values and check states are read from the nodes
 * themselves. A check made in a cell arrives through setData and is summed up for the header by
 * analyseDataChange, while checkStateChange carries the header's state to the rows. Views work
 * with indexes of the proxy from getTableModel, so the index conversions give results only after
 * that call. Deleting and the in-use and synchronise tests start from the nodes' check states, not
 * from m_checkedItems.
 */
#include "vnDevTableModel.h"

#include <QMutex>
#include <QMutexLocker>

#include <memory>

#include "DeviceIteminfo.h"
#include "Model_ServiceLocator.h"
#include "TableViewSortProxy.h"
#include "XmlLanguage.h"
#include "vnChannelData.h"
#include "vnTreeModel.h"

namespace {

constexpr int kCheckStateRole = Qt::CheckStateRole;
constexpr int kCentred = Qt::AlignHCenter | Qt::AlignVCenter;
// One string id per column, in column order. A new column needs an id here too, as entries left
// out of the list would be 0.
constexpr int kHeaderTextIds[vnDevTableModel::kColumns] = {157, 722, 746, 723, 724, 725, 817};

QMutex s_instanceMutex;
bool s_instanceGone = false;

struct Instance
{
    std::unique_ptr<vnDevTableModel> model;
    ~Instance()
    {
        // Set before the model is destroyed, so a call to getDevTableModel() during or after that
        // gets null and does not build a second model.
        s_instanceGone = true;
        model.reset();
    }
};
// Defined after the mutex, so it is destroyed before it.
Instance s_instance;

}  // namespace

vnDevTableModel* vnDevTableModel::getDevTableModel()
{
    QMutexLocker lock(&s_instanceMutex);
    if (s_instanceGone) {
        return nullptr;
    }
    if (!s_instance.model) {
        s_instance.model.reset(new vnDevTableModel);
    }
    return s_instance.model.get();
}

vnDevTableModel::vnDevTableModel(QObject* parent) : QAbstractTableModel(parent)
{
    for (int id : kHeaderTextIds) {
        m_headerList << LoadStringFromID(id);
    }
}

vnDevTableModel::~vnDevTableModel() = default;

// Making an index also stores it in the node, so this const method changes the node it points to.
QModelIndex vnDevTableModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || !hasIndex(row, column, parent)) {
        return QModelIndex();
    }
    vnChannelData* ch = m_chnList.at(row);
    // The index keeps the node as void*, so it is converted to the base class first; whoever reads
    // internalPointer() must cast it back to vnItemData*, not to vnChannelData*.
    const QModelIndex made = createIndex(row, column, static_cast<vnItemData*>(ch));
    if (ch) {
        ch->setTableModelIndex(made);
    }
    return made;
}

int vnDevTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_chnList.size();
}

int vnDevTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QVariant vnDevTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_chnList.size()) {
        return QVariant();
    }
    if (role == Qt::TextAlignmentRole) {
        return kCentred;
    }
    vnChannelData* ch = m_chnList.at(index.row());
    if (!ch) {
        return QVariant();
    }
    switch (index.column()) {
    // The number follows the source row: row 0 shows 1. It travels with its row when the proxy
    // sorts, so a sorted view may show 3, 1, 2.
    case 0: return role == Qt::DisplayRole ? QVariant(index.row() + 1) : QVariant();
    case 1: return role == Qt::DisplayRole ? QVariant(ch->m_strGroupName) : QVariant();
    case 2: return role == Qt::DisplayRole ? QVariant(ch->m_strDeviceName) : QVariant();
    case 3: return role == Qt::DisplayRole ? QVariant(ch->itemName()) : QVariant();
    // Columns 4 and 5 answer just their own roles. Their display value is invalid, so the sort
    // proxy finds no order between such cells.
    case 4: return role == kRoleLocalRecording ? QVariant(ch->m_bLocalRecording) : QVariant();
    case 5: return role == kRoleRecordState ? QVariant(ch->m_nRecordState) : QVariant();
    default: return QVariant();
    }
}

// Accepts an index of the proxy or of this model, as objectPointFromIndex resolves both. Just the
// values 0 (unchecked) and 2 (checked) change a row.
bool vnDevTableModel::setData(const QModelIndex& proxyIndex, const QVariant& value, int role)
{
    if (role != kCheckStateRole || !value.isValid() || !proxyIndex.isValid()) {
        return false;
    }
    vnItemData* node = objectPointFromIndex(proxyIndex);
    if (!node) {
        return false;
    }
    if (value.toInt() == Qt::Unchecked) {
        node->setTableCheckState(Qt::Unchecked);
        m_checkedItems.removeOne(node);
    } else if (value.toInt() == Qt::Checked) {
        node->setTableCheckState(Qt::Checked);
        m_checkedItems.append(node);
    }
    analyseDataChange();
    return true;
}

QVariant vnDevTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    Q_UNUSED(orientation);
    if (role != Qt::DisplayRole || section >= kColumns) {
        return QVariant();
    }
    // A negative section gives an empty text, while one past the last column has already been
    // answered with an invalid value.
    return section < 0 ? QString() : m_headerList.value(section);
}

Qt::ItemFlags vnDevTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsEnabled;
    if (index.column() == kCheckColumn) {
        f |= Qt::ItemIsUserCheckable;
    }
    return f;
}

bool vnDevTableModel::checkDelItem(const QModelIndex& index)
{
    Q_UNUSED(index);
    return true;
}

// Every call makes another proxy, and m_proxyModel keeps the newest. Indexes of an earlier proxy
// then no longer convert through mapToSourceIndex. The proxies are children of this model and are
// deleted with it.
QAbstractItemModel* vnDevTableModel::getTableModel()
{
    auto* proxy = new TableViewSortProxy(this);
    proxy->setSourceModel(this);
    proxy->setDynamicSortFilter(true);
    m_proxyModel = proxy;
    return proxy;
}

vnDevTableModel* vnDevTableModel::getProxySourceModel(const QAbstractItemModel* proxy)
{
    const auto* sort = qobject_cast<const QSortFilterProxyModel*>(proxy);
    return sort ? qobject_cast<vnDevTableModel*>(sort->sourceModel()) : nullptr;
}

QModelIndex vnDevTableModel::mapToSourceIndex(const QModelIndex& proxyIndex) const
{
    // QSortFilterProxyModel expects indexes of its own, so an index of another model is answered
    // with an invalid one.
    return m_proxyModel && proxyIndex.model() == m_proxyModel ? m_proxyModel->mapToSource(proxyIndex) : QModelIndex();
}

QModelIndex vnDevTableModel::mapFromSourceIndex(const QModelIndex& sourceIndex) const
{
    return m_proxyModel && sourceIndex.model() == this ? m_proxyModel->mapFromSource(sourceIndex) : QModelIndex();
}

// Takes the proxy from the index and not from m_proxyModel, so it also works for a proxy that
// getTableModel has since replaced.
QModelIndex vnDevTableModel::getSourceIndex(const QModelIndex& proxyIndex)
{
    const auto* proxy = qobject_cast<const QSortFilterProxyModel*>(proxyIndex.model());
    return proxy ? proxy->mapToSource(proxyIndex) : QModelIndex();
}

vnItemData* vnDevTableModel::objectPointFromIndex(const QModelIndex& proxyIndex) const
{
    // The proxy hands setData on with the model's own index.
    const QModelIndex source = proxyIndex.model() == this ? proxyIndex : mapToSourceIndex(proxyIndex);
    // The row is checked against the list because an index kept from before a removal may point
    // past its end.
    if (!source.isValid() || source.model() != this || source.row() >= m_chnList.size()) {
        return nullptr;
    }
    return m_chnList.at(source.row());
}

// With 3 rows, 0 checked gives Unchecked, 2 PartiallyChecked and 3 Checked. Zero is tested first,
// so an empty table gives Unchecked and not Checked.
void vnDevTableModel::analyseDataChange()
{
    int checked = 0;
    for (const vnChannelData* ch : qAsConst(m_chnList)) {
        if (ch && ch->getTableCheckState() == Qt::Checked) {
            ++checked;
        }
    }
    emit dataChangeToheader(checked == 0 ? Qt::Unchecked
                                         : (checked == m_chnList.size() ? Qt::Checked : Qt::PartiallyChecked));
}

void vnDevTableModel::checkStateChange(Qt::CheckState state)
{
    beginResetModel();
    for (vnChannelData* ch : qAsConst(m_chnList)) {
        if (ch) {
            ch->setTableCheckState(state);
        }
    }
    endResetModel();
    // Emptied before the refill, so that rows checked one by one earlier are not listed twice.
    m_checkedItems.clear();
    if (state == Qt::Checked) {
        for (vnChannelData* ch : qAsConst(m_chnList)) {
            m_checkedItems.append(ch);
        }
    }
}

// Drops the pointer from the list; the node keeps its check state. The list holds plain pointers
// and does not notice when a node is deleted.
void vnDevTableModel::removeCheckedItem(vnChannelData* ch)
{
    m_checkedItems.removeOne(ch);
}

void vnDevTableModel::insertChild(vnChannelData* ch)
{
    // First and last are both the old size: with 4 rows the new one is row 4. The list may grow
    // only between the begin and end calls.
    beginInsertRows(QModelIndex(), m_chnList.size(), m_chnList.size());
    m_chnList.append(ch);
    endInsertRows();
}

void vnDevTableModel::updataChannelInfo(QList<vnChannelData*> list)
{
    beginResetModel();
    m_chnList = list;
    endResetModel();
    // The new nodes bring their own check states, so the header box has to be worked out again.
    analyseDataChange();
}

// row counts in this model, not in the sorted view, so a view's row must be mapped first.
void vnDevTableModel::deleteChannelInfo(int row)
{
    if (row < 0 || row >= m_chnList.size()) {
        return;
    }
    beginResetModel();
    // Taken off the list before the tree model is asked to delete the channel, so the table no
    // longer holds the node by then.
    vnChannelData* ch = m_chnList.takeAt(row);
    if (ch) {
        if (vnTreeModel* tree = Model_ServiceLocator::getGroupModel()) {
            tree->delChannel(ch->m_nID);
        }
    }
    endResetModel();
    analyseDataChange();
}

bool vnDevTableModel::deleteChannelsInfo(QObject* receiver)
{
    m_delChnIds.clear();
    // Runs from the last row up because removeAt shifts the rows behind it. prepend restores table
    // order: checked rows 1 and 3 are met as 3, 1 and their ids stored as 1, 3.
    for (int row = m_chnList.size() - 1; row >= 0; --row) {
        vnChannelData* ch = m_chnList.at(row);
        if (ch && ch->getTableCheckState() == Qt::Checked) {
            m_delChnIds.prepend(ch->m_nID);
            m_chnList.removeAt(row);
        }
    }
    if (m_delChnIds.isEmpty()) {
        return false;
    }
    // The rows leave at once: the tree model deletes their nodes.
    beginResetModel();
    endResetModel();
    if (vnTreeModel* tree = Model_ServiceLocator::getGroupModel()) {
        tree->delChannels(m_delChnIds, receiver);
    }
    analyseDataChange();
    return true;
}

void vnDevTableModel::delChnbydev(vnChannelData* ch)
{
    const int row = m_chnList.indexOf(ch);
    if (row < 0) {
        return;
    }
    beginResetModel();
    m_chnList.removeAt(row);
    endResetModel();
}

QList<QPair<vnChannelData*, DeviceIteminfo*>> vnDevTableModel::checkedWithDevice() const
{
    QList<QPair<vnChannelData*, DeviceIteminfo*>> out;
    for (vnChannelData* ch : m_chnList) {
        if (ch && ch->getTableCheckState() == Qt::Checked) {
            if (DeviceIteminfo* dev = ch->getDevice()) {
                out.append({ch, dev});
            }
        }
    }
    return out;
}

bool vnDevTableModel::hasChInUse()
{
    m_inUseChnList.clear();
    // Goes through all checked channels without stopping at the first busy one, so that
    // m_inUseChnList names each of them.
    for (const auto& entry : checkedWithDevice()) {
        // Starts as false for each channel, so one channel's result cannot carry over to the next.
        bool busy = false;
        entry.second->delChannel(entry.first->m_nChannelNo, busy);
        if (busy) {
            m_inUseChnList.append(entry.first);
        }
    }
    return !m_inUseChnList.isEmpty();
}

// True as soon as one checked channel has a device. Two checked channels of the same device give
// two entries in m_syncChnList but one in m_syncDevList.
bool vnDevTableModel::hasChNeedSynchronous()
{
    m_syncChnList.clear();
    m_syncDevList.clear();
    for (const auto& entry : checkedWithDevice()) {
        m_syncChnList.append(entry.first);
        if (!m_syncDevList.contains(entry.second)) {
            m_syncDevList.append(entry.second);
        }
    }
    return !m_syncChnList.isEmpty();
}
