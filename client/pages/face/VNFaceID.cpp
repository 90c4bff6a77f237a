/*
 * Runs the search page for snapped faces or for people and vehicles. Channels ticked in the tree
 * become device tabs; a search sends one request per device to that device's FaceOperateObj, at
 * once or when its face session opens. The engine answers by signals: a record count, which sets
 * up paging, and the pictures of a requested page, which are sorted and put in the grid. Changes
 * of tab go through setCurrentDevice(), so that only the current device's engine feeds the page.
 * setFaceSearch() chooses the mode and with it the signals, the delegate and the form page.
 * Comparison work is passed on to FaceComparison.
 */
#include "VNFaceID.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QHeaderView>
#include <QIcon>
#include <QIntValidator>
#include <QJsonArray>
#include <QKeyEvent>
#include <QTimer>

#include <cmath>
#include <limits>
#include <utility>

#include "ReadingOrderFocus.h"
#include "ButtonAccessibleNames.h"
#include "DeviceIteminfo.h"
#include "Dialog_Base.h"
#include "FaceComparison.h"
#include "FaceMessages.h"
#include "FaceOperateObj.h"
#include "FacePaging.h"
#include "FaceTexts.h"
#include "FaceWaiting.h"
#include "LazyIconEngine.h"
#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "ResFun.h"
#include "VNComparePicWidget.h"
#include "VNExportFacePicDlg.h"
#include "VNFaceDevBtn.h"
#include "VNFaceIDModelDelege.h"
#include "VNFacePlaybackWidget.h"
#include "VNHVObjectModelDelege.h"
#include "VNSearchPicWidget.h"
#include "WaitingDialog.h"
#include "Widget_Playback_Fisheye.h"
#include "XmlLanguage.h"
#include "ui_VNFaceID.h"
#include "vnChannelData.h"
#include "vnTreeModel.h"
#include "vnTreeModelProxy.h"
#include "JsonInt64.h"

