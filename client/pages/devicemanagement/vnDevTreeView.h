#pragma once

#include <QList>
#include <QTreeView>

class QMimeData;
class QSortFilterProxyModel;
class vnChannelData;
class vnItemData;
class vnTreeModel;

// The group page's tree of groups: clicking a group lists every channel below it, the
// (hidden) group buttons add a group below the current one and delete the current group with
// everything below it, a group dragged inside the tree or a channel row dropped from the
// channel table asks the tree model to move it, and the row under the pointer is tracked.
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

    // Where a tree item `source` moved onto `target` (tree-model indexes) lands: the row that
    // shows the drop line and whether the line lies above it. False when the move is refused:
    // onto itself, into its own subtree, or onto its parent (in the channel-add dialog's tree a
    // channel may go onto its own group, and a channel onto a group lands in that group).
    static bool dropPlace(vnTreeModel* tree, const QModelIndex& source, const QModelIndex& target, bool channelTree,
                          QModelIndex* indicator, bool* above);
    // A tree's own current item (source) dragged over target: the event is accepted and the
    // drop line stored when the move is allowed, and the answer is whether it is.
    static bool dragOwnItemOver(QTreeView* view, QDragMoveEvent* event, const QModelIndex& source,
                                const QModelIndex& target, bool channelTree);
    // Hover tracking of a group tree at a viewport point: the tree model's hover item becomes
    // the item there (inside the view) or nothing. True when the point is over an item.
    static bool trackHover(QTreeView* view, QSortFilterProxyModel* proxy, const QPoint& pos);
    // The tree-model index under a view point, or an invalid index.
    static QModelIndex sourceIndexAt(const QTreeView* view, QSortFilterProxyModel* proxy, const QPoint& pos);
    // Clears the tree model's drop indicator, or its hover item, and repaints the view.
    static void clearDropIndicator(QTreeView* view);
    static void clearHover(QTreeView* view);

    QList<vnChannelData*> m_channels;
    bool m_bPressed = false;
    bool m_bDropAllowed = false;

signals:
    void showAllchannel(QList<vnChannelData*> channels);
    void dragInModReq(QModelIndex source, QModelIndex target);

public slots:
    void clickTreeitem(const QModelIndex& index);
    void delCurGroup();
    void addChildGroup();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The current item as a tree-model index.
    QModelIndex currentSourceIndex() const;
    // Removes the node and everything below it, deepest first, from the tree and the database.
    void removeNode(vnItemData* node);
    void dropOwnItem(QDropEvent* event);
    void dropTableRow(QDropEvent* event);

    QSortFilterProxyModel* m_pProxy = nullptr;
};
