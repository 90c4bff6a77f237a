#include "VNAttendance.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QIntValidator>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QListWidgetItem>
#include <QScrollBar>
#include <QTimer>

#include "AlarmGrpWidget.h"
#include "AttendanceSheetExport.h"
#include "DeviceIteminfo.h"
#include "FaceMessages.h"
#include "FaceOperateObj.h"
#include "FaceTexts.h"
#include "FaceWaiting.h"
#include "Model_ServiceLocator.h"
#include "ResFun.h"
#include "VNAttendanceDelegate.h"
#include "VNAttendanceTableDelegate.h"
#include "VNAttendanceTableModel.h"
#include "VnItemDelegate.h"
#include "WaitingDialog.h"
#include "TreeFilterMode.h"
#include "ui_VNAttendance.h"
#include "vnChannelData.h"
#include "vnTreeModel.h"
#include "vnTreeModelProxy.h"

namespace {

constexpr int kFixedShown = 7;  // number, name, group, detail and the three counters
constexpr int kMaxPeriodDays = 31;

constexpr int kTextSelectMode = 1332;
constexpr int kTextByGroup = 1333;
constexpr int kTextByPerson = 1334;
constexpr int kTextPeriod = 1335;
constexpr int kTextCheckAll = 1336;
constexpr int kTextSetTime = 493;
constexpr int kTextSimilarity = 796;
constexpr int kTextSearch = 781;
constexpr int kTextOnDuty = 1340;
constexpr int kTextOffDuty = 1341;
constexpr int kTextRefresh = 1342;
constexpr int kTextExport = 1266;
constexpr int kTextNormal = 159;
constexpr int kTextLate = 1337;
constexpr int kTextLeaveEarly = 1338;
constexpr int kTextAbsence = 1339;

constexpr int kToastPlaying = 1377;
constexpr int kToastNoTile = 627;
constexpr int kToastBadPeriod = 1349;
constexpr int kToastNoEngine = 1296;
constexpr int kToastNoPerson = 1234;
constexpr int kToastNoChannel = 626;
constexpr int kToastFail = 229;

qint64 idOf(const QJsonObject& record)
{
    return record.value(QStringLiteral("Id")).toVariant().toLongLong();
}

}  // namespace

int VNAttendance::s_defaultWaitGuardMs = VNAttendance::kWaitMs;

void VNAttendance::setDefaultWaitGuardMs(int ms)
{
    s_defaultWaitGuardMs = ms;
}

VNAttendance::VNAttendance(QWidget* parent)
    : QFrame(parent), ui(new Ui_VNAttendance), m_nWaitGuardMs(s_defaultWaitGuardMs)
{
    ui->setupUi(this);
    init();
    CreateConnect();
}

VNAttendance::~VNAttendance()
{
    if (m_pGroupModel != nullptr) {
        m_pGroupModel->clearChkForAttendance();
    }
    faceWait::end(m_pWaitDlg);
    delete m_pUnblockTimer;
    delete ui;
}

void VNAttendance::init()
{
    // TODO: the rules panel (period, rest days) is created here once it lands.
    m_periodStart = QDate::currentDate();
    m_periodEnd = m_periodStart;
    pageBtnShow(false);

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
    ui->m_pBtnSelGroup->setIcon(QIcon(ResFun::GetPngResUrlByName(QStringLiteral("faceID/grouporperson"), true, QStringLiteral("PNG"))));

    m_lsGroupItems.clear();
    ui->m_pWidDevName->hide();
    ui->m_pWidDevName->hideClose();

    m_pGroupModel = Model_ServiceLocator::getGroupModel();
    m_pTreeProxy = new vnTreeModelProxy(true, this);
    m_pTreeProxy->setSourceModel(m_pGroupModel);
    m_pTreeProxy->setRexType(TreeFilterMode::kFaceGroups);
    m_pTreeProxy->setDynamicSortFilter(true);
    ui->treeView->setModel(m_pTreeProxy);
    ui->treeView->setFocusPolicy(Qt::NoFocus);
    ui->treeView->setHeaderHidden(true);
    m_pTreeDelegate = new VNAttendanceDelegate(ui->treeView);
    ui->treeView->setItemDelegate(m_pTreeDelegate);

    m_pWaitTimer = new QTimer(this);
    m_pWaitTimer->setSingleShot(true);

    m_pGroupChooser = new AlarmGrpWidget(this);
    m_pGroupChooser->setObjectName(QStringLiteral("AlarmAttendance"));
    m_pGroupChooser->setItemStatus(true);

    ui->m_pChart->setObjectName(QStringLiteral("ChartAttendance"));
    ui->m_pEditSimilarity->setText(QStringLiteral("70"));

    ui->OnTime->setTime(QTime(8, 30));
    ui->OffTime->setTime(QTime(17, 30));
    ui->OnTime->setCalendarPopup(true);
    ui->OffTime->setCalendarPopup(true);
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

    m_pTableModel->setPersonInfo({}, {});
    showColumnsUpTo(kFixedShown - 1);
}

