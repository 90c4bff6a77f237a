/*
 * Drives the attendance page: ticked face tiles and the channels checked in the tree become
 * searches on the devices' face engines, and the result table leads on to a timeline, a detail
 * dialog, playback and a full-screen player. Choosing a device resets the page; OnBtnSearchReq
 * then settles the persons and day columns and hands over to OnAttendanceSearchReq, which sends
 * the requests and opens the wait that OnSearchOk, OnSearchFail or the guard timer closes. The
 * methods share m_pCurDev, whose engine holds the results, m_lsSearchPersons, the persons last
 * searched, and m_nCurPicId, the picture last played. Setup has a fixed order, since
 * CreateConnect() uses objects that init() makes.
 */
#include "VNAttendance.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QHeaderView>
#include <QIntValidator>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QListWidgetItem>
#include <QScrollBar>
#include <QTimeEdit>
#include <QTimer>

#include <algorithm>
#include <utility>

#include "ReadingOrderFocus.h"
#include "AttendanceSelection.h"
#include "AttendanceSheetExport.h"
#include "ButtonAccessibleNames.h"
#include "Dialog_Base.h"
#include "DeviceIteminfo.h"
#include "FaceOption.h"
#include "FaceMessages.h"
#include "FaceOperateObj.h"
#include "FaceTexts.h"
#include "FaceWaiting.h"
#include "LazyIconEngine.h"
#include "Model_ServiceLocator.h"
#include "ResFun.h"
#include "VNAttendanceDelegate.h"
#include "VNAttendanceDetail.h"
#include "VNAttendanceDetailObj.h"
#include "VNAttendanceDetailTableModel.h"
#include "VNAttendanceScroll.h"
#include "VNAttendanceTimeLine.h"
#include "VNAttendanceTableDelegate.h"
#include "VNAttendanceTableModel.h"
#include "VnItemDelegate.h"
#include "WaitingDialog.h"
#include "XmlLanguage.h"
#include "Widget_Playback_Fisheye.h"
#include "devBase.h"
#include "TreeFilterMode.h"
#include "ui_VNAttendance.h"
#include "vnChannelData.h"
#include "vnTreeModel.h"
#include "vnTreeModelProxy.h"
#include "JsonInt64.h"

namespace {

// Day columns follow these, so the last fixed column has index 6, and column sums below add
// kFixedShown - 1 to the number of days.
constexpr int kFixedShown = 7;  // number, name, group, detail and the three counters
constexpr int kDetailTitle = 1011;
constexpr int kFisheyeTitle = 427;
constexpr int kFisheyeWidth = 1027;
constexpr int kFisheyeHeight = 768;
constexpr int kPlayTimeBufferSize = 64;
constexpr int kTimeBoxChromePx = 40;  // the box's frame, padding and arrows beside its text

constexpr int kTextSelectMode = 1332;
constexpr int kTextByGroup = 1333;
constexpr int kTextByPerson = 1334;
constexpr int kTextPeriod = 1335;
constexpr int kTextCheckAll = 1336;
constexpr int kTextSetTime = 493;
constexpr int kTextSimilarity = 796;
constexpr int kTextSearch = 764;
constexpr int kTextOnDuty = 1340;
constexpr int kTextOffDuty = 1341;
constexpr int kTextRefresh = 1342;
constexpr int kTextExport = 612;
constexpr int kTextNormal = 159;
constexpr int kTextLate = 1337;
constexpr int kTextLeaveEarly = 1338;
constexpr int kTextAbsence = 1339;

constexpr int kTipFirstPage = 1561;
constexpr int kTipPrevPage = 118;
constexpr int kTipNextPage = 150;
constexpr int kTipLastPage = 1562;
constexpr int kTipDelete = 771;
constexpr int kTipChooseGroups = 1563;

constexpr int kToastPlaying = 1377;
constexpr int kToastNoTile = 627;
constexpr int kToastBadPeriod = 1349;
constexpr int kToastNoEngine = 1296;
constexpr int kToastNoPerson = 1234;
constexpr int kToastNoChannel = 626;
constexpr int kToastFail = 229;

// The key by which ticked tiles are matched to person records in a search; both sides must go
// through it to compare as the same 64-bit value.
qint64 personIdOf(const QJsonObject& record)
{
    return vnjson::int64Of(record.value(QStringLiteral("Id")));
}

}  // namespace

int VNAttendance::s_defaultWaitGuardMs = VNAttendance::kWaitMs;

// Reaches pages built after the call, because the constructor copies the value into
// m_nWaitGuardMs; a page that already exists keeps its own guard.
void VNAttendance::setDefaultWaitGuardMs(int ms)
{
    s_defaultWaitGuardMs = ms;
}

// setupUi() has to come first, as everything after it works on the widgets it creates.
VNAttendance::VNAttendance(QWidget* parent)
    : QFrame(parent), ui(new Ui_VNAttendance), m_nWaitGuardMs(s_defaultWaitGuardMs)
{
    ui->setupUi(this);
    ReadingOrderFocus::install(this, ui->treeView);
    init();
    CreateConnect();
}

