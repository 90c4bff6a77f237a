/*
 * Runs the table of configured devices: its buttons, row actions and sorting, and the export and
 * import of the list as XML. New devices are first built with their group and channels into a
 * batch, which is handed to the database; they enter the tree and the device model when the answer
 * arrives as a custom event. Batches wait in a queue, and each add answer is matched to the oldest
 * one. An import collects its objects in maps keyed by the IDs in the file, prunes them, and swaps
 * them into the group tree model, one import at a time. Handlers that ask or show a dialog run a
 * nested event loop, so they look up the device or the checks again afterwards.
 */
#include "widget_device_table.h"

#include <QAction>
#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <QTextStream>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QSpacerItem>
#include <QTableView>
#include <QVBoxLayout>

#include "Dialog_Base.h"
#include "LazyIconEngine.h"
#include "Model_MsgHelper.h"
#include "PasswordCipher.h"
#include "Widget_Popup.h"
#include "VNFileDialog.h"
#include "DeviceIteminfo.h"
#include "Model_ServiceLocator.h"
#include "PageFactory.h"
#include "QDataBaseEvent.h"
#include "ResFun.h"
#include "VNAppSettings.h"
#include "VNEquipment.h"
#include "VNEquipmentDelegate.h"
#include "VNEquipmentHeadView.h"
#include "VNEquipmentModel.h"
#include "VNLog.h"
#include "VNWebPageHooks.h"
#include "Widget_ConfirmBox.h"
#include "Widget_Device_Add.h"
#include "Widget_QBarcode.h"
#include "XmlLanguage.h"
#include "vnChannelData.h"
#include "vnGroupData.h"
#include "vnTreeModel.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <functional>

namespace {

constexpr int kDbEvent = 1030;
constexpr int kOpDeleteDone = 2;
constexpr int kOpAddDone = 4;
// ID of the group below which new device groups are hung. An import skips a group with this ID and
// moves groups here when their own parent is dropped.
constexpr int kRootGroup = 1;
// Inclusive limit: a found device with 255 channels is taken on, one with 256 is passed over.
constexpr quint32 kMaxFoundChannels = 255;
constexpr int kLockedStatus = 12;
// Title text shared by every question that confirm() asks, whatever its body text says.
constexpr int kDeleteTitle = 610;

QIcon buttonIcon(const char* name)
{
    return LazyIconEngine::fromFile(ResFun::GetPngResUrlByName(QLatin1String(name), true, QStringLiteral("svg")));
}

// Protocol text of a found device's protocol type.
int protocolTextId(int factoryType)
{
    switch (factoryType) {
    case 1: return 585;
    case 2: return 586;
    case 3: return 587;
    default: return 584;
    }
}

}  // namespace

// Shared by all instances of the widget and counted up per new device. The number is both the
// device's m_devSeq and its key in the batch map, so a batch is walked in the order its devices
// were added.
int widget_device_table::s_devSeq = 0;

// setupUi has to run first, as the rest works on the widgets it creates. The device model may be
// missing; the table then stays empty and the handlers that need the model return early.
widget_device_table::widget_device_table(QWidget* parent) : QWidget(parent)
{
    setupUi();
    const struct {
        QPushButton* button;
        const char* icon;
        int tip;
    } buttons[] = {{m_pbtnAddDevice, "Equipmentmanagement/AddDevice", 511},
                   {m_pdeleteDevice, "Equipmentmanagement/DeleteDevice", 610},
                   {m_pbtnImportDevice, "Equipmentmanagement/Import", 611},
                   {m_pbtnExportDevice, "Equipmentmanagement/Export", 612}};
    for (const auto& b : buttons) {
        // All four buttons end up with this one object name in place of the individual names from
        // setupUi, so they can't be told apart by name later.
        b.button->setObjectName(QStringLiteral("tablebtn"));
        b.button->setIcon(buttonIcon(b.icon));
        b.button->setToolTip(LoadStringFromID(b.tip));
    }

    tableView->verticalHeader()->hide();
    tableView->setMouseTracking(true);
    tableView->setFocusPolicy(Qt::NoFocus);
    tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableView->setAlternatingRowColors(true);
    tableView->setShowGrid(false);
    // The custom header must be in place before the sorting below, because the view keeps its sort
    // column and direction in the header.
    m_pHeaderView = new VNEquipmentHeadView(VNEquipmentModel::kColCheck, Qt::Horizontal, this);
    m_pHeaderView->setMouseTracking(true);
    tableView->setHorizontalHeader(m_pHeaderView);
    m_pHeaderView->setStretchLastSection(true);
    connect(m_pHeaderView, &QHeaderView::sectionClicked, this, &widget_device_table::sortByColumnRes);

    m_pDevModel = Model_ServiceLocator::getDevicesModel();
    if (m_pDevModel != nullptr) {
        tableView->setModel(m_pDevModel);
        // Turning sorting on sorts at once by the column the header marks, so the name column is
        // set first to make it the starting order.
        tableView->sortByColumn(VNEquipmentModel::kColName, Qt::AscendingOrder);
        tableView->setSortingEnabled(true);
        m_pDevModel->InitModel();
    }
    // Created without a parent, and a view does not take ownership of its delegate, so the
    // destructor deletes it.
    m_pDelegate = new VNEquipmentDelegate();
    tableView->setItemDelegate(m_pDelegate);

    connect(m_pbtnAddDevice, &QPushButton::clicked, this, &widget_device_table::addDevice);
    connect(m_pbtnExportDevice, &QPushButton::clicked, this, &widget_device_table::exportDevice);
    connect(m_pbtnImportDevice, &QPushButton::clicked, this, &widget_device_table::importDevice);
    connect(m_pdeleteDevice, &QPushButton::clicked, this, &widget_device_table::deleteSelectedInfo);
    if (m_pDevModel != nullptr) {
        // The check state travels both ways: the header box sets the rows through the model, and
        // the model reports back what the header box should show.
        connect(m_pHeaderView, &VNEquipmentHeadView::checkStateChange, m_pDevModel,
                &VNEquipmentModel::onCheckStateChange);
        connect(m_pDevModel, &VNEquipmentModel::checkStateToHeaderView, m_pHeaderView,
                &VNEquipmentHeadView::onCheckStateChangeToTable);
    }
    connect(m_pDelegate, &VNEquipmentDelegate::ModifyInfo, this, &widget_device_table::ModifyInfo);
    connect(m_pDelegate, &VNEquipmentDelegate::deleteInfo, this, &widget_device_table::deleteInfo);
    connect(m_pDelegate, &VNEquipmentDelegate::RemoteInfo, this, &widget_device_table::RemoteSetting);
    connect(m_pDelegate, &VNEquipmentDelegate::getP2PID, this, &widget_device_table::getP2PID);
    connect(m_pDelegate, &VNEquipmentDelegate::upgradeDev, this, &widget_device_table::upgradeDevSlot);
    addRowActions();
}