namespace {

// Interface strings of the page.
constexpr int kSelectAllTextId = 795;
constexpr int kSimilarityTextId = 796;
constexpr int kAlarmGroupTextId = 797;
constexpr int kStartTimeTextId = 798;
constexpr int kEndTimeTextId = 799;
constexpr int kSearchTextId = 764;
constexpr int kCompareTextId = 800;
constexpr int kChannelTextId = 808;
constexpr int kTimeTextId = 493;
constexpr int kIdTextId = 997;
constexpr int kTypeTextId = 492;
constexpr int kManualCompareTextId = 998;
constexpr int kChannelsTextId = 921;
constexpr int kDeviceNameTextId = 491;
constexpr int kSortTextId = 1352;
constexpr int kExportTextId = 612;
constexpr int kNoChannelTextId = 626;
constexpr int kStopPlaybackTextId = 1377;
constexpr int kStopPlaybackToSortTextId = 625;
constexpr int kNoPageNumberTextId = 195;
constexpr int kNoPictureChosenTextId = 1232;
constexpr int kFullScreenTitleTextId = 427;

// Fixed texts of the page, not from the string table.
const char kChooseTypeText[] = "Please choose the type";
const char kHumanText[] = "Human";
const char kVehicleText[] = "Vehicle";

// Record keys the page reads besides the engine's.
const char kBackground[] = "Background";
const char kSnapId[] = "SnapId";

// Both values double as the positions of Time+ and Time- in the sort box, because the code passes
// currentIndex() and not the item data. Adding the items in another order would reverse the
// sorting.
constexpr int kSortAscending = 0;
constexpr int kSortDescending = 1;
constexpr int kHumanType = 1;
constexpr int kVehicleType = 2;
// The stacked widgets' pages.
constexpr int kFacePage = 0;
// This page serves people and vehicles alike. Its index in stackedWidget is what paging, sorting,
// clearing and full screen test to tell which of the engine's two record sets they deal with.
constexpr int kHumanPage = 1;
// Sprite arguments of the page buttons.
constexpr int kPageButtonSlice = 16;
constexpr int kPageButtonStates = 6;

using faceText::key;
using faceText::text;
using faceText::toast;

using vnjson::int64Of;

// "CH" and the one-based channel number of a record's "Chn".
QString channelText(const QJsonObject& record)
{
    // A Chn of 0 gives CH1 and 15 gives CH16. The largest 64-bit value is left as it is, since
    // adding one to it would overflow.
    const qint64 chn = int64Of(record.value(key(FaceMsg::kChn)));
    return QStringLiteral("CH%1").arg(chn < std::numeric_limits<qint64>::max() ? chn + 1 : chn);
}

// A record's "StartTime" (seconds since 1970) as that instant in UTC: the device's own wall
// time, unshifted by the computer's time zone.
QDateTime timeOf(const QJsonObject& record)
{
    return QDateTime::fromSecsSinceEpoch(int64Of(record.value(key(FaceMsg::kStartTime))), Qt::UTC);
}

QString timeText(const QDateTime& time)
{
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QByteArray base64Of(const QJsonObject& record, const char* name)
{
    return QByteArray::fromBase64(record.value(key(name)).toString().toLatin1());
}

QJsonObject message(const char* type, const QJsonObject& data)
{
    return QJsonObject{{key(FaceMsg::kMsgType), key(type)}, {key(FaceMsg::kData), data}};
}

}  // namespace

int VNFaceID::s_nUIid = 0;

VNFaceID::VNFaceID(DeviceIteminfo* device, QWidget* parent)
    : QFrame(parent), m_pUi(new Ui_VNFaceID), m_pCompare(std::make_unique<FaceComparison>(*this))
{
    m_pUi->setupUi(this);
    ReadingOrderFocus::install(this, m_pUi->m_pGrpTree);
    m_pUi->stackedWidget->setCurrentIndex(kFacePage);
    m_pUi->m_pInfoStacked->setCurrentIndex(kFacePage);
    m_pTreeModel = Model_ServiceLocator::getGroupModel();
    // Init() must run before CreateConnect(): it creates the wait timer that is connected there,
    // and its first fills of the sort box, slider and edit fields then reach no handler. Adding
    // the first sort item, for example, already moves the current index from -1 to 0.
    Init();
    CreateConnect();
    setCurrentDevice(device);
}

VNFaceID::~VNFaceID()
{
    // Nothing of the form, the tree or the devices may call into a page being torn down.
    for (QObject* child : findChildren<QObject*>()) {
        child->disconnect(this);
    }
    if (m_pTreeModel != nullptr) {
        m_pTreeModel->disconnect(this);
    }
    // The engine connected through setCurrentDevice() may belong to a device that has no tab, such
    // as the one given to the constructor, so it is released apart from the loop below.
    disconnectEngine(m_pConnectedEngine);
    for (auto it = m_tabMap.constBegin(); it != m_tabMap.constEnd(); ++it) {
        if (DeviceIteminfo* device = it.value().device) {
            device->disconnect(this);
            if (FaceOperateObj* engine = engineOf(device)) {
                engine->disconnect(this);
            }
        }
    }
    m_pWaitTimer->stop();
    endWait();

    // Every tab's device is told to stop, not just the current one, because a search goes to each
    // device with ticked channels. Answers can no longer reach the page, as its connections are
    // gone by now.
    const QJsonArray engines{0};
    const QJsonObject stop =
        message(m_bFaceSearch ? FaceMsg::kStopSearchSnapedFaces : FaceMsg::kStopSearchSnapedObjects,
                QJsonObject{{key(FaceMsg::kMsgId), key(FaceMsg::kTagVms)}, {key(FaceMsg::kEngine), engines}});
    for (auto it = m_tabMap.constBegin(); it != m_tabMap.constEnd(); ++it) {
        DeviceIteminfo* device = it.value().device;
        if (FaceOperateObj* engine = engineOf(device)) {
            engine->OnOperateRsp(stop, device);
            engine->m_comparePics.clear();
        }
    }
    if (m_pTreeModel != nullptr) {
        m_pTreeModel->ClearTreeForFaceOrVehicle(m_bFaceSearch);
    }
    delete m_pUi;
    m_pUi = nullptr;
    m_tabMap.clear();
}

void VNFaceID::Init()
{
    Ui_VNFaceID& ui = *m_pUi;
    ui.m_pChkAll->setText(text(kSelectAllTextId));
    ui.m_pLabSimilarity->setText(text(kSimilarityTextId));
    ui.m_pLabSimi->setText(text(kSimilarityTextId));
    ui.m_pBtnAlarmGrp->setText(text(kAlarmGroupTextId));
    ui.m_pLabStartTime->setText(text(kStartTimeTextId));
    ui.m_pLabEndTime->setText(text(kEndTimeTextId));
    ui.m_pBtnSearch->setText(text(kSearchTextId));
    ui.m_pBtnCompare->setText(text(kCompareTextId));
    ui.m_pLabCh->setText(text(kChannelTextId));
    ui.m_pLabChEx->setText(text(kChannelTextId));
    ui.m_pLabStart->setText(text(kTimeTextId));
    ui.m_pLabStartEx->setText(text(kTimeTextId));
    ui.m_pLabID->setText(text(kIdTextId));
    ui.m_pLabType->setText(text(kTypeTextId));
    ui.m_pBtnMCompare->setText(text(kManualCompareTextId));
    ui.m_pBtnChannels->setText(text(kChannelsTextId));
    ui.m_pLabDevName->setText(text(kDeviceNameTextId));
    ui.m_pLabDevNameEx->setText(text(kDeviceNameTextId));
    ui.label->setText(text(kSortTextId));
    ui.m_pBtnBackup->setToolTip(LoadStringFromID(kExportTextId));

    ui.m_pLabPage->setText(QStringLiteral("/0"));
    ui.m_pSortComboBox->addItem(QStringLiteral("Time+"), kSortAscending);
    ui.m_pSortComboBox->addItem(QStringLiteral("Time-"), kSortDescending);

    m_pTreeProxy = new vnTreeModelProxy(true, this);
    m_pTreeProxy->setRexType(TreeFilterMode::kFaceGroups);
    if (m_pTreeModel != nullptr) {
        m_pTreeProxy->setSourceModel(m_pTreeModel);
    }
    m_pTreeProxy->setDynamicSortFilter(true);
    ui.m_pGrpTree->setModel(m_pTreeProxy);
    // The first stop of the page's Tab chain: the channels are chosen here.
    ui.m_pGrpTree->setFocusPolicy(Qt::StrongFocus);
    ui.m_pGrpTree->header()->hide();

    const struct {
        QToolButton* button;
        const char* picture;
    } operations[] = {{ui.m_pBtnAdd, "Equipmentmanagement/AddDevice"},
                      {ui.m_pBtnDel, "Equipmentmanagement/DeleteDevice"},
                      {ui.m_pBtnBackup, "Equipmentmanagement/Export"}};
    for (const auto& op : operations) {
        op.button->setIcon(LazyIconEngine::fromFile(ResFun::GetPngResUrlByName(QString::fromLatin1(op.picture), true, QStringLiteral("svg"))));
        op.button->setObjectName(QStringLiteral("compareOPBtn"));
    }
    const struct {
        SSToolButton* button;
        const char* picture;
    } pages[] = {{ui.m_pBtnFirst, "faceID/first"},
                 {ui.m_pBtnPrev, "faceID/prev"},
                 {ui.m_pBtnNext, "faceID/next"},
                 {ui.m_pBtnLast, "faceID/last"}};
    for (const auto& page : pages) {
        page.button->setBorderImage(ResFun::GetPngResUrlByName(QString::fromLatin1(page.picture), true, QStringLiteral("svg")),
                                    3, kPageButtonSlice, kPageButtonStates, 0);
    }
    // Icon buttons are named by their tool tips, for the pointer and for assistive technology.
    const std::pair<QAbstractButton*, int> named[] = {{ui.m_pBtnAdd, 767},   {ui.m_pBtnDel, 771},
                                                      {ui.m_pBtnFirst, 1561}, {ui.m_pBtnPrev, 118},
                                                      {ui.m_pBtnNext, 150},  {ui.m_pBtnLast, 1562}};
    for (const auto& [button, textId] : named) {
        ButtonAccessibleNames::setToolTip(button, textId);
    }

    const QDate today = QDate::currentDate();
    ui.m_pDateStart->setDateTime(QDateTime(today, QTime(0, 0, 0)));
    ui.m_pDateEnd->setDateTime(QDateTime(today, QTime(23, 59, 59)));
    ui.m_pEditPage->setValidator(new QIntValidator(1, kMaxPageNumber, ui.m_pEditPage));
    ui.m_pEditSimilarity->setText(QString::number(kDefaultSimilarity));
    ui.m_pSliderSimilarity->setValue(kDefaultSimilarity);
    ui.m_pEditSimilarity->setValidator(new QIntValidator(1, 100, ui.m_pEditSimilarity));
    ui.m_pEditSimilarity->installEventFilter(this);

    m_pWaitTimer = new QTimer(this);
    m_pWaitTimer->setSingleShot(true);

    ui.stackedWidget->setCurrentIndex(kFacePage);
    ui.m_pBtnCompare->hide();
    ui.m_pFrameComparePic->show();
    ui.m_pChkHuman->setChecked(true);
    ui.m_pChkVehicle->setChecked(true);
    ui.m_pBtnAlarmGrp->hide();
    ui.m_pBtnChannels->hide();
    // Nothing can be searched or paged before a device tab exists; createDevBtn() switches these
    // buttons on with the first tab, and closeTabRespond() switches them off with the last.
    setBtnEnable(false);
    ui.m_pBtnDel->setEnabled(false);
}

void VNFaceID::CreateConnect()
{
    Ui_VNFaceID& ui = *m_pUi;
    connect(ui.m_pBtnSearch, &QPushButton::clicked, this, &VNFaceID::OnSearchBtnClick);
    connect(ui.m_pSearchPic, &VNSearchPicWidget::addPicFinish, this, &VNFaceID::stopWaitForDialg);
    connect(ui.m_pSearchPic, &VNSearchPicWidget::picClickReq, this, &VNFaceID::picClickRsp);
    connect(ui.m_pSearchPic, &VNSearchPicWidget::quickCompareReq, this, &VNFaceID::QuickCompareRsp);
    connect(ui.m_pSearchPic, &VNSearchPicWidget::picSelReq, this, &VNFaceID::onSearchPicSelected);
    connect(ui.m_pComparePic, &VNComparePicWidget::addPicFinish, this, &VNFaceID::onComparePicsAdded);
    connect(ui.m_pComparePic, &VNComparePicWidget::picSelReq, this, &VNFaceID::setSelAllChkBoxStatus);
    for (SSToolButton* button : {ui.m_pBtnFirst, ui.m_pBtnPrev, ui.m_pBtnNext, ui.m_pBtnLast}) {
        connect(button, &QToolButton::clicked, this, &VNFaceID::OnPageBtnClick);
    }
    connect(ui.m_pBtnAdd, &QToolButton::clicked, this, &VNFaceID::OnAddBtnClick);
    connect(ui.m_pBtnDel, &QToolButton::clicked, this, &VNFaceID::OnDelBtnClick);
    connect(ui.m_pChkAll, &QCheckBox::clicked, this, [this](bool checked) { m_pUi->m_pComparePic->setAllPicChkStates(checked); });
    // clicked is emitted for the user's action but not for setCheckState(), so when
    // onSearchPicSelected() makes the box follow the selection, this does not run and overwrite
    // the single choices.
    connect(ui.m_pChkAllEx, &QCheckBox::clicked, this, [this](bool checked) {
        m_pUi->m_pSearchPic->setAllPicChkStates(checked);
        if (m_pUi->m_pComparePic->picCount() > 0) {
            m_pUi->m_pBtnDel->setEnabled(true);
        }
    });
    connect(m_pWaitTimer, &QTimer::timeout, this, &VNFaceID::stopWaitForDialg);
    connect(ui.m_pVideo, &VNFacePlaybackWidget::OnFullScreenReq, this, &VNFaceID::OnFullScreenRsp);
    connect(ui.m_pBtnSearchHV, &QPushButton::clicked, this, &VNFaceID::OnHVSearchBtnClick);
    connect(ui.m_pBtnMCompare, &QPushButton::clicked, this, &VNFaceID::OnMCompareBtnClick);
    // Slider and field follow each other, so each handler blocks the other's signals while
    // writing. Without that, typing would be answered by a rewrite of the field: clearing it gives
    // 0, which the slider bounds to its minimum, and that number would jump into the field under
    // the cursor.
    connect(ui.m_pSliderSimilarity, &QSlider::valueChanged, this, [this](int value) {
        const QSignalBlocker block(m_pUi->m_pEditSimilarity);
        m_pUi->m_pEditSimilarity->setText(QString::number(value));
    });
    connect(ui.m_pEditSimilarity, &QLineEdit::textChanged, this, [this](const QString& value) {
        const QSignalBlocker block(m_pUi->m_pSliderSimilarity);
        m_pUi->m_pSliderSimilarity->setValue(value.toInt());
    });
    // Queued: a tab closes while its own signal runs; its button goes once control is back.
    connect(this, &VNFaceID::removeDevBtn, this, [](QWidget* button) {
        if (button != nullptr) {
            button->setParent(nullptr);
            button->deleteLater();
        }
    }, Qt::QueuedConnection);
    connect(ui.m_pBtnBackup, &QToolButton::clicked, this, &VNFaceID::onExport);
    connect(ui.m_pComparePic, &VNComparePicWidget::uploadPicReq, this,
            [this](QJsonObject record) { m_pCompare->uploadAgain(record); });
    connect(ui.m_pComparePic, &VNComparePicWidget::updataCurPicStatus, this, &VNFaceID::onComparePicStatus);
    if (m_pTreeModel != nullptr) {
        connect(m_pTreeModel, &vnTreeModel::delDevByIDSig, this, &VNFaceID::delDevByIDSlot);
    }
    connect(ui.m_pSortComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &VNFaceID::OnSortComboBoxChanged);
}

// Switches the page between face mode and human/vehicle mode. m_bFaceSearch is set first because
// setCurrentDevice() at the end reaches connectEngine(), which reads it to choose the signals. The
// tree and engine connections of an earlier call are removed before new ones are made, so a
// repeated call does not answer each signal twice.
void VNFaceID::setFaceSearch(bool face)
{
    Ui_VNFaceID& ui = *m_pUi;
    m_bFaceSearch = face;
    if (!face) {
        ui.m_pBtnMCompare->hide();
    }
    const int page = face ? kFacePage : kHumanPage;
    ui.stackedWidget->setCurrentIndex(page);
    ui.m_pInfoStacked->setCurrentIndex(page);
    ui.m_pSearchPic->setFaceSearch(face);
    QAbstractItemDelegate* previous = ui.m_pGrpTree->itemDelegate();
    if (face) {
        ui.m_pGrpTree->setItemDelegate(new VNFaceIDModelDelege(ui.m_pGrpTree));
    } else {
        ui.m_pGrpTree->setItemDelegate(new VNHVObjectModelDelege(ui.m_pGrpTree));
    }
    // A view does not own the delegate it is given, so the replaced one must be deleted here. Only
    // a delegate parented to this tree is removed; one belonging to anything else is left alone.
    if (previous != nullptr && previous->parent() == ui.m_pGrpTree) {
        previous->deleteLater();
    }
    if (m_pTreeModel != nullptr) {
        disconnect(m_pTreeModel, &vnTreeModel::createFaceDevBtnReq, this, &VNFaceID::createFaceDevBtnRsp);
        disconnect(m_pTreeModel, &vnTreeModel::createHVObjDevBtnReq, this, &VNFaceID::createFaceDevBtnRsp);
        if (face) {
            connect(m_pTreeModel, &vnTreeModel::createFaceDevBtnReq, this, &VNFaceID::createFaceDevBtnRsp);
        } else {
            connect(m_pTreeModel, &vnTreeModel::createHVObjDevBtnReq, this, &VNFaceID::createFaceDevBtnRsp);
        }
    }
    if (!face) {
        ui.verticalLayout_left->setStretch(0, 1);
    }
    // The mode decides which of the current device's signals feed the page.
    setCurrentDevice(m_pCurDev);
}

void VNFaceID::setBtnEnable(bool enable)
{
    Ui_VNFaceID& ui = *m_pUi;
    for (QWidget* control : {static_cast<QWidget*>(ui.m_pBtnSearch), static_cast<QWidget*>(ui.m_pBtnSearchHV),
                             static_cast<QWidget*>(ui.m_pBtnAdd), static_cast<QWidget*>(ui.m_pBtnFirst), static_cast<QWidget*>(ui.m_pBtnLast),
                             static_cast<QWidget*>(ui.m_pBtnNext), static_cast<QWidget*>(ui.m_pBtnPrev)}) {
        control->setEnabled(enable);
    }
}

void VNFaceID::setWaitGuardMs(int ms)
{
    m_nWaitGuardMs = ms;
}

QList<VNFaceDevBtn*> VNFaceID::tabs() const
{
    QList<VNFaceDevBtn*> out;
    QHBoxLayout* row = m_pUi->m_pDevBtnHBox;
    for (int i = 0; i < row->count(); ++i) {
        if (auto* button = qobject_cast<VNFaceDevBtn*>(row->itemAt(i)->widget())) {
            out.append(button);
        }
    }
    return out;
}

// ---- the current device and its face request object ----

FaceOperateObj* VNFaceID::engineOf(DeviceIteminfo* device) const
{
    return device != nullptr ? device->m_faceOperate : nullptr;
}

FaceOperateObj* VNFaceID::currentEngine() const
{
    return engineOf(m_pCurDev);
}

// Connects the answers of one engine for the current mode. An earlier connection is removed first,
// so each answer arrives once even if the same engine is connected again. The count signals of
// both modes end in updatePageCountRsp(), while the page pictures have a slot for each mode.
void VNFaceID::connectEngine(FaceOperateObj* engine)
{
    if (engine == nullptr) {
        return;
    }
    disconnectEngine(engine);
    if (m_bFaceSearch) {
        connect(engine, &FaceOperateObj::updatePageCountReq, this, &VNFaceID::updatePageCountRsp);
        connect(engine, &FaceOperateObj::updatePicForPageReq, this, &VNFaceID::updatePicForPageRsp);
        connect(engine, &FaceOperateObj::addComparePicFinish, this, &VNFaceID::OnAddComparePicFinish);
        connect(engine, &FaceOperateObj::addComparePicFinishEx, this, &VNFaceID::OnAddComparePicFinishEx);
    } else {
        connect(engine, &FaceOperateObj::updateHVPageCountReq, this, &VNFaceID::updatePageCountRsp);
        connect(engine, &FaceOperateObj::updateHVPicForPageReq, this, &VNFaceID::updateHVPicForPageRsp);
    }
    m_pConnectedEngine = engine;
}

// Takes off the signals of both modes regardless of m_bFaceSearch, because setFaceSearch() has
// already changed that flag when the old connections are removed. Disconnecting a signal that was
// not connected does nothing.
void VNFaceID::disconnectEngine(FaceOperateObj* engine)
{
    if (engine == nullptr) {
        return;
    }
    disconnect(engine, &FaceOperateObj::updatePageCountReq, this, &VNFaceID::updatePageCountRsp);
    disconnect(engine, &FaceOperateObj::updatePicForPageReq, this, &VNFaceID::updatePicForPageRsp);
    disconnect(engine, &FaceOperateObj::addComparePicFinish, this, &VNFaceID::OnAddComparePicFinish);
    disconnect(engine, &FaceOperateObj::addComparePicFinishEx, this, &VNFaceID::OnAddComparePicFinishEx);
    disconnect(engine, &FaceOperateObj::updateHVPageCountReq, this, &VNFaceID::updatePageCountRsp);
    disconnect(engine, &FaceOperateObj::updateHVPicForPageReq, this, &VNFaceID::updateHVPicForPageRsp);
}

// The old engine is released before the new one is connected, so one engine at most feeds the
// page. For null, engineOf() yields null, connectEngine() returns at once and m_pConnectedEngine
// stays null; later page requests then stop at their engine check.
void VNFaceID::setCurrentDevice(DeviceIteminfo* device)
{
    disconnectEngine(m_pConnectedEngine);
    m_pConnectedEngine = nullptr;
    m_pCurDev = device;
    connectEngine(engineOf(device));
}

bool VNFaceID::isPlaying() const
{
    return m_pUi->m_pVideo->m_bPlaying;
}

void VNFaceID::resetPlayback()
{
    m_pUi->m_pVideo->setPlaybackParam(nullptr, QDateTime(), QByteArray());
}

void VNFaceID::clearDetailPanes()
{
    Ui_VNFaceID& ui = *m_pUi;
    resetPlayback();
    ui.m_pHVPicWidget->setPicture(QByteArray());
    ui.m_pFacePicWidget->setPicture(QByteArray());
    for (QLineEdit* edit : {ui.m_pEditCh, ui.m_pEditStart, ui.m_pEditID, ui.m_pEditType, ui.m_pEditDevName,
                            ui.m_pEditChEx, ui.m_pEditStartEx, ui.m_pEditSimi, ui.m_pEditDevNameEx}) {
        edit->clear();
    }
}

void VNFaceID::clearResults()
{
    // An empty fill is the grid's way to be emptied.
    if (m_pUi->stackedWidget->currentIndex() == kHumanPage) {
        m_pUi->m_pSearchPic->AddHVPicWidget({});
    } else {
        m_pUi->m_pSearchPic->AddPicWidget({});
    }
}

// ---- paging and sorting ----

void VNFaceID::updatePageCountRsp(int total)
{
    const int count = std::max(total, 0);
    m_nPageCount = facePaging::pageCount(count, kPageSize);
    m_pUi->m_pLabPage->setText(QStringLiteral("/%1").arg(m_nPageCount));
    m_nCurPage = count != 0 ? 0 : -1;
    m_pUi->m_pEditPage->setText(count != 0 ? QStringLiteral("1") : QStringLiteral("0"));
}

// Asks the current engine for one page, counted from zero. The order is written to the engine on
// each request, since every device has its own engine and one whose tab was just opened may still
// hold another order. The pictures come back through updatePicForPageRsp() or
// updateHVPicForPageRsp().
void VNFaceID::requestPage(int page)
{
    FaceOperateObj* engine = currentEngine();
    if (engine == nullptr) {
        return;
    }
    const bool human = m_pUi->stackedWidget->currentIndex() == kHumanPage;
    const int order = m_pUi->m_pSortComboBox->currentIndex();
    // A typed page number far past the end must not overflow the start.
    const int start = facePaging::pageOffset(page, kPageSize);
    bool sent = false;
    if (human) {
        engine->m_objectSortOrder = order;
        sent = engine->getHVPicForPage(start);
    } else {
        engine->m_faceSortOrder = order;
        sent = engine->getPicForPage(start);
    }
    // A wait is opened only if the engine reports the request as sent, as otherwise no answer
    // would end it, and only if none is open already.
    if (sent && m_pWaitDlg.isNull()) {
        startWaitForDialg(nullptr);
    }
}

void VNFaceID::OnPageBtnClick()
{
    if (isPlaying()) {
        toast(text(kStopPlaybackTextId));
        return;
    }
    Ui_VNFaceID& ui = *m_pUi;
    // The clicked button is known only from sender(), so this slot must be run by a button's
    // signal. On a negative result the current page stays and nothing is cleared or requested.
    const int page = facePaging::pageAfterClick(sender(), ui.m_pBtnFirst, ui.m_pBtnLast, ui.m_pBtnPrev,
                                                ui.m_pBtnNext, m_nCurPage, m_nPageCount);
    if (page < 0) {
        return;
    }
    m_nCurPage = page;
    ui.m_pEditPage->setText(QString::number(m_nCurPage + 1));
    clearDetailPanes();
    requestPage(m_nCurPage);
}

// An Enter key that no child has consumed means going to the typed page; other keys take the
// normal route. The field counts from one and m_nCurPage from zero, so typing 3 requests page 2.
void VNFaceID::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        QFrame::keyPressEvent(event);
        return;
    }
    if (m_nPageCount == 0) {
        return;
    }
    if (isPlaying()) {
        toast(text(kStopPlaybackTextId));
        return;
    }
    const int n = m_pUi->m_pEditPage->text().toInt();
    if (n <= 0) {
        toast(text(kNoPageNumberTextId));
        return;
    }
    event->accept();
    m_nCurPage = n - 1;
    clearDetailPanes();
    requestPage(m_nCurPage);
}

