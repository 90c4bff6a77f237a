#pragma once

#include <QList>
#include <QTreeView>

class QSortFilterProxyModel;
class vnChannelData;
class vnItemData;

// The group page's tree of groups: clicking a group lists every channel below it, and the
// (hidden) group buttons delete the current group with everything below it.
class vnDevTreeView : public QTreeView
{
    Q_OBJECT
public:
    explicit vnDevTreeView(QWidget* parent = nullptr);
    void setProxyModel(QSortFilterProxyModel* proxy) { m_pProxy = proxy; }
    // The tree-model node of the current item, or null.
    vnItemData* currentNode() const;

    QList<vnChannelData*> m_channels;

signals:
    void showAllchannel(QList<vnChannelData*> channels);
    void dragInModReq(QModelIndex source, QModelIndex target);

public slots:
    void clickTreeitem(const QModelIndex& index);
    void delCurGroup();

private:
    // Removes the node and everything below it, deepest first, from the tree and the database.
    void removeNode(vnItemData* node);

    QSortFilterProxyModel* m_pProxy = nullptr;
};
