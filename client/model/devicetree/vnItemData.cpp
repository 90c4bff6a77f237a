/*
 * Keeps a node's place in the tree: an ordered child list beside the QObject parent link, which
 * owns the children. The adding methods go through adopt(), which sets that link and connects
 * infoUpdated(), so an updateInfo() call travels down the subtree. The removing methods differ in
 * what becomes of the child: it is just unlisted, deleted, or released from its parent. The icon,
 * colour, name and filter methods here are fallbacks for node classes that do not override them.
 */
#include "vnItemData.h"

#include "Model_ServiceLocator.h"
#include "VNAppSettings.h"
#include "vnTreeModel.h"

vnItemData::vnItemData(QObject* parent) : QObject(parent) {}

vnItemData::~vnItemData()
{
    // A node deleted on its own, not through its parent, must not stay in the parent's list.
    // While the parent itself is being destroyed it is no longer a vnItemData, and its list
    // is gone already.
    if (auto* parentNode = qobject_cast<vnItemData*>(parent())) {
        parentNode->m_children.removeAll(this);
    }
    vnTreeModel::onNodeDestroyed(this);
}

// setParent() does not take the child off a former parent's m_children, so it must be removed
// there before it is added here.
void vnItemData::adopt(vnItemData* child)
{
    child->setParent(this);
    connect(this, SIGNAL(infoUpdated()), child, SLOT(updateInfo()));
}

void vnItemData::appendChild(vnItemData* child)
{
    if (!child) {
        return;
    }
    m_children.append(child);
    adopt(child);
}

void vnItemData::insertChild(vnItemData* child, int pos)
{
    if (!child) {
        return;
    }
    // A position out of range is clamped: with 3 children, -1 inserts at 0 and 9 at 3, the end.
    m_children.insert(qBound(0, pos, m_children.size()), child);
    adopt(child);
}

void vnItemData::insertChild(QList<vnItemData*> children)
{
    // Nulls are dropped because loops such as the one in getChilByID() use each child without a
    // test.
    children.removeAll(nullptr);
    m_children.append(children);
    for (vnItemData* child : qAsConst(children)) {
        adopt(child);
    }
}

// Just unlists the child: this node stays its QObject parent and still deletes it when destroyed.
// removeAt() does the same.
bool vnItemData::removeOne(vnItemData* child)
{
    return m_children.removeOne(child);
}

bool vnItemData::removeAt(int i)
{
    if (i < 0 || i >= m_children.size()) {
        return false;
    }
    m_children.removeAt(i);
    return true;
}

void vnItemData::deleteAt(int i)
{
    if (i < 0 || i >= m_children.size()) {
        return;
    }
    // takeAt() unlists the child before its destructor looks for itself in this list.
    delete m_children.takeAt(i);
}

QIcon vnItemData::icon(int role)
{
    Q_UNUSED(role);
    return QIcon();
}

QColor vnItemData::textColor(const char* normal)
{
    VNAppSettings* settings = Model_ServiceLocator::getSettings();
    if (settings && settings->m_bLightTreeText) {
        return QColor(QStringLiteral("#FFFFFF"));
    }
    return QColor(QLatin1String(normal));
}

QColor vnItemData::color()
{
    return textColor("#2d3e50");
}

QString vnItemData::itemName()
{
    return m_strName;
}

bool vnItemData::compare(const QRegExp& rx, int mode)
{
    Q_UNUSED(rx);
    Q_UNUSED(mode);
    return true;
}

void vnItemData::setChildModelIndex(int i, QModelIndex index)
{
    if (i >= 0 && i < m_children.size()) {
        m_children.at(i)->setModelIndex(index);
    }
}

vnItemData* vnItemData::childAt(int i) const
{
    return (i >= 0 && i < m_children.size()) ? m_children.at(i) : nullptr;
}

void vnItemData::removeLastChild()
{
    if (m_children.isEmpty()) {
        return;
    }
    vnItemData* child = m_children.takeLast();
    // Without a parent the child is no longer deleted with this node.
    child->setParent(nullptr);
}

vnItemData* vnItemData::getChilByID(quint64 id) const
{
    for (vnItemData* child : m_children) {
        if (child->m_nID == id) {
            return child;
        }
    }
    return nullptr;
}

// Keeps siblings of one type sorted, channels by m_nSortKey and other types by name. The strict
// comparison puts a child with an equal key after those already there.
int vnItemData::searchInsertPos(vnItemData* child) const
{
    const int n = m_children.size();
    if (n == 0 || !child) {
        return n;
    }
    const int type = child->m_nTreeItemType;
    const QString name = child->itemName();
    int others = 0;
    for (int pos = 0; pos < n; ++pos) {
        vnItemData* sibling = m_children.at(pos);
        if (sibling->m_nTreeItemType != type) {
            ++others;
            continue;
        }
        if (type == kTypeChannel) {
            if (child->m_nSortKey < sibling->m_nSortKey) {
                return pos;
            }
        } else if (name < sibling->itemName()) {
            return pos;
        }
    }
    if (m_children.last()->m_nTreeItemType == type) {
        return n;
    }
    // The end of this type's block when that block comes first: for groups A and C followed by one
    // channel, a new group D gets 3 - 1 = 2, right behind C. If no sibling has the type, the
    // result is 0.
    return n - others;
}

void vnItemData::updateInfo()
{
    // Emitted first, so with direct connections the children refresh their rows before this node
    // does.
    emit infoUpdated();
    updateMode();
}

void vnItemData::updateMode(QVector<int> roles)
{
    Q_UNUSED(roles);
    updateMode();
}

void vnItemData::updateMode()
{
    // The model checks the stored index against the node's current row first.
    if (vnTreeModel* model = Model_ServiceLocator::getGroupModel()) {
        model->updateItemIcon(this);
    }
}
