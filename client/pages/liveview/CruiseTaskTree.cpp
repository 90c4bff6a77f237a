#include "CruiseTaskTree.h"

#include "Model_ServiceLocator.h"
#include "PreviewTree.h"
#include "vnItemData.h"
#include "vnTreeModel.h"

#include <QApplication>
#include <QDrag>
#include <QHeaderView>
#include <QMouseEvent>
#include <QSortFilterProxyModel>

namespace {

constexpr int kDragPictureWidth = 30;

} // namespace

CruiseTaskTree::CruiseTaskTree(QWidget* parent) : QTreeView(parent), m_dragStartPos(0, 0)
{
    header()->hide();
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
}

void CruiseTaskTree::setProxyModel(QSortFilterProxyModel* proxy)
{
    m_pProxy = proxy;
}

void CruiseTaskTree::mousePressEvent(QMouseEvent* event)
{
    QTreeView::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        m_dragStartPos = event->pos();
    }
}

void CruiseTaskTree::mouseMoveEvent(QMouseEvent* event)
{
    QTreeView::mouseMoveEvent(event);
    if (!(event->buttons() & Qt::LeftButton) || m_pProxy == nullptr ||
        (event->pos() - m_dragStartPos).manhattanLength() < QApplication::startDragDistance()) {
        return;
    }
    const QModelIndex viewIndex = indexAt(m_dragStartPos);
    if (!viewIndex.isValid() || viewIndex.model() != m_pProxy) {
        return;
    }
    const QModelIndex index = m_pProxy->mapToSource(viewIndex);
    if (!index.isValid()) {
        return;
    }
    vnTreeModel* model = Model_ServiceLocator::getGroupModel();
    const int type = model != nullptr && index.model() == model ? model->objectTypeFromIndex(index)
                                                                : int(vnItemData::kTypeRoot);
    QString picture;
    if (type == vnItemData::kTypeChannel) {
        picture = QStringLiteral("model/ch_online");
    } else if (type == vnItemData::kTypeGroup) {
        picture = QStringLiteral("model/grp_online");
    }
    runDrag(PreviewTree::makeDrag(this, index, picture, kDragPictureWidth));
    setState(QAbstractItemView::NoState);
}

void CruiseTaskTree::runDrag(QDrag* drag)
{
    drag->exec(Qt::MoveAction);
}
