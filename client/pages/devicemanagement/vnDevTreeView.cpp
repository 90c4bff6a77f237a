/*
 * Shows the group and channel tree, reports the channels below the current item, and lets the user
 * add, delete and move nodes. The view may sit on a sorting proxy while the shared tree model
 * works with its own indexes, so positions are mapped to the source before a node is looked up.
 * Drags come from this tree or, as a node address, from a table. Each move event decides whether a
 * drop is allowed and where the mark is drawn, and the drop relies on that last decision. Moves
 * are not done here but requested with dragInModReq.
 */
#include "vnDevTreeView.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QMessageBox>
#include <QMouseEvent>
#include <QSortFilterProxyModel>

#include <cstring>

#include "Dialog_Base.h"
#include "DeviceIteminfo.h"
#include "Model_ServiceLocator.h"
#include "TableView.h"
#include "Widget_ConfirmBox.h"
#include "Widget_DialogBase.h"
#include "Widget_Group_Add.h"
#include "XmlLanguage.h"
#include "alarm_tablemodel.h"
#include "vnChannelData.h"
#include "vnGroupData.h"
#include "vnTreeModel.h"

namespace {
constexpr int kTitleText = 57;
constexpr int kNoItemText = 196;
constexpr int kStreamsOpenText = 253;
constexpr int kDeleteGroupText = 59;
constexpr int kAddTitleText = 106;
constexpr int kNewGroupName = 515;
constexpr int kNewGroupTitle = 516;
constexpr int kAddButtonText = 767;
}  // namespace

vnDevTreeView::vnDevTreeView(QWidget* parent) : QTreeView(parent)
{
    setAnimated(true);
    // Long names are shortened in the middle within the tree's width; the tool tip holds them.
    header()->setStretchLastSection(true);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    setTextElideMode(Qt::ElideMiddle);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    connect(this, &QTreeView::clicked, this, &vnDevTreeView::clickTreeitem);
}

// Gives the current item as an index of the tree model. Without a proxy the view's own index is
// taken to be one already.
QModelIndex vnDevTreeView::currentSourceIndex() const
{
    const QModelIndex current = currentIndex();
    if (!current.isValid()) {
        return QModelIndex();
    }
    return m_pProxy != nullptr ? m_pProxy->mapToSource(current) : current;
}

// Null when there is no tree model or no current item; callers have to test for it.
vnItemData* vnDevTreeView::currentNode() const
{
    vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
    const QModelIndex current = currentSourceIndex();
    return tree != nullptr && current.isValid() ? tree->objectPointFromIndex(current) : nullptr;
}

// Ignores the clicked index and reads the current item, which lets deletions and drops call it to
// refresh the list. Without a node it still emits, with an empty list, so listeners drop their old
// channels.
void vnDevTreeView::clickTreeitem(const QModelIndex&)
{
    vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
    vnItemData* node = currentNode();
    m_channels = tree != nullptr && node != nullptr ? tree->getAllChannel(node) : QList<vnChannelData*>();
    emit showAllchannel(m_channels);
}

// Asks first, then closes open streams, then removes the subtree and reports the channels of
// whatever item is current afterwards.
void vnDevTreeView::delCurGroup()
{
    vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
    vnItemData* node = currentNode();
    if (tree == nullptr || node == nullptr) {
        QMessageBox::information(this, LoadStringFromID(kTitleText), LoadStringFromID(kNoItemText), QMessageBox::Ok);
        return;
    }
    // The top group can't be deleted; the request ends without a message.
    if (node->m_nTreeItemType == vnItemData::kTypeTopGroup) {
        return;
    }
    // Decides both which question is asked and whether streams are closed after the answer.
    const bool streams = tree->hasSteramForCurGroup(node);
    if (!Widget_ConfirmBox::confirmed(LoadStringFromID(streams ? kStreamsOpenText : kDeleteGroupText),
                                      LoadStringFromID(kTitleText), window())) {
        return;
    }
    if (streams) {
        // Loops over a copy, so a change to m_streamChnList made during the loop can't disturb it.
        const QList<vnItemData*> open = tree->m_streamChnList;
        for (vnItemData* item : open) {
            auto* ch = qobject_cast<vnChannelData*>(item);
            // Items that are no channels, or have no device, are passed over.
            if (DeviceIteminfo* dev = ch != nullptr ? ch->getDevice() : nullptr) {
                bool inUse = true;
                dev->delChannel(ch->m_nChannelNo, inUse);
                alarm_tablemodel::getATModel()->processDelGroupChannel(ch);
            }
        }
    }
    // Comes after the loop above, which still needs the channel objects and their devices.
    removeNode(node);
    clickTreeitem(currentIndex());
}

