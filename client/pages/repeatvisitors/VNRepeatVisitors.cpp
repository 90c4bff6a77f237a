/*
 * Finds people who were seen repeatedly by the cameras of one device and lets the operator page,
 * sort, inspect, play and export them. A search checks the form, hands the criteria to a
 * RepeatVisitorChain and, when that finishes, filters, sorts and pages the chain's visitors into a
 * picture grid. A click on a picture loads that visitor's visits into a table in batches, and a
 * double click opens a detail grid with its own paging. Follow-up requests go to the face engine
 * of the searched device, whose signals lead to slots that read the records from its
 * m_repeatSnapedFaces. The visitors belong to the chain, so the pointers kept here last only until
 * the next search.
 */
#include "VNRepeatVisitors.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopWidget>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QListWidgetItem>
#include <QScreen>

#include <algorithm>
#include <utility>

#include "ReadingOrderFocus.h"
#include "AlarmGrpWidget.h"
#include "ButtonAccessibleNames.h"
#include "DeviceIteminfo.h"
#include "Dialog_Base.h"
#include "FaceMessages.h"
#include "FaceOperateObj.h"
#include "FaceTexts.h"
#include "LazyIconEngine.h"
#include "Model_ServiceLocator.h"
#include "RepeatVisitorChain.h"
#include "RepeatVisitorValues.h"
#include "ResFun.h"
#include "TreeFilterMode.h"
#include "VNExportFacePicDlg.h"
#include "VNRepeatVisitorsDelegate.h"
#include "VNRepeatVisitorsDetailInfomation.h"
#include "VNRepeatVisitorsObj.h"
#include "VNRepeatVisitorsTableDelegate.h"
#include "VNRepeatVisitorsTableModel.h"
#include "Widget_Playback_Fisheye.h"
#include "ui_VNRepeatVisitors.h"
#include "vnChannelData.h"
#include "vnTreeModel.h"
#include "vnTreeModelProxy.h"
#include "JsonInt64.h"

namespace {

constexpr int kTextTime = 493;
constexpr int kTextMinInterval = 1351;
constexpr int kTextSimilarity = 796;
constexpr int kTextGroup = 1557;  // "Face groups"
constexpr int kTextSearch = 764;
constexpr int kTextSort = 1352;
constexpr int kTextMinimum = 1353;
constexpr int kTextCheckAll = 230;
constexpr int kTextExport = 612;
constexpr int kTextFisheye = 427;
constexpr int kTextBack = 1564;
constexpr int kTextFirstPage = 1561;
constexpr int kTextPrevPage = 118;
constexpr int kTextNextPage = 150;
constexpr int kTextLastPage = 1562;

constexpr int kToastPlaying = 1377;
constexpr int kToastNoDevice = 626;
constexpr int kToastNoEngine = 1092;
constexpr int kToastGroupNoDevice = 642;
constexpr int kToastNoGroups = 1296;
constexpr int kToastBadPage = 195;
constexpr int kToastNoneChecked = 1277;
constexpr int kToastNoPicture = 1232;

constexpr int kDefaultSimilarity = 50;
// Bounds both the interval field and the occurrences field.
constexpr int kMaxInterval = 65535;
constexpr int kFisheyeWidth = 1027;
constexpr int kFisheyeHeight = 768;

const char kDateError[] = "Date error!";
const char kDetailTitle[] = "Detail Information";
const char kStranger[] = "Stranger";
// The position in the sort box is handed to sortVisitors as the rule, so this order must match the
// cases of its switch.
const char* const kSortItems[] = {"Time+", "Time-", "Count+", "Count-"};
// The first four widths add up to 440, the amount resizeEvent subtracts to size the last column,
// so the two must change together.
const int kColumnWidths[] = {20, 100, 160, 160, 80};

// Rounds up: a full page gives 1, one item more gives 2, and an empty list gives 0 pages, which
// callers have to allow for.
int pagesOf(int count)
{
    return (count + VNRepeatVisitors::kPageSize - 1) / VNRepeatVisitors::kPageSize;
}

QString key(const char* name)
{
    return QString::fromLatin1(name);
}

// Wraps the data in the envelope of message type and payload that the engine's OnOperateRsp is
// given.
QJsonObject request(const char* type, const QJsonObject& data)
{
    return QJsonObject{{key(FaceMsg::kMsgType), key(type)}, {key(FaceMsg::kData), data}};
}

// Builds the payload for fetching snapshots by id. The callers pass a tag of their own as the
// message id, and only the detail view sets background to 1; the visit table and the export pass
// 0.
QJsonObject snapRequestData(const char* tag, const QJsonArray& ids, int background)
{
    return QJsonObject{{key(FaceMsg::kMsgId), key(tag)},         {key(FaceMsg::kEngine), 0},
                       {key(FaceMsg::kUUIds), ids},              {key(FaceMsg::kWithFaceImage), 1},
                       {key(FaceMsg::kWithBodyImage), 0},        {key(FaceMsg::kWithBackgroud), background},
                       {key(FaceMsg::kWithFeature), 0}};
}

// Sorts the visitors by the rule of the sort box (0 "Time+", 1 "Time-", 2 "Count+", 3
// "Count-"; times in whole seconds); visitors of equal keys keep their order. Another rule
// leaves the list.
void sortVisitors(int rule, QList<VNRepeatVisitorsObj*>& list)
{
    const auto secs = [](const VNRepeatVisitorsObj* v) { return v->m_firstTime.toSecsSinceEpoch(); };
    switch (rule) {
    case 0:
        std::stable_sort(list.begin(), list.end(), [&](auto* a, auto* b) { return secs(a) < secs(b); });
        break;
    case 1:
        std::stable_sort(list.begin(), list.end(), [&](auto* a, auto* b) { return secs(a) > secs(b); });
        break;
    case 2:
        std::stable_sort(list.begin(), list.end(), [](auto* a, auto* b) { return a->m_count < b->m_count; });
        break;
    case 3:
        std::stable_sort(list.begin(), list.end(), [](auto* a, auto* b) { return a->m_count > b->m_count; });
        break;
    default:
        break;
    }
}

// A field that does not read as a whole number counts as 0.
int fieldNumber(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    // Empty text and a number too large for int both fail the conversion, so "" and "99999999999"
    // give 0 while " 12 " gives 12.
    return ok ? n : 0;
}

}  // namespace

