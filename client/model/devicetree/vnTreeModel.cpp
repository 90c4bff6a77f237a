/*
 * Keeps group, channel, device and face nodes below one invisible root and serves them to Qt
 * views, with a separate check state for each selection page. Loaded rows are turned into nodes,
 * indexed by ID and parent, and hung in place walking down from the top group. Maps and check
 * lists hold plain pointers, so a dying node is reported to the model, which forgets it. A tick
 * enters through setData, spreads to the children, is counted into the parents and updates the
 * page's list. An import stores copies on the database thread first and builds its nodes into the
 * tree afterwards.
 */
#include "vnTreeModel.h"

#include <QDebug>
#include <QJsonObject>
#include <QJsonValue>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QQueue>
#include <QSet>
#include <QThread>

#include "DeviceIteminfo.h"
#include "PlainText.h"
#include "Widget_Popup.h"
#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "PlaybackCheckRule.h"
#include "ResFun.h"
#include "VNDevParamWrap.h"
#include "VNEquipmentModel.h"
#include "LocalRecOperatModel.h"
#include "LocalRecShowModel.h"
#include "VNCurUserRight.h"
#include "VNLocalRecordOperator.h"
#include "VNLocalRecordPlan.h"
#include "VNLog.h"
#include "XmlLanguage.h"
#include "VNChannelAlarmConfigTable.h"
#include "VNChannelRightTable.h"
#include "VNEquipmentTable.h"
#include "vnDevTableModel.h"
#include "vnTableJob.h"
#include "vngroupChTable.h"
#include "vngroupTable.h"

#include <algorithm>
#include <limits>

namespace {
// Interface texts of the group tool tip and the refused removal.
constexpr int kTipLoginTypeTextId = 1840;
constexpr int kTipP2pTextId = 1294;
constexpr int kTipAddressTextId = 1295;
constexpr int kTipStatusTextId = 770;
constexpr int kNotRemovedTextId = 753;

constexpr Qt::ItemFlags kNodeFlags = Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled |
                                     Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;

// Answered by checkRoleData in place of a number for rows that show no box on a page. Whoever
// reads a check role therefore gets a string for such rows and an integer state for the others.
[[maybe_unused]] const char kUnShowCheckBox[] = "UnShowCheckBox";

// Models by thread: a node destructor only touches models of its own thread.
struct LiveModel
{
    vnTreeModel* model;
    QThread* thread;
};
// Held just while the list is read or changed, never while a model is called: dropNode emits a
// signal, and a receiver that creates or deletes a model would lock this non-recursive mutex a
// second time.
QMutex s_liveModelsMutex;
QList<LiveModel> s_liveModels;

// Compares base pointers, since the lists hold group or channel pointers. Walking from the end
// keeps the positions still to be visited valid after a removal, and repeated entries of the node
// go as well.
template <typename List>
void removeNodeFrom(List& list, const vnItemData* node)
{
    for (int i = list.size() - 1; i >= 0; --i) {
        if (static_cast<const vnItemData*>(list.at(i)) == node) {
            list.removeAt(i);
        }
    }
}

// The entry goes only if it still points at this node, because different kinds of nodes share ID
// values. When a channel with ID 7 dies, the entry 7 of the device map stays, as it belongs to the
// device node 7.
template <typename Map>
void removeNodeFrom(Map& map, quint64 key, const vnItemData* node)
{
    const auto it = map.constFind(key);
    if (it != map.constEnd() && static_cast<const vnItemData*>(it.value()) == node) {
        map.remove(key);
    }
}
}  // namespace

vnTreeModel::OpenPreviewHook vnTreeModel::s_openPreviewHook;

// The root is a group node without a parent, and it is kept out of the ID maps, so code that walks
// the maps has to treat it apart. The import signals are connected to the model's own slots here;
// takeImport relies on importDBEnd reaching impModelData to finish an import. Once the model is in
// the live list, nodes dying on its thread are reported to it.
vnTreeModel::vnTreeModel(QObject* parent) : QAbstractItemModel(parent)
{
    m_root = new vnGroupData(nullptr);
    m_root->m_nTreeItemType = vnItemData::kTypeRoot;
    connect(this, SIGNAL(impUpdateModel(vnGroupData*)), this, SLOT(updatatoGroup(vnGroupData*)));
    connect(this, SIGNAL(importDBEnd()), this, SLOT(impModelData()));
    Model_ServiceLocator::loadTreeIcons([](const QString& name) { return ResFun::GetPngResUrlByName(name, true); });
    QMutexLocker lock(&s_liveModelsMutex);
    s_liveModels.append({this, thread()});
}

vnTreeModel::~vnTreeModel()
{
    {
        // The model leaves the live list before the first node is deleted. Otherwise each node's
        // destruction would call back into dropNode and change the maps while the model itself is
        // being taken down.
        QMutexLocker lock(&s_liveModelsMutex);
        for (int i = s_liveModels.size() - 1; i >= 0; --i) {
            if (s_liveModels.at(i).model == this) {
                s_liveModels.removeAt(i);
            }
        }
    }
    // Groups and channels that never reached the tree (an unknown or cyclic parent chain,
    // an unloaded group) have no parent node; they are the model's too.
    QSet<vnItemData*> loose;
    // A set, because one node may be found in more than one container and must be deleted once.
    // The root is left out, as it is deleted separately.
    auto collectLoose = [this, &loose](vnItemData* node) {
        if (node && node != m_root && !node->parent()) {
            loose.insert(node);
        }
    };
    for (vnGroupData* g : qAsConst(m_groupMap)) collectLoose(g);
    for (vnChannelData* ch : qAsConst(m_channelMap)) collectLoose(ch);
    for (vnGroupData* g : qAsConst(m_devNodeMap)) collectLoose(g);
    for (vnChannelData* ch : qAsConst(m_devChnList)) collectLoose(ch);
    // The loose nodes had to be gathered before this line: once the root has taken its subtree
    // along, map entries of nodes in the tree dangle and can no longer be asked for their parent.
    delete m_root;
    m_root = nullptr;
    qDeleteAll(loose);
    // Deletes the lists allocated by copyGroupData, not the groups in them; those went with the
    // root or with the loose nodes.
    qDeleteAll(m_childGroupHash);
    m_childGroupHash.clear();
    delete m_pChByGroup;
}

// ---------------------------------------------------------------------------------------
// Item model

QModelIndex vnTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column != 0) {
        return QModelIndex();
    }
    // An invalid parent index stands for the invisible root, as Qt's item models have it, so row 0
    // below it is the first top-level node.
    vnItemData* parentNode = parent.isValid() ? objectPointFromIndex(parent) : m_root;
    if (!parentNode || (parent.isValid() && parent.column() != 0)) {
        return QModelIndex();
    }
    vnItemData* child = parentNode->childAt(row);
    if (!child) {
        return QModelIndex();
    }
    // The node's address becomes the internal pointer of the index, and the node remembers the
    // index made for it. That stored copy is what indexFromObject returns and what freshIndex
    // tries first, before it searches for a row.
    const QModelIndex made = createIndex(row, column, child);
    child->setModelIndex(made);
    return made;
}

QModelIndex vnTreeModel::parent(const QModelIndex& child) const
{
    vnItemData* node = objectPointFromIndex(child);
    if (!node) {
        return QModelIndex();
    }
    // Nodes directly below the root report no parent index, because the root has no row of its
    // own. For deeper nodes the parent's row is looked up among the grandparent's children, so the
    // answer is right even after siblings were inserted or removed.
    auto* parentNode = qobject_cast<vnItemData*>(node->parent());
    if (!parentNode || parentNode == m_root) {
        return QModelIndex();
    }
    auto* grandParent = qobject_cast<vnItemData*>(parentNode->parent());
    const int row = grandParent ? grandParent->indexOf(parentNode) : -1;
    if (row < 0) {
        return QModelIndex();
    }
    const QModelIndex made = createIndex(row, 0, parentNode);
    parentNode->setModelIndex(made);
    return made;
}

int vnTreeModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid()) {
        // The root may be missing: dropNode sets it to null when the root node itself is
        // destroyed, and the model then counts as empty.
        return m_root ? m_root->childCount() : 0;
    }
    if (parent.column() != 0) {
        return 0;
    }
    vnItemData* node = objectPointFromIndex(parent);
    return node ? node->childCount() : 0;
}

int vnTreeModel::columnCount(const QModelIndex& parent) const
{
    Q_UNUSED(parent);
    return 1;
}

QVariant vnTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    Q_UNUSED(section);
    Q_UNUSED(orientation);
    Q_UNUSED(role);
    return QVariant();
}

bool vnTreeModel::isCheckRole(int role) const
{
    switch (role) {
    case vnItemData::kRoleRemotePbCheck:
    case vnItemData::kRoleFaceCheck:
    case vnItemData::kRoleRightsCheck:
    case vnItemData::kRoleAlarmConfigCheck:
    case vnItemData::kRoleLocalRecordCheck:
    case vnItemData::kRoleLocalPbCheck:
    case vnItemData::kRolePicPbCheck:
    case vnItemData::kRoleHVCheck:
    case vnItemData::kRoleLogSearchCheck:
    case vnItemData::kRoleAttendanceCheck:
    case vnItemData::kRoleRepeatVisitorsCheck:
        return true;
    default:
        return false;
    }
}

QVariant vnTreeModel::toolTipData(vnItemData* node) const
{
    const QString name = node->itemName();
    if (node->m_nTreeItemType != vnItemData::kTypeGroup) {
        return name;
    }
    // Only plain groups get this far. A group that no device is assigned to keeps its bare name,
    // as does every group while there is no devices model.
    VNEquipmentModel* devices = Model_ServiceLocator::getDevicesModel();
    DeviceIteminfo* dev = devices ? devices->getDevItemByGrpID(node->m_nID) : nullptr;
    if (!dev) {
        return name;
    }
    const QString loginType =
        LoadStringFromID(kTipLoginTypeTextId).arg(LoadStringFromID(dev->isP2pLogin() ? kTipP2pTextId : kTipAddressTextId));
    // The form of arg() with several arguments fills the places in one pass. A device name that
    // itself contains %2 is therefore shown as it is, instead of receiving the login type.
    return QStringLiteral("%1\n%2\n%3%4").arg(name, loginType, LoadStringFromID(kTipStatusTextId), dev->getDevLoginStatus());
}

QVariant vnTreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() != 0) {
        return QVariant();
    }
    vnItemData* node = objectPointFromIndex(index);
    if (!node) {
        return QVariant();
    }
    switch (role) {
    case Qt::DisplayRole:
        return node->itemName();
    case Qt::DecorationRole:
    case vnItemData::kRolePreviewIcon:
    case vnItemData::kRoleLocalRecordIcon:
    case vnItemData::kRoleEmapIcon:
        return QVariant::fromValue(node->icon(role));
    case Qt::ToolTipRole:
        // Names come from devices and operators; a tool tip would take them for markup.
        return PlainText::toolTip(toolTipData(node).toString());
    case Qt::ForegroundRole:
        return node->color();
    // Drag feedback belongs to one row. The row of the drag or hover index answers with the flag
    // and other rows with an invalid variant, so a delegate can tell a refused drop from a row
    // that the drag does not concern.
    case vnItemData::kRoleDropAllowed:
        return index == m_dragIndex ? QVariant(m_bDropAllowed) : QVariant();
    case vnItemData::kRoleHoverTop:
        return index == m_hoverIndex ? QVariant(m_bHoverTop) : QVariant();
    default:
        return isCheckRole(role) ? checkRoleData(node, role) : QVariant();
    }
}

Qt::ItemFlags vnTreeModel::flags(const QModelIndex& index) const
{
    // With m_bItemDisable set, rows lose all their flags, so views neither select, drag nor enable
    // them. The invalid index gets no flags either, which keeps the empty area of a view from
    // accepting a drop.
    if (!index.isValid() || m_bItemDisable) {
        return Qt::ItemFlags();
    }
    return kNodeFlags;
}

// ---------------------------------------------------------------------------------------
// Node access

int vnTreeModel::objectTypeFromIndex(const QModelIndex& index) const
{
    vnItemData* node = objectPointFromIndex(index);
    // The invalid index denotes the root, so its type is the answer when there is no node.
    return node ? node->m_nTreeItemType : int(vnItemData::kTypeRoot);
}

vnItemData* vnTreeModel::objectPointFromIndex(const QModelIndex& index) const
{
    // The pointer is taken as a node without a check, so the index must come from this model and
    // its node must still exist. setData and the index form of addChild compare index.model()
    // before they come here.
    return index.isValid() ? static_cast<vnItemData*>(index.internalPointer()) : nullptr;
}

QModelIndex vnTreeModel::indexFromObject(vnItemData* node) const
{
    // Gives the index as it was last stored. Its row number is out of date once siblings have been
    // inserted or removed above the node, so code that announces changes uses freshIndex instead.
    return node ? node->getModelIndex() : QModelIndex();
}

QModelIndex vnTreeModel::getModelIndex(vnItemData* node)
{
    if (!node) {
        return QModelIndex();
    }
    // Searches the parent's child list for the row, at a cost that grows with the number of
    // siblings, and stores the result. A node without a parent, or one that its parent does not
    // list, keeps the index it had, which is invalid if none was ever made.
    if (auto* parentNode = qobject_cast<vnItemData*>(node->parent())) {
        const int row = parentNode->indexOf(node);
        if (row >= 0) {
            node->setModelIndex(createIndex(row, 0, node));
        }
    }
    return node->getModelIndex();
}

QModelIndex vnTreeModel::freshIndex(vnItemData* node)
{
    if (!node || node == m_root) {
        return QModelIndex();
    }
    // The stored index is reused if the parent still has this node in that row. For a node stored
    // with row 3, an insertion above it puts another node at childAt(3); the test fails and the
    // search finds row 4. In the usual case this saves the walk over the siblings.
    const QModelIndex stored = node->getModelIndex();
    auto* parentNode = qobject_cast<vnItemData*>(node->parent());
    if (stored.isValid() && stored.model() == this && parentNode && parentNode->childAt(stored.row()) == node &&
        stored.column() == 0) {
        return stored;
    }
    return getModelIndex(node);
}

bool vnTreeModel::isInTree(const vnItemData* node) const
{
    // Bounded walk: a parent chain never has more links than the tree has nodes, but a
    // corrupt chain must not hang the caller.
    int budget = 1 << 20;
    while (node && budget-- > 0) {
        if (node == m_root) {
            return true;
        }
        node = qobject_cast<const vnItemData*>(node->parent());
    }
    return false;
}

vnGroupData* vnTreeModel::topGroup() const
{
    if (!m_root) {
        return nullptr;
    }
    // Found by type among the root's children, since device and face nodes hang there too. The
    // answer is null until initModel has placed the top group.
    for (vnItemData* child : m_root->children()) {
        if (child->m_nTreeItemType == vnItemData::kTypeTopGroup) {
            return qobject_cast<vnGroupData*>(child);
        }
    }
    return nullptr;
}

