/*
 * Lists channels in one of two ways. In device login mode the constructor fills the list from the
 * login device, and rows can be dragged and have a stream menu. Otherwise the list starts empty
 * and addItemByDev() adds rows with check boxes, which getChNo() reads back. In login mode a row's
 * number is also its channel's index in the device, and icon updates, drags and the menu all rely
 * on that, so rows must not be sorted, inserted or removed there.
 */
#include "PreviewDevList.h"

#include "DeviceIteminfo.h"
#include "Model_ServiceLocator.h"
#include "PreviewTree.h"
#include "ResFun.h"
#include "VNDevParamWrap.h"
#include "VNPreviewModelDelege.h"
#include "XmlLanguage.h"
#include "vnChannelData.h"
#include "vnTreeModel.h"

#include <QActionGroup>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDebug>
#include <QDrag>
#include <QMimeData>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>

namespace {

constexpr int kRowHeight = 30;
constexpr int kIconSide = 24;
constexpr int kDragWidth = 20;

bool deviceLoginMode()
{
    return Model_ServiceLocator::vn_nLoginType == 1;
}

// Channel chNo of the login device, or null.
vnChannelData* loginChannel(DeviceIteminfo* dev, int chNo)
{
    // Covers a device whose channel list is shorter than its stated channel count.
    if (dev == nullptr || chNo < 0 || chNo >= dev->m_channels.size()) {
        return nullptr;
    }
    return dev->m_channels.at(chNo);
}

} // namespace

PreviewDevList::PreviewDevList(QWidget* parent) : QListWidget(parent), m_dragStartPos(0, 0)
{
    if (deviceLoginMode()) {
        m_pDev = Model_ServiceLocator::getDevForDevLogin();
        setIconSize(QSize(kIconSide, kIconSide));
        const int count = m_pDev != nullptr ? int(m_pDev->ChannelNum) : 0;
        for (int i = 0; i < count; ++i) {
            vnChannelData* ch = loginChannel(m_pDev, i);
            if (ch == nullptr) {
                // Stops at the first gap instead of skipping it, because a skipped channel would
                // shift the later rows away from their channel indexes.
                break;
            }
            connect(ch, &vnChannelData::updateListItemIcon, this, &PreviewDevList::updateItemIcon);
            auto* item = new QListWidgetItem(ch->icon(VNPreviewModelDelege::kLiveIconRole), ch->itemName());
            // Item dragging is left out of the flags, as mouseMoveEvent() starts the drag itself.
            item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            item->setSizeHint(QSize(0, kRowHeight));
            addItem(item);
        }
    }
    m_pChMenu = new QMenu(this);
    m_pChActions = new QActionGroup(this);
    m_pChActions->setExclusive(false);
    // Both labels are chosen once, at construction, from the login device; without one the
    // translated texts are used.
    const bool hdsd = m_pDev != nullptr && m_pDev->m_paramWrap != nullptr && m_pDev->m_paramWrap->isUseHDAndSD();
    m_pActMainStream = m_pChActions->addAction(hdsd ? QStringLiteral("HD") : LoadStringFromID(238));
    m_pActSubStream = m_pChActions->addAction(hdsd ? QStringLiteral("SD") : LoadStringFromID(243));
    m_pActMobileStream = m_pChActions->addAction(LoadStringFromID(240));
    m_pActMobileStream->setVisible(false);
    m_pChMenu->addAction(m_pActMainStream);
    m_pChMenu->addAction(m_pActSubStream);
    m_pChMenu->addAction(m_pActMobileStream);
}

void PreviewDevList::addItemByDev(DeviceIteminfo* dev)
{
    vnTreeModel* model = Model_ServiceLocator::getGroupModel();
    if (dev == nullptr || model == nullptr) {
        return;
    }
    QList<vnChannelData*> channels;
    model->getChsForDev(dev->ID, channels, -1);
    setIconSize(QSize(kIconSide, kIconSide));
    for (vnChannelData* ch : qAsConst(channels)) {
        connect(ch, &vnChannelData::updateListItemIcon, this, &PreviewDevList::updateItemIcon);
        auto* item = new QListWidgetItem(ch->icon(Qt::DecorationRole), ch->itemName());
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        // Needed for the box to appear at all: the view draws none for an item without a check
        // state, even if its flags allow checking.
        item->setCheckState(Qt::Unchecked);
        addItem(item);
    }
}

