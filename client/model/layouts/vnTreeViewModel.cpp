/*
 * Turns a flat list of nodes into a tree under an invisible root and answers Qt's model calls from
 * it. Both constructors end in build, which first drops null and repeated nodes, then records
 * names, then links nodes to their parents; the loading constructor fills m_items and the channels
 * before that. An index made here carries its node as internal pointer, so lookups go straight to
 * the node. Nodes stay in m_items even when they are off the tree, and the destructor relies on
 * that to find them.
 */
#include "vnTreeViewModel.h"

#include <QSet>

#include "ResFun.h"
#include "vnTreeItem.h"

namespace {

QPixmap treeIcon(const char* name)
{
    const QPixmap picture(ResFun::GetPngResUrlByName(QString::fromLatin1(name), true));
    // A null picture is handed back unscaled, since Qt warns when asked to scale one; data then
    // sees a null icon and tries the load again at the next request.
    return picture.isNull() ? picture : picture.scaledToWidth(vnTreeViewModel::kIconWidth, Qt::FastTransformation);
}

}  // namespace

vnTreeViewModel::vnTreeViewModel(QObject* parent) : QAbstractItemModel(parent), m_table(this), m_pRoot(new vnTreeItem)
{
    m_items = m_table.getTreegroup();
    setChannel();
    build();
}

vnTreeViewModel::vnTreeViewModel(const QList<vnTreeItem*>& nodes, QObject* parent)
    : QAbstractItemModel(parent), m_items(nodes), m_table(this), m_pRoot(new vnTreeItem)
{
    build();
}

vnTreeViewModel::~vnTreeViewModel()
{
    // Nodes off the shown tree head subtrees of their own; the root takes the rest. The heads
    // are all found before any goes, since deleting one deletes listed nodes below it.
    QList<vnTreeItem*> heads;
    for (vnTreeItem* node : qAsConst(m_items)) {
        if (node->parentItem() == nullptr) {
            heads.append(node);
        }
    }
    qDeleteAll(heads);
    delete m_pRoot;
}

void vnTreeViewModel::build()
{
    // A node listed twice would be owned twice.
    QSet<vnTreeItem*> seen;
    QList<vnTreeItem*> unique;
    for (vnTreeItem* node : qAsConst(m_items)) {
        if (node != nullptr && !seen.contains(node)) {
            seen.insert(node);
            unique.append(node);
        }
    }
    m_items = unique;
    setNameList();
    setupmodeldata();
}

void vnTreeViewModel::setChannel()
{
    // One read for all nodes: a read per node costs a round trip to the database thread each.
    VNTreeViewTable::ChannelsByNode chs;
    m_table.getAllTreeViewChs(chs);
    for (vnTreeItem* node : qAsConst(m_items)) {
        node->m_chMap = chs.value(node->m_nID);
    }
}

void vnTreeViewModel::setNameList()
{
    for (vnTreeItem* node : qAsConst(m_items)) {
        addname(node->m_nParentID, node->m_strName);
    }
}

// The first of several nodes with the same ID wins as parent. Building the hash in a pass of its
// own lets a child stand before its parent in the list. A node whose parent ID matches nothing
// stays unattached.
void vnTreeViewModel::setupmodeldata()
{
    QHash<qint64, vnTreeItem*> firstById;
    for (vnTreeItem* node : qAsConst(m_items)) {
        if (!firstById.contains(node->m_nID)) {
            firstById.insert(node->m_nID, node);
        }
    }
    for (vnTreeItem* node : qAsConst(m_items)) {
        if (node->m_nParentID == 0) {
            m_pRoot->appendChild(node);
        } else if (vnTreeItem* parent = firstById.value(node->m_nParentID)) {
            // With node 1 naming parent 2 and node 2 naming parent 1, node 1 goes under 2, then
            // attach refuses 2 under 1; the pair stays off the root, headed by node 2.
            attach(parent, node);
        }
    }
}

bool vnTreeViewModel::attach(vnTreeItem* parent, vnTreeItem* node)
{
    // A node that already has a parent keeps it, so attach cannot put one node into two child
    // lists.
    if (node->parentItem() != nullptr || parent->hasAncestorOrSelf(node)) {
        return false;
    }
    parent->appendChild(node);
    return true;
}