// The group model comes from the service locator and is not deleted here, so the channel ticks
// made for attendance are cleared by hand, or they would outlive the page. The unblock timer and a
// full-screen window still searching have no parent, which is why they are deleted explicitly.
VNAttendance::~VNAttendance()
{
    if (m_pGroupModel != nullptr) {
        m_pGroupModel->clearChkForAttendance();
    }
    faceWait::end(m_pWaitDlg);
    delete m_pPendingFullScreen;
    delete m_pUnblockTimer;
    delete ui;
}

void VNAttendance::init()
{
    m_pFaceOption = new FaceOption(this);
    m_pFaceOption->hide();

    // Created without a parent, so the destructor owns it. Being single-shot, it ends one block of
    // the table's signals for each start in openDetail().
    m_pUnblockTimer = new QTimer;
    m_pUnblockTimer->setInterval(kUnblockMs);
    m_pUnblockTimer->setSingleShot(true);

    ui->m_pBtnConfig->hide();
    ui->m_pBtnDeleteSel->setEnabled(false);
    ui->m_pCheckAll->setEnabled(false);
    ui->m_pEditSimilarity->setValidator(new QIntValidator(1, 100, ui->m_pEditSimilarity));

    ui->m_pLabSelectMode->setText(faceText::text(kTextSelectMode));
    ui->m_pLabSetTime->setText(faceText::text(kTextSetTime));
    ui->m_pBtnPopUpTime->setText(faceText::text(kTextPeriod));
    ui->m_pCheckAll->setText(faceText::text(kTextCheckAll));
    ui->m_pLabSimilarity->setText(faceText::text(kTextSimilarity));
    ui->m_pBtnSearch->setText(faceText::text(kTextSearch));
    ui->On_Duty_Time->setText(faceText::text(kTextOnDuty));
    ui->Off_Duty_Time->setText(faceText::text(kTextOffDuty));
    ui->m_pBtnRefresh->setText(faceText::text(kTextRefresh));
    ui->m_pBtnExport->setText(faceText::text(kTextExport));
    ui->m_pLabNormal->setText(faceText::text(kTextNormal));
    ui->m_pLabLate->setText(faceText::text(kTextLate));
    ui->m_pLabLeaveEarly->setText(faceText::text(kTextLeaveEarly));
    ui->m_pLabAbsence->setText(faceText::text(kTextAbsence));
    ui->m_pComBoxGroup->clear();
    ui->m_pComBoxGroup->addItem(faceText::text(kTextByGroup));
    ui->m_pComBoxGroup->addItem(faceText::text(kTextByPerson));

    // Qt style sheets can select a widget by its object name, so these strings replace the names
    // from the form and must stay in step with any sheet that uses them.
    const struct { QLabel* label; const char* name; } icons[] = {
        {ui->Icon1, "MyIconNormal"}, {ui->Icon2, "MyIconLate"},
        {ui->Icon3, "MyIconLeaveEarly"}, {ui->Icon4, "MyIconAbsence"}};
    for (const auto& icon : icons) {
        icon.label->setObjectName(QLatin1String(icon.name));
        icon.label->setMinimumSize(50, 50);
    }

    const struct { SSToolButton* button; const char* image; } paging[] = {
        {ui->m_pBtnFirst, "faceID/first"}, {ui->m_pBtnPrev, "faceID/prev"},
        {ui->m_pBtnNext, "faceID/next"}, {ui->m_pBtnLast, "faceID/last"}};
    for (const auto& btn : paging) {
        btn.button->setBorderImage(ResFun::GetPngResUrlByName(QLatin1String(btn.image), true, QStringLiteral("PNG")), 3, 16, 6, 0);
    }
    ui->m_pBtnDeleteSel->setBorderImage(ResFun::GetPngResUrlByName(QStringLiteral("faceID/delete"), true, QStringLiteral("PNG")), 3, 20, 6, 0);
    ui->m_pBtnConfig->setBorderImage(ResFun::GetPngResUrlByName(QStringLiteral("faceID/Chroma"), true, QStringLiteral("PNG")), 0, 0, 0, 0);
    ui->m_pBtnSelGroup->setIcon(LazyIconEngine::fromFile(ResFun::GetPngResUrlByName(QStringLiteral("faceID/grouporperson"), true, QStringLiteral("PNG"))));
    // Icon buttons are named by their tool tips, for the pointer and for assistive technology.
    const std::pair<QAbstractButton*, int> named[] = {
        {ui->m_pBtnFirst, kTipFirstPage}, {ui->m_pBtnPrev, kTipPrevPage},    {ui->m_pBtnNext, kTipNextPage},
        {ui->m_pBtnLast, kTipLastPage},   {ui->m_pBtnDeleteSel, kTipDelete}, {ui->m_pBtnSelGroup, kTipChooseGroups}};
    for (const auto& [button, textId] : named) {
        ButtonAccessibleNames::setToolTip(button, textId);
    }

    ui->m_pWidDevName->hide();
    ui->m_pWidDevName->hideClose();

    m_pGroupModel = Model_ServiceLocator::getGroupModel();
    // The proxy filters what the tree shows; the ticked channels are still read from the source
    // model itself, in OnAttendanceSearchReq().
    m_pTreeProxy = new vnTreeModelProxy(true, this);
    m_pTreeProxy->setSourceModel(m_pGroupModel);
    m_pTreeProxy->setRexType(TreeFilterMode::kFaceGroups);
    m_pTreeProxy->setDynamicSortFilter(true);
    ui->treeView->setModel(m_pTreeProxy);
    // The first stop of the page's Tab chain: the channels are chosen here.
    ui->treeView->setFocusPolicy(Qt::StrongFocus);
    ui->treeView->setHeaderHidden(true);
    m_pTreeDelegate = new VNAttendanceDelegate(ui->treeView);
    ui->treeView->setItemDelegate(m_pTreeDelegate);

    // The guard of the wait dialog: its timeout runs stopWaitForDialg(), so a device that never
    // answers cannot hold the page for good.
    m_pWaitTimer = new QTimer(this);
    m_pWaitTimer->setSingleShot(true);

    // The group chooser ("AlarmAttendance", update button shown), the tiles' paging and the
    // person picker live in the selection helper, which drives these widgets.
    AttendanceSelection::Widgets widgets;
    // The helper is given the page's own widgets, not copies. Page and helper therefore act on the
    // same state: a search, for instance, reads the page number straight from the box the helper
    // pages with.
    widgets.page = this;
    widgets.modeBox = ui->m_pComBoxGroup;
    widgets.chooserButton = ui->m_pBtnSelGroup;
    widgets.rightFrame = ui->frame_2;
    widgets.timeButton = ui->m_pBtnPopUpTime;
    widgets.rulesPanel = m_pFaceOption;
    widgets.grid = ui->m_pComparePic;
    widgets.first = ui->m_pBtnFirst;
    widgets.prev = ui->m_pBtnPrev;
    widgets.next = ui->m_pBtnNext;
    widgets.last = ui->m_pBtnLast;
    widgets.pageBox = ui->m_pLinePage;
    widgets.pageLabel = ui->m_pLabPage;
    widgets.checkAll = ui->m_pCheckAll;
    widgets.deleteButton = ui->m_pBtnDeleteSel;
    widgets.searchButton = ui->m_pBtnSearch;
    // The callback lets the helper open the page's wait, with the same dialog pointer and guard
    // timer as a search. The helper must exist before pageBtnShow(), which goes straight through
    // m_pSelection.
    m_pSelection = new AttendanceSelection(widgets, [this] { startWaitForDialg(); }, this);
    pageBtnShow(false);

    ui->m_pChart->setObjectName(QStringLiteral("ChartAttendance"));
    ui->m_pEditSimilarity->setText(QStringLiteral("70"));

    ui->OnTime->setTime(QTime(8, 30));
    ui->OffTime->setTime(QTime(17, 30));
    ui->OnTime->setCalendarPopup(true);
    ui->OffTime->setCalendarPopup(true);
    // Wide enough for the whole "hh:mm:ss" with its arrow in the smallest main window.
    for (QTimeEdit* box : {ui->OnTime, ui->OffTime}) {
        // Measured with the box's own font, so a larger font widens it. If the text took 60 px,
        // whole would be 100, and with a minimum of 80 and a size hint of 90 the box would get
        // 100.
        const int whole = box->fontMetrics().horizontalAdvance(QStringLiteral("88:88:88")) + kTimeBoxChromePx;
        box->setMinimumWidth(std::max({box->minimumWidth(), box->sizeHint().width(), whole}));
    }
    // Copies of the boxes: a later edit reaches the table model only when Refresh reads the boxes
    // again, while OnTableClicked() takes the times from the boxes directly.
    m_onDuty = ui->OnTime->time();
    m_offDuty = ui->OffTime->time();

    m_pTableModel = Model_ServiceLocator::getAttendModel();
    m_pTableDelegate = new VNAttendanceTableDelegate(ui->tableView);
    ui->tableView->setModel(m_pTableModel);
    ui->tableView->setItemDelegate(m_pTableDelegate);
    ui->tableView->setShowGrid(true);
    ui->tableView->setFocusPolicy(Qt::NoFocus);
    ui->tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    ui->tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui->tableView->setAlternatingRowColors(true);
    ui->tableView->verticalHeader()->setDefaultSectionSize(28);
    ui->tableView->setColumnWidth(0, 50);
    ui->tableView->setColumnWidth(3, 50);
    // The corner button stands over the column of row numbers and is named after it.
    if (auto* corner = ui->tableView->findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        corner->setToolTip(LoadStringFromID(157));
    }

    // The page starts with no persons and no day columns; a search fills both.
    m_pTableModel->setPersonInfo({}, {});
    showColumnsUpTo(kFixedShown - 1);
}

