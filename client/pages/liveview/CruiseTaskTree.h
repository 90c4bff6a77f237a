#pragma once

#include <QPoint>
#include <QTreeView>

class QDrag;
class QSortFilterProxyModel;

// The channel tree of the view editor: every group and channel of the group tree model seen
// through a proxy, dragged into the editor's grid as "grouptree-drag" in the same bytes as
// the live page's channel tree.
class CruiseTaskTree : public QTreeView
{
    Q_OBJECT
public:
    explicit CruiseTaskTree(QWidget* parent = nullptr);

    // The proxy between this view and the group tree model; without it nothing is dragged.
    void setProxyModel(QSortFilterProxyModel* proxy);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

    // Runs a drag that is ready to go, as a move.
    virtual void runDrag(QDrag* drag);

private:
    QSortFilterProxyModel* m_pProxy = nullptr;
    QPoint m_dragStartPos;
};
