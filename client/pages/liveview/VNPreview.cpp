/*
 * Runs the live view page: it builds the form around one video grid and turns buttons, tree and
 * list actions and device answers into calls on that grid, its cells and their channels.
 * deviceLoginMode() picks one of two shapes: the channel list of a single logged-in device, or the
 * group tree with saved views and tours. Tour steps and double-clicked views both end in
 * showSavedView(). Light and siren settings are read first and answered later in customEvent(),
 * where m_bLightQuery decides whether the answer is shown or written back.
 */
#include "LazyIconEngine.h"
#include "VNPreview.h"
#include "ui_VNPreview.h"

#include "CheckCurrentPassword.h"
#include "DeviceIteminfo.h"
#include "Dialog_Base.h"
#include "QDevDataEvent.h"
#include "Widget_ConfirmBox.h"
#include "devBase.h"
#include "PreviewTree.h"
#include "IsDigtalChannel.h"
#include "MainViewStatus.h"
#include "MainWindow.h"
#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "PTZControlWidget.h"
#include "PreviewChannelAbilities.h"
#include "PreviewFaceButton.h"
#include "PreviewMap.h"
#include "PreviewPtz.h"
#include "PreviewVideo.h"
#include "PreviewVideoFrame.h"
#include "ResFun.h"
#include "VNAppSettings.h"
#include "VNCurUserRight.h"
#include "VNDevParamWrap.h"
#include "VNEquipmentModel.h"
#include "VNFaceAlarmReport.h"
#include "VNLog.h"
#include "VNPreviewModelDelege.h"
#include "VNVideoScreen.h"
#include "VNVideoScreenLayoutManager.h"
#include "VNVideoScreenLayoutMenu.h"
#include "VNWindBase.h"
#include "Widget_Popup.h"
#include "VideoControlBarManager.h"
#include "XmlLanguage.h"
#include "devBase.h"
#include "vnDevWrap.h"
#include "vnTreeModel.h"
#include "vnTreeItem.h"
#include "TourClock.h"
#include "VNCruisePlan.h"
#include "VNCruisePlans.h"
#include "VNView.h"
#include "previewtreelist.h"
#include "vnGroupData.h"
#include "vnTreeModelProxy.h"
#include "vngroupChTable.h"

#include <QAction>
#include <QButtonGroup>
#include <QFont>
#include <QHeaderView>
#include <QIntValidator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QPointer>
#include <QStackedWidget>
#include <iterator>
#include <QTimer>

// Shared by all live pages: the stream type set last by a stream button or by a new page's Init().
// 0 is main, 1 sub, 2 mobile.
int VNPreview::s_streamType = 1;
// Per plan ID, whether a page tours the plan. A tour's start and end change only entries that
// exist, so a plan whose entry was cleared does not come back through them.
QMap<qint64, bool> VNPreview::m_allCruiseStrategy;
bool VNPreview::s_bOpenDevTalk = false;

namespace {

constexpr int kSpriteSlice = 48;
constexpr int kSpritePlain = 6;
constexpr int kSpriteCheckable = 7;
constexpr int kRemotePlaybackPage = 1;
constexpr int kChannelOnline = 2;
constexpr int kLastPageNumber = 666666666;
constexpr int kTextNoPlanItem = 158;
constexpr int kTextNoPlanQuestion = 887;
constexpr int kTextNoPlanTitle = 312;
constexpr int kTextStopPlaybackFirst = 1298;
// Item data of the entry shown when the tour box has no plan. endTour() also stores it in
// m_nCruisePlanID.
constexpr qint64 kNoPlan = -1;

// Read once per page, in Init(), so a factory has to be installed before the page is built.
// Without one, or when it returns null, Init() uses a plain TourClock.
std::function<TourClock*(QObject*)>& tourClockFactory()
{
    static std::function<TourClock*(QObject*)> factory;
    return factory;
}

// Per plan id: how many live pages tour it now. The shared flag stays set while one does.
QMap<qint64, int>& touringPages()
{
    static QMap<qint64, int> pages;
    return pages;
}

bool deviceLoginMode()
{
    return Model_ServiceLocator::vn_nLoginType == 1;
}

VNAppSettings& settings()
{
    // Stands in while the service locator has no settings, so callers need no null test. It is
    // static because a reference to it is returned.
    static VNAppSettings fallback;
    VNAppSettings* s = Model_ServiceLocator::getSettings();
    return s != nullptr ? *s : fallback;
}

QString svgPicture(const QString& name)
{
    return ResFun::GetPngResUrlByName(name, true, QStringLiteral("svg"));
}

QIcon svgIcon(const char* name)
{
    return LazyIconEngine::fromFile(svgPicture(QString::fromLatin1(name)));
}

void toast(int textId)
{
    *Msg() << ToastKind::Failure << LoadStringFromID(textId);
}

// The non-null videos of a channel, in any grid.
QList<PreviewVideo*> videosOf(vnChannelData* ch)
{
    // The result is a list of its own, so callers can open or stop videos while they walk it,
    // whatever that does to the map.
    QList<PreviewVideo*> videos;
    if (ch == nullptr) {
        return videos;
    }
    for (PreviewVideo* video : PreviewMap::getPreviewVideo(ch)) {
        if (video != nullptr) {
            videos << video;
        }
    }
    return videos;
}

void hideBar(VNVideoScreen* grid)
{
    if (grid != nullptr && grid->m_pControlBarMng != nullptr) {
        grid->m_pControlBarMng->hideControlBar();
    }
}

} // namespace

VNPreview::VNPreview(QWidget* parent) : QFrame(parent)
{
    ui = new Ui::VNPreview;
    ui->setupUi(this);

    VNAppSettings& s = settings();
    setAutoFillBackground(true);
    QPalette pal = palette();
    const QColor colour = s.m_bLiveDarkTheme   ? QColor(119, 119, 119)
                          : s.m_bLiveGreyTheme ? QColor(185, 185, 185)
                                               : QColor(245, 247, 248);
    pal.setColor(QPalette::All, QPalette::Window, colour);
    setPalette(pal);

    if (deviceLoginMode()) {
        ui->m_pGroupTree->hide();
        ui->m_pBtnView->hide();
        ui->m_pBtnSaveView->hide();
        ui->m_pComSwitch->hide();
        ui->m_pBtnAutoSwitchScreen->hide();
        ui->m_pComSwitchScale->hide();
    } else {
        ui->frame->hide();
        ui->m_pListCh->hide();
        ui->m_pBtnOpenAll->hide();
    }
    ui->m_pBtnLight->hide();
    ui->m_pBtnBuzzer->hide();
    ui->m_pBtnDevTalk->hide();
    ui->m_pShowFace->show();
    if (!(DeviceIteminfo::b_supportFaceAlarm && s.m_bLiveFacePanel)) {
        ui->m_pShowFace->hide();
    }

    // The order counts: CreateConnection() connects signals to the grid that Init() creates. The
    // scale box is filled in Init() before its signal is connected, since OnSwitchScaleChange()
    // uses the grid without a null test.
    Init();
    SetStyle();
    CreateConnection();

    // Goes through the button's signal to OnLeftCurWidgetChange(), so it works only after
    // CreateConnection().
    ui->m_pBtnGroup->click();

    DeviceIteminfo* dev = deviceLoginMode() ? Model_ServiceLocator::getDevForDevLogin() : nullptr;
    if (dev != nullptr) {
        VNDevParamWrap* caps = dev->m_paramWrap;
        const bool ptz = caps != nullptr && caps->isSupportPTZCtr();
        if (dev->isIPCDevice()) {
            ui->m_pBtnGroup->hide();
            // An IPC device starts on the PTZ page instead of the group page. Without PTZ support
            // the next click folds the left panel, and hiding m_pBtnShow then keeps it folded.
            ui->m_pBtnPTZ->click();
            if (!ptz) {
                ui->m_pBtnShow->click();
                ui->m_pBtnShow->hide();
            }
        }
        if (!ptz || (caps != nullptr && caps->isWirelessDev())) {
            ui->m_pBtnPTZ->hide();
        }
        const int channels = int(dev->ChannelNum);
        // 8 channels give the limit 9; other counts stand as they are, so 16 gives 16.
        // layoutMenu() reads the limit when it builds the menu on first use, which is why setting
        // it this late is enough.
        m_nLayoutMenuLimit = channels == 8 ? 9 : channels;
        if (caps != nullptr && caps->isSupportDevTalk()) {
            ui->m_pBtnDevTalk->show();
        }
    }
}

VNPreview::~VNPreview()
{
    // A tour does not outlive its page; other pages touring the plan keep its flag.
    endTour();
    dropTourViews();
    // Created without a parent, so the page has to delete it.
    delete m_pLayoutMenu;
    m_pLayoutMenu = nullptr;
    // Answers of parameter requests still under way are dropped, not posted to a page that
    // is gone.
    if (vnDevWrap* worker = vnDevWrap::getDevWrap()) {
        worker->RemoveWebRemoteMap(this);
    }
    // Frees only the struct of pointers; the widgets are the page's children and go in the base
    // class destructor. endTour() above still uses ui, so this comes last.
    delete ui;
    ui = nullptr;
}