bool VNFaceID::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pUi->m_pEditSimilarity && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            m_pUi->m_pSliderSimilarity->setValue(m_pUi->m_pEditSimilarity->text().toInt());
            // Returning true keeps Enter from travelling on to keyPressEvent(), which would take
            // it as a page change.
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void VNFaceID::OnSortComboBoxChanged(int index)
{
    // The order is stored even when the page cannot be requested now, so that the engine has it
    // for later requests. During playback the pictures on show keep their old order.
    if (FaceOperateObj* engine = currentEngine()) {
        if (m_pUi->stackedWidget->currentIndex() == kHumanPage) {
            engine->m_objectSortOrder = index;
        } else {
            engine->m_faceSortOrder = index;
        }
    }
    if (m_nPageCount == 0) {
        return;
    }
    if (isPlaying()) {
        toast(text(kStopPlaybackToSortTextId));
        return;
    }
    if (m_pUi->m_pEditPage->text().toInt() == 0) {
        toast(text(kNoPageNumberTextId));
        return;
    }
    requestPage(m_nCurPage);
}

// Sorts by exchanging pairs: each position i is compared with all later ones. Ascending, the times
// 30, 10, 20 become 10, 30, 20 at i = 0 and 10, 20, 30 at i = 1. The times are read once into a
// parallel list, which must be swapped together with the records. An index other than 0 or 1, such
// as -1 from a box with no choice, leaves the order as received.
void VNFaceID::FacePicSortByTime(QList<QJsonObject>& list, int order)
{
    if (order != kSortAscending && order != kSortDescending) {
        return;
    }
    QList<quint32> times;
    times.reserve(list.size());
    for (const QJsonObject& record : qAsConst(list)) {
        times.append(quint32(int64Of(record.value(key(FaceMsg::kStartTime)))));
    }
    for (int i = 0; i < list.size(); ++i) {
        for (int j = i + 1; j < list.size(); ++j) {
            const bool swap = order == kSortAscending ? times.at(i) > times.at(j) : times.at(i) < times.at(j);
            if (swap) {
                list.swapItemsAt(i, j);
                times.swapItemsAt(i, j);
            }
        }
    }
}

