/*
 * Links view-tree nodes through m_children and m_pParentItem, with each node deleting its
 * children. A child deleted on its own would stay in its parent's list, so detach it with
 * killChild first.
 */
#include "vnTreeItem.h"

vnTreeItem::vnTreeItem(QObject*) : QObject(nullptr) {}

vnTreeItem::~vnTreeItem()
{
    qDeleteAll(m_children);
}

void vnTreeItem::appendChild(vnTreeItem* node)
{
    m_children.append(node);
    node->m_pParentItem = this;
}

vnTreeItem* vnTreeItem::child(int row) const
{
    return row >= 0 && row < m_children.size() ? m_children.at(row) : nullptr;
}

int vnTreeItem::childCount() const
{
    return m_children.size();
}

void vnTreeItem::killChild(vnTreeItem* node)
{
    if (node == nullptr) {
        return;
    }
    const qint64 id = node->m_nID;
    // Runs backwards because takeAt shifts the later entries down. Matching is by ID, not by
    // pointer, and the detached nodes are not deleted.
    for (int i = m_children.size() - 1; i >= 0; --i) {
        if (m_children.at(i)->m_nID == id) {
            m_children.takeAt(i)->m_pParentItem = nullptr;
        }
    }
}

int vnTreeItem::row() const
{
    return m_pParentItem == nullptr ? 0 : m_pParentItem->m_children.indexOf(const_cast<vnTreeItem*>(this));
}

bool vnTreeItem::hasAncestorOrSelf(const vnTreeItem* node) const
{
    for (const vnTreeItem* it = this; it != nullptr; it = it->m_pParentItem) {
        if (it == node) {
            return true;
        }
    }
    return false;
}
