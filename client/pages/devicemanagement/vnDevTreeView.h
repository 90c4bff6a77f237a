#pragma once

#include <QList>
#include <QTreeView>

class QMimeData;
class QSortFilterProxyModel;
class vnChannelData;
class vnItemData;

// The group page's tree of groups: clicking a group lists every channel below it, the
// (hidden) group buttons delete the current group with everything below it, and a channel
// row dropped from the channel table onto another group asks the tree model to move it.
class vnDevTreeView : public QTreeView
{
    Q_OBJECT
public:
    explicit vnDevTreeView(QWidget* parent = nullptr);
    void setProxyModel(QSortFilterProxyModel* proxy) { m_pProxy = proxy; }
    // The tree-model node of the current item, or null.
    vnItemData* currentNode() const;

    // The channel a "table-item-drag" payload names: exactly 8 bytes holding the address of
    // a live channel node of the tree model; null for anything else.
    static vnChannelData* channelFromPayload(const QMimeData* data);

    QList<vnChannelData*> m_channels;
    bool m_bDropAllowed = false;

signals:
    void showAllchannel(QList<vnChannelData*> channels);
    void dragInModReq(QModelIndex source, QModelIndex target);

public slots:
    void clickTreeitem(const QModelIndex& index);
    void delCurGroup();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The tree-model index under a view point, or an invalid index.
    QModelIndex sourceIndexAt(const QPoint& pos) const;
    // Removes the node and everything below it, deepest first, from the tree and the database.
    void removeNode(vnItemData* node);

    QSortFilterProxyModel* m_pProxy = nullptr;
};
