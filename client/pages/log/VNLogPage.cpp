/*
 * Builds the log page and runs its searches, paging, export and import. A search picks the column
 * layout, checks the filters, starts the local or the device query and then blocks in a waiting
 * dialog, whose event loop lets the result event or the time limit come in. Search results and
 * imported entries meet in showNewResult, which gives the records to the model, shows page 1 and
 * recomputes the page count. The current tab decides which query runs and which filters show.
 * Widgets, models and connections have to be set up in that order.
 */
#include "VNLogPage.h"

#include "DeviceIteminfo.h"
#include "LazyIconEngine.h"
#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "PlainText.h"
#include "QLineDelegate.h"
#include "QlogEvent.h"
#include "ResFun.h"
#include "SSToolButton.h"
#include "VNCurUserRight.h"
#include "VNEquipmentModel.h"
#include "VNFileDialog.h"
#include "VNLocalLogsModel.h"
#include "VNLog.h"
#include "VNLogBaseClass.h"
#include "VNLogImportReader.h"
#include "VNLogSearchDelege.h"
#include "VNRemoteLogObj.h"
#include "VNUser.h"
#include "VNXPComboBox.h"
#include "VnDateTimeEdit.h"
#include "VnTreeView.h"
#include "WaitingDialog.h"
#include "XlsxDocument.h"
#include "XmlLanguage.h"
#include "TreeFilterMode.h"
#include "vnAccountTableModel.h"
#include "vnGroupData.h"
#include "vnItemData.h"
#include "vnTreeModel.h"
#include "vnTreeModelProxy.h"

#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSpacerItem>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kLocalTab = 0;
constexpr int kDeviceListRowHeight = 30;
constexpr const char* kDateFormat = "yyyy/MM/dd HH:mm:ss";

// The local log kinds (by combo index) and the device log main types (item data).
constexpr int kLocalKindTexts[] = {472, 473, 474};
// The combo index and the main type can differ: entry 3 carries type 2 while entry 7 carries type
// 7, so a device search reads the item data and not the index.
struct DeviceType {
    int textId;
    int mainType;
};
constexpr DeviceType kDeviceTypes[] = {{VNLogPage::kTextAll, VNLogPage::kAllDeviceTypes},
                                       {474, 0}, {475, 1}, {472, 2}, {476, 3}, {477, 4}, {478, 5}, {1004, 7}};

QString picture(const char* name)
{
    return ResFun::GetPngResUrlByName(QLatin1String(name), true, QStringLiteral("svg"));
}

SSToolButton* pagingButton(const char* image, QWidget* parent)
{
    auto* button = new SSToolButton(parent, false);
    button->setBorderImage(picture(image), 3, 16, 6, 0);
    return button;
}

// The backup's file: a name with a dot is cut before its first dot, then ".xlsx" follows.
QString backupPath(const QString& chosen)
{
    // The search for the dot starts after the last slash, so dots in folder names are left alone:
    // "/a.b/log.old.txt" becomes "/a.b/log.xlsx". Without a slash, slash is -1 and the search
    // starts at 0.
    const int slash = chosen.lastIndexOf(QLatin1Char('/'));
    const int dot = chosen.indexOf(QLatin1Char('.'), slash + 1);
    return (dot >= 0 ? chosen.left(dot) : chosen) + QStringLiteral(".xlsx");
}

}  // namespace

VNLogPage::VNLogPage(QWidget* parent) : QFrame(parent)
{
    m_pGroupModel = Model_ServiceLocator::getGroupModel();
    // Init needs the widgets, and CreateConnect needs the timer that Init creates. Connecting last
    // also keeps the tab and combo changes made in Init from running the slots.
    setupUi();
    Init();
    CreateConnect();
}

VNLogPage::~VNLogPage()
{
    // A page destroyed while it waits has to take its dialog along, since the dialog is not its
    // child. The member is cleared first so that a call to stopWaitForDialg during Stop returns at
    // once.
    if (m_pWaitingDlg != nullptr) {
        WaitingDialog* dialog = m_pWaitingDlg;
        m_pWaitingDlg = nullptr;
        dialog->setParent(nullptr);
        dialog->Stop();
        delete dialog;
    }
    // The tree lets go of the proxy before the proxy is deleted; the widgets themselves are freed
    // later as children of the page.
    m_pTreeGrp->setModel(nullptr);
    delete m_pProxyModel;
    delete m_pTreeDelegate;
    delete m_pLineDelegate;
}