void VNPreview::Init()
{
    ui->m_pComSwitchScale->clear();
    // An entry's position is the number OnSwitchScaleChange() passes to the grid, so these four
    // cannot be reordered on their own.
    ui->m_pComSwitchScale->addItem(LoadStringFromID(885));
    ui->m_pComSwitchScale->addItem(LoadStringFromID(886));
    ui->m_pComSwitchScale->addItem(QStringLiteral("4:3"));
    ui->m_pComSwitchScale->addItem(QStringLiteral("16:9"));

    VNAppSettings& s = settings();
    DeviceIteminfo* dev = deviceLoginMode() ? Model_ServiceLocator::getDevForDevLogin() : nullptr;
    if (deviceLoginMode()) {
        VNDevParamWrap* caps = dev != nullptr ? dev->m_paramWrap : nullptr;
        const bool wireless = caps != nullptr && caps->isWirelessDev();
        if (dev != nullptr) {
            const bool digital = IsDigtalDev(dev->m_devType, dev->ChannelNum, unsigned(dev->AnalogNum));
            const bool ipcWithoutMobile = dev->isIPCDevice() && !(caps != nullptr && caps->isSupportMobileStream(0));
            // Any one of the three reasons hides the button. Without a parameter wrapper an IPC
            // device counts as having no mobile stream, while wireless counts as false.
            if (!digital || ipcWithoutMobile || wireless) {
                ui->m_pBtnMobileStream->hide();
            }
        }
        if (caps != nullptr && caps->isUseHDAndSD()) {
            ui->m_pBtnMainStream->setText(QStringLiteral("HD"));
            ui->m_pBtnSubStream->setText(QStringLiteral("SD"));
        } else {
            ui->m_pBtnMainStream->setText(LoadStringFromID(839));
            ui->m_pBtnSubStream->setText(LoadStringFromID(840));
        }
        ui->m_pBtnMobileStream->setText(LoadStringFromID(884));
        if (s.m_bCompactLayout && wireless) {
            ui->m_pBtnOpenAll->hide();
        }
    } else {
        m_pGroupProxy = new vnTreeModelProxy(true, nullptr);
        m_pGroupProxy->setRexType(1);
        // The tree shows the proxy, so an index taken from the tree needs mapToSource() before the
        // group model can use it.
        m_pGroupProxy->setSourceModel(Model_ServiceLocator::getGroupModel());
        m_pGroupProxy->setDynamicSortFilter(true);
        ui->m_pGroupTree->setModel(m_pGroupProxy);
        ui->m_pGroupTree->setProxyModel(m_pGroupProxy);
        ui->m_pGroupTree->setItemDelegate(new VNPreviewModelDelege(nullptr));
        ui->m_pGroupTree->setFocusPolicy(Qt::NoFocus);
    }

    // Window count per layout; the position is the layout index that getLayout() takes. The counts
    // must stay in ascending order because onLayoutRequest() takes the first that is large enough.
    // 10 and 13 each stand for two layouts, and a request for 10 windows finds index 5, not 6.
    m_layoutChCounts = {1, 4, 6, 8, 9, 10, 10, 13, 13, 14, 16, 17, 19, 22, 25, 32, 64};
    if (!deviceLoginMode() && !s.m_bCompactLayout) {
        m_layoutChCounts << 128;
    }

    auto* streams = new QButtonGroup(this);
    streams->setExclusive(true);
    for (QToolButton* b : {ui->m_pBtnMainStream, ui->m_pBtnSubStream, ui->m_pBtnMobileStream}) {
        streams->addButton(b);
        // From here on the three buttons share one object name, so they can be told apart only
        // through ui.
        b->setObjectName(QStringLiteral("streamBtn"));
    }

    m_pCruisePlans = Model_ServiceLocator::getCruisePlans();
    fillTourBox();

    setAcceptDrops(true);

    // Built inside the stack that shows it: moved there finished, it would be styled twice.
    m_pVideoScreen = new VNVideoScreen(ui->m_pStackRight);
    PreviewChannelAbilities::Controls abilityControls;
    abilityControls.ptzPanel = ui->m_pPtzControl;
    abilityControls.light = ui->m_pBtnLight;
    abilityControls.buzzer = ui->m_pBtnBuzzer;
    abilityControls.lightAllowed = [] { return deviceLoginMode(); };
    abilityControls.queryLight = [this] {
        // Clearing the flag makes onLightParam() show the coming answer on the buttons instead of
        // writing it back, even if an earlier click had set it.
        queryLightParam();
        m_bLightQuery = false;
    };
    m_abilities = new PreviewChannelAbilities(std::move(abilityControls), this);
    VNVideoScreen* grid = m_pVideoScreen;
    connect(grid, &VNVideoScreen::updatePageInfoRequest, this, [this](int page, int count) { onPageInfo(page, count); });
    connect(grid, &VNVideoScreen::ChangeScreenLayoutRequest, this, [this](int n) { onLayoutRequest(n); });
    connect(grid, &VNVideoScreen::changeCurLayoutIndex, this, [this](int index) { m_nLayoutIndex = index; });
    connect(grid, &VNVideoScreen::syncGroupTreeRequest, this, [this](QModelIndex index) { onSyncGroupTree(index); });
    connect(grid, &VNVideoScreen::syncChannelReq, this, [this](int row) { onSyncChannel(row); });
    connect(grid, &VNVideoScreen::curVideoStatusChanged, this, &VNPreview::doCurVideoStatusChanged);
    connect(grid, &VNVideoScreen::updateStreamBtnStatusReq, this, &VNPreview::UpdateStreamBtnStatusRsp);
    connect(grid, &VNVideoScreen::updateDevStalkStatus, this,
            [this] { ui->m_pBtnDevTalk->setEnabled(PreviewVideo::m_nOpenTalk <= 0); });
    ui->m_pStackRight->addWidget(grid);
    connect(ui->m_pBtnFullScreen, &QAbstractButton::clicked, grid, &VNVideoScreen::dofullOrRestoreScreen);
    VNVideoScreenLayoutManager* layouts = VNVideoScreenLayoutManager::instance();
    if (VNVideoScreenLayout* layout = layouts != nullptr ? layouts->getLayout(m_nLayoutIndex) : nullptr) {
        grid->setLayout(*layout);
    }

    m_pCruiseClock = tourClockFactory() ? tourClockFactory()(this) : nullptr;
    if (m_pCruiseClock == nullptr) {
        m_pCruiseClock = new TourClock(this);
    }
    m_pCruiseTimer = m_pCruiseClock->timer();
    connect(m_pCruiseClock, &TourClock::timeout, this, &VNPreview::OnTimeOut);

    ui->m_pEditPage->setValidator(new QIntValidator(1, kLastPageNumber, this));

    ui->m_volWid->hide();
    connect(ui->m_volWid, &VnVolumeWidget::setVolumeReq, this, &VNPreview::setVolumeResp);
    connect(ui->m_volWid, &VnVolumeWidget::SoundControlReq, this, &VNPreview::setSoundResp);

    // dev is null outside device login, so the tree page starts on the sub stream; only a
    // logged-in IPC device starts on main. setChecked() emits no clicked(), hence the explicit
    // calls for the grid and s_streamType.
    const bool mainFirst = dev != nullptr && dev->isIPCDevice();
    const int stream = mainFirst ? 0 : 1;
    (mainFirst ? ui->m_pBtnMainStream : ui->m_pBtnSubStream)->setChecked(true);
    grid->switchStreamType(stream);
    s_streamType = stream;
}

// Quietly does nothing for a null pointer or a widget that is no SSToolButton.
void VNPreview::setSprite(QWidget* button, const QString& picture, int kind)
{
    if (auto* b = qobject_cast<SSToolButton*>(button)) {
        b->setBorderImage(svgPicture(picture), 3, kSpriteSlice, kind, 0);
    }
}

void VNPreview::SetStyle()
{
    ui->m_pBtnVolume->setToolTip(LoadStringFromID(256));
    ui->m_pBtnOpenAll->setToolTip(LoadStringFromID(1049));
    ui->m_pBtnStopAll->setToolTip(LoadStringFromID(1050));
    ui->m_pBtnLight->setToolTip(LoadStringFromID(863));
    ui->m_pBtnBuzzer->setToolTip(LoadStringFromID(1051));
    ui->m_pBtnAutoSwitchScreen->setToolTip(LoadStringFromID(880));
    ui->m_pBtnPrve->setToolTip(LoadStringFromID(1052));
    ui->m_pBtnNext->setToolTip(LoadStringFromID(1053));
    ui->m_pBtnLayout->setToolTip(LoadStringFromID(1054));
    ui->m_pBtnSaveView->setToolTip(LoadStringFromID(1055));
    ui->m_pBtnFullScreen->setToolTip(LoadStringFromID(99));
    ui->m_pBtnGroup->setToolTip(LoadStringFromID(575));
    ui->m_pBtnView->setToolTip(LoadStringFromID(1178));
    ui->m_pBtnPTZ->setToolTip(LoadStringFromID(383));
    ui->m_pBtnShow->setToolTip(LoadStringFromID(1603));

    VNAppSettings& s = settings();
    const bool green = s.m_bLiveGreenStrip1 || s.m_bLiveGreenStrip2;
    ui->m_pShowFace->setObjectName(QStringLiteral("showorhide"));
    ui->m_pBtnShow->setIcon(svgIcon("preview/hide"));
    ui->m_pBtnShow->setObjectName(QStringLiteral("showorhide"));
    QString showSheet = QStringLiteral("background-color: rgb(166, 191, 205); border:0px;");
    // The first match wins: a green strip goes before the dark theme, and that before the grey
    // button. With none of them the sheet above stays.
    if (green) {
        showSheet = QStringLiteral("background-color: rgb(161, 196, 174); border:0px;");
    } else if (s.m_bLiveDarkTheme) {
        showSheet = QStringLiteral("background-color: rgb(65, 67, 69); border:0px;");
    } else if (s.m_bLiveGreyButton) {
        showSheet = QStringLiteral("background-color: rgb(135,135,135); border:0px;");
    }
    ui->m_pBtnShow->setStyleSheet(showSheet);

    setSprite(ui->m_pBtnVolume, QStringLiteral("preview/sound_off"), kSpritePlain);
    // Stays disabled until doCurVideoStatusChanged() is given a cell with a channel.
    ui->m_pBtnVolume->setEnabled(false);
    setSprite(ui->m_pBtnStopAll, deviceLoginMode() ? QStringLiteral("preview/StopAll") : QStringLiteral("preview/stop"),
              kSpritePlain);
    setSprite(ui->m_pBtnAutoSwitchScreen, QStringLiteral("preview/auto-switch-screen"), kSpritePlain);
    setSprite(ui->m_pBtnPrve, QStringLiteral("preview/action_back"), kSpritePlain);
    setSprite(ui->m_pBtnNext, QStringLiteral("preview/action_forward"), kSpritePlain);
    setSprite(ui->m_pBtnLayout, QStringLiteral("preview/Clip"), kSpritePlain);
    setSprite(ui->m_pBtnSaveView, QStringLiteral("preview/SaveView"), kSpritePlain);
    setSprite(ui->m_pBtnFullScreen, QStringLiteral("preview/Full"), kSpritePlain);
    setSprite(ui->m_pBtnOpenAll, QStringLiteral("preview/PlayAll"), kSpritePlain);
    setSprite(ui->m_pBtnBuzzer, QStringLiteral("preview/Buzzer"), kSpriteCheckable);
    setSprite(ui->m_pBtnLight, QStringLiteral("preview/Light"), kSpriteCheckable);
    setSprite(ui->m_pBtnDevTalk, QStringLiteral("preview/DevTalkOff"), kSpritePlain);
}