void VNAttendance::CreateConnect()
{
    connect(ui->m_pBtnPopUpTime, &QPushButton::clicked, this, &VNAttendance::openTimeConfig);
    connect(m_pGroupModel, &vnTreeModel::UpdataAttendance, this,
            [this](DeviceIteminfo* device) { onDeviceChosen(device); });
    connect(ui->m_pBtnSelGroup, &QPushButton::clicked, this, &VNAttendance::JudgeGroupOrPerson);
    connect(m_pGroupChooser, &AlarmGrpWidget::clickedGroup, this, &VNAttendance::showGroup);
    connect(m_pGroupChooser, &AlarmGrpWidget::updateGroup, this, &VNAttendance::OnupdateGroup);
    connect(ui->m_pCheckAll, &QCheckBox::clicked, this,
            [this](bool checked) { ui->m_pComparePic->setAllPicChkStates(checked); });
    connect(ui->m_pComparePic, &vnAttendanceCompareWidget::picSelReq, this, &VNAttendance::setSelAllChkBoxStatus);
    connect(ui->m_pBtnDeleteSel, &QToolButton::clicked, this, &VNAttendance::OnDelBtnClick);
    connect(m_pWaitTimer, &QTimer::timeout, this, &VNAttendance::stopWaitForDialg);
    connect(ui->m_pComparePic, &vnAttendanceCompareWidget::addPicFinish, this, &VNAttendance::stopWaitForDialg);
    for (SSToolButton* btn : {ui->m_pBtnFirst, ui->m_pBtnPrev, ui->m_pBtnNext, ui->m_pBtnLast}) {
        connect(btn, &QToolButton::clicked, this, &VNAttendance::OnPageBtnClick);
    }
    connect(ui->m_pBtnSearch, &QPushButton::clicked, this, &VNAttendance::OnBtnSearchReq);
    connect(ui->m_pBtnRefresh, &QPushButton::clicked, this, &VNAttendance::OnBtnRefreshClick);
    connect(ui->m_pBtnExport, &QPushButton::clicked, this, &VNAttendance::OnBtnExportClick);
    connect(ui->tableView, &QTableView::clicked, this, &VNAttendance::OnTableClicked);
    connect(ui->m_pVideo, &VNFacePlaybackWidget::OnFullScreenReq, this, &VNAttendance::OnFullScreenRsp);
    connect(m_pUnblockTimer, &QTimer::timeout, this, &VNAttendance::OntempTimerOut);
}

void VNAttendance::setPeriod(QDate start, QDate end, QList<int> restDays)
{
    m_periodStart = start;
    m_periodEnd = end;
    m_restDays = restDays;
}

bool VNAttendance::judgePeriod() const
{
    return m_periodStart.isValid() && m_periodEnd.isValid() && m_periodStart <= m_periodEnd &&
           m_periodStart.year() == m_periodEnd.year() && m_periodStart.daysTo(m_periodEnd) < kMaxPeriodDays;
}

QList<QDate> VNAttendance::periodDates() const
{
    QList<QDate> dates;
    if (!judgePeriod()) {
        return dates;
    }
    for (QDate day = m_periodStart; day <= m_periodEnd; day = day.addDays(1)) {
        dates.append(day);
    }
    return dates;
}

void VNAttendance::showColumnsUpTo(int lastShown)
{
    const int columns = m_pTableModel->maxColumnCount();
    for (int i = 0; i < columns; ++i) {
        ui->tableView->setColumnHidden(i, i > lastShown);
    }
}

void VNAttendance::SetWidth(int days)
{
    showColumnsUpTo(days + kFixedShown - 1);
}

void VNAttendance::pageBtnShow(bool shown)
{
    ui->m_pWidPage->setVisible(shown);
}

