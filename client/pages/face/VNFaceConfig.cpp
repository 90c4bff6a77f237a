/*
 * Shows two tables: the registered faces of one chosen device, a page at a time, and a list of
 * devices whose face databases can be imported or backed up. A listing takes two requests:
 * StartAddInfo asks the device's face engine for the ids, OnFaceConfigFaceReq receives them, and
 * getPicReq asks for the records of the ids on the shown page. One wait dialog spans both steps,
 * with a timer as its guard. m_pCurDevice, m_arrFaceIds and m_nTotal carry the state between the
 * steps. Adding, editing and deleting run in modal dialogs, after which the listing usually starts
 * afresh.
 */
#include "VNFaceConfig.h"

#include <algorithm>
#include <iterator>

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QJsonValue>
#include <QListWidgetItem>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QTableView>
#include <QTimer>

#include "DeviceIteminfo.h"
#include "Dialog_Base.h"
#include "FaceDbMessages.h"
#include "FaceOperateObj.h"
#include "FaceTexts.h"
#include "FaceWaiting.h"
#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "ResFun.h"
#include "SSToolButton.h"
#include "VNApplyToDeviceModel.h"
#include "VNDevParamWrap.h"
#include "VNEquipmentModel.h"
#include "VNFaceConfigAddFaceDialog.h"
#include "VNFaceConfigBackupDataBaseDialog.h"
#include "VNFaceConfigDataBaseDelegate.h"
#include "VNFaceConfigDateBaseModel.h"
#include "VNFaceConfigDelegate.h"
#include "VNFaceConfigDeviceDialog.h"
#include "VNFaceConfigModel.h"
#include "VNFaceDevBtn.h"
#include "WaitingDialog.h"
#include "vnTreeModel.h"
#include "ui_VNFaceConfig.h"
#include "JsonInt64.h"

namespace faceconfigpage {

using faceText::key;
using faceText::text;

// Interface strings of the page.
constexpr int kFacePageTabId = 1363;
constexpr int kDataPageTabId = 1364;
constexpr int kAddId = 767;
constexpr int kRefreshId = 1342;
constexpr int kDeleteId = 54;
constexpr int kEditTitleId = 1010;
constexpr int kImportTitleId = 1361;
constexpr int kSelectAllTextId = 795;
constexpr int kBackupTitleId = 1362;
constexpr int kNotLoggedInId = 1310;
constexpr int kNoFaceOperationId = 1313;
constexpr int kNoFaceEngineId = 1296;
constexpr int kNoFaceIdsId = 1278;
constexpr int kNoFaceRecordsId = 1312;
constexpr int kNoDeviceId = 642;
constexpr int kNoGroupId = 1314;
constexpr int kNothingCheckedId = 1311;
constexpr int kImportDoneId = 1309;
constexpr int kBackedUpToId = facedb::kTextBackedUp;
constexpr int kBadPageId = 195;

// Face-analytics messages and tags of the page.
constexpr char kMsgGetFaceIds[] = "AI_getAddedFacesId";
constexpr char kMsgGetFacesById[] = "AI_getAddedFacesById";
constexpr char kMsgStopSearch[] = "AI_stopSearchSnapedFaces";
// These tags travel as "MsgId" in the requests. OnFaceConfigFaceReq compares the first two with
// the tag of an incoming message to pick out the answers to this page, so both sides must use the
// same constant.
constexpr char kTagFaceConfig[] = "Face_Config_VMS";
constexpr char kTagGroupPic[] = "Add_GroupPic_VMS";
constexpr char kTagVms[] = "VMS";
constexpr char kStrangerGroup[] = "Stranger";

// The stack numbers are indexes into stackedWidget and must follow the order of its pages in the
// form.
constexpr int kFaceStack = 0;
constexpr int kDataStack = 1;
constexpr int kHeaderHeight = 30;
constexpr int kHeaderBoxSize = 20;
constexpr int kHeaderBoxOffset = 6;
// Entry n is the width of column n, and the loops in init take their length from the arrays. The
// last column is stretched as well, so its width here is not what finally shows.
constexpr int kFaceColumnWidths[] = {100, 300, 300, 300};
constexpr int kDataColumnWidths[] = {100, 150, 300, 300};
constexpr int kPageButtonSlice = 16;
constexpr int kPageButtonStates = 6;
// Page numbers are typed as digits only; six digits reach past any device's face count.
constexpr char kPageDigits[] = "[0-9]{0,6}";

// A null device counts as logged out, so callers need no null check of their own.
bool loggedIn(const DeviceIteminfo* device)
{
    return device != nullptr && device->m_isOnline;
}

void notice(int textId)
{
    if (Model_MsgHelper* msg = Msg()) {
        *msg << ToastKind::Notice << text(textId);
    }
}

void success(int textId)
{
    if (Model_MsgHelper* msg = Msg()) {
        *msg << ToastKind::Success << text(textId);
    }
}

// Returns a copy of the map, but the device objects in it remain the model's. A copy kept for long
// can therefore hold pointers to devices that are gone, which is why the page fetches it again
// when devices change.
QMap<quint64, DeviceIteminfo*> deviceMap()
{
    VNEquipmentModel* devices = Model_ServiceLocator::getDevicesModel();
    return devices != nullptr ? devices->m_devMap : QMap<quint64, DeviceIteminfo*>();
}

// Runs a dialog frame modally in front of everything; with `centred` it first moves to the
// middle of the screen.
int runFrame(Dialog_Base* frame, bool centred)
{
    frame->setWindowModality(Qt::ApplicationModal);
    frame->activateWindow();
    if (centred) {
        // The size must be settled before the position is worked out from it: a frame 400 wide
        // around a centre at x = 959 starts at 959 - 200 = 759.
        frame->adjustSize();
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QPoint centre = screen->geometry().center();
            frame->move(centre.x() - frame->width() / 2, centre.y() - frame->height() / 2);
        }
    }
    frame->show();
    frame->raise();
    return frame->exec();
}

}  // namespace faceconfigpage