// The order matters: setupUi creates the widgets init fills, and init creates the models, chooser,
// table delegate and chain that CreateConnect connects. Connecting last also keeps the default
// texts set in init from triggering slots; the "1" put in the occurrences field would otherwise
// run OnOccurrencesChanged before m_pChain exists.
VNRepeatVisitors::VNRepeatVisitors(QWidget* parent) : QFrame(parent), ui(new Ui_VNRepeatVisitors)
{
    ui->setupUi(this);
    ReadingOrderFocus::install(this, ui->m_pDeviceTree);
    init();
    CreateConnect();
}

VNRepeatVisitors::~VNRepeatVisitors()
{
    // The model comes from Model_ServiceLocator and is not deleted here, so the channel checks
    // made on this page are taken out of it.
    if (m_pGroupModel) m_pGroupModel->clearChkForRepeatVisitors();
    // Later answers of the device reach no page: the chain stops listening with the stop.
    if (m_pChain->device()) m_pChain->stop();
    // The table model is obtained the same way, so its rows are removed rather than left behind.
    if (m_pTableModel && m_pTableModel->rowCount() > 0) m_pTableModel->ClearModel();
    m_lsShown.clear();
    // Frees just the struct of widget pointers; the widgets are children of this frame and go with
    // it.
    delete ui;
}

void VNRepeatVisitors::setStepGuardMs(int ms)
{
    m_pChain->setStepGuardMs(ms);
}

// Returns a copy of the list but not of the visitors, so the pointers are good only until the next
// search discards them.
QList<VNRepeatVisitorsObj*> VNRepeatVisitors::visitors() const
{
    return m_pChain->visitors();
}

void VNRepeatVisitors::init()
{
    const QDate today = QDate::currentDate();
    // The default range covers the whole current day, from 00:00:00 to 23:59:59.
    ui->m_pDateStart->setDateTime(QDateTime(today, QTime(0, 0, 0)));
    ui->m_pDateEnd->setDateTime(QDateTime(today, QTime(23, 59, 59)));

    ui->m_pLabTime->setText(faceText::text(kTextTime));
    ui->m_pLabMinInterval->setText(faceText::text(kTextMinInterval));
    ui->m_pLabSimilarity->setText(faceText::text(kTextSimilarity));
    ui->m_pBtnGroup->setText(faceText::text(kTextGroup));
    ui->m_pBtnSearch->setText(faceText::text(kTextSearch));
    ui->m_pLabSort->setText(faceText::text(kTextSort));
    ui->m_pLabMinimum->setText(faceText::text(kTextMinimum));
    ui->m_pCheckAll->setText(faceText::text(kTextCheckAll));
    // A validator still lets an unfinished entry such as an empty field stand, which is why
    // OnSearchClick clamps the numbers again.
    ui->m_pLineInterval->setValidator(new QIntValidator(0, kMaxInterval, ui->m_pLineInterval));
    ui->m_pLineInterval->setText(QStringLiteral("0"));
    ui->m_pLineSimilarity->setValidator(new QIntValidator(1, 100, ui->m_pLineSimilarity));
    ui->m_pLineSimilarity->setText(QString::number(kDefaultSimilarity));
    ui->m_pLineOccurrences->setValidator(new QIntValidator(0, kMaxInterval, ui->m_pLineOccurrences));
    ui->m_pLineOccurrences->setText(QStringLiteral("1"));
    for (int i = 0; i < 4; ++i) ui->m_pComboBox->addItem(QLatin1String(kSortItems[i]), i);
    ui->m_pLinePage->setText(QStringLiteral("1"));
    ui->m_pLabPage->setText(QStringLiteral("/1"));

    ui->m_pDevname->hide();
    ui->m_pDevname->hideClose();
    // The cached rule and threshold start out equal to what the form shows.
    m_nSortRule = ui->m_pComboBox->currentIndex();
    m_nThreshold = fieldNumber(ui->m_pLineOccurrences->text());

    m_pGroupChooser = new AlarmGrpWidget(this);
    m_pGroupChooser->setObjectName(QStringLiteral("AlarmAttendance"));
    m_pGroupChooser->hide();

    const auto png = [](const char* name) { return ResFun::GetPngResUrlByName(QLatin1String(name), true, QStringLiteral("PNG")); };
    ui->m_pBtnExit->setBorderImage(png("emap/back"), 3, 48, 6, 0);
    ui->m_pBtnFirst->setBorderImage(png("faceID/first"), 3, 16, 6, 0);
    ui->m_pBtnPrev->setBorderImage(png("faceID/prev"), 3, 16, 6, 0);
    ui->m_pBtnNext->setBorderImage(png("faceID/next"), 3, 16, 6, 0);
    ui->m_pBtnLast->setBorderImage(png("faceID/last"), 3, 16, 6, 0);
    ui->m_pBtnBackup->setObjectName(QStringLiteral("compareOPBtn"));
    ui->m_pBtnBackup->setToolTip(LoadStringFromID(kTextExport));
    // Icon buttons are named by their tool tips, for the pointer and for assistive technology.
    for (const auto& [button, textId] : {std::pair<QAbstractButton*, int>{ui->m_pBtnExit, kTextBack},
                                         {ui->m_pBtnFirst, kTextFirstPage}, {ui->m_pBtnPrev, kTextPrevPage},
                                         {ui->m_pBtnNext, kTextNextPage}, {ui->m_pBtnLast, kTextLastPage}}) {
        ButtonAccessibleNames::setToolTip(button, textId);
    }
    ui->m_pBtnBackup->setIcon(LazyIconEngine::fromFile(png("Equipmentmanagement/Export")));

    m_pGroupModel = Model_ServiceLocator::getGroupModel();
    // The tree shows the group model through this filter, but OnSearchClick asks the source model
    // itself for the checked channels.
    m_pTreeProxy = new vnTreeModelProxy(true, this);
    m_pTreeProxy->setRexType(TreeFilterMode::kFaceGroups);
    m_pTreeProxy->setSourceModel(m_pGroupModel);
    m_pTreeProxy->setDynamicSortFilter(true);
    // The first stop of the page's Tab chain: the channels are chosen here.
    ui->m_pDeviceTree->setFocusPolicy(Qt::StrongFocus);
    ui->m_pDeviceTree->setHeaderHidden(true);
    ui->m_pDeviceTree->setModel(m_pTreeProxy);
    m_pTreeDelegate = new VNRepeatVisitorsDelegate(ui->m_pDeviceTree);
    ui->m_pDeviceTree->setItemDelegate(m_pTreeDelegate);

    m_pTableModel = Model_ServiceLocator::getVNRepeatVisitorsTableModel();
    m_pTableDelegate = new VNRepeatVisitorsTableDelegate(ui->m_pSnapInfoTable);
    QTableView* table = ui->m_pSnapInfoTable;
    table->setModel(m_pTableModel);
    table->setItemDelegate(m_pTableDelegate);
    // Takes the table out of the Tab chain.
    table->setFocusPolicy(Qt::NoFocus);
    table->horizontalHeader()->setFixedHeight(30);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->hide();
    // Without tracking, the view would get mouse moves only while a button is held.
    table->setMouseTracking(true);
    // Has to follow setModel, since a column must exist in the header before it can be given a
    // width.
    for (int c = 0; c < 5; ++c) table->setColumnWidth(c, kColumnWidths[c]);
    table->horizontalHeader()->setStretchLastSection(true);

    m_pChain = new RepeatVisitorChain(this);

    ui->m_PicWidget->setCurrentIndex(0);
    ui->m_pBtnExit->hide();
    ui->m_pBtnSearch->setEnabled(true);
    ui->m_pBtnGroup->setEnabled(true);
    // Search controls are on, paging is off: there is no result to page through yet.
    SetPageBtn(true, false);
}