// Creates widgets and layouts; the English texts here are placeholders that Init replaces with
// texts from the string table.
void VNLogPage::setupUi()
{
    if (objectName().isEmpty()) setObjectName(QStringLiteral("VNLogPage"));
    resize(1024, 768);
    auto* rows = new QVBoxLayout(this);
    rows->setSpacing(2);
    rows->setContentsMargins(2, 2, 2, 2);

    auto* filterRow = new QHBoxLayout;
    filterRow->setContentsMargins(0, 0, 0, 0);
    filterRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto* filters = new QGridLayout;
    // Returns a plain QWidget, so callers that need the exact type cast back to what they have
    // just created in the same expression.
    auto named = [this](QWidget* widget, const char* name) {
        widget->setObjectName(QLatin1String(name));
        return widget;
    };
    m_pLabUser = static_cast<QLabel*>(named(new QLabel(QStringLiteral("User Name:"), this), "m_pLabUser"));
    m_pComUser = static_cast<VNXPComboBox*>(named(new VNXPComboBox(this), "m_pComUser"));
    m_pLabMainType = static_cast<QLabel*>(named(new QLabel(QStringLiteral("Log Type:"), this), "m_pLabMainType"));
    m_pComMainType = static_cast<VNXPComboBox*>(named(new VNXPComboBox(this), "m_pComMainType"));
    m_pLabSubType = static_cast<QLabel*>(named(new QLabel(QStringLiteral("Minor Type:"), this), "m_pLabSubType"));
    m_pComSubType = static_cast<VNXPComboBox*>(named(new VNXPComboBox(this), "m_pComSubType"));
    filters->addWidget(m_pLabUser, 0, 0);
    filters->addWidget(m_pComUser, 0, 1);
    filters->addWidget(m_pLabMainType, 1, 0);
    filters->addWidget(m_pComMainType, 1, 1);
    filters->addWidget(m_pLabSubType, 2, 0);
    filters->addWidget(m_pComSubType, 2, 1);
    filterRow->addLayout(filters, 1);

    auto* timeColumn = new QVBoxLayout;
    auto* times = new QGridLayout;
    m_pLabStart = static_cast<QLabel*>(named(new QLabel(QStringLiteral("Start Time:"), this), "m_pLabStart"));
    m_pDateStart = static_cast<VnDateTimeEdit*>(named(new VnDateTimeEdit(this), "m_pDateStart"));
    m_pLabEnd = static_cast<QLabel*>(named(new QLabel(QStringLiteral("End Time:"), this), "m_pLabEnd"));
    m_pDateEnd = static_cast<VnDateTimeEdit*>(named(new VnDateTimeEdit(this), "m_pDateEnd"));
    for (VnDateTimeEdit* edit : {m_pDateStart, m_pDateEnd}) {
        edit->setDisplayFormat(QLatin1String(kDateFormat));
        edit->setCalendarPopup(true);
    }
    times->addWidget(m_pLabStart, 0, 0);
    times->addWidget(m_pDateStart, 0, 1);
    times->addWidget(m_pLabEnd, 1, 0);
    times->addWidget(m_pDateEnd, 1, 1);
    timeColumn->addLayout(times);
    auto* buttons = new QHBoxLayout;
    m_pBtnSearch = static_cast<QPushButton*>(named(new QPushButton(QStringLiteral("Search"), this), "m_pBtnSearch"));
    m_pBtnBackup = static_cast<QPushButton*>(named(new QPushButton(QStringLiteral("Backup"), this), "m_pBtnBackup"));
    m_pBtnImport = static_cast<QPushButton*>(named(new QPushButton(QStringLiteral("Import"), this), "m_pBtnImport"));
    for (QPushButton* button : {m_pBtnSearch, m_pBtnBackup, m_pBtnImport}) {
        button->setMinimumHeight(25);
        buttons->addWidget(button);
    }
    timeColumn->addLayout(buttons);
    filterRow->addLayout(timeColumn, 1);
    filterRow->setStretch(0, 1);
    rows->addLayout(filterRow);

    auto* mainRow = new QHBoxLayout;
    mainRow->setSpacing(5);
    m_pTabWidget = static_cast<QTabWidget*>(named(new QTabWidget(this), "m_pTabWidget"));
    m_pTabLocalLog = named(new QWidget, "m_pTabLocalLog");
    auto* localLayout = new QHBoxLayout(m_pTabLocalLog);
    localLayout->setSpacing(2);
    localLayout->setContentsMargins(5, 0, 0, 0);
    m_pTreeGrp = static_cast<VnTreeView*>(named(new VnTreeView(m_pTabLocalLog), "m_pTreeGrp"));
    localLayout->addWidget(m_pTreeGrp);
    m_pTabRemoteLog = named(new QWidget, "m_pTabRemoteLog");
    auto* remoteLayout = new QVBoxLayout(m_pTabRemoteLog);
    remoteLayout->setSpacing(0);
    remoteLayout->setContentsMargins(5, 0, 0, 0);
    // Said in place of the list while no logged-in device answers log searches.
    m_pLabNoDevice = static_cast<QLabel*>(named(new QLabel(LoadStringFromID(kTextNoLogDevice), m_pTabRemoteLog),
                                                "m_pLabNoDevice"));
    m_pLabNoDevice->setWordWrap(true);
    m_pLabNoDevice->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pLabNoDevice->setMargin(5);
    remoteLayout->addWidget(m_pLabNoDevice);
    m_pListDev = static_cast<QListWidget*>(named(new QListWidget(m_pTabRemoteLog), "m_pListDev"));
    remoteLayout->addWidget(m_pListDev);
    // The order of these two calls gives the local tab index 0, on which kLocalTab and the tool
    // tips and icons set by index depend.
    m_pTabWidget->addTab(m_pTabLocalLog, QString());
    m_pTabWidget->addTab(m_pTabRemoteLog, QString());
    m_pTabWidget->setTabPosition(QTabWidget::West);
    m_pTabWidget->setTabShape(QTabWidget::Rounded);
    m_pTabWidget->setElideMode(Qt::ElideNone);
    m_pTabWidget->setUsesScrollButtons(true);
    m_pTabWidget->setTabsClosable(false);
    m_pTabWidget->setMovable(false);
    m_pTabWidget->setTabBarAutoHide(false);
    m_pTabWidget->setIconSize(QSize(24, 24));
    m_pTabWidget->setCurrentIndex(kLocalTab);
    m_pTableLog = static_cast<QTableView*>(named(new QTableView(this), "m_pTableLog"));
    mainRow->addWidget(m_pTabWidget, 1);
    mainRow->addWidget(m_pTableLog, 4);
    rows->addLayout(mainRow);

    auto* pagingRow = new QHBoxLayout;
    pagingRow->setContentsMargins(0, 0, 0, 3);
    pagingRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pLabItems = static_cast<QLabel*>(named(new QLabel(QStringLiteral("Total 9999 items"), this), "m_pLabItems"));
    m_pBtnFrist = static_cast<SSToolButton*>(named(pagingButton("faceID/first", this), "m_pBtnFrist"));
    m_pBtnPrev = static_cast<SSToolButton*>(named(pagingButton("faceID/prev", this), "m_pBtnPrev"));
    m_pEditPage = static_cast<QLineEdit*>(named(new QLineEdit(this), "m_pEditPage"));
    m_pEditPage->setMinimumHeight(23);
    m_pEditPage->setMaximumWidth(50);
    m_pEditPage->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    m_pLabPages = static_cast<QLabel*>(named(new QLabel(QStringLiteral("/1"), this), "m_pLabPages"));
    m_pBtnNext = static_cast<SSToolButton*>(named(pagingButton("faceID/next", this), "m_pBtnNext"));
    m_pBtnLast = static_cast<SSToolButton*>(named(pagingButton("faceID/last", this), "m_pBtnLast"));
    m_pBtnFrist->setToolTip(LoadStringFromID(1561));
    m_pBtnPrev->setToolTip(LoadStringFromID(118));
    m_pBtnNext->setToolTip(LoadStringFromID(150));
    m_pBtnLast->setToolTip(LoadStringFromID(1562));
    for (QWidget* widget : std::initializer_list<QWidget*>{m_pLabItems, m_pBtnFrist, m_pBtnPrev, m_pEditPage,
                                                           m_pLabPages, m_pBtnNext, m_pBtnLast}) {
        pagingRow->addWidget(widget);
    }
    rows->addLayout(pagingRow);
}