// Gives the modify, remote and delete row functions a shortcut and a context menu entry besides
// the delegate's buttons. They call the same slots, so the checks in those slots hold for both
// ways.
void widget_device_table::addRowActions()
{
    // Replaces the NoFocus set in the constructor: a shortcut with widget context fires only while
    // the table itself has the focus.
    tableView->setFocusPolicy(Qt::StrongFocus);
    // With this policy Qt builds the context menu from the actions added to the table, so no menu
    // code is needed.
    tableView->setContextMenuPolicy(Qt::ActionsContextMenu);
    struct Operation
    {
        int button;
        QKeySequence key;
        void (widget_device_table::*run)(int);
    };
    const Operation operations[] = {
        {VNEquipmentDelegate::kModify, QKeySequence(Qt::Key_F2), &widget_device_table::ModifyInfo},
        {VNEquipmentDelegate::kRemote, QKeySequence(Qt::Key_F4), &widget_device_table::RemoteSetting},
        {VNEquipmentDelegate::kDelete, QKeySequence(QKeySequence::Delete), &widget_device_table::deleteInfo}};
    for (const Operation& operation : operations) {
        auto* action = new QAction(VNEquipmentDelegate::buttonName(operation.button), tableView);
        action->setObjectName(QStringLiteral("rowAction%1").arg(operation.button));
        action->setShortcut(operation.key);
        action->setShortcutContext(Qt::WidgetShortcut);
        // The operation is captured by value because the array is gone once this method returns.
        // The row is looked up when the action fires, so the action works on the row current at
        // that moment, and only if the matching button is available there.
        connect(action, &QAction::triggered, this, [this, operation] {
            const QModelIndex current = tableView->currentIndex();
            if (current.isValid() && VNEquipmentDelegate::buttonAvailable(operation.button, current)) {
                (this->*operation.run)(current.row());
            }
        });
        tableView->addAction(action);
    }
}

widget_device_table::~widget_device_table()
{
    // The table is a child widget and outlives this destructor body, so the delegate is taken off
    // it before it is deleted; the view would otherwise keep a dangling pointer.
    tableView->setItemDelegate(nullptr);
    delete m_pDelegate;
}