void VNRepeatVisitors::CreateConnect()
{
    connect(m_pGroupModel, &vnTreeModel::UpdataRepeatVisitors, this, &VNRepeatVisitors::onDeviceChosen);
    connect(m_pGroupModel, &vnTreeModel::delDevByIDSig, this, [this](qulonglong id) { delDevByIDSlot(id); });
    connect(ui->m_pComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this, &VNRepeatVisitors::OnComboBoxChanged);
    connect(ui->m_pBtnExit, &QToolButton::clicked, this, &VNRepeatVisitors::OnExitClick);
    connect(ui->m_pBtnSearch, &QPushButton::clicked, this, &VNRepeatVisitors::OnSearchClick);
    connect(ui->m_pBtnGroup, &QPushButton::clicked, this, &VNRepeatVisitors::OnBtnGroupClick);
    // The casts give the four buttons one common type, which the braced list needs.
    for (QToolButton* button : {static_cast<QToolButton*>(ui->m_pBtnFirst), static_cast<QToolButton*>(ui->m_pBtnPrev),
                                static_cast<QToolButton*>(ui->m_pBtnNext), static_cast<QToolButton*>(ui->m_pBtnLast)}) {
        connect(button, &QToolButton::clicked, this, &VNRepeatVisitors::OnPageBtnClick);
    }
    // Uses clicked, which fires on the operator's action but not on setCheckState.
    // setSelAllChkBoxStatus can therefore update the box without checking or clearing every
    // picture in turn. The grid is picked at click time from m_bDetail.
    connect(ui->m_pCheckAll, &QCheckBox::clicked, this, [this](bool checked) {
        (m_bDetail ? ui->m_pDetail : ui->m_pWidPic)->setAllPicChkStates(checked);
    });
    connect(ui->m_pBtnBackup, &QToolButton::clicked, this, &VNRepeatVisitors::OnBackupClick);
    connect(ui->m_pDetail, &VNSearchPicWidget::picClickReq, this, &VNRepeatVisitors::OnDetailPicClickRsp);
    connect(ui->m_pDetail, &VNSearchPicWidget::picSelReq, this, &VNRepeatVisitors::setSelAllChkBoxStatus);
    connect(ui->m_pWidPic, &VNSearchPicWidget::picSelReq, this, &VNRepeatVisitors::setSelAllChkBoxStatus);
    connect(ui->m_pWidPic, &VNSearchPicWidget::picClickReq, this, &VNRepeatVisitors::OnPicClickRsp);
    connect(ui->m_pWidPic, &VNSearchPicWidget::picDoubleClickReq, this, &VNRepeatVisitors::OnPicDoubleClickReq);
    connect(ui->m_pWidPic, &VNSearchPicWidget::OpenInfoPage, this, &VNRepeatVisitors::OnOpenInfoPageReq);
    connect(m_pGroupChooser, &AlarmGrpWidget::clickedGroup, this, &VNRepeatVisitors::getGroupId);
    connect(ui->m_pVideo, &VNFacePlaybackWidget::OnFullScreenReq, this, &VNRepeatVisitors::OnFullScreenRsp);
    connect(m_pTableDelegate, &VNRepeatVisitorsTableDelegate::playVideo, this, &VNRepeatVisitors::OnPlayVideo);
    connect(ui->m_pLineOccurrences, &QLineEdit::textChanged, this, &VNRepeatVisitors::OnOccurrencesChanged);
    connect(m_pChain, &RepeatVisitorChain::ended, this, &VNRepeatVisitors::onChainEnded);
    connect(m_pChain, &RepeatVisitorChain::progress, this, &VNRepeatVisitors::onChainProgress);
    connect(m_pChain, &RepeatVisitorChain::finished, this, &VNRepeatVisitors::getPicByPage);
    // Receivers of one signal run in the order they were connected, so getPicByPage fills the grid
    // first and the toast about the record limit follows.
    connect(m_pChain, &RepeatVisitorChain::finished, this, [this] {
        if (m_pChain->cut()) faceText::toastCut(FaceRecordWalk::kMaxRecords);
    });
}

// Sets the target of the next search and of the group chooser. Results already on screen stay tied
// to searchDevice(), which may now be another device. The repaint lets the tree show the new
// choice.
void VNRepeatVisitors::onDeviceChosen(DeviceIteminfo* device)
{
    ui->m_pDeviceTree->viewport()->update();
    m_pChosenDev = device;
}

