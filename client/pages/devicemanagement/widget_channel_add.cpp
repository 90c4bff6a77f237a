/*
 * Turns the ticked device channels of the left tree into new channel nodes of the group selected
 * on the right, and lets the tree model have them only once the database has stored them. Both
 * views show one shared tree model through their own proxies, so an index must be mapped to the
 * source before the model sees it. addChildChannels queues a batch and hands it to the group
 * channel table; the answer reaches customEvent, which takes the batch, files its rights and
 * passes the nodes on. Until then the queue owns them. Drags are only checked here, while the move
 * itself is left to a slot of the tree model.
 */
#include "widget_channel_add.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QHeaderView>
#include <QPushButton>
#include <QSortFilterProxyModel>

#include "Model_ServiceLocator.h"
#include "QDataBaseEvent.h"
#include "TreeFilterMode.h"
#include "TreeViewLineDelegate.h"
#include "VNChannelRightTable.h"
#include "VNPlayBackModelDelege.h"
#include "XmlLanguage.h"
#include "vnDevTreeView.h"
#include "vnChannelData.h"
#include "vnTreeModel.h"
#include "vnTreeModelProxy.h"
#include "vngroupChTable.h"
#include "vngroupTable.h"

namespace {
// customEvent filters on this event type. widget_device_group.cpp defines the same value, so the
// two must change together.
constexpr int kGroupChannelEvent = 1032;
constexpr int kAddText = 767;
// Filter modes of the two proxies: 3 goes to the left device tree, 1 to the right group tree.
constexpr int kDeviceTreeMode = 3;
constexpr int kGroupTreeMode = 1;
}  // namespace

vnaddChannelTreeView::vnaddChannelTreeView(QWidget* parent) : QTreeView(parent)
{
    setAnimated(true);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
}

// Needs a current item that is a group. With a channel or nothing selected the method returns
// before the loop, so the ticks in the device tree stay as they are.
void vnaddChannelTreeView::addChildChannels(QObject* receiver)
{
    vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
    const QModelIndex current = currentIndex();
    if (tree == nullptr || m_pProxy == nullptr || !current.isValid()) {
        return;
    }
    vnItemData* target = tree->objectPointFromIndex(m_pProxy->mapToSource(current));
    if (target == nullptr || target->m_nTreeItemType == vnItemData::kTypeChannel) {
        return;
    }
    // What the group holds, in the tree or in a batch still waiting for its rows.
    auto holds = [&](quint64 device, quint64 number) {
        // Two channels count as the same when device ID and channel number both match: device 7
        // channel 2 equals another node with 7 and 2, but not device 8 channel 2.
        for (vnItemData* child : target->children()) {
            auto* ch = child->m_nTreeItemType == vnItemData::kTypeChannel ? static_cast<vnChannelData*>(child) : nullptr;
            if (ch != nullptr && ch->m_nDeviceID == device && ch->m_nChannelNo == number) return true;
        }
        // Waiting nodes are not children of the target yet, so without this second look a quick
        // second press would queue the same channel twice. The group ID is compared too, because a
        // waiting batch may be meant for another group.
        for (const QList<vnChannelData*>& batch : qAsConst(m_pendingAdds)) {
            for (const vnChannelData* ch : batch) {
                if (ch->m_nGroupID == target->m_nID && ch->m_nDeviceID == device && ch->m_nChannelNo == number) return true;
            }
        }
        return false;
    };
    QList<vnChannelData*> batch;
    const QList<vnChannelData*> deviceChannels = tree->m_devChnList;
    for (vnChannelData* source : deviceChannels) {
        const QModelIndex index = tree->indexFromObject(source);
        if (index.data(vnItemData::kRoleRemotePbCheck).toInt() == Qt::Checked &&
            !holds(source->m_nDeviceID, source->m_nChannelNo)) {
            // A new node is made and the source stays in the device tree. Its m_nID is left alone
            // here, because customEvent reads a non-zero ID as the sign that the row was stored.
            auto* ch = new vnChannelData(nullptr);
            ch->m_nDeviceID = source->m_nDeviceID;
            ch->m_nChannelNo = source->m_nChannelNo;
            ch->m_nSortKey = source->m_nChannelNo;
            ch->m_strDeviceName = source->m_strDeviceName;
            ch->m_bOnline = source->m_bOnline;
            ch->m_nStreamType = source->m_nStreamType;
            ch->m_nGroupID = target->m_nID;
            ch->m_strGroupName = target->itemName();
            // Joins channel and device name, so "Gate" on "NVR1" becomes "Gate_NVR1". The device
            // name must already be in the node at this point.
            ch->setTreeItemName(QStringLiteral("%1_%2").arg(Model_ServiceLocator::getChName(ch), ch->m_strDeviceName));
            batch.append(ch);
        }
        // Runs for each device channel, also those skipped as already held, so the next press
        // starts with no ticks.
        tree->setData(index, 0, vnItemData::kRoleRemotePbCheck);
    }
    if (batch.isEmpty()) {
        return;
    }
    // Queued before the request goes out, so that an answer finds its batch. The queue and the
    // request share the same node pointers, which is how the stored IDs become visible in
    // customEvent.
    m_pendingAdds.append(batch);
    vngroupChTable().addChannels(batch, receiver);
    emit StartWaitForDialg();
}