void widget_device_table::setupUi()
{
    setObjectName(QStringLiteral("widget_device_table"));
    resize(1000, 347);
    setMinimumSize(0, 0);
    setWindowTitle(QStringLiteral("widget_device_table"));
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(6);
    grid->setContentsMargins(11, 11, 11, 11);
    auto* column = new QVBoxLayout();
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(6);
    auto* bar = new QHBoxLayout();
    bar->setObjectName(QStringLiteral("horizontalLayout_2"));
    bar->setSpacing(6);
    bar->addItem(new QSpacerItem(598, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto* buttons = new QHBoxLayout();
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->setSpacing(12);
    // Takes the member pointer by reference, so each call both creates a button and stores it. The
    // calls below also fix the order from left to right.
    auto button = [&](QPushButton*& out, const char* name, bool narrow) {
        out = new QPushButton(this);
        out->setObjectName(QLatin1String(name));
        if (narrow) out->setMinimumWidth(32);
        buttons->addWidget(out);
    };
    button(m_pbtnExportDevice, "m_pbtnExportDevice", false);
    button(m_pbtnImportDevice, "m_pbtnImportDevice", false);
    button(m_pbtnAddDevice, "m_pbtnAddDevice", true);
    button(m_pdeleteDevice, "m_pdeleteDevice", true);
    bar->addLayout(buttons);
    column->addLayout(bar);
    tableView = new QTableView(this);
    tableView->setObjectName(QStringLiteral("tableView"));
    tableView->verticalHeader()->setDefaultSectionSize(28);
    column->addWidget(tableView);
    grid->addLayout(column, 0, 0);
}

// Prepares the tree group and the channels for a device and puts all three in the current batch.
// Nothing is visible yet: storeBatch sends the batch, and finishBatch either adds the objects to
// the models or deletes them, so the caller must not delete the device.
void widget_device_table::addDeviceItem(DeviceIteminfo* device)
{
    auto* group = new vnGroupData(nullptr);
    device->m_devSeq = s_devSeq;
    const unsigned int key = unsigned(s_devSeq++);
    group->setTreeItemName(device->Name);
    group->m_nParentID = kRootGroup;

    const VNAppSettings* settings = Model_ServiceLocator::getSettings();
    // Anything but a setting of 1, missing settings included, gives stream type 0.
    const int streamType = settings != nullptr && settings->genLiveDefaultStream.value() == 1 ? 1 : 0;
    QList<vnChannelData*> channels;
    // With 6 channels of which 4 are analog, i = 1 to 4 get text 1161 and the numbers 1 to 4, and
    // i = 5 and 6 get text 1162 and start again at 1 and 2. A device with no channels gets an
    // empty group.
    for (quint32 i = 1; i <= device->ChannelNum; ++i) {
        auto* ch = new vnChannelData(nullptr);
        // Compared as signed 64-bit values, since AnalogNum is signed and a mixed 32-bit
        // comparison would turn a negative count into a huge one.
        const bool analog = qint64(i) - 1 < device->AnalogNum;
        const QString label = analog ? QStringLiteral("%1%2").arg(LoadStringFromID(1161), QString::number(i))
                                     : QStringLiteral("%1%2").arg(LoadStringFromID(1162),
                                                                  QString::number(qint64(i) - device->AnalogNum));
        ch->setTreeItemName(QStringLiteral("%1_%2").arg(label, device->Name));
        // Channel numbers and sort keys count from 0, while the names shown count from 1.
        ch->m_nChannelNo = i - 1;
        ch->m_nSortKey = i - 1;
        ch->m_nStreamType = quint64(streamType);
        channels.append(ch);
    }
    vnDeviceInfos entry;
    entry.device = device;
    entry.group = group;
    entry.channels = channels;
    m_addDevMap.insert(key, entry);
}

// An empty batch is not sent, so the queue gets no entry for which no answer would come.
void widget_device_table::storeBatch()
{
    if (m_addDevMap.isEmpty()) {
        return;
    }
    // Queued before the database is asked, so the batch is there when its answer reaches
    // customEvent. The queue holds the same device and group pointers that are handed over, which
    // is how finishBatch sees the IDs given to them.
    m_pendingBatches.append(m_addDevMap);
    m_addDevMap.clear();
    VNEquipmentTable table;
    table.addDevices(m_pendingBatches.last(), this);
}

// Shows and raises the dialog before the content sets its focus, so that this happens in a visible
// window; exec then blocks until the dialog closes and returns its result code.
int widget_device_table::runDeviceDialog(Dialog_Base& dialog, Widget_Device_Add* content)
{
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    dialog.activateWindow();
    dialog.raise();
    content->setDefaultFouce();
    return dialog.exec();
}

void widget_device_table::addDevice()
{
    auto* content = new Widget_Device_Add(nullptr, nullptr);
    Dialog_Base dialog(content, LoadStringFromID(511), window());
    if (runDeviceDialog(dialog, content) != kResultFinished) {
        return;
    }
    // The dialog's result is a general object pointer; the cast gives null when there is no result
    // or it is not a device, and then nothing is added.
    auto* device = qobject_cast<DeviceIteminfo*>(dialog.m_pResult);
    if (device == nullptr) {
        return;
    }
    addDeviceItem(device);
    storeBatch();
}

// Turns devices found by the search into configured ones and stores them together as one batch.
// The records in the list stay with the caller, but a changed name is written back into them.
void widget_device_table::addOnlineDevice(QList<VNEquipment*> list, QPoint centre)
{
    if (m_pDevModel == nullptr || list.isEmpty()) {
        return;
    }
    // Names are settled before any device is built, because addDeviceItem derives the group name
    // and the channel names from them.
    for (VNEquipment* found : list) {
        const QString name = m_pDevModel->getNewDevName(found->deviceName, found->deviceName);
        if (name != found->deviceName) {
            found->deviceName = name;
        }
    }
    for (VNEquipment* found : qAsConst(list)) {
        // A channel object is made per announced channel: a count no login answer can carry
        // is not taken on.
        if (found->channelNumber > kMaxFoundChannels || found->analogChannelNumber > kMaxFoundChannels) {
            qWarning() << "device table: found device" << found->deviceName << "announces" << found->channelNumber
                       << "channels; not added";
            continue;
        }
        auto* device = new DeviceIteminfo(true, nullptr);
        device->User = found->user;
        device->Password = found->password;
        device->Address = found->ip;
        device->P2PID = found->p2pId;
        device->Name = found->deviceName;
        device->ChannelNum = found->channelNumber;
        device->AnalogNum = int(found->analogChannelNumber);
        device->FactoryType = int(found->protocolType);
        device->AgreementType = LoadStringFromID(protocolTextId(device->FactoryType));
        int loginType = 0;
        int port = found->mediaPort;
        // Without P2P login the login type stays 0 and the port is the announced media port. With
        // it, setDeviceLoginType is given both variables, and what they hold afterwards goes into
        // the device.
        if (found->loginByP2P == 1) {
            bool isAddress = true;
            QString ddnsHost = QLatin1String(Widget_Device_Add::kDefaultDdnsHost);
            Widget_Device_Add::setDeviceLoginType(isAddress, loginType, port, ddnsHost, found->p2pId);
        }
        device->m_hasP2PId = !device->P2PID.isEmpty();
        device->Port = quint16(port);
        device->LoginType = loginType;
        addDeviceItem(device);
    }
    storeBatch();
    m_pDevModel->InitVerifyStringList();
    emit StartWaitForDialgRequest(centre.x(), centre.y());
}

void widget_device_table::customEvent(QEvent* event)
{
    // The type has to be checked before the cast below, which is valid only for the database's own
    // event class.
    if (int(event->type()) != kDbEvent) {
        return;
    }
    const int op = static_cast<QDataBaseEvent*>(event)->operation();
    if (op == kOpDeleteDone) {
        emit StopWaitForDialgRequest();
    } else if (op == kOpAddDone) {
        // The devices are put into the models before the busy dialog is told to close, so the
        // table is up to date when the operator can use it again.
        finishBatch();
        emit StopWaitForDialgRequest();
    }
}

// Completes the add that was stored first. This relies on one add answer per batch, arriving in
// the order the batches were stored.
void widget_device_table::finishBatch()
{
    if (m_pendingBatches.isEmpty()) {
        return;
    }
    const QMap<unsigned int, vnDeviceInfos> batch = m_pendingBatches.takeFirst();
    vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
    for (const vnDeviceInfos& entry : batch) {
        // An ID of 0 means that the device was not stored.
        const bool stored = entry.device != nullptr && entry.group != nullptr && entry.device->ID != 0;
        if (!stored || tree == nullptr || m_pDevModel == nullptr) {
            // Never reached the database: nothing of it may linger.
            qDeleteAll(entry.channels);
            delete entry.group;
            delete entry.device;
            continue;
        }
        // From here on the models hold the objects; the batch copy is dropped without deleting
        // them. The group goes in before the channels that belong to it.
        tree->addGroup(entry.group, false);
        tree->addChannel(entry.channels);
        m_pDevModel->addDeviceInfo(entry.device);
    }
}

// Blocks in a nested event loop until the operator answers, and anything but the confirming result
// counts as no. Devices can vanish or move to other rows meanwhile, so callers must not reuse a
// row number or plain pointer from before the call.
bool widget_device_table::confirm(int textId)
{
    auto* box = new Widget_ConfirmBox(LoadStringFromID(textId));
    Dialog_Base dialog(box, LoadStringFromID(kDeleteTitle), window());
    return dialog.exec() == kResultConfirmed;
}

void widget_device_table::ModifyInfo(int row)
{
    if (m_pDevModel == nullptr) {
        return;
    }
    // The guarded pointer turns null if the device is deleted while the dialog is open, which the
    // checks further down depend on.
    QPointer<DeviceIteminfo> device = m_pDevModel->getDeviceByRow(row);
    if (device == nullptr) {
        return;
    }
    // The lock countdown rests while the dialog is open and is started again at the end, after a
    // cancel too, if the device is still locked and has lock seconds left.
    device->stopDevLockTimedown();
    auto* content = new Widget_Device_Add(device, nullptr);
    Dialog_Base dialog(content, LoadStringFromID(613), window());
    const int result = runDeviceDialog(dialog, content);
    const bool nameChanged = content->m_bNameChanged;
    auto* changed = qobject_cast<DeviceIteminfo*>(dialog.m_pResult);
    // The row may have moved, or the device gone, while the dialog was open.
    const int nowRow = device != nullptr ? m_pDevModel->m_devList.indexOf(device) : -1;
    // The dialog edits the device object itself, so a result other than that same object is not
    // applied.
    if (result == kResultFinished && changed != nullptr && changed == device && nowRow >= 0) {
        m_pDevModel->ModifyDeviceInfo(nowRow, changed);
        vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
        vnGroupData* group = tree != nullptr ? tree->getGroupByGrpID(changed->GroupID) : nullptr;
        if (group != nullptr) {
            group->setTreeItemName(changed->Name);
            // The tree item always takes the device's name, but the group is passed to modGroup
            // only when the dialog reports a new name.
            if (nameChanged) {
                tree->modGroup(group);
            }
        }
        emit UpdataChannelTable(QModelIndex());
    }
    if (device != nullptr && !device->m_lockSeconds.isEmpty() && device->m_loginStatus == kLockedStatus) {
        device->startDevLockTimedown();
    }
}

// Deletes one device after a question that depends on what the device is doing. The row only
// serves to find the device at the start; the deletion uses the row found anew after the question.
void widget_device_table::deleteInfo(int row)
{
    if (m_pDevModel == nullptr) {
        return;
    }
    QPointer<DeviceIteminfo> device = m_pDevModel->getDeviceByRow(row);
    if (device == nullptr) {
        return;
    }
    bool busy = false;
    // The first call goes in with busy false, and what it leaves there picks the question: 614 if
    // busy, otherwise 615 while a face page is open, otherwise 616. The channel argument -1
    // becomes the largest 64-bit value.
    device->delChannel(qulonglong(-1), busy);
    const int text = busy ? 614 : (device->m_facePageOpen ? 615 : 616);
    if (!confirm(text) || device == nullptr) {
        return;
    }
    // Only after a yes is delChannel called again, this time with busy already true.
    if (busy) {
        device->delChannel(qulonglong(-1), busy);
    }
    const int nowRow = device != nullptr ? m_pDevModel->m_devList.indexOf(device) : -1;
    if (nowRow < 0) {
        return;
    }
    m_pDevModel->deleteDeviceInfo(nowRow);
    m_pDevModel->SetDeviceInfo(0);
}

// Asks one question for the whole selection. Playing devices come first (602), then open face
// operations (619), then the plain question (616), so with both going on only 602 is asked.
void widget_device_table::deleteSelectedInfo()
{
    if (m_pDevModel == nullptr || m_pDevModel->rowCount() == 0 || m_pHeaderView->checkState() == 0) {
        return;
    }
    // The header may show a state the rows no longer have: only devices really checked
    // make a delete job, and only a job ends the busy dialog.
    auto anyChecked = [this] {
        for (const DeviceIteminfo* dev : qAsConst(m_pDevModel->m_devList)) {
            // Any state other than unchecked counts, so a partly checked device would be included
            // as well.
            if (dev->m_nCheckState != Qt::Unchecked) {
                return true;
            }
        }
        return false;
    };
    if (!anyChecked()) {
        return;
    }
    if (m_pDevModel->hasDevPlaying()) {
        if (!confirm(602)) {
            return;
        }
        // A copy of guarded pointers, so the walk does not depend on the model's list staying
        // unchanged, or on each device staying alive, while delChannel runs.
        const QList<QPointer<DeviceIteminfo>> playing(m_pDevModel->m_playingDevList.cbegin(),
                                                      m_pDevModel->m_playingDevList.cend());
        for (const QPointer<DeviceIteminfo>& dev : playing) {
            bool busy = true;
            if (dev != nullptr) {
                dev->delChannel(qulonglong(-1), busy);
            }
        }
    } else if (m_pDevModel->hasDevOpenFaceIDOP()) {
        if (!confirm(619)) {
            return;
        }
    } else if (!confirm(616)) {
        return;
    }
    // The question ran an event loop: the checks may have changed meanwhile.
    if (!anyChecked()) {
        return;
    }
    // The widget passes itself along because the end of the job comes back to customEvent, which
    // then asks for the busy dialog to be closed.
    m_pDevModel->deletepartInfo(this);
    m_pDevModel->SetDeviceInfo(0);
    const QPoint centre = getCenterPos();
    emit StartWaitForDialgRequest(centre.x(), centre.y());
}

// Opens the remote settings page of one device in a modal dialog. The page comes from the factory
// by key, so this method knows it only as a widget plus an optional hooks interface.
void widget_device_table::RemoteSetting(int row)
{
    if (m_pDevModel == nullptr) {
        return;
    }
    QPointer<DeviceIteminfo> device = m_pDevModel->getDeviceByRow(row);
    if (device == nullptr) {
        return;
    }
    VNLog::SetDeviceParameter(device);
    QWidget* page = PageFactory::create(QLatin1String(PageFactory::kRemoteSettingKey), nullptr);
    if (page == nullptr) {
        return;
    }
    // The hooks are a second interface of the page, unrelated to QWidget, hence the dynamic cast.
    // A page without them is still shown, but gets no device, no resize calls and no stream
    // closing.
    auto* web = dynamic_cast<VNWebPageHooks*>(page);
    if (web != nullptr) {
        const VNAppSettings* settings = Model_ServiceLocator::getSettings();
        // The page gets its device before it is started.
        web->setDev(device);
        web->startPage(0, settings != nullptr ? settings->m_strCompany : QString(),
                       settings != nullptr ? settings->m_strLanguageCode : QString());
    }
    Dialog_Base dialog(page, LoadStringFromID(617), window());
    if (web != nullptr) {
        // The page is the context object, so the connection ends with the page and the captured
        // pointer is not used after that.
        connect(&dialog, &Dialog_Base::sendSizechangeSig, page,
                [web](int w, int h) { web->SendChangeSize(w, h); });
    }
    dialog.setMaxOrMinEnable(true);
    dialog.placeInside(window()->frameGeometry());
    dialog.activateWindow();
    dialog.raise();
    dialog.exec();
    // The device may have been deleted while the dialog ran; if it is still there, its channel
    // names are asked for again after the visit to the settings page.
    if (device != nullptr) {
        device->queryChName(true);
    }
    // Runs while the dialog is still in scope and relies on the page being alive after exec
    // returns.
    if (web != nullptr) {
        web->CloseAllStream();
    }
}

// Shows the device's P2P ID as a barcode in a modal dialog. The device pointer is used only before
// the dialog opens, so it needs no guard here.
void widget_device_table::getP2PID(int row)
{
    DeviceIteminfo* device = m_pDevModel != nullptr ? m_pDevModel->getDeviceByRow(row) : nullptr;
    if (device == nullptr) {
        return;
    }
    auto* content = new Widget_QBarcode(nullptr);
    content->InitWindows(device->P2PID);
    Dialog_Base dialog(content, LoadStringFromID(620), window());
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.exec();
}

void widget_device_table::upgradeDevSlot(int row)
{
    DeviceIteminfo* device = m_pDevModel != nullptr ? m_pDevModel->getDeviceByRow(row) : nullptr;
    if (device == nullptr) {
        return;
    }
    if (device->ishasUpgrade()) {
        return;
    }
    device->upgradeDev(false);
}

void widget_device_table::sortByColumnRes(int column)
{
    if (m_pDevModel == nullptr) {
        return;
    }
    // Columns from name to status can be sorted, and the header's indicator gives the direction.
    if (column >= VNEquipmentModel::kColName && column <= VNEquipmentModel::kColStatus) {
        tableView->sortByColumn(column, m_pHeaderView->sortIndicatorOrder());
        return;
    }
    // A click on another column, such as the check box, must not change the order, so the
    // indicator is put back on the column and direction the model reports and the model is sorted
    // that way again.
    const int current = m_pDevModel->getCurrentSortColumn();
    const Qt::SortOrder order = m_pDevModel->getCurrentSortOrder() == 0 ? Qt::AscendingOrder : Qt::DescendingOrder;
    m_pHeaderView->setSortIndicator(current, order);
    m_pDevModel->sort(current, order);
}

// A table 800 by 400 with its top left corner at (100, 200) on the screen gives (500, 400). The
// busy dialog is placed by this point.
QPoint widget_device_table::getCenterPos() const
{
    const QPoint topLeft = tableView->mapToGlobal(QPoint(0, 0));
    return QPoint(topLeft.x() + tableView->width() / 2, topLeft.y() + tableView->height() / 2);
}

void widget_device_table::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int n = m_pHeaderView->count();
    // Guards the division below: with 2 columns the divisor would be 0.
    if (n <= 2) {
        return;
    }
    // The first three columns take 20 + 30 + 100 = 150. With a width of 1050 and 11 columns the
    // others get 900 / 9 = 100 each. Dividing by n - 2 leaves one share over, which the last
    // column fills because it is set to stretch.
    const int w = (tableView->width() - 150) / (n - 2);
    m_pHeaderView->resizeSection(0, 20);
    m_pHeaderView->resizeSection(1, 30);
    m_pHeaderView->resizeSection(2, 100);
    for (int i = 3; i < n; ++i) {
        m_pHeaderView->resizeSection(i, w);
    }
}

// ---------------------------------------------------------------------------------------
// Device list file

namespace {

constexpr int kExportFailedText = 1402;
constexpr int kExportLinkText = 1417;
constexpr int kToastTitleKind = 3;
constexpr int kToastMs = 3000;
// Suffix numbers are drawn at random from 0 to 9999; when this many draws all hit taken
// names, the numbers from 10000 up are tried in turn, which always ends.
constexpr int kRandomSuffixDraws = 64;

// A missing attribute or one that is not a number reads as 0, so callers can't tell it from a real
// 0.
quint64 u64(const QDomElement& e, const char* name)
{
    return e.attribute(QLatin1String(name)).toULongLong();
}

}  // namespace

// Returns the base with a number in brackets, such as Gate(4711), for which taken answers false.
// The base itself is not tried, so callers check it first and come here only after a clash.
QString widget_device_table::freeName(const QString& base, const std::function<bool(const QString&)>& taken)
{
    auto named = [&base](quint64 n) { return QStringLiteral("%1(%2)").arg(base, QString::number(n)); };
    for (int i = 0; i < kRandomSuffixDraws; ++i) {
        const QString name = named(QRandomGenerator::global()->bounded(10000));
        if (!taken(name)) {
            return name;
        }
    }
    // Starts above the range of the random draws, so no number from the first loop is tried twice.
    for (quint64 n = 10000;; ++n) {
        if (!taken(named(n))) {
            return named(n);
        }
    }
}

void widget_device_table::exportDevice()
{
    const QString path = QDir::homePath() + QStringLiteral("/Device.xml");
    QFile file(path);
    auto failed = [&path] {
        qWarning() << "device list: could not write" << path;
        if (Model_MsgHelper* msg = Msg()) {
            msg->setMsg(LoadStringFromID(kExportFailedText), 0, false);
        }
    };
    // The file holds the devices' credentials. A symbolic link at the name is not followed
    // (it would carry them wherever it points), nothing but a regular file is written, and a
    // FIFO by that name must not hang the window; the file is owner-only before anything is
    // written.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                          S_IRUSR | S_IWUSR);
    if (fd < 0) {
        // With O_NOFOLLOW, ELOOP is how open reports a link at this name. errno is read right
        // away, before another call can change it.
        if (errno == ELOOP) {
            qWarning() << "device list: not written," << path << "is a symbolic link";
            if (Model_MsgHelper* msg = Msg()) *msg << ToastKind::Failure << LoadStringFromID(kExportLinkText).arg(path);
            return;
        }
        failed();
        return;
    }
    struct stat st {};
    // The chain stops at the first failure, so the order matters: a file is emptied only once it
    // is known to be regular and owner-only. Non-blocking mode was needed just for the open and is
    // cleared before writing.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::fchmod(fd, S_IRUSR | S_IWUSR) != 0 || ::ftruncate(fd, 0) != 0 ||
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        ::close(fd);
        failed();
        return;
    }
    // On success the QFile owns the descriptor and closes it; on failure it does not, so it is
    // closed by hand.
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Text, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        failed();
        return;
    }
    const QList<DeviceIteminfo*> list = m_pDevModel != nullptr ? m_pDevModel->m_devList : QList<DeviceIteminfo*>();
    QDomDocument doc;
    QDomElement tree = doc.createElement(QStringLiteral("tree"));
    doc.appendChild(tree);
    for (DeviceIteminfo* dev : list) {
        if (dev == nullptr) {
            continue;
        }
        QDomElement e = doc.createElement(QStringLiteral("Devices"));
        e.setAttribute(QStringLiteral("DeviceName"), dev->Name);
        e.setAttribute(QStringLiteral("IP"), dev->Address);
        e.setAttribute(QStringLiteral("DeviceType"), dev->EquipmentType);
        e.setAttribute(QStringLiteral("Protocol"), dev->FactoryType);
        e.setAttribute(QStringLiteral("AgreementType"), dev->AgreementType);
        e.setAttribute(QStringLiteral("MediaPort"), dev->Port);
        e.setAttribute(QStringLiteral("ChannelNum"), dev->ChannelNum);
        e.setAttribute(QStringLiteral("P2PID"), dev->P2PID);
        e.setAttribute(QStringLiteral("m_nLoginType"), dev->LoginType);
        e.setAttribute(QStringLiteral("nID"), dev->ID);
        e.setAttribute(QStringLiteral("GroupID"), dev->GroupID);
        // Tells the import that the user name and password below are encrypted; it decrypts them
        // only when this is 1, so the three attributes have to change together.
        e.setAttribute(QStringLiteral("encode"), 1);
        e.setAttribute(QStringLiteral("Password"), PasswordCipher::MEncrypt(dev->Password));
        e.setAttribute(QStringLiteral("UserName"), PasswordCipher::MEncrypt(dev->User));
        tree.appendChild(e);
    }
    // Groups and channels are written after the devices, and the import depends on that: it reads
    // in file order, and a group can be recognised as belonging to a skipped device only once that
    // device was read.
    exportGroup(doc, tree);
    QTextStream out(&file);
    out.setCodec("UTF-8");
    doc.save(out, list.size());
    out.flush();
    // The text stream is flushed first, because a write error can stay hidden while data is still
    // in its buffer.
    const bool written = out.status() == QTextStream::Ok && file.flush() && file.error() == QFileDevice::NoError;
    file.close();
    // Closing can fail too, so the error is asked for a second time before success is reported.
    if (!written || file.error() != QFileDevice::NoError) {
        failed();
        return;
    }
    if (Model_MsgHelper* msg = Msg()) {
        msg->Popup(path, kToastTitleKind, true, false, kToastMs, true);
    }
}

