/*
 * Shows the device tree and turns mouse moves into drags of its rows. A left press stores its
 * position, a later move measures the distance from it, and startRowDrag then finds the row's
 * level, checks that level's drag flag and packs the kind and node address into the mime data. The
 * group menu's two actions expand or collapse the current row with its direct children.
 * addChildChannels works the other way round: it reads ticks from the source model and builds new
 * channel nodes for the current group. Both paths map through m_proxyModel when one is set, so a
 * page that shows a proxy has to register it first.
 */
#include "VnTreeView.h"

#include "Model_ServiceLocator.h"
#include "ResFun.h"
#include "XmlLanguage.h"
#include "vnChannelData.h"
#include "vnGroupData.h"
#include "vnTreeModel.h"
#include "vngroupChTable.h"

#include <QAbstractProxyModel>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDataStream>
#include <QDrag>
#include <QHeaderView>
#include <QIODevice>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QSortFilterProxyModel>

namespace {
constexpr int kExpandTextId = 80;
constexpr int kCollapseTextId = 91;
constexpr int kDragPictureWidthPx = 20;
constexpr int kChannelDragPictureSidePx = 16;

// Applies action (expand or collapse) to the current row and to each of its children.
void applyToCurrentAndChildren(QTreeView& view, void (QTreeView::*action)(const QModelIndex&))
{
    const QModelIndex current = view.currentIndex();
    if (!current.isValid()) {
        return;
    }
    (view.*action)(current);
    // No row count is asked for: the loop ends at the first row for which the model gives an
    // invalid index. Grandchildren keep their state.
    for (int row = 0;; ++row) {
        const QModelIndex child = view.model()->index(row, 0, current);
        if (!child.isValid()) {
            break;
        }
        (view.*action)(child);
    }
}
} // namespace

const char* const VnTreeView::kDragMimeType = "DragedIndex";

VnTreeView::VnTreeView(QWidget* parent)
    : QTreeView(parent)
{
    Init();
}

void VnTreeView::Init()
{
    setAnimated(true);
    // Names fit the tree's width, shortened in the middle where they are longer (the row's
    // tool tip holds the whole name), rather than cut at the tree's edge.
    header()->setStretchLastSection(true);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    setTextElideMode(Qt::ElideMiddle);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);

    m_groupMenu = new QMenu(this);
    m_deviceMenu = new QMenu(this);
    m_channelMenu = new QMenu(this);
    // A QActionGroup is exclusive by default, so checking one of the two actions unchecks the
    // other.
    m_actionGroup = new QActionGroup(this);
    m_expandAction = new QAction(LoadStringFromID(kExpandTextId), m_actionGroup);
    m_expandAction->setCheckable(true);
    m_collapseAction = new QAction(LoadStringFromID(kCollapseTextId), m_actionGroup);
    m_collapseAction->setCheckable(true);
    connect(m_expandAction, SIGNAL(triggered()), this, SLOT(expandGroup()));
    connect(m_collapseAction, SIGNAL(triggered()), this, SLOT(collapseGroup()));
    m_groupMenu->addAction(m_expandAction);
    m_groupMenu->addAction(m_collapseAction);

    // No row can be dragged until the page switches on its level through the setters.
    m_bGroupDrag = false;
    m_bDeviceDrag = false;
    m_bChannelDrag = false;
    setHeaderHidden(true);
}

bool VnTreeView::isGroup(const QModelIndex& index) const
{
    // An index without a model, such as a default-constructed one, counts as a group here but not
    // as a device or channel. Callers that need a real row must test isValid() first.
    if (index.model() == nullptr) {
        return true;
    }
    return !index.model()->parent(index).isValid();
}

bool VnTreeView::isDevice(const QModelIndex& index) const
{
    if (index.model() == nullptr) {
        return false;
    }
    const QModelIndex parent = index.model()->parent(index);
    // Exactly the second level: the row has a parent, and that parent has none.
    return parent.isValid() && !parent.model()->parent(parent).isValid();
}

