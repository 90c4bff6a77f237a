/*
 * Copies groups and channels out of the shared tree and serves them as a checkable two-level tree.
 * setupModelData picks the groups and addChildItem makes the copies; index, parent and data then
 * work on the copies through the pointer an index carries. A check change goes through setData,
 * which first asks PlaybackCheckRule with m_chkItemLs, then signals the search request, then
 * stores the state. A device deletion in the shared tree arrives as a signal and takes the same
 * path.
 */
#include "vnLocalTreeModel.h"

#include "Model_ServiceLocator.h"
#include "PlainText.h"
#include "PlaybackCheckRule.h"
#include "vnChannelData.h"
#include "vnGroupData.h"
#include "vnTreeModel.h"

namespace {

bool isChannel(const vnItemData* node)
{
    return node != nullptr && node->m_nTreeItemType == vnItemData::kTypeChannel;
}

// Whether the group holds a channel of its own that is recorded locally.
bool holdsRecordedChannel(const vnGroupData* group)
{
    for (const vnItemData* child : group->children()) {
        // A strategy of -1 means none; the first channel with another value settles the answer.
        if (isChannel(child) && child->m_nLocalRecordStrategy != -1) {
            return true;
        }
    }
    return false;
}

}  // namespace

vnLocalTreeModel::vnLocalTreeModel(QObject* parent) : QAbstractItemModel(parent), m_root(new vnGroupData)
{
    m_root->setTreeItemType(vnItemData::kTypeRoot);
}

vnLocalTreeModel::~vnLocalTreeModel()
{
    delete m_root;
}

void vnLocalTreeModel::setupModelData()
{
    // The guard looks at the rows, not at earlier calls: if there was no tree or no group
    // qualified, the next call tries again.
    if (m_root->childCount() > 0) {
        return;
    }
    vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
    if (tree == nullptr) {
        return;
    }
    // Since an empty model can reach this line repeatedly, the unique connection keeps one
    // deletion from being handled twice.
    connect(tree, &vnTreeModel::delDevByIDSig, this, &vnLocalTreeModel::uncheckDeviceChannels, Qt::UniqueConnection);
    // The tree keeps its groups by ID: the copies come in ascending group ID.
    for (vnGroupData* group : tree->getAllGroup()) {
        if (group != nullptr && group->m_nTreeItemType != vnItemData::kTypeTopGroup && holdsRecordedChannel(group)) {
            addChildItem(group);
        }
    }
}

// Channels with strategy -1 are copied too, while children that are not channels are left out,
// which keeps the tree at two levels. Whether the group qualifies is for the caller to check.
void vnLocalTreeModel::addChildItem(vnGroupData* group)
{
    if (group == nullptr) {
        return;
    }
    auto* copy = new vnGroupData;
    copy->setLocalPbGropData(group);
    for (vnItemData* child : group->children()) {
        if (isChannel(child)) {
            auto* channel = new vnChannelData;
            channel->setLocalPbChannelData(child);
            copy->appendChild(channel);
        }
    }
    // The copy already has its channels when it is announced, so a single row insertion shows the
    // whole group. The new row equals the old count: with 2 groups present it is row 2.
    const int row = m_root->childCount();
    beginInsertRows(QModelIndex(), row, row);
    m_root->appendChild(copy);
    endInsertRows();
}

QModelIndex vnLocalTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (!hasIndex(row, column, parent)) {
        return QModelIndex();
    }
    const vnItemData* parentNode = parent.isValid() ? nodeOf(parent) : m_root;
    vnItemData* child = parentNode != nullptr ? parentNode->childAt(row) : nullptr;
    if (child == nullptr) {
        return QModelIndex();
    }
    const QModelIndex made = createIndex(row, column, child);
    child->setModelIndex(made);
    return made;
}