void VNLogPage::Init()
{
    m_pLabUser->setText(LoadStringFromID(809));
    m_pLabMainType->setText(LoadStringFromID(811));
    m_pLabSubType->setText(LoadStringFromID(813));
    m_pLabStart->setText(LoadStringFromID(810));
    m_pLabEnd->setText(LoadStringFromID(812));
    m_pBtnSearch->setText(LoadStringFromID(764));
    m_pBtnBackup->setText(LoadStringFromID(814));
    m_pBtnImport->setText(LoadStringFromID(815));
    m_pLabItems->setText(LoadStringFromID(816));

    pageChange();
    m_pBtnImport->hide();

    m_pTabWidget->setIconSize(QSize(48, 48));
    m_pTabWidget->setTabToolTip(0, LoadStringFromID(470));
    m_pTabWidget->setTabToolTip(1, LoadStringFromID(471));
    m_pTabWidget->setCurrentIndex(kLocalTab);
    setTabIcons(false);
    m_pTabWidget->tabBar()->setObjectName(QStringLiteral("LogTabBar"));

    // Called directly because the tab signal is not connected yet, and selecting the tab that is
    // already current would not emit it anyway.
    SetMainTypeForIndex(kLocalTab);

    // Entry 0 stands for all users; OnSearchLocalLog reads index 0 as no account filter, so it has
    // to stay first.
    m_pComUser->addItem(LoadStringFromID(kTextAll));
    if (vnAccountTableModel* users = Model_ServiceLocator::getUsers()) {
        QStringList names;
        users->getAllUserName(names);
        m_pComUser->addItems(names);
    }

    const QDate today = QDate::currentDate();
    m_pDateStart->setDateTime(QDateTime(today, QTime(0, 0, 0)));
    m_pDateEnd->setDateTime(QDateTime(today, QTime(23, 59, 59)));

    m_pBtnBackup->setEnabled(false);

    m_pLogsModel = new VNLocalLogsModel(this);
    m_pTableLog->setModel(m_pLogsModel);
    // The delegate reads the table's style and grid line style in its constructor. It has no
    // parent, so the page deletes it in its destructor.
    m_pLineDelegate = new QLineDelegate(m_pTableLog);
    m_pTableLog->setItemDelegate(m_pLineDelegate);
    m_pTableLog->verticalHeader()->hide();
    m_pTableLog->verticalHeader()->setDefaultSectionSize(28);
    m_pTableLog->horizontalHeader()->setDefaultAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    m_pTableLog->horizontalHeader()->setStretchLastSection(true);
    m_pTableLog->setShowGrid(false);
    m_pTableLog->setFocusPolicy(Qt::NoFocus);
    m_pTableLog->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pTableLog->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTableLog->setAlternatingRowColors(true);
    m_pTableLog->setColumnWidth(0, 50);
    // The new model starts in the local alarm layout with 6 columns, so columns 0 to 5 exist here.
    for (int column = 1; column <= 5; ++column) m_pTableLog->setColumnWidth(column, 130);

    // The group model comes from Model_ServiceLocator and is not freed by the page; the filter for
    // this tree lives in the proxy, which the page deletes.
    m_pProxyModel = new vnTreeModelProxy(true, nullptr);
    m_pProxyModel->setRexType(TreeFilterMode::kChannelNameMatch);
    m_pProxyModel->setSourceModel(m_pGroupModel);
    m_pProxyModel->setDynamicSortFilter(true);
    m_pTreeGrp->setModel(m_pProxyModel);
    m_pTreeGrp->setProxyModel(m_pProxyModel);
    m_pTreeDelegate = new VNLogSearchDelege(this);
    m_pTreeGrp->setItemDelegate(m_pTreeDelegate);
    m_pTreeGrp->setFocusPolicy(Qt::ClickFocus);
    m_pTreeGrp->setHeaderHidden(true);
    m_pTreeGrp->header()->setStretchLastSection(false);
    m_pTreeGrp->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_pTreeGrp->setIndentation(20);
    m_pTreeGrp->setAllColumnsShowFocus(true);
    m_pTreeGrp->setAnimated(true);
    m_pTreeGrp->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_pTreeGrp->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_pTreeGrp->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pTreeGrp->setMouseTracking(true);
    m_pTreeGrp->setFrameShadow(QFrame::Sunken);
    m_pTreeGrp->resizeColumnToContents(0);

    InitRemoteLogDevList();

    m_pRemoteLogObj = new VNRemoteLogObj(this);
    m_pWaitTimer = new QTimer(this);
}

