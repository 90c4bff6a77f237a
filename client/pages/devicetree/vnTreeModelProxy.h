#pragma once

#include <QMap>
#include <QRegExp>
#include <QSortFilterProxyModel>

#include "TreeFilterMode.h"

class vnItemData;
class vnTreeModel;

// One page's view of the one device tree: the page picks a filter mode (and, where it
// searches, an expression) and the nodes' own compare() decides which rows show. After
// update() the decision is cached for the whole tree so that a group stays visible when any
// descendant matches. Owned by its page; GUI thread only.
class vnTreeModelProxy : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    // The filter mode handed to vnItemData::compare() (TreeFilterMode values).
    using rexType = int;

    explicit vnTreeModelProxy(bool showGroupTip, QObject* parent = nullptr);

    // Both take effect at the next filtering (setRexType) or the next update() (setRegExp);
    // neither refilters by itself.
    void setRexType(rexType type);
    void setRegExp(const QRegExp& rx);

    // Rebuilds the visibility cache from the tree model's root, then refilters.
    void update();
    // Visibility of the node: true when any child is visible, else the node's own compare();
    // every node of the subtree is cached.
    bool updateCompare(vnItemData* node);

    // Whether the visibility cache holds the node; deleted nodes never stay in it.
    bool isCached(const vnItemData* node) const;

    QVariant data(const QModelIndex& index, int role) const override;
    void setSourceModel(QAbstractItemModel* model) override;

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private slots:
    // A node leaving the tree leaves the cache: a later node at the same address must not
    // inherit its visibility.
    void dropNode(vnItemData* node);

private:
    void watchModel(vnTreeModel* model);
    vnItemData* nodeOf(const QModelIndex& sourceIndex) const;

    QRegExp m_regExp;
    rexType m_rexType = TreeFilterMode::kGroupsOnly;
    QMap<vnItemData*, bool> m_compareCache;
    bool m_bShowGroupTip;
};