void VNAttendance::showPicReq(QList<QJsonObject> records)
{
    ui->m_pComparePic->AddPicWidget(records);
}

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
    if (!m_strDevName.isEmpty() && m_strDevName != device->Name) {
        m_lsGroupItems.clear();
    }
    m_strDevName = device->Name;

    m_pCurDev = device;
    if (FaceOperateObj* engine = device->m_faceOperate) {
        disconnect(engine, &FaceOperateObj::updateAlarmGrpReq, this, &VNAttendance::OnupdateAlarmGrpReq);
        connect(engine, &FaceOperateObj::updateAlarmGrpReq, this, &VNAttendance::OnupdateAlarmGrpReq);
    }

    m_pTableModel->clearRows();
    m_pTableModel->setPersonInfo({}, {});
    m_pTableModel->setHorizontalHeaderList();
    ui->tableView->setShowGrid(false);
    ui->tableView->update();
    showColumnsUpTo(kFixedShown - 1);

    ui->m_pCheckAll->setChecked(false);
    ui->m_pComparePic->delAllPic();
    pageBtnShow(false);
    ui->m_pBtnSearch->setEnabled(false);
    // TODO: empty the timeline's days once it lands.
    ui->m_pChart->update();
}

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
    const bool periodOk = judgePeriod();
    m_lsSearchPersons.clear();
    const QList<QDate> dates = periodDates();
    if (!periodOk) {
        faceText::toast(kToastBadPeriod);
        return;
    }
    FaceOperateObj* engine = m_pCurDev != nullptr ? m_pCurDev->m_faceOperate : nullptr;
    if (engine == nullptr) {
        faceText::toast(kToastNoEngine);
        return;
    }
    disconnect(engine, &FaceOperateObj::AttendanceSearchPicFinish, this, &VNAttendance::OnSearchOk);
    connect(engine, &FaceOperateObj::AttendanceSearchPicFinish, this, &VNAttendance::OnSearchOk);
    disconnect(m_pCurDev, &DeviceIteminfo::AttendanceSearchFail, this, &VNAttendance::OnSearchFail);
    connect(m_pCurDev, &DeviceIteminfo::AttendanceSearchFail, this, &VNAttendance::OnSearchFail);
    disconnect(m_pTableDelegate, &VNAttendanceTableDelegate::openDetail, this, &VNAttendance::openDetail);
    connect(m_pTableDelegate, &VNAttendanceTableDelegate::openDetail, this, &VNAttendance::openDetail);

    QList<QJsonObject> ticked;
    ui->m_pComparePic->getSelPic(ticked, true);
    QSet<qint64> tickedIds;
    for (const QJsonObject& tile : ticked) {
        tickedIds.insert(idOf(tile));
    }
    const bool wholePage = ticked.size() == kTilesPerPage;
    if (!m_lsPickedPersons.isEmpty()) {
        if (wholePage) {
            const int page = ui->m_pLinePage->text().toInt();
            const int from = kTilesPerPage * (page - 1);
            const int to = qMin(kTilesPerPage * page, m_nPickedCount);
            for (int i = qMax(0, from); i < to && i < m_lsPickedPersons.size(); ++i) {
                m_lsSearchPersons.append(m_lsPickedPersons.at(i));
            }
        } else {
            for (const QJsonObject& person : qAsConst(m_lsPickedPersons)) {
                if (tickedIds.contains(idOf(person))) {
                    m_lsSearchPersons.append(person);
                }
            }
        }
    } else if (wholePage) {
        m_lsSearchPersons = m_lsGroupPage;
    } else {
        for (const QJsonObject& face : qAsConst(m_lsGroupPage)) {
            if (tickedIds.contains(idOf(face))) {
                m_lsSearchPersons.append(face);
            }
        }
    }

    m_pTableModel->setPersonInfo(m_lsSearchPersons, m_pCurDev->m_faceGroups);
    m_pTableModel->updateHeaderData(dates);
    showColumnsUpTo(dates.size() + 6);
    m_pTableModel->setInitTime(m_onDuty, m_offDuty, m_restDays);
    m_pTableDelegate->setEndIndex(dates.size() + 4);
    m_pTableModel->clearRows();
    ui->tableView->update();

    if (m_lsSearchPersons.isEmpty()) {
        faceText::toast(kToastNoPerson);
        return;
    }
    OnAttendanceSearchReq(m_lsSearchPersons);
}