// Writes the tree as flat records linked by ID: a group names its parent, a channel its group and
// its device. Without a group model the file holds devices only.
void widget_device_table::exportGroup(QDomDocument& doc, QDomElement& tree)
{
    vnTreeModel* model = Model_ServiceLocator::getGroupModel();
    if (model == nullptr) {
        return;
    }
    for (vnGroupData* group : qAsConst(model->m_groupMap)) {
        if (group == nullptr) {
            continue;
        }
        QDomElement e = doc.createElement(QStringLiteral("Groups"));
        e.setAttribute(QStringLiteral("GroupName"), group->itemName());
        e.setAttribute(QStringLiteral("ID"), group->m_nID);
        e.setAttribute(QStringLiteral("ParentID"), group->m_nParentID);
        tree.appendChild(e);
    }
    for (vnChannelData* ch : qAsConst(model->m_channelMap)) {
        if (ch == nullptr) {
            continue;
        }
        QDomElement e = doc.createElement(QStringLiteral("Channels"));
        e.setAttribute(QStringLiteral("ID"), ch->m_nID);
        e.setAttribute(QStringLiteral("GroupID"), ch->m_nGroupID);
        e.setAttribute(QStringLiteral("DeviceID"), ch->m_nDeviceID);
        e.setAttribute(QStringLiteral("ChannelName"), ch->itemName());
        e.setAttribute(QStringLiteral("number"), ch->m_nChannelNo);
        e.setAttribute(QStringLiteral("StreamType"), ch->m_nStreamType);
        tree.appendChild(e);
    }
}