// Turns a bare address back into a node. The address is only compared with those of nodes the
// model holds and is not dereferenced, so the address of a deleted node gives null, unless a newer
// node has been allocated in the same place.
vnItemData* vnTreeModel::liveNodeFromAddress(quintptr address) const
{
    if (address == 0) {
        return nullptr;
    }
    auto matches = [address](const vnItemData* node) { return node && quintptr(node) == address; };
    if (matches(m_root)) {
        return m_root;
    }
    for (vnGroupData* g : qAsConst(m_groupMap)) {
        if (matches(g)) return g;
    }
    for (vnChannelData* ch : qAsConst(m_channelMap)) {
        if (matches(ch)) return ch;
    }
    for (vnGroupData* g : qAsConst(m_devNodeMap)) {
        if (matches(g)) return g;
    }
    for (vnChannelData* ch : qAsConst(m_devChnList)) {
        if (matches(ch)) return ch;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------
// Node destruction

void vnTreeModel::onNodeDestroyed(vnItemData* node)
{
    // The models of the current thread are copied under the lock and called after it is released.
    // A node destroyed on a thread without a model, such as one a loader made, finds an empty list
    // and changes nothing.
    QList<vnTreeModel*> models;
    {
        QMutexLocker lock(&s_liveModelsMutex);
        QThread* current = QThread::currentThread();
        for (const LiveModel& live : qAsConst(s_liveModels)) {
            if (live.thread == current) {
                models.append(live.model);
            }
        }
    }
    for (vnTreeModel* model : qAsConst(models)) {
        model->dropNode(node);
    }
}

// Runs while the node is being destroyed, so the node is only compared by address and asked for
// its base field m_nID. The maps are searched under that ID, which gives a rule for the other
// code: an ID must not be changed while the node is held in a map under the old one. takeImport
// empties its maps before it renumbers for this reason.
void vnTreeModel::dropNode(vnItemData* node)
{
    if (node == m_root) {
        m_root = nullptr;
    }
    const quint64 id = node->m_nID;
    removeNodeFrom(m_groupMap, id, node);
    removeNodeFrom(m_channelMap, id, node);
    removeNodeFrom(m_devNodeMap, id, node);
    removeNodeFrom(m_impGroupMap, id, node);
    removeNodeFrom(m_impChannelMap, id, node);
    removeNodeFrom(m_faceDevNodeMap, id, node);
    removeNodeFrom(m_devChnList, node);
    removeNodeFrom(m_faceChnList, node);
    removeNodeFrom(m_streamChnList, node);
    removeNodeFrom(m_pbCheckList, node);
    removeNodeFrom(m_faceCheckList, node);
    removeNodeFrom(m_attendanceCheckList, node);
    removeNodeFrom(m_repeatVisitorsCheckList, node);
    removeNodeFrom(m_localPbCheckList, node);
    removeNodeFrom(m_hvCheckList, node);
    removeNodeFrom(m_logSearchCheckList, node);
    // These two structures exist for the time of building the tree and are released at the end of
    // insertGroupAndChsData. A node that dies in between must leave them too, or the walk over the
    // child groups would meet a dangling pointer.
    for (QList<vnGroupData*>* siblings : qAsConst(m_childGroupHash)) {
        removeNodeFrom(*siblings, node);
    }
    if (m_pChByGroup) {
        for (auto it = m_pChByGroup->begin(); it != m_pChByGroup->end(); ++it) {
            removeNodeFrom(it.value(), node);
        }
    }
    // An index carries the bare node address. If it were kept, it could compare equal to the index
    // of a later node that was allocated at the same address and sits in the same row.
    if (m_dragIndex.internalPointer() == node) {
        m_dragIndex = QModelIndex();
    }
    if (m_hoverIndex.internalPointer() == node) {
        m_hoverIndex = QModelIndex();
    }
    emit nodeDestroyed(node);
}

// ---------------------------------------------------------------------------------------
// Building

void vnTreeModel::InitRootChild(vnItemData* top)
{
    // Expects the root to hold at most the former top node, which is taken out without being
    // deleted. The new one is hung only below a root that is then empty, so this runs before
    // device and face nodes are added. The reset makes views drop the indexes they hold and read
    // the tree anew.
    beginResetModel();
    if (m_root->childCount() == 1) {
        m_root->removeLastChild();
    }
    if (m_root->childCount() == 0 && top) {
        m_root->appendChild(top);
    }
    endResetModel();
}

void vnTreeModel::insertSorted(vnItemData* parent, vnItemData* child)
{
    if (!parent || !child) {
        return;
    }
    // A node hangs in one place only, never below itself or one of its own descendants.
    auto* current = qobject_cast<vnItemData*>(child->parent());
    if (current && current->indexOf(child) >= 0) {
        qWarning() << "tree: refused to place" << child->itemName() << "twice";
        return;
    }
    for (const vnItemData* up = parent; up; up = qobject_cast<const vnItemData*>(up->parent())) {
        if (up == child) {
            qWarning() << "tree: refused to place" << child->itemName() << "below itself";
            return;
        }
    }
    const int pos = parent->searchInsertPos(child);
    // Row signals are sent only when the parent hangs below the root, because views know nothing
    // of a detached subtree and its nodes have no place to report. The parent's index and the
    // position are worked out before the insertion, as beginInsertRows has to describe the state
    // before the change.
    if (isInTree(parent)) {
        beginInsertRows(parent == m_root ? QModelIndex() : freshIndex(parent), pos, pos);
        parent->insertChild(child, pos);
        endInsertRows();
    } else {
        parent->insertChild(child, pos);
    }
}

void vnTreeModel::addChild(vnItemData* parent, vnItemData* child)
{
    // Without a parent the child goes below the top group; in addDeviceChild the same null means
    // the root. If there is no top group yet, insertSorted gets null and does nothing. The child
    // is not entered in an ID map here, that is left to the caller.
    insertSorted(parent ? parent : topGroup(), child);
}

void vnTreeModel::addChild(const QModelIndex& parent, vnItemData* child)
{
    // An invalid index is refused here rather than taken for the root, so a channel or group
    // cannot end up beside the top group by way of an empty selection.
    if (!child || !parent.isValid() || parent.model() != this) {
        return;
    }
    insertSorted(objectPointFromIndex(parent), child);
}

void vnTreeModel::addDeviceChild(vnItemData* child, vnItemData* parent)
{
    insertSorted(parent ? parent : m_root, child);
}

void vnTreeModel::addDeviceChild(QList<vnItemData*> children, vnItemData* parent)
{
    // Nulls leave the list before the rows are announced, since the announced count must agree
    // with the rows really inserted. An empty list ends here, because it would announce a last row
    // that lies before the first.
    children.removeAll(nullptr);
    vnItemData* target = parent ? parent : m_root;
    if (!target || children.isEmpty()) {
        return;
    }
    const int first = target->childCount();
    if (isInTree(target)) {
        // The children are appended in the order given, without sorting and without the double
        // placement test of insertSorted, so they must be new nodes. With 4 children present and 3
        // added, rows 4 to 6 are announced.
        beginInsertRows(target == m_root ? QModelIndex() : freshIndex(target), first, first + children.size() - 1);
        target->insertChild(children);
        endInsertRows();
    } else {
        target->insertChild(children);
    }
}

// Takes a node out of its parent with the views informed. With destroy the node dies with its
// subtree while the removal is being announced. Without it the QObject parent is cleared, and the
// caller then owns the node and has to delete or place it.
void vnTreeModel::delChild(vnItemData* node, bool destroy)
{
    if (!node) {
        return;
    }
    auto* parentNode = qobject_cast<vnItemData*>(node->parent());
    const int row = parentNode ? parentNode->indexOf(node) : -1;
    if (row < 0) {
        return;
    }
    const bool announced = isInTree(parentNode);
    if (announced) {
        beginRemoveRows(parentNode == m_root ? QModelIndex() : freshIndex(parentNode), row, row);
    }
    if (destroy) {
        parentNode->deleteAt(row);
    } else if (parentNode->removeOne(node)) {
        node->setParent(nullptr);
    } else if (Model_MsgHelper* msg = Msg()) {
        *msg << ToastKind::Failure << LoadStringFromID(kNotRemovedTextId);
    }
    // Sent even when the node could not be taken out, because every beginRemoveRows needs its
    // counterpart; a view would otherwise stay in the middle of a removal.
    if (announced) {
        endRemoveRows();
    }
}

// ---------------------------------------------------------------------------------------
// Loading

void vnTreeModel::InitData(QObject* receiver)
{
    m_groupMap.clear();
    // The child lists index the groups that are about to be replaced, so they go together with the
    // map. copyGroupData builds them again from the loaded rows.
    qDeleteAll(m_childGroupHash);
    m_childGroupHash.clear();
    vngroupTable().getGroup(m_groupMap, receiver, 0);
    m_channelMap.clear();
    vngroupChTable().getChannel(m_channelMap, receiver, 0);
}

void vnTreeModel::copyGroupData(QMap<quint64, vnGroupData*>& groups, bool copy)
{
    QMap<quint64, vnGroupData*> loaded;
    // The loaded nodes are moved into a local map first. Deleting a node reaches dropNode, which
    // takes it out of the member maps, and the loop must not walk a map that changes under it.
    loaded.swap(groups);
    for (auto it = loaded.constBegin(); it != loaded.constEnd(); ++it) {
        vnGroupData* node = it.value();
        if (!node) {
            continue;
        }
        // Nodes from the loader were created on the database thread and belong to it. With copy
        // set, their row values go into nodes made on this thread, and the loaded ones are
        // deleted. Imported nodes already live here and pass through unchanged.
        if (copy) {
            vnGroupData* made = vngroupTable::nodeOf(vngroupTable::rowOf(*node));
            delete node;
            node = made;
        }
        if (groups.contains(node->m_nID)) {
            qWarning() << "tree: group" << node->m_nID << "loaded twice; the later row is dropped";
            delete node;
            continue;
        }
        groups.insert(node->m_nID, node);
        // A reference into the hash: an unknown parent ID creates an entry holding null, and the
        // new list is stored straight into it. The lists are created for parents that do not exist
        // as well; such groups are simply not reached later.
        QList<vnGroupData*>*& siblings = m_childGroupHash[node->m_nParentID];
        if (!siblings) {
            siblings = new QList<vnGroupData*>{node};
            continue;
        }
        int pos = 0;
        // Stops at the first sibling with a greater name, so equal names keep their loading order.
        // Among A, B and D, a second B passes A and B, stops at D and is inserted at position 2.
        while (pos < siblings->size() && !(node->m_strName < siblings->at(pos)->m_strName)) {
            ++pos;
        }
        siblings->insert(pos, node);
    }
}

void vnTreeModel::copyChannelData()
{
    QMap<quint64, vnChannelData*> loaded;
    // The same exchange as for groups, but with copying in every case. The row values are read
    // before the loaded node is deleted, and the new node then competes for its ID; if the ID is
    // taken, the new node is dropped and the first one stays.
    loaded.swap(m_channelMap);
    for (auto it = loaded.constBegin(); it != loaded.constEnd(); ++it) {
        vnChannelData* node = it.value();
        if (!node) {
            continue;
        }
        vnChannelData* made = vngroupChTable::nodeOf(vngroupChTable::rowOf(*node));
        delete node;
        if (m_channelMap.contains(made->m_nID)) {
            qWarning() << "tree: channel" << made->m_nID << "loaded twice; the later row is dropped";
            delete made;
            continue;
        }
        m_channelMap.insert(made->m_nID, made);
    }
}

void vnTreeModel::initModel()
{
    // Needs the groups and channels to have been copied into their maps beforehand. Without the
    // top group m_bNeedInitTree stays set, so the model still counts as not built.
    vnGroupData* top = m_groupMap.value(kTopGroupID);
    if (!top) {
        qWarning() << "tree: no top group; the tree stays empty";
        return;
    }
    top->m_nTreeItemType = vnItemData::kTypeTopGroup;
    top->m_nStatus = 0;
    top->m_bFaceDevice = true;
    InitRootChild(top);
    insertGroupAndChsData(m_groupMap, false);
    m_bNeedInitTree = false;
}

void vnTreeModel::insertGroupAndChsData(QMap<quint64, vnGroupData*>& groups, bool fromImport)
{
    // Channels by group, in ascending channel ID order, so that each group takes its own
    // channels without a walk over all of them.
    if (!fromImport && !m_pChByGroup) {
        m_pChByGroup = new QHash<quint64, QList<vnChannelData*>>;
        for (vnChannelData* ch : qAsConst(m_channelMap)) {
            if (ch) {
                (*m_pChByGroup)[ch->m_nGroupID].append(ch);
            }
        }
    }

    // Groups hang below the top group when their parent is 1, and below each other through
    // the lists of child groups in name order. Walking down from the groups below the top
    // group attaches exactly the groups whose parent chain reaches it; a group that is its
    // own parent, sits in a cycle or names an unknown parent is never reached.
    QSet<quint64> attached;
    QQueue<vnGroupData*> pending;
    // The keys are taken as a copy because groups may be m_groupMap itself, which is written to
    // inside the loop.
    const QList<quint64> keys = groups.keys();
    for (quint64 key : keys) {
        if (key == kTopGroupID) {
            continue;
        }
        vnGroupData* group = groups.value(key);
        if (!group) {
            continue;
        }
        // Imported groups enter the main map here; at the first load the entry is written back as
        // it was. This also covers groups that are not reached later: they stay in the map without
        // a parent node, and the destructor finds them there.
        m_groupMap.insert(key, group);
        if (group->m_nParentID == kTopGroupID && !attached.contains(key)) {
            attached.insert(key);
            // A group that already hangs in the tree keeps its place, but is still queued so that
            // its children are visited. The group is placed before its channels, so their
            // insertion is announced below a parent that the views know.
            if (!qobject_cast<vnItemData*>(group->parent())) {
                addChild(static_cast<vnItemData*>(nullptr), group);
                insertChannelData(group, fromImport);
            }
            pending.enqueue(group);
        }
    }
    // Breadth first over the child lists. Given group 5 with parent 1, group 6 with parent 5, and
    // groups 8 and 9 naming each other as parent, 5 is queued above, 6 is found in the list of 5,
    // and 8 and 9 are not visited and get the warning below.
    while (!pending.isEmpty()) {
        vnGroupData* group = pending.dequeue();
        const QList<vnGroupData*>* children = m_childGroupHash.value(group->m_nID);
        if (!children) {
            continue;
        }
        for (vnGroupData* child : *children) {
            // Besides groups already visited, this leaves out list entries that are not the node
            // held in groups under that ID, so a left-over of another load is not hung into the
            // tree.
            if (!child || attached.contains(child->m_nID) || groups.value(child->m_nID) != child) {
                continue;
            }
            attached.insert(child->m_nID);
            if (!qobject_cast<vnItemData*>(child->parent())) {
                addChild(group, child);
                insertChannelData(child, fromImport);
            }
            pending.enqueue(child);
        }
    }
    for (quint64 key : keys) {
        vnGroupData* group = groups.value(key);
        if (key != kTopGroupID && group && !attached.contains(key)) {
            qWarning() << "tree: group" << key << group->m_strName << "with parent" << group->m_nParentID
                       << "does not reach the top group; left out of the tree";
        }
    }

    qDeleteAll(m_childGroupHash);
    m_childGroupHash.clear();
    delete m_pChByGroup;
    m_pChByGroup = nullptr;
}

void vnTreeModel::insertChannelData(vnGroupData* group, bool fromImport)
{
    if (!group) {
        return;
    }
    // Places a channel once: it must name this group and must not have a node as parent yet. The
    // answer tells the import branch which channels really entered the tree.
    auto place = [this, group](vnChannelData* ch) {
        if (ch && ch->m_nGroupID == group->m_nID && !qobject_cast<vnItemData*>(ch->parent())) {
            addChild(group, ch);
            return true;
        }
        return false;
    };
    if (fromImport) {
        // Walked through a shared copy, as each placement sends row signals whose receivers may
        // touch the maps. A channel enters m_channelMap only when it was placed; impModelData
        // deals with the rest.
        const QMap<quint64, vnChannelData*> imported = m_impChannelMap;
        for (vnChannelData* ch : imported) {
            if (place(ch)) {
                m_channelMap.insert(ch->m_nID, ch);
            }
        }
        return;
    }
    // While the tree is being built, the channels come from the list of their group. Without that
    // index, every channel is offered to the group and place() sorts out the others.
    if (m_pChByGroup) {
        const QList<vnChannelData*> channels = m_pChByGroup->value(group->m_nID);
        for (vnChannelData* ch : channels) {
            place(ch);
        }
        return;
    }
    const QMap<quint64, vnChannelData*> channels = m_channelMap;
    for (vnChannelData* ch : channels) {
        place(ch);
    }
}

void vnTreeModel::initDeviceModel()
{
    VNEquipmentModel* devices = Model_ServiceLocator::getDevicesModel();
    if (devices) {
        const QMap<quint64, DeviceIteminfo*> byId = devices->m_devMap;
        for (auto it = byId.constBegin(); it != byId.constEnd(); ++it) {
            DeviceIteminfo* dev = it.value();
            // Devices that already have a node are skipped, so the method can be called again
            // after devices were added and builds just the missing ones.
            if (!dev || m_devNodeMap.contains(it.key())) {
                continue;
            }
            auto* node = new vnGroupData(nullptr);
            node->m_nID = it.key();
            node->m_nParentID = 0;
            node->m_strName = dev->Name;
            node->m_nTreeItemType = vnItemData::kTypeDevice;
            m_devNodeMap.insert(it.key(), node);
            // The device node is hung first and its channels afterwards in one block, so that the
            // views receive a single insertion for the channels instead of one for each.
            addDeviceChild(node, nullptr);

            quint32 count = dev->ChannelNum;
            // The count comes from the device and decides how many nodes are allocated, so it is
            // limited before the loop. Channel numbers start at 0: a count of 4 gives the channels
            // 0 to 3.
            if (count > kMaxDeviceChannels) {
                qWarning() << "tree: device" << dev->Name << "reports" << count << "channels; showing"
                           << kMaxDeviceChannels;
                count = kMaxDeviceChannels;
            }
            // The channels of the same device in the group tree. The device view has nodes of its
            // own, and takes over just the online state of the one with the same number; a channel
            // that no group contains keeps the initial state of a new node.
            const QList<vnChannelData*> placed = channelsOfDevice(it.key());
            QList<vnItemData*> made;
            made.reserve(int(count));
            for (quint32 no = 0; no < count; ++no) {
                auto* ch = new vnChannelData(nullptr);
                ch->m_nDeviceID = it.key();
                ch->m_nChannelNo = no;
                ch->m_nStreamType = 1;
                // The name is looked up from the node, so the device ID, channel number and stream
                // type have to be set before.
                ch->m_strName = Model_ServiceLocator::getChName(ch);
                ch->m_strDeviceName = dev->Name;
                ch->m_nTreeItemType = vnItemData::kTypeDeviceChannel;
                for (vnChannelData* existing : placed) {
                    if (existing->m_nChannelNo == no) {
                        ch->m_bOnline = existing->m_bOnline;
                        break;
                    }
                }
                // Nodes of the device view are kept in this list and not in m_channelMap, so
                // lookups by channel ID and the saving of channels do not meet them.
                m_devChnList.append(ch);
                made.append(ch);
            }
            addDeviceChild(made, node);
        }
    }
    m_bNeedInitDevice = false;
}

// ---------------------------------------------------------------------------------------
// Channels kept in step with a device

QMap<int, bool> vnTreeModel::updateChannels(quint64 deviceID, int chNum)
{
    // No device has no channels: a count below one is a count not known, and removing on
    // it would lose every channel with its row, name and group place.
    if (chNum < 1) {
        qWarning() << "tree: channel count" << chNum << "of device" << deviceID << "refused; its channels stay";
    }
    // For an unknown count the limit is the largest number there is, so no channel is removed and
    // the result lists what the device has. For chNum 4 and channels 0, 2 and 5, the result is 0
    // and 2, and 5 is deleted.
    const quint64 limit = chNum < 1 ? std::numeric_limits<quint64>::max() : quint64(chNum);
    QMap<int, bool> remaining;
    const QList<vnChannelData*> channels = channelsOfDevice(deviceID);
    for (vnChannelData* ch : channels) {
        if (ch->m_nChannelNo < limit) {
            remaining.insert(int(ch->m_nChannelNo), true);
            continue;
        }
        // The ID is kept aside because the node is gone before its map entry is removed. The
        // signal and the deletion of the row come first, while the channel can still be looked up.
        const quint64 id = ch->m_nID;
        emit deleteItemForhotSpotDeleted(QList<quint64>{id});
        vngroupChTable().delChannel(id);
        if (qobject_cast<vnItemData*>(ch->parent())) {
            delChild(ch, true);
        } else {
            delete ch;
        }
        m_channelMap.remove(id);
    }
    return remaining;
}

bool vnTreeModel::addChannel(vnChannelData* ch, bool toDatabase)
{
    if (!ch) {
        return false;
    }
    // The group is checked first: a row stored for an unknown group would load at every
    // start as a channel that no group shows.
    vnGroupData* group = m_groupMap.value(ch->m_nGroupID);
    if (!group) {
        qWarning() << "tree: channel" << ch->m_nID << "names unknown group" << ch->m_nGroupID;
        return false;
    }
    // On each false return the node has been neither placed nor listed, so it still belongs to the
    // caller. After success the tree owns it. The map entry is made last, under the ID the channel
    // has after the database call.
    if (toDatabase && !vngroupChTable().addChannel(*ch)) {
        return false;
    }
    addChild(group, ch);
    m_channelMap.insert(ch->m_nID, ch);
    VNLog::AddGroupChannelOperation(ch);
    return true;
}

void vnTreeModel::addChannel(QList<vnChannelData*> channels)
{
    for (vnChannelData* ch : qAsConst(channels)) {
        vnGroupData* group = ch ? m_groupMap.value(ch->m_nGroupID) : nullptr;
        // Entries without a known group are passed over and remain with the caller. No row is
        // written in this form, so the channels must already be stored.
        if (!group) {
            continue;
        }
        addChild(group, ch);
        m_channelMap.insert(ch->m_nID, ch);
        VNLog::AddGroupChannelOperation(ch);
    }
}

bool vnTreeModel::modChannel(vnChannelData* ch)
{
    // Writes the fields as they stand in the node, which the caller has changed before. Position
    // and group place in the tree are not touched; moveToGroup does that.
    return ch && vngroupChTable().modChannel(*ch);
}

// ---------------------------------------------------------------------------------------
// Groups

bool vnTreeModel::addGroup(vnGroupData* group, bool toDatabase)
{
    if (!group) {
        return false;
    }
    if (toDatabase && !vngroupTable().addGroup(*group)) {
        return false;
    }
    m_groupMap.insert(group->m_nID, group);
    // The group is in the map already, so one that names itself as parent finds itself here, hence
    // the comparison. With an unknown parent it stays in the map without a place in the tree.
    if (vnGroupData* parentGroup = m_groupMap.value(group->m_nParentID)) {
        if (parentGroup != group) {
            addChild(parentGroup, group);
        }
    }
    VNLog::AddGroupOperation(group);
    return true;
}

bool vnTreeModel::modGroup(vnGroupData* group)
{
    if (!group || !vngroupTable().modGroup(*group)) {
        return false;
    }
    VNLog::ModifyGroupOperation(group);
    return true;
}

void vnTreeModel::delGroup(quint64 id, bool)
{
    vnGroupData* group = m_groupMap.value(id);
    if (!group) {
        return;
    }
    // The log entry is written while the node still exists. The node is then taken out without
    // being destroyed, so the views have let go of the rows by the time the delete below removes
    // the whole subtree; dropNode clears the remaining references to those nodes.
    VNLog::DelGroupOperation(group);
    delChild(group, false);
    m_groupMap.remove(id);
    delete group;
}

// ---------------------------------------------------------------------------------------
// Device deletion

void vnTreeModel::removeDeletedChannel(vnChannelData* ch, QList<quint64>& deletedIDs)
{
    const quint64 id = ch->m_nID;
    // Recording, log, device table and check lists are dealt with first because they are handed
    // the live node. The deletion comes last, and from then on just the saved ID is used.
    VNLocalRecordOperator::getLocalRecOperator()->stopRecordForDelChannel(ch);
    deletedIDs.append(id);
    VNLog::DelGroupChannelOperation(ch);
    if (vnDevTableModel* table = vnDevTableModel::getDevTableModel()) {
        table->delChnbydev(ch);
    }
    DelFaceIDAndHVCheckLs(ch);
    if (qobject_cast<vnItemData*>(ch->parent())) {
        delChild(ch, true);
    } else {
        delete ch;
    }
    m_channelMap.remove(id);
}

void vnTreeModel::recountScheduleTicks()
{
    // Each recount clears the ticks of the whole tree and sets them again. During a batch the
    // request is only noted, so deleting twenty devices between hold and release costs one recount
    // instead of twenty.
    if (m_scheduleRecountHolds > 0) {
        m_scheduleRecountPending = true;
        return;
    }
    updateTreeForLocalRecordStategyID(m_nCurLocalRecordStrategyID);
}

void vnTreeModel::holdScheduleRecount()
{
    ++m_scheduleRecountHolds;
}

void vnTreeModel::releaseScheduleRecount()
{
    // Holds may be nested: after two holds the first release brings the counter from 2 to 1 and
    // returns, the second brings it to 0 and recounts, provided a request was noted. The test for
    // 0 comes first, so a release without a hold does not push the counter below zero.
    if (m_scheduleRecountHolds == 0 || --m_scheduleRecountHolds > 0 || !m_scheduleRecountPending) {
        return;
    }
    m_scheduleRecountPending = false;
    updateTreeForLocalRecordStategyID(m_nCurLocalRecordStrategyID);
}

void vnTreeModel::delChnByDevID(quint64 deviceID, QList<quint64>& deletedIDs)
{
    emit deleteItemForhotSpotDeleted(deletedIDs);
    // The lookup leaves the device index fresh, and the removals below take out of the map
    // only channels of this device. Letting go of the index's share of the map first spares
    // the map a copy of itself at the first removal; dropping the channels from the device's
    // entry and sharing the map again keeps the index fresh for the next device of a batch,
    // instead of rebuilding it from every channel.
    const QList<vnChannelData*> channels = channelsOfDevice(deviceID);
    if (channels.isEmpty()) {
        recountScheduleTicks();
        return;
    }
    m_indexedChannels = QMap<quint64, vnChannelData*>();
    // Tells whether the loop changed the map by exactly this device's channels. With 10 channels
    // in the map and 3 of the device, 7 are expected; if a slot added one, there are 8, and the
    // index is left unshared so that the next lookup builds it again.
    const int expected = m_channelMap.size() - channels.size();
    for (vnChannelData* ch : channels) {
        removeDeletedChannel(ch, deletedIDs);
        emit delDevByIDSig(deviceID);
    }
    if (m_channelMap.size() != expected) {
        // A receiver changed the map too: the next lookup rebuilds the index.
        recountScheduleTicks();
        return;
    }
    QList<vnChannelData*>& indexed = m_chByDevice[deviceID];
    for (vnChannelData* ch : channels) {
        indexed.removeAll(ch);
    }
    // The entry may still hold channels that were moved to another device in place, which the
    // lookup above had filtered out. It is removed only when nothing is left in it.
    if (indexed.isEmpty()) {
        m_chByDevice.remove(deviceID);
    }
    // From here on the index counts as fresh again, because it shares its data with the map once
    // more.
    m_indexedChannels = m_channelMap;
    recountScheduleTicks();
}

void vnTreeModel::delChnByGroupID(QList<quint64>& deletedIDs, QList<quint64>& groupIDs)
{
    emit deleteItemForhotSpotDeleted(deletedIDs);
    const QSet<quint64> groups(groupIDs.cbegin(), groupIDs.cend());
    // The values are copied, since each deletion shrinks the map. Only channels whose direct group
    // is named are removed, so the caller has to list subgroups as well; the group nodes
    // themselves stay.
    const QList<vnChannelData*> channels = m_channelMap.values();
    for (vnChannelData* ch : channels) {
        if (ch && groups.contains(ch->m_nGroupID)) {
            removeDeletedChannel(ch, deletedIDs);
        }
    }
    recountScheduleTicks();
}

void vnTreeModel::Synctogroup(quint64 deviceID)
{
    // Clears what the device view shows of a device, its channels first and then the device node.
    // The channels in the groups are other nodes and are not touched. The list is walked as a copy
    // because entries leave it in the loop.
    const QList<vnChannelData*> nodes = m_devChnList;
    for (vnChannelData* ch : nodes) {
        if (ch->m_nDeviceID == deviceID) {
            m_devChnList.removeAll(ch);
            if (qobject_cast<vnItemData*>(ch->parent())) {
                delChild(ch, true);
            } else {
                delete ch;
            }
        }
    }
    vnGroupData* node = m_devNodeMap.value(deviceID);
    if (!node) {
        return;
    }
    m_devNodeMap.remove(deviceID);
    if (qobject_cast<vnItemData*>(node->parent())) {
        delChild(node, true);
    } else {
        delete node;
    }
}

// ---------------------------------------------------------------------------------------
// Lookups

vnGroupData* vnTreeModel::getGroupByGrpID(quint64 id) const
{
    return m_groupMap.value(id);
}

vnChannelData* vnTreeModel::getChForID(quint64 id) const
{
    return m_channelMap.value(id);
}

QList<vnChannelData*> vnTreeModel::channelsOfDevice(quint64 deviceID) const
{
    // The index is checked by way of Qt's implicit sharing. It keeps a copy of the map that shares
    // its data; the first write to m_channelMap detaches the two, and the index is known to be out
    // of date without a counter at each write. A loop over the non-const map would detach it too,
    // so loops use qAsConst.
    if (!m_bDeviceIndexBuilt || !m_indexedChannels.isSharedWith(m_channelMap)) {
        m_chByDevice.clear();
        for (vnChannelData* ch : qAsConst(m_channelMap)) {
            if (ch) {
                m_chByDevice[ch->m_nDeviceID].append(ch);
            }
        }
        m_indexedChannels = m_channelMap;
        m_bDeviceIndexBuilt = true;
    }
    QList<vnChannelData*> out = m_chByDevice.value(deviceID);
    // A channel moved to another device without a change of the map is left out.
    for (int i = out.size() - 1; i >= 0; --i) {
        if (out.at(i)->m_nDeviceID != deviceID) {
            out.removeAt(i);
        }
    }
    return out;
}

QList<vnChannelData*> vnTreeModel::keepOneDevice(quint64 deviceID, quint16 vnItemData::*field)
{
    // Clears the field on the channels of other devices and returns those of the given device,
    // with their states unchanged, in ascending ID order. Going through the index visits each
    // channel once, whatever device entry it is in.
    channelsOfDevice(deviceID);  // brings the index up to date
    QList<vnChannelData*> kept;
    bool moved = false;
    for (auto it = m_chByDevice.cbegin(); it != m_chByDevice.cend(); ++it) {
        for (vnChannelData* ch : it.value()) {
            if (ch->m_nDeviceID == deviceID) {
                kept.append(ch);
                moved = moved || it.key() != deviceID;
            } else if (ch->*field != Qt::Unchecked) {
                ch->*field = Qt::Unchecked;
            }
        }
    }
    // The entries are filled in the key order of the map, so one entry is already sorted by ID.
    // Sorting is needed only when channels from different entries were mixed.
    if (moved) {
        // A channel that changed its device in place sits in its former device's entry.
        std::sort(kept.begin(), kept.end(), [](const vnChannelData* a, const vnChannelData* b) { return a->m_nID < b->m_nID; });
    }
    return kept;
}

void vnTreeModel::getChsForDev(quint64 deviceID, QList<vnChannelData*>& out, int chNo)
{
    const QList<vnChannelData*> channels = channelsOfDevice(deviceID);
    for (vnChannelData* ch : channels) {
        // The number -1 stands for all channels of the device. Other negative numbers become huge
        // unsigned ones, -2 for instance 18446744073709551614, and so do not hit a channel with an
        // ordinary number. Matches are added to what out already holds.
        if (chNo == -1 || ch->m_nChannelNo == quint64(qint64(chNo))) {
            out.append(ch);
        }
    }
}

void vnTreeModel::getChsForRealDev(quint64 deviceID, QList<vnChannelData*>& out, int chNo)
{
    // The same selection among the nodes of the device view, which have no index by device and are
    // therefore walked in full.
    for (vnChannelData* ch : qAsConst(m_devChnList)) {
        if (ch->m_nDeviceID == deviceID && (chNo == -1 || ch->m_nChannelNo == quint64(qint64(chNo)))) {
            out.append(ch);
        }
    }
}

QList<vnChannelData*> vnTreeModel::getChannelbyDevID(quint64 deviceID)
{
    return channelsOfDevice(deviceID);
}

void vnTreeModel::getChnsByGroupID(QList<vnChannelData*>& out, quint64 groupID)
{
    // Finds the channels that name the group directly; those in subgroups are not included.
    // getAllChannel walks down a node's subtree instead.
    for (vnChannelData* ch : qAsConst(m_channelMap)) {
        if (ch && ch->m_nGroupID == groupID) {
            out.append(ch);
        }
    }
}

void vnTreeModel::collectChannels(vnItemData* node, QList<vnChannelData*>& out)
{
    // Children come before the node itself, so the result follows the display order of the tree. A
    // channel is taken only if both its group and its device are known, and on the way its group
    // and device names are brought up to date in the node.
    for (vnItemData* child : node->children()) {
        collectChannels(child, out);
    }
    if (node->m_nTreeItemType != vnItemData::kTypeChannel) {
        return;
    }
    auto* ch = qobject_cast<vnChannelData*>(node);
    vnGroupData* group = ch ? m_groupMap.value(ch->m_nGroupID) : nullptr;
    VNEquipmentModel* devices = Model_ServiceLocator::getDevicesModel();
    DeviceIteminfo* dev = (group && devices) ? devices->getDevItemByID(ch->m_nDeviceID) : nullptr;
    if (!dev) {
        return;
    }
    ch->m_strGroupName = group->m_strName;
    ch->m_strDeviceName = dev->Name;
    out.append(ch);
}

QList<vnChannelData*> vnTreeModel::getAllChannel(vnItemData* node)
{
    QList<vnChannelData*> out;
    if (node) {
        collectChannels(node, out);
    }
    return out;
}

void vnTreeModel::collectGroupIDs(vnItemData* node)
{
    for (vnItemData* child : node->children()) {
        // Only plain groups are entered, so channels and their subtrees cost nothing more than the
        // type test.
        if (child->m_nTreeItemType == vnItemData::kTypeGroup) {
            collectGroupIDs(child);
            m_groupIDMap.insert(child->m_nID, child->m_nID);
        }
    }
}

void vnTreeModel::getAllGroupID(quint64 groupID)
{
    if (vnGroupData* group = m_groupMap.value(groupID)) {
        collectGroupIDs(group);
    }
    // The ID itself is added even if no such group is known. The map is not emptied here, so the
    // results of several calls add up.
    m_groupIDMap.insert(groupID, groupID);
}

void vnTreeModel::collectStreamChannels(vnItemData* node)
{
    for (vnItemData* child : node->children()) {
        collectStreamChannels(child);
    }
    if (node->m_nTreeItemType != vnItemData::kTypeChannel) {
        return;
    }
    auto* ch = qobject_cast<vnChannelData*>(node);
    DeviceIteminfo* dev = ch ? ch->getDevice() : nullptr;
    if (!dev) {
        return;
    }
    bool busy = false;
    // Whether the channel is collected depends on the busy flag alone, which starts as false.
    // Channels without a device are skipped before this point.
    dev->delChannel(ch->m_nChannelNo, busy);
    if (busy) {
        m_streamChnList.append(ch);
    }
}

bool vnTreeModel::hasSteramForCurGroup(vnItemData* node)
{
    m_streamChnList.clear();
    if (node) {
        collectStreamChannels(node);
    }
    return !m_streamChnList.isEmpty();
}

void vnTreeModel::ClearInitTree()
{
    vnGroupData* top = m_groupMap.value(kTopGroupID);
    if (!top) {
        return;
    }
    // The ticks of the alarm page are cleared from the top down. The strategy flag is false, so
    // the channels keep the alarm strategy they belong to and just the display is emptied.
    top->m_nAlarmConfigCheck = Qt::Unchecked;
    updateChildChkStateForAlarmConfigs(top, false);
}

// ---------------------------------------------------------------------------------------
// Device states

void vnTreeModel::updateChStates(DeviceIteminfo* dev, int chNo, bool connected, int reportKind)
{
    if (!dev) {
        return;
    }
    const QList<vnChannelData*> channels = channelsOfDevice(dev->ID);
    for (vnChannelData* ch : channels) {
        if (chNo != -1 && ch->m_nChannelNo != quint64(qint64(chNo))) {
            continue;
        }
        const int no = int(ch->m_nChannelNo);
        // A device without parameters counts as having record state 0.
        const int recordState = dev->m_paramWrap ? dev->m_paramWrap->getRecordState(no) : 0;
        int event = dev->m_connState;
        int recordEvent = dev->m_connState;
        if (connected) {
            // While the device is connected the channel's own state decides. State 6 is the split
            // case: the icon learns that the channel is asleep, but the recording side is told it
            // is online. If the device is not connected, both get the device's connection state as
            // it is.
            switch (dev->getChState(no)) {
            case 2:
                event = vnChannelData::kEventOnline;
                recordEvent = vnChannelData::kEventOnline;
                break;
            case 6:
                event = vnChannelData::kEventAsleep;
                recordEvent = vnChannelData::kEventOnline;
                break;
            default:
                event = vnChannelData::kEventOffline;
                recordEvent = vnChannelData::kEventOffline;
                break;
            }
        }
        // Report kind 0 brings the shown status and the icon up to date. Other kinds pass on just
        // the recording status and leave the row unannounced.
        if (reportKind == 0) {
            ch->syncStatusWithDevice(event);
        }
        ch->synChnAndRecordStatus(recordEvent, recordState);
        if (reportKind == 0) {
            updateItemIcon(ch);
        }
    }
}

void vnTreeModel::updateChStatesForRealDev(DeviceIteminfo* dev, int chNo, bool connected)
{
    if (!dev) {
        return;
    }
    QList<vnChannelData*> channels;
    getChsForRealDev(dev->ID, channels, chNo);
    for (vnChannelData* ch : qAsConst(channels)) {
        const int no = int(ch->m_nChannelNo);
        const int recordState = dev->m_paramWrap ? dev->m_paramWrap->getRecordState(no) : 0;
        int event = dev->m_connState;
        // This view distinguishes two states for a connected device: 2 is online, and other
        // numbers, 6 included, count as offline.
        if (connected) {
            event = dev->getChState(no) == 2 ? vnChannelData::kEventOnline : vnChannelData::kEventOffline;
        }
        ch->synChnAndRecordStatus(event, recordState);
        updateItemIcon(ch);
    }
}

void vnTreeModel::updateItemIcon(vnItemData* node)
{
    // A node outside the tree has no row that a view could repaint. The signal names no roles,
    // which in Qt means that all of them may have changed.
    if (!node || !isInTree(node)) {
        return;
    }
    const QModelIndex idx = freshIndex(node);
    if (idx.isValid()) {
        emit dataChanged(idx, idx);
    }
}

void vnTreeModel::updateGrpIconStatusForDev(DeviceIteminfo* dev)
{
    if (!dev) {
        return;
    }
    vnGroupData* group = m_groupMap.value(dev->GroupID);
    if (!group) {
        return;
    }
    // The login status keeps its last value after a logout; only a connected device counts.
    const bool loggedIn =
        dev->m_loginStatus == DeviceIteminfo::kStatusSuccess && dev->m_connState == DeviceIteminfo::kConnLoggedIn;
    // The value 1 marks the group of a device that is not logged in. untickableOnDevicePage reads
    // it and ignores clicks on such a group, so this has to run at every change of the login or
    // connection state.
    group->m_nStatus = loggedIn ? 0 : 1;
    group->m_bFaceDevice = dev->SupportFaceOP;
    updateItemIcon(group);
}

void vnTreeModel::setOpenPreviewHook(OpenPreviewHook hook)
{
    s_openPreviewHook = std::move(hook);
}

void vnTreeModel::openPreviewForChLogin(DeviceIteminfo* dev)
{
    if (!dev || !s_openPreviewHook) {
        return;
    }
    // The hook is copied before the loop. If a call replaces the static hook, the function that is
    // running stays alive, and the remaining channels still get the same one.
    const OpenPreviewHook hook = s_openPreviewHook;
    const QList<vnChannelData*> channels = channelsOfDevice(dev->ID);
    for (vnChannelData* ch : channels) {
        hook(ch);
    }
}

void vnTreeModel::updateChannelInMap(QList<quint64> channelIDs)
{
    for (quint64 id : qAsConst(channelIDs)) {
        // Unknown IDs are passed over. The flag is set without a signal, so a visible row has to
        // be announced separately, for which there is updateChannelhotSpot.
        if (vnChannelData* ch = m_channelMap.value(id)) {
            ch->m_bOnEmap = true;
        }
    }
}

void vnTreeModel::updateChannelhotSpot(vnChannelData* ch)
{
    // Without a valid stored index no index was made for the channel so far, so no view can be
    // showing it.
    if (ch && ch->getModelIndex().isValid()) {
        updateItemIcon(ch);
    }
}

// ---------------------------------------------------------------------------------------
// Slots of the editing of the tree

void vnTreeModel::moveNode(vnItemData* node, vnItemData* newParent, int pos)
{
    // Carries out the move in the tree alone; the database must have been updated before. A node
    // that its parent does not list is left where it is.
    auto* oldParent = qobject_cast<vnItemData*>(node->parent());
    const int row = oldParent ? oldParent->indexOf(node) : -1;
    if (row < 0 || !newParent) {
        return;
    }
    // pos counts among the other children; the move announces the row before which the
    // node goes in the new parent's present rows.
    const int others = newParent->childCount() - (oldParent == newParent ? 1 : 0);
    pos = qBound(0, pos, others);
    // Qt wants the row before which the node goes, counted with the node still in its old place.
    // Among A, B, C and D, moving B to position 2 of the others should give A, C, B, D; the node
    // goes before D, which is row 3 now, hence pos + 1.
    const int destRow = (oldParent == newParent && pos >= row) ? pos + 1 : pos;
    const bool announced = isInTree(oldParent) && isInTree(newParent);
    // Both rows mean that the node stays where it is. beginMoveRows refuses such a move, after
    // which endMoveRows must not be called.
    if (oldParent == newParent && (destRow == row || destRow == row + 1)) {
        return;
    }
    if (announced) {
        beginMoveRows(oldParent == m_root ? QModelIndex() : freshIndex(oldParent), row, row,
                      newParent == m_root ? QModelIndex() : freshIndex(newParent), destRow);
    }
    // The node leaves its old place first, because pos was counted without it. The indexes of both
    // parents were made before, when the rows still matched.
    oldParent->removeAt(row);
    newParent->insertChild(node, pos);
    if (announced) {
        endMoveRows();
    }
}

bool vnTreeModel::moveToGroup(vnItemData* node, vnItemData* dest, int pos)
{
    // The type decides the cast, so callers let only groups and channels through. The new parent
    // is written to the database first; if that fails, the old ID goes back into the node and the
    // tree has not moved, so node, row and display stay in agreement.
    if (node->m_nTreeItemType == vnItemData::kTypeGroup) {
        auto* group = static_cast<vnGroupData*>(node);
        const quint64 saved = group->m_nParentID;
        group->m_nParentID = dest->m_nID;
        if (!modGroup(group)) {
            group->m_nParentID = saved;
            return false;
        }
    } else {
        auto* ch = static_cast<vnChannelData*>(node);
        const quint64 saved = ch->m_nGroupID;
        // A drop onto a channel means the group that channel is in.
        ch->m_nGroupID = dest->m_nTreeItemType == vnItemData::kTypeChannel ? static_cast<vnChannelData*>(dest)->m_nGroupID
                                                                            : dest->m_nID;
        if (!vngroupChTable().modChannel(*ch)) {
            ch->m_nGroupID = saved;
            return false;
        }
    }
    // Onto a channel: into the channel's group.
    if (dest->m_nTreeItemType == vnItemData::kTypeChannel) {
        dest = qobject_cast<vnItemData*>(dest->parent());
        if (!dest) {
            return false;
        }
    }
    if (pos < 0) {
        // The sorted place among the others: a node that stays in its parent is left out of
        // the search for a moment (nothing is announced; it goes back to its row).
        const int row = dest->indexOf(node);
        if (row >= 0) {
            dest->removeAt(row);
        }
        pos = dest->searchInsertPos(node);
        if (row >= 0) {
            dest->insertChild(node, row);
        }
    }
    moveNode(node, dest, pos);
    return true;
}

namespace {
// Includes the top group, as it is a legal target for a drop. isGroupNode further below leaves it
// out, because on most selection pages it cannot be ticked.
bool isGroupKind(const vnItemData* node)
{
    return node && (node->m_nTreeItemType == vnItemData::kTypeGroup || node->m_nTreeItemType == vnItemData::kTypeTopGroup);
}
}  // namespace

void vnTreeModel::dragInModRes(QModelIndex from, QModelIndex to)
{
    vnItemData* node = objectPointFromIndex(from);
    vnItemData* dest = objectPointFromIndex(to);
    if (!node || !dest || !qobject_cast<vnItemData*>(node->parent()) || !isGroupKind(dest)) {
        return;
    }
    // The negative position asks for the sorted place in the new group. Device and face nodes
    // cannot be moved, so other types end here without an effect.
    if (node->m_nTreeItemType == vnItemData::kTypeGroup || node->m_nTreeItemType == vnItemData::kTypeChannel) {
        moveToGroup(node, dest, -1);
    }
}

void vnTreeModel::dragItemRes(QModelIndex from, QModelIndex to)
{
    vnItemData* node = objectPointFromIndex(from);
    vnItemData* dest = objectPointFromIndex(to);
    if (!node || !dest || !qobject_cast<vnItemData*>(node->parent())) {
        return;
    }
    auto* oldParent = qobject_cast<vnItemData*>(node->parent());
    // What is dropped on what decides the place: a group goes to its sorted place in the target
    // group, a channel dropped on a group becomes its first child, and a channel dropped on a
    // channel goes right behind it.
    if (node->m_nTreeItemType == vnItemData::kTypeGroup && isGroupKind(dest)) {
        moveToGroup(node, dest, -1);
    } else if (node->m_nTreeItemType == vnItemData::kTypeChannel && isGroupKind(dest)) {
        // The channel is already the first child, so neither a database write nor a move is
        // needed. The test before the third case does the same for a channel that already follows
        // its target.
        if (oldParent == dest && dest->indexOf(node) == 0) {
            return;
        }
        moveToGroup(node, dest, 0);
    } else if (node->m_nTreeItemType == vnItemData::kTypeChannel && dest->m_nTreeItemType == vnItemData::kTypeChannel) {
        auto* newParent = qobject_cast<vnItemData*>(dest->parent());
        if (!newParent || dest == node) {
            return;
        }
        if (newParent == oldParent && newParent->indexOf(node) == newParent->indexOf(dest) + 1) {
            return;
        }
        // The target's place among the others once the node has left its row.
        int pos = newParent->indexOf(dest) + 1;
        // With A, B and C in one group, A dropped on C starts from position 3. A leaves its row
        // above C, so the place among the others is 2 and the result is B, C, A.
        if (newParent == oldParent && newParent->indexOf(node) < newParent->indexOf(dest)) {
            --pos;
        }
        moveToGroup(node, dest, pos);
    }
}

void vnTreeModel::updatatoGroup(vnGroupData* group)
{
    if (!group) {
        return;
    }
    // Enters a group that is already stored: like addGroup, but without the database write and the
    // log entry.
    m_groupMap.insert(group->m_nID, group);
    if (vnGroupData* parentGroup = m_groupMap.value(group->m_nParentID)) {
        if (parentGroup != group) {
            addChild(parentGroup, group);
        }
    }
}

// ---------------------------------------------------------------------------------------
// Group page deletions

void vnTreeModel::delGroup(quint64 id)
{
    // The row goes first, then the form with two arguments removes the node and its subtree from
    // the model.
    vngroupTable().delGroup(id);
    delGroup(id, false);
}

void vnTreeModel::delChannel(quint64 id)
{
    emit deleteItemForhotSpotDeleted(QList<quint64>{id});
    vngroupChTable().delChannel(id);
    vnChannelData* ch = m_channelMap.value(id);
    VNLog::DelGroupChannelOperation(ch);
    if (!ch) {
        return;
    }
    dropDeletedChannel(ch);
}

void vnTreeModel::delChannels(QList<quint64> ids, QObject* receiver)
{
    // The signal goes out while the channels can still be found by their IDs. The rows are deleted
    // by one call for the whole list; the loop clears the model's side and passes over unknown
    // IDs.
    emit deleteItemForhotSpotDeleted(ids);
    vngroupChTable().delChannels(ids, receiver);
    for (quint64 id : qAsConst(ids)) {
        vnChannelData* ch = m_channelMap.value(id);
        VNLog::DelGroupChannelOperation(ch);
        if (ch) {
            dropDeletedChannel(ch);
        }
    }
}

void vnTreeModel::dropDeletedChannel(vnChannelData* ch)
{
    const quint64 id = ch->m_nID;
    if (vnDevTableModel* table = vnDevTableModel::getDevTableModel()) {
        table->delChnbydev(ch);
    }
    // Every list that outlives the channel forgets it.
    for (QList<vnChannelData*>* list : {&m_pbCheckList, &m_faceCheckList, &m_attendanceCheckList,
                                        &m_repeatVisitorsCheckList, &m_localPbCheckList, &m_hvCheckList,
                                        &m_logSearchCheckList}) {
        list->removeAll(ch);
    }
    if (qobject_cast<vnItemData*>(ch->parent())) {
        delChild(ch, true);
    } else {
        delete ch;
    }
    m_channelMap.remove(id);
}

// ---------------------------------------------------------------------------------------
// Import

// What the import job stores: copies taken on the GUI thread, the new IDs filled on the
// database thread.
struct vnTreeModel::ImportJob
{
    struct Device
    {
        quint64 key = 0;
        VNEquipmentTable::Row row;
        bool storable = false;
        quint64 newId = 0;
    };
    QMap<quint64, vngroupTable::Row> groups;  // by file ID
    QVector<Device> devices;
    QVector<quint64> channelKeys;
    QVector<vngroupChTable::Row> channels;
    QList<qint64> users;
    // Filled by the job: file group ID to new group ID, file device ID to new device ID,
    // file group ID to the new ID of the device imported for it.
    QMap<quint64, quint64> newGroupIDs;
    QMap<quint64, quint64> newDeviceIDs;
    QMap<quint64, quint64> deviceOfGroup;
    bool committed = false;

    void run(vnDataBase& db);
};

void vnTreeModel::ImportJob::run(vnDataBase& db)
{
    // The job runs a transaction of its own rather than one opened by vnTableJob::post, because
    // the commit result has to be recorded in the job, where takeImport looks it up.
    const bool began = db.beginTransaction();
    // Groups top-down from the children of the top group. Each group is stored at most
    // once, and only when it is reached from the top: a chain that never reaches it, or
    // goes round in a circle, stores nothing, however deep it is.
    QHash<quint64, QList<quint64>> children;
    // Lists the file's groups under the file ID of their parent, so the walk below can go from a
    // parent to its children directly.
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        children[it.value().parentId].append(it.key());
    }
    QSet<quint64> visited;
    QQueue<QPair<quint64, quint64>> pending;  // (file ID, new ID)
    pending.enqueue({vnTreeModel::kTopGroupID, vnTreeModel::kTopGroupID});
    visited.insert(vnTreeModel::kTopGroupID);
    // Parents are stored before children, since a child's row needs the new ID of its parent. Take
    // file groups 10 with parent 1 and 11 with parent 10, and let the database give 57 to the
    // first: 10 is stored below 1 and queued as (10, 57), and 11 is then stored with parent 57.
    while (!pending.isEmpty()) {
        const QPair<quint64, quint64> parent = pending.dequeue();
        for (quint64 key : children.value(parent.first)) {
            if (visited.contains(key)) {
                continue;
            }
            visited.insert(key);
            vngroupTable::Row& row = groups[key];
            row.parentId = parent.second;
            quint64 newId = 0;
            // A group that could not be stored is not queued, so its subgroups are not reached.
            // Its devices and channels are left out as well, because the loops below ask
            // newGroupIDs for their group.
            if (vnTableJob::insertRow(db, vngroupTable::addStatement(row), &newId) && newId != 0) {
                newGroupIDs.insert(key, newId);
                pending.enqueue({key, newId});
            }
        }
    }
    for (Device& d : devices) {
        const quint64 fileGroup = d.row.groupId;
        if (!d.storable || !newGroupIDs.contains(fileGroup)) {
            continue;
        }
        // The file's group ID is replaced in the row by the new one, while fileGroup keeps the old
        // value as the key for deviceOfGroup.
        d.row.groupId = newGroupIDs.value(fileGroup);
        if (vnTableJob::insertRow(db, VNEquipmentTable::addStatement(d.row), &d.newId) && d.newId != 0) {
            newDeviceIDs.insert(d.key, d.newId);
            deviceOfGroup.insert(fileGroup, d.newId);
        } else {
            d.newId = 0;
        }
    }
    // A channel names its device by the file's device ID; it is stored when both its group
    // and its device were.
    QVector<vngroupChTable::Row> stored;
    // Remembers for each stored row where it stands in channels. If channels 0 and 2 qualify,
    // storedAt holds 0 and 2, and the second stored row goes back to place 2, next to its key.
    QVector<int> storedAt;
    for (int i = 0; i < channels.size(); ++i) {
        vngroupChTable::Row row = channels.at(i);
        if (!newGroupIDs.contains(row.groupId) || !newDeviceIDs.contains(row.deviceId)) {
            continue;
        }
        row.groupId = newGroupIDs.value(row.groupId);
        row.deviceId = newDeviceIDs.value(row.deviceId);
        stored.append(row);
        storedAt.append(i);
    }
    vngroupChTable::insertRows(&db, stored);
    QList<quint64> ids;
    // The IDs from the file are wiped before the new ones are copied in. takeImport takes an ID of
    // 0 to mean that the channel was not stored, and an old ID would pass for a new one.
    for (vngroupChTable::Row& row : channels) {
        row.id = 0;
    }
    for (int i = 0; i < stored.size(); ++i) {
        channels[storedAt.at(i)] = stored.at(i);
        if (stored.at(i).id != 0) {
            ids.append(stored.at(i).id);
        }
    }
    // Alarm configuration and rights follow in the same transaction, for channels that received an
    // ID, so a rollback takes them back together with the channels.
    VNChannelAlarmConfigTable::addAlarmConfigForIds(&db, ids);
    VNChannelRightTable::insertFullRights(&db, users, ids);
    // If no transaction could be started, each statement has committed by itself and there is
    // nothing left to end, so the import counts as stored.
    committed = !began || db.endTransaction();
    if (!committed) {
        db.execSql(QStringLiteral("ROLLBACK"));
    }
}

bool vnTreeModel::importDev()
{
    // The file's nodes stay in the import maps until the result comes back, and a second job would
    // mix its nodes with them. The flag is cleared in impModelData, long after this method has
    // returned.
    if (m_bImporting) {
        qWarning() << "tree: an import is still running; the next one must wait for it";
        return false;
    }
    m_bImporting = true;
    auto job = std::make_shared<ImportJob>();
    for (auto it = m_impGroupMap.cbegin(); it != m_impGroupMap.cend(); ++it) {
        // The top group exists in the database already and is not imported; the file's groups with
        // parent 1 hang below the existing one.
        if (it.value() && it.key() != kTopGroupID) {
            job->groups.insert(it.key(), vngroupTable::rowOf(*it.value()));
        }
    }
    for (auto it = m_impDevMap.cbegin(); it != m_impDevMap.cend(); ++it) {
        if (!it.value()) {
            continue;
        }
        ImportJob::Device d;
        d.key = it.key();
        // A device without a usable row still joins the list. It receives no new ID, and
        // takeImport deletes its object on that account.
        d.storable = VNEquipmentTable::rowOf(*it.value(), &d.row);
        d.row.groupId = it.value()->GroupID;
        job->devices.append(d);
    }
    for (auto it = m_impChannelMap.cbegin(); it != m_impChannelMap.cend(); ++it) {
        if (it.value()) {
            job->channelKeys.append(it.key());
            job->channels.append(vngroupChTable::rowOf(*it.value()));
        }
    }
    job->users = VNChannelRightTable::usersListIds();
    // The model may be deleted while the job is still running. The job itself lives on through the
    // shared pointer in both closures, so the work never touches the model.
    const QPointer<vnTreeModel> self(this);
    auto work = [job](vnDataBase& db) {
        job->run(db);
        return job->committed;
    };
    auto handOver = [self, job](bool ok) {
        if (self) {
            // A failed import goes the same way with a null job, since the nodes in the import
            // maps have to be deleted and the import flag cleared in that case too.
            self->takeImport(ok && job->committed ? job.get() : nullptr);
        }
    };
    vnTableJob::post(false, work, handOver, {});
    return true;
}

void vnTreeModel::takeImport(const ImportJob* job)
{
    QMap<quint64, vnGroupData*> groups;
    // The nodes are moved out of the member map before they get new IDs or are deleted, and come
    // back under the new ID. Without a job newId is 0 for each of them, so they are deleted here.
    groups.swap(m_impGroupMap);
    m_impIDMap.clear();
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        vnGroupData* group = it.value();
        if (!group) {
            continue;
        }
        const quint64 newId = job ? job->newGroupIDs.value(it.key()) : 0;
        if (newId == 0) {
            delete group;
            continue;
        }
        group->m_nID = newId;
        // The rows in the job already carry the parent's new ID, because run() wrote it before
        // storing the row.
        group->m_nParentID = job->groups.value(it.key()).parentId;
        m_impGroupMap.insert(newId, group);
        // Maps the file's group ID to the new group ID and the ID of the device imported with it.
        // The second is 0 for a group without a device.
        m_impIDMap.insert(it.key(), {newId, job->deviceOfGroup.value(it.key())});
    }
    QMap<quint64, DeviceIteminfo*> devices;
    devices.swap(m_impDevMap);
    for (auto it = devices.cbegin(); it != devices.cend(); ++it) {
        DeviceIteminfo* dev = it.value();
        const quint64 newId = job && dev ? job->newDeviceIDs.value(it.key()) : 0;
        if (newId == 0) {
            delete dev;
            continue;
        }
        // The object still holds the file's group ID here, which serves as the key for the new
        // one. Devices stay in their map under the file's ID, unlike groups and channels.
        dev->GroupID = job->newGroupIDs.value(dev->GroupID);
        dev->ID = newId;
        m_impDevMap.insert(it.key(), dev);
    }
    QMap<quint64, vnChannelData*> channels;
    channels.swap(m_impChannelMap);
    if (job) {
        for (int i = 0; i < job->channels.size(); ++i) {
            const vngroupChTable::Row& row = job->channels.at(i);
            // The keys and rows stand at the same positions in their two lists. Taking each
            // channel out of the map leaves behind those the job did not cover, which are deleted
            // after the loop; without a job that is the whole map.
            vnChannelData* ch = channels.take(job->channelKeys.at(i));
            if (!ch || row.id == 0) {
                delete ch;
                continue;
            }
            ch->m_nID = row.id;
            ch->m_nGroupID = row.groupId;
            ch->m_nDeviceID = row.deviceId;
            m_impChannelMap.insert(row.id, ch);
        }
    }
    qDeleteAll(channels);
    if (!job) {
        qWarning() << "tree: the import was not stored";
    }
    // Sent after a failure as well. The maps are empty then, and impModelData has nothing to build
    // but still clears the flag and reports the end.
    emit importDBEnd();
}