int PreviewDevList::getChNo(QList<int>& rows)
{
    for (int i = 0; i < count(); ++i) {
        if (item(i)->checkState() == Qt::Checked) {
            // Rows are appended and the caller's list isn't cleared first. The return value is the
            // total number of rows, not of the checked ones: with 0 and 3 checked out of 8, the
            // list gains 0 and 3 and the result is 8.
            rows << i;
        }
    }
    return count();
}

void PreviewDevList::updateItemIcon(int chNo)
{
    QListWidgetItem* row = item(chNo);
    vnChannelData* ch = loginChannel(Model_ServiceLocator::getDevForDevLogin(), chNo);
    if (row == nullptr || ch == nullptr) {
        return;
    }
    qDebug() << "updateItemIcon" << "name:" << row->text() << "chNo:" << chNo << "status:" << ch->m_nPreviewStatus;
    row->setIcon(ch->icon(VNPreviewModelDelege::kLiveIconRole));
}

void PreviewDevList::mousePressEvent(QMouseEvent* event)
{
    QListWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        m_dragStartPos = event->localPos().toPoint();
        // Remembered at the press because the cursor may be over another row by the time the move
        // counts as a drag.
        m_pPressedItem = itemAt(m_dragStartPos);
    }
}

void PreviewDevList::mouseMoveEvent(QMouseEvent* event)
{
    if (!deviceLoginMode()) {
        // Outside login mode the base class never sees the move, so sweeping the mouse with the
        // button down neither selects nor drags.
        event->ignore();
        return;
    }
    QListWidget::mouseMoveEvent(event);
    if (!(event->buttons() & Qt::LeftButton)) {
        return;
    }
    // Horizontal and vertical distance are added: with a start distance of 10, a move of 6 across
    // and 4 down begins the drag, while 5 and 4 doesn't.
    if ((event->pos() - m_dragStartPos).manhattanLength() < QApplication::startDragDistance()) {
        return;
    }
    const QModelIndex index = indexAt(m_dragStartPos);
    if (!index.isValid()) {
        return;
    }
    QDrag* drag = PreviewTree::makeDrag(this, index, QStringLiteral("model/ch_online"), kDragWidth);
    // The pressed row is the item under the press, so it is the row of the index.
    const int pressedRow = m_pPressedItem != nullptr ? row(m_pPressedItem) : index.row();
    // The drop target gets the row number as text, which in login mode is the channel index.
    drag->mimeData()->setText(QString::number(pressedRow));
    runDrag(drag);
    // The drag swallows the mouse release that would normally end the view's selecting state, so
    // the state is reset by hand. Otherwise later moves would go on selecting rows.
    setState(QAbstractItemView::NoState);
}

void PreviewDevList::runDrag(QDrag* drag)
{
    // Runs its own event loop and returns only when the drag has ended.
    drag->exec(Qt::MoveAction);
}

void PreviewDevList::contextMenuEvent(QContextMenuEvent* event)
{
    if (!deviceLoginMode()) {
        return;
    }
    QListWidgetItem* rowItem = itemAt(event->pos());
    if (rowItem == nullptr) {
        return;
    }
    vnChannelData* ch = loginChannel(Model_ServiceLocator::getDevForDevLogin(), row(rowItem));
    if (ch == nullptr) {
        return;
    }
    // One menu serves all rows, so its actions must be set for this channel before each popup.
    PreviewTree::prepareStreamActions(ch, m_pDev, m_pActMainStream, m_pActSubStream, m_pActMobileStream);
    m_pChMenu->popup(mapToGlobal(event->pos()));
}
