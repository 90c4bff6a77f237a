#include "vnDevTreeView.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QMessageBox>
#include <QSortFilterProxyModel>

#include <cstring>

#include "Dialog_Base.h"
#include "DeviceIteminfo.h"
#include "Model_ServiceLocator.h"
#include "Widget_ConfirmBox.h"
#include "Widget_DialogBase.h"
#include "XmlLanguage.h"
#include "vnChannelData.h"
#include "vnTreeModel.h"

namespace {
constexpr int kTitleText = 57;
constexpr int kNoItemText = 196;
constexpr int kStreamsOpenText = 253;
constexpr int kDeleteGroupText = 59;
const char kTableItemDrag[] = "table-item-drag";
}  // namespace

vnDevTreeView::vnDevTreeView(QWidget* parent) : QTreeView(parent)
{
    setAnimated(true);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    connect(this, &QTreeView::clicked, this, &vnDevTreeView::clickTreeitem);
}

vnItemData* vnDevTreeView::currentNode() const
{
    vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
    const QModelIndex current = currentIndex();
    if (tree == nullptr || !current.isValid()) {
        return nullptr;
    }
    return tree->objectPointFromIndex(m_pProxy != nullptr ? m_pProxy->mapToSource(current) : current);
}

void vnDevTreeView::clickTreeitem(const QModelIndex&)
{
    vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
    vnItemData* node = currentNode();
    m_channels = tree != nullptr && node != nullptr ? tree->getAllChannel(node) : QList<vnChannelData*>();
    emit showAllchannel(m_channels);
}

void vnDevTreeView::delCurGroup()
{
    vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
    vnItemData* node = currentNode();
    if (tree == nullptr || node == nullptr) {
        QMessageBox::information(this, LoadStringFromID(kTitleText), LoadStringFromID(kNoItemText), QMessageBox::Ok);
        return;
    }
    if (node->m_nTreeItemType == vnItemData::kTypeTopGroup) {
        return;
    }
    const bool streams = tree->hasSteramForCurGroup(node);
    Dialog_Base dialog(new Widget_ConfirmBox(LoadStringFromID(streams ? kStreamsOpenText : kDeleteGroupText)),
                       LoadStringFromID(kTitleText));
    if (dialog.exec() != kResultConfirmed) {
        return;
    }
    if (streams) {
        const QList<vnItemData*> open = tree->m_streamChnList;
        for (vnItemData* item : open) {
            auto* ch = qobject_cast<vnChannelData*>(item);
            if (DeviceIteminfo* dev = ch != nullptr ? ch->getDevice() : nullptr) {
                bool inUse = true;
                dev->delChannel(ch->m_nChannelNo, inUse);
            }
        }
    }
    removeNode(node);
    clickTreeitem(currentIndex());
}

void vnDevTreeView::removeNode(vnItemData* node)
{
    vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
    // Children before their parents, without recursion: nodes in the order they are met
    // going down, removed from the last to the first.
    QList<vnItemData*> order{node};
    for (int i = 0; i < order.size(); ++i) {
        for (int c = 0; c < order.at(i)->childCount(); ++c) {
            order.append(order.at(i)->childAt(c));
        }
    }
    QList<QPair<int, quint64>> removals;
    for (auto it = order.crbegin(); it != order.crend(); ++it) {
        removals.append({(*it)->m_nTreeItemType, (*it)->m_nID});
    }
    for (const auto& r : removals) {
        if (r.first == vnItemData::kTypeGroup) {
            tree->delGroup(r.second);
        } else if (r.first == vnItemData::kTypeChannel) {
            tree->delChannel(r.second);
        }
    }
}

vnChannelData* vnDevTreeView::channelFromPayload(const QMimeData* data)
{
    vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
    if (tree == nullptr || data == nullptr) {
        return nullptr;
    }
    const QByteArray bytes = data->data(QLatin1String(kTableItemDrag));
    quintptr address = 0;
    if (bytes.size() != int(sizeof(address))) {
        return nullptr;
    }
    memcpy(&address, bytes.constData(), sizeof(address));
    vnItemData* node = tree->liveNodeFromAddress(address);
    return node != nullptr && node->m_nTreeItemType == vnItemData::kTypeChannel ? static_cast<vnChannelData*>(node)
                                                                                : nullptr;
}

QModelIndex vnDevTreeView::sourceIndexAt(const QPoint& pos) const
{
    const QModelIndex at = indexAt(pos);
    return m_pProxy != nullptr && at.isValid() ? m_pProxy->mapToSource(at) : QModelIndex();
}

void vnDevTreeView::dragEnterEvent(QDragEnterEvent* event)
{
    event->accept();
}

void vnDevTreeView::dragLeaveEvent(QDragLeaveEvent* event)
{
    if (vnTreeModel* tree = Model_ServiceLocator::getGroupModel()) {
        tree->m_dragIndex = QModelIndex();
    }
    viewport()->update();
    event->accept();
}

void vnDevTreeView::dragMoveEvent(QDragMoveEvent* event)
{
    vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
    if (m_pProxy == nullptr || tree == nullptr) {
        return;
    }
    m_bDropAllowed = false;
    const QModelIndex target = sourceIndexAt(event->pos());
    if (!target.isValid()) {
        return;
    }
    tree->m_dragIndex = QModelIndex();
    vnChannelData* ch = channelFromPayload(event->mimeData());
    vnItemData* dest = tree->objectPointFromIndex(target);
    if (ch != nullptr && dest != nullptr) {
        if (dest == ch || dest->m_nID == ch->m_nGroupID || dest->m_nTreeItemType == vnItemData::kTypeChannel) {
            event->ignore();
        } else {
            event->accept();
            tree->m_dragIndex = target;
            m_bDropAllowed = true;
        }
    }
    viewport()->update();
}

void vnDevTreeView::dropEvent(QDropEvent* event)
{
    vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
    if (tree == nullptr) {
        return;
    }
    if (vnChannelData* ch = channelFromPayload(event->mimeData())) {
        event->accept();
        const QModelIndex source = tree->indexFromObject(ch);
        if (m_bDropAllowed && source.isValid() && tree->objectPointFromIndex(tree->m_dragIndex) != nullptr) {
            emit dragInModReq(source, tree->m_dragIndex);
            clickTreeitem(currentIndex());
        }
    } else {
        event->ignore();
    }
    tree->m_dragIndex = QModelIndex();
    m_bDropAllowed = false;
    viewport()->update();
}