void VNLogPage::CreateConnect()
{
    connect(m_pBtnSearch, &QPushButton::clicked, this, &VNLogPage::searchBtnOnClicked);
    connect(m_pBtnBackup, &QPushButton::clicked, this, &VNLogPage::backupBtnOnClicked);
    connect(m_pBtnImport, &QPushButton::clicked, this, &VNLogPage::importBtnOnClicked);
    connect(m_pTreeGrp, &QTreeView::clicked, this, &VNLogPage::doTreeItemClicked);
    // activated is emitted for a choice by the user and not for changes from code, so refilling
    // the combos in SetMainTypeForIndex does not run these slots.
    connect(m_pComMainType, QOverload<int>::of(&QComboBox::activated), this,
            &VNLogPage::logTypeCurrentIndexChangedRes);
    connect(m_pComSubType, QOverload<int>::of(&QComboBox::activated), this,
            &VNLogPage::subTypeCurrentIndexChangedRes);
    connect(m_pBtnFrist, &QToolButton::clicked, this, &VNLogPage::firstPage);
    connect(m_pBtnPrev, &QToolButton::clicked, this, &VNLogPage::prevPage);
    connect(m_pBtnNext, &QToolButton::clicked, this, &VNLogPage::nextPage);
    connect(m_pBtnLast, &QToolButton::clicked, this, &VNLogPage::lastPage);
    // m_devItems keeps plain device pointers, so the list is rebuilt whenever one of these signals
    // reports a change in the devices.
    if (VNEquipmentModel* devices = Model_ServiceLocator::getDevicesModel()) {
        connect(devices, &VNEquipmentModel::delDevForVMSOpReq, this, &VNLogPage::InitRemoteLogDevList);
        connect(devices, &VNEquipmentModel::devConnectStatusChange, this, &VNLogPage::InitRemoteLogDevList);
    }
    connect(m_pWaitTimer, &QTimer::timeout, this, &VNLogPage::stopWaitForDialg);
    // The form follows the current tab however it was reached (click or keyboard).
    connect(m_pTabWidget, &QTabWidget::currentChanged, this, &VNLogPage::tabBarClicked);
}

