#include "vnDevTreeView.h"

#include <QHeaderView>
#include <QMessageBox>
#include <QSortFilterProxyModel>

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