// The device the chain was started with, not the one chosen in the tree. Snapshot ids in the
// results come from this device, so requests about them must go to it.
DeviceIteminfo* VNRepeatVisitors::searchDevice() const
{
    return m_pChain->device();
}

// Null when there is no searched device or it has no face engine; callers check for this and
// return quietly.
FaceOperateObj* VNRepeatVisitors::searchEngine() const
{
    DeviceIteminfo* device = searchDevice();
    return device ? device->m_faceOperate : nullptr;
}

// Paging controls follow one flag and the remaining controls the other. The page uses three
// combinations: (false, false) while a search runs, (true, false) at the start or when a search
// ends without paging, and (true, true) once a result is shown.
void VNRepeatVisitors::SetPageBtn(bool enable, bool paging)
{
    for (QWidget* w : {static_cast<QWidget*>(ui->m_pBtnFirst), static_cast<QWidget*>(ui->m_pBtnPrev),
                       static_cast<QWidget*>(ui->m_pLinePage), static_cast<QWidget*>(ui->m_pLabPage),
                       static_cast<QWidget*>(ui->m_pBtnNext), static_cast<QWidget*>(ui->m_pBtnLast)}) {
        w->setEnabled(paging);
    }
    for (QWidget* w : {static_cast<QWidget*>(ui->m_pBtnBackup), static_cast<QWidget*>(ui->m_pLineOccurrences),
                       static_cast<QWidget*>(ui->m_pComboBox), static_cast<QWidget*>(ui->m_pBtnGroup),
                       static_cast<QWidget*>(ui->m_pBtnSearch), static_cast<QWidget*>(ui->m_pDateStart),
                       static_cast<QWidget*>(ui->m_pDateEnd), static_cast<QWidget*>(ui->m_pCheckAll),
                       static_cast<QWidget*>(ui->m_pLineSimilarity), static_cast<QWidget*>(ui->m_pLineInterval),
                       static_cast<QWidget*>(ui->m_pWidPic)}) {
        w->setEnabled(enable);
    }
    // The detail view keeps its threshold and sort disabled until the operator goes back.
    if (m_bDetail) {
        ui->m_pLineOccurrences->setEnabled(false);
        ui->m_pComboBox->setEnabled(false);
    }
}

// ---- search ----

void VNRepeatVisitors::noteDeviceName(DeviceIteminfo* device)
{
    // Devices are told apart by name. A new name drops the cached chooser items, so that the next
    // press of the group button rebuilds them, and raises the flag passed on to
    // updateAlarmGrpItem. The very first name is just stored and leaves the flag as it is.
    if (m_strLastDevName.isEmpty()) {
        m_strLastDevName = device->Name;
    } else if (m_strLastDevName != device->Name) {
        m_lsGroupItems.clear();
        m_bDevChanged = true;
        m_strLastDevName = device->Name;
    } else {
        m_bDevChanged = false;
    }
}

void VNRepeatVisitors::connectAnswers(DeviceIteminfo* device)
{
    // Drops all connections from the previous engine to this page, the lambda included because it
    // was connected with this as its context. Without it, a second search on the same device would
    // connect the slots twice, and every answer would add its visits twice.
    if (m_pAnswerDev && m_pAnswerDev->m_faceOperate) disconnect(m_pAnswerDev->m_faceOperate, nullptr, this, nullptr);
    m_pAnswerDev = device;
    FaceOperateObj* engine = device->m_faceOperate;
    connect(engine, &FaceOperateObj::GetPersonSnapedFace, this, &VNRepeatVisitors::OnGetPersonSnapedFace);
    connect(engine, &FaceOperateObj::GetFaceDoubleClicked, this, &VNRepeatVisitors::OnGetFaceDoubleClicked);
    connect(engine, &FaceOperateObj::GetReadyDownLoad, this, &VNRepeatVisitors::OnDownLoadReq);
    connect(engine, &FaceOperateObj::updateAlarmGrpReq, this, [this](qulonglong id) { updateAlarmGrpInfo(id); });
}

void VNRepeatVisitors::OnSearchClick()
{
    if (ui->m_pVideo->m_bPlaying) {
        faceText::toast(kToastPlaying);
        return;
    }
    DeviceIteminfo* device = m_pChosenDev.data();
    if (!device) {
        faceText::toast(kToastNoDevice);
        return;
    }
    const QDateTime start = ui->m_pDateStart->dateTime();
    const QDateTime end = ui->m_pDateEnd->dateTime();
    // Equal times pass, as the difference is then 0; a range from 10:00 to 09:59 gives -60000 ms
    // and is refused.
    if (start.msecsTo(end) < 0) {
        faceText::toast(QLatin1String(kDateError));
        return;
    }
    noteDeviceName(device);
    // Detail view has to be left before the search: while m_bDetail is set, SetPageBtn keeps
    // threshold and sort disabled and getPicByPage would load detail pictures instead of the new
    // visitors.
    if (m_bDetail) OnExitClick();
    if (!device->m_faceOperate) {
        faceText::toast(kToastNoEngine);
        return;
    }
    connectAnswers(device);

    RepeatVisitorChain::Criteria criteria;
    criteria.start = start;
    criteria.end = end;
    // fieldNumber turns an empty field into 0, so an empty similarity is searched as 1 and an
    // empty interval as 0.
    criteria.similarity = std::clamp(fieldNumber(ui->m_pLineSimilarity->text()), 1, 100);
    criteria.minInterval = std::clamp(fieldNumber(ui->m_pLineInterval->text()), 0, kMaxInterval);
    criteria.groupIds = m_lsGroupIds;
    // Channels checked under other devices are skipped, since one search covers one device.
    for (vnChannelData* channel : m_pGroupModel->getRepeatVisitorsCheckLs()) {
        if (channel && channel->getDevice() == device) criteria.channels.append(int(channel->m_nChannelNo));
    }

    // Visits of the previous result must not be continued into the new one, so the id list and its
    // cursor are reset together.
    m_visitIds = QJsonArray();
    m_nVisitCursor = 0;
    // The shown list points into the visitors the new search discards.
    m_lsShown.clear();
    SetPageBtn(false, false);
    if (ui->m_pDevname->name() != device->Name) ui->m_pDevname->setName(device->Name);
    ui->m_pDevname->show();
    // Started last, after the controls are locked and the old lists dropped, so that a signal
    // raised during the start already finds the page in its searching state.
    m_pChain->start(device, criteria);
}

