/*
 * Turns mouse input on the tree into drags and context menus. Both start from sourceIndexAt, which
 * maps a view position through the proxy to an index of the source model. A drag packs that index
 * into raw bytes, and the receiving side turns them back into an index only after checking them
 * against the live model. The menus are built once and adjusted before each opening; the USB entry
 * is settled later, when the device's answer reaches onUsbStatus.
 */
#include "PreviewTree.h"

#include "DeviceIteminfo.h"
#include "IsDigtalChannel.h"
#include "MimeData.h"
#include "Model_ServiceLocator.h"
#include "PreviewVideo.h"
#include "ResFun.h"
#include "VNAppSettings.h"
#include "VNDevParamWrap.h"
#include "VNEquipmentModel.h"
#include "VNPreview.h"
#include "XmlLanguage.h"
#include "devBase.h"
#include "vnTreeModel.h"
#include "vn_sdk_wrapper.h"

#include <QActionGroup>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDragMoveEvent>
#include <QMimeData>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QSortFilterProxyModel>

#include <cstring>

namespace {

constexpr int kChannelDragWidth = 20;
constexpr int kGroupDragWidth = 30;
constexpr int kGroupOnline = 0;

// The SDK hands the answer's length unsigned; the device runtime's callback takes an int.
void usbQueryAnswer(const char* json, uint32_t size, void* user)
{
    DeviceIteminfo::UsbQueryCallBack(json, static_cast<int>(size), user);
}

vnTreeModel* groupModel()
{
    return Model_ServiceLocator::getGroupModel();
}

} // namespace

PreviewTree::PreviewTree(QWidget* parent) : QTreeView(parent), m_dragStartPos(0, 0)
{
    // Names fit the tree's width, shortened in the middle where they are longer (the row's
    // tool tip holds the whole name), rather than cut at the tree's edge.
    header()->setStretchLastSection(true);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    setTextElideMode(Qt::ElideMiddle);
    setIconSize(QSize(21, 21));

    m_pGroupActions = new QActionGroup(this);
    m_pChActions = new QActionGroup(this);
    m_pGroupMenu = new QMenu(this);

    m_pActMainStreamAll = m_pGroupActions->addAction(LoadStringFromID(234));
    m_pActSubStreamAll = m_pGroupActions->addAction(LoadStringFromID(235));
    m_pActOpenAll = m_pGroupActions->addAction(LoadStringFromID(163));
    m_pActCloseAll = m_pGroupActions->addAction(LoadStringFromID(43));
    m_pActDevTalk = new QAction(LoadStringFromID(43), this);
    m_pActUsb = new QAction(LoadStringFromID(1257), this);
    m_pActPlayback = new QAction(LoadStringFromID(216), this);
    m_pActRefreshChName = new QAction(LoadStringFromID(1285), this);
    // Stays hidden until prepareGroupMenu finds an online group whose device has its m_dev.
    m_pActRefreshChName->setVisible(false);
    // The group only holds the actions together; none of them is checkable.
    m_pGroupActions->setExclusive(false);
    m_pChActions->setExclusive(false);

    m_pGroupMenu->addAction(m_pActMainStreamAll);
    m_pGroupMenu->addAction(m_pActSubStreamAll);
    m_pGroupMenu->addSeparator();
    m_pGroupMenu->addAction(m_pActOpenAll);
    m_pGroupMenu->addAction(m_pActCloseAll);
    m_pGroupMenu->addSeparator();
    // The action exists whatever the login type, so code connecting to it needs no null check;
    // only its place in the menu depends on the type.
    if (Model_ServiceLocator::vn_nLoginType == 0) {
        m_pGroupMenu->addAction(m_pActPlayback);
    }
    m_pGroupMenu->addAction(m_pActDevTalk);
    m_pGroupMenu->addSeparator();
    m_pGroupMenu->addAction(m_pActRefreshChName);
    VNAppSettings* settings = Model_ServiceLocator::getSettings();
    if (settings != nullptr && settings->m_bLiveGreyTheme) {
        m_pGroupMenu->addSeparator();
        m_pGroupMenu->addAction(m_pActUsb);
    } else {
        // Outside the menu the action is merely hidden; prepareGroupMenu and onUsbStatus go on
        // updating it without a check.
        m_pActUsb->setVisible(false);
    }

    m_pChMenu = new QMenu(this);
    m_pActMainStream = m_pChActions->addAction(LoadStringFromID(238));
    m_pActSubStream = m_pChActions->addAction(LoadStringFromID(243));
    m_pActMobileStream = m_pChActions->addAction(LoadStringFromID(240));
    m_pActMobileStream->setVisible(false);
    m_pChMenu->addAction(m_pActMainStream);
    m_pChMenu->addAction(m_pActSubStream);
    m_pChMenu->addAction(m_pActMobileStream);
}