// Each page copies this value when it is built, so a change reaches only pages created later.
int VNFaceConfig::s_defaultWaitGuardMs = VNFaceConfig::kWaitGuardMs;

void VNFaceConfig::setDefaultWaitGuardMs(int ms)
{
    s_defaultWaitGuardMs = ms;
}

int VNFaceConfig::defaultWaitGuardMs()
{
    return s_defaultWaitGuardMs;
}

VNFaceConfig::VNFaceConfig(QWidget* parent)
    : QFrame(parent),
      ui(new Ui_VNFaceConfig),
      m_pFaceModel(Model_ServiceLocator::getFaceConfigModel()),
      m_pDataBaseModel(Model_ServiceLocator::getFaceConfigDataBaseModel()),
      m_nWaitGuardMs(s_defaultWaitGuardMs)
{
    ui->setupUi(this);
    // init must come before CreateConnect, which connects the timer, the two delegates and the
    // header check box that init creates.
    init();
    CreateConnect();
}

VNFaceConfig::~VNFaceConfig()
{
    using namespace faceconfigpage;
    stopWaitForDialg();
    // The models are the run's; only the rows of this page go.
    if (m_pFaceModel != nullptr) {
        m_pFaceModel->clearAll();
    }
    if (m_pDataBaseModel != nullptr) {
        m_pDataBaseModel->clearRows();
    }
    // A face search the device may still run for this page ends with the page.
    if (m_pCurDevice != nullptr && m_pCurDevice->m_faceOperate != nullptr) {
        QJsonObject data{{key("MsgId"), key(kTagVms)}, {key("Engine"), QJsonArray{0, 1}}};
        QJsonObject request{{key("msgType"), key(kMsgStopSearch)}, {key("data"), data}};
        m_pCurDevice->m_faceOperate->OnOperateRsp(request, m_pCurDevice);
    }
    delete ui;
}

// ---- start ----