void VNPreview::CreateConnection()
{
    VNVideoScreen* grid = m_pVideoScreen;
    PreviewTree* tree = ui->m_pGroupTree;
    PreviewDevList* list = ui->m_pListCh;
    connect(ui->m_pBtnShow, &QToolButton::clicked, this, &VNPreview::OnBtnShowOrHide);
    connect(ui->m_pBtnLayout, &QToolButton::clicked, this, &VNPreview::showLayoutMenu);
    // Full screen comes with the grid's full-screen mode; the button is not connected before.
    for (QAbstractButton* tab : {static_cast<QAbstractButton*>(ui->m_pBtnGroup), static_cast<QAbstractButton*>(ui->m_pBtnView),
                                 static_cast<QAbstractButton*>(ui->m_pBtnPTZ)}) {
        connect(tab, &QAbstractButton::clicked, this, &VNPreview::OnLeftCurWidgetChange);
    }
    connect(ui->m_pBtnOpenAll, &QToolButton::clicked, this, &VNPreview::doOpenAllClicked);
    connect(ui->m_pBtnStopAll, &QToolButton::clicked, this, [this] { onStopAllClicked(); });
    connect(ui->m_pBtnVolume, &QToolButton::clicked, this, &VNPreview::doSoundButtonClicked);
    connect(ui->m_pComSwitchScale, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &VNPreview::OnSwitchScaleChange);
    // The tree of saved views is built when its page first comes up; later changes to that page
    // find it already there.
    connect(ui->m_pStackLeft, &QStackedWidget::currentChanged, this, [this] {
        if (ui->m_pStackLeft->currentWidget() == ui->m_pWidgetView) {
            viewTree();
        }
    });
    connect(ui->m_pBtnSaveView, &QToolButton::clicked, this, &VNPreview::OnAddViewClicked);
    connect(ui->m_pBtnNext, &QToolButton::clicked, grid, &VNVideoScreen::nextScreenPage);
    connect(ui->m_pBtnPrve, &QToolButton::clicked, grid, &VNVideoScreen::lastScreenPage);
    connect(tree, &QAbstractItemView::clicked, this, &VNPreview::syncCurrentVideo);
    connect(tree->m_pActMainStreamAll, &QAction::triggered, this, &VNPreview::mainStreamAll);
    connect(tree->m_pActSubStreamAll, &QAction::triggered, this, &VNPreview::subStreamAll);
    connect(tree->m_pActOpenAll, &QAction::triggered, this, &VNPreview::openAllChannel);
    connect(tree->m_pActCloseAll, &QAction::triggered, this, &VNPreview::closeAllChannel);
    connect(tree->m_pActPlayback, &QAction::triggered, this, &VNPreview::OnPlayback);
    // Called without a channel, these three work on the current one, which changeStream() looks up
    // through currentChannel().
    connect(tree->m_pActMainStream, &QAction::triggered, this, [this] { mainStream(); });
    connect(tree->m_pActSubStream, &QAction::triggered, this, [this] { subStream(); });
    connect(tree->m_pActMobileStream, &QAction::triggered, this, [this] { mobileStream(); });
    connect(tree, &QAbstractItemView::doubleClicked, this, &VNPreview::OnTreeItemDbClick);
    connect(list->m_pActMainStream, &QAction::triggered, this, [this] { mainStream(); });
    connect(list->m_pActSubStream, &QAction::triggered, this, [this] { subStream(); });
    connect(list->m_pActMobileStream, &QAction::triggered, this, [this] { mobileStream(); });
    connect(list, &QListWidget::itemDoubleClicked, this, &VNPreview::OnChListItemDbClick);
    connect(list, &QListWidget::itemClicked, this, &VNPreview::OnChListItemClick);
    connect(ui->m_pBtnAutoSwitchScreen, &QToolButton::clicked, this, &VNPreview::OnSwitchBtnClick);
    // PTZ commands get a function rather than a channel, so the target can follow the selected
    // cell. It returns null when no cell is selected or the cell is empty.
    auto* ptz = new PreviewPtz(*ui->m_pPtzControl, [this]() -> vnChannelData* {
        PreviewVideoFrame* cell = m_pVideoScreen != nullptr ? m_pVideoScreen->m_pCurVideo : nullptr;
        return cell != nullptr ? cell->m_pChannel : nullptr;
    }, this);
    connect(ui->m_pPtzControl, &PTZControlWidget::ptzNormalCtrl, ptz, &PreviewPtz::normal);
    connect(ui->m_pPtzControl, &PTZControlWidget::ptzPresetCtrlReq, ptz, &PreviewPtz::preset);
    connect(ui->m_pPtzControl, &PTZControlWidget::ptzCruiseCtrl, ptz, &PreviewPtz::cruise);
    connect(ui->m_pBtnMainStream, &QToolButton::clicked, this, [this] { onStreamButton(0); });
    connect(ui->m_pBtnSubStream, &QToolButton::clicked, this, [this] { onStreamButton(1); });
    connect(ui->m_pBtnMobileStream, &QToolButton::clicked, this, [this] { onStreamButton(2); });
    DeviceIteminfo* dev = deviceLoginMode() ? Model_ServiceLocator::getDevForDevLogin() : nullptr;
    if (dev != nullptr) {
        connect(dev, &DeviceIteminfo::openPreviewForDevLogin, this, [this](int ch) { onDevLoginOpen(ch); });
    }
    connect(ui->m_pBtnLight, &QToolButton::clicked, this, &VNPreview::OnLightOrBuzzerBtnClick);
    connect(ui->m_pBtnBuzzer, &QToolButton::clicked, this, &VNPreview::OnLightOrBuzzerBtnClick);
    if (dev != nullptr) {
        connect(dev, &DeviceIteminfo::updateFloodLightBtnStatus, this, &VNPreview::OnUpdateFloodLightBtnStaus);
    }
    new PreviewFaceButton(ui->m_pShowFace, grid, settings().m_bLiveGreenStrip1 || settings().m_bLiveGreenStrip2, this);
    if (Model_MsgHelper* helper = Model_ServiceLocator::getMsgHelper()) {
        connect(helper, &Model_MsgHelper::showFaceAlarm, this,
                [this] { ui->m_pShowFace->setVisible(settings().m_bLiveFacePanel); });
    }
    connect(tree->m_pActDevTalk, &QAction::triggered, this, [this] {
        if (DeviceIteminfo* d = currentTreeDevice()) {
            openDevTalkForDev(d);
        }
    });
    connect(ui->m_pBtnDevTalk, &QToolButton::clicked, this, [this] {
        if (DeviceIteminfo* d = Model_ServiceLocator::getDevForDevLogin()) {
            openDevTalkForDev(d);
        }
    });
    connect(tree->m_pActUsb, &QAction::triggered, this, &VNPreview::devUSBControl);
    connect(tree->m_pActRefreshChName, &QAction::triggered, this, [this] {
        if (DeviceIteminfo* d = currentTreeDevice()) {
            d->queryChName(true);
        }
    });
}

// ---- handlers written at the connections ----

void VNPreview::onPageInfo(int page, int pageCount)
{
    // The grid counts pages from 0 and the field from 1: page 0 of 4 shows "1" and "/4".
    // keyPressEvent() takes the 1 off again.
    ui->m_pEditPage->setText(QString::number(page + 1));
    ui->m_pLabPage->setText(QStringLiteral("/%1").arg(pageCount));
}

void VNPreview::onLayoutRequest(int windowCount)
{
    if (m_layoutChCounts.isEmpty()) {
        return;
    }
    // More windows than the largest layout has: the largest layout.
    int index = m_layoutChCounts.size() - 1;
    // A request for 5 windows stops at index 2, which has 6, and one for 11 at index 7, which has
    // 13. If no entry is large enough, index keeps the last position set above.
    for (int i = 0; i < m_layoutChCounts.size(); ++i) {
        if (m_layoutChCounts[i] >= windowCount) {
            index = i;
            break;
        }
    }
    switchScreenLayout(index);
}