// Connections that last as long as the page. Those to an engine and its device are made in
// OnBtnSearchReq() instead, because the device is known only then.
void VNAttendance::CreateConnect()
{
    connect(ui->m_pBtnPopUpTime, &QPushButton::clicked, this, &VNAttendance::openTimeConfig);
    connect(m_pGroupModel, &vnTreeModel::UpdataAttendance, this,
            [this](DeviceIteminfo* device) { onDeviceChosen(device); });
    connect(m_pWaitTimer, &QTimer::timeout, this, &VNAttendance::stopWaitForDialg);
    // The tile grid ends a wait as well, since the helper opens one through its callback. A signal
    // that comes while no wait is on does nothing.
    connect(ui->m_pComparePic, &vnAttendanceCompareWidget::addPicFinish, this, &VNAttendance::stopWaitForDialg);
    connect(ui->m_pBtnSearch, &QPushButton::clicked, this, &VNAttendance::OnBtnSearchReq);
    connect(ui->m_pBtnRefresh, &QPushButton::clicked, this, &VNAttendance::OnBtnRefreshClick);
    connect(ui->m_pBtnExport, &QPushButton::clicked, this, &VNAttendance::OnBtnExportClick);
    connect(ui->tableView, &QTableView::clicked, this, &VNAttendance::OnTableClicked);
    connect(ui->m_pVideo, &VNFacePlaybackWidget::OnFullScreenReq, this, &VNAttendance::OnFullScreenRsp);
    connect(m_pUnblockTimer, &QTimer::timeout, this, &VNAttendance::OntempTimerOut);
}