void VNFaceConfig::init()
{
    using namespace faceconfigpage;
    // Single shot, so one wait is ended at most once by the guard. CreateConnect ties its timeout
    // to stopWaitForDialg.
    m_pTimer = new QTimer(this);
    m_pTimer->setSingleShot(true);

    ui->m_pBtnFacePage->setName(text(kFacePageTabId));
    ui->m_pBtnFacePage->hideClose();
    ui->m_pBtnDataPage->setName(text(kDataPageTabId));
    ui->m_pBtnDataPage->hideClose();
    ui->m_pBtnFacePage->setSelectedEx(true);

    const struct {
        SSToolButton* button;
        const char* picture;
    } pagers[] = {{ui->m_pBtnFirst, "faceID/first"},
                  {ui->m_pBtnPrev, "faceID/prev"},
                  {ui->m_pBtnNext, "faceID/next"},
                  {ui->m_pBtnLast, "faceID/last"}};
    for (const auto& pager : pagers) {
        pager.button->setBorderImage(ResFun::GetPngResUrlByName(key(pager.picture), true, QStringLiteral("svg")), 3,
                                     kPageButtonSlice, kPageButtonStates, 0);
    }
    // The pattern also accepts an empty field, so Enter still reaches getPicReq there. shownPage
    // reads the empty text as 0, and that page is refused.
    ui->m_pLinePage->setValidator(
        new QRegularExpressionValidator(QRegularExpression(key(kPageDigits)), ui->m_pLinePage));

    ui->m_pBtnAdd->setText(text(kAddId));
    ui->m_pBtnRefresh->setText(text(kRefreshId));
    ui->m_pBtnDelete->setText(text(kDeleteId));

    initTable(ui->m_pFaceView);
    // The model goes in before the widths are set, because a header without columns ignores them.
    ui->m_pFaceView->setModel(m_pFaceModel);
    m_pFaceDelegate = new VNFaceConfigDelegate(ui->m_pFaceView);
    ui->m_pFaceView->setItemDelegate(m_pFaceDelegate);
    for (int column = 0; column < int(std::size(kFaceColumnWidths)); ++column) {
        ui->m_pFaceView->setColumnWidth(column, kFaceColumnWidths[column]);
    }

    initTable(ui->m_pDataView);
    ui->m_pDataView->setModel(m_pDataBaseModel);
    m_pDataBaseDelegate = new VNFaceConfigDataBaseDelegate(ui->m_pDataView);
    ui->m_pDataView->setItemDelegate(m_pDataBaseDelegate);
    for (int column = 0; column < int(std::size(kDataColumnWidths)); ++column) {
        ui->m_pDataView->setColumnWidth(column, kDataColumnWidths[column]);
    }
    if (m_pDataBaseModel != nullptr) {
        m_pDataBaseModel->initData();
    }

    // The check-all box sits over the check column's header section.
    m_pHeaderChk = new QCheckBox(ui->m_pFaceView->horizontalHeader()->viewport());
    m_pHeaderChk->setAccessibleName(text(kSelectAllTextId));
    m_pHeaderChk->setTristate(true);
    m_pHeaderChk->setCheckState(Qt::Unchecked);
    m_pHeaderChk->setMinimumSize(kHeaderBoxSize, kHeaderBoxSize);
    m_pHeaderChk->setGeometry(kHeaderBoxOffset, kHeaderBoxOffset, kHeaderBoxSize, kHeaderBoxSize);

    // Nothing can be added, refreshed or deleted until OnSingleClicked has accepted a device, and
    // the paging controls stay hidden until a first page of records has arrived.
    setButtonsEnabled(false);
    setPagingShown(false);
    ui->stackedWidget->setCurrentIndex(kFaceStack);
    fillDeviceList();
}

// Holds the settings both tables share. Cells are never edited in place; the delegates' signals
// open dialogs instead. Mouse tracking makes the view receive move events even with no button
// pressed.
void VNFaceConfig::initTable(QTableView* view)
{
    using namespace faceconfigpage;
    view->setFocusPolicy(Qt::NoFocus);
    view->horizontalHeader()->setFixedHeight(kHeaderHeight);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->verticalHeader()->hide();
    view->setMouseTracking(true);
    view->resizeColumnsToContents();
    view->horizontalHeader()->setStretchLastSection(true);
}

