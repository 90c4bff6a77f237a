/*
 * Turns a left-button drag in the channel tree into a drag that carries the channel's ID. The
 * press stores its position and later moves measure their distance from there, so the channel
 * under the press is dragged, not the one the mouse has reached since. The view shows a proxy, so
 * a hit index is mapped back before the group model is asked about it. Without the proxy or one of
 * the two models, moves go straight to the base class.
 */
#include "VNEmapTreeView.h"

#include <QApplication>
#include <QDrag>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QSortFilterProxyModel>

#include "Model_ServiceLocator.h"
#include "ResFun.h"
#include "VNEMapsModel.h"
#include "VNEmapDragPayload.h"
#include "vnChannelData.h"
#include "vnTreeModel.h"

VNEmapTreeView::VNEmapTreeView(QWidget* parent) : QTreeView(parent)
{
    header()->hide();
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
    setIconSize(QSize(kIconSize, kIconSize));
}

void VNEmapTreeView::setProxyModel(QSortFilterProxyModel* proxy)
{
    m_pProxy = proxy;
}

void VNEmapTreeView::setParent1(QWidget* page)
{
    m_pPage = page;
}

void VNEmapTreeView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressPos = event->localPos().toPoint();
    }
    QTreeView::mousePressEvent(event);
}

void VNEmapTreeView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->localPos().toPoint();
    vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
    VNEMapsModel* maps = Model_ServiceLocator::getEmapmodel();
    // With a start distance of 10, a move of 6 right and 4 down starts the drag, as the Manhattan
    // length is their sum.
    if ((event->buttons() & Qt::LeftButton) && (pos - m_pressPos).manhattanLength() >= QApplication::startDragDistance() &&
        m_pProxy != nullptr && tree != nullptr && maps != nullptr) {
        // A press on empty space gives an invalid index, which stays invalid when mapped, so no
        // drag starts.
        const QModelIndex source = m_pProxy->mapToSource(indexAt(m_pressPos));
        if (source.isValid() && tree->objectTypeFromIndex(source) == vnItemData::kTypeChannel) {
            auto* channel = qobject_cast<vnChannelData*>(tree->objectPointFromIndex(source));
            if (channel != nullptr && !maps->isExistCurChannel(channel->m_nID)) {
                auto* mime = new QMimeData;
                mime->setData(VNEmapDragPayload::kMimeFormat, VNEmapDragPayload::encode(channel->m_nID));
                const QString picture =
                    channel->m_nBallType != 0 ? QStringLiteral("emap/emap-hotspot_ball") : QStringLiteral("emap/emap-hotspot");
                const QPixmap pixmap = QPixmap(ResFun::GetPngResUrlByName(picture, true, QStringLiteral("svg")))
                                           .scaled(kDragPictureSize, kDragPictureSize, Qt::IgnoreAspectRatio);
                auto* drag = new QDrag(this);
                // The drag takes over the mime data and Qt disposes of the drag itself after
                // exec(), so neither is deleted here.
                drag->setMimeData(mime);
                if (!pixmap.isNull()) {
                    drag->setPixmap(pixmap);
                }
                drag->exec(Qt::MoveAction);
                // The drag is over; the view must not start a second one of its own.
                setState(QAbstractItemView::NoState);
            }
        }
    }
    QTreeView::mouseMoveEvent(event);
}