// Works inside a full model reset, so indexes held by views become invalid. A changed item needs
// nothing but the reset, because data reads the node's fields directly. Name records are left
// alone and have to be changed separately.
void vnTreeViewModel::updateTree(vnTreeItem* item, int op)
{
    if (item == nullptr) {
        return;
    }
    beginResetModel();
    if (op == kOpAdded) {
        for (vnTreeItem* node : qAsConst(m_items)) {
            // An item the caller has already placed is refused by attach and keeps its place.
            if (node->m_nID == item->m_nParentID && attach(node, item)) {
                break;
            }
        }
        // Listed even when no parent took it, so the model still owns it.
        if (!m_items.contains(item)) {
            m_items.append(item);
        }
    } else if (op == kOpDeleted) {
        for (vnTreeItem* node : qAsConst(m_items)) {
            if (node->m_nID == item->m_nID && node->parentItem() != nullptr) {
                // The node is not destroyed here: it stays in m_items without a parent item, so
                // the destructor later finds it as a head and frees it.
                node->parentItem()->killChild(item);
            }
        }
    }
    endResetModel();
}

void vnTreeViewModel::delgrouplist(qint64 groupId)
{
    m_nameList.erase(std::remove_if(m_nameList.begin(), m_nameList.end(),
                                    [groupId](const QSharedPointer<TreeNameInfo>& r) { return r->m_nParentID == groupId; }),
                     m_nameList.end());
}

// Equal records go together: if two nodes named "Gate" have parent 3, one call with 3 and "Gate"
// drops both records.
void vnTreeViewModel::delname(qint64 parentId, const QString& name)
{
    m_nameList.erase(std::remove_if(m_nameList.begin(), m_nameList.end(),
                                    [&](const QSharedPointer<TreeNameInfo>& r) {
                                        return r->m_nParentID == parentId && r->m_strName == name;
                                    }),
                     m_nameList.end());
}

void vnTreeViewModel::addname(qint64 parentId, const QString& name)
{
    m_nameList.append(QSharedPointer<TreeNameInfo>::create(TreeNameInfo{name, parentId}));
}

vnTreeItem* vnTreeViewModel::itemFromIndex(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<vnTreeItem*>(index.internalPointer()) : m_pRoot;
}

QModelIndex vnTreeViewModel::index(int row, int column, const QModelIndex& parent) const
{
    if (!hasIndex(row, column, parent)) {
        return QModelIndex();
    }
    vnTreeItem* child = itemFromIndex(parent)->child(row);
    return child != nullptr ? createIndex(row, column, child) : QModelIndex();
}

QModelIndex vnTreeViewModel::parent(const QModelIndex& index) const
{
    if (!index.isValid()) {
        return QModelIndex();
    }
    vnTreeItem* parentItem = itemFromIndex(index)->parentItem();
    // Children of the root are the top-level rows, for which Qt expects an invalid parent; the
    // root itself never gets an index.
    if (parentItem == nullptr || parentItem == m_pRoot) {
        return QModelIndex();
    }
    return createIndex(parentItem->row(), 0, parentItem);
}

int vnTreeViewModel::rowCount(const QModelIndex& parent) const
{
    // By Qt's convention only column 0 has children.
    if (parent.column() > 0) {
        return 0;
    }
    return itemFromIndex(parent)->childCount();
}

int vnTreeViewModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant vnTreeViewModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) {
        return QVariant();
    }
    const vnTreeItem* node = itemFromIndex(index);
    if (role == Qt::DisplayRole) {
        return node->m_strName;
    }
    if (role == Qt::DecorationRole) {
        // The reference selects the cache for the node's type, so a picture is loaded on first use
        // and then shared by the nodes of that type.
        QPixmap& icon = node->m_nType == vnTreeItem::kTypeGroup ? m_groupIcon : m_viewIcon;
        if (icon.isNull()) {
            icon = treeIcon(node->m_nType == vnTreeItem::kTypeGroup ? "model/grp_online" : "model/ch_online");
        }
        return icon;
    }
    return QVariant();
}

QVariant vnTreeViewModel::headerData(int, Qt::Orientation, int) const
{
    return QVariant();
}

Qt::ItemFlags vnTreeViewModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}