// Adds a group below the current item, with a default name that the user can change in the dialog.
void vnDevTreeView::addChildGroup()
{
    vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
    vnItemData* node = currentNode();
    if (tree == nullptr || node == nullptr) {
        QMessageBox::information(this, LoadStringFromID(kAddTitleText), LoadStringFromID(kNoItemText), QMessageBox::Ok);
        return;
    }
    auto* content = new Widget_Group_Add(nullptr);
    content->setGroupName(LoadStringFromID(kNewGroupName), LoadStringFromID(kAddButtonText));
    Dialog_Base dialog(content, LoadStringFromID(kNewGroupTitle), window());
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    dialog.activateWindow();
    dialog.raise();
    content->setDefaultFouce();
    // The address is kept as a plain number. After the dialog it is only looked up and compared,
    // so node isn't dereferenced until the tree has confirmed that it is still there.
    const quintptr parentAddress = quintptr(node);
    // The tree may change while the dialog runs: the parent must still be in it.
    if (dialog.exec() != kResultFinished || tree->liveNodeFromAddress(parentAddress) != node) {
        return;
    }
    auto* group = new vnGroupData(nullptr);
    group->setTreeItemName(content->getGroupName());
    group->m_nParentID = node->m_nID;
    // If the tree refuses the group, it still belongs to this method and is deleted here;
    // otherwise it is left to the tree.
    if (!tree->addGroup(group, true)) {
        delete group;
    }
}

void vnDevTreeView::removeNode(vnItemData* node)
{
    vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
    // Children before their parents, without recursion: nodes in the order they are met
    // going down, removed from the last to the first.
    QList<vnItemData*> order{node};
    // The list grows while it is walked, so size() has to be read anew on each pass. A group A
    // with channel 1 and subgroup B, which holds channel 2, gives A, 1, B, 2.
    for (int i = 0; i < order.size(); ++i) {
        for (int c = 0; c < order.at(i)->childCount(); ++c) {
            order.append(order.at(i)->childAt(c));
        }
    }
    // Types and IDs are copied before the first deletion, so the second loop touches no node that
    // may be gone. The example above is removed as 2, B, 1, A.
    QList<QPair<int, quint64>> removals;
    for (auto it = order.crbegin(); it != order.crend(); ++it) {
        removals.append({(*it)->m_nTreeItemType, (*it)->m_nID});
    }
    for (const auto& r : removals) {
        // Only groups and channels are deleted; a node of another type stays, although its
        // children are removed.
        if (r.first == vnItemData::kTypeGroup) {
            tree->delGroup(r.second);
        } else if (r.first == vnItemData::kTypeChannel) {
            tree->delChannel(r.second);
        }
    }
}

// Turns the dragged bytes back into a channel. They hold an address as a number, which means
// something only inside this process.
vnChannelData* vnDevTreeView::channelFromPayload(const QMimeData* data)
{
    vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
    if (tree == nullptr || data == nullptr) {
        return nullptr;
    }
    const QByteArray bytes = data->data(QLatin1String(TableView::kDragMimeType));
    quintptr address = 0;
    // The payload must be exactly as long as a pointer, 8 bytes in a 64-bit build; missing data
    // has length 0 and is refused here.
    if (bytes.size() != int(sizeof(address))) {
        return nullptr;
    }
    memcpy(&address, bytes.constData(), sizeof(address));
    // The address is looked up among the tree's live nodes before anything is read through it,
    // since the node may have been deleted during the drag.
    vnItemData* node = tree->liveNodeFromAddress(address);
    return node != nullptr && node->m_nTreeItemType == vnItemData::kTypeChannel ? static_cast<vnChannelData*>(node)
                                                                                : nullptr;
}

// Unlike currentSourceIndex(), this gives an invalid index when there is no proxy, as it does over
// empty space.
QModelIndex vnDevTreeView::sourceIndexAt(const QTreeView* view, QSortFilterProxyModel* proxy, const QPoint& pos)
{
    const QModelIndex at = view->indexAt(pos);
    return proxy != nullptr && at.isValid() ? proxy->mapToSource(at) : QModelIndex();
}

// Removes the drop mark, which is kept in the tree model and not in the view, and repaints so that
// it disappears from the screen.
void vnDevTreeView::clearDropIndicator(QTreeView* view)
{
    if (vnTreeModel* tree = Model_ServiceLocator::getGroupModel()) {
        tree->m_dragIndex = QModelIndex();
    }
    view->viewport()->update();
}