void VNFaceConfig::CreateConnect()
{
    connect(ui->m_pListGroup, &QListWidget::itemClicked, this, &VNFaceConfig::OnSingleClicked);
    connect(ui->m_pBtnFacePage, &VNFaceDevBtn::btnClicked, this, &VNFaceConfig::OnFacePageClick);
    connect(ui->m_pBtnDataPage, &VNFaceDevBtn::btnClicked, this, &VNFaceConfig::OnDataPageClick);
    connect(ui->m_pBtnAdd, &QPushButton::clicked, this, &VNFaceConfig::OnBtnAddClick);
    connect(ui->m_pBtnRefresh, &QPushButton::clicked, this, &VNFaceConfig::OnBtnRefreshClick);
    connect(ui->m_pBtnDelete, &QPushButton::clicked, this, &VNFaceConfig::OnBtnDeleteClick);
    for (SSToolButton* button : {ui->m_pBtnFirst, ui->m_pBtnPrev, ui->m_pBtnNext, ui->m_pBtnLast}) {
        connect(button, &QToolButton::clicked, this, &VNFaceConfig::OnPageBtnClick);
    }
    // Enter in the page field requests that page from the ids already held, without asking for the
    // id list again.
    connect(ui->m_pLinePage, &QLineEdit::returnPressed, this, &VNFaceConfig::getPicReq);
    // Connected to clicked, which setCheckState does not emit. The page can therefore set the box
    // itself without this counting as a request to check or uncheck all rows.
    connect(m_pHeaderChk, &QCheckBox::clicked, this, &VNFaceConfig::headerCheckBoxRsp);
    if (m_pFaceModel != nullptr) {
        connect(this, &VNFaceConfig::headerViewStateChange, m_pFaceModel, &VNFaceConfigModel::headerViewStateToTable);
        connect(m_pFaceModel, &VNFaceConfigModel::checkStateToHeaderView, this, &VNFaceConfig::tableItemChangedRsp);
    }
    connect(m_pFaceDelegate, &VNFaceConfigDelegate::EditInfo, this, &VNFaceConfig::OnEditInfo);
    connect(m_pFaceDelegate, &VNFaceConfigDelegate::DelInfo, this, &VNFaceConfig::OnDelInfo);
    connect(m_pDataBaseDelegate, &VNFaceConfigDataBaseDelegate::uploadData, this, &VNFaceConfig::OnUploadData);
    connect(m_pDataBaseDelegate, &VNFaceConfigDataBaseDelegate::downloadData, this, &VNFaceConfig::OnDownloadData);
    // A change of connection state and a change in the device tree both rebuild the list, so names
    // and login states do not go stale.
    if (VNEquipmentModel* devices = Model_ServiceLocator::getDevicesModel()) {
        connect(devices, &VNEquipmentModel::devConnectStatusChange, this, &VNFaceConfig::updataDevLogin);
    }
    if (vnTreeModel* tree = Model_ServiceLocator::getGroupModel()) {
        connect(tree, &vnTreeModel::UpdataConfig, this, &VNFaceConfig::updataDevLogin);
    }
    connect(m_pTimer, &QTimer::timeout, this, &VNFaceConfig::stopWaitForDialg);
}

// Lists every face-capable device, offline ones too, ascending by id.
void VNFaceConfig::fillDeviceList()
{
    using namespace faceconfigpage;
    // The map is kept because the list items hold only a name; OnSingleClicked looks the device up
    // here again.
    m_mapDevices = deviceMap();
    for (DeviceIteminfo* device : qAsConst(m_mapDevices)) {
        if (device != nullptr && device->SupportFaceOP) {
            ui->m_pListGroup->addItem(device->Name);
        }
    }
}

// Rebuilds the device list and the database table after a device change. The chosen device is
// looked up by comparing pointer values only, so an object that no longer exists is not read. If
// it is still in the map, the faces shown stay as they are.
void VNFaceConfig::updataDevLogin()
{
    ui->m_pListGroup->clear();
    fillDeviceList();
    if (m_pDataBaseModel != nullptr) {
        m_pDataBaseModel->initData();
    }
    // A device deleted from the client takes its object with it: the page must not keep it.
    if (m_pCurDevice != nullptr && !m_mapDevices.values().contains(m_pCurDevice)) {
        m_pCurDevice = nullptr;
        clearFaceSubPage();
    }
}

// ---- sub-pages and the device ----

void VNFaceConfig::OnFacePageClick()
{
    using namespace faceconfigpage;
    ui->stackedWidget->setCurrentIndex(kFaceStack);
    ui->m_pBtnFacePage->setSelectedEx(true);
    ui->m_pBtnDataPage->setSelectedEx(false);
}

void VNFaceConfig::OnDataPageClick()
{
    using namespace faceconfigpage;
    ui->stackedWidget->setCurrentIndex(kDataStack);
    ui->m_pBtnFacePage->setSelectedEx(false);
    ui->m_pBtnDataPage->setSelectedEx(true);
}