void widget_device_table::importDevice()
{
    VNFileDialog dialog(window());
    dialog.m_strFilter = QStringLiteral("*.xml");
    dialog.m_fileMode = QFileDialog::ExistingFile;
    dialog.m_strDir = QDir::homePath();
    dialog.showDialog();
    // No file chosen means the operator cancelled.
    if (dialog.m_files.isEmpty() || dialog.m_files.first().isEmpty()) {
        return;
    }
    QFile file(dialog.m_files.first());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qWarning() << "device list: could not open" << file.fileName();
        return;
    }
    QDomDocument doc;
    QString error;
    int line = 0;
    // The whole file is parsed before anything is read from it, so a file that is not well-formed
    // changes nothing.
    if (!doc.setContent(&file, true, &error, &line)) {
        qWarning() << "device list:" << file.fileName() << "is not well-formed:" << error << "line" << line;
        return;
    }
    file.close();
    analysis_xmlimportdev(doc.documentElement().childNodes());
}

// Called when the tree reports a finished import. It starts one waiting import per call, and
// leaves the queue alone if the tree is already busy again.
void widget_device_table::runWaitingImport()
{
    vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
    if (m_waitingImports.isEmpty() || tree == nullptr || tree->isImporting()) {
        return;
    }
    const WaitingImport next = m_waitingImports.takeFirst();
    analysis_xmlimportdev(next.children);
}