void VNPreview::onSyncGroupTree(const QModelIndex& modelIndex)
{
    PreviewTree* tree = ui->m_pGroupTree;
    // Only an index of the proxy's own source model can be mapped. Anything else, including every
    // call in device login mode, where there is no proxy, just clears the selection.
    if (!modelIndex.isValid() || m_pGroupProxy == nullptr || modelIndex.model() != m_pGroupProxy->sourceModel()) {
        if (tree->selectionModel() != nullptr) {
            tree->selectionModel()->clearSelection();
        }
        return;
    }
    const QModelIndex viewIndex = m_pGroupProxy->mapFromSource(modelIndex);
    tree->setCurrentIndex(viewIndex);
    tree->scrollTo(viewIndex, QAbstractItemView::EnsureVisible);
}

void VNPreview::onSyncChannel(int row)
{
    if (row >= 0 && row < ui->m_pListCh->count()) {
        ui->m_pListCh->setCurrentRow(row);
    }
}

void VNPreview::onStopAllClicked()
{
    VNVideoScreen* grid = m_pVideoScreen;
    PreviewVideoFrame* cur = grid->m_pCurVideo;
    if (cur != nullptr && cur->m_pChannel != nullptr) {
        cur->openOrCloseSound(false);
    }
    // Ended before the grid is stopped; a clock still running would bring up the next view on the
    // emptied grid.
    endTour();
    grid->stopAllPreview();
    setSoundButtonOff();
}

void VNPreview::onStreamButton(int type)
{
    // The position in this array is the stream type, so type must be 0, 1 or 2.
    QToolButton* buttons[] = {ui->m_pBtnMainStream, ui->m_pBtnSubStream, ui->m_pBtnMobileStream};
    buttons[type]->setChecked(true);
    m_pVideoScreen->switchStreamType(type);
    s_streamType = type;
}

void VNPreview::onDevLoginOpen(int ch)
{
    if (!window()->isVisible()) {
        return;
    }
    // -1 opens all channels the first time it is reported, and m_bDevChOpened keeps that from
    // repeating. After that a report opens the preview only if it names a digital channel that is
    // online.
    if (ch == -1 && !m_bDevChOpened) {
        m_pVideoScreen->openDevAllPreview(true);
        m_bDevChOpened = true;
        return;
    }
    DeviceIteminfo* dev = Model_ServiceLocator::getDevForDevLogin();
    if (dev != nullptr && dev->m_paramWrap != nullptr && dev->m_paramWrap->isDigtalChannel(ch) &&
        dev->getChState(ch) == kChannelOnline) {
        m_pVideoScreen->openDevAllPreview(true);
    }
}

DeviceIteminfo* VNPreview::currentTreeDevice() const
{
    int type = 0;
    vnItemData* node = treeNode(ui->m_pGroupTree->currentIndex(), &type);
    VNEquipmentModel* devices = Model_ServiceLocator::getDevicesModel();
    // A group node leads to its device through the node's ID. A channel row, the root or no
    // selection gives null, which the callers test for.
    if (node == nullptr || type != vnItemData::kTypeGroup || devices == nullptr) {
        return nullptr;
    }
    return devices->getDevItemByGrpID(node->m_nID);
}

// ---- page operations ----

vnItemData* VNPreview::treeNode(const QModelIndex& viewIndex, int* type) const
{
    *type = vnItemData::kTypeRoot;
    // Every early return leaves a null node and the root type, so a caller can test either. The
    // model comparison comes before mapToSource(), which must be given an index of the proxy
    // itself.
    vnTreeModel* model = Model_ServiceLocator::getGroupModel();
    if (m_pGroupProxy == nullptr || model == nullptr || !viewIndex.isValid() || viewIndex.model() != m_pGroupProxy) {
        return nullptr;
    }
    const QModelIndex index = m_pGroupProxy->mapToSource(viewIndex);
    if (!index.isValid() || index.model() != model) {
        return nullptr;
    }
    *type = model->objectTypeFromIndex(index);
    return model->objectPointFromIndex(index);
}

vnChannelData* VNPreview::loginChannel(int row) const
{
    DeviceIteminfo* dev = Model_ServiceLocator::getDevForDevLogin();
    // Rows of the channel list are positions in the device's m_channels, so both have to keep the
    // same order. A row out of range gives null.
    if (dev == nullptr || row < 0 || row >= dev->m_channels.size()) {
        return nullptr;
    }
    return dev->m_channels.at(row);
}

void VNPreview::maximiseOrOpen(vnChannelData* ch, bool fromList)
{
    VNVideoScreen* grid = m_pVideoScreen;
    const QList<PreviewVideo*> videos = videosOf(ch);
    // From the list only the channel's first video counts, in whichever grid it is, and it must be
    // playing. From the tree a cell in this page's grid is enough, playing or not. If nothing
    // matches, the channel is opened below.
    if (fromList) {
        PreviewVideo* first = videos.isEmpty() ? nullptr : videos.first();
        if (first != nullptr && first->m_bPreview && first->m_pGrid != nullptr) {
            hideBar(first->m_pGrid);
            first->m_pGrid->maxmizeOrRestoreVideo(false);
            return;
        }
    } else {
        for (PreviewVideo* video : videos) {
            if (video->m_pGrid == grid) {
                hideBar(grid);
                grid->maxmizeOrRestoreVideo(false);
                return;
            }
        }
    }
    grid->openChannel(ch);
    const QList<PreviewVideo*> now = PreviewMap::getPreviewVideo(ch);
    if (!now.isEmpty() && now.first() != nullptr) {
        // Brings the sound button, volume bar and ability controls in line with the cell that is
        // now current.
        doCurVideoStatusChanged(grid->m_pCurVideo);
    }
}

void VNPreview::OnTreeItemDbClick(QModelIndex index)
{
    int type = 0;
    vnItemData* node = treeNode(index, &type);
    if (node == nullptr || type != vnItemData::kTypeChannel) {
        return;
    }
    maximiseOrOpen(static_cast<vnChannelData*>(node), false);
}

void VNPreview::OnChListItemDbClick(QListWidgetItem* item)
{
    vnChannelData* ch = item != nullptr ? loginChannel(ui->m_pListCh->row(item)) : nullptr;
    if (ch != nullptr) {
        maximiseOrOpen(ch, true);
    }
}

// Selects the cell of the channel's first video. If that cell lies in another grid, the selection
// here is cleared and set there, so the two do not both show one. A channel without a video just
// clears the selection here.
void VNPreview::selectCellOf(vnChannelData* ch)
{
    VNVideoScreen* grid = m_pVideoScreen;
    const QList<PreviewVideo*> videos = videosOf(ch);
    PreviewVideo* first = videos.isEmpty() ? nullptr : videos.first();
    if (first == nullptr) {
        grid->setSelectedVideo(nullptr);
        hideBar(grid);
        return;
    }
    if (first->m_pGrid == grid) {
        grid->setSelectedVideo(first->m_pFrame);
        hideBar(grid);
        return;
    }
    grid->setSelectedVideo(nullptr);
    if (first->m_pGrid != nullptr) {
        first->m_pGrid->setSelectedVideo(first->m_pFrame);
        hideBar(first->m_pGrid);
    }
    hideBar(grid);
}

void VNPreview::syncCurrentVideo(QModelIndex index)
{
    int type = 0;
    vnItemData* node = treeNode(index, &type);
    if (node == nullptr || type != vnItemData::kTypeChannel) {
        // A click on anything but a channel row clears the cell selection.
        m_pVideoScreen->setSelectedVideo(nullptr);
        return;
    }
    selectCellOf(static_cast<vnChannelData*>(node));
}

void VNPreview::OnChListItemClick(QListWidgetItem* item)
{
    vnChannelData* ch = item != nullptr ? loginChannel(ui->m_pListCh->row(item)) : nullptr;
    if (ch != nullptr) {
        selectCellOf(ch);
    }
}

vnChannelData* VNPreview::currentChannel(bool* fromList) const
{
    *fromList = false;
    // Device login reads the list, otherwise the tree is read. *fromList becomes true only when a
    // list row is selected, and it makes changeStream() apply the main stream limit.
    if (deviceLoginMode()) {
        const int row = ui->m_pListCh->currentRow();
        if (row < 0) {
            return nullptr;
        }
        *fromList = true;
        return loginChannel(row);
    }
    int type = 0;
    vnItemData* node = treeNode(ui->m_pGroupTree->currentIndex(), &type);
    return type == vnItemData::kTypeChannel ? static_cast<vnChannelData*>(node) : nullptr;
}

void VNPreview::changeStream(vnChannelData* ch, int type, int failText)
{
    bool fromList = false;
    if (ch == nullptr) {
        ch = currentChannel(&fromList);
        if (ch == nullptr) {
            return;
        }
    }
    if (type == 0 && fromList) {
        DeviceIteminfo* dev = Model_ServiceLocator::getDevForDevLogin();
        // Reached only when the channel was looked up in the list. At the device's limit the
        // switch is refused before anything has changed.
        if (dev != nullptr && PreviewVideo::s_mainStreamNum == dev->m_previewLimit) {
            *Msg() << ToastKind::Notice << LoadStringFromID(284);
            return;
        }
    }
    // A channel already on this stream is neither saved again nor are its videos touched.
    if (ch->m_nStreamType == quint64(type)) {
        return;
    }
    const quint64 old = ch->m_nStreamType;
    // Set before the save because modChannel() is given the channel itself. Going from main to
    // sub, the field turns from 0 to 1; if the save fails it goes back to 0 and the videos keep
    // their stream. In device login mode nothing is saved to the table.
    ch->m_nStreamType = quint64(type);
    if (!deviceLoginMode()) {
        vngroupChTable table;
        if (!table.modChannel(*ch)) {
            toast(failText);
            ch->m_nStreamType = old;
            return;
        }
    }
    for (PreviewVideo* video : videosOf(ch)) {
        video->setStreamType(type);
    }
}