void vnTreeModel::impModelData()
{
    // The nodes live on this thread already, so they are not copied; the call is needed for the
    // lists of child groups, which the next line walks down.
    copyGroupData(m_impGroupMap, false);
    insertGroupAndChsData(m_impGroupMap, true);
    // A channel whose group did not reach the tree has no place to show; it is stored and
    // comes back at the next start like any other row.
    for (vnChannelData* ch : qAsConst(m_impChannelMap)) {
        if (ch && !qobject_cast<vnItemData*>(ch->parent())) {
            delete ch;
        }
    }
    VNEquipmentModel* devices = Model_ServiceLocator::getDevicesModel();
    for (DeviceIteminfo* dev : qAsConst(m_impDevMap)) {
        if (devices) {
            devices->addDeviceInfo(dev);
        } else {
            delete dev;
        }
    }
    // Drops pointers without deleting: the placed nodes belong to the tree, the groups that were
    // not reached are held by m_groupMap, and the devices have been passed on.
    clearImportData();
    // Cleared before the signal, so that a receiver of importFinished can start the next import at
    // once.
    m_bImporting = false;
    emit importFinished();
}

void vnTreeModel::clearImportData()
{
    m_impIDMap.clear();
    m_impGroupMap.clear();
    m_impDevMap.clear();
    m_impChannelMap.clear();
}