// Shows the chain's message and unlocks the search controls. Paging stays off, unlike after
// finished, where getPicByPage turns it on.
void VNRepeatVisitors::onChainEnded(int toastId)
{
    faceText::toast(toastId);
    SetPageBtn(true, false);
}

// Shows the tail of the growing list while the search runs, without applying threshold or sort to
// it here. With two full pages and 5 more visitors, p is 3, the label reads "/3" and the grid gets
// the last 5.
void VNRepeatVisitors::onChainProgress()
{
    QList<VNRepeatVisitorsObj*>& all = m_pChain->visitors();
    const int v = all.size();
    const int p = pagesOf(v);
    ui->m_pLabPage->setText(QStringLiteral("/%1").arg(p));
    ui->m_pLinePage->setText(QString::number(p));
    // With no visitors p is 0, which would make the offset negative; the grid is then left alone.
    if (v > 0) {
        QList<VNRepeatVisitorsObj*> page = all.mid(kPageSize * (p - 1));
        ui->m_pWidPic->AddRepeatVisitorsPic(page, m_pChain->groupsChosen(), m_nSortRule, m_nThreshold);
    }
}

// ---- threshold, sort and paging ----

int VNRepeatVisitors::pageCountShown() const
{
    // The label itself is where the page count is kept: "/7" is read back as 7. Any code that
    // writes the label must keep to this form.
    QString text = ui->m_pLabPage->text();
    return fieldNumber(text.remove(QLatin1Char('/')));
}

int VNRepeatVisitors::pageNumber() const
{
    // The operator can type here, so the result may be 0 or beyond the last page; callers have to
    // check or clamp it.
    return fieldNumber(ui->m_pLinePage->text());
}

// Rebuilds m_lsShown from all visitors seen at least m_nThreshold times, then sorts it and shows
// the current page. The argument is ignored because the field is read directly, which lets
// getPicByPage call this with an empty string to redraw.
void VNRepeatVisitors::OnOccurrencesChanged(QString)
{
    m_nThreshold = fieldNumber(ui->m_pLineOccurrences->text());
    QList<VNRepeatVisitorsObj*>& all = m_pChain->visitors();
    if (all.isEmpty()) return;
    m_nSortRule = ui->m_pComboBox->currentIndex();
    m_lsShown.clear();
    for (VNRepeatVisitorsObj* v : qAsConst(all)) {
        if (v->m_count >= m_nThreshold) m_lsShown.append(v);
    }
    const int w = m_lsShown.size();
    const int pages = pagesOf(w);
    int p = pageNumber();
    // Keeps the operator on the same page if it still exists. On page 5 with 3 pages left it moves
    // to 3; with nothing left it shows page 1 of "/0".
    if (p > pages) p = std::max(pages, 1);
    if (p < 1) p = 1;
    ui->m_pLinePage->setText(QString::number(p));
    ui->m_pLabPage->setText(QStringLiteral("/%1").arg(pages));
    ui->m_pCheckAll->setEnabled(true);
    // The whole filtered list is sorted before the page is cut from it, otherwise the order would
    // hold only within a page.
    sortVisitors(m_nSortRule, m_lsShown);
    // Page 2 starts at index kPageSize; on the last page mid simply returns what remains.
    QList<VNRepeatVisitorsObj*> page = m_lsShown.mid(kPageSize * (p - 1), kPageSize);
    ui->m_pWidPic->AddRepeatVisitorsPic(page, m_pChain->groupsChosen(), m_nSortRule, m_nThreshold);
}

void VNRepeatVisitors::OnComboBoxChanged(int rule)
{
    m_nSortRule = rule;
    QList<VNRepeatVisitorsObj*>& all = m_pChain->visitors();
    // A reference, not a copy: at threshold 1 the sort below reorders the chain's own list. Since
    // the sort is stable and getPicByPage filters from that list, ties keep the earlier order:
    // after "Time+" and then "Count-", visitors with equal counts stay in order of time.
    QList<VNRepeatVisitorsObj*>& list = m_nThreshold == 1 ? all : m_lsShown;
    if (list.isEmpty()) return;
    m_nThreshold = fieldNumber(ui->m_pLineOccurrences->text());
    ui->m_pLabPage->setText(QStringLiteral("/%1").arg(pagesOf(list.size())));
    // A new sort rule starts again at page 1, whereas a new threshold keeps the page where it can.
    ui->m_pLinePage->setText(QStringLiteral("1"));
    ui->m_pCheckAll->setEnabled(true);
    sortVisitors(rule, list);
    getPicByPage();
}

// Shows the page named in the page field. In the detail view it requests that page's snapshots,
// which OnGetFaceDoubleClicked displays when they arrive; otherwise it redraws the visitor grid
// and unlocks all controls, which is also how a finished search gives the page back.
void VNRepeatVisitors::getPicByPage()
{
    m_nSortRule = ui->m_pComboBox->currentIndex();
    if (m_bDetail) {
        // Detail pictures already loaded are kept, so a caller that wants another page must call
        // clearDetailRecords first.
        if (!m_detailRecords.isEmpty()) return;
        const int p = std::max(pageNumber(), 1);
        QList<QJsonValue> ids;
        // Cuts the last page short: with 3 ids more than a full page, page 2 covers the indexes
        // kPageSize to kPageSize + 2.
        const int last = std::min(kPageSize * p, m_nDetailCount);
        for (int i = kPageSize * (p - 1); i < last && i < m_detailIds.size(); ++i) ids.append(m_detailIds.at(i));
        GetSnapedFaceInfo(vnjson::arrayOf(ids));
        return;
    }
    OnOccurrencesChanged(QString());
    SetPageBtn(true, true);
}