void VNAttendance::OnAttendanceSearchReq(QList<QJsonObject> faceObjList)
{
    FaceOperateObj::s_SearchType = 1;
    FaceOperateObj::s_EngineType = 0;

    const QList<vnChannelData*> channels = m_pGroupModel->getAttendanceCheckLs();
    if (channels.isEmpty()) {
        faceText::toast(kToastNoChannel);
        return;
    }
    QList<DeviceIteminfo*> devices;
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
        data.insert(QStringLiteral("StartTime"), m_periodStart.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00"));
        data.insert(QStringLiteral("EndTime"), m_periodEnd.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59"));
        data.insert(QStringLiteral("Chn"), chn);
        data.insert(QStringLiteral("Similarity"), similarity);
        data.insert(QStringLiteral("WithRecord"), 1);
        data.insert(QStringLiteral("Engine"), 0);
        data.insert(QStringLiteral("count"), faceObjList.size());
        data.insert(QStringLiteral("FaceInfo"), persons);
        QJsonObject request;
        request.insert(QLatin1String(FaceMsg::kMsgType), QLatin1String(FaceMsg::kSearchSnapedFaces));
        request.insert(QLatin1String(FaceMsg::kData), data);
        engine->OnOperateRsp(request, device);
    }
    startWaitForDialg(nullptr);
}

void VNAttendance::OnSearchOk()
{
    if (m_pCurDev == nullptr || m_pCurDev->m_faceOperate == nullptr) {
        return;
    }
    stopWaitForDialg();
    QList<qint64> missing;
    for (qint64 id : m_pTableModel->rowIds()) {
        if (!m_pTableModel->isHave(id)) {
            missing.append(id);
        }
    }
    if (!missing.isEmpty()) {
        m_pTableModel->setFailInfo(missing);
    }
}

void VNAttendance::OnSearchFail()
{
    faceText::toast(kToastFail);
    stopWaitForDialg();
}

void VNAttendance::startWaitForDialg(QWidget* pParent)
{
    faceWait::start(m_pWaitDlg, pParent, m_pWaitTimer, m_nWaitGuardMs);
}

void VNAttendance::startWaitForDialg()
{
    startWaitForDialg(nullptr);
}

void VNAttendance::stopWaitForDialg()
{
    if (m_pWaitDlg.isNull()) {
        return;
    }
    m_pWaitTimer->stop();
    faceWait::end(m_pWaitDlg);
}

void VNAttendance::OnBtnRefreshClick()
{
    m_onDuty = ui->OnTime->time();
    m_offDuty = ui->OffTime->time();
    m_pTableModel->setInitTime(m_onDuty, m_offDuty, m_restDays);
    // TODO: hand the duty times to the timeline (toast 1349 when on-duty is after off-duty).
}

void VNAttendance::OnBtnExportClick()
{
    QFileDialog dlg;
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setNameFilter(QStringLiteral(".xlsx"));
    dlg.setItemDelegate(new VnItemDelegate);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) {
        return;
    }
    AttendanceSheetExport::exportTo(dlg.selectedFiles().first(), *Model_ServiceLocator::getAttendModel(), periodDates());
}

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
    ui->m_pChart->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // TODO: fill the timeline with the row's person and connect its readyPlay once it lands.
    ui->m_pChart->update();
}

void VNAttendance::OnReadyPlay(VNAttendanceObj::HumanType human)
{
    if (ui->m_pVideo->m_bPlaying) {
        ui->m_pVideo->OnStopBtnClick();
    }
    m_nCurPicId = human.picId;
    FaceOperateObj* engine = m_pCurDev != nullptr ? m_pCurDev->m_faceOperate : nullptr;
    vnChannelData* channel = engine != nullptr ? engine->getChByPicID(m_nCurPicId, 0) : nullptr;
    // The timeline hands the snap with the date of the day it was chosen on.
    const QDateTime begin(human.start.date(), human.startTime, Qt::UTC);
    ui->m_pVideo->setAttendancePlaybackParam(channel, begin, true);
    ui->m_pVideo->m_beginTime = begin;
    ui->m_pVideo->m_endTime = begin.addSecs(10);
    ui->m_pVideo->OnPlayBtnClick();
}

void VNAttendance::playVideo(VNAttendanceDetailObj* record)
{
    Q_UNUSED(record);
    // TODO: play the detail record once the detail dialog lands.
}

void VNAttendance::openDetail(int row)
{
    Q_UNUSED(row);
    // TODO: open the detail dialog once it lands.
}

void VNAttendance::OntempTimerOut()
{
    ui->tableView->blockSignals(false);
}

void VNAttendance::OnFullScreenRsp()
{
    // TODO: the fisheye window needs the playback window's device facade.
}

void VNAttendance::openTimeConfig()
{
    // TODO: show the rules panel once it lands.
}

void VNAttendance::JudgeGroupOrPerson()
{
    // TODO: group chooser and person picker (selection of groups and persons).
}

void VNAttendance::faceIdsToPic() {}
void VNAttendance::faceIDToPersen() {}
void VNAttendance::OnDelBtnClick() {}
void VNAttendance::OnPageBtnClick() {}
void VNAttendance::OnAddGroupPicFinish() {}
void VNAttendance::OnupdateGroup() {}
void VNAttendance::OnupdateAlarmGrpReq(qulonglong id)
{
    Q_UNUSED(id);
}

void VNAttendance::setSelAllChkBoxStatus(int state)
{
    Q_UNUSED(state);
}

void VNAttendance::showGroup(QList<QListWidgetItem*> list)
{
    Q_UNUSED(list);
}

void VNAttendance::keyPressEvent(QKeyEvent* event)
{
    QFrame::keyPressEvent(event);
}
