#include "PreViewFaceList.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

#include <mutex>

#include "DeviceIteminfo.h"
#include "Dialog_Base.h"
#include "FaceOperateObj.h"
#include "FaceTexts.h"
#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "DiskThreadWrap.h"
#include "PreViewFaceListItem.h"
#include "VNAppSettings.h"
#include "Widget_Playback_Fisheye.h"
#include "vnTreeModel.h"

using faceText::text;

namespace {

constexpr int kPlaybackTextId = 927;
constexpr int kModifyTextId = 1010;
constexpr int kAddTextId = 767;
constexpr int kShowInfoTextId = 1011;
constexpr int kModifyTitleId = 768;
constexpr int kModifiedTextId = 1013;
constexpr int kAddedTextId = 1014;
constexpr int kPlaybackTitleId = 427;
constexpr int kPlaybackWidth = 1027;
constexpr int kPlaybackHeight = 768;

PreViewFaceList::FileReader& fileReader()
{
    static PreViewFaceList::FileReader reader;
    return reader;
}

PreViewFaceList::Dialogs& dialogs()
{
    static PreViewFaceList::Dialogs hooks;
    return hooks;
}

void toastSuccess(int textId)
{
    if (Model_MsgHelper* msg = Msg()) {
        *msg << ToastKind::Success << text(textId);
    }
}

qint64 endSeconds(const QJsonObject& record)
{
    const double endTime = record.value(QStringLiteral("EndTime")).toDouble(0);
    return endTime > 0 && endTime < 253402300800.0 ? qint64(endTime) : 0;
}

}  // namespace

// Read-backs finish on the disk thread; this gate lets them reach the list only while it
// lives. The list clears it under the mutex before it goes.
struct PreViewFaceList::ReadBackGate {
    std::mutex mutex;
    PreViewFaceList* list = nullptr;
};

void PreViewFaceList::setFileReader(FileReader reader)
{
    fileReader() = std::move(reader);
}

void PreViewFaceList::setDialogs(Dialogs hooks)
{
    dialogs() = std::move(hooks);
}

PreViewFaceList::PreViewFaceList(QWidget* parent) : QListWidget(parent), m_gate(std::make_shared<ReadBackGate>())
{
    m_gate->list = this;
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setContentsMargins(8, 0, 8, 0);
    setSpacing(8);
    init();
}

PreViewFaceList::~PreViewFaceList()
{
    std::lock_guard<std::mutex> lock(m_gate->mutex);
    m_gate->list = nullptr;
}

void PreViewFaceList::init()
{
    m_resumeTimer = new QTimer(this);
    m_resumeTimer->setSingleShot(true);
    // Held for the whole 3 s: a coarse timer may end it up to 5 % early.
    m_resumeTimer->setTimerType(Qt::PreciseTimer);
    m_resumeTimer->setInterval(kResumeMs);
    m_engine = Model_ServiceLocator::getFaceOperateObj();

    m_menu = new QMenu(this);
    m_playbackAction = m_menu->addAction(text(kPlaybackTextId));
    m_modifyAction = m_menu->addAction(text(kModifyTextId));
    m_addAction = m_menu->addAction(text(kAddTextId));
    m_showAction = m_menu->addAction(text(kShowInfoTextId));
    connect(m_modifyAction, &QAction::triggered, this, &PreViewFaceList::slotModifyInfo);
    connect(m_showAction, &QAction::triggered, this, &PreViewFaceList::slotShowInfo);
    connect(m_addAction, &QAction::triggered, this, &PreViewFaceList::slotAdd);
    connect(m_playbackAction, &QAction::triggered, this, &PreViewFaceList::slotPlayback);

    // Always queued: a read-back is handled after the press that asked for it, never inside
    // the reader's call.
    connect(this, &PreViewFaceList::diskReadFinishReq, this, &PreViewFaceList::diskReadFinishResp,
            Qt::QueuedConnection);
    if (m_engine) {
        connect(m_engine.data(), &FaceOperateObj::previewFaceAlarm, this, &PreViewFaceList::receiveFaceAlarm);
        connect(this, &PreViewFaceList::mouseMoveinList, m_engine.data(), &FaceOperateObj::PauseFaceTimer);
        connect(this, &PreViewFaceList::mouseMoveoutList, m_engine.data(), &FaceOperateObj::RestartFaceTimer);
    }
    connect(m_resumeTimer, &QTimer::timeout, this, &PreViewFaceList::mouseMoveoutList);
}