void VNLogPage::LogRightCheck()
{
    VNCurUserRight* right = Model_ServiceLocator::getCurUserRight();
    // A missing rights object counts as no permission. The log table and the paging controls are
    // not in the list below, so this method leaves them as they are.
    const bool allowed = right != nullptr && right->isPermissionLogOP();
    for (QWidget* widget : std::initializer_list<QWidget*>{m_pComMainType, m_pComSubType, m_pComUser, m_pDateStart,
                                                           m_pDateEnd, m_pBtnImport, m_pBtnSearch, m_pBtnBackup,
                                                           m_pTabWidget}) {
        widget->setEnabled(allowed);
    }
}

bool VNLogPage::deviceTabCurrent() const
{
    return m_pTabWidget->currentIndex() != kLocalTab;
}

void VNLogPage::setTabIcons(bool deviceTab)
{
    // The "_hover" picture marks the current tab, so both icons have to be set on each change.
    m_pTabWidget->setTabIcon(0, LazyIconEngine::fromFile(picture(deviceTab ? "Log/LocalLog" : "Log/LocalLog_hover")));
    m_pTabWidget->setTabIcon(1, LazyIconEngine::fromFile(picture(deviceTab ? "Log/RemoteLog_hover" : "Log/RemoteLog")));
}

void VNLogPage::tabBarClicked(int index)
{
    setTabIcons(index != kLocalTab);
    SetMainTypeForIndex(index);
    SetVisbleForIndex(index);
}

// The parameter is a tab index, not a log kind. The device tab leaves the minor types empty, since
// a device search uses only the main type.
void VNLogPage::SetMainTypeForIndex(int kind)
{
    m_pComMainType->clear();
    m_pComSubType->clear();
    if (kind != kLocalTab) {
        for (const DeviceType& type : kDeviceTypes) {
            m_pComMainType->addItem(LoadStringFromID(type.textId), type.mainType);
        }
        m_pComMainType->setCurrentIndex(0);
        return;
    }
    // Filled in the order of the kind constants, because a local search passes the combo index as
    // the kind: 0 alarm, 1 operation, 2 system.
    for (int textId : kLocalKindTexts) {
        m_pComMainType->addItem(LoadStringFromID(textId));
    }
    m_pComMainType->setCurrentIndex(0);
    m_pComSubType->addItems(VNLog::getLogSubTypeList(VNLocalLogsModel::kKindAlarm));
}

void VNLogPage::SetVisbleForIndex(int visble)
{
    const bool show = visble == 0;
    for (QWidget* widget : std::initializer_list<QWidget*>{m_pLabUser, m_pComUser, m_pLabSubType, m_pComSubType}) {
        widget->setVisible(show);
    }
}

void VNLogPage::doTreeItemClicked(const QModelIndex& index)
{
    // Searches read the check marks, not the clicked node.
    Q_UNUSED(index);
}

void VNLogPage::logTypeCurrentIndexChangedRes(int index)
{
    // The entries of the device tab are main types without minor types, so their index must not be
    // read as a local kind.
    if (deviceTabCurrent()) {
        return;
    }
    if (index == VNLocalLogsModel::kKindOperation || index == VNLocalLogsModel::kKindSystem) {
        m_pTreeGrp->clearSelection();
    }
    const bool blocked = m_pComSubType->blockSignals(true);
    m_pComSubType->clear();
    m_pComSubType->addItems(VNLog::getLogSubTypeList(index));
    m_pComSubType->blockSignals(blocked);
}