void VNPreview::mainStream(vnChannelData* ch)
{
    changeStream(ch, 0, 237);
}

void VNPreview::subStream(vnChannelData* ch)
{
    changeStream(ch, 1, 242);
}

void VNPreview::mobileStream(vnChannelData* ch)
{
    changeStream(ch, 2, 239);
}

vnItemData* VNPreview::currentTreeGroup() const
{
    int type = 0;
    vnItemData* node = treeNode(ui->m_pGroupTree->currentIndex(), &type);
    return type == vnItemData::kTypeGroup ? node : nullptr;
}

void VNPreview::mainStreamAll()
{
    vnItemData* group = currentTreeGroup();
    if (group == nullptr) {
        return;
    }
    // Each channel is saved by itself, so a failed save shows its message and the loop goes on.
    // The model cannot be null here, since treeNode() finds no group without it.
    for (vnChannelData* ch : Model_ServiceLocator::getGroupModel()->getAllChannel(group)) {
        mainStream(ch);
    }
}

void VNPreview::subStreamAll()
{
    vnItemData* group = currentTreeGroup();
    if (group == nullptr) {
        return;
    }
    for (vnChannelData* ch : Model_ServiceLocator::getGroupModel()->getAllChannel(group)) {
        subStream(ch);
    }
}

void VNPreview::openAllChannel()
{
    if (vnItemData* group = currentTreeGroup()) {
        m_pVideoScreen->openGroupRequest(group);
    }
}

void VNPreview::closeAllChannel()
{
    vnItemData* group = currentTreeGroup();
    if (group == nullptr) {
        return;
    }
    for (vnChannelData* ch : Model_ServiceLocator::getGroupModel()->getAllChannel(group)) {
        for (PreviewVideo* video : videosOf(ch)) {
            if (video->m_pFrame != nullptr) {
                video->m_pFrame->stopPreview(true);
            }
        }
    }
    hideBar(m_pVideoScreen);
    // Videos outside this group may still be playing, and the sound button must then stay as it
    // is.
    if (m_pVideoScreen->isAllPreviewStop()) {
        setSoundButtonOff();
    }
}

void VNPreview::OnPlayback()
{
    if (VNWindBase::s_mainwindow == nullptr) {
        return;
    }
    // Opened before the tree is looked at, so the playback page comes up even when no group is
    // selected; only the handover below needs one.
    VNWindBase::s_mainwindow->openSubWindow(kRemotePlaybackPage, true);
    auto* main = qobject_cast<MainWindow*>(VNWindBase::s_mainwindow);
    QString key = QStringLiteral("Remote_PlayBack");
    QObject* page = main != nullptr ? main->isPageExist(key) : nullptr;
    int type = 0;
    vnItemData* node = treeNode(ui->m_pGroupTree->currentIndex(), &type);
    if (page == nullptr || node == nullptr || type != vnItemData::kTypeGroup) {
        return;
    }
    // The playback page sits beside this one; its slot is reached through the meta-object.
    QMetaObject::invokeMethod(page, "openDragDevResp", Qt::DirectConnection,
                              Q_ARG(vnGroupData*, qobject_cast<vnGroupData*>(node)));
}

void VNPreview::doOpenAllClicked()
{
    if (deviceLoginMode()) {
        m_pVideoScreen->openDevAllPreview(false);
    } else {
        m_pVideoScreen->openAllPreview();
    }
}

void VNPreview::doStopAllClicked()
{
    m_pVideoScreen->stopAllPreview();
    setSoundButtonOff();
}

void VNPreview::setSoundButtonOff()
{
    setSprite(ui->m_pBtnVolume, QStringLiteral("preview/sound_off"), kSpritePlain);
    ui->m_pBtnVolume->setEnabled(false);
    // m_bVolBarWanted is left alone, so a bar the operator had open returns with the next cell
    // that has a channel.
    ui->m_volWid->Reset();
    ui->m_volWid->hide();
}

void VNPreview::doSoundButtonClicked()
{
    hideBar(m_pVideoScreen);
    PreviewVideoFrame* cur = m_pVideoScreen->m_pCurVideo;
    if (cur == nullptr || cur->m_pChannel == nullptr || cur->m_pVideo == nullptr || !cur->m_pVideo->m_bPreview) {
        return;
    }
    // isHidden() tells whether the bar itself was hidden, whatever the state of the page around
    // it. The choice is kept in m_bVolBarWanted for doCurVideoStatusChanged().
    if (ui->m_volWid->isHidden()) {
        ui->m_volWid->show();
        m_bVolBarWanted = true;
    } else {
        ui->m_volWid->hide();
        m_bVolBarWanted = false;
    }
}

void VNPreview::setSoundResp(bool bOpen)
{
    PreviewVideoFrame* cur = m_pVideoScreen->m_pCurVideo;
    if (cur == nullptr || cur->m_pChannel == nullptr) {
        return;
    }
    cur->openOrCloseSound(bOpen);
    setSprite(ui->m_pBtnVolume, bOpen ? QStringLiteral("preview/sound") : QStringLiteral("preview/sound_off"),
              kSpritePlain);
    if (bOpen && cur->m_pVideo != nullptr && cur->m_pVideo->m_bPreview) {
        // The cell takes over the bar's volume as its sound opens, rather than waiting for the
        // next move of the slider.
        cur->m_pVideo->setVolumeResp(ui->m_volWid->volume());
    }
}

void VNPreview::setVolumeResp(int value)
{
    PreviewVideoFrame* cur = m_pVideoScreen->m_pCurVideo;
    if (cur != nullptr && cur->m_pChannel != nullptr) {
        cur->setVolume(value);
    }
}

void VNPreview::doCurVideoStatusChanged(PreviewVideoFrame* frame)
{
    if (frame != nullptr && frame->m_pChannel != nullptr) {
        ui->m_pBtnVolume->setEnabled(true);
        if (ui->m_volWid->isHidden() && m_bVolBarWanted) {
            ui->m_volWid->show();
        }
        PreviewVideo* video = frame->m_pVideo;
        // The sound setting belongs to the bar, not to a cell: when the selection moves to a
        // playing cell, that cell gets the sound and the volume set there.
        if (ui->m_volWid->isSoundOn() && video != nullptr && video->m_bPreview) {
            frame->openOrCloseSound(true);
            video->setVolumeResp(ui->m_volWid->volume());
        }
        m_abilities->select(frame->m_pChannel);
        return;
    }
    // Reached with no cell or with an empty one: the ability controls lose their channel, and
    // light, siren and volume go out of use.
    m_abilities->select(nullptr);
    ui->m_pBtnVolume->setEnabled(false);
    ui->m_pBtnLight->hide();
    ui->m_pBtnBuzzer->hide();
    if (frame != nullptr && m_pVideoScreen->isAllPreviewStop()) {
        setSoundButtonOff();
    }
    ui->m_volWid->hide();
}

void VNPreview::enableMainStreamFor(int layoutIndex)
{
    DeviceIteminfo* dev = deviceLoginMode() ? Model_ServiceLocator::getDevForDevLogin() : nullptr;
    if (dev == nullptr || !dev->m_limitMainStream || layoutIndex < 0 || layoutIndex >= m_layoutChCounts.size()) {
        return;
    }
    // Main stream is offered only if the device can preview as many channels as the layout has
    // windows. With a limit of 4, index 1 (4 windows) enables the button and index 2 (6 windows)
    // disables it.
    ui->m_pBtnMainStream->setEnabled(dev->m_previewLimit >= m_layoutChCounts[layoutIndex]);
}

void VNPreview::UpdateStreamBtnStatusRsp(bool bLayoutOne)
{
    // A single window may always use the main stream. Leaving it applies the limit for the current
    // layout again and checks the sub stream. setChecked() does not trigger onStreamButton(), so
    // only the buttons change here.
    if (bLayoutOne) {
        ui->m_pBtnMainStream->setEnabled(true);
        ui->m_pBtnMainStream->setChecked(true);
        return;
    }
    enableMainStreamFor(m_nLayoutIndex);
    ui->m_pBtnSubStream->setChecked(true);
}

void VNPreview::switchScreenLayout(int index)
{
    VNVideoScreenLayoutManager* layouts = VNVideoScreenLayoutManager::instance();
    VNVideoScreenLayout* layout = layouts != nullptr ? layouts->getLayout(index) : nullptr;
    // An unknown index changes nothing, so m_nLayoutIndex keeps matching the layout on show.
    if (layout == nullptr) {
        return;
    }
    enableMainStreamFor(index);
    m_nLayoutIndex = index;
    m_pVideoScreen->setLayout(*layout);
}

VNVideoScreenLayoutMenu* VNPreview::layoutMenu()
{
    if (m_pLayoutMenu != nullptr) {
        return m_pLayoutMenu;
    }
    m_pLayoutMenu = new VNVideoScreenLayoutMenu(nullptr);
    // A negative limit means none was set, and the menu then keeps its own number of layouts.
    if (m_nLayoutMenuLimit >= 0) {
        m_pLayoutMenu->setLayoutNums(m_nLayoutMenuLimit);
    }
    connect(m_pLayoutMenu, &VNVideoScreenLayoutMenu::currentIndexChanged, this, &VNPreview::switchScreenLayout);
    return m_pLayoutMenu;
}