// Shared by the four paging buttons, which sender() tells apart, so it works only when called
// through their signals.
void VNRepeatVisitors::OnPageBtnClick()
{
    QObject* button = sender();
    const int p = pageNumber();
    const int n = pageCountShown();
    if (button == ui->m_pBtnFirst) {
        ui->m_pLinePage->setText(QStringLiteral("1"));
    } else if (button == ui->m_pBtnLast) {
        ui->m_pLinePage->setText(QString::number(n));
    } else if (button == ui->m_pBtnPrev) {
        if (p == 1) return;
        ui->m_pLinePage->setText(QString::number(p - 1));
    } else if (button == ui->m_pBtnNext) {
        if (p == n) return;
        ui->m_pLinePage->setText(QString::number(p + 1));
    }
    // Without this, getPicByPage would find the old detail records and return without loading the
    // new page.
    clearDetailRecords();
    getPicByPage();
}

// Enter or Return jumps to the page typed in the page field; other keys take the normal path.
void VNRepeatVisitors::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        QFrame::keyPressEvent(event);
        return;
    }
    const int p = pageNumber();
    // Text that is not a number reads as 0 and is refused here together with pages past the last
    // one.
    if (p <= 0 || p > pageCountShown()) {
        faceText::toast(kToastBadPage);
        return;
    }
    clearDetailRecords();
    getPicByPage();
}

// Derives the check-all box from the visible grid: 3 of 20 checked gives the partial state, 20 of
// 20 the full one. The empty case is tested first so that a grid without pictures shows unchecked,
// although 0 equals its picture count.
void VNRepeatVisitors::setSelAllChkBoxStatus(int)
{
    VNSearchPicWidget* grid = m_bDetail ? ui->m_pDetail : ui->m_pWidPic;
    QList<QJsonObject> checked;
    grid->getSelPic(checked);
    Qt::CheckState state = Qt::PartiallyChecked;
    if (checked.isEmpty()) {
        state = Qt::Unchecked;
    } else if (checked.size() == grid->picCount()) {
        state = Qt::Checked;
    }
    ui->m_pCheckAll->setCheckState(state);
}

void VNRepeatVisitors::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    QTableView* table = ui->m_pSnapInfoTable;
    for (int c = 0; c < 4; ++c) table->setColumnWidth(c, kColumnWidths[c]);
    // Gives the last column what the first four leave over: a table 900 wide yields 460, one of
    // 480 or less gets 50.
    table->setColumnWidth(4, table->width() > 480 ? table->width() - 440 : 50);
}

// Acts only if the removed device is the chosen one. It takes the device's channels out of the
// checks, empties grid and table and stops playback; with the choice cleared, the next search asks
// for a device.
void VNRepeatVisitors::delDevByIDSlot(quint64 id)
{
    if (!m_pChosenDev || m_pChosenDev->ID != id) return;
    m_pGroupModel->removeRepeatvisitorsChForDev(id);
    QList<VNRepeatVisitorsObj*> none;
    ui->m_pWidPic->AddRepeatVisitorsPic(none, m_pChain->groupsChosen(), m_nSortRule, m_nThreshold);
    if (m_pTableModel->rowCount() > 0) m_pTableModel->ClearModel();
    if (ui->m_pVideo->m_bPlaying) ui->m_pVideo->OnStopBtnClick();
    m_pChosenDev = nullptr;
}

// ---- group chooser ----

void VNRepeatVisitors::rebuildGroupChooser(DeviceIteminfo* device)
{
    m_pGroupChooser->updateAlarmGrpItem(device->m_faceGroups, true, m_bDevChanged);
    // Keeping the items lets OnBtnGroupClick reuse them instead of rebuilding the list on each
    // opening.
    m_lsGroupItems = m_pGroupChooser->getItems();
}

void VNRepeatVisitors::OnBtnGroupClick()
{
    DeviceIteminfo* device = m_pChosenDev.data();
    if (!device) {
        faceText::toast(kToastGroupNoDevice);
        return;
    }
    noteDeviceName(device);
    const QRect table(ui->m_pVideoAndInfo->mapToGlobal(ui->m_pSnapInfoTable->geometry().topLeft()),
                      ui->m_pSnapInfoTable->size());
    // QRect::bottom() is top + height - 1, hence the + 1 that lines up the lower edges. A table at
    // y 100 with height 200 has bottom 299, so a chooser 150 high goes to y 150 and also ends at
    // 299.
    m_pGroupChooser->move(table.left(), table.bottom() - m_pGroupChooser->height() + 1);
    if (device->m_faceGroups.isEmpty()) {
        faceText::toast(kToastNoGroups);
        return;
    }
    if (device->m_faceOperate) {
        // The cache is empty at first, after a change of device name and at the start of
        // updateAlarmGrpInfo.
        if (m_lsGroupItems.isEmpty()) {
            rebuildGroupChooser(device);
        } else {
            m_pGroupChooser->haveItemList(m_lsGroupItems);
        }
    }
    m_pGroupChooser->show();
}

// Turns the checked items into group ids, which the next search passes on in its criteria. The old
// ids are cleared first, so a choice with nothing checked leaves none.
void VNRepeatVisitors::getGroupId(QList<QListWidgetItem*> items)
{
    m_lsGroupIds.clear();
    DeviceIteminfo* device = m_pChosenDev.data();
    if (!device) return;
    for (QListWidgetItem* item : qAsConst(items)) {
        if (!item || item->checkState() != Qt::Checked) continue;
        for (auto it = device->m_faceGroups.cbegin(); it != device->m_faceGroups.cend(); ++it) {
            // Items carry only the name, so groups are matched by it; there is no early exit, and
            // groups that share a name are all added.
            if (it.value().value(key(FaceMsg::kName)).toString() == item->text()) {
                m_lsGroupIds.append(repeatvisit::int64Of(it.value().value(key(FaceMsg::kId))));
            }
        }
    }
}

// Reacts only to the searched device; a change reported for another id is ignored.
void VNRepeatVisitors::updateAlarmGrpInfo(quint64 id)
{
    DeviceIteminfo* device = searchDevice();
    if (!device || device->ID != id) return;
    m_lsGroupItems.clear();
    rebuildGroupChooser(device);
}

// ---- visits, detail view, playback and export ----

void VNRepeatVisitors::OnPicClickRsp(qint64 id)
{
    if (ui->m_pVideo->m_bPlaying) {
        faceText::toast(kToastPlaying);
        return;
    }
    // Starts a new round: the ids of all snapshots grouped with this one are noted, and cursor and
    // collected faces are reset before the first batch is requested.
    m_visitIds = m_pChain->clusterOf(id);
    m_nVisitCursor = 0;
    m_visitFaces.clear();
    GetInfoByTableClick();
}