void PreviewTree::setProxyModel(QSortFilterProxyModel* proxy)
{
    // Only the pointer is stored. The view must also be given this same proxy as its model,
    // because sourceIndexAt rejects indexes of any other model.
    m_pProxy = proxy;
}

QByteArray PreviewTree::dragPayload(const QModelIndex& index)
{
    // The fixed-width copies give the same layout on 32-bit and 64-bit builds: row at byte 0,
    // column at 4, node at 8, model at 16, 24 bytes in all. The index must belong to the group
    // tree model itself; one from the proxy would carry the proxy's address and be refused by
    // readDragPayload.
    const qint32 row = index.row();
    const qint32 column = index.column();
    const quint64 node = quint64(quintptr(index.internalPointer()));
    const quint64 model = quint64(quintptr(index.model()));
    QByteArray bytes(kDragPayloadSize, '\0');
    char* out = bytes.data();
    std::memcpy(out, &row, 4);
    std::memcpy(out + 4, &column, 4);
    std::memcpy(out + 8, &node, 8);
    std::memcpy(out + 16, &model, 8);
    return bytes;
}

QModelIndex PreviewTree::readDragPayload(const QByteArray& bytes)
{
    vnTreeModel* model = groupModel();
    // The size test has to come before the copies below: the last one reads bytes 16 to 23, the
    // end of a 24-byte payload.
    if (model == nullptr || bytes.size() != kDragPayloadSize) {
        return QModelIndex();
    }
    quint64 node = 0;
    quint64 modelAddress = 0;
    // Row and column are skipped on purpose of correctness: they describe the node's place when
    // the drag began, while indexFromObject below gives its place now.
    std::memcpy(&node, bytes.constData() + 8, 8);
    std::memcpy(&modelAddress, bytes.constData() + 16, 8);
    if (modelAddress != quint64(quintptr(model))) {
        return QModelIndex();
    }
    // A node removed while the drag was under way is no longer found among the live ones, and the
    // result is then an invalid index.
    vnItemData* live = model->liveNodeFromAddress(quintptr(node));
    return live != nullptr ? model->indexFromObject(live) : QModelIndex();
}