QModelIndex vnaddChannelTreeView::currentSourceIndex() const
{
    const QModelIndex current = currentIndex();
    return m_pProxy != nullptr && current.isValid() ? m_pProxy->mapToSource(current) : QModelIndex();
}

void vnaddChannelTreeView::dragEnterEvent(QDragEnterEvent* event)
{
    // Lets in every drag, whatever it carries; dropEvent later refuses one that did not start in
    // this view.
    event->accept();
}

void vnaddChannelTreeView::dragLeaveEvent(QDragLeaveEvent* event)
{
    vnDevTreeView::clearDropIndicator(this);
    event->accept();
}

void vnaddChannelTreeView::dragMoveEvent(QDragMoveEvent* event)
{
    vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
    if (m_pProxy == nullptr || tree == nullptr) {
        return;
    }
    // Withdrawn before the target is looked up, so moving from a permitted row onto empty space
    // also takes back the permission that dropEvent relies on.
    m_bDropAllowed = false;
    const QModelIndex target = vnDevTreeView::sourceIndexAt(this, m_pProxy, event->pos());
    if (!target.isValid()) {
        return;
    }
    tree->m_dragIndex = QModelIndex();
    m_bDropAllowed = vnDevTreeView::dragOwnItemOver(this, event, currentSourceIndex(), target, true);
}

void vnaddChannelTreeView::dropEvent(QDropEvent* event)
{
    vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
    const QModelIndex target = vnDevTreeView::sourceIndexAt(this, m_pProxy, event->pos());
    // The moved item is the view's current one; the mime data of the drag is not read.
    const QModelIndex source = currentSourceIndex();
    if (tree == nullptr || event->source() != this || !target.isValid() || !source.isValid()) {
        event->ignore();
    } else if (!rect().contains(event->pos()) || !tree->m_dragIndex.isValid() || !m_bDropAllowed) {
        event->ignore();
    } else {
        emit dragInModReq(source, target);
        event->accept();
    }
    // Reset after a refused drop as well as an accepted one, so permission never carries over to
    // the next drag.
    m_bDropAllowed = false;
    vnDevTreeView::clearDropIndicator(this);
}

void vnaddChannelTreeView::mouseMoveEvent(QMouseEvent* event)
{
    // Over empty space the base handler is skipped. Without a proxy there is no hover to track,
    // and the move goes straight to the base class.
    if (m_pProxy == nullptr || vnDevTreeView::trackHover(this, m_pProxy, event->pos())) {
        QTreeView::mouseMoveEvent(event);
    }
}

void vnaddChannelTreeView::leaveEvent(QEvent* event)
{
    vnDevTreeView::clearHover(this);
    QTreeView::leaveEvent(event);
}

// The caller becomes the owner of the nodes. An empty result can only mean that nothing waits,
// since addChildChannels never queues an empty batch; the destructor's loop depends on that to
// drain the queue fully.
QList<vnChannelData*> vnaddChannelTreeView::takeAnsweredBatch()
{
    return m_pendingAdds.isEmpty() ? QList<vnChannelData*>() : m_pendingAdds.takeFirst();
}