// Check roles of the selection pages

namespace {

// Face and human-and-vehicle search: a fourth group, a group holding groups, a fourth device.
constexpr int kFaceGroupLimitTextId = 750;
constexpr int kFaceSubGroupTextId = 751;
constexpr int kFaceDeviceLimitTextId = 752;

bool isChannelNode(const vnItemData* node)
{
    return node != nullptr && node->m_nTreeItemType == vnItemData::kTypeChannel;
}

bool isGroupNode(const vnItemData* node)
{
    return node != nullptr && node->m_nTreeItemType == vnItemData::kTypeGroup;
}

vnItemData* parentNode(const vnItemData* node)
{
    return node != nullptr ? qobject_cast<vnItemData*>(node->parent()) : nullptr;
}

// The page's state of the node for a check role; 0 for roles without a state.
int checkState(const vnItemData* node, int role)
{
    switch (role) {
    case vnItemData::kRoleRemotePbCheck:
    // The playback page and the playback window read and write one and the same state; setData
    // differs for them only in whether the page is told.
    case vnItemData::kRolePbWindowCheck:
        return node->m_nRemotePbCheck;
    case vnItemData::kRoleFaceCheck:
        return node->m_nFaceCheck;
    case vnItemData::kRoleRightsCheck:
        return node->m_nRightsCheck;
    case vnItemData::kRoleAlarmConfigCheck:
        return node->m_nAlarmConfigCheck;
    case vnItemData::kRoleLocalRecordCheck:
        return node->m_nLocalRecordCheck;
    case vnItemData::kRoleLocalPbCheck:
        return node->m_nLocalPbCheck;
    case vnItemData::kRolePicPbCheck:
        return node->m_nPicPbCheck;
    case vnItemData::kRoleHVCheck:
        return node->m_nHVCheck;
    case vnItemData::kRoleLogSearchCheck:
        return node->m_nLogSearchCheck;
    case vnItemData::kRoleAttendanceCheck:
        return node->m_nAttendanceCheck;
    case vnItemData::kRoleRepeatVisitorsCheck:
        return node->m_nRepeatVisitorsCheck;
    default:
        return Qt::Unchecked;
    }
}

// A parent's state from its direct children, whatever their type: unchecked when none is
// checked or partly checked, partly checked while fewer than all are checked.
int countedState(const vnItemData* parent, int role)
{
    // With three children, one checked and one partly checked, full is 1 and the parent is partly
    // checked. Three partly checked children also give partly checked, since full is 0 and below
    // 3. A parent without children is unchecked.
    int full = 0;
    int partial = 0;
    const int count = parent->childCount();
    for (int i = 0; i < count; ++i) {
        const int state = checkState(parent->childAt(i), role);
        if (state == Qt::Checked) {
            ++full;
        } else if (state == Qt::PartiallyChecked) {
            ++partial;
        }
    }
    if (full == 0 && partial == 0) {
        return Qt::Unchecked;
    }
    return full < count ? Qt::PartiallyChecked : Qt::Checked;
}

// Whether the node hangs below the model's root, so that views know its row.
bool hangsInTree(const vnTreeModel& model, const vnItemData* node)
{
    const vnItemData* root = model.getRoot();
    for (const vnItemData* n = node; n != nullptr; n = parentNode(n)) {
        if (n == root) {
            return true;
        }
    }
    return false;
}

// Tells the views that the node's row changed; rows outside the tree have nothing to tell.
void announce(vnTreeModel& model, vnItemData* node)
{
    if (node == nullptr || node == model.getRoot() || !hangsInTree(model, node)) {
        return;
    }
    // The stored index while it still points at the node: rows among many siblings would
    // otherwise be searched for at every announcement.
    QModelIndex index = node->getModelIndex();
    const vnItemData* parent = parentNode(node);
    if (!index.isValid() || index.model() != &model || index.column() != 0 || parent == nullptr ||
        parent->childAt(index.row()) != node) {
        index = model.getModelIndex(node);
    }
    if (index.isValid()) {
        emit model.dataChanged(index, index);
    }
}

bool maySchedule(VNCurUserRight* rights, vnChannelData* channel)
{
    // Without a rights object no restriction applies.
    return rights == nullptr || rights->isPermissionChannelLocalRecordSchedule(channel);
}

void appendOnce(QList<vnChannelData*>& list, vnChannelData* channel)
{
    if (!list.contains(channel)) {
        list.append(channel);
    }
}

bool setRightsCheck(vnTreeModel& model, vnItemData* node, int state)
{
    // The top group never shows a box on this page.
    if (node->m_nTreeItemType == vnItemData::kTypeTopGroup) {
        return true;
    }
    // The state is stored before the children and parents are handled, because the first step
    // copies it from this node and the second counts it. An empty group keeps its tick without the
    // parents being recounted.
    node->m_nRightsCheck = state;
    if (node->childCount() > 0) {
        model.updateChildChkStateForRights(node);
        model.updateParentChkStateForRights(parentNode(node));
    } else if (isChannelNode(node)) {
        model.updateParentChkStateForRights(parentNode(node));
    }
    return true;
}

bool setAlarmConfigCheck(vnTreeModel& model, vnItemData* node, int state)
{
    node->m_nAlarmConfigCheck = state;
    if (node->childCount() > 0) {
        model.updateChildChkStateForAlarmConfigs(node, true);
        model.updateParentChkStateForAlarmConfigs(parentNode(node));
    } else if (isChannelNode(node)) {
        // The largest 64-bit number stands for no strategy. For a group the strategies are
        // assigned by the child step, whose second argument is true for this purpose.
        node->m_nAlarmStrategyID = state == Qt::Checked ? model.m_nCurAlarmStrategyID : quint64(-1);
        model.updateParentChkStateForAlarmConfigs(parentNode(node));
    }
    return true;
}

// Like the alarm configuration, without strategy: the schedule page shows the ticks of the
// selected strategy, and saving turns them into memberships.
bool setLocalRecordCheck(vnTreeModel& model, vnItemData* node, int state)
{
    node->m_nLocalRecordCheck = state;
    if (node->childCount() > 0) {
        model.updateChildChkStateForLocalRecord(node, true);
        model.updateParentChkStateForLocalRecord(parentNode(node));
    } else if (isChannelNode(node)) {
        model.updateParentChkStateForLocalRecord(parentNode(node));
    }
    return true;
}

bool setLogSearchCheck(vnTreeModel& model, vnItemData* node, int state)
{
    if (node->m_nTreeItemType == vnItemData::kTypeTopGroup) {
        return true;
    }
    node->m_nLogSearchCheck = state;
    announce(model, node);
    if (node->childCount() > 0) {
        model.updateChildChkStateForLogSearch(node);
        model.updateParentChkStateForLogSearch(parentNode(node));
    } else if (isChannelNode(node)) {
        // A single channel keeps the list itself; for a group the child step adds and removes the
        // channels below it.
        model.updateParentChkStateForLogSearch(parentNode(node));
        auto* channel = static_cast<vnChannelData*>(node);
        if (state == Qt::Checked) {
            appendOnce(model.m_logSearchCheckList, channel);
        } else {
            model.m_logSearchCheckList.removeOne(channel);
        }
    }
    return true;
}

// Roles 359 and 373: the remote playback page's tick and a playback window's tick of a
// dropped channel. The window limit counts channels, so a second tick of a listed channel
// is neither refused nor listed again.
bool setRemotePbCheck(vnTreeModel& model, vnItemData* node, quint16 state, bool tellPage)
{
    auto* channel = qobject_cast<vnChannelData*>(node);
    // The rule is asked before anything is stored, so a refused tick leaves the state, the row and
    // the page as they were.
    if (!PlaybackCheckRule::apply(model.m_pbCheckList, channel, state == Qt::Checked)) {
        return false;
    }
    node->m_nRemotePbCheck = state;
    announce(model, node);
    if (tellPage && channel != nullptr) {
        emit model.SendCkBoxChangeToPB(channel);
    }
    return true;
}

bool setLocalPbCheck(vnTreeModel& model, vnItemData* node, quint16 state)
{
    auto* channel = qobject_cast<vnChannelData*>(node);
    const bool checked = state == Qt::Checked;
    if (!PlaybackCheckRule::apply(model.m_localPbCheckList, channel, checked)) {
        return false;
    }
    const QPointer<vnItemData> alive(node);
    if (channel != nullptr) {
        emit model.localPbMonthSearchReq(channel, checked);
    }
    if (alive.isNull()) {
        // The page deleted the channel in its slot; the deletion took it out of the list.
        return true;
    }
    // Stored after the signal: its receiver still reads the former state.
    node->m_nLocalPbCheck = state;
    announce(model, node);
    return true;
}

// Picture playback shows one device at a time: a tick unticks every other device's channels.
bool setPicPbCheck(vnTreeModel& model, vnItemData* node, quint16 state)
{
    auto* channel = qobject_cast<vnChannelData*>(node);
    DeviceIteminfo* device = channel != nullptr ? channel->getDevice() : nullptr;
    if (device == nullptr) {
        return false;
    }
    node->m_nPicPbCheck = state;
    // The other devices' channels are cleared without row signals; the page is told once through
    // UpdataImagePlayView at the end. Devices are compared by ID, and channels without a device
    // lose their tick as well.
    for (vnChannelData* other : qAsConst(model.m_channelMap)) {
        DeviceIteminfo* otherDevice = other->getDevice();
        if (otherDevice == nullptr || otherDevice->ID != device->ID) {
            other->m_nPicPbCheck = Qt::Unchecked;
        }
    }
    emit model.UpdataImagePlayView();
    return true;
}

// The per-device pages let nobody tick the top group, nor the group of a device that is not
// logged in: such clicks change nothing and are not refused.
bool untickableOnDevicePage(const vnItemData* node)
{
    if (node->m_nTreeItemType == vnItemData::kTypeTopGroup) {
        return true;
    }
    const auto* group = qobject_cast<const vnGroupData*>(node);
    return isGroupNode(node) && group != nullptr && group->m_nStatus == 1;
}

void toast(int textId)
{
    if (Model_MsgHelper* msg = Msg()) {
        *msg << ToastKind::Failure << LoadStringFromID(textId);
    }
}

// Roles 361 (face search) and 370 (human-and-vehicle search): at most three device groups
// and channels of at most three devices.
bool setFaceOrHVCheck(vnTreeModel& model, vnItemData* node, int value, int role)
{
    if (untickableOnDevicePage(node)) {
        return true;
    }
    const bool face = role == vnItemData::kRoleFaceCheck;
    // A pointer to the state's field, so that both pages share the code below and differ just in
    // the field, the list and the signal at the end.
    int vnItemData::*field = face ? &vnItemData::m_nFaceCheck : &vnItemData::m_nHVCheck;
    QList<vnChannelData*>& list = face ? model.m_faceCheckList : model.m_hvCheckList;
    if (isGroupNode(node)) {
        int ticked = 0;
        for (vnGroupData* group : qAsConst(model.m_groupMap)) {
            // Counts the other groups that are at least partly ticked and stops at three. With
            // groups 5, 8 and 9 ticked, a tick on 12 is refused, while 5 can be ticked again
            // because the clicked group itself is not counted.
            if (group != node && (group->*field == Qt::Checked || group->*field == Qt::PartiallyChecked) && ++ticked == 3) {
                break;
            }
        }
        bool hasSubGroup = false;
        for (vnItemData* child : node->children()) {
            hasSubGroup = hasSubGroup || isGroupNode(child);
        }
        if (ticked >= 3 && value == Qt::Checked) {
            toast(kFaceGroupLimitTextId);
            return false;
        }
        if (hasSubGroup && value == Qt::Checked) {
            toast(kFaceSubGroupTextId);
            return false;
        }
    } else if (isChannelNode(node)) {
        auto* channel = static_cast<vnChannelData*>(node);
        QSet<quint64> devices;
        for (const vnChannelData* listed : qAsConst(list)) {
            devices.insert(listed->m_nDeviceID);
        }
        // The limit is on devices, not channels. If the list holds channels of devices 4, 5 and 9,
        // a further channel of 5 is accepted and one of 12 is refused.
        if (devices.size() == 3 && !devices.contains(channel->m_nDeviceID)) {
            toast(kFaceDeviceLimitTextId);
            return false;
        }
        if (value == Qt::Checked) {
            appendOnce(list, channel);
        } else {
            list.removeOne(channel);
        }
    }
    // Stored after the limits were checked, so a refused click changes neither the state nor the
    // row. A group then passes the state to its children, while a channel has its parent
    // recounted.
    node->*field = value;
    announce(model, node);
    if (node->childCount() > 0) {
        model.updateItemChildChkStateForFD(node, role);
    } else if (isChannelNode(node)) {
        model.updateItemParentChkStateForFD(parentNode(node), role);
    }
    if (face) {
        emit model.createFaceDevBtnReq(true);
    } else {
        emit model.createHVObjDevBtnReq(false);
    }
    return true;
}

quint64 deviceIdOf(const vnChannelData* channel, bool* found)
{
    // The flag is needed besides the ID, because the 0 returned without a device does not say by
    // itself that none was found.
    DeviceIteminfo* device = channel->getDevice();
    *found = device != nullptr;
    return device != nullptr ? device->ID : 0;
}

} // namespace