void VNFaceID::updatePicForPageRsp()
{
    FaceOperateObj* engine = currentEngine();
    if (engine == nullptr) {
        return;
    }
    // Sorting works on a copy, so the engine's own page list keeps the order it arrived in.
    QList<QJsonObject> page = engine->m_pageFaces;
    FacePicSortByTime(page, m_pUi->m_pSortComboBox->currentIndex());
    m_pUi->m_pSearchPic->AddPicWidget(page);
}

void VNFaceID::updateHVPicForPageRsp()
{
    FaceOperateObj* engine = currentEngine();
    if (engine == nullptr) {
        return;
    }
    QList<QJsonObject> page = engine->m_pageObjects;
    FacePicSortByTime(page, m_pUi->m_pSortComboBox->currentIndex());
    m_pUi->m_pSearchPic->AddHVPicWidget(page);
}

// ---- waiting ----

void VNFaceID::startWaitForDialg(QWidget* parent)
{
    faceWait::start(m_pWaitDlg, parent, m_pWaitTimer, m_nWaitGuardMs);
}

// Ends a wait from either side: the grid has its pictures, or the guard timer has run out. Without
// an open dialog it returns early, so late or repeated reports change nothing, and the compare
// button stays as it is.
void VNFaceID::stopWaitForDialg()
{
    if (m_pWaitDlg.isNull()) {
        return;
    }
    m_pUi->m_pBtnMCompare->setEnabled(false);
    m_pWaitTimer->stop();
    endWait();
}