previewtreelist* VNPreview::viewTree()
{
    if (m_pViewTree != nullptr) {
        return m_pViewTree;
    }
    m_pViewTree = new previewtreelist(ui->m_pWidgetView);
    m_pViewTree->setObjectName(QStringLiteral("m_pListView"));
    m_pViewTree->setMinimumSize(QSize(200, 0));
    QFont font;
    font.setPointSize(9);
    m_pViewTree->setFont(font);
    m_pViewTree->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    m_pViewTree->header()->setVisible(false);
    ui->m_pWidgetView->layout()->addWidget(m_pViewTree);
    QWidget::setTabOrder(ui->m_pListCh, m_pViewTree);
    QWidget::setTabOrder(m_pViewTree, ui->m_pGroupTree);
    // Built as the tab comes up, the tree must show at once rather than on the next round.
    if (ui->m_pWidgetView->isVisible()) {
        m_pViewTree->show();
    }
    connect(m_pViewTree, &previewtreelist::openview, this, &VNPreview::openViewDbClick);
    return m_pViewTree;
}

void VNPreview::showLayoutMenu()
{
    VNVideoScreenLayoutMenu* menu = layoutMenu();
    if (!deviceLoginMode()) {
        // Set at each opening, before the menu's size is read for its position below.
        menu->setLayoutNums(128);
    }
    QToolButton* button = ui->m_pBtnLayout;
    // pos() is relative to the button's parent, so this holds only while the button sits directly
    // in m_pControlBar.
    const QPoint topLeft = ui->m_pControlBar->mapToGlobal(button->pos());
    // The menu's size is fixed by setLayoutNums; its right edge lines up with the button's and
    // its bottom edge touches the button's top.
    const QSize size = menu->size();
    // With the button at x 500, 24 wide, and a menu 200 wide, the menu starts at 500 + 24 - 200 =
    // 324.
    menu->move(topLeft.x() + button->width() - size.width(), topLeft.y() - size.height());
    if (!deviceLoginMode()) {
        menu->ShowCustomLayout();
    }
    menu->show();
}

void VNPreview::OnSwitchScaleChange(int index)
{
    m_pVideoScreen->OnSwitchVideoScale(index);
}

void VNPreview::OnBtnShowOrHide()
{
    // The icon shows what the next click does: "hide" while the panel is open, "show" once it is
    // folded.
    if (ui->m_pLeftWidget->isHidden()) {
        ui->m_pBtnShow->setIcon(svgIcon("preview/hide"));
        ui->m_pLeftWidget->show();
    } else {
        ui->m_pBtnShow->setIcon(svgIcon("preview/show"));
        ui->m_pLeftWidget->hide();
    }
}

void VNPreview::OnLeftCurWidgetChange()
{
    // Works only when called through a signal; on a direct call sender() is null and no page is
    // chosen.
    QObject* from = sender();
    if (from == ui->m_pBtnGroup) {
        ui->m_pStackLeft->setCurrentWidget(ui->m_pWidgetGroup);
    } else if (from == ui->m_pBtnView) {
        ui->m_pStackLeft->setCurrentWidget(ui->m_pWidgetView);
    } else if (from == ui->m_pBtnPTZ) {
        ui->m_pStackLeft->setCurrentWidget(ui->m_pWidgetPTZ);
    }
}

void VNPreview::keyPressEvent(QKeyEvent* event)
{
    // The page field only acts on Return and Enter; the event always goes on to the parents.
    event->ignore();
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        return;
    }
    bool ok = false;
    const int page = ui->m_pEditPage->text().toInt(&ok, 10);
    // An empty field fails the conversion, and 0 is caught separately because the validator lets
    // it be typed as an unfinished entry. A typed 3 becomes page 2 for the grid.
    if (!ok || page == 0) {
        toast(195);
        return;
    }
    m_pVideoScreen->turnToPage(page - 1);
}

void VNPreview::openOrCloseSoundForPageChange(bool leave)
{
    PreviewVideoFrame* cur = m_pVideoScreen->m_pCurVideo;
    if (cur == nullptr || cur->m_pChannel == nullptr || !ui->m_volWid->isSoundOn()) {
        return;
    }
    // Only the cell is switched. The bar keeps its sound setting, which is how the way back knows
    // whether to turn the sound on again.
    cur->openOrCloseSound(!leave);
}

void VNPreview::openOrClosePreviewForPageChange(bool leave)
{
    if (leave) {
        // Each leave starts a new list of the cells it pauses, and the way back restarts cells
        // from that list alone. The channel is noted with each video so that a cell given another
        // channel meanwhile can be told apart.
        m_pausedForTab.clear();
        for (PreviewVideoFrame* cell : qAsConst(m_pVideoScreen->m_videos)) {
            PreviewVideo* video = cell != nullptr ? cell->m_pVideo : nullptr;
            // A cell whose start still waits in the grid's queue does not start while the tab
            // is away: it is paused as if it had started, and starts on the way back.
            if (video != nullptr && video->m_pChannel != nullptr && cell->startPending()) {
                cell->cancelPendingStart();
                video->m_bPause = true;
                m_pausedForTab.append({video, video->m_pChannel});
                continue;
            }
            if (video == nullptr || video->m_pChannel == nullptr || !video->m_bPreview) {
                continue;
            }
            video->pausePlayer();
            video->m_bPause = true;
            m_pausedForTab.append({video, video->m_pChannel});
        }
        return;
    }
    // The list is taken over and emptied first, so an entry gets one chance to restart, even if it
    // is skipped below.
    const auto paused = m_pausedForTab;
    m_pausedForTab.clear();
    for (const auto& entry : paused) {
        // Null if the video was deleted while the tab was away.
        PreviewVideo* video = entry.first.data();
        // Restarted only when the cell still holds the channel the tab change paused and is
        // still paused, and the channel's device is there: a device that went away meanwhile
        // keeps its cell paused until the device itself comes back.
        if (video == nullptr || video->m_pChannel == nullptr || video->m_pChannel != entry.second ||
            !video->m_bPause || video->m_bPreview) {
            continue;
        }
        const DeviceIteminfo* device = video->m_pChannel->getDevice();
        if (device == nullptr || device->m_connState != DeviceIteminfo::kConnLoggedIn ||
            video->m_pChannel->m_nPreviewStatus == vnChannelData::kPreviewOffline) {
            continue;
        }
        video->startPreview();
    }
}

void VNPreview::getLastStatus(MainViewStatus& status)
{
    status.screenIndex = m_nLayoutIndex;
    m_pVideoScreen->getLastStatus(status);
}

void VNPreview::restoreLastStatus(MainViewStatus& status)
{
    // The layout comes first so that the cells exist before the grid puts their saved state back.
    switchScreenLayout(status.screenIndex);
    m_pVideoScreen->restoreLayoutStatus(status);
}

int VNPreview::getFaceWidgetXPos()
{
    return m_pVideoScreen->getFaceAlarmWidgetxPos();
}

namespace {

// A device answer's text: its bytes up to their NUL, else its text.
QString eventText(const QDevDataEvent* event)
{
    const char* bytes = event->data();
    if (bytes != nullptr && event->len() > 0) {
        // qstrnlen() stops at len(), so bytes without a NUL are not read past their end. For a
        // 10-byte answer starting with "ok" and a NUL the result is "ok".
        return QString::fromUtf8(bytes, int(qstrnlen(bytes, uint(event->len()))));
    }
    return event->text();
}

} // namespace

void VNPreview::customEvent(QEvent* event)
{
    const int type = int(event->type());
    if (type == kEventTalkStatus || type == kEventTalkStatusEx) {
        if (auto* status = dynamic_cast<QDevDataEvent*>(event)) {
            onDevTalkStatus(status);
        }
    }
    if (type == kEventParamQueried || type == kEventParamSet) {
        auto* answer = dynamic_cast<QDevDataEvent*>(event);
        // value1() names the parameter; answers about other parameters are passed over.
        if (answer != nullptr && answer->value1() == kLightParam) {
            if (type == kEventParamQueried) {
                onLightParam(eventText(answer));
            } else {
                onLightParamSet(answer->value2());
            }
        }
    }
    QFrame::customEvent(event);
}

// ---- slots of tours, views, light and siren, talk and USB ----

void VNPreview::setTourClockFactory(std::function<TourClock*(QObject*)> factory)
{
    tourClockFactory() = std::move(factory);
}

void VNPreview::fillTourBox()
{
    QComboBox* box = ui->m_pComSwitch;
    box->clear();
    if (m_pCruisePlans != nullptr) {
        // UniqueConnection keeps a second filling of the box from connecting the slot twice, which
        // would add each new plan twice.
        connect(m_pCruisePlans, &VNCruisePlans::planOPReq, this, &VNPreview::OnPlanOPRsp, Qt::UniqueConnection);
        for (const VNCruisePlan* plan : qAsConst(m_pCruisePlans->m_plans)) {
            box->addItem(plan->Name, QVariant(plan->ID));
            // Another page may be touring it already: its flag stays.
            if (!m_allCruiseStrategy.contains(plan->ID)) {
                m_allCruiseStrategy.insert(plan->ID, false);
            }
        }
    }
    if (box->count() == 0) {
        box->addItem(LoadStringFromID(kTextNoPlanItem), QVariant(kNoPlan));
    }
}