void PreViewFaceList::setResumeInterval(int ms)
{
    m_resumeTimer->setInterval(ms);
}

PreViewFaceListItem* PreViewFaceList::currentFaceItem() const
{
    return m_curItem;
}

PreViewFaceListItem* PreViewFaceList::card(int row) const
{
    QListWidgetItem* entry = item(row);
    return entry != nullptr ? qobject_cast<PreViewFaceListItem*>(itemWidget(entry)) : nullptr;
}

void PreViewFaceList::receiveFaceAlarm(QJsonObject* obj)
{
    if (obj == nullptr) {
        return;
    }
    QJsonObject copy = *obj;
    addFaceItem(new PreViewFaceListItem(&copy));
}

void PreViewFaceList::addFaceItem(PreViewFaceListItem* faceItem)
{
    if (faceItem == nullptr) {
        return;
    }
    while (count() >= kMaxCards) {
        QListWidgetItem* oldest = item(count() - 1);
        QWidget* oldCard = itemWidget(oldest);
        removeItemWidget(oldest);
        delete takeItem(count() - 1);
        delete oldCard;
    }
    auto* row = new QListWidgetItem;
    row->setSizeHint(faceItem->size());
    // Assistive technology reads the row, not the card inside it: the row takes the card's name.
    row->setData(Qt::AccessibleTextRole, faceItem->accessibleName());
    insertItem(0, row);
    setItemWidget(row, faceItem);
}

void PreViewFaceList::mousePressEvent(QMouseEvent* event)
{
    emit mouseMoveinList();
    QListWidget::mousePressEvent(event);
    m_resumeTimer->start();
    // A menu still waiting for an earlier card's record is given up by a new press.
    m_menuPending = false;

    QListWidgetItem* row = itemAt(event->pos());
    auto* pressed = row != nullptr ? qobject_cast<PreViewFaceListItem*>(itemWidget(row)) : nullptr;
    if (pressed == nullptr) {
        return;
    }
    m_curItem = pressed;
    m_curRecord = QJsonObject();
    m_hasRecord = false;
    m_readPending = false;
    if (pressed->device() != nullptr) {
        readBack(pressed);
    }
}

void PreViewFaceList::readBack(PreViewFaceListItem* pressed)
{
    const QString folder = Model_ServiceLocator::getSettings() != nullptr
                               ? Model_ServiceLocator::getSettings()->facePicCacheFolder()
                               : QString();
    const QString path = QStringLiteral("%1/%2").arg(folder, pressed->getObj().value(QStringLiteral("UniquelyId")).toString()) +
                         QStringLiteral(".face");
    std::weak_ptr<ReadBackGate> weakGate = m_gate;
    ReadCallback callback = [weakGate](QList<QJsonObject> records) {
        std::shared_ptr<ReadBackGate> gate = weakGate.lock();
        if (!gate) {
            return;
        }
        // The emit only posts (queued connection); the lock keeps the list from going
        // while it does.
        std::lock_guard<std::mutex> lock(gate->mutex);
        if (gate->list != nullptr) {
            emit gate->list->diskReadFinishReq(records);
        }
    };
    m_readPending = true;
    const FileReader reader = fileReader();
    if (reader) {
        reader(QStringList{path}, std::move(callback));
    } else if (DiskThreadWrap* disk = DiskThreadWrap::getDkWrap()) {
        // Read back on the face-alarm disk thread, like every face-alarm file.
        disk->getData(QStringList{path}, std::move(callback));
    }
}

void PreViewFaceList::diskReadFinishResp(QList<QJsonObject> obj)
{
    if (obj.isEmpty() || !m_curItem) {
        return;
    }
    // Only the pressed card's own record: a late read-back of an earlier press is dropped.
    const QJsonObject& record = obj.first();
    const QJsonValue id = record.value(QStringLiteral("UniquelyId"));
    if (!id.isUndefined() && id != m_curItem->getObj().value(QStringLiteral("UniquelyId"))) {
        return;
    }
    m_curRecord = record;
    m_hasRecord = true;
    m_readPending = false;
    if (m_menuPending) {
        m_menuPending = false;
        openMenu(m_menuPos);
    }
}

void PreViewFaceList::mouseMoveEvent(QMouseEvent* event)
{
    // Dragging over the list selects nothing.
    Q_UNUSED(event);
}