void VNFaceConfig::OnSingleClicked(QListWidgetItem* item)
{
    using namespace faceconfigpage;
    if (item == nullptr) {
        return;
    }
    const QString name = item->data(Qt::DisplayRole).toString();
    for (DeviceIteminfo* device : qAsConst(m_mapDevices)) {
        if (device != nullptr && device->Name == name) {
            m_pCurDevice = device;
            break;
        }
    }
    // The list and the device map drifted apart before any device was chosen.
    if (m_pCurDevice == nullptr) {
        return;
    }
    // Login is checked before the device is asked what it supports. Either refusal empties the
    // face page, so that rows of the device chosen before do not stand under the new one.
    if (!loggedIn(m_pCurDevice)) {
        faceText::toast(kNotLoggedInId);
        clearFaceSubPage();
        return;
    }
    if (m_pCurDevice->m_paramWrap == nullptr || !m_pCurDevice->m_paramWrap->isSupportFaceOperator()) {
        faceText::toast(kNoFaceOperationId);
        clearFaceSubPage();
        return;
    }
    setButtonsEnabled(true);
    // Checks are kept as row numbers, so those made for the previous list would point at other
    // faces in the new one. The header box has to be reset separately.
    if (m_pFaceModel != nullptr) {
        m_pFaceModel->clearChk();
    }
    setHeaderUnchecked();
    StartAddInfo();
}

// Brings the face page back to its state without a usable device: no paging, no buttons, no rows,
// no checks. It leaves m_pCurDevice alone, so a caller that must drop the device does that itself.
void VNFaceConfig::clearFaceSubPage()
{
    setPagingShown(false);
    setButtonsEnabled(false);
    ui->m_pFaceView->setShowGrid(false);
    if (m_pFaceModel != nullptr) {
        m_pFaceModel->clearAll();
    }
    setHeaderUnchecked();
}

void VNFaceConfig::setButtonsEnabled(bool enabled)
{
    ui->m_pBtnAdd->setEnabled(enabled);
    ui->m_pBtnRefresh->setEnabled(enabled);
    ui->m_pBtnDelete->setEnabled(enabled);
}

void VNFaceConfig::setPagingShown(bool shown)
{
    // The element type is spelled out because the controls are of different classes, from which no
    // common type would be deduced.
    for (QWidget* widget : std::initializer_list<QWidget*>{ui->m_pBtnFirst, ui->m_pBtnPrev, ui->m_pLinePage,
                                                           ui->m_pLabPage, ui->m_pBtnNext, ui->m_pBtnLast}) {
        widget->setVisible(shown);
    }
}

// Changes only the box. No clicked signal follows, so the checks in the model have to be cleared
// by the caller where needed.
void VNFaceConfig::setHeaderUnchecked()
{
    m_pHeaderChk->setCheckState(Qt::Unchecked);
}

// ---- listing ----

void VNFaceConfig::StartAddInfo()
{
    using namespace faceconfigpage;
    if (m_pCurDevice == nullptr) {
        return;
    }
    FaceOperateObj* engine = m_pCurDevice->m_faceOperate;
    if (engine == nullptr) {
        faceText::toast(kNoFaceEngineId);
        return;
    }
    // One connection per engine used: the engines of devices chosen earlier stay connected.
    disconnect(engine, &FaceOperateObj::FaceConfigFaceReq, this, &VNFaceConfig::OnFaceConfigFaceReq);
    // The disconnect before it matters: a second connect to the same engine would add another
    // connection, and each reply would then be handled twice.
    connect(engine, &FaceOperateObj::FaceConfigFaceReq, this, &VNFaceConfig::OnFaceConfigFaceReq);

    QList<QJsonValue> groups;
    for (auto it = m_pCurDevice->m_faceGroups.constBegin(); it != m_pCurDevice->m_faceGroups.constEnd(); ++it) {
        const QJsonObject& group = it.value();
        // The group named "Stranger" is left out of the request, so its faces are not asked for in
        // this listing.
        if (group.value(key("Name")).toString() == QLatin1String(kStrangerGroup)) {
            continue;
        }
        groups.append(group.value(key("Id")));
    }
    const QJsonObject data{{key("MsgId"), key(kTagFaceConfig)}, {key("GrpId"), vnjson::arrayOf(groups)}};
    engine->OnOperateRsp(QJsonObject{{key("msgType"), key(kMsgGetFaceIds)}, {key("data"), data}}, m_pCurDevice);
    startWait();
}

void VNFaceConfig::startWait()
{
    // The timer and guard time go along so that a reply that never comes cannot hold the wait open
    // for good.
    faceWait::start(m_pWaitDlg, nullptr, m_pTimer, m_nWaitGuardMs);
}