void VNPreview::OnPlanOPRsp(qint64 id, QString name, int op)
{
    QComboBox* box = ui->m_pComSwitch;
    const int index = box->findData(QVariant(id), Qt::UserRole, Qt::MatchExactly);
    // op 0 adds a plan, 1 renames it, any other value removes it. The box finds plans by the ID in
    // their item data, so two plans may share a name.
    if (op == 0) {
        if (box->count() == 1 && box->itemData(0).toLongLong() == kNoPlan) {
            box->removeItem(0);
            // No plan existed, so no page tours one: the flags of plans gone can go.
            m_allCruiseStrategy.clear();
        }
        box->addItem(name, QVariant(id));
        if (!m_allCruiseStrategy.contains(id)) {
            m_allCruiseStrategy.insert(id, false);
        }
    } else if (op == 1) {
        if (index >= 0) {
            box->setItemText(index, name);
        }
    } else {
        if (index >= 0) {
            box->removeItem(index);
        }
        // The box is never left empty: removing the last plan brings the placeholder back, and
        // adding one takes it out again.
        if (box->count() == 0) {
            box->addItem(LoadStringFromID(kTextNoPlanItem), QVariant(kNoPlan));
        }
    }
}

void VNPreview::OnSwitchBtnClick()
{
    // One button starts and stops the tour, so a running tour is dealt with before any check that
    // applies to starting.
    if (m_bCruising) {
        endTour();
        return;
    }
    if (m_pVideoScreen->getCurPreviewFastStatus()) {
        toast(kTextStopPlaybackFirst);
        return;
    }
    const qint64 id = ui->m_pComSwitch->currentData().toLongLong();
    const VNCruisePlan* plan = nullptr;
    if (m_pCruisePlans != nullptr) {
        for (const VNCruisePlan* candidate : qAsConst(m_pCruisePlans->m_plans)) {
            if (candidate->ID == id) {
                plan = candidate;
                break;
            }
        }
    }
    if (id == kNoPlan) {
        auto* box = new Widget_ConfirmBox(LoadStringFromID(kTextNoPlanQuestion));
        Dialog_Base dialog(box, LoadStringFromID(kTextNoPlanTitle), window(), true, 0);
        dialog.activateWindow();
        VNWindBase::runDialog(dialog);
        return;
    }
    // A plan gone from the list or without views has nothing to show.
    if (plan == nullptr || plan->m_views.isEmpty()) {
        return;
    }
    // The last tour's copies are kept after its end, since m_pCurView may still point to one, and
    // go here before new ones are made. The check above ensures at least one view, which
    // showTourStep() relies on.
    dropTourViews();
    // The tour's own copies: a view edited or deleted meanwhile never frees what it reads.
    for (const VNView* view : plan->m_views) {
        m_cruiseViews.append(new VNView(*view));
    }
    m_bCruising = true;
    m_nCruisePlanID = id;
    m_pVideoScreen->SetCuriseStatus(true);
    ui->m_pComSwitch->setEnabled(false);
    setSprite(ui->m_pBtnAutoSwitchScreen, QStringLiteral("preview/TourStop"), kSpritePlain);
    // A missing entry starts at 0, so the first page makes it 1 and a second page touring the same
    // plan makes it 2.
    ++touringPages()[id];
    if (m_allCruiseStrategy.contains(id)) {
        m_allCruiseStrategy[id] = true;
    }
    m_nCruiseIndex = 0;
    showTourStep();
}

void VNPreview::OnTimeOut()
{
    // A clock from the factory need not be single-shot, so it is stopped before the next step
    // starts it again.
    m_pCruiseClock->stop();
    if (!m_bCruising || m_cruiseViews.isEmpty()) {
        return;
    }
    ++m_nCruiseIndex;
    // Three views run 0, 1, 2, 0 and so on. A tour with one view returns to 0 each time and loads
    // that view again.
    if (m_nCruiseIndex < 0 || m_nCruiseIndex >= m_cruiseViews.size()) {
        m_nCruiseIndex = 0;
    }
    showTourStep();
}

void VNPreview::showTourStep()
{
    VNView* view = m_cruiseViews.at(m_nCruiseIndex);
    // The view is brought up before the clock starts, so the time taken to switch is not part of
    // its dwell. A view time of 5 gives 5000 ms.
    OnSwitchScreenViewRsp(view);
    m_pCruiseClock->start(TourClock::dwellMs(view->m_nTime));
}

void VNPreview::endTour()
{
    // Stopped even when no tour runs, so the destructor and the stop button can call this at any
    // time.
    m_pCruiseClock->stop();
    if (!m_bCruising) {
        return;
    }
    m_bCruising = false;
    m_pVideoScreen->SetCuriseStatus(false);
    ui->m_pComSwitch->setEnabled(true);
    setSprite(ui->m_pBtnAutoSwitchScreen, QStringLiteral("preview/auto-switch-screen"), kSpritePlain);
    // The plan's ID is taken from the start of the tour and not from the box, whose entries may
    // have changed since.
    const qint64 id = m_nCruisePlanID;
    m_nCruisePlanID = kNoPlan;
    QMap<qint64, int>& pages = touringPages();
    int& count = pages[id];
    // With two pages on one plan, the first to end leaves 1 and the flag stays true; the second
    // leaves 0, which removes the entry and clears the flag.
    count = qMax(0, count - 1);
    // Worked out before the remove, which destroys the entry that count refers to.
    const bool stillTouring = count > 0;
    if (!stillTouring) {
        pages.remove(id);
    }
    if (m_allCruiseStrategy.contains(id)) {
        m_allCruiseStrategy[id] = stillTouring;
    }
}

void VNPreview::dropTourViews()
{
    // m_pCurView may point to one of the copies and has to be reset before they are deleted.
    if (m_cruiseViews.contains(m_pCurView)) {
        m_pCurView = nullptr;
    }
    qDeleteAll(m_cruiseViews);
    m_cruiseViews.clear();
}

// ---- saved views ----

void VNPreview::showSavedView(int layoutIndex, const QMap<qint64, ViewChInfo>& chs)
{
    // The stop ends the restore of the last status too: the operator chose what to show.
    m_pVideoScreen->stopAllPreview();
    setSoundButtonOff();
    vnTreeModel* model = Model_ServiceLocator::getGroupModel();
    QMap<vnChannelData*, qint64> open;
    // Turns the saved map round, from cell key to channel into channel to cell key. A channel that
    // no longer exists is skipped. One saved under keys 2 and 5 is kept once, with 5, because
    // insert() replaces the earlier entry.
    for (auto it = chs.cbegin(); it != chs.cend(); ++it) {
        vnChannelData* ch = model != nullptr ? model->getChForID(it.value().m_nChID) : nullptr;
        if (ch == nullptr) {
            continue;
        }
        // Set before the channels are opened. It changes the channel in memory only; nothing is
        // saved to the table here.
        ch->m_nStreamType = it.value().m_nStreamType;
        open.insert(ch, it.key());
    }
    // The saved cells belong to this layout, so it has to be in place before the channels are
    // opened.
    switchScreenLayout(layoutIndex);
    m_pVideoScreen->openChannelsForView(open);
}

void VNPreview::OnSwitchScreenViewRsp(VNView* view)
{
    if (view == nullptr) {
        return;
    }
    m_pCurView = view;
    showSavedView(view->m_nLayoutIndex, view->m_chMap);
}

void VNPreview::openViewDbClick(vnTreeItem* item)
{
    if (item == nullptr) {
        return;
    }
    m_pCurViewItem = item;
    showSavedView(item->m_nLayoutIndex, item->m_chMap);
}

void VNPreview::OnAddViewClicked()
{
    auto* node = new vnTreeItem(nullptr);
    node->m_nLayoutIndex = m_nLayoutIndex;
    m_pVideoScreen->getOpenChAndVideoIndex(node->m_chMap);
    // viewTree() builds the tree if the view page has never been shown, so a grid can be saved
    // before that.
    viewTree()->addoralter(node, previewtreelist::kOpSaveGrid);
}

namespace {

constexpr int kUsbPasswordTitle = 912;
// Device passwords may be longer than the password entry's default limit.
constexpr int kUsbPasswordLength = 32;
constexpr int kTextUsbOnDone = 1259;
constexpr int kTextUsbOffDone = 1260;
constexpr int kTextUsbOffFailed = 1261;
constexpr int kTextUsbOnFailed = 1262;

void usbSetAnswer(int ok, const char* json, uint32_t size, void* user)
{
    // The device interface takes a plain function, so this one passes the answer on; user is the
    // device that devUSBControl() put in param.
    DeviceIteminfo::UsbSetCallBack(ok != 0, json, int(size), user);
}

} // namespace