// Roles 372 (attendance) and 374 (repeat visitors): the channels of one device at a time.
// The list is rebuilt from the states and the page learns the device whose channels are
// now ticked, or null.
bool vnTreeModel::setOneDeviceCheck(vnItemData* node, quint16 value, int role)
{
    if (untickableOnDevicePage(node)) {
        return true;
    }
    const bool attendance = role == vnItemData::kRoleAttendanceCheck;
    quint16 vnItemData::*field = attendance ? &vnItemData::m_nAttendanceCheck : &vnItemData::m_nRepeatVisitorsCheck;
    QList<vnChannelData*>& list = attendance ? m_attendanceCheckList : m_repeatVisitorsCheckList;
    auto childStep = [&](vnItemData* n) {
        attendance ? updateChildChkStateForAttendance(n, role) : updateChildChkStateForRepeatVisitors(n, role);
    };
    auto parentStep = [&](vnItemData* p) {
        attendance ? updateParentChkStateForAttendance(p) : updateParentChkStateForRepeatVisitors(p);
    };

    DeviceIteminfo* device = nullptr;
    vnItemData* decides = nullptr;  // whose state tells whether anything stays ticked
    // The channels that the walk below leaves as they are, in ascending ID order: the list
    // is rebuilt from them alone, since every other channel ends unticked.
    QList<vnChannelData*> kept;
    if (isGroupNode(node)) {
        node->*field = value;
        bool first = true;
        for (vnChannelData* channel : qAsConst(m_channelMap)) {
            // Ticking a group unticks the channels of the other groups. What stays is collected in
            // the map's ID order, and the device of the first one is the one reported to the page.
            if (channel->m_nGroupID != node->m_nID) {
                if (channel->*field != Qt::Unchecked) channel->*field = Qt::Unchecked;
                continue;
            }
            if (first) {
                device = channel->getDevice();
                first = false;
            }
            kept.append(channel);
        }
        childStep(node);
        decides = node;
    } else if (isChannelNode(node)) {
        auto* channel = static_cast<vnChannelData*>(node);
        device = channel->getDevice();
        node->*field = value;
        // In an account login a channel's device is the listed device of its device ID;
        // in a device login every channel has the one device.
        if (device == nullptr) {
            for (vnChannelData* other : qAsConst(m_channelMap)) other->*field = Qt::Unchecked;
        } else if (Model_ServiceLocator::vn_nLoginType != 0) {
            kept = m_channelMap.values();
        } else {
            kept = keepOneDevice(device->ID, field);
        }
        // For a channel the parent's state decides whether a device is reported. It is counted
        // after the other channels were unticked, so it reflects just what remains.
        decides = parentNode(node);
        parentStep(decides);
    } else {
        node->*field = value;
        decides = node;
        kept = m_channelMap.values();
    }
    // Channels in other groups may have lost their ticks above, so the groups are recounted even
    // if the click was elsewhere.
    for (vnGroupData* group : qAsConst(m_groupMap)) {
        parentStep(group);
    }
    if (decides == nullptr || decides->*field == Qt::Unchecked) {
        device = nullptr;
    }
    // Rebuilt rather than edited: the states are the source, and the list cannot keep a channel
    // that was unticked by one of the steps before.
    list.clear();
    for (vnChannelData* channel : qAsConst(kept)) {
        if (channel->*field != Qt::Unchecked) {
            list.append(channel);
        }
    }
    if (attendance) {
        emit UpdataAttendance(device);
    } else {
        emit UpdataRepeatVisitors(device);
    }
    return true;
}