void PreviewTree::acceptTreeDrag(QDragMoveEvent* event)
{
    if (event->mimeData()->hasFormat(QLatin1String(kDragFormat))) {
        // The action is set before a plain accept, so the drag counts as a move even where the
        // source or a modifier key proposes something else.
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

QModelIndex PreviewTree::sourceIndexAt(const QPoint& pos) const
{
    if (m_pProxy == nullptr) {
        return QModelIndex();
    }
    const QModelIndex viewIndex = indexAt(pos);
    // mapToSource may be given only indexes of the proxy itself, hence the comparison of models.
    if (!viewIndex.isValid() || viewIndex.model() != m_pProxy) {
        return QModelIndex();
    }
    return m_pProxy->mapToSource(viewIndex);
}

void PreviewTree::mousePressEvent(QMouseEvent* event)
{
    QTreeView::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        // Kept for mouseMoveEvent, which measures the distance from this point and also takes the
        // dragged row from it.
        m_dragStartPos = event->localPos().toPoint();
    }
}

void PreviewTree::mouseMoveEvent(QMouseEvent* event)
{
    QTreeView::mouseMoveEvent(event);
    if (!(event->buttons() & Qt::LeftButton)) {
        return;
    }
    const QPoint delta = event->pos() - m_dragStartPos;
    // The distance is the sum of both axes: with a start distance of 10, a move of 6 across and 3
    // down is still a click, and 6 across and 4 down starts the drag.
    if (delta.manhattanLength() < QApplication::startDragDistance()) {
        return;
    }
    // Looks up the press position, not the current one, since the cursor may already be over a
    // neighbouring row.
    const QModelIndex index = sourceIndexAt(m_dragStartPos);
    vnTreeModel* model = groupModel();
    if (!index.isValid() || index.row() < 0 || index.column() < 0 || index.model() == nullptr) {
        return;
    }
    QString picture;
    int width = 0;
    // The root type stands for "not draggable" here: an index of another model, or a missing group
    // model, ends in the return below.
    const int type = model != nullptr && index.model() == model ? model->objectTypeFromIndex(index)
                                                                : int(vnItemData::kTypeRoot);
    if (type == vnItemData::kTypeChannel) {
        picture = QStringLiteral("model/ch_online");
        width = kChannelDragWidth;
    } else if (type == vnItemData::kTypeGroup) {
        picture = QStringLiteral("model/grp_online");
        width = kGroupDragWidth;
    } else {
        return;
    }
    runDrag(makeDrag(this, index, picture, width));
    // The drag takes the mouse release that ends it, so the view does not see it; without this
    // reset the view could stay in the state the move put it in.
    setState(QAbstractItemView::NoState);
}

QDrag* PreviewTree::makeDrag(QObject* source, const QModelIndex& index, const QString& picture, int width)
{
    auto* mime = new MimeData<QModelIndex>();
    mime->setData(QString::fromLatin1(kDragFormat), dragPayload(index));
    auto* drag = new QDrag(source);
    // The drag object takes ownership of the MIME data.
    drag->setMimeData(mime);
    if (picture.isEmpty()) {
        return drag;
    }
    const QPixmap pixmap(ResFun::GetPngResUrlByName(picture, true, QStringLiteral("svg")));
    // A picture that cannot be loaded costs only the drag's image; the drag itself goes ahead.
    if (!pixmap.isNull()) {
        drag->setPixmap(pixmap.scaledToWidth(width, Qt::SmoothTransformation));
    }
    return drag;
}

void PreviewTree::runDrag(QDrag* drag)
{
    // Blocks in a nested event loop until the drop or cancellation, so the model may change before
    // this returns. An override can replace that wait.
    drag->exec(Qt::MoveAction);
}

void PreviewTree::contextMenuEvent(QContextMenuEvent* event)
{
    const QModelIndex index = sourceIndexAt(event->pos());
    vnTreeModel* model = groupModel();
    // The prepare methods fetch the group model again without a null check and rely on this test.
    if (!index.isValid() || model == nullptr || index.model() != model) {
        return;
    }
    const int type = model->objectTypeFromIndex(index);
    const QPoint global = mapToGlobal(event->pos());
    if (type == vnItemData::kTypeChannel) {
        prepareChannelMenu(index);
        m_pChMenu->popup(global);
    } else if (type == vnItemData::kTypeGroup) {
        prepareGroupMenu(index);
        m_pGroupMenu->popup(global);
    }
}

void PreviewTree::prepareChannelMenu(const QModelIndex& index)
{
    auto* ch = qobject_cast<vnChannelData*>(groupModel()->objectPointFromIndex(index));
    if (ch == nullptr) {
        return;
    }
    prepareStreamActions(ch, ch->getDevice(), m_pActMainStream, m_pActSubStream, m_pActMobileStream);
}

void PreviewTree::prepareStreamActions(vnChannelData* ch, const DeviceIteminfo* kindDevice, QAction* mainAction,
                                       QAction* subAction, QAction* mobileAction)
{
    const DeviceIteminfo* dev = ch->getDevice();
    // The null tests come first because the later terms follow both pointers. Kind, channel counts
    // and factory type come from kindDevice, while the mobile stream support is asked of the
    // channel's own device.
    const bool mobile = kindDevice != nullptr && dev != nullptr &&
                        IsDigtalChannel(kindDevice->m_devType, kindDevice->ChannelNum, unsigned(kindDevice->AnalogNum),
                                        ch->m_nChannelNo) &&
                        kindDevice->FactoryType == 0 && dev->m_paramWrap != nullptr &&
                        dev->m_paramWrap->isSupportMobileStream(ch->m_nChannelNo);
    mobileAction->setVisible(mobile);
    const quint64 stream = ch->m_nStreamType;
    // Stream 0 is main and 1 is sub; any other value counts as mobile. On stream 1, main and
    // mobile can be chosen; on stream 2, main and sub can.
    mainAction->setEnabled(stream != 0);
    subAction->setEnabled(stream != 1);
    mobileAction->setEnabled(stream == 0 || stream == 1);
}

void PreviewTree::prepareGroupMenu(const QModelIndex& index)
{
    vnTreeModel* model = groupModel();
    auto* group = qobject_cast<vnGroupData*>(model->objectPointFromIndex(index));
    if (group == nullptr) {
        return;
    }
    // Both start true and fall at the first channel that differs. Streams 0 and 1 mixed, or one
    // channel on mobile, clear both and leave both entries enabled. A group without channels keeps
    // both true, and the main test, being first, decides: main disabled, sub enabled.
    bool allMain = true;
    bool allSub = true;
    for (vnChannelData* ch : model->getAllChannel(group)) {
        allMain = allMain && ch->m_nStreamType == 0;
        allSub = allSub && ch->m_nStreamType == 1;
    }
    if (allMain) {
        m_pActMainStreamAll->setEnabled(false);
        m_pActSubStreamAll->setEnabled(true);
    } else if (allSub) {
        m_pActMainStreamAll->setEnabled(true);
        m_pActSubStreamAll->setEnabled(false);
    } else {
        m_pActMainStreamAll->setEnabled(true);
        m_pActSubStreamAll->setEnabled(true);
    }

    // The menu is shared by all groups, so what the last opening showed for another device is
    // hidden first.
    m_pActDevTalk->setVisible(false);
    m_pActRefreshChName->setVisible(false);
    VNEquipmentModel* devices = Model_ServiceLocator::getDevicesModel();
    DeviceIteminfo* dev = devices != nullptr ? devices->getDevItemByGrpID(group->m_nID) : nullptr;
    const bool online = group->m_nStatus == kGroupOnline;
    if (dev != nullptr && online && dev->m_paramWrap != nullptr && dev->m_paramWrap->isSupportDevTalk()) {
        m_pActDevTalk->setVisible(true);
        m_pActDevTalk->setEnabled(true);
        const bool talking = dev->m_talkHandle != nullptr;
        m_pActDevTalk->setText(LoadStringFromID(talking ? 273 : 266));
        // A device that is already talking keeps its entry enabled, so that its talk can be ended;
        // the others are held back while a talk is open elsewhere.
        if (!talking && (PreviewVideo::m_nOpenTalk > 0 || VNPreview::s_bOpenDevTalk)) {
            m_pActDevTalk->setEnabled(false);
        }
    }
    // Disabled until onUsbStatus enables it, so the entry cannot be used before the device has
    // told its state. Without an online device no query is sent.
    m_pActUsb->setEnabled(false);
    if (dev != nullptr && online && dev->m_dev != nullptr) {
        m_pActRefreshChName->setVisible(true);
        // The answer comes on an SDK thread; the automatic connection queues it here. A
        // unique connection keeps one handler however often the menu opens.
        connect(dev, &DeviceIteminfo::ParseUsbJsonData, this, &PreviewTree::onUsbStatus,
                Qt::UniqueConnection);
        QJsonObject query;
        query.insert(QStringLiteral("msgType"), QStringLiteral("getMobileDevInfo"));
        // The text lives in a member because param holds only a pointer into it and the query goes
        // on after this method returns; a local would be gone by then.
        m_usbQuery = QJsonDocument(query).toJson(QJsonDocument::Indented);
        async_query_json_param param;
        // Clears the fields that are not assigned below.
        std::memset(&param, 0, sizeof(param));
        param.json = m_usbQuery.constData();
        param.value = uint32_t(m_usbQuery.size());
        param.callback = &usbQueryAnswer;
        // Handed back as the last argument of usbQueryAnswer, which passes it on so that the
        // answer finds its device.
        param.user = dev;
        dev->m_dev->startAsyncQueryJson(&param);
    }
}

void PreviewTree::onUsbStatus(bool on)
{
    m_pActUsb->setEnabled(true);
    // Remembers the last state answered, which the entry's text also reflects.
    m_bUsbOn = on;
    m_pActUsb->setText(LoadStringFromID(on ? 1258 : 1257));
}