widget_channel_add::widget_channel_add(QWidget* parent) : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("widget_channel_add"));
    resize(510, 622);
    setMinimumHeight(622);
    setWindowTitle(QStringLiteral("Form"));
    auto* row = new QHBoxLayout(this);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    SourceTree = new QTreeView(this);
    SourceTree->setObjectName(QStringLiteral("SourceTree"));
    ImportChannels = new QPushButton(LoadStringFromID(kAddText), this);
    ImportChannels->setObjectName(QStringLiteral("tablebtn"));
    DestTree = new vnaddChannelTreeView(this);
    DestTree->setObjectName(QStringLiteral("DestTree"));
    row->addWidget(SourceTree);
    row->addWidget(ImportChannels);
    row->addWidget(DestTree);

    vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
    m_pSourceProxy = new vnTreeModelProxy(true, this);
    m_pSourceProxy->setRexType(kDeviceTreeMode);
    m_pSourceProxy->setSourceModel(tree);
    SourceTree->setModel(m_pSourceProxy);
    SourceTree->setItemDelegate(new VNPlayBackModelDelege(1, this));
    SourceTree->setHeaderHidden(true);
    if (tree != nullptr) {
        tree->initDeviceModel();
    }
    m_pDestProxy = new vnTreeModelProxy(true, this);
    m_pDestProxy->setRexType(kGroupTreeMode);
    m_pDestProxy->setSourceModel(tree);
    m_pDestProxy->setDynamicSortFilter(true);
    DestTree->setProxyModel(m_pDestProxy);
    DestTree->setModel(m_pDestProxy);
    // setItemDelegate does not take ownership, so the view is made the parent to have the delegate
    // deleted with it.
    auto* lines = new TreeViewLineDelegate;
    lines->setParent(DestTree);
    DestTree->setItemDelegate(lines);
    DestTree->setHeaderHidden(true);
    DestTree->setFrameShadow(QFrame::Sunken);
    DestTree->setIndentation(20);
    DestTree->setAllColumnsShowFocus(true);
    DestTree->setAnimated(true);
    // Replaces the per-pixel scrolling that the view's own constructor chose.
    DestTree->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    DestTree->setAcceptDrops(true);
    DestTree->setDragEnabled(true);
    DestTree->setSelectionMode(QAbstractItemView::SingleSelection);
    // Without tracking, move events arrive only while a button is held, and the hover row would
    // not follow the pointer.
    DestTree->setMouseTracking(true);
    DestTree->expandAll();
    SourceTree->expandAll();

    // The dialog passes itself as receiver, so the database's answer arrives in its customEvent.
    connect(ImportChannels, &QPushButton::clicked, this, [this] { DestTree->addChildChannels(this); });
    connect(DestTree, &vnaddChannelTreeView::StartWaitForDialg, this, [this] {
        // Sends the dialog's centre in screen coordinates: a 510 by 622 dialog at (100, 50) gives
        // (355, 361).
        const QPoint topLeft = mapToGlobal(QPoint(0, 0));
        emit StartWaitForDialgRequest(topLeft.x() + width() / 2, topLeft.y() + height() / 2);
    });
    if (tree != nullptr) {
        connect(DestTree, &vnaddChannelTreeView::dragInModReq, tree, &vnTreeModel::dragItemRes);
    }
}

// DestTree can still be used here, because child widgets are deleted later, in the QWidget base
// destructor.
widget_channel_add::~widget_channel_add()
{
    // Batches whose answer never came (the dialog closed first) were never placed.
    for (QList<vnChannelData*> batch = DestTree->takeAnsweredBatch(); !batch.isEmpty(); batch = DestTree->takeAnsweredBatch()) {
        qDeleteAll(batch);
    }
}

void widget_channel_add::customEvent(QEvent* event)
{
    if (int(event->type()) != kGroupChannelEvent) {
        return;
    }
    // Answers to other operations share this event type. Taking a batch for one of them would pair
    // each later answer with the wrong batch.
    if (static_cast<QDataBaseEvent*>(event)->operation() != vngroupTable::kOpAddList) {
        return;
    }
    // The rows of the oldest batch are stored and their IDs are in the nodes: now the rights
    // can name them, and the tree takes the nodes.
    const QList<vnChannelData*> batch = DestTree->takeAnsweredBatch();
    // Separates stored nodes from failed ones by ID: with IDs 41, 0 and 42, two nodes go on to the
    // tree and the middle one is deleted, as nothing else owns it once the batch has left the
    // queue.
    QList<vnChannelData*> stored;
    for (vnChannelData* ch : batch) {
        if (ch->m_nID != 0) {
            stored.append(ch);
        } else {
            delete ch;
        }
    }
    if (!stored.isEmpty()) {
        VNChannelRightTable::InsertForAddChannels(stored, nullptr);
        if (vnTreeModel* tree = Model_ServiceLocator::getGroupModel()) {
            tree->addChannel(stored);
        }
    }
    // Sent even when no node was stored, so that the wait begun by the add button ends on failure
    // too.
    emit StopWaitForDialgRequest();
}