void VNFaceID::endWait()
{
    faceWait::end(m_pWaitDlg);
}

// ---- searches ----

QList<DeviceIteminfo*> VNFaceID::devicesOf(const QList<vnChannelData*>& channels)
{
    // Each device appears once, in the order of its first channel: channels of A, B, A give A, B.
    // Null channels and channels without a device are passed over.
    QList<DeviceIteminfo*> devices;
    for (vnChannelData* channel : channels) {
        DeviceIteminfo* device = channel != nullptr ? channel->getDevice() : nullptr;
        if (device != nullptr && !devices.contains(device)) {
            devices.append(device);
        }
    }
    return devices;
}

QJsonObject VNFaceID::searchData(const QList<vnChannelData*>& channels, DeviceIteminfo* device) const
{
    const QString format = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    // The channel list covers everything ticked in the tree, so it is narrowed here to this
    // device's own numbers. The period is sent as the plain text of the two date fields, with no
    // time zone; untouched, they span the day the page was opened.
    QJsonArray numbers;
    for (vnChannelData* channel : channels) {
        if (channel != nullptr && channel->getDevice() == device) {
            numbers.append(qint64(channel->m_nChannelNo));
        }
    }
    return QJsonObject{{key(FaceMsg::kMsgId), key(FaceMsg::kTagVms)},
                       {key(FaceMsg::kStartTime), m_pUi->m_pDateStart->dateTime().toString(format)},
                       {key(FaceMsg::kEndTime), m_pUi->m_pDateEnd->dateTime().toString(format)},
                       {key(FaceMsg::kChn), numbers},
                       {key(FaceMsg::kEngine), 0}};
}

// All three must hold: a parameter handle, a non-null m_dev and a last link status of success. The
// device itself must not be null; sendToDevice() calls this only after engineOf() has returned an
// engine, which it does only for a real device.
bool VNFaceID::faceSessionOpen(const DeviceIteminfo* device)
{
    return device->m_faceParamHandle != nullptr && device->m_dev != nullptr &&
           device->m_faceLinkStatus.value(QStringLiteral("status")).toString() == QLatin1String("success");
}

void VNFaceID::handOver(FaceOperateObj* engine, const QJsonObject& request, DeviceIteminfo* device,
                        const QList<QJsonObject>& uploads)
{
    // The uploads are queued before the request is passed on, so that the engine already holds
    // them when it handles the request.
    engine->m_uploadComparePics.append(uploads);
    engine->OnOperateRsp(request, device);
}

// Sends now if the face session is open, else parks the request under the device's id for
// onFaceLinkStatus(). Sending directly removes a parked request, which would otherwise go out
// after the newer one. A device without an engine is skipped without a message.
void VNFaceID::sendToDevice(const QJsonObject& request, DeviceIteminfo* device, const QList<QJsonObject>& uploads)
{
    FaceOperateObj* engine = engineOf(device);
    if (engine == nullptr) {
        return;
    }
    if (faceSessionOpen(device)) {
        m_pending.remove(device->ID);
        handOver(engine, request, device, uploads);
        return;
    }
    // The session drops what is sent before it opens, without a word: the request waits for
    // the session's report (the page's wait guard ends a wait that it never gets).
    m_pending.insert(device->ID, PendingRequest{device, request, uploads});
    // The connection stays in place after the first report, and a device may have to wait several
    // times; UniqueConnection keeps it from being made twice.
    connect(device, &DeviceIteminfo::faceLinkStatus, this, &VNFaceID::onFaceLinkStatus, Qt::UniqueConnection);
}