void VNLogPage::subTypeCurrentIndexChangedRes(int index)
{
    // All operation kinds and device operations are not bound to channels.
    if (m_pComMainType->currentIndex() == VNLocalLogsModel::kKindOperation && (index == 0 || index == 1)) {
        // These are the same two minor types for which OnSearchLocalLog does not ask for channels,
        // so marks left in the tree would not be needed.
        m_pTreeGrp->clearSelection();
        if (m_pGroupModel != nullptr) m_pGroupModel->clearChkForLogSearch();
    }
}

void VNLogPage::searchBtnOnClicked()
{
    // The layout has to be set before the search starts, as the reset in setLogs makes the view
    // pick up the new columns. On the device tab the index passed here is not stored.
    m_pLogsModel->updateHeaderData(m_pComMainType->currentIndex(), !deviceTabCurrent());
    VNLog::instance()->LogSearchOperation();
    const bool started = deviceTabCurrent() ? OnSearchRemoteLog() : OnSearchLocalLog();
    if (!started) {
        return;
    }
    startWaitForDialg(nullptr);
}

bool VNLogPage::OnSearchLocalLog()
{
    VNUser* account = nullptr;
    if (m_pComUser->currentIndex() != 0) {
        vnAccountTableModel* users = Model_ServiceLocator::getUsers();
        const int count = users != nullptr ? users->rowCount() : 0;
        for (int row = 0; row < count && account == nullptr; ++row) {
            VNUser* user = users->GetUserByRow(row);
            if (user != nullptr && user->m_strName == m_pComUser->currentText()) account = user;
        }
        // A name missing from a filled account table stops the search; with no account rows at all
        // the search goes on with a null account, as for all users.
        if (count > 0 && account == nullptr) {
            return false;
        }
    }
    const QDateTime start = m_pDateStart->dateTime();
    const QDateTime end = m_pDateEnd->dateTime();
    // Equal times are refused too, since start has to lie strictly before end.
    if (!(start < end)) {
        *Msg() << ToastKind::Failure << LoadStringFromID(kTextBadTimeSpan);
        return false;
    }
    const int kind = m_pComMainType->currentIndex();
    const int subtype = m_pComSubType->currentIndex();
    QList<vnChannelData*> channels;
    // Without a group model the list stays empty, which the check below treats like no channel
    // checked.
    if (m_pGroupModel != nullptr) channels = m_pGroupModel->m_logSearchCheckList;
    // Alarm searches need a channel for every minor type, operation searches only from minor type
    // 2 on, and system searches never: kind 1 with subtype 1 runs without channels, kind 1 with
    // subtype 2 is stopped.
    const bool needsChannels = kind == VNLocalLogsModel::kKindAlarm ||
                               (kind == VNLocalLogsModel::kKindOperation && subtype >= 2);
    if (channels.isEmpty() && needsChannels) {
        *Msg() << ToastKind::Failure << LoadStringFromID(kTextNoChannel);
        return false;
    }
    VNLog::getLogs(account, channels, subtype, start, end, kind, this);
    return true;
}

bool VNLogPage::OnSearchRemoteLog()
{
    const QDateTime start = m_pDateStart->dateTime();
    const QDateTime end = m_pDateEnd->dateTime();
    if (!(start < end)) {
        *Msg() << ToastKind::Failure << LoadStringFromID(kTextBadTimeSpan);
        return false;
    }
    const int mainType = m_pComMainType->currentData().toInt();
    DeviceIteminfo* device = m_devItems.value(m_pListDev->currentItem(), nullptr);
    if (m_pListDev->currentItem() == nullptr || device == nullptr) {
        *Msg() << ToastKind::Failure << LoadStringFromID(kTextNoDevice);
        return false;
    }
    // A search the device layer refuses leaves the wait to its time limit.
    m_pRemoteLogObj->OnSearchLog(start, end, mainType, device);
    return true;
}

void VNLogPage::startWaitForDialg(QWidget* pParent)
{
    if (m_pWaitingDlg != nullptr) {
        return;
    }
    m_pWaitingDlg = new WaitingDialog(pParent, WaitingDialog::kModeNoCancel);
    m_pWaitingDlg->Start();
    // The timer has to run before exec, which returns only once the dialog is done. The dialog's
    // event loop meanwhile delivers the timeout and the result event, and both end in
    // stopWaitForDialg.
    m_pWaitTimer->start(m_nWaitMs);
    m_pWaitingDlg->exec();
}