void VNPreview::devUSBControl()
{
    PreviewTree* tree = ui->m_pGroupTree;
    vnTreeModel* model = Model_ServiceLocator::getGroupModel();
    VNEquipmentModel* devices = Model_ServiceLocator::getDevicesModel();
    if (model == nullptr || devices == nullptr || m_pGroupProxy == nullptr) {
        return;
    }
    const QModelIndex index = m_pGroupProxy->mapToSource(tree->currentIndex());
    if (model->objectTypeFromIndex(index) != 2) {
        return;
    }
    vnItemData* node = model->objectPointFromIndex(index);
    DeviceIteminfo* dev = node != nullptr ? devices->getDevItemByGrpID(node->m_nID) : nullptr;
    if (dev == nullptr || dev->m_dev == nullptr) {
        return;
    }
    // Made on each use, but UniqueConnection keeps it single, so one answer gives one message.
    connect(dev, &DeviceIteminfo::SetUsbJsonData, this, &VNPreview::setUsbJsonRes, Qt::UniqueConnection);
    auto* check = new CheckCurrentPassword(this, dev->Password);
    check->SetMaxLength(kUsbPasswordLength);
    Dialog_Base dialog(check, LoadStringFromID(kUsbPasswordTitle), window(), true, 0);
    dialog.activateWindow();
    dialog.raise();
    // Only 1 goes on to the request; any other result leaves the device as it is.
    if (VNWindBase::runDialog(dialog) != 1) {
        return;
    }
    // Asks for the opposite of the current state: "0" if USB is on, "1" if it is off.
    // setUsbJsonRes() reads this field later to choose its message.
    m_strUsbSwitch = tree->m_bUsbOn ? QStringLiteral("0") : QStringLiteral("1");
    QJsonObject data;
    data.insert(QStringLiteral("MobileDevEnable"), m_strUsbSwitch);
    QJsonObject request;
    request.insert(QStringLiteral("msgType"), QStringLiteral("setMobileDevInfo"));
    request.insert(QStringLiteral("data"), data);
    // Held in a member because param only points to the bytes, which have to outlive this method
    // while the request runs.
    m_usbRequest = QJsonDocument(request).toJson(QJsonDocument::Indented);
    async_set_json_param param{};
    param.json = m_usbRequest.constData();
    param.value = uint32_t(m_usbRequest.size());
    param.callback = &usbSetAnswer;
    param.user = dev;
    dev->m_dev->startAsyncSetJson(&param);
}

void VNPreview::setUsbJsonRes(bool ok)
{
    const bool on = m_strUsbSwitch == QLatin1String("1");
    *Msg() << (ok ? ToastKind::Success : ToastKind::Failure)
           << LoadStringFromID(ok ? (on ? kTextUsbOnDone : kTextUsbOffDone) : (on ? kTextUsbOnFailed : kTextUsbOffFailed));
}

void VNPreview::OnUpdateFloodLightBtnStaus(QJsonObject obj)
{
    PreviewVideoFrame* cell = m_pVideoScreen->m_pCurVideo;
    if (cell == nullptr || cell->m_pChannel == nullptr) {
        return;
    }
    // A report whose "chn" is no unsigned integer names no channel, not channel 0.
    const QJsonValue chn = obj.value(QStringLiteral("chn"));
    const double number = chn.toDouble(-1);
    // The order of the tests counts: the range is checked before the conversion to quint64, which
    // is undefined for a negative or too large double. 1.5 fails because it converts to 1. What
    // passes must be the selected cell's channel number.
    if (!chn.isDouble() || number < 0 || number > 4294967295.0 || number != double(quint64(number)) ||
        quint64(number) != cell->m_pChannel->m_nChannelNo) {
        return;
    }
    // setChecked() emits no clicked(), so showing the device's state sends nothing back to it.
    ui->m_pBtnLight->setChecked(obj.value(QStringLiteral("FloodLightMode")).toInt() == 1);
    ui->m_pBtnBuzzer->setChecked(obj.value(QStringLiteral("AudioAlarmSwitch")).toInt() == 1);
}

namespace {

// The light page's answer as an object; an empty object when it is none.
QJsonObject lightRecord(const QString& text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    return document.isObject() ? document.object() : QJsonObject();
}

} // namespace

DeviceIteminfo* VNPreview::selectedLightDevice(quint64& channel) const
{
    PreviewVideoFrame* cell = m_pVideoScreen->m_pCurVideo;
    // channel is written only when a device is returned; on null the caller's value stays.
    if (cell == nullptr || cell->m_pChannel == nullptr) {
        return nullptr;
    }
    DeviceIteminfo* dev = cell->m_pChannel->getDevice();
    if (dev == nullptr || dev->m_dev == nullptr) {
        return nullptr;
    }
    channel = cell->m_pChannel->m_nChannelNo;
    return dev;
}

void VNPreview::queryLightParam()
{
    quint64 channel = 0;
    DeviceIteminfo* dev = selectedLightDevice(channel);
    if (dev == nullptr) {
        return;
    }
    QJsonObject request;
    request.insert(QStringLiteral("data"), QString());
    request.insert(QStringLiteral("type"), qint64(channel));
    request.insert(QStringLiteral("message"), kLightParam);
    dev->m_dev->queryParam(QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Indented)), kLightParam, this);
}

void VNPreview::setLightParam(const QJsonObject& record)
{
    quint64 channel = 0;
    DeviceIteminfo* dev = selectedLightDevice(channel);
    if (dev == nullptr) {
        return;
    }
    // Names the channel and the parameter, while the values travel separately in record.
    QJsonObject request;
    request.insert(QStringLiteral("type"), qint64(channel));
    request.insert(QStringLiteral("message"), kLightParam);
    dev->m_dev->setParam(QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Indented)),
                         QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Indented)), kLightParam, this);
}

void VNPreview::OnLightOrBuzzerBtnClick()
{
    if (sender() == ui->m_pBtnBuzzer && ui->m_pBtnBuzzer->isChecked()) {
        auto* box = new Widget_ConfirmBox(LoadStringFromID(kTextSirenQuestion));
        Dialog_Base dialog(box, LoadStringFromID(kTextSirenTitle), window(), true, 0);
        dialog.activateWindow();
        // Here 0 is the result that goes on, unlike the password dialog in devUSBControl(), which
        // goes on with 1.
        if (VNWindBase::runDialog(dialog) != 0) {
            return;
        }
    }
    // A click writes nothing yet. It asks for the device's present record first, and the flag then
    // makes onLightParam() put the buttons' states into that record, so its other fields go back
    // unchanged.
    queryLightParam();
    m_bLightQuery = true;
}

void VNPreview::onLightParam(const QString& text)
{
    QJsonObject record = lightRecord(text);
    if (record.isEmpty()) {
        ui->m_pBtnLight->setChecked(false);
        ui->m_pBtnBuzzer->setChecked(false);
        return;
    }
    if (m_bLightQuery) {
        const bool light = ui->m_pBtnLight->isChecked();
        const bool siren = ui->m_pBtnBuzzer->isChecked();
        record.insert(QStringLiteral("FloodLightMode"), light ? 1 : 0);
        record.insert(QStringLiteral("AudioAlarmSwitch"), siren ? 1 : 0);
        // OperBtn is 2 for the light and 1 for the siren. With both buttons checked the siren's 1
        // replaces the 2; with neither, the value the device sent stays.
        if (light) {
            record.insert(QStringLiteral("OperBtn"), 2);
        }
        if (siren) {
            record.insert(QStringLiteral("OperBtn"), 1);
        }
        setLightParam(record);
        return;
    }
    ui->m_pBtnLight->setChecked(record.value(QStringLiteral("FloodLightMode")).toInt() == 1);
    ui->m_pBtnBuzzer->setChecked(record.value(QStringLiteral("AudioAlarmSwitch")).toInt() == 1);
}

void VNPreview::onLightParamSet(int result)
{
    // The buttons already show what was asked for, so only a failure has to change them, and it
    // switches both off.
    if (result != 0) {
        ui->m_pBtnLight->setChecked(false);
        ui->m_pBtnBuzzer->setChecked(false);
    }
}

void VNPreview::endDevTalk(DeviceIteminfo* dev)
{
    if (dev->m_dev != nullptr) {
        // The handle is passed on before it is cleared below. Callers make sure that dev is not
        // null.
        dev->m_dev->stopTalk(dev->m_talkHandle);
    }
    dev->m_talkHandle = nullptr;
    s_bOpenDevTalk = false;
    setSprite(ui->m_pBtnDevTalk, QStringLiteral("preview/DevTalkOff"), kSpritePlain);
}

void VNPreview::openDevTalkForDev(DeviceIteminfo* dev)
{
    if (dev == nullptr) {
        return;
    }
    // The handle is the switch: if the device has one, this call ends the talk, otherwise it
    // starts one. That is why the same button and menu action serve both.
    if (dev->m_talkHandle != nullptr) {
        endDevTalk(dev);
        return;
    }
    if (dev->m_dev == nullptr) {
        return;
    }
    int mode = 0;
    const QString modeText = dev->m_paramWrap != nullptr ? dev->m_paramWrap->getDevTalkMode(mode, -1) : QString();
    QJsonObject request;
    request.insert(QStringLiteral("talk mode"), modeText);
    request.insert(QStringLiteral("sample rate"), 8000);
    if (dev->isIPCDevice()) {
        request.insert(QStringLiteral("channel"), 0);
    }
    const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Compact);
    // json is a named variable so that the pointer into it stays valid during the call.
    void* handle = dev->m_dev->startTalkToDev(makeStreamParams(this, dev, json.constData()));
    if (handle == nullptr) {
        toast(kTextTalkFailed);
        s_bOpenDevTalk = false;
        return;
    }
    dev->m_talkHandle = handle;
    s_bOpenDevTalk = true;
    setSprite(ui->m_pBtnDevTalk, QStringLiteral("preview/DevTalkOn"), kSpritePlain);
}

void VNPreview::onDevTalkStatus(QDevDataEvent* event)
{
    auto* dev = static_cast<DeviceIteminfo*>(event->user());
    if (dev == nullptr) {
        return;
    }
    const QJsonDocument document = QJsonDocument::fromJson(eventText(event).toUtf8());
    const QString status = document.isObject() ? document.object().value(QStringLiteral("status")).toString() : QString();
    // Only these two states end the talk. Another status, or an answer that is no JSON object and
    // so gives an empty text, leaves it running.
    if (status != QLatin1String("talk busy") && status != QLatin1String("talk close")) {
        return;
    }
    endDevTalk(dev);
}