bool vnTreeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Since the node is taken straight from the index, one that belongs to another model, such as
    // a proxy, is refused first.
    if (!index.isValid() || index.model() != this || index.column() != 0) {
        return false;
    }
    vnItemData* node = objectPointFromIndex(index);
    if (node == nullptr) {
        return false;
    }
    // The single entrance for ticks on all pages, with values of Qt::CheckState. False means that
    // the role is unknown or the tick was refused; a click on a row that cannot be ticked may
    // still return true without a change.
    switch (role) {
    case vnItemData::kRoleRemotePbCheck:
        return setRemotePbCheck(*this, node, quint16(value.toUInt()), true);
    case vnItemData::kRolePbWindowCheck:
        return setRemotePbCheck(*this, node, quint16(value.toUInt()), false);
    case vnItemData::kRoleLocalPbCheck:
        return setLocalPbCheck(*this, node, quint16(value.toInt()));
    case vnItemData::kRolePicPbCheck:
        return setPicPbCheck(*this, node, quint16(value.toUInt()));
    case vnItemData::kRoleRightsCheck:
        return setRightsCheck(*this, node, value.toInt());
    case vnItemData::kRoleAlarmConfigCheck:
        return setAlarmConfigCheck(*this, node, value.toInt());
    case vnItemData::kRoleLogSearchCheck:
        return setLogSearchCheck(*this, node, value.toInt());
    case vnItemData::kRoleLocalRecordCheck:
        return setLocalRecordCheck(*this, node, value.toInt());
    case vnItemData::kRoleFaceCheck:
    case vnItemData::kRoleHVCheck:
        return setFaceOrHVCheck(*this, node, value.toInt(), role);
    case vnItemData::kRoleAttendanceCheck:
    case vnItemData::kRoleRepeatVisitorsCheck:
        return setOneDeviceCheck(node, quint16(value.toUInt()), role);
    default:
        return false;
    }
}