void vnDevTreeView::clearHover(QTreeView* view)
{
    if (vnTreeModel* tree = Model_ServiceLocator::getGroupModel()) {
        tree->m_hoverIndex = QModelIndex();
    }
    view->viewport()->update();
}

// Records the row under the mouse in the tree model. The result tells the caller whether to go on
// with the normal mouse handling: true over a row or when nothing can be tracked, false over empty
// space.
bool vnDevTreeView::trackHover(QTreeView* view, QSortFilterProxyModel* proxy, const QPoint& pos)
{
    vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
    if (tree == nullptr || proxy == nullptr) {
        return true;
    }
    // Cleared first, so moving from a row to empty space leaves no row marked.
    tree->m_hoverIndex = QModelIndex();
    const QModelIndex at = sourceIndexAt(view, proxy, pos);
    if (at.isValid() && QRect(QPoint(0, 0), view->size()).contains(pos)) {
        tree->m_hoverIndex = at;
        const vnItemData* node = tree->objectPointFromIndex(at);
        tree->m_bHoverTop = node != nullptr && node->m_nTreeItemType == vnItemData::kTypeTopGroup;
    }
    view->viewport()->update();
    return at.isValid();
}

// Decides whether source may be dropped on target and where the mark goes. The outputs are an
// index and a flag that is true for the place above that row; they are meaningful only when the
// result is true.
bool vnDevTreeView::dropPlace(vnTreeModel* tree, const QModelIndex& source, const QModelIndex& target, bool channelTree,
                              QModelIndex* indicator, bool* above)
{
    vnItemData* from = tree != nullptr ? tree->objectPointFromIndex(source) : nullptr;
    vnItemData* onto = tree != nullptr ? tree->objectPointFromIndex(target) : nullptr;
    if (from == nullptr || onto == nullptr || source == target) {
        return false;
    }
    const bool channel = from->m_nTreeItemType == vnItemData::kTypeChannel;
    // An item dropped on its own parent would stay where it is, so this is refused, except for a
    // channel in a channel tree.
    if (target == source.parent() && !(channelTree && channel)) {
        return false;
    }
    // Walks from the target up to the root. Meeting the source on the way means that a group would
    // end up inside its own subtree.
    for (QModelIndex up = target.parent(); up.isValid(); up = up.parent()) {
        if (up == source) {
            return false;
        }
    }
    // The mark follows from the insert position p. With 3 children, p = 0 marks the target itself
    // and p = 3 marks below row 2. With p = 1 it is above row 1 if the last child has the source's
    // type, otherwise below row 0.
    const int p = onto->searchInsertPos(from);
    const int count = onto->childCount();
    // Testing p == 0 first also covers a target without children, so count - 1 in the next branch
    // can't become negative.
    if ((channelTree && channel && onto->m_nTreeItemType != vnItemData::kTypeChannel) || p == 0) {
        *indicator = target;
        *above = false;
    } else if (p == count) {
        *indicator = tree->index(count - 1, 0, target);
        *above = false;
    } else if (onto->childAt(p) == nullptr) {
        return false;
    } else if (onto->lastChild()->m_nTreeItemType == from->m_nTreeItemType) {
        *indicator = tree->index(p, 0, target);
        *above = true;
    } else {
        *indicator = tree->index(p - 1, 0, target);
        *above = false;
    }
    return indicator->isValid();
}

// Handles a drag of this tree's own item for one mouse position: accepts or ignores the event,
// stores the mark in the model and returns whether a drop is allowed. Outside the view's rectangle
// the event is left untouched and the result is false.
bool vnDevTreeView::dragOwnItemOver(QTreeView* view, QDragMoveEvent* event, const QModelIndex& source,
                                    const QModelIndex& target, bool channelTree)
{
    vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
    bool allowed = false;
    if (tree == nullptr || !source.isValid() || event->source() != view) {
        event->ignore();
    } else if (view->rect().contains(event->pos())) {
        QModelIndex indicator;
        bool above = false;
        allowed = dropPlace(tree, source, target, channelTree, &indicator, &above);
        if (allowed) {
            event->accept();
            tree->m_dragIndex = indicator;
            // In the tree model this flag carries the above/below side of the mark. Permission to
            // drop is the return value, which the view keeps in its own member of the same name.
            tree->m_bDropAllowed = above;
        } else {
            event->ignore();
        }
    }
    view->viewport()->update();
    return allowed;
}

void vnDevTreeView::mousePressEvent(QMouseEvent* event)
{
    // While this is set, the drag handlers treat a drag as one of this tree's own items; otherwise
    // they look for a channel in the payload. A release or a drop clears it.
    m_bPressed = true;
    QTreeView::mousePressEvent(event);
}