bool VnTreeView::isChannel(const QModelIndex& index) const
{
    if (index.model() == nullptr) {
        return false;
    }
    const QModelIndex parent = index.model()->parent(index);
    if (!parent.isValid()) {
        return false;
    }
    const QModelIndex grandParent = parent.model()->parent(parent);
    // Exactly the third level: a fourth-level row fails because its grandparent still has a
    // parent.
    return grandParent.isValid() && !grandParent.model()->parent(grandParent).isValid();
}

QByteArray VnTreeView::dragPayload(qint32 kind, quint64 nodeAddress)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The widths are fixed, 4 bytes for the kind and 8 for the address, so a payload is 12 bytes.
    // Kind 2 begins with 00 00 00 02, as QDataStream writes big-endian by default. readDragPayload
    // must read in the same order.
    out << kind << nodeAddress;
    return bytes;
}

bool VnTreeView::readDragPayload(const QByteArray& bytes, qint32* kind, quint64* nodeAddress)
{
    QDataStream in(bytes);
    qint32 k = 0;
    quint64 address = 0;
    in >> k >> address;
    // Fewer than 12 bytes set the status to ReadPastEnd. The values were read into locals, so the
    // caller's variables stay untouched on failure; bytes after the twelfth are ignored. Either
    // output pointer may be null.
    if (in.status() != QDataStream::Ok) {
        return false;
    }
    if (kind != nullptr) {
        *kind = k;
    }
    if (nodeAddress != nullptr) {
        *nodeAddress = address;
    }
    return true;
}

void VnTreeView::expandGroup()
{
    applyToCurrentAndChildren(*this, &QTreeView::expand);
}

void VnTreeView::collapseGroup()
{
    applyToCurrentAndChildren(*this, &QTreeView::collapse);
}

void VnTreeView::addChildChannels(QObject* recvObj)
{
    const QModelIndex current = currentIndex();
    if (!current.isValid()) {
        return;
    }
    const QModelIndex source = m_proxyModel != nullptr ? m_proxyModel->mapToSource(current) : current;
    // The cast succeeds only on the tree model itself. If the view shows a proxy that was not
    // registered, the index still belongs to that proxy and the call ends here without effect. The
    // const_cast is needed because an index gives out its model as const, while setData below is
    // not.
    auto* model = qobject_cast<vnTreeModel*>(const_cast<QAbstractItemModel*>(source.model()));
    if (model == nullptr) {
        return;
    }
    auto* group = qobject_cast<vnGroupData*>(model->objectPointFromIndex(source));
    if (group == nullptr) {
        return;
    }

    // This drops the pointers only; nodes made by an earlier call stay with their QObject parent.
    m_addChannelList.clear();
    // The loop runs over its own copy of the list, so a change to m_devChnList during setData
    // cannot disturb it.
    const QList<vnChannelData*> deviceChannels = model->m_devChnList;
    for (vnChannelData* ch : deviceChannels) {
        if (ch->m_nRemotePbCheck != Qt::Checked) {
            continue;
        }
        bool held = false;
        for (vnItemData* child : group->children()) {
            auto* own = qobject_cast<vnChannelData*>(child);
            // Device ID and channel number together identify a channel; the stream type is not
            // compared. If the group holds device 7 channel 3, a ticked 7/3 is skipped and a
            // ticked 7/4 is added.
            if (own != nullptr && own->m_nDeviceID == ch->m_nDeviceID && own->m_nChannelNo == ch->m_nChannelNo) {
                held = true;
                break;
            }
        }
        if (!held) {
            // Held by the view until a group adopts the node (which makes itself its parent).
            auto* added = new vnChannelData(this);
            added->m_nGroupID = group->m_nID;
            added->m_strGroupName = group->m_strName;
            added->m_nDeviceID = ch->m_nDeviceID;
            added->m_nChannelNo = ch->m_nChannelNo;
            added->m_nStreamType = ch->m_nStreamType;
            added->m_strDeviceName = ch->m_strDeviceName;
            // Both parts go into one arg() call, so a "%2" inside a channel name is not taken for
            // a placeholder. "Gate" on "NVR1" becomes "Gate_NVR1".
            added->m_strName = QStringLiteral("%1_%2").arg(Model_ServiceLocator::getChName(ch), ch->m_strDeviceName);
            m_addChannelList.append(added);
        }
        model->setData(model->getModelIndex(ch), int(Qt::Unchecked), vnItemData::kRoleRemotePbCheck);
    }
    // When every ticked channel is already held, neither the table nor the signal is used.
    if (!m_addChannelList.isEmpty()) {
        vngroupChTable table;
        table.addChannels(m_addChannelList, recvObj);
        emit StartWaitForDialg();
    }
}