VNAttendanceTimeLine* VNAttendance::timeLine() const
{
    return ui->m_pChart->timeLine();
}

// Runs over the model's maximum column count, not the current one, so day columns left from a
// longer period are hidden too. The argument is an index, not a count: 6 shows columns 0 to 6.
void VNAttendance::showColumnsUpTo(int lastShown)
{
    const int columns = m_pTableModel->maxColumnCount();
    for (int i = 0; i < columns; ++i) {
        ui->tableView->setColumnHidden(i, i > lastShown);
    }
}

// Turns a number of days into the last visible index: 5 days give 5 + 7 - 1 = 11, which is the
// seven fixed columns and five day columns.
void VNAttendance::SetWidth(int days)
{
    showColumnsUpTo(days + kFixedShown - 1);
}

void VNAttendance::pageBtnShow(bool shown)
{
    m_pSelection->pageBtnShow(shown);
}

void VNAttendance::showPicReq(QList<QJsonObject> records)
{
    ui->m_pComparePic->AddPicWidget(records);
}

// Null means that no device is chosen any more. The name bar goes, but m_pCurDev keeps the last
// device, so the results still on the page have an engine to be read from.
void VNAttendance::onDeviceChosen(DeviceIteminfo* device)
{
    ui->treeView->update();
    if (device == nullptr) {
        ui->m_pWidDevName->hide();
        m_pPendingDev = nullptr;
        return;
    }
    m_pPendingDev = device;
    ui->m_pWidDevName->setName(device->Name);
    ui->m_pWidDevName->show();
    m_pCurDev = device;

    // Rows, persons, headers and day columns belong to the device chosen before, so they are
    // dropped together; the selection helper and the timeline follow below.
    m_pTableModel->clearRows();
    m_pTableModel->setPersonInfo({}, {});
    m_pTableModel->setHorizontalHeaderList();
    ui->tableView->setShowGrid(false);
    ui->tableView->update();
    showColumnsUpTo(kFixedShown - 1);

    // Group items of another device, the tiles, check-all, paging and the search button.
    m_pSelection->setCurrentDevice(device);
    timeLine()->clearRecords();
    timeLine()->update();
    ui->m_pChart->update();
}