void widget_device_table::analysis_xmlimportdev(QDomNodeList children)
{
    vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
    if (tree != nullptr && tree->isImporting()) {
        // Several files may be queued during one import; the unique connection keeps
        // runWaitingImport from being called once per queued file.
        connect(tree, &vnTreeModel::importFinished, this, &widget_device_table::runWaitingImport, Qt::UniqueConnection);
        // The document is kept beside the node list because importDevice's own copy ends with that
        // call, and the nodes need their document alive until the import gets its turn.
        const QDomDocument doc = children.isEmpty() ? QDomDocument() : children.item(0).ownerDocument();
        m_waitingImports.append({doc, children});
        return;
    }
    if (children.isEmpty()) {
        return;
    }
    // The maps can still hold objects: finishImport swaps the tree's former contents into them,
    // and an import without a tree leaves its own behind. They are deleted before the new import
    // fills the maps.
    qDeleteAll(m_importDevices);
    qDeleteAll(m_importGroups);
    qDeleteAll(m_importChannels);
    m_importDevices.clear();
    m_importGroups.clear();
    m_importChannels.clear();
    m_importSkipped.clear();
    m_importNewNames.clear();
    QList<unsigned long long> dropped;
    for (int i = 0; i < children.size(); ++i) {
        const QDomElement e = children.item(i).toElement();
        // Comments and other nodes that are not elements convert to a null element and are passed
        // over.
        if (e.isNull()) {
            continue;
        }
        const QString tag = e.tagName();
        if (tag == QLatin1String("Devices")) {
            readImportedDevice(e);
        } else if (tag == QLatin1String("Groups")) {
            readImportedGroup(e, dropped);
        } else if (tag == QLatin1String("Channels")) {
            readImportedChannel(e);
        }
    }
    // Runs after the whole file was read, since a group may stand before its parent in the file.
    if (!m_importGroups.isEmpty()) {
        impDelGroup(m_importGroups.first()->m_nParentID, dropped);
    }
    finishImport();
}