void vnDevTreeView::mouseReleaseEvent(QMouseEvent* event)
{
    m_bPressed = false;
    QTreeView::mouseReleaseEvent(event);
}

void vnDevTreeView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_pProxy == nullptr) {
        QTreeView::mouseMoveEvent(event);
        return;
    }
    // Over empty space the base class doesn't see the move at all.
    if (trackHover(this, m_pProxy, event->pos())) {
        QTreeView::mouseMoveEvent(event);
    }
}

void vnDevTreeView::leaveEvent(QEvent* event)
{
    clearHover(this);
    QTreeView::leaveEvent(event);
}

void vnDevTreeView::dragEnterEvent(QDragEnterEvent* event)
{
    // Every drag is let in, because Qt sends move events only after the enter event was accepted;
    // the real decision is made for each position in dragMoveEvent().
    event->accept();
}

void vnDevTreeView::dragLeaveEvent(QDragLeaveEvent* event)
{
    clearDropIndicator(this);
    event->accept();
}

void vnDevTreeView::dragMoveEvent(QDragMoveEvent* event)
{
    vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
    if (m_pProxy == nullptr || tree == nullptr) {
        return;
    }
    // Reset before the target is known, so an early return over empty space leaves the drop
    // forbidden.
    m_bDropAllowed = false;
    const QModelIndex target = sourceIndexAt(this, m_pProxy, event->pos());
    if (!target.isValid()) {
        return;
    }
    tree->m_dragIndex = QModelIndex();
    if (m_bPressed) {
        // The source is the current item, which the mouse press selected. The last argument says
        // that this is not a channel tree, so a channel can't be dropped on its own group.
        m_bDropAllowed = dragOwnItemOver(this, event, currentSourceIndex(), target, false);
        return;
    }
    vnChannelData* ch = channelFromPayload(event->mimeData());
    vnItemData* dest = tree->objectPointFromIndex(target);
    if (ch != nullptr && dest != nullptr) {
        // A channel from the table can't go onto itself, onto the group it is already in or onto
        // another channel; only a different group is left as target.
        if (dest == ch || dest->m_nID == ch->m_nGroupID || dest->m_nTreeItemType == vnItemData::kTypeChannel) {
            event->ignore();
        } else {
            event->accept();
            // The mark is the group itself, not a place between its children, hence the false side
            // flag on the next line.
            tree->m_dragIndex = target;
            tree->m_bDropAllowed = false;
            m_bDropAllowed = true;
        }
    }
    viewport()->update();
}

// Chooses the handler by where the drag began. The flags and the mark are cleared only afterwards,
// because both handlers still read them.
void vnDevTreeView::dropEvent(QDropEvent* event)
{
    if (m_bPressed) {
        dropOwnItem(event);
        m_bPressed = false;
    } else {
        dropTableRow(event);
    }
    m_bDropAllowed = false;
    clearDropIndicator(this);
}

void vnDevTreeView::dropOwnItem(QDropEvent* event)
{
    vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
    const QModelIndex target = sourceIndexAt(this, m_pProxy, event->pos());
    const QModelIndex source = currentSourceIndex();
    if (tree == nullptr || event->source() != this || !target.isValid() || !source.isValid()) {
        event->ignore();
        return;
    }
    // A valid m_dragIndex means that the last move event found a place. The rectangle and parent
    // checks are repeated for the final position, which is read anew here.
    if (!rect().contains(event->pos()) || !tree->m_dragIndex.isValid() || target == source.parent()) {
        event->ignore();
        return;
    }
    if (m_bDropAllowed) {
        // Both indexes belong to the tree model, not to the proxy. The channel list is refreshed
        // after the signal, so that directly connected receivers have already made the move.
        emit dragInModReq(source, target);
        clickTreeitem(currentIndex());
        event->accept();
    } else {
        event->ignore();
    }
}

// Takes the channel from the payload and the target from the mark of the last move event, not from
// the drop position.
void vnDevTreeView::dropTableRow(QDropEvent* event)
{
    vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
    vnChannelData* ch = channelFromPayload(event->mimeData());
    if (tree == nullptr || ch == nullptr) {
        event->ignore();
        return;
    }
    event->accept();
    const QModelIndex source = tree->indexFromObject(ch);
    // The request needs three things: the last move allowed the drop, the channel still has an
    // index in the tree, and the mark still leads to a node.
    if (m_bDropAllowed && source.isValid() && tree->objectPointFromIndex(tree->m_dragIndex) != nullptr) {
        emit dragInModReq(source, tree->m_dragIndex);
        clickTreeitem(currentIndex());
    }
}