// Checks what can stop a search, works out which persons are meant, and lays out the table for
// them before a request goes out. The order matters: the table must know its persons and days by
// the time the answer arrives.
void VNAttendance::OnBtnSearchReq()
{
    if (ui->m_pVideo->m_bPlaying) {
        faceText::toast(kToastPlaying);
        return;
    }
    if (ui->m_pComparePic->picCount() == 0) {
        faceText::toast(kToastNoTile);
        return;
    }
    if (m_pPendingDev != nullptr) {
        m_pCurDev = m_pPendingDev;
    }
    // The period is judged before its verdict is read. A refused period returns with the person
    // list already emptied, while the table keeps what it showed.
    m_pFaceOption->judgeDate();
    m_lsSearchPersons.clear();
    const QList<QDate> dates = m_pFaceOption->getAllDate();
    if (m_pFaceOption->isRefused()) {
        faceText::toast(kToastBadPeriod);
        return;
    }
    FaceOperateObj* engine = m_pCurDev != nullptr ? m_pCurDev->m_faceOperate : nullptr;
    if (engine == nullptr) {
        faceText::toast(kToastNoEngine);
        return;
    }
    // Each disconnect before a connect keeps a single connection per sender. Without it, a second
    // search on the same device would run OnSearchOk twice for one answer, and the detail dialog
    // would open twice for one request.
    disconnect(engine, &FaceOperateObj::AttendanceSearchPicFinish, this, &VNAttendance::OnSearchOk);
    connect(engine, &FaceOperateObj::AttendanceSearchPicFinish, this, &VNAttendance::OnSearchOk);
    disconnect(m_pCurDev, &DeviceIteminfo::AttendanceSearchFail, this, &VNAttendance::OnSearchFail);
    connect(m_pCurDev, &DeviceIteminfo::AttendanceSearchFail, this, &VNAttendance::OnSearchFail);
    disconnect(m_pTableDelegate, &VNAttendanceTableDelegate::openDetail, this, &VNAttendance::openDetail);
    connect(m_pTableDelegate, &VNAttendanceTableDelegate::openDetail, this, &VNAttendance::openDetail);

    QList<QJsonObject> ticked;
    ui->m_pComparePic->getSelPic(ticked, true);
    // Tiles are matched to the full records by id, through a set, so the order in which they were
    // ticked plays no part.
    QSet<qint64> tickedIds;
    for (const QJsonObject& tile : ticked) {
        tickedIds.insert(personIdOf(tile));
    }
    // A full page of ticks is taken as a block further down, without comparing ids; fewer ticks
    // are looked up one by one.
    const bool wholePage = ticked.size() == kTilesPerPage;
    const QList<QJsonObject>& picked = m_pSelection->pickedPersons();
    const QList<QJsonObject>& groupPage = m_pSelection->groupPage();
    // Persons from the picker take precedence: while there are some, the group page is not used,
    // even if a group was listed before.
    if (!picked.isEmpty()) {
        if (wholePage) {
            const int page = ui->m_pLinePage->text().toInt();
            // The picked list holds all pages, so the page box gives the slice. With 20 tiles to a
            // page and 45 persons picked, page 2 takes indexes 20 to 39 and page 3 would stop
            // before 45. An empty box reads as page 0: from is -20, raised to 0, and to is 0, so
            // nobody is taken.
            const int from = kTilesPerPage * (page - 1);
            const int to = qMin(kTilesPerPage * page, m_pSelection->pickedCount());
            for (int i = qMax(0, from); i < to && i < picked.size(); ++i) {
                m_lsSearchPersons.append(picked.at(i));
            }
        } else {
            // Walks the whole picked list, so the persons searched keep the order in which they
            // were picked.
            for (const QJsonObject& person : picked) {
                if (tickedIds.contains(personIdOf(person))) {
                    m_lsSearchPersons.append(person);
                }
            }
        }
    } else if (wholePage) {
        m_lsSearchPersons = groupPage;
    } else {
        for (const QJsonObject& face : groupPage) {
            if (tickedIds.contains(personIdOf(face))) {
                m_lsSearchPersons.append(face);
            }
        }
    }

    m_pTableModel->setPersonInfo(m_lsSearchPersons, m_pCurDev->m_faceGroups);
    m_pTableModel->updateHeaderData(dates);
    // The 6 is kFixedShown - 1 and must change with it. For 5 dates the last visible column is 11,
    // and the end index given to the delegate below is 9, two less.
    showColumnsUpTo(dates.size() + 6);
    m_pTableModel->setInitTime(m_onDuty, m_offDuty, m_pFaceOption->getRestDays());
    m_pTableDelegate->setEndIndex(dates.size() + 4);
    m_pTableModel->clearRows();
    ui->tableView->update();

    // Tested only after the table has been laid out anew, so a search without persons leaves an
    // empty table rather than the results of the one before.
    if (m_lsSearchPersons.isEmpty()) {
        faceText::toast(kToastNoPerson);
        return;
    }
    OnAttendanceSearchReq(m_lsSearchPersons);
}