// May be called at any time and more than once: with no wait open it returns at once. The timer is
// stopped together with the wait, so that a leftover timeout cannot close a later one.
void VNFaceConfig::stopWaitForDialg()
{
    if (m_pWaitDlg.isNull()) {
        return;
    }
    m_pTimer->stop();
    faceWait::end(m_pWaitDlg);
}

// Takes both answers of a listing. Message type and tag must both match, since the signal may also
// carry messages meant for others; those are ignored.
void VNFaceConfig::OnFaceConfigFaceReq(QJsonObject rootObj)
{
    using namespace faceconfigpage;
    const QString msgType = rootObj.value(key("msgType")).toString();
    const QJsonObject data = rootObj.value(key("data")).toObject();
    const QString msgId = data.value(key("MsgId")).toString();
    if (msgType == QLatin1String(kMsgGetFaceIds) && msgId == QLatin1String(kTagFaceConfig)) {
        m_arrFaceIds = data.value(key("FaceIds")).toArray();
        OnGetFaceIdOk();
    } else if (msgType == QLatin1String(kMsgGetFacesById) && msgId == QLatin1String(kTagGroupPic)) {
        // Only the records the reply holds, whatever its "Count" claims.
        m_lsFaceInfo = VNFaceConfigModel::facesOfReply(data);
        OnGetPicFinish();
    }
}

int VNFaceConfig::pageCount() const
{
    // Rounds up, so a partly filled last page counts. Were kPageSize 10, then 21 ids would give
    // (21 + 9) / 10 = 3 pages, and no ids would give 0.
    return (m_nTotal + kPageSize - 1) / kPageSize;
}

// Returns 0 when the field holds no number. Pages count from 1, so getPicReq refuses the 0 by its
// ordinary range check.
int VNFaceConfig::shownPage() const
{
    bool ok = false;
    const int page = ui->m_pLinePage->text().toInt(&ok);
    return ok ? page : 0;
}

void VNFaceConfig::OnGetFaceIdOk()
{
    using namespace faceconfigpage;
    m_nTotal = m_arrFaceIds.size();
    if (m_nTotal == 0) {
        notice(kNoFaceIdsId);
        if (m_pFaceModel != nullptr) {
            m_pFaceModel->clearAll();
        }
        setHeaderUnchecked();
        // No page count is left standing beside an empty table.
        setPagingShown(false);
        ui->m_pFaceView->setShowGrid(false);
        ui->m_pFaceView->viewport()->update();
        // No second request follows an empty id list, so the wait has to end here.
        stopWaitForDialg();
        return;
    }
    // OnPageBtnClick reads the page count back from this label, so its text must stay a slash
    // followed by the number.
    ui->m_pLabPage->setText(QStringLiteral("/%1").arg(pageCount()));
    // Must be set before getPicReq, which takes the page from this field. Each new listing
    // therefore begins at page 1.
    ui->m_pLinePage->setText(QStringLiteral("1"));
    getPicReq();
}

// Requests the records of the page named in the field. The ids come from m_arrFaceIds, so turning
// a page does not notice faces added or removed on the device since the last listing.
void VNFaceConfig::getPicReq()
{
    using namespace faceconfigpage;
    if (m_pCurDevice == nullptr || m_pCurDevice->m_faceOperate == nullptr || m_nTotal <= 0) {
        return;
    }
    const int page = shownPage();
    if (page < 1 || page > pageCount()) {
        notice(kBadPageId);
        stopWaitForDialg();
        return;
    }
    // Were kPageSize 10, page 3 of 25 ids would start at 20 and end at min(30, 25) = 25, which
    // gives the last five. Without the minimum the loop would run past the array.
    const int first = kPageSize * (page - 1);
    const int end = std::min(kPageSize * page, int(m_arrFaceIds.size()));
    QList<QJsonValue> ids;
    for (int i = first; i < end; ++i) {
        ids.append(m_arrFaceIds.at(i));
    }
    m_pCurDevice->m_faceOperate->getAttendanceGrpFace(vnjson::arrayOf(ids), key(kTagGroupPic));
}

// Completes a listing or a page turn. This is the one place that shows the paging controls, so
// they appear only once there are records beside them.
void VNFaceConfig::OnGetPicFinish()
{
    using namespace faceconfigpage;
    if (m_lsFaceInfo.isEmpty()) {
        notice(kNoFaceRecordsId);
    } else {
        if (m_pFaceModel != nullptr) {
            m_pFaceModel->setInfo(m_lsFaceInfo);
        }
        ui->m_pFaceView->setShowGrid(true);
        setPagingShown(true);
    }
    stopWaitForDialg();
}

