/*
 * Filters and sorts the device tree for one page, with a visibility decision stored per node.
 * update() empties that store, walks the service's group model from its root through
 * updateCompare, and then makes Qt ask filterAcceptsRow again, which reads the stored answers.
 * Nodes are keyed by address, so the nodeDestroyed connection has to be in place before the store
 * is filled. data() and lessThan() adjust the texts and the order of the rows that remain.
 */
#include "vnTreeModelProxy.h"

#include "Model_ServiceLocator.h"
#include "vnItemData.h"
#include "vnTreeModel.h"

#include <QDateTime>
#include <QDebug>

vnTreeModelProxy::vnTreeModelProxy(bool showGroupTip, QObject* parent)
    : QSortFilterProxyModel(parent)
    , m_regExp(filterRegExp())
    , m_bShowGroupTip(showGroupTip)
{
    // Source changes refilter and re-sort rows without a call to update(); rows added that way are
    // not in the cache yet.
    setDynamicSortFilter(true);
}

void vnTreeModelProxy::setRexType(rexType type)
{
    m_rexType = type;
}

void vnTreeModelProxy::setRegExp(const QRegExp& rx)
{
    m_regExp = rx;
}

bool vnTreeModelProxy::isCached(const vnItemData* node) const
{
    return m_compareCache.contains(const_cast<vnItemData*>(node));
}

void vnTreeModelProxy::setSourceModel(QAbstractItemModel* model)
{
    QSortFilterProxyModel::setSourceModel(model);
    watchModel(qobject_cast<vnTreeModel*>(model));
}

void vnTreeModelProxy::watchModel(vnTreeModel* model)
{
    if (model != nullptr) {
        // setSourceModel and each update() come through here, often with the same model.
        // UniqueConnection keeps repeated calls from stacking connections.
        connect(model, &vnTreeModel::nodeDestroyed, this, &vnTreeModelProxy::dropNode,
                Qt::UniqueConnection);
    }
}

void vnTreeModelProxy::dropNode(vnItemData* node)
{
    // The pointer serves only as a key and is not dereferenced, since the node is being destroyed.
    m_compareCache.remove(node);
}

void vnTreeModelProxy::update()
{
    m_compareCache.clear();
    vnTreeModel* model = Model_ServiceLocator::getGroupModel();
    // The cache is filled from the service's model, which need not be this proxy's source.
    watchModel(model);
    if (model != nullptr && model->getRoot() != nullptr) {
        updateCompare(model->getRoot());
    }
    invalidateFilter();
}

bool vnTreeModelProxy::updateCompare(vnItemData* node)
{
    if (node == nullptr) {
        return false;
    }
    bool anyChild = false;
    const int count = node->childCount();
    for (int i = 0; i < count; ++i) {
        // Every child is visited, also after a match, so that each one is cached.
        if (updateCompare(node->childAt(i))) {
            anyChild = true;
        }
    }
    bool visible = false;
    if (anyChild) {
        visible = true;
        qDebug() << "111 ModelBaseProxy::updateCompare" << node << "true" << node->itemName();
    } else {
        visible = node->compare(m_regExp, m_rexType);
        qDebug() << "000 ModelBaseProxy::updateCompare" << node << (visible ? "true" : "false")
                 << node->itemName();
    }
    // For a group with two devices of which one matches, the devices are stored as true and false
    // and the group as true, without its own compare() being asked.
    m_compareCache.insert(node, visible);
    return visible;
}

vnItemData* vnTreeModelProxy::nodeOf(const QModelIndex& sourceIndex) const
{
    // Only the tree model's indexes carry nodes; any other model's pointers mean nothing here.
    const auto* model = qobject_cast<const vnTreeModel*>(sourceIndex.model());
    if (model == nullptr || !sourceIndex.isValid()) {
        return nullptr;
    }
    return static_cast<vnItemData*>(sourceIndex.internalPointer());
}

bool vnTreeModelProxy::filterAcceptsRow(int row, const QModelIndex& parent) const
{
    if (sourceModel() == nullptr) {
        return false;
    }
    vnItemData* node = nodeOf(sourceModel()->index(row, 0, parent));
    if (node == nullptr) {
        return false;
    }
    const auto cached = m_compareCache.constFind(node);
    if (cached != m_compareCache.constEnd()) {
        return cached.value();
    }
    // A node not cached is judged by its own compare() alone, so a match among its descendants
    // does not show it until the next update().
    return node->compare(m_regExp, m_rexType);
}

QVariant vnTreeModelProxy::data(const QModelIndex& index, int role) const
{
    // With the flag off, a group row shows its bare item name and an empty tool tip instead of the
    // source model's texts.
    if (!m_bShowGroupTip && index.isValid() && (role == Qt::ToolTipRole || role == Qt::DisplayRole)) {
        vnItemData* node = nodeOf(mapToSource(index));
        if (node != nullptr && node->getTreeItemType() == vnItemData::kTypeGroup) {
            return role == Qt::ToolTipRole ? QVariant(QString()) : QVariant(node->itemName());
        }
    }
    return QSortFilterProxyModel::data(index, role);
}

bool vnTreeModelProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const QVariant l = sourceModel()->data(left, Qt::DisplayRole);
    const QVariant r = sourceModel()->data(right, Qt::DisplayRole);
    // Only the left value's type picks the comparison. In an ascending sort, dates run from early
    // to late, but texts run backwards: "B" comes before "A".
    if (l.type() == QVariant::DateTime) {
        return l.toDateTime() < r.toDateTime();
    }
    // The group page's order: the left row first when its text is the greater one.
    return QString::compare(l.toString(), r.toString(), Qt::CaseSensitive) > 0;
}