void VNLogPage::stopWaitForDialg()
{
    // Whichever comes first, result or time limit, ends the wait; a later call finds a null
    // pointer and returns.
    if (m_pWaitingDlg == nullptr) {
        return;
    }
    m_pWaitTimer->stop();
    // On the way from showNewResult the model already holds the new set, so this counts the
    // records just received.
    if (m_pLogsModel->itemCount() >= kTruncatedResult) {
        *Msg() << ToastKind::Notice << LoadStringFromID(kTextTruncated);
    }
    WaitingDialog* dialog = m_pWaitingDlg;
    // Cleared before Stop, so that a nested call cannot delete the dialog twice.
    m_pWaitingDlg = nullptr;
    dialog->setParent(nullptr);
    dialog->Stop();
    delete dialog;
}

void VNLogPage::customEvent(QEvent* event)
{
    if (event->type() != QEvent::Type(VNRemoteLogObj::kLogEvent)) {
        return;
    }
    // The records taken out of the event pass on to the model, which deletes them when the next
    // set replaces them.
    showNewResult(static_cast<QlogEvent*>(event)->takeLogs(), true);
}

// The order matters: the model takes the set and empties its page, then onePageLogs fills page 1.
// The count is read from the model because logs has been moved from by then.
void VNLogPage::showNewResult(QList<VNLogBaseClass*> logs, bool fromSearch)
{
    m_nCurPage = 1;
    if (fromSearch) {
        m_pLogsModel->setLogs(std::move(logs));
    } else {
        m_pLogsModel->resetLogModel(std::move(logs));
    }
    m_pLogsModel->onePageLogs(1);
    const int count = m_pLogsModel->itemCount();
    m_pLabItems->setText(LoadStringFromID(kTextItems).arg(count));
    m_pBtnBackup->setEnabled(count > 0);
    // Rounds up: with 30 records a page, 61 records give (61 + 29) / 30 = 3 pages and 60 give 2.
    // An empty set still counts as one page, so the paging row reads 1 of 1. The page size has to
    // match the model's rows per page.
    m_nPageCount = count > 0 ? (count + m_nPageSize - 1) / m_nPageSize : 1;
    pageChange();
    // Comes last, so the wait ends with page and count already set. An import has no wait to end.
    if (fromSearch) stopWaitForDialg();
}

void VNLogPage::pageChange()
{
    m_pLabPages->setText(QStringLiteral("/%1").arg(m_nPageCount));
    m_pEditPage->setText(QString::number(m_nCurPage));
    const bool first = m_nCurPage == 1;
    // On page 1 of 3 only the forward buttons work, on page 3 of 3 only the backward ones, and
    // page 1 of 1 disables all four.
    const bool last = first ? m_nPageCount <= 1 : m_nPageCount == m_nCurPage;
    m_pBtnFrist->setEnabled(!first);
    m_pBtnPrev->setEnabled(!first);
    m_pBtnNext->setEnabled(!last);
    m_pBtnLast->setEnabled(!last);
}

void VNLogPage::showPage(int page)
{
    // The page is expected to be in range: the callers pass 1, the page count or a number that
    // keyPressEvent has checked.
    m_nCurPage = page;
    m_pLogsModel->onePageLogs(page);
    pageChange();
    m_pTableLog->verticalScrollBar()->setValue(0);
}

void VNLogPage::stepPage(int delta)
{
    m_nCurPage += delta;
    // pageChange disables the buttons at both ends, which keeps a step in range; the model is
    // asked only for pages from 1 to the page count.
    if (m_nCurPage >= 1 && m_nCurPage <= m_nPageCount) m_pLogsModel->onePageLogs(m_nCurPage);
    pageChange();
    m_pTableLog->verticalScrollBar()->setValue(0);
}

void VNLogPage::nextPage()
{
    stepPage(1);
}

void VNLogPage::prevPage()
{
    stepPage(-1);
}

void VNLogPage::firstPage()
{
    showPage(1);
}

void VNLogPage::lastPage()
{
    showPage(m_nPageCount);
}

void VNLogPage::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        bool ok = false;
        // Text that is not a decimal number becomes 0 and fails the range check, so letters, an
        // empty field and page 0 end in the same message.
        int page = m_pEditPage->text().toInt(&ok, 10);
        if (!ok) page = 0;
        if (page <= 0 || page > m_nPageCount) {
            *Msg() << ToastKind::Failure << LoadStringFromID(kTextPageOutOfRange);
            // Returning here leaves the key accepted, so a refused number does not reach the
            // parent.
            return;
        }
        showPage(page);
    }
    // Left unaccepted so that the key reaches the parent.
    event->ignore();
}