// One slot serves the four paging buttons. It only writes the new number into the field; getPicReq
// then checks the range, which also covers a number typed but not confirmed.
void VNFaceConfig::OnPageBtnClick()
{
    // sender is null when the slot is called directly instead of through a signal; the last branch
    // then leaves the page unchanged.
    QObject* button = sender();
    const int page = shownPage();
    if (button == ui->m_pBtnFirst) {
        ui->m_pLinePage->setText(QStringLiteral("1"));
    } else if (button == ui->m_pBtnLast) {
        // The label "/12" yields 12. text() returns a copy, so removing the slash does not change
        // what is displayed.
        ui->m_pLinePage->setText(QString::number(ui->m_pLabPage->text().remove(QLatin1Char('/')).toInt()));
    } else if (button == ui->m_pBtnPrev) {
        if (page == 1) {
            return;
        }
        ui->m_pLinePage->setText(QString::number(page - 1));
    } else if (button == ui->m_pBtnNext) {
        if (page == ui->m_pLabPage->text().remove(QLatin1Char('/')).toInt()) {
            return;
        }
        ui->m_pLinePage->setText(QString::number(page + 1));
    } else {
        return;
    }
    getPicReq();
}

void VNFaceConfig::OnBtnRefreshClick()
{
    StartAddInfo();
}

// ---- check boxes ----

void VNFaceConfig::headerCheckBoxRsp()
{
    int state = m_pHeaderChk->checkState();
    // In a tristate box a click moves from unchecked to partially checked, then to checked. A
    // partial state makes no sense as a command, so it is raised to checked: one click on an empty
    // box checks all rows, the next unchecks them.
    if (state == Qt::PartiallyChecked) {
        m_pHeaderChk->setCheckState(Qt::Checked);
        state = Qt::Checked;
    }
    emit headerViewStateChange(state);
}

// Shows the rows' combined state in the header: 0 is unchecked, 2 is checked, anything else is
// partly checked. The earlier blocking state is put back, not simply switched off, so that a block
// set by a caller survives.
void VNFaceConfig::tableItemChangedRsp(int state)
{
    const bool blocked = m_pHeaderChk->blockSignals(true);
    m_pHeaderChk->setCheckState(state == 0 ? Qt::Unchecked : state == 2 ? Qt::Checked : Qt::PartiallyChecked);
    m_pHeaderChk->blockSignals(blocked);
}

// Adds to the given list without emptying it first; the caller passes a fresh one.
void VNFaceConfig::GetSelObjs(QList<QJsonObject>& out)
{
    if (m_pFaceModel == nullptr) {
        return;
    }
    // A check may name a row of a longer page seen before: only rows shown now are read.
    const int rows = m_pFaceModel->rowCount();
    for (int row : m_pFaceModel->getChkLs()) {
        if (row >= 0 && row < rows) {
            out.append(m_pFaceModel->getInfo(row));
        }
    }
}

// ---- dialogs ----

void VNFaceConfig::OnBtnAddClick()
{
    using namespace faceconfigpage;
    if (m_pCurDevice == nullptr) {
        notice(kNoDeviceId);
        return;
    }
    if (m_pCurDevice->m_faceGroups.isEmpty()) {
        faceText::toast(kNoGroupId);
        return;
    }
    openFaceDialog(nullptr);
}

void VNFaceConfig::OnEditInfo(int row)
{
    using namespace faceconfigpage;
    if (m_pCurDevice == nullptr) {
        notice(kNoDeviceId);
        return;
    }
    if (m_pFaceModel == nullptr || row < 0 || row >= m_pFaceModel->rowCount()) {
        return;
    }
    // A copy, so the record handed to the dialog stays valid even if the table is refilled while
    // the dialog is open.
    const QJsonObject face = m_pFaceModel->getInfo(row);
    openFaceDialog(&face);
}

// A null face opens the dialog for adding, a record opens it for editing. The pointer need only be
// valid during this call, because the frame runs modally inside it.
void VNFaceConfig::openFaceDialog(const QJsonObject* face)
{
    using namespace faceconfigpage;
    auto* dialog = new VNFaceConfigAddFaceDialog(this, m_pCurDevice);
    if (face != nullptr) {
        dialog->initDataByObj(*face);
        dialog->m_nMode = 1;
    } else {
        dialog->m_nMode = 0;
    }
    auto* frame = new Dialog_Base(dialog, text(face != nullptr ? kEditTitleId : kAddId), window(), true, 0);
    const int result = runFrame(frame, true);
    delete frame;
    // The dialog reports no result: whatever it saved shows in a fresh list.
    if (result != kResultFinished) {
        // The device may have been removed while the dialog was open, in which case updataDevLogin
        // has cleared m_pCurDevice. StartAddInfo checks for that and does nothing.
        StartAddInfo();
    }
}

