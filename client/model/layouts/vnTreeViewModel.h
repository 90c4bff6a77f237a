#pragma once

#include <QAbstractItemModel>
#include <QList>
#include <QPixmap>

#include "TreeNameInfo.h"
#include "VNTreeViewTable.h"

class vnTreeItem;

// The one-column model of the live page's view tree, loaded whole when it is made. It owns
// every node: shown nodes through its invisible root, the others (rows whose parent is
// missing or loops back to themselves, nodes taken off the tree) itself. It also keeps the
// names of all nodes, which the editors check new names against. GUI thread only.
class vnTreeViewModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    enum TreeOp { kOpAdded = 0, kOpChanged = 1, kOpDeleted = 2 };

    // Loads the tree from the database.
    explicit vnTreeViewModel(QObject* parent = nullptr);
    // Builds the tree from nodes already made (with their channels), taking them over.
    explicit vnTreeViewModel(const QList<vnTreeItem*>& nodes, QObject* parent = nullptr);
    ~vnTreeViewModel() override;

    // Brings the shown tree in line after the caller changed it: op 0 item was added under
    // the node with its parent ID, 1 item's fields changed, 2 item was deleted.
    void updateTree(vnTreeItem* item, int op);
    // Removes the name records whose parent ID is groupId.
    void delgrouplist(qint64 groupId);
    // Removes the name records with that parent ID and name.
    void delname(qint64 parentId, const QString& name);
    // Appends a name record.
    void addname(qint64 parentId, const QString& name);
    TreeNameList& nameList() { return m_nameList; }
    const QList<vnTreeItem*>& itemList() const { return m_items; }
    vnTreeItem* rootItem() const { return m_pRoot; }
    // The node an index carries; the root for an invalid index.
    vnTreeItem* itemFromIndex(const QModelIndex& index) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    static constexpr int kIconWidth = 20;

private:
    void build();
    void setChannel();
    void setNameList();
    void setupmodeldata();
    // Appends node under parent unless that would put it under itself or its own
    // descendant: ownership stays a tree whatever the stored parent IDs say.
    static bool attach(vnTreeItem* parent, vnTreeItem* node);

    TreeNameList m_nameList;
    QList<vnTreeItem*> m_items;
    VNTreeViewTable m_table;
    vnTreeItem* m_pRoot;
    mutable QPixmap m_groupIcon;
    mutable QPixmap m_viewIcon;
};