void VNLogPage::InitRemoteLogDevList()
{
    // Clearing the list deletes its items, which are the keys of m_devItems, so the map has to be
    // emptied along with it.
    m_pListDev->clear();
    m_devItems.clear();
    // Shown before the early return, so the hint also stands when there is no device model.
    m_pLabNoDevice->setVisible(true);
    VNEquipmentModel* devices = Model_ServiceLocator::getDevicesModel();
    if (devices == nullptr) {
        return;
    }
    for (DeviceIteminfo* device : devices->getSupportRemoteLogOPDev()) {
        // Only devices whose login succeeded get a row; a rebuild after a status change adds or
        // drops them.
        if (device == nullptr || device->m_loginStatus != DeviceIteminfo::kStatusSuccess) continue;
        auto* item = new QListWidgetItem;
        vnGroupData* node = m_pGroupModel != nullptr ? m_pGroupModel->getGroupByGrpID(device->GroupID) : nullptr;
        if (node != nullptr) item->setIcon(node->icon(vnItemData::kRoleGroupOnlineIcon));
        item->setText(device->Name);
        item->setToolTip(PlainText::toolTip(device->Name));
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        item->setSizeHint(QSize(item->sizeHint().width(), kDeviceListRowHeight));
        m_pListDev->addItem(item);
        // Leads OnSearchRemoteLog from the selected row to its device; the map owns neither of
        // them.
        m_devItems.insert(item, device);
    }
    m_pLabNoDevice->setVisible(m_pListDev->count() == 0);
}

void VNLogPage::backupBtnOnClicked()
{
    VNFileDialog dialog(window());
    dialog.m_strDir.clear();
    dialog.m_fileMode = QFileDialog::AnyFile;
    dialog.m_acceptMode = QFileDialog::AcceptSave;
    dialog.m_strFilter = QStringLiteral(".xlsx");
    dialog.showDialog();
    if (dialog.m_files.isEmpty() || dialog.m_files.first().isEmpty()) {
        return;
    }
    const QString path = backupPath(dialog.m_files.first());
    const bool deviceNames = deviceTabCurrent();
    XlsxDocument doc;
    const char* const headers[] = {"Group Name", "Channel Name", "Type", "Time", "Details"};
    for (int column = 0; column < 5; ++column) {
        doc.write(1, column + 1, QString::fromLatin1(headers[column]));
    }
    // Exports the whole set and not just the page shown. Cells count from 1 and row 1 holds the
    // headings, so record 0 goes to row 2.
    for (int i = 0; i < m_pLogsModel->itemCount(); ++i) {
        const VNLogBaseClass* log = m_pLogsModel->getLogForIndex(i);
        const int row = i + 2;
        doc.write(row, 1, deviceNames ? log->DeviceName : log->GroupName);
        doc.write(row, 2, log->ChannelName);
        doc.write(row, 3, log->TypeText);
        doc.write(row, 4, log->HappenTime);
        doc.write(row, 5, log->DetailText);
    }
    // A failed save returns before LogBackupOperation, so only a backup that was written is
    // recorded.
    if (!doc.saveAs(path)) {
        *Msg() << ToastKind::Failure << LoadStringFromID(kTextBackupFailed);
        return;
    }
    VNLog::instance()->LogBackupOperation();
    Msg()->Popup(path, 3, true, false, Model_MsgHelper::kToastTimeoutMs, true);
}

void VNLogPage::importBtnOnClicked()
{
    VNFileDialog dialog(window());
    dialog.m_strDir.clear();
    dialog.m_fileMode = QFileDialog::ExistingFile;
    dialog.m_strFilter = QStringLiteral("*.xml");
    dialog.showDialog();
    if (dialog.m_files.isEmpty() || dialog.m_files.first().isEmpty()) {
        return;
    }
    QFile file(dialog.m_files.first());
    // The size is tested before reading, so an oversized file is not loaded into memory; read
    // tests the size of the content again.
    if (file.size() > VNLogImportReader::kMaxBytes || !file.open(QIODevice::ReadOnly)) {
        return;
    }
    const QByteArray content = file.readAll();
    file.close();
    QList<VNLogBaseClass*> logs;
    // A refused file leaves the current records and page as they are, and read has left logs
    // empty, so nothing needs freeing.
    if (!VNLogImportReader::read(content, deviceTabCurrent(), &logs)) {
        return;
    }
    showNewResult(std::move(logs), false);
}