void PreViewFaceList::customEvent(QEvent* event)
{
    Q_UNUSED(event);
}

void PreViewFaceList::contextMenuEvent(QContextMenuEvent* event)
{
    QListWidget::contextMenuEvent(event);
    if (!m_curItem) {
        return;
    }
    if (!m_hasRecord) {
        // Some platforms ask for the menu on the press itself, before the record can be
        // back: keep the request for the record's arrival.
        if (m_readPending) {
            m_menuPending = true;
            m_menuPos = event->globalPos();
        }
        return;
    }
    openMenu(event->globalPos());
}

void PreViewFaceList::openMenu(const QPoint& globalPos)
{
    if (!m_curItem) {
        return;
    }
    m_resumeTimer->stop();
    const int kind = m_curItem->kind();
    m_modifyAction->setVisible(kind == PreViewFaceListItem::kMatched);
    m_addAction->setVisible(kind == PreViewFaceListItem::kNoMatch);
    QPointer<PreViewFaceList> self(this);
    m_menu->exec(globalPos);
    if (self) {
        emit mouseMoveoutList();
    }
}

void PreViewFaceList::slotModifyInfo()
{
    emit mouseMoveoutList();
    DeviceIteminfo* dev = m_curItem ? m_curItem->device() : nullptr;
    if (dev == nullptr || !dialogs().faceItemInfo) {
        return;
    }
    if (dialogs().faceItemInfo(0, dev, &m_curRecord, 0, text(kModifyTitleId))) {
        toastSuccess(kModifiedTextId);
    }
}

void PreViewFaceList::slotShowInfo()
{
    emit mouseMoveoutList();
    DeviceIteminfo* dev = m_curItem ? m_curItem->device() : nullptr;
    if (dev == nullptr || !dialogs().faceItemInfo) {
        return;
    }
    const int kind = m_curItem->kind();
    const int mode = kind == PreViewFaceListItem::kObject ? 3 : 2;
    dialogs().faceItemInfo(mode, dev, &m_curRecord, kind == PreViewFaceListItem::kMatched ? 1 : 0,
                           text(kShowInfoTextId));
}

void PreViewFaceList::slotAdd()
{
    emit mouseMoveoutList();
    DeviceIteminfo* dev = m_curItem ? m_curItem->device() : nullptr;
    if (dev == nullptr || !dialogs().addFaceToGroup || !dialogs().faceItemInfo) {
        return;
    }
    qint64 grpId = 0;
    if (!dialogs().addFaceToGroup(dev, text(kAddTextId), &grpId)) {
        return;
    }
    // The first dialog may have run long: the device may be gone.
    dev = m_curItem ? m_curItem->device() : nullptr;
    if (dev != nullptr && dialogs().faceItemInfo(1, dev, &m_curRecord, grpId, QString())) {
        toastSuccess(kAddedTextId);
    }
}

void PreViewFaceList::slotPlayback()
{
    DeviceIteminfo* dev = m_curItem ? m_curItem->device() : nullptr;
    vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
    if (dev == nullptr || tree == nullptr) {
        return;
    }
    QList<vnChannelData*> channels;
    tree->getChsForDev(dev->ID, channels, m_curRecord.value(QStringLiteral("Chn")).toInt(0));
    if (channels.isEmpty()) {
        return;
    }
    const QDateTime when = QDateTime::fromSecsSinceEpoch(endSeconds(m_curRecord), Qt::UTC);
    auto* window = new Widget_Playback_Fisheye(nullptr, 1);
    window->setFixedSize(kPlaybackWidth, kPlaybackHeight);
    QPointer<QWidget> opener(this->window());
    connect(window, &Widget_Playback_Fisheye::getRecSuccess, window, [window, opener](bool found) {
        window->disconnect(window, &Widget_Playback_Fisheye::getRecSuccess, nullptr, nullptr);
        if (!found) {
            // The window has told the operator already.
            window->deleteLater();
            return;
        }
        auto* frame = new Dialog_Base(window, text(kPlaybackTitleId), opener, true, 0);
        // Modal before it shows: exec() of a frame already shown leaves it modeless.
        frame->setWindowModality(Qt::ApplicationModal);
        frame->show();
        frame->activateWindow();
        frame->raise();
        frame->exec();
        // The window's own signal is still running: the frame, and the window with it, go later.
        frame->deleteLater();
    });
    window->searchRecFile(channels.first(), 0, when);
}