void VNFaceID::onFaceLinkStatus(QJsonObject status)
{
    auto* device = qobject_cast<DeviceIteminfo*>(sender());
    if (device == nullptr || status.value(QStringLiteral("status")).toString() != QLatin1String("success")) {
        return;
    }
    // The stored pointer is compared as well as the id, so that a request parked for another
    // object with the same id is not sent to this one.
    const auto it = m_pending.find(device->ID);
    if (it == m_pending.end() || it->device != device) {
        return;
    }
    const PendingRequest pending = *it;
    m_pending.erase(it);
    if (FaceOperateObj* engine = engineOf(device)) {
        handOver(engine, pending.request, device, pending.uploads);
    }
}

void VNFaceID::OnSearchBtnClick()
{
    if (isPlaying()) {
        toast(text(kStopPlaybackTextId));
        return;
    }
    QList<QJsonObject> selected;
    m_pUi->m_pComparePic->getSelPic(selected, true);
    if (selected.isEmpty()) {
        OnSearchReq();
    } else {
        OnCompareReq(selected, false);
    }
}

void VNFaceID::OnSearchReq()
{
    resetPlayback();
    FaceOperateObj::s_SearchType = 0;
    FaceOperateObj::s_EngineType = 0;
    const QList<vnChannelData*> channels =
        m_pTreeModel != nullptr ? m_pTreeModel->getFaceCheckLs() : QList<vnChannelData*>();
    if (channels.isEmpty()) {
        toast(text(kNoChannelTextId));
        return;
    }
    // One request per device, each carrying only that device's channels. Two ticked channels on A
    // and one on B yield two requests, but a single wait after the loop.
    for (DeviceIteminfo* device : devicesOf(channels)) {
        QJsonObject data = searchData(channels, device);
        data.insert(key(FaceMsg::kSimilarity), -1);
        data.insert(key(FaceMsg::kWithRecord), 1);
        data.insert(key(FaceMsg::kCompareCount), 0);
        sendToDevice(message(FaceMsg::kSearchSnapedFaces, data), device);
    }
    startWaitForDialg(nullptr);
}

void VNFaceID::OnHVSearchBtnClick()
{
    if (isPlaying()) {
        toast(text(kStopPlaybackTextId));
        return;
    }
    Ui_VNFaceID& ui = *m_pUi;
    resetPlayback();
    ui.m_pHVPicWidget->setPicture(QByteArray());
    for (QLineEdit* edit : {ui.m_pEditCh, ui.m_pEditStart, ui.m_pEditID, ui.m_pEditType, ui.m_pEditDevName}) {
        edit->clear();
    }
    ui.m_pFacePicWidget->setPicture(QByteArray());
    for (QLineEdit* edit : {ui.m_pEditChEx, ui.m_pEditStartEx, ui.m_pEditSimi, ui.m_pEditDevNameEx}) {
        edit->clear();
    }
    FaceOperateObj::s_EngineType = 0;
    const QList<vnChannelData*> channels =
        m_pTreeModel != nullptr ? m_pTreeModel->getHVCheckLs() : QList<vnChannelData*>();
    if (channels.isEmpty()) {
        toast(text(kNoChannelTextId));
        return;
    }
    // The array lists the kinds to search: [1, 2] with both boxes ticked, [2] with just vehicles.
    // With neither ticked no request is sent, though by then the detail panes are already cleared.
    QJsonArray types;
    if (ui.m_pChkHuman->isChecked()) {
        types.append(kHumanType);
    }
    if (ui.m_pChkVehicle->isChecked()) {
        types.append(kVehicleType);
    }
    if (types.isEmpty()) {
        toast(QString::fromLatin1(kChooseTypeText));
        return;
    }
    for (DeviceIteminfo* device : devicesOf(channels)) {
        QJsonObject data = searchData(channels, device);
        data.insert(key(FaceMsg::kType), types);
        sendToDevice(message(FaceMsg::kSearchSnapedObjects, data), device);
    }
    startWaitForDialg(nullptr);
}

// Fills the detail pane for the clicked picture from the engine's record: the face page has its
// own fields, and the other page uses the human/vehicle fields below. It is refused during
// playback, since the player is given a new channel, time and picture here.
void VNFaceID::picClickRsp(qlonglong id)
{
    if (isPlaying()) {
        toast(text(kStopPlaybackTextId));
        return;
    }
    FaceOperateObj* engine = currentEngine();
    if (engine == nullptr) {
        return;
    }
    Ui_VNFaceID& ui = *m_pUi;
    const QString deviceName = m_pCurDev->Name;
    if (ui.stackedWidget->currentIndex() == kFacePage) {
        const QJsonObject record = engine->getJsonObjForID(id);
        // Remembered for OnFullScreenRsp(), which looks the record up again by this id.
        m_nShowPicId = id;
        const QByteArray scene = base64Of(record, kBackground);
        vnChannelData* channel = engine->getChByPicID(id, 0);
        const QDateTime time = timeOf(record);
        ui.m_pVideo->setPlaybackParam(channel, time, scene);
        ui.m_pEditChEx->setText(channelText(record));
        ui.m_pEditStartEx->setText(timeText(time));
        ui.m_pEditDevNameEx->setText(deviceName);
        const double similarity = record.value(key(FaceMsg::kSimilarity)).toDouble();
        ui.m_pEditSimi->setText(QStringLiteral("%1%").arg(QString::number(similarity, 'g', 6)));
        ui.m_pFacePicWidget->setPicture(base64Of(record, FaceMsg::kFaceImage));
        return;
    }
    const QJsonObject record = engine->getHVJsonObjForID(id);
    m_nShowPicId = id;
    const QByteArray scene = base64Of(record, kBackground);
    ui.m_pHVPicWidget->setPicture(scene);
    ui.m_pEditCh->setText(channelText(record));
    const QDateTime time = timeOf(record);
    vnChannelData* channel = engine->getChByPicID(id, 1);
    ui.m_pVideo->setPlaybackParam(channel, time, scene);
    ui.m_pEditStart->setText(timeText(time));
    ui.m_pEditID->setText(QString::number(int64Of(record.value(key(kSnapId)))));
    const bool human = int64Of(record.value(key(FaceMsg::kType))) == kHumanType;
    ui.m_pEditType->setText(QString::fromLatin1(human ? kHumanText : kVehicleText));
    ui.m_pEditDevName->setText(deviceName);
}

// ---- comparison, beside the page ----

void VNFaceID::QuickCompareRsp(qlonglong id)
{
    m_pCompare->quickCompare(id);
}

void VNFaceID::OnAddBtnClick()
{
    m_pCompare->addPictures();
}

void VNFaceID::OnDelBtnClick()
{
    m_pCompare->deleteSelected();
}

void VNFaceID::OnMCompareBtnClick()
{
    m_pCompare->manualCompare();
}

void VNFaceID::setSelAllChkBoxStatus(int)
{
    m_pCompare->selectionChanged();
}

void VNFaceID::OnAddComparePicFinish(int)
{
    // Which engine acknowledged is known only through sender(), so it must be read here, while
    // that engine's signal is running.
    m_pCompare->acknowledged(sender());
}