void VNFaceConfig::OnBtnDeleteClick()
{
    using namespace faceconfigpage;
    QList<QJsonObject> faces;
    GetSelObjs(faces);
    if (faces.isEmpty()) {
        notice(kNothingCheckedId);
        return;
    }
    openDeleteDialog(faces);
}

// Offers only the row clicked for deletion, whatever boxes are checked.
void VNFaceConfig::OnDelInfo(int row)
{
    if (m_pFaceModel == nullptr || row < 0 || row >= m_pFaceModel->rowCount()) {
        return;
    }
    openDeleteDialog({m_pFaceModel->getInfo(row)});
}

// Shared by the button, which passes the checked faces, and the row action, which passes one. With
// kResultFinished the list and its checks stay as they were; with any other result the checks are
// dropped and the faces are listed again.
void VNFaceConfig::openDeleteDialog(const QList<QJsonObject>& faces)
{
    using namespace faceconfigpage;
    auto* dialog = new VNFaceConfigDeviceDialog(this, m_pCurDevice);
    dialog->m_lsFaceInfo = faces;
    auto* frame = new Dialog_Base(dialog, text(kDeleteId), window(), true, 0);
    const int result = runFrame(frame, true);
    delete frame;
    if (result == kResultFinished) {
        return;
    }
    // This model comes from the service locator and outlasts the dialog, so its rows and checks
    // are emptied here rather than carried into the next use.
    if (VNApplyToDeviceModel* targets = Model_ServiceLocator::getApplyToDeviceModel()) {
        targets->clearRows();
        targets->clearChk();
    }
    setHeaderUnchecked();
    if (m_pFaceModel != nullptr) {
        m_pFaceModel->clearChk();
    }
    StartAddInfo();
}

// Finds the device of a row in the database table by its name. Returns null when the row has no
// name, no device bears it or the device is offline. The map is fetched anew so that the returned
// pointer belongs to a current device.
DeviceIteminfo* VNFaceConfig::getSelDeviceInfo(int row)
{
    using namespace faceconfigpage;
    m_mapDevices = deviceMap();
    const QString name = m_pDataBaseModel != nullptr ? m_pDataBaseModel->deviceNameAt(row) : QString();
    if (name.isEmpty()) {
        return nullptr;
    }
    for (DeviceIteminfo* device : qAsConst(m_mapDevices)) {
        if (loggedIn(device) && device->Name == name) {
            return device;
        }
    }
    return nullptr;
}

// Upload opens the dialog in its import mode, and download below opens it in its backup mode.
void VNFaceConfig::OnUploadData(int row)
{
    openDatabaseDialog(row, true);
}

void VNFaceConfig::OnDownloadData(int row)
{
    openDatabaseDialog(row, false);
}

void VNFaceConfig::openDatabaseDialog(int row, bool import)
{
    using namespace faceconfigpage;
    // Works on the device of the clicked row, which need not be m_pCurDevice.
    DeviceIteminfo* device = getSelDeviceInfo(row);
    if (device == nullptr || device->m_faceOperate == nullptr) {
        faceText::toast(kNotLoggedInId);
        return;
    }
    auto* dialog = new VNFaceConfigBackupDataBaseDialog(device, nullptr);
    dialog->setOperateModel(import ? VNFaceConfigBackupDataBaseDialog::kImportModel
                                   : VNFaceConfigBackupDataBaseDialog::kBackupModel);
    auto* frame = new Dialog_Base(dialog, text(import ? kImportTitleId : kBackupTitleId), window(), true, 0);
    const int result = runFrame(frame, false);
    // The path is copied out before the frame is deleted, since the dialog is not to be used after
    // that. Only the backup message shows it.
    const QString file = dialog->filePath();
    delete frame;
    if (result != kResultFinished) return;
    if (import) {
        success(kImportDoneId);
    } else if (Model_MsgHelper* msg = Msg()) {
        *msg << ToastKind::Success << text(kBackedUpToId).arg(file);
    }
}