// Takes one device from the file unless it is already configured, giving it a free name where
// needed. The ID from the file is kept, as the groups and channels of the same file refer to it.
void widget_device_table::readImportedDevice(const QDomElement& e)
{
    const QString address = e.attribute(QStringLiteral("IP"));
    const int port = e.attribute(QStringLiteral("MediaPort")).toInt();
    const int loginType = e.attribute(QStringLiteral("m_nLoginType")).toInt();
    const QString p2pId = e.attribute(QStringLiteral("P2PID"));
    const quint64 id = u64(e, "nID");
    const QList<DeviceIteminfo*> configured = m_pDevModel != nullptr ? m_pDevModel->m_devList : QList<DeviceIteminfo*>();
    for (DeviceIteminfo* dev : configured) {
        // A device counts as configured if address and port both match, or, for a non-zero login
        // type, if the P2P ID matches. The same address with another port is therefore a different
        // device.
        if (dev != nullptr && ((dev->Address == address && int(dev->Port) == port) ||
                               (loginType != 0 && dev->P2PID == p2pId))) {
            // The key is the device's group and the value the device: the keys decide which groups
            // are dropped, the values which channels are dropped in finishImport.
            m_importSkipped.insert(u64(e, "GroupID"), id);
            return;
        }
    }
    QString name = e.attribute(QStringLiteral("DeviceName"));
    // A taken name gets a number drawn until the name is free among the configured devices
    // and the devices this import already holds.
    auto taken = [&](const QString& candidate) {
        for (DeviceIteminfo* dev : configured) {
            if (dev != nullptr && dev->Name == candidate) return true;
        }
        for (DeviceIteminfo* dev : qAsConst(m_importDevices)) {
            if (dev != nullptr && dev->Name == candidate) return true;
        }
        return false;
    };
    if (taken(name)) {
        name = freeName(name, taken);
        // Stored under the device's ID, because its channels are read separately and get the new
        // name in finishImport.
        m_importNewNames.insert(id, name);
    }
    QString password = e.attribute(QStringLiteral("Password"));
    QString user = e.attribute(QStringLiteral("UserName"));
    const QString encode = e.attribute(QStringLiteral("encode"));
    // A file without the encode attribute, or with another value, is taken to hold the user name
    // and password as plain text.
    if (!encode.isEmpty() && encode.toInt() == 1) {
        password = PasswordCipher::MDecrypt(password);
        user = PasswordCipher::MDecrypt(user);
    }
    auto* dev = new DeviceIteminfo(true, nullptr);
    dev->Name = name;
    dev->Address = address;
    dev->Port = quint16(e.attribute(QStringLiteral("MediaPort")).toUShort());
    dev->User = user;
    dev->Password = password;
    dev->ChannelNum = e.attribute(QStringLiteral("ChannelNum")).toUInt();
    dev->FactoryType = e.attribute(QStringLiteral("Protocol")).toInt();
    dev->AgreementType = e.attribute(QStringLiteral("AgreementType"));
    dev->P2PID = p2pId;
    dev->EquipmentType = e.attribute(QStringLiteral("DeviceType"));
    dev->LoginType = loginType;
    dev->GroupID = u64(e, "GroupID");
    dev->ID = id;
    // When an ID occurs twice in the file the later entry replaces the earlier one, which would
    // leak without this; deleting null does nothing if the ID is new.
    delete m_importDevices.value(id);
    m_importDevices.insert(id, dev);
}