void VNFaceID::OnAddComparePicFinishEx()
{
    m_pCompare->acknowledgedManual(sender());
}

void VNFaceID::OnCompareReq(QList<QJsonObject> pictures, bool)
{
    m_pCompare->search(pictures);
}

void VNFaceID::selPicByLocal(QList<QJsonObject>& records)
{
    m_pCompare->selectLocal(records);
}

bool VNFaceID::selPicByDevCapture(QList<QJsonObject>& records, DeviceIteminfo* device)
{
    return m_pCompare->selectFromDevice(records, device);
}

void VNFaceID::OnFillComparePicJson(QList<QJsonObject> records, QList<DeviceIteminfo*> devices, bool wait, QString msgId)
{
    m_pCompare->upload(records, devices, wait, msgId);
}

void VNFaceID::DelFaceByMD5(QList<QJsonObject> removed)
{
    m_pCompare->removeFromList(removed);
}

// ---- handlers of the form's widgets ----

void VNFaceID::onSearchPicSelected()
{
    m_pUi->m_pBtnMCompare->setEnabled(true);
    QList<QJsonObject> selected;
    m_pUi->m_pSearchPic->getSelPic(selected);
    // The box mirrors the selection: of 12 pictures, none ticked leaves it clear, 5 show it half
    // set and 12 set it. The empty case is tested first, so an empty grid, where both counts are
    // 0, does not come out as fully selected.
    Qt::CheckState state = Qt::PartiallyChecked;
    if (selected.isEmpty()) {
        state = Qt::Unchecked;
    } else if (selected.size() == m_pUi->m_pSearchPic->picCount()) {
        state = Qt::Checked;
    }
    m_pUi->m_pChkAllEx->setCheckState(state);
}

void VNFaceID::onComparePicsAdded()
{
    if (m_pUi->m_pChkAll->checkState() != Qt::Unchecked && m_pUi->m_pComparePic->picCount() > 0) {
        m_pUi->m_pBtnDel->setEnabled(true);
    }
    stopWaitForDialg();
}

void VNFaceID::onExport()
{
    QList<QJsonObject> selected;
    m_pUi->m_pSearchPic->getSelPic(selected);
    if (selected.isEmpty()) {
        toast(text(kNoPictureChosenTextId));
        return;
    }
    auto* dialog = new VNExportFacePicDlg(selected, nullptr);
    dialog->m_bFacePic = m_bFaceSearch;
    auto* frame = new Dialog_Base(dialog, QString(), window(), true, 0);
    frame->exec();
    delete frame;
}

void VNFaceID::onComparePicStatus(QJsonObject record)
{
    m_pCompare->pictureStatus(record);
}

// ---- full screen ----

void VNFaceID::OnFullScreenRsp()
{
    // The count goes up before the recording search starts, so a second request is refused during
    // the search as well as while the window is open.
    if (m_nFullScreenCount > 0) {
        toast(text(kStopPlaybackTextId));
        return;
    }
    FaceOperateObj* engine = currentEngine();
    if (engine == nullptr) {
        return;
    }
    const bool human = m_pUi->stackedWidget->currentIndex() == kHumanPage;
    const QJsonObject record = human ? engine->getHVJsonObjForID(m_nShowPicId) : engine->getJsonObjForID(m_nShowPicId);
    vnChannelData* channel = engine->getChByPicID(m_nShowPicId, human ? 1 : 0);
    auto* window = new Widget_Playback_Fisheye(nullptr, 1);
    window->setFixedSize(kFullScreenWidth, kFullScreenHeight);
    ++m_nFullScreenCount;
    connect(window, &Widget_Playback_Fisheye::getRecSuccess, this,
            [this, window](bool found) { onFullScreenAnswer(window, found); });
    window->searchRecFile(channel, 0, timeOf(record));
}

void VNFaceID::onFullScreenAnswer(Widget_Playback_Fisheye* window, bool found)
{
    // Taken off first, so a further answer from the same window cannot open a second frame or
    // lower the count twice.
    window->disconnect(this);
    if (!found) {
        --m_nFullScreenCount;
        window->deleteLater();
        return;
    }
    window->SetDisableLayout();
    // exec() runs its own event loop, in which this page may be deleted. After it, only local
    // variables may be used until self has been checked.
    QPointer<VNFaceID> self(this);
    auto* frame = new Dialog_Base(window, text(kFullScreenTitleTextId), this->window(), true, 0);
    frame->show();
    frame->activateWindow();
    frame->raise();
    frame->exec();
    // The window's own signal is still running: the frame, and the window with it, go later.
    frame->deleteLater();
    if (self) {
        --m_nFullScreenCount;
    }
}

// ---- device tabs ----

void VNFaceID::createFaceDevBtnRsp(bool bFaceID)
{
    if (m_pTreeModel == nullptr) {
        return;
    }
    createDevBtn(devicesOf(bFaceID ? m_pTreeModel->getFaceCheckLs() : m_pTreeModel->getHVCheckLs()));
}

// Rebuilds the tab row for a new device list. All old buttons go, but in two ways: a device that
// is also in the new list just loses its button and keeps its waiting request, while the others
// close through closeTabRespond(). New buttons then follow the list's order and start with saved
// page 0, and the first device becomes current without a page being requested. Null entries are
// skipped.
void VNFaceID::createDevBtn(QList<DeviceIteminfo*> devices)
{
    QHBoxLayout* row = m_pUi->m_pDevBtnHBox;
    const QList<VNFaceDevBtn*> existing = m_tabMap.keys();
    // The first device of the new list becomes current below: closing tabs here switches to
    // no neighbour.
    m_bRebuilding = true;
    for (VNFaceDevBtn* button : existing) {
        if (!m_tabMap.contains(button)) {
            continue;
        }
        DeviceIteminfo* device = m_tabMap.value(button).device;
        bool kept = false;
        for (DeviceIteminfo* candidate : qAsConst(devices)) {
            kept = kept || (candidate != nullptr && device != nullptr && candidate->ID == device->ID);
        }
        if (kept) {
            row->removeWidget(button);
            button->hide();
            m_tabMap.remove(button);
            button->setParent(nullptr);
            button->deleteLater();
        } else {
            closeTabRespond(button, false);
        }
    }
    m_tabMap.clear();
    m_bRebuilding = false;

    bool first = true;
    for (DeviceIteminfo* device : qAsConst(devices)) {
        if (device == nullptr) {
            continue;
        }
        auto* button = new VNFaceDevBtn(this);
        button->setName(device->Name);
        button->setObjectName(QStringLiteral("faceDevBtn"));
        m_tabMap.insert(button, TabRecord{device, 0});
        // The row's last four items stay to the right of the tabs. With two tabs the count is 6,
        // so the third goes to index 2. The offset in closeTabRespond() depends on this number.
        row->insertWidget(std::max(row->count() - 4, 0), button);
        connect(button, &VNFaceDevBtn::btnClicked, this, &VNFaceID::onTabClicked);
        connect(button, &VNFaceDevBtn::closeTabReq, this, [this, button] { closeTabRespond(button, true); });
        // The button itself is the receiver, so the connection ends with it, and it gets the
        // counts of its own device even while another tab is current.
        if (FaceOperateObj* engine = engineOf(device)) {
            if (m_bFaceSearch) {
                connect(engine, &FaceOperateObj::updatePageCountReq, button, &VNFaceDevBtn::updateBtnName);
            } else {
                connect(engine, &FaceOperateObj::updateHVPageCountReq, button, &VNFaceDevBtn::updateBtnName);
            }
        }
        if (first) {
            first = false;
            setCurrentDevice(device);
            button->setSelectedEx(true);
        }
    }
    setBtnEnable(!m_tabMap.isEmpty());
    if (m_bFaceSearch) {
        m_pCompare->uploadMissing(devices);
    }
}