void VnTreeView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressPos = event->localPos().toPoint();
    }
    QTreeView::mousePressEvent(event);
}

void VnTreeView::mouseMoveEvent(QMouseEvent* event)
{
    // A move event carries no button of its own, so the held buttons are tested. With a start
    // distance of 10, a press at (5,5) starts a drag at (11,9), as 6 + 4 = 10. The dragged row is
    // the one under the press, not the one under the pointer now.
    if ((event->buttons() & Qt::LeftButton) != 0
        && (event->localPos().toPoint() - m_pressPos).manhattanLength()
               >= QApplication::startDragDistance()) {
        const QModelIndex index = indexAt(m_pressPos);
        if (index.isValid()) {
            startRowDrag(index);
        }
    }
    QTreeView::mouseMoveEvent(event);
}

void VnTreeView::startRowDrag(const QModelIndex& index)
{
    qint32 kind = kDragKindGroup;
    // The caller has checked the index, so its model is not null. A row below the top that is not
    // on the second level is treated as a channel.
    if (index.model()->parent(index).isValid()) {
        kind = isDevice(index) ? kDragKindDevice : kDragKindChannel;
    }
    const bool allowed = (kind == kDragKindGroup && m_bGroupDrag)
                         || (kind == kDragKindDevice && m_bDeviceDrag)
                         || (kind == kDragKindChannel && m_bChannelDrag);
    if (!allowed) {
        return;
    }

    // The address names the tree model's node, so the proxy's index is mapped first.
    const QModelIndex source = m_proxyModel != nullptr ? m_proxyModel->mapToSource(index) : index;
    // Going through quintptr makes the stored address 8 bytes wide whatever the pointer size.
    const auto address = static_cast<quint64>(reinterpret_cast<quintptr>(source.internalPointer()));

    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(kDragMimeType), dragPayload(kind, address));
    auto* drag = new QDrag(this);
    // The drag takes ownership of the mime data, so it is not deleted here.
    drag->setMimeData(mime);

    const QString pictureName = kind == kDragKindGroup ? QStringLiteral("model/grp_online")
                                                       : QStringLiteral("model/ch_online");
    QPixmap picture(ResFun::GetPngResUrlByName(pictureName, true, QStringLiteral("svg")));
    // Without a loadable picture the drag still runs, just with no pixmap set. A channel's picture
    // ends up 16 x 16, whatever its proportions.
    if (!picture.isNull()) {
        picture = picture.scaledToWidth(kDragPictureWidthPx);
        if (kind == kDragKindChannel) {
            picture = picture.scaled(kChannelDragPictureSidePx, kChannelDragPictureSidePx,
                                     Qt::IgnoreAspectRatio, Qt::FastTransformation);
        }
        drag->setPixmap(picture);
    }
    // This blocks until the drop or cancel. The resulting action is not looked at, so a move does
    // not remove the row from this tree.
    drag->exec(Qt::MoveAction);
}

void VnTreeView::contextMenuEvent(QContextMenuEvent* event)
{
    // The page under the view decides about menus; the scroll area's handler ignores the event.
    QAbstractScrollArea::contextMenuEvent(event);
}
