#include "widget_device_table.h"

#include <QApplication>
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

namespace {

constexpr int kDbEvent = 1030;
constexpr int kOpDeleteDone = 2;
constexpr int kOpAddDone = 4;
constexpr int kRootGroup = 1;
constexpr int kLockedStatus = 12;
constexpr int kDeleteTitle = 610;

QIcon buttonIcon(const char* name)
{
    return QIcon(ResFun::GetPngResUrlByName(QLatin1String(name), true, QStringLiteral("svg")));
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

int widget_device_table::s_devSeq = 0;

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
    m_pHeaderView = new VNEquipmentHeadView(VNEquipmentModel::kColCheck, Qt::Horizontal, this);
    m_pHeaderView->setMouseTracking(true);
    tableView->setHorizontalHeader(m_pHeaderView);
    m_pHeaderView->setStretchLastSection(true);
    connect(m_pHeaderView, &QHeaderView::sectionClicked, this, &widget_device_table::sortByColumnRes);

    m_pDevModel = Model_ServiceLocator::getDevicesModel();
    if (m_pDevModel != nullptr) {
        tableView->setModel(m_pDevModel);
        tableView->sortByColumn(VNEquipmentModel::kColName, Qt::AscendingOrder);
        tableView->setSortingEnabled(true);
        m_pDevModel->InitModel();
    }
    m_pDelegate = new VNEquipmentDelegate();
    tableView->setItemDelegate(m_pDelegate);

    connect(m_pbtnAddDevice, &QPushButton::clicked, this, &widget_device_table::addDevice);
    connect(m_pdeleteDevice, &QPushButton::clicked, this, &widget_device_table::deleteSelectedInfo);
    if (m_pDevModel != nullptr) {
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
}

widget_device_table::~widget_device_table()
{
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

void widget_device_table::addDeviceItem(DeviceIteminfo* device)
{
    auto* group = new vnGroupData(nullptr);
    device->m_devSeq = s_devSeq;
    const unsigned int key = unsigned(s_devSeq++);
    group->setTreeItemName(device->Name);
    group->m_nParentID = kRootGroup;

    const VNAppSettings* settings = Model_ServiceLocator::getSettings();
    const int streamType = settings != nullptr && settings->genLiveDefaultStream.value() == 1 ? 1 : 0;
    QList<vnChannelData*> channels;
    for (quint32 i = 1; i <= device->ChannelNum; ++i) {
        auto* ch = new vnChannelData(nullptr);
        const bool analog = qint64(i) - 1 < device->AnalogNum;
        const QString label = analog ? QStringLiteral("%1%2").arg(LoadStringFromID(1161)).arg(i)
                                     : QStringLiteral("%1%2").arg(LoadStringFromID(1162)).arg(qint64(i) - device->AnalogNum);
        ch->setTreeItemName(QStringLiteral("%1_%2").arg(label, device->Name));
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

void widget_device_table::storeBatch()
{
    if (m_addDevMap.isEmpty()) {
        return;
    }
    m_pendingBatches.append(m_addDevMap);
    m_addDevMap.clear();
    VNEquipmentTable table;
    table.addDevices(m_pendingBatches.last(), this);
}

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
    Dialog_Base dialog(content, LoadStringFromID(511));
    if (runDeviceDialog(dialog, content) != kResultFinished) {
        return;
    }
    auto* device = qobject_cast<DeviceIteminfo*>(dialog.m_pResult);
    if (device == nullptr) {
        return;
    }
    addDeviceItem(device);
    storeBatch();
}

void widget_device_table::addOnlineDevice(QList<VNEquipment*> list, QPoint centre)
{
    if (m_pDevModel == nullptr || list.isEmpty()) {
        return;
    }
    for (VNEquipment* found : list) {
        const QString name = m_pDevModel->getNewDevName(found->deviceName, found->deviceName);
        if (name != found->deviceName) {
            found->deviceName = name;
        }
    }
    for (VNEquipment* found : qAsConst(list)) {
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
    if (int(event->type()) != kDbEvent) {
        return;
    }
    const int op = static_cast<QDataBaseEvent*>(event)->operation();
    if (op == kOpDeleteDone) {
        emit StopWaitForDialgRequest();
    } else if (op == kOpAddDone) {
        finishBatch();
        emit StopWaitForDialgRequest();
    }
}

void widget_device_table::finishBatch()
{
    if (m_pendingBatches.isEmpty()) {
        return;
    }
    const QMap<unsigned int, vnDeviceInfos> batch = m_pendingBatches.takeFirst();
    vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
    for (const vnDeviceInfos& entry : batch) {
        const bool stored = entry.device != nullptr && entry.group != nullptr && entry.device->ID != 0;
        if (!stored || tree == nullptr || m_pDevModel == nullptr) {
            // Never reached the database: nothing of it may linger.
            qDeleteAll(entry.channels);
            delete entry.group;
            delete entry.device;
            continue;
        }
        tree->addGroup(entry.group, false);
        tree->addChannel(entry.channels);
        m_pDevModel->addDeviceInfo(entry.device);
    }
}

bool widget_device_table::confirm(int textId)
{
    auto* box = new Widget_ConfirmBox(LoadStringFromID(textId));
    Dialog_Base dialog(box, LoadStringFromID(kDeleteTitle));
    return dialog.exec() == kResultConfirmed;
}

void widget_device_table::ModifyInfo(int row)
{
    if (m_pDevModel == nullptr) {
        return;
    }
    QPointer<DeviceIteminfo> device = m_pDevModel->getDeviceByRow(row);
    if (device == nullptr) {
        return;
    }
    device->stopDevLockTimedown();
    auto* content = new Widget_Device_Add(device, nullptr);
    Dialog_Base dialog(content, LoadStringFromID(613));
    const int result = runDeviceDialog(dialog, content);
    const bool nameChanged = content->m_bNameChanged;
    auto* changed = qobject_cast<DeviceIteminfo*>(dialog.m_pResult);
    // The row may have moved, or the device gone, while the dialog was open.
    const int nowRow = device != nullptr ? m_pDevModel->m_devList.indexOf(device) : -1;
    if (result == kResultFinished && changed != nullptr && changed == device && nowRow >= 0) {
        m_pDevModel->ModifyDeviceInfo(nowRow, changed);
        vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
        vnGroupData* group = tree != nullptr ? tree->getGroupByGrpID(changed->GroupID) : nullptr;
        if (group != nullptr) {
            group->setTreeItemName(changed->Name);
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
    device->delChannel(qulonglong(-1), busy);
    const int text = busy ? 614 : (device->m_facePageOpen ? 615 : 616);
    if (!confirm(text) || device == nullptr) {
        return;
    }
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

void widget_device_table::deleteSelectedInfo()
{
    if (m_pDevModel == nullptr || m_pDevModel->rowCount() == 0 || m_pHeaderView->checkState() == 0) {
        return;
    }
    // The header may show a state the rows no longer have: only devices really checked
    // make a delete job, and only a job ends the busy dialog.
    auto anyChecked = [this] {
        for (const DeviceIteminfo* dev : qAsConst(m_pDevModel->m_devList)) {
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
    m_pDevModel->deletepartInfo(this);
    m_pDevModel->SetDeviceInfo(0);
    const QPoint centre = getCenterPos();
    emit StartWaitForDialgRequest(centre.x(), centre.y());
}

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
    auto* web = dynamic_cast<VNWebPageHooks*>(page);
    if (web != nullptr) {
        const VNAppSettings* settings = Model_ServiceLocator::getSettings();
        web->setDev(device);
        web->startPage(0, settings != nullptr ? settings->m_strCompany : QString(),
                       settings != nullptr ? settings->m_strLanguageCode : QString());
    }
    Dialog_Base dialog(page, LoadStringFromID(617));
    if (web != nullptr) {
        connect(&dialog, &Dialog_Base::sendSizechangeSig, page,
                [web](int w, int h) { web->SendChangeSize(w, h); });
    }
    dialog.setMaxOrMinEnable(true);
    dialog.activateWindow();
    dialog.raise();
    dialog.exec();
    if (device != nullptr) {
        device->queryChName(true);
    }
    if (web != nullptr) {
        web->CloseAllStream();
    }
}

void widget_device_table::getP2PID(int row)
{
    DeviceIteminfo* device = m_pDevModel != nullptr ? m_pDevModel->getDeviceByRow(row) : nullptr;
    if (device == nullptr) {
        return;
    }
    auto* content = new Widget_QBarcode(nullptr);
    content->InitWindows(device->P2PID);
    Dialog_Base dialog(content, LoadStringFromID(620));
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
    if (column >= VNEquipmentModel::kColName && column <= VNEquipmentModel::kColStatus) {
        tableView->sortByColumn(column, m_pHeaderView->sortIndicatorOrder());
        return;
    }
    const int current = m_pDevModel->getCurrentSortColumn();
    const Qt::SortOrder order = m_pDevModel->getCurrentSortOrder() == 0 ? Qt::AscendingOrder : Qt::DescendingOrder;
    m_pHeaderView->setSortIndicator(current, order);
    m_pDevModel->sort(current, order);
}

QPoint widget_device_table::getCenterPos() const
{
    const QPoint topLeft = tableView->mapToGlobal(QPoint(0, 0));
    return QPoint(topLeft.x() + tableView->width() / 2, topLeft.y() + tableView->height() / 2);
}

void widget_device_table::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int n = m_pHeaderView->count();
    if (n <= 2) {
        return;
    }
    const int w = (tableView->width() - 150) / (n - 2);
    m_pHeaderView->resizeSection(0, 20);
    m_pHeaderView->resizeSection(1, 30);
    m_pHeaderView->resizeSection(2, 100);
    for (int i = 3; i < n; ++i) {
        m_pHeaderView->resizeSection(i, w);
    }
}