QModelIndex vnLocalTreeModel::parent(const QModelIndex& index) const
{
    const vnItemData* node = nodeOf(index);
    // The way up goes through QObject parents, so a copy must be parented to the node above it for
    // this method and indexOfNode to work.
    auto* parentNode = node != nullptr ? qobject_cast<vnItemData*>(node->parent()) : nullptr;
    if (parentNode == nullptr || parentNode == m_root) {
        return QModelIndex();
    }
    return indexOfNode(parentNode);
}

int vnLocalTreeModel::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0) {
        return 0;
    }
    const vnItemData* node = parent.isValid() ? nodeOf(parent) : m_root;
    return node != nullptr ? node->childCount() : 0;
}

int vnLocalTreeModel::columnCount(const QModelIndex& parent) const
{
    Q_UNUSED(parent);
    return 1;
}

QVariant vnLocalTreeModel::data(const QModelIndex& index, int role) const
{
    vnItemData* node = nodeOf(index);
    if (node == nullptr) {
        return QVariant();
    }
    switch (role) {
    case Qt::DisplayRole:
        return node->itemName();
    case Qt::ToolTipRole:
        return PlainText::toolTip(node->itemName());
    case Qt::DecorationRole:
        return node->icon(kLocalPbIconRole);
    case Qt::CheckStateRole:
        // Groups answer with an empty value, so views draw no check box for them although flags
        // marks them checkable.
        return isChannel(node) ? QVariant(int(node->m_nLocalPbCheck)) : QVariant();
    case Qt::ForegroundRole:
        return node->color();
    default:
        return QVariant();
    }
}

bool vnLocalTreeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    vnItemData* node = nodeOf(index);
    if (node == nullptr) {
        return false;
    }
    const int state = value.toInt();
    const bool checked = state == Qt::Checked;
    // The rule gets the model's own list; when it refuses, neither the signal nor the new state
    // follows.
    if (!PlaybackCheckRule::apply(m_chkItemLs, node, checked)) {
        return false;
    }
    // Slots called directly by this signal still read the old m_nLocalPbCheck from the node, so
    // they have to go by the checked argument.
    emit localPbMonthSearchReq(node, checked);
    node->m_nLocalPbCheck = quint16(state);
    emit dataChanged(index, index);
    return QAbstractItemModel::setData(index, value, role);
}

QVariant vnLocalTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    Q_UNUSED(section);
    Q_UNUSED(orientation);
    Q_UNUSED(role);
    return QVariant();
}

Qt::ItemFlags vnLocalTreeModel::flags(const QModelIndex& index) const
{
    if (nodeOf(index) == nullptr) {
        return Qt::NoItemFlags;
    }
    return Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
}

void vnLocalTreeModel::uncheckDeviceChannels(qulonglong deviceID)
{
    // setData hands m_chkItemLs to the check rule, so the loop runs over a copy that cannot change
    // under it.
    const QList<vnItemData*> listed = m_chkItemLs;
    for (vnItemData* node : listed) {
        const auto* channel = qobject_cast<const vnChannelData*>(node);
        if (channel != nullptr && channel->m_nDeviceID == deviceID) {
            setData(indexOfNode(node), int(Qt::Unchecked), kLocalPbCheckRole);
        }
    }
}

vnItemData* vnLocalTreeModel::nodeOf(const QModelIndex& index) const
{
    // An index of another model carries a pointer of some other kind, which the cast below would
    // take for a node.
    if (!index.isValid() || index.model() != this) {
        return nullptr;
    }
    return static_cast<vnItemData*>(index.internalPointer());
}

// The row is searched anew on each call. A node not found under its parent gives row -1 and so an
// invalid index.
QModelIndex vnLocalTreeModel::indexOfNode(vnItemData* node) const
{
    const auto* parentNode = node != nullptr ? qobject_cast<const vnItemData*>(node->parent()) : nullptr;
    const int row = parentNode != nullptr ? parentNode->indexOf(node) : -1;
    return row >= 0 ? createIndex(row, 0, node) : QModelIndex();
}