QVariant vnTreeModel::checkRoleData(vnItemData* node, int role) const
{
    const int type = node->m_nTreeItemType;
    switch (role) {
    case vnItemData::kRoleRemotePbCheck:
    case vnItemData::kRoleLocalPbCheck:
    case vnItemData::kRolePicPbCheck:
        // The channel-add dialog picks the device view's channels with the remote-playback box.
        if (type != vnItemData::kTypeChannel &&
            !(role == vnItemData::kRoleRemotePbCheck && type == vnItemData::kTypeDeviceChannel)) {
            return QString::fromLatin1(kUnShowCheckBox);
        }
        return checkState(node, role);
    case vnItemData::kRoleFaceCheck:
    case vnItemData::kRoleRightsCheck:
    case vnItemData::kRoleHVCheck:
    case vnItemData::kRoleLogSearchCheck:
    case vnItemData::kRoleAttendanceCheck:
    case vnItemData::kRoleRepeatVisitorsCheck:
        if (type == vnItemData::kTypeTopGroup) {
            return QString::fromLatin1(kUnShowCheckBox);
        }
        return checkState(node, role);
    // On these two pages the top group has a box too. This fits their parent steps, which do not
    // stop below it but climb on to the root.
    case vnItemData::kRoleAlarmConfigCheck:
    case vnItemData::kRoleLocalRecordCheck:
        return checkState(node, role);
    default:
        return QVariant();
    }
}

void vnTreeModel::updateChildChkStateForRights(vnItemData* node)
{
    if (node == nullptr) {
        return;
    }
    // The state is handed down through subgroups of any depth. Children that are neither groups
    // nor channels keep theirs.
    for (vnItemData* child : node->children()) {
        if (isChannelNode(child)) {
            child->m_nRightsCheck = node->m_nRightsCheck;
            announce(*this, child);
        } else if (isGroupNode(child)) {
            child->m_nRightsCheck = node->m_nRightsCheck;
            announce(*this, child);
            updateChildChkStateForRights(child);
        }
    }
}

void vnTreeModel::updateParentChkStateForRights(vnItemData* node)
{
    // Goes upwards one level at a time, as countedState reads direct children and the level below
    // must be settled first. The loop ends before the top group, which has no state on this page.
    for (vnItemData* p = node; p != nullptr && p->m_nTreeItemType != vnItemData::kTypeTopGroup;
         p = parentNode(p)) {
        p->m_nRightsCheck = countedState(p, vnItemData::kRoleRightsCheck);
    }
}

void vnTreeModel::updateChildChkStateForAlarmConfigs(vnItemData* node, bool setStrategy)
{
    if (node == nullptr) {
        return;
    }
    const int state = node->m_nAlarmConfigCheck;
    for (vnItemData* child : node->children()) {
        if (isChannelNode(child)) {
            child->m_nAlarmConfigCheck = state;
            // A partly checked state is passed on but leaves the strategies alone, since it does
            // not say which channels belong. Without setStrategy the walk changes the display and
            // no membership.
            if (setStrategy && state == Qt::Checked) {
                child->m_nAlarmStrategyID = m_nCurAlarmStrategyID;
            } else if (setStrategy && state == Qt::Unchecked) {
                child->m_nAlarmStrategyID = quint64(-1);
            }
        } else if (isGroupNode(child)) {
            child->m_nAlarmConfigCheck = state;
            updateChildChkStateForAlarmConfigs(child, setStrategy);
        }
    }
}

void vnTreeModel::updateParentChkStateForAlarmConfigs(vnItemData* node)
{
    // Climbs up to and including the invisible root.
    for (vnItemData* p = node; p != nullptr; p = parentNode(p)) {
        p->m_nAlarmConfigCheck = countedState(p, vnItemData::kRoleAlarmConfigCheck);
    }
}

void vnTreeModel::updateChildChkStateForLocalRecord(vnItemData* node, bool setStrategy)
{
    // Every group and channel below takes the state, whatever the user's rights.
    if (node == nullptr) {
        return;
    }
    for (vnItemData* child : node->children()) {
        if (isChannelNode(child) || isGroupNode(child)) {
            child->m_nLocalRecordCheck = node->m_nLocalRecordCheck;
            updateChildChkStateForLocalRecord(child, setStrategy);
        }
    }
}

void vnTreeModel::updateParentChkStateForLocalRecord(vnItemData* node)
{
    // Channels the user may not schedule are hidden on the schedule page, so they do not keep
    // a group from showing checked; partly checked children count whatever they are.
    VNCurUserRight* rights = Model_ServiceLocator::getCurUserRight();
    for (vnItemData* p = node; p != nullptr; p = parentNode(p)) {
        int counted = 0;
        int full = 0;
        int partial = 0;
        for (vnItemData* child : p->children()) {
            const bool counts =
                isGroupNode(child) || (isChannelNode(child) && maySchedule(rights, static_cast<vnChannelData*>(child)));
            if (counts) {
                ++counted;
                if (child->m_nLocalRecordCheck == Qt::Checked) ++full;
            }
            if (child->m_nLocalRecordCheck == Qt::PartiallyChecked) ++partial;
        }
        // In a group of three channels, two checked and one the user may not schedule, counted and
        // full are both 2, and the group shows checked. A single subgroup that is partly checked
        // gives full 0 of 1 and thus partly checked.
        if (full == 0 && partial == 0) {
            p->m_nLocalRecordCheck = Qt::Unchecked;
        } else {
            p->m_nLocalRecordCheck = full < counted ? Qt::PartiallyChecked : Qt::Checked;
        }
    }
}

void vnTreeModel::updateChildChkStateForLogSearch(vnItemData* node)
{
    if (node == nullptr) {
        return;
    }
    const int state = node->m_nLogSearchCheck;
    for (vnItemData* child : node->children()) {
        if (isChannelNode(child)) {
            child->m_nLogSearchCheck = state;
            auto* channel = static_cast<vnChannelData*>(child);
            // The list is adjusted along with each channel, so ticking a group gives the same list
            // as ticking its channels one by one, without repeats.
            if (state == Qt::Checked) {
                appendOnce(m_logSearchCheckList, channel);
            } else {
                m_logSearchCheckList.removeOne(channel);
            }
            announce(*this, child);
        } else if (isGroupNode(child)) {
            child->m_nLogSearchCheck = state;
            announce(*this, child);
            updateChildChkStateForLogSearch(child);
        }
    }
}

void vnTreeModel::updateParentChkStateForLogSearch(vnItemData* node)
{
    for (vnItemData* p = node; p != nullptr && p->m_nTreeItemType != vnItemData::kTypeTopGroup;
         p = parentNode(p)) {
        p->m_nLogSearchCheck = countedState(p, vnItemData::kRoleLogSearchCheck);
        announce(*this, p);
    }
}

void vnTreeModel::AllChannelCheck()
{
    // A copy: nothing here changes the map, but a view's slot might.
    const QMap<quint64, vnChannelData*> channels = m_channelMap;
    for (vnChannelData* channel : channels) {
        // Set directly as well, because a channel outside the tree has no valid index and setData
        // would refuse it; it gets its mark all the same.
        channel->m_nRightsCheck = Qt::Checked;
        setData(getModelIndex(channel), int(Qt::Checked), vnItemData::kRoleRightsCheck);
    }
}

void vnTreeModel::clearChkForLogSearch()
{
    const QList<vnChannelData*> channels = m_logSearchCheckList;
    for (vnChannelData* channel : channels) {
        // The channel is unticked before its parents are counted, since they read its state. The
        // list is walked as a copy and emptied at the end.
        channel->m_nLogSearchCheck = Qt::Unchecked;
        announce(*this, channel);
        updateParentChkStateForLogSearch(parentNode(channel));
    }
    m_logSearchCheckList.clear();
}

void vnTreeModel::resetPlaybackCheckLs()
{
    // Going through the list reaches the ticked channels without a walk over the whole map. No row
    // signals are sent, so the page has to refresh its view itself.
    for (vnChannelData* channel : qAsConst(m_pbCheckList)) {
        channel->m_nRemotePbCheck = Qt::Unchecked;
    }
    m_pbCheckList.clear();
}

void vnTreeModel::resetImagePlaybackCheckLs()
{
    // The picture page keeps no list of ticked channels, so the states in the map are the only
    // record, and they are what the two methods below read.
    for (vnChannelData* channel : qAsConst(m_channelMap)) {
        channel->m_nPicPbCheck = Qt::Unchecked;
    }
}

DeviceIteminfo* vnTreeModel::getSelPicDev() const
{
    for (vnChannelData* channel : qAsConst(m_channelMap)) {
        // The first ticked channel is enough to name the device, because setPicPbCheck leaves
        // ticks on one device only.
        if (channel->m_nPicPbCheck == Qt::Checked) return channel->getDevice();
    }
    return nullptr;
}

void vnTreeModel::getPicChNoList(QList<int>& out) const
{
    for (vnChannelData* channel : qAsConst(m_channelMap)) {
        if (channel->m_nPicPbCheck == Qt::Checked) out.append(int(channel->m_nChannelNo));
    }
}

// An entry of another device that shares the channel number is not the window's channel:
// taking it out would leave the window's own channel listed and drop a ticked one.
void vnTreeModel::removePbCkChannel(int deviceID, int chNo)
{
    // Removes one entry per call. With chNo -1 it is the first listed channel of the device. The
    // return right after the removal matters, as later positions in the copy would no longer fit
    // the list.
    const QList<vnChannelData*> entries = m_pbCheckList;
    for (int i = 0; i < entries.size(); ++i) {
        const vnChannelData* channel = entries.at(i);
        if (int(channel->m_nDeviceID) == deviceID && (chNo == -1 || int(channel->m_nChannelNo) == chNo)) {
            m_pbCheckList.removeAt(i);
            return;
        }
    }
}

void vnTreeModel::initTreeForRecordStategyIDs(QList<VNLocalRecordPlan*> plans)
{
    VNCurUserRight* rights = Model_ServiceLocator::getCurUserRight();
    {
        // The record worker reads the started flags and check marks under this lock.
        QMutexLocker lock(&LocalRecOperatModel::getLocalReModel()->m_mutex);
        for (const VNLocalRecordPlan* plan : plans) {
            if (plan == nullptr) continue;
            vnChannelData* ch = m_channelMap.value(plan->ChannelID, nullptr);
            if (ch == nullptr) continue;
            // Without the right the channel still belongs to its strategy, but is neither checked
            // nor started, so a user who has the right finds the membership unchanged.
            const bool allowed = rights == nullptr || rights->isPermissionChannelLocalRecordSchedule(ch);
            ch->m_nLocalRecordStrategy = int(plan->StrategyID);
            ch->m_localRecCheckState = plan->IsChecked && allowed ? 2 : 0;
            ch->m_localRecStarted = plan->IsStart && allowed;
        }
    }
    // Called after the block has released the lock and when the strategies and flags of all plans
    // are in place.
    LocalRecOperatModel::getLocalReModel()->Initdata();
    LocalRecShowModel::getRecShowModel()->Initdata();
}

namespace {

bool inStrategy(const vnChannelData* channel, quint64 strategyID)
{
    // The value -1 means no strategy and is tested first: converted to unsigned it would equal the
    // largest ID, and a channel without a strategy would pass as a member.
    return channel->m_nLocalRecordStrategy != -1 && quint64(qint64(channel->m_nLocalRecordStrategy)) == strategyID;
}

// The record worker reads a channel's strategy during its passes, under the channel model's
// lock; the engine's own calls take that lock themselves, so it is held only for the write.
void setStrategy(vnChannelData* channel, int strategy)
{
    QMutexLocker lock(&LocalRecOperatModel::getLocalReModel()->m_mutex);
    channel->m_nLocalRecordStrategy = strategy;
}

}  // namespace

void vnTreeModel::updateTreeForLocalRecordStategyID(quint64 strategyID)
{
    // The ticks of the whole tree are cleared first, since the page shows one strategy at a time.
    // Then each member is ticked through setData, which recounts the parents on its way up.
    // Channels outside the tree have no valid index and stay unticked.
    if (vnGroupData* top = topGroup()) {
        top->m_nLocalRecordCheck = Qt::Unchecked;
        updateChildChkStateForLocalRecord(top, false);
    }
    m_nCurLocalRecordStrategyID = strategyID;
    const QMap<quint64, vnChannelData*> channels = m_channelMap;
    for (vnChannelData* channel : channels) {
        if (inStrategy(channel, strategyID)) {
            setData(getModelIndex(channel), int(Qt::Checked), vnItemData::kRoleLocalRecordCheck);
        }
    }
}

void vnTreeModel::SaveCurRecordStategy(QList<quint64>& changedIDs, QMap<quint64, vnChannelData*>& savedChannels)
{
    VNCurUserRight* rights = Model_ServiceLocator::getCurUserRight();
    VNLocalRecordOperator* engine = VNLocalRecordOperator::getLocalRecOperator();
    const QMap<quint64, vnChannelData*> channels = m_channelMap;
    for (vnChannelData* channel : channels) {
        // With strategy 3 selected: a ticked channel without a strategy goes into savedChannels; a
        // ticked one that was in strategy 2 also goes into changedIDs; an unticked one that was in
        // 3 goes into changedIDs, loses its strategy and stops recording. Unticked channels of
        // other strategies are left alone.
        if (channel->m_nLocalRecordCheck == Qt::Checked) {
            if (channel->m_nLocalRecordStrategy != -1) {
                changedIDs.append(channel->m_nID);
            }
            savedChannels.insert(channel->m_nID, channel);
            // The row in the recording engine depends on the user's right, the membership set
            // below does not. The engine is called outside setStrategy, because it takes the same
            // lock itself.
            if (maySchedule(rights, channel)) {
                engine->InsertNewRow(channel, 10);
            }
            setStrategy(channel, int(m_nCurLocalRecordStrategyID));
        } else if (inStrategy(channel, m_nCurLocalRecordStrategyID)) {
            changedIDs.append(channel->m_nID);
            setStrategy(channel, -1);
            engine->stopRecordForDelChannel(channel);
        }
    }
}