void VNFaceID::onTabClicked()
{
    // A click on the tab already shown is ignored. During playback the switch is refused before
    // any tab changes its mark, so the marked tab and the current device stay in step.
    auto* button = qobject_cast<VNFaceDevBtn*>(sender());
    if (button == nullptr || !m_tabMap.contains(button) || button->selectedEx()) {
        return;
    }
    if (isPlaying()) {
        toast(text(kStopPlaybackTextId));
        return;
    }
    for (auto it = m_tabMap.constBegin(); it != m_tabMap.constEnd(); ++it) {
        it.key()->setSelectedEx(it.key() == button);
    }
    onSwitchDevBtn(button);
}

// Shows another device from the records its engine already holds, with no new search. A device
// without an engine leaves the grid empty.
void VNFaceID::onSwitchDevBtn(VNFaceDevBtn* button)
{
    if (button == nullptr || !m_tabMap.contains(button)) {
        return;
    }
    Ui_VNFaceID& ui = *m_pUi;
    clearResults();
    resetPlayback();
    // The field still shows the old device's page, so it must be saved before setCurrentDevice()
    // changes the device and updatePageCountRsp() overwrites the field. A shown 3 is saved as 2
    // and comes back as 3 when its tab is chosen again; a shown 0 is saved as 0.
    const int shown = ui.m_pEditPage->text().toInt();
    for (auto it = m_tabMap.begin(); it != m_tabMap.end(); ++it) {
        if (it.value().device == m_pCurDev) {
            it.value().savedPage = shown > 0 ? shown - 1 : 0;
        }
    }
    setCurrentDevice(m_tabMap.value(button).device);
    FaceOperateObj* engine = currentEngine();
    if (engine == nullptr) {
        return;
    }
    ui.m_pComparePic->AddPicWidget(m_compareList, true);
    const bool human = ui.stackedWidget->currentIndex() == kHumanPage;
    const int total = human ? engine->m_snapedObjects.size() : engine->m_snapedFaces.size();
    updatePageCountRsp(total);
    // Emitted on the engine's behalf so that the tab's button, which listens to the same signal,
    // gets the count as well. As the page is connected too, updatePageCountRsp() runs a second
    // time and sets the index to the first page again, which is why the saved page is put back
    // only afterwards.
    if (m_bFaceSearch) {
        emit engine->updatePageCountReq(total);
    } else {
        emit engine->updateHVPageCountReq(total);
    }
    // Slots of the signal have just run, so the tab is looked up anew before its record is used.
    if (!m_tabMap.contains(button)) {
        return;
    }
    const int saved = m_tabMap.value(button).savedPage;
    if (total != 0) {
        m_nCurPage = saved;
    }
    ui.m_pEditPage->setText(total != 0 ? QString::number(saved + 1) : QStringLiteral("0"));
    requestPage(saved);
}

// Closes one tab and decides what the page shows next. With bupdataTree set, the device's group in
// the tree is updated too; createDevBtn() passes false while it rebuilds the row.
void VNFaceID::closeTabRespond(VNFaceDevBtn* button, bool bupdataTree)
{
    if (button == nullptr || !m_tabMap.contains(button)) {
        return;
    }
    Ui_VNFaceID& ui = *m_pUi;
    QHBoxLayout* row = ui.m_pDevBtnHBox;
    const int index = row->indexOf(button);
    VNFaceDevBtn* neighbour = nullptr;
    if (index >= 0) {
        // The tab to the right takes over, or the one to the left if this is the last tab. Four
        // other items end the row, so the last tab sits at count - 5: with three tabs the count is
        // 7, the last index 2 and the neighbour 1. A sole tab gives -1 and no neighbour. This must
        // be worked out before removeWidget() shifts the indexes.
        const int at = index == row->count() - 5 ? index - 1 : index + 1;
        if (at >= 0 && at < row->count()) {
            neighbour = qobject_cast<VNFaceDevBtn*>(row->itemAt(at)->widget());
        }
    }
    row->removeWidget(button);
    button->hide();
    const TabRecord record = m_tabMap.value(button);
    DeviceIteminfo* device = record.device;

    if (device != nullptr && device->Name == button->name()) {
        clearResults();
        if (isPlaying()) {
            ui.m_pVideo->OnStopBtnClick();
        }
        resetPlayback();
        ui.m_pFacePicWidget->setPicture(QByteArray());
        for (QLineEdit* edit : {ui.m_pEditChEx, ui.m_pEditStartEx, ui.m_pEditSimi, ui.m_pEditDevNameEx}) {
            edit->clear();
        }
    }
    if (bupdataTree && device != nullptr && m_pTreeModel != nullptr) {
        if (vnGroupData* group = m_pTreeModel->getGroupByGrpID(device->GroupID)) {
            m_pTreeModel->updateTreeForface(group, m_bFaceSearch);
            ui.m_pGrpTree->viewport()->update();
        }
    }
    const bool wasSelected = button->selectedEx();
    m_tabMap.remove(button);
    if (device != nullptr) {
        // A request still waiting for this device's session must not be sent once its tab is
        // closed.
        m_pending.remove(device->ID);
    }
    // No switch happens during a rebuild, when createDevBtn() sets the current device, or when a
    // tab other than the selected one is closed. By now the closed tab is out of the map, so
    // onSwitchDevBtn() saves no page for it.
    if (neighbour != nullptr && wasSelected && !m_bRebuilding && m_tabMap.contains(neighbour)) {
        neighbour->setSelectedEx(true);
        onSwitchDevBtn(neighbour);
    }
    if (!m_tabMap.isEmpty()) {
        setBtnEnable(true);
    } else {
        setBtnEnable(false);
        setCurrentDevice(nullptr);
        m_nPageCount = 0;
        ui.m_pChkAllEx->setCheckState(Qt::Unchecked);
        ui.m_pEditPage->setText(QStringLiteral("0"));
        ui.m_pLabPage->setText(QStringLiteral("/0"));
    }
    emit removeDevBtn(button);
}

void VNFaceID::delDevByIDSlot(qulonglong id)
{
    for (auto it = m_tabMap.constBegin(); it != m_tabMap.constEnd(); ++it) {
        const DeviceIteminfo* device = it.value().device;
        if (device != nullptr && device->ID == id) {
            // Closing runs through the button's own signal, the same route as a close asked for on
            // the tab. closeTabRespond() takes the entry out of the map, which makes the iterator
            // invalid, so the loop must end here.
            emit it.key()->closeTabReq();
            return;
        }
    }
}