// Sends one request to each device that has ticked channels, with the same persons and period but
// only that device's channel numbers. Ticks on channels 1 and 2 of one device and 3 of another
// give two requests, with Chn [1, 2] and [3].
void VNAttendance::OnAttendanceSearchReq(QList<QJsonObject> faceObjList)
{
    // Both are static, so they hold for every face engine at once. They are set before each search
    // because the person picker works with s_EngineType at 1.
    FaceOperateObj::s_SearchType = 1;
    FaceOperateObj::s_EngineType = 0;

    const QList<vnChannelData*> channels = m_pGroupModel->getAttendanceCheckLs();
    if (channels.isEmpty()) {
        faceText::toast(kToastNoChannel);
        return;
    }
    QList<DeviceIteminfo*> devices;
    // Collects each device once, in the order of its first ticked channel, and passes over
    // channels without a device. The devices come from the ticks, so they need not include
    // m_pCurDev.
    for (vnChannelData* channel : channels) {
        DeviceIteminfo* device = channel->getDevice();
        if (device != nullptr && !devices.contains(device)) {
            devices.append(device);
        }
    }
    QJsonArray persons;
    for (const QJsonObject& person : faceObjList) {
        persons.append(person);
    }
    const int similarity = ui->m_pEditSimilarity->text().toInt();
    for (DeviceIteminfo* device : qAsConst(devices)) {
        // A device without an engine is left out and the others are still asked.
        FaceOperateObj* engine = device->m_faceOperate;
        if (engine == nullptr) {
            continue;
        }
        QJsonArray chn;
        for (vnChannelData* channel : channels) {
            if (channel->getDevice() == device) {
                chn.append(static_cast<qint64>(channel->m_nChannelNo));
            }
        }
        QJsonObject data;
        data.insert(QLatin1String(FaceMsg::kMsgId), QLatin1String(FaceMsg::kTagAttendanceSearch));
        // The period is widened to whole days: if start and end are the same day, the search runs
        // from 00:00:00 to 23:59:59 of it.
        data.insert(QStringLiteral("StartTime"), m_pFaceOption->getStartTime().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00"));
        data.insert(QStringLiteral("EndTime"), m_pFaceOption->getEndTime().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59"));
        data.insert(QStringLiteral("Chn"), chn);
        data.insert(QStringLiteral("Similarity"), similarity);
        data.insert(QStringLiteral("WithRecord"), 1);
        data.insert(QStringLiteral("Engine"), 0);
        // Must equal the length of FaceInfo; both come from faceObjList, so they cannot drift
        // apart.
        data.insert(QStringLiteral("count"), faceObjList.size());
        data.insert(QStringLiteral("FaceInfo"), persons);
        QJsonObject request;
        request.insert(QLatin1String(FaceMsg::kMsgType), QLatin1String(FaceMsg::kSearchSnapedFaces));
        request.insert(QLatin1String(FaceMsg::kData), data);
        engine->OnOperateRsp(request, device);
    }
    // One wait covers all the requests sent above.
    startWaitForDialg(nullptr);
}

// Runs when the current device's engine reports the search finished. It closes the wait, tells the
// operator if the record walk was cut, and marks the persons who have no attendance.
void VNAttendance::OnSearchOk()
{
    if (m_pCurDev == nullptr || m_pCurDev->m_faceOperate == nullptr) {
        return;
    }
    stopWaitForDialg();
    const FaceRecordWalk& walk = m_pCurDev->m_faceOperate->m_attendWalk;
    if (walk.cut()) faceText::toastCut(walk.kept());
    // Chosen persons the devices matched no snap to.
    QList<qint64> missing;
    const QList<qint64> ids = m_pTableModel->rowIds();
    // Row numbers tie the two together: the id at a position in rowIds() belongs to the attendance
    // at the same index. With ids 7, 8 and 9 and nothing for row 1, missing becomes {8}.
    for (int row = 0; row < ids.size(); ++row) {
        if (m_pTableModel->getAttendanceForIndex(row) == nullptr) {
            missing.append(ids.at(row));
        }
    }
    if (!missing.isEmpty()) {
        m_pTableModel->setFailInfo(missing);
    }
}

// Ends the wait at once instead of leaving the operator behind the dialog until the guard fires.
void VNAttendance::OnSearchFail()
{
    faceText::toast(kToastFail);
    stopWaitForDialg();
}

// m_pWaitDlg is handed over so that it can tell whether a wait is on: stopWaitForDialg() goes by
// it alone.
void VNAttendance::startWaitForDialg(QWidget* pParent)
{
    faceWait::start(m_pWaitDlg, pParent, m_pWaitTimer, m_nWaitGuardMs);
}

void VNAttendance::startWaitForDialg()
{
    startWaitForDialg(nullptr);
}

// May be called at any time and more than once, since the guard, the tile grid and the search
// answers all end here. The timer is stopped first, or a leftover timeout would call this again
// later, perhaps during another wait.
void VNAttendance::stopWaitForDialg()
{
    if (m_pWaitDlg.isNull()) {
        return;
    }
    m_pWaitTimer->stop();
    faceWait::end(m_pWaitDlg);
}

// Applies edited duty times to results already loaded, without asking the device again. With no
// records on the timeline there is nothing more to redraw. Equal on and off times pass the check,
// because only a later on time is refused.
void VNAttendance::OnBtnRefreshClick()
{
    m_onDuty = ui->OnTime->time();
    m_offDuty = ui->OffTime->time();
    m_pTableModel->setInitTime(m_onDuty, m_offDuty, m_pFaceOption->getRestDays());
    if (timeLine()->records().isEmpty()) {
        return;
    }
    if (m_onDuty > m_offDuty) {
        faceText::toast(kToastBadPeriod);
        return;
    }
    timeLine()->setDutyTimes(m_onDuty, m_offDuty);
    timeLine()->update();
    ui->m_pChart->update();
}

void VNAttendance::OnBtnExportClick()
{
    QFileDialog dlg;
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setNameFilter(QStringLiteral(".xlsx"));
    dlg.setItemDelegate(new VnItemDelegate);
    // The dialog blocks until it is closed; cancelling it or choosing no file writes nothing.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) {
        return;
    }
    AttendanceSheetExport::exportTo(dlg.selectedFiles().first(), *Model_ServiceLocator::getAttendModel(), m_pFaceOption->getAllDate());
}

// Loads the clicked person's days into the timeline; a snap chosen there comes back through
// readyPlay to OnReadyPlay(). Refused while a clip plays, so the timeline does not change under
// it.
void VNAttendance::OnTableClicked(const QModelIndex& index)
{
    if (!index.isValid()) {
        return;
    }
    if (ui->m_pVideo->m_bPlaying) {
        faceText::toast(kToastPlaying);
        return;
    }
    if (m_pCurDev == nullptr || m_pCurDev->m_faceOperate == nullptr) {
        return;
    }
    ui->m_pChart->scrollArea()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A row past the end of the id list gives -1, standing for no person, instead of reading
    // outside the list.
    const qint64 personId = index.row() < m_pTableModel->rowIds().size() ? m_pTableModel->rowIds().at(index.row()) : -1;
    timeLine()->updateData(personId, m_pFaceOption->getAllDate(), ui->OnTime->time(), ui->OffTime->time());
    timeLine()->update();
    ui->m_pChart->update();
    // One connection for the life of the page, however many rows are clicked.
    connect(timeLine(), &VNAttendanceTimeLine::readyPlay, this, &VNAttendance::OnReadyPlay, Qt::UniqueConnection);
}

// Plays the moment of a snap chosen on the timeline. A running clip is stopped first, and
// m_nCurPicId is kept because OnFullScreenRsp() finds the channel by it.
void VNAttendance::OnReadyPlay(VNAttendanceObj::HumanType human)
{
    if (ui->m_pVideo->m_bPlaying) {
        ui->m_pVideo->OnStopBtnClick();
    }
    m_nCurPicId = human.picId;
    FaceOperateObj* engine = m_pCurDev != nullptr ? m_pCurDev->m_faceOperate : nullptr;
    vnChannelData* channel = engine != nullptr ? engine->getChByPicID(m_nCurPicId, 0) : nullptr;
    // The snap's time of day on the timeline day it was chosen on.
    const QDateTime begin(timeLine()->selectedDay(), human.startTime, Qt::UTC);
    // The parameters and both time limits must be in place before OnPlayBtnClick() starts the
    // clip. It lasts ten seconds: a snap at 08:31:05 plays until 08:31:15.
    ui->m_pVideo->setAttendancePlaybackParam(channel, begin, true);
    ui->m_pVideo->m_beginTime = begin;
    ui->m_pVideo->m_endTime = begin.addSecs(10);
    ui->m_pVideo->OnPlayBtnClick();
}

// The detail dialog's way into playback. It differs from OnReadyPlay() in taking start and end
// from the record itself. The times are copied into members and the pointer is not kept, so the
// caller's record may go away after the call.
void VNAttendance::playVideo(VNAttendanceDetailObj* record)
{
    if (record == nullptr) {
        return;
    }
    if (ui->m_pVideo->m_bPlaying) {
        ui->m_pVideo->OnStopBtnClick();
    }
    m_nCurPicId = record->m_nPicId;
    FaceOperateObj* engine = m_pCurDev != nullptr ? m_pCurDev->m_faceOperate : nullptr;
    vnChannelData* channel = engine != nullptr ? engine->getChByPicID(m_nCurPicId, 0) : nullptr;
    m_playBegin = record->m_startTime;
    m_playEnd = record->m_endTime;
    ui->m_pVideo->setAttendancePlaybackParam(channel, m_playBegin, true);
    ui->m_pVideo->m_beginTime = m_playBegin;
    ui->m_pVideo->m_endTime = m_playEnd;
    ui->m_pVideo->OnPlayBtnClick();
}

// Blocks the table's signals before the dialog opens, so that clicks do not reach OnTableClicked()
// meanwhile. The block outlasts the dialog by kUnblockMs, which catches a click still on its way
// when it closes.
void VNAttendance::openDetail(int row)
{
    ui->tableView->blockSignals(true);
    const QList<qint64> ids = m_pTableModel->rowIds();
    const qint64 personId = row >= 0 && row < ids.size() ? ids.at(row) : -1;
    // The detail model is shared through the locator, so ticks from an earlier opening would still
    // be there.
    Model_ServiceLocator::getAttendanceDetailModel()->clearChk();
    QList<QJsonObject> chosen;
    ui->m_pComparePic->getSelPic(chosen, true);

    auto* detail = new VNAttendanceDetail(this);
    // updateData() takes no arguments, so whatever it needs must be in these fields before it is
    // called.
    detail->m_lsDate = m_pFaceOption->getAllDate();
    detail->m_nPersonId = personId;
    detail->m_pDevice = m_pCurDev;
    detail->m_lsPersonInfo = m_lsSearchPersons;
    detail->m_lsPersonPic = chosen;
    if (m_pCurDev != nullptr && m_pCurDev->m_faceOperate != nullptr) {
        detail->m_lsSnapInfo = m_pCurDev->m_faceOperate->m_attendSnapedFaces;
    }
    // The signal gives a const record while playVideo() takes a plain pointer, hence the local
    // copy, which lives as long as the call.
    connect(detail, &VNAttendanceDetail::playRecord, this, [this](const VNAttendanceDetailObj& record) {
        VNAttendanceDetailObj copy = record;
        playVideo(&copy);
    });
    detail->updateData();
    Dialog_Base frame(detail, faceText::text(kDetailTitle), window(), true, 0);
    frame.activateWindow();
    frame.exec();
    // Reached only when exec() has returned. Starting a timer that still runs begins the interval
    // afresh, so opening details in quick succession does not unblock the table early.
    m_pUnblockTimer->start();
}

// The counterpart of the block in openDetail(); until it runs, the table emits no clicks.
void VNAttendance::OntempTimerOut()
{
    ui->tableView->blockSignals(false);
}

// Opens the clip now playing in a large window of its own, at the moment playback has reached. The
// window first searches for the recording and is framed and shown only if one is found.
void VNAttendance::OnFullScreenRsp()
{
    FaceOperateObj* engine = m_pCurDev != nullptr ? m_pCurDev->m_faceOperate : nullptr;
    if (engine == nullptr) {
        return;
    }
    vnChannelData* channel = engine->getChByPicID(m_nCurPicId, 0);
    DeviceIteminfo* device = channel != nullptr ? channel->getDevice() : nullptr;
    // Without the played channel or its device there is no play time to open at.
    if (device == nullptr || device->m_dev == nullptr || ui->m_pVideo->session() == nullptr) {
        return;
    }
    // Zeroed so that it reads as an empty string if nothing is written to it; text that does not
    // fit the format gives an invalid QDateTime.
    char buffer[kPlayTimeBufferSize] = {0};
    device->m_dev->getRemotePlayTime(ui->m_pVideo->session(), buffer, kPlayTimeBufferSize);
    QDateTime playTime = QDateTime::fromString(QString::fromLatin1(buffer), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // Relabels the time as UTC without moving the clock reading, in line with the UTC begin time
    // that OnReadyPlay() builds.
    playTime.setTimeSpec(Qt::UTC);

    // A device that never answered the last search does not keep its window for ever.
    delete m_pPendingFullScreen;
    auto* window = new Widget_Playback_Fisheye(nullptr, 1);
    window->setFixedSize(kFisheyeWidth, kFisheyeHeight);
    // While the search runs, the window has no parent and this member is its only owner: the
    // destructor or the next full-screen request deletes it.
    m_pPendingFullScreen = window;
    // Connected before the search, which may answer at once.
    connect(window, &Widget_Playback_Fisheye::getRecSuccess, this, [this, window](bool found) {
        // Ownership leaves the member before anything else happens; otherwise the destructor or a
        // later request could delete a window that is already framed or on its way out.
        if (m_pPendingFullScreen == window) {
            m_pPendingFullScreen = nullptr;
        }
        if (!found) {
            // The window is the sender of the signal being handled, so it is deleted from the
            // event loop and not in the middle of its own call.
            window->deleteLater();
            return;
        }
        // this-> is needed because the captured variable window hides QWidget::window().
        auto* frame = new Dialog_Base(window, faceText::text(kFisheyeTitle), this->window(), true, 0);
        frame->show();
        frame->activateWindow();
        frame->raise();
        frame->exec();
        frame->deleteLater();
    });
    window->searchRecFile(channel, 0, playTime);
}

void VNAttendance::openTimeConfig()
{
    // The panel's bottom edge level with the button's, its left edge at the right frame's.
    const QPoint frameTopLeft = ui->frame_2->mapToGlobal(QPoint(0, 0));
    const QPoint buttonTop = ui->m_pBtnPopUpTime->mapToGlobal(QPoint(0, 0));
    // In global coordinates: with the button's top at 600, its height 30 and a panel 400 high, the
    // panel's top is 230 and both bottom edges lie at 630.
    m_pFaceOption->move(frameTopLeft.x(), buttonTop.y() + ui->m_pBtnPopUpTime->height() - m_pFaceOption->height());
    m_pFaceOption->show();
}

// The selection helper sees each key first, for paging. What it does not take goes to QFrame,
// whose default handling lets the key travel on to the parent widget.
void VNAttendance::keyPressEvent(QKeyEvent* event)
{
    if (!m_pSelection->pageKeyPressed(event)) {
        QFrame::keyPressEvent(event);
    }
}