// Requests the next batch of at most kPageSize ids and moves the cursor past them at once.
// OnGetPersonSnapedFace calls it again until the ids run out, so one id more than two full batches
// takes three requests, the last with a single id.
void VNRepeatVisitors::GetInfoByTableClick()
{
    FaceOperateObj* engine = searchEngine();
    if (!engine) return;
    QList<QJsonValue> ids;
    for (int i = 0; i < kPageSize && m_nVisitCursor < m_visitIds.size(); ++i) ids.append(m_visitIds.at(m_nVisitCursor++));
    engine->OnOperateRsp(request(FaceMsg::kGetSnapedFacesById,
                                 snapRequestData(FaceMsg::kTagRepeatVisitorsGetInfo, vnjson::arrayOf(ids), 0)),
                         searchDevice());
}

void VNRepeatVisitors::OnGetPersonSnapedFace()
{
    FaceOperateObj* engine = searchEngine();
    if (!engine) return;
    for (const QJsonValue& record : qAsConst(engine->m_repeatSnapedFaces)) m_visitFaces.append(record.toObject());
    // The table is filled once, after the last batch, so it does not show a partial list. As the
    // cursor moved when the request was sent, an answer without records still lets the sequence go
    // on.
    if (m_nVisitCursor >= m_visitIds.size()) {
        m_pTableModel->setInfo(m_visitFaces, searchDevice());
    } else {
        GetInfoByTableClick();
    }
}

void VNRepeatVisitors::OnPicDoubleClickReq(qint64 id)
{
    m_bDetail = true;
    ui->m_pCheckAll->setCheckState(Qt::Unchecked);
    ui->m_pLineOccurrences->setEnabled(false);
    ui->m_pComboBox->setEnabled(false);
    // Saved before the label and the page field are overwritten for the detail view; OnExitClick
    // puts them back.
    m_nSavedPageCount = pageCountShown();
    m_nSavedPage = pageNumber();
    ui->m_PicWidget->setCurrentIndex(1);
    ui->m_pBtnExit->show();
    // Records of the visitor opened before would make getPicByPage return early.
    clearDetailRecords();
    QList<VNRepeatVisitorsObj*> none;
    ui->m_pDetail->AddDoubleClickedPic(none);
    const VNRepeatVisitorsObj* visitor = nullptr;
    for (const VNRepeatVisitorsObj* v : m_pChain->visitors()) {
        if (v->m_UUId == id) {
            visitor = v;
            break;
        }
    }
    if (!visitor) return;
    m_detailIds = visitor->m_UUIds;
    // The smaller number wins so that paging never runs past the ids: a count of 12 with 10 ids
    // gives 10.
    m_nDetailCount = std::min(visitor->m_count, int(m_detailIds.size()));
    ui->m_pLabPage->setText(QStringLiteral("/%1").arg(pagesOf(m_nDetailCount)));
    ui->m_pLinePage->setText(QStringLiteral("1"));
    getPicByPage();
}

void VNRepeatVisitors::GetSnapedFaceInfo(QJsonArray uuids)
{
    FaceOperateObj* engine = searchEngine();
    if (!engine) return;
    engine->OnOperateRsp(request(FaceMsg::kGetSnapedFacesById,
                                 snapRequestData(FaceMsg::kTagRepeatVisitorsDoubleClicked, uuids, 1)),
                         searchDevice());
}

void VNRepeatVisitors::OnGetFaceDoubleClicked()
{
    FaceOperateObj* engine = searchEngine();
    // An answer that arrives after the operator has gone back is dropped.
    if (!engine || !m_bDetail) return;
    for (const QJsonValue& value : qAsConst(engine->m_repeatSnapedFaces)) {
        const QJsonObject face = value.toObject();
        auto record = std::make_unique<VNRepeatVisitorsObj>();
        const qint64 uuid = repeatvisit::int64Of(face.value(key(FaceMsg::kUUId)));
        record->m_UUId = uuid;
        record->m_firstTime = QDateTime::fromSecsSinceEpoch(repeatvisit::int64Of(face.value(key(FaceMsg::kStartTime))), Qt::UTC);
        record->m_snapedFace = face;
        record->m_UUIds = m_pChain->clusterOf(record->m_UUId);
        record->m_count = record->m_UUIds.size();
        // m_detailOwned owns the records and m_detailRecords holds plain pointers to them for the
        // grid. The pointer must be taken before the move, which leaves record null; the object
        // itself stays in place when the vector grows.
        m_detailRecords.append(record.get());
        m_detailOwned.push_back(std::move(record));
    }
    ui->m_pDetail->AddDoubleClickedPic(m_detailRecords);
}

void VNRepeatVisitors::clearDetailRecords()
{
    // The pointers go before their owners, so the list never refers to freed records.
    m_detailRecords.clear();
    m_detailOwned.clear();
}

// Returns to the visitor grid and restores its page number and count. The grid is not refilled, as
// the detail view is a separate page of the stack. OnSearchClick calls this too.
void VNRepeatVisitors::OnExitClick()
{
    m_bDetail = false;
    ui->m_pLinePage->setText(QString::number(m_nSavedPage));
    ui->m_pLabPage->setText(QStringLiteral("/%1").arg(m_nSavedPageCount));
    ui->m_pLineOccurrences->setEnabled(true);
    ui->m_pComboBox->setEnabled(true);
    ui->m_PicWidget->setCurrentIndex(0);
    ui->m_pBtnExit->hide();
}

void VNRepeatVisitors::playVisit(qint64 picId, int chn, const QDateTime& start, const QDateTime& end)
{
    // Remembered so that OnFullScreenRsp can look up the same recording again.
    m_nLastPlayedId = picId;
    m_nLastPlayedChn = chn;
    m_lastPlayedStart = start;
    // The channel the device named in the visit's own record.
    vnChannelData* channel = VNRepeatVisitorsTableModel::channelOf(searchDevice(), chn);
    ui->m_pVideo->setAttendancePlaybackParam(channel, start, true);
    // The time range is set before playback is started below.
    ui->m_pVideo->m_beginTime = start;
    ui->m_pVideo->m_endTime = end;
    ui->m_pVideo->OnPlayBtnClick();
}