// Takes one group from the file, leaving out the root group and the groups of skipped devices.
void widget_device_table::readImportedGroup(const QDomElement& e, QList<unsigned long long>& dropped)
{
    const quint64 id = u64(e, "ID");
    if (id == quint64(kRootGroup)) {
        return;
    }
    if (m_importSkipped.contains(id)) {
        dropped.append(id);
        return;
    }
    vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
    auto taken = [&](const QString& candidate) {
        if (tree != nullptr) {
            for (vnGroupData* group : qAsConst(tree->m_groupMap)) {
                if (group != nullptr && group->itemName() == candidate) return true;
            }
        }
        for (auto it = m_importGroups.cbegin(); it != m_importGroups.cend(); ++it) {
            // A group with this same ID is not counted as a clash, because the new group replaces
            // it below.
            if (it.key() != id && it.value() != nullptr && it.value()->itemName() == candidate) return true;
        }
        return false;
    };
    QString name = e.attribute(QStringLiteral("GroupName"));
    // Only a clash with a group in the tree leads to a new name, but the name then drawn also
    // avoids the groups already read from the file.
    if (tree != nullptr) {
        bool inTree = false;
        for (vnGroupData* group : qAsConst(tree->m_groupMap)) {
            inTree = inTree || (group != nullptr && group->itemName() == name);
        }
        if (inTree) {
            name = freeName(name, taken);
        }
    }
    auto* group = new vnGroupData(nullptr);
    group->setTreeItemName(name);
    group->m_nID = id;
    group->m_nParentID = u64(e, "ParentID");
    delete m_importGroups.value(id);
    m_importGroups.insert(id, group);
}

// Takes every channel as it stands; those of skipped devices are removed in finishImport, so
// channels may come anywhere in the file.
void widget_device_table::readImportedChannel(const QDomElement& e)
{
    auto* ch = new vnChannelData(nullptr);
    ch->m_nGroupID = u64(e, "GroupID");
    ch->m_nDeviceID = u64(e, "DeviceID");
    ch->setTreeItemName(e.attribute(QStringLiteral("ChannelName")));
    ch->m_nChannelNo = u64(e, "number");
    ch->m_nSortKey = ch->m_nChannelNo;
    ch->m_nStreamType = u64(e, "StreamType");
    ch->m_nID = u64(e, "ID");
    delete m_importChannels.value(ch->m_nID);
    m_importChannels.insert(ch->m_nID, ch);
}

void widget_device_table::impDelGroup(unsigned long long parentId, QList<unsigned long long>& dropped)
{
    // Every group below a skipped group is dealt with, wherever the walk starts; the walk
    // goes down through a work list and visits each group once, so neither depth nor a
    // cycle of parents can make it recurse or loop.
    Q_UNUSED(parentId);
    // Child groups listed by parent ID, so that each step of the walk finds them without searching
    // the whole map.
    QHash<quint64, QList<quint64>> children;
    for (auto it = m_importGroups.cbegin(); it != m_importGroups.cend(); ++it) {
        children[it.value()->m_nParentID].append(it.key());
    }
    QList<quint64> pending;
    // The walk starts from the groups directly below a skipped group. If 5 is skipped, 6 lies
    // below 5 and 7 below 6, it starts with 6 alone; 6 is dropped and puts 7 on the list.
    for (auto it = m_importGroups.cbegin(); it != m_importGroups.cend(); ++it) {
        if (m_importSkipped.contains(it.value()->m_nParentID)) {
            pending.append(it.key());
        }
    }
    // Groups that still hold a device of this import must not be dropped, or the device would lose
    // its group.
    QSet<quint64> holdingDevice;
    for (DeviceIteminfo* dev : qAsConst(m_importDevices)) {
        holdingDevice.insert(dev->GroupID);
    }
    QSet<quint64> visited;
    while (!pending.isEmpty()) {
        const quint64 id = pending.takeFirst();
        vnGroupData* group = m_importGroups.value(id);
        if (group == nullptr || visited.contains(id)) {
            continue;
        }
        visited.insert(id);
        if (holdingDevice.contains(id)) {
            // Such a group moves below the root group, and the walk stops there: its own subgroups
            // still have their parent and stay as they are.
            group->m_nParentID = quint64(kRootGroup);
            continue;
        }
        m_importSkipped.insert(id, 0);
        dropped.append(id);
        // The children are queued before the group goes, so they are reached although their parent
        // is no longer in the map.
        pending.append(children.value(id));
        m_importGroups.remove(id);
        delete group;
    }
}

// Drops the channels of skipped devices, passes new device names on to the remaining channels, and
// hands all three maps to the tree, which carries out the import.
void widget_device_table::finishImport()
{
    QSet<quint64> skippedDevices;
    for (quint64 device : qAsConst(m_importSkipped)) {
        skippedDevices.insert(device);
    }
    for (auto it = m_importChannels.begin(); it != m_importChannels.end();) {
        if (skippedDevices.contains(it.value()->m_nDeviceID)) {
            delete it.value();
            // erase returns the next entry, so the loop steps forward by hand only for channels
            // that stay.
            it = m_importChannels.erase(it);
            continue;
        }
        const auto renamed = m_importNewNames.constFind(it.value()->m_nDeviceID);
        if (renamed != m_importNewNames.constEnd()) {
            it.value()->m_strDeviceName = renamed.value();
        }
        ++it;
    }
    // Counts only: the devices carry their credentials.
    qDebug() << "import dev:" << m_importDevices.size() << "import group:" << m_importGroups.size()
             << "import chs:" << m_importChannels.size();
    vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
    // Without a tree the objects stay in this widget's maps until the next import deletes them.
    if (tree == nullptr) {
        return;
    }
    // Swapping hands the objects over without copying them and brings the tree's former maps here.
    // Done during a running import it would pull the maps from under it, which is why
    // analysis_xmlimportdev queues a file while the tree is importing.
    m_importGroups.swap(tree->m_impGroupMap);
    m_importDevices.swap(tree->m_impDevMap);
    m_importChannels.swap(tree->m_impChannelMap);
    tree->importDev();
}