void vnTreeModel::delTreeForLocalRecordStategyID(quint64 strategyID)
{
    VNLocalRecordOperator* engine = VNLocalRecordOperator::getLocalRecOperator();
    const QMap<quint64, vnChannelData*> channels = m_channelMap;
    for (vnChannelData* channel : channels) {
        if (inStrategy(channel, strategyID)) {
            // Recording is stopped while the channel still names its strategy, and the membership
            // is cleared afterwards. The ticks follow in one go from the top group.
            engine->stopRecordForDelChannel(channel);
            setStrategy(channel, -1);
        }
    }
    if (vnGroupData* top = topGroup()) {
        top->m_nLocalRecordCheck = Qt::Unchecked;
        updateChildChkStateForLocalRecord(top, false);
    }
}

void vnTreeModel::AddOrDelChnForPermission()
{
    VNCurUserRight* rights = Model_ServiceLocator::getCurUserRight();
    VNLocalRecordOperator* engine = VNLocalRecordOperator::getLocalRecOperator();
    const QMap<quint64, vnChannelData*> channels = m_channelMap;
    for (vnChannelData* channel : channels) {
        // The parents recount with the new user's rights.
        setData(getModelIndex(channel), channel->m_nLocalRecordCheck, vnItemData::kRoleLocalRecordCheck);
        // Channels that have no strategy, or that the new user may not schedule, take the other
        // branch and are stopped. Their strategy stays stored, so recording can return with a user
        // who has the right.
        if (channel->m_nLocalRecordStrategy != -1 && maySchedule(rights, channel)) {
            engine->InsertNewRow(channel, 10);
        } else {
            engine->stopRecordForDelChannel(channel);
        }
    }
}

void vnTreeModel::resetLocalPlaybackCheckLs()
{
    for (vnChannelData* channel : qAsConst(m_localPbCheckList)) {
        channel->m_nLocalPbCheck = Qt::Unchecked;
    }
    m_localPbCheckList.clear();
}

namespace {

// A face group's node from the device's JSON object: "Name" a text and "Id" a whole number.
// Objects of another shape come from a device and are left out.
vnChannelData* faceGroupNode(const DeviceIteminfo* device, qint64 key, const QJsonObject& group)
{
    const QJsonValue name = group.value(QStringLiteral("Name"));
    const QJsonValue id = group.value(QStringLiteral("Id"));
    const double number = id.toDouble(-1);
    // The order of the tests matters: a value that is no number becomes -1, the range is checked
    // next, and only then is the number converted, as converting a double outside the range of
    // qint64 is undefined. An Id of 12.5 fails the last test, because 12.5 differs from 12.
    if (!name.isString() || !id.isDouble() || number < 0 || number > double(std::numeric_limits<qint32>::max()) ||
        number != double(qint64(number))) {
        qWarning() << "tree: face group" << key << "of device" << device->ID << "without a name or a numeric id; left out";
        return nullptr;
    }
    auto* node = new vnChannelData(nullptr);
    node->m_nTreeItemType = vnItemData::kTypeFaceChannel;
    node->m_nDeviceID = device->ID;
    node->m_strName = name.toString();
    node->m_nChannelNo = quint64(number);
    node->m_bOnline = true;
    node->m_bFaceFlag = false;
    return node;
}

}  // namespace

void vnTreeModel::initFaceDevModel()
{
    VNEquipmentModel* devices = Model_ServiceLocator::getDevicesModel();
    if (devices == nullptr || m_root == nullptr) {
        return;
    }
    const QMap<quint64, DeviceIteminfo*> byId = devices->m_devMap;
    for (auto it = byId.constBegin(); it != byId.constEnd(); ++it) {
        DeviceIteminfo* device = it.value();
        // Devices without parameters or face support get no node, nor do those that already have
        // one, so repeated calls add just the missing devices.
        if (device == nullptr || device->m_paramWrap == nullptr || !device->m_paramWrap->isSupportFaceOperator() ||
            m_faceDevNodeMap.contains(it.key())) {
            continue;
        }
        auto* node = new vnGroupData(nullptr);
        node->m_nTreeItemType = vnItemData::kTypeFaceDevice;
        node->m_nID = it.key();
        node->m_nParentID = 0;
        node->m_strName = device->Name;
        node->m_bFaceDevice = true;
        node->m_nStatus = device->m_connState;
        m_faceDevNodeMap.insert(it.key(), node);
        addDeviceChild(node, nullptr);

        auto* snapped = new vnChannelData(nullptr);
        snapped->m_nTreeItemType = vnItemData::kTypeFaceChannel;
        snapped->m_nDeviceID = it.key();
        snapped->m_nChannelNo = 0;
        snapped->m_strName = QStringLiteral("Snapped faces");
        snapped->m_bOnline = true;
        // The flag tells this fixed entry from the device's face groups, which carry false. The
        // number alone would not do, as a face group may have the Id 0 too.
        snapped->m_bFaceFlag = true;
        QList<vnItemData*> children{snapped};
        m_faceChnList.append(snapped);
        for (auto group = device->m_faceGroups.constBegin(); group != device->m_faceGroups.constEnd(); ++group) {
            if (vnChannelData* child = faceGroupNode(device, group.key(), group.value())) {
                children.append(child);
                m_faceChnList.append(child);
            }
        }
        addDeviceChild(children, node);
    }
}

void vnTreeModel::delFaceDevModel()
{
    // Both containers are walked as copies because each deletion reaches dropNode, which takes the
    // node out of the originals. The channels go before their device nodes; the other way round
    // the device would delete them first and leave the list copy dangling.
    const QList<vnChannelData*> channels = m_faceChnList;
    for (vnChannelData* channel : channels) {
        if (qobject_cast<vnItemData*>(channel->parent()) != nullptr) {
            delChild(channel, true);
        } else {
            delete channel;
        }
    }
    const QMap<quint64, vnGroupData*> devices = m_faceDevNodeMap;
    for (vnGroupData* node : devices) {
        delChild(node, false);
        delete node;
    }
    m_faceChnList.clear();
    m_faceDevNodeMap.clear();
}

void vnTreeModel::updateItemChildChkStateForFD(vnItemData* node, int role)
{
    if (node == nullptr) {
        return;
    }
    const bool face = role == vnItemData::kRoleFaceCheck;
    int vnItemData::*field = face ? &vnItemData::m_nFaceCheck : &vnItemData::m_nHVCheck;
    QList<vnChannelData*>& list = face ? m_faceCheckList : m_hvCheckList;
    // Only the first channel's device is ticked: a group shows one device on these pages.
    bool haveReference = false;
    bool referenceFound = false;
    quint64 reference = 0;
    for (vnItemData* child : node->children()) {
        if (!isChannelNode(child)) {
            continue;
        }
        auto* channel = static_cast<vnChannelData*>(child);
        bool hasDevice = false;
        const quint64 deviceID = deviceIdOf(channel, &hasDevice);
        // The first channel sets the reference. With children of devices 4, 4 and 7, the first two
        // follow the group's state and the third keeps its own. If the first channel has no
        // device, no child is changed.
        if (!haveReference) {
            haveReference = true;
            referenceFound = hasDevice;
            reference = deviceID;
        }
        if (!referenceFound || !hasDevice || deviceID != reference) {
            continue;
        }
        if (node->*field == Qt::Checked) {
            channel->*field = Qt::Checked;
            appendOnce(list, channel);
        } else {
            channel->*field = Qt::Unchecked;
            list.removeOne(channel);
        }
        announce(*this, channel);
    }
}

void vnTreeModel::updateItemParentChkStateForFD(vnItemData* parent, int role)
{
    if (parent == nullptr || parent == m_root) {
        return;
    }
    int vnItemData::*field = role == vnItemData::kRoleFaceCheck ? &vnItemData::m_nFaceCheck : &vnItemData::m_nHVCheck;
    // Partly checked children count as unchecked here.
    int full = 0;
    for (vnItemData* child : parent->children()) {
        if (child->*field == Qt::Checked) ++full;
    }
    // Stops at this one parent and does not climb further. With two of three children checked it
    // is partly checked; a parent whose children are all partly checked counts as unchecked.
    parent->*field = full == 0 ? Qt::Unchecked : (full < parent->childCount() ? Qt::PartiallyChecked : Qt::Checked);
    announce(*this, parent);
}

namespace {

// The child step of the one-device pages: the channels below take the node's state, and those
// of the first channel's device end up checked or unchecked.
void oneDeviceChildStep(vnTreeModel& model, vnItemData* node, quint16 vnItemData::*field, bool ownRole)
{
    if (node == nullptr) {
        return;
    }
    // Two passes: the first hands the node's state to the channels as it is, the second settles it
    // for the reference device. If the node is partly checked, those channels briefly hold that
    // state and end up unchecked, since a channel is either ticked or not.
    QList<vnChannelData*> channels;
    for (vnItemData* child : node->children()) {
        if (isChannelNode(child)) {
            child->*field = node->*field;
            channels.append(static_cast<vnChannelData*>(child));
        }
    }
    if (channels.isEmpty()) {
        return;
    }
    bool referenceFound = false;
    const quint64 reference = deviceIdOf(channels.first(), &referenceFound);
    for (vnChannelData* channel : qAsConst(channels)) {
        bool hasDevice = false;
        const quint64 deviceID = deviceIdOf(channel, &hasDevice);
        if (ownRole && referenceFound && hasDevice && deviceID == reference) {
            channel->*field = node->*field == Qt::Checked ? Qt::Checked : Qt::Unchecked;
        }
        announce(model, channel);
    }
}

void oneDeviceParentStep(vnTreeModel& model, vnItemData* parent, quint16 vnItemData::*field)
{
    if (parent == nullptr || parent == model.getRoot()) {
        return;
    }
    // The count rule, read straight from the field: every group is recounted at each tick.
    int full = 0;
    int partial = 0;
    const QList<vnItemData*>& children = parent->children();
    for (const vnItemData* child : children) {
        const quint16 state = child->*field;
        // A comparison adds 1 when it is true and 0 otherwise.
        full += state == Qt::Checked;
        partial += state == Qt::PartiallyChecked;
    }
    parent->*field = full == 0 && partial == 0 ? Qt::Unchecked
                     : full < children.size()  ? Qt::PartiallyChecked
                                               : Qt::Checked;
    announce(model, parent);
}

// Gives the node's state to its whole subtree and keeps the list: checked channels in it,
// every other channel out. Nothing is announced.
template <typename Field>
void spreadSilently(vnItemData* node, Field vnItemData::*field, QList<vnChannelData*>& list)
{
    if (node == nullptr) {
        return;
    }
    // A template because the fields differ in width: the face states are int, the attendance state
    // is quint16. The node's own state is read but not changed, so callers set it first.
    for (vnItemData* child : node->children()) {
        if (isGroupNode(child)) {
            child->*field = node->*field;
            spreadSilently(child, field, list);
        } else if (isChannelNode(child)) {
            child->*field = node->*field;
            auto* channel = static_cast<vnChannelData*>(child);
            if (channel->*field == Qt::Checked) {
                appendOnce(list, channel);
            } else {
                list.removeOne(channel);
            }
        }
    }
}

}  // namespace

void vnTreeModel::updateChildChkStateForAttendance(vnItemData* node, int role)
{
    oneDeviceChildStep(*this, node, &vnItemData::m_nAttendanceCheck, role == vnItemData::kRoleAttendanceCheck);
}

void vnTreeModel::updateParentChkStateForAttendance(vnItemData* parent)
{
    oneDeviceParentStep(*this, parent, &vnItemData::m_nAttendanceCheck);
}

void vnTreeModel::updateChildChkStateForRepeatVisitors(vnItemData* node, int role)
{
    oneDeviceChildStep(*this, node, &vnItemData::m_nRepeatVisitorsCheck, role == vnItemData::kRoleRepeatVisitorsCheck);
}

void vnTreeModel::updateParentChkStateForRepeatVisitors(vnItemData* parent)
{
    oneDeviceParentStep(*this, parent, &vnItemData::m_nRepeatVisitorsCheck);
}

void vnTreeModel::updateChildChkStateForFace(vnItemData* node, bool isFace)
{
    if (isFace) {
        spreadSilently(node, &vnItemData::m_nFaceCheck, m_faceCheckList);
    } else {
        spreadSilently(node, &vnItemData::m_nHVCheck, m_hvCheckList);
    }
}

void vnTreeModel::ClearTreeForFaceOrVehicle(bool isFace)
{
    // Before the tree is built there is no top group, and the called method ignores the null.
    updateTreeForface(topGroup(), isFace);
}

void vnTreeModel::updateTreeForface(vnItemData* node, bool isFace)
{
    if (node == nullptr) {
        return;
    }
    (isFace ? node->m_nFaceCheck : node->m_nHVCheck) = Qt::Unchecked;
    if (isChannelNode(node)) {
        // A channel of its own leaves the list with its tick.
        (isFace ? m_faceCheckList : m_hvCheckList).removeOne(static_cast<vnChannelData*>(node));
    }
    // The node now carries the unchecked state, so the spread clears its whole subtree and empties
    // the list of the channels in it.
    updateChildChkStateForFace(node, isFace);
}

void vnTreeModel::DelFaceIDAndHVCheckLs(vnChannelData* ch)
{
    // Called for a channel that is about to be deleted. The lists of the other pages lose it when
    // the node dies, through dropNode.
    m_faceCheckList.removeOne(ch);
    m_hvCheckList.removeOne(ch);
    m_logSearchCheckList.removeOne(ch);
}

void vnTreeModel::updataAttendanceState(vnItemData* node)
{
    spreadSilently(node, &vnItemData::m_nAttendanceCheck, m_attendanceCheckList);
}

void vnTreeModel::clearChkForAttendance()
{
    if (vnGroupData* top = topGroup()) {
        // Clearing the top group and spreading its state reaches the channels and groups of the
        // tree and takes them off the list, without announcing rows.
        top->m_nAttendanceCheck = Qt::Unchecked;
        updataAttendanceState(top);
    }
}

void vnTreeModel::clearChkForRepeatVisitors()
{
    const QList<vnChannelData*> channels = m_repeatVisitorsCheckList;
    for (vnChannelData* channel : channels) {
        // Only the listed channels are visited. The parent is counted after its channel was
        // cleared, so with the last ticked channel of a group the group becomes unchecked as well.
        channel->m_nRepeatVisitorsCheck = Qt::Unchecked;
        updateParentChkStateForRepeatVisitors(parentNode(channel));
    }
    m_repeatVisitorsCheckList.clear();
}

void vnTreeModel::removeRepeatvisitorsChForDev(quint64 deviceID)
{
    const QList<vnChannelData*> channels = m_repeatVisitorsCheckList;
    for (vnChannelData* channel : channels) {
        DeviceIteminfo* device = channel->getDevice();
        // A channel is recognised by the device it finds at this moment, so this has to be called
        // while the device is still known; without a device the channel stays in the list.
        if (device != nullptr && device->ID == deviceID) {
            m_repeatVisitorsCheckList.removeOne(channel);
        }
    }
}