// Looks for the clicked picture among the visits in the table and plays the match. Running
// playback is stopped first, so an id that is not in the table ends in silence rather than in the
// old video.
void VNRepeatVisitors::OnDetailPicClickRsp(qint64 id)
{
    if (ui->m_pVideo->m_bPlaying) ui->m_pVideo->OnStopBtnClick();
    for (int row = 0; row < m_pTableModel->rowCount(); ++row) {
        const VNRepeatVisitorsBaseObj* visit = m_pTableModel->visitAt(row);
        if (visit->m_nPicId == id) {
            playVisit(visit->m_nPicId, visit->m_nChn, visit->m_startTime, visit->m_endTime);
            return;
        }
    }
}

void VNRepeatVisitors::OnPlayVideo(int row)
{
    if (ui->m_pVideo->m_bPlaying) ui->m_pVideo->OnStopBtnClick();
    const VNRepeatVisitorsBaseObj* visit = m_pTableModel->visitAt(row);
    if (!visit) return;
    playVisit(visit->m_nPicId, visit->m_nChn, visit->m_startTime, visit->m_endTime);
}

// Moves the last played visit into a separate window. The embedded player is stopped, then the
// window searches for the recording by channel and start time and is shown only if one is found.
void VNRepeatVisitors::OnFullScreenRsp()
{
    if (!searchEngine()) return;
    ui->m_pVideo->OnStopBtnClick();
    vnChannelData* channel = VNRepeatVisitorsTableModel::channelOf(searchDevice(), m_nLastPlayedChn);
    auto* window = new Widget_Playback_Fisheye(nullptr, 1);
    window->setFixedSize(kFisheyeWidth, kFisheyeHeight);
    connect(window, &Widget_Playback_Fisheye::getRecSuccess, this, [this, window](bool found) {
        if (!found) {
            // The window has no parent to free it, and this code runs inside its own signal, so
            // deletion is left to the event loop.
            window->deleteLater();
            return;
        }
        auto* frame = new Dialog_Base(window, faceText::text(kTextFisheye), this->window(), true, 0);
        frame->show();
        frame->activateWindow();
        frame->raise();
        // Blocks until the frame is closed; only then is it scheduled for deletion.
        frame->exec();
        frame->deleteLater();
    });
    // Called after the connect, so that a result reported at once is not missed.
    window->searchRecFile(channel, 0, m_lastPlayedStart);
}

// Both export paths end here; the call returns when the operator closes the dialog.
void VNRepeatVisitors::showExport(const QList<QJsonObject>& records)
{
    auto* dialog = new VNExportFacePicDlg(records, nullptr);
    Dialog_Base frame(dialog, QString(), window(), true, 0);
    frame.exec();
}

// Checked detail pictures are exported from the records already loaded. In the visitor grid a
// picture stands for a whole group of snapshots, so OnReadyBackup has to fetch those first.
void VNRepeatVisitors::OnBackupClick()
{
    if (!m_bDetail) {
        OnReadyBackup();
        return;
    }
    QList<QJsonObject> checked;
    ui->m_pDetail->getSelPic(checked);
    if (checked.isEmpty()) {
        faceText::toast(kToastNoPicture);
        return;
    }
    showExport(checked);
}

void VNRepeatVisitors::OnReadyBackup()
{
    QList<QJsonObject> checked;
    ui->m_pWidPic->getSelPic(checked);
    if (checked.isEmpty()) {
        faceText::toast(kToastNoneChecked);
        return;
    }
    FaceOperateObj* engine = searchEngine();
    if (!engine) return;
    QList<QJsonValue> ids;
    for (const QJsonObject& record : qAsConst(checked)) {
        // Expands each checked visitor to all its snapshots: two visitors with 3 and 5 snapshots
        // put 8 ids into one request. The answer comes back through OnDownLoadReq.
        const QJsonArray cluster = m_pChain->clusterOf(repeatvisit::int64Of(record.value(key(FaceMsg::kUUId))));
        for (const QJsonValue& id : cluster) ids.append(id);
    }
    engine->OnOperateRsp(request(FaceMsg::kGetSnapedFacesById, snapRequestData(FaceMsg::kTagReadyDownLoad, vnjson::arrayOf(ids), 0)),
                         searchDevice());
}

void VNRepeatVisitors::OnDownLoadReq()
{
    FaceOperateObj* engine = searchEngine();
    if (!engine) return;
    QList<QJsonObject> records;
    for (const QJsonValue& value : qAsConst(engine->m_repeatSnapedFaces)) records.append(value.toObject());
    // The device may return no records for the ids, in which case there is nothing to export.
    if (records.isEmpty()) {
        faceText::toast(kToastNoPicture);
        return;
    }
    showExport(records);
}

// Opens the detail dialog for one visitor and waits for it. Whether the grid's judgePic accepts
// the id decides the matched state given to the dialog.
void VNRepeatVisitors::OnOpenInfoPageReq(qint64 id)
{
    auto* detail = new VNRepeatVisitorsDetailInfomation(this);
    const bool known = ui->m_pWidPic->judgePic(id);
    detail->m_bMatched = known;
    for (VNRepeatVisitorsObj* visitor : m_pChain->visitors()) {
        if (id == visitor->m_UUId) detail->updateInfo(visitor, searchDevice(), known);
    }
    Dialog_Base frame(detail, QLatin1String(kDetailTitle), window(), true, 0);
    frame.activateWindow();
    const QRect screen = QApplication::primaryScreen() ? QApplication::primaryScreen()->geometry() : QRect();
    // Centres the frame on the primary screen: 1920 wide with a frame of 600 gives 959 - 299 =
    // 660. Without a screen the empty rectangle counts as size 0.
    frame.move((screen.width() - 1) / 2 - (frame.width() - 1) / 2, (screen.height() - 1) / 2 - (frame.height() - 1) / 2);
    // Only a result of 1 redraws the grid; closing the dialog in another way leaves it as it was.
    if (frame.exec() == 1) {
        activateWindow();
        ui->m_pWidPic->AddRepeatVisitorsPic(m_pChain->visitors(), m_pChain->groupsChosen(), m_nSortRule, m_nThreshold);
    }
}
