/*
 * Finds recordings on devices, lists them on a timeline and plays them in a grid of windows,
 * singly or as one synchronised group. A calendar, day or drop search sends requests through the
 * channel's device object and waits in a dialog; the answers return to customEvent, fill the
 * timeline or the calendar's day marks, and end in StopWaitForDialg, which closes the dialog and
 * sets the control strip. Play commands act on the selected window, or in sync mode on the group
 * session of one device. m_nPlayState decides what the play button does next.
 */
#include "Widget_Playback.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDebug>
#include <QGridLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include "DeviceIteminfo.h"
#include "Dialog_Base.h"
#include "GlobalArg.h"
#include "LazyIconEngine.h"
#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "PlaySpeedPictures.h"
#include "PlaySpeedSteps.h"
#include "PlaybackPageLook.h"
#include "PlayWindowGrid.h"
#include "PlaybackRecordLists.h"
#include "QDevDataBatchEvent.h"
#include "QDevDataEvent.h"
#include "ResFun.h"
#include "SSToolButton.h"
#include "VNAppSettings.h"
#include "VNCurUserRight.h"
#include "VNDevParamWrap.h"
#include "VNPlayBackModelDelege.h"
#include "VNVideoScreenLayout.h"
#include "VNVideoScreenLayoutManager.h"
#include "VNVideoScreenLayoutMenu.h"
#include "VnCalendar.h"
#include "VnTreeView.h"
#include "VnVolumeWidget.h"
#include "WaitingDialog.h"
#include "Widget_Playback_Controlbar.h"
#include "Widget_Playback_DownloadRecord_Cut.h"
#include "Widget_Playback_DownloadRecord_File.h"
#include "Widget_Playback_Fisheye.h"
#include "Widget_Playback_Option.h"
#include "Widget_Playback_Optionl.h"
#include "Widget_Playback_PlayControl.h"
#include "Widget_Playback_SearchConfig.h"
#include "Widget_Playback_TimeCtrl.h"
#include "Widget_Playback_Video.h"
#include "Widget_Playback_Videos.h"
#include "Widget_Popup.h"
#include "XmlLanguage.h"
#include "devBase.h"
#include "ui_Widget_Playback.h"
#include "vnAccountTableModel.h"
#include "vnChannelData.h"
#include "vnGroupData.h"
#include "vnItemData.h"
#include "vnTreeModel.h"
#include "vnTreeModelProxy.h"

namespace {

constexpr int kStripButtonSize = 48;
// Node types as the tree model reports them. A double click expands or collapses nodes of other
// types and leaves these two alone.
constexpr int kChannelNode = 3;
constexpr int kInvalidNode = 8;
constexpr int kUIStyleCompact = 3;

constexpr int kNormalStep = PlaySpeedSteps::kNormal;

// Callers that follow the result need a step that exists; setSyncSpeedOrder makes sure with
// inCycle before it reads the operation name.
const PlaySpeedSteps::Step* speedStep(int step)
{
    return PlaySpeedSteps::of(step);
}

// Builds the command text for setPlayMode: "pause" becomes {"operation type":"pause"}.
QByteArray operationJson(const QString& type)
{
    return QJsonDocument(QJsonObject{{"operation type", type}}).toJson(QJsonDocument::Compact);
}

// The JSON text a device answer carries; empty for none.
QString answerText(const QDevDataEvent* answer)
{
    return answer->data() != nullptr ? QString::fromUtf8(answer->data()) : QString();
}

QString themed(const QString& picture)
{
    return ResFun::GetPngResUrlByName(picture, true, "svg");
}

}  // namespace

// The order matters: setupUi creates the widgets that the later steps use, the window count is
// needed before InitWindows creates the windows, and CreateConnection needs objects from both
// steps before it. The timers are members with a parent; they are destroyed before the QObject
// base deletes its children, so they are not deleted twice.
Widget_Playback::Widget_Playback(QWidget* parent) : QFrame(parent), ui(new Ui::Widget_Playback)
{
    ui->setupUi(this);
    m_nWndCount = *GlobalArg::supportPlayBackWnd();
    m_searchTimer.setParent(this);
    m_clockTimer.setParent(this);
    InitWindows();
    CreateLayout();
    CreateConnection();
}

Widget_Playback::~Widget_Playback()
{
    // The windows leave the page's selection slot as they go, so they must go while the page
    // is still whole, not with its children after its own parts are gone.
    qDeleteAll(m_videoWnds);
    m_videoWnds.clear();
    // This frees the struct of pointers, not the widgets in it, which go with the page. The
    // deletes below cover parts that were created without a parent and may not have been put into
    // a layout, such as the picture tree in a device login. A widget that has found a parent by
    // now leaves it when deleted, and a null pointer is ignored. The views go before the proxies
    // they show.
    delete ui;
    delete m_pTimeCtrl;
    delete m_pLayoutMenu;
    delete m_pTreeView;
    delete m_pCalendar;
    delete m_pPicTreeView;
    delete m_pPicCalendar;
    delete m_pChBoxArea;
    delete m_pTreeProxy;
    delete m_pPicTreeProxy;
}

// A tooltip of 0 keeps the one already set, so that a state change can swap only the picture: the
// mute picture goes on without losing the sound button's text.
void Widget_Playback::setButtonLook(SSToolButton* button, const QString& picture, int tooltip)
{
    button->setBorderImage(themed(picture), 3, kStripButtonSize, 6, 0);
    if (tooltip != 0) {
        button->setToolTip(LoadStringFromID(tooltip));
    }
}

// Creates the parts that CreateLayout later places. The timeline and the control bar come before
// the windows, because a window is handed the timeline and is filtered by the control bar.
void Widget_Playback::InitWindows()
{
    PlaybackPageLook::fillBackground(this);

    m_pVideos = new Widget_Playback_Videos(nullptr);
    m_pTimeCtrl = new Widget_Playback_TimeCtrl(nullptr);
    m_pControlbar = new Widget_Playback_Controlbar(m_pVideos);
    m_pControlbar->setParent1(m_pVideos);
    m_pPlayControl = new Widget_Playback_PlayControl(this);
    m_pPlayControl->hide();
    ui->m_volWid->hide();
    // Number of windows by layout index: index 0 shows 1 window, index 1 shows 4, index 4 shows 9.
    // openCurDevChannels walks the list to find a layout that is large enough.
    m_layoutWndCounts = {1, 4, 6, 8, 9, 10, 10, 13, 13, 14, 16};

    for (int n = 0; n < m_nWndCount; ++n) {
        // The page is passed twice: as the parent widget and as the VnIndexObject in which the
        // selected window stores itself.
        auto* window = new Widget_Playback_Video(this, this);
        // The timeline rows and the search requests go by this index. Dragging later swaps windows
        // in m_videoWnds without touching it, so a window's index and its list position can
        // differ; look windows up with getWndIndex when an index is given.
        window->setWndIndex(n);
        window->setTimeControl(m_pTimeCtrl);
        window->installEventFilter(m_pControlbar);
        connect(window, &Widget_Playback_Video::openDragDev, this, &Widget_Playback::openDragDevResp);
        connect(window, &Widget_Playback_Video::mouseDoubleClickSignal, this, &Widget_Playback::mouseDoubleRes);
        connect(window, &Widget_Playback_Video::changeFramPosition, this, &Widget_Playback::changeFramPositionRsp);
        connect(window, &Widget_Playback_Video::searhRequest, this, &Widget_Playback::searchResponseByDrag);
        connect(window, &Widget_Playback_Video::curIndexChanged, this, &Widget_Playback::curIndexChangedRes);
        connect(window, &Widget_Playback_Video::updateVideoSpeed, this, &Widget_Playback::updateSpeed);
        // This one runs the other way: the page tells the windows the group's speed text.
        connect(this, &Widget_Playback::updateSyncSpeed, window, &Widget_Playback_Video::setSyncPlaySpeed);
        connect(window, &Widget_Playback_Video::updateVideoRecord, this, [this](bool recording) {
            // In the normal view the record state is not passed on; the control bar gets it while
            // the page counts as full screen.
            if (m_bFullScreen) {
                m_pControlbar->updateRecordState(recording);
            }
        });
        connect(window, &Widget_Playback_Video::updatePbPlayState, this, &Widget_Playback::onWindowPlayStateChanged);
        // With nothing left playing, stopAll has no window to stop; outside sync mode it still
        // unlocks the calendar and puts the play button back to its stopped state.
        connect(window, &Widget_Playback_Video::otherClientPbNow, this, [this] {
            if (!anyWindowPlaying()) {
                stopAll();
            }
        });
        window->hide();
        m_videoWnds.append(window);
    }

    m_pTreeView = new VnTreeView(nullptr);
    m_pTreeView->setFocusPolicy(Qt::NoFocus);
    m_pTreeView->setIconSize(QSize(24, 24));
    m_pTreeView->setChannelDragEnabled(true);
    m_pTreeView->setDeviceDragEnabled(true);
    m_pCalendar = new VnCalendar(QDate::currentDate(), true, true);

    m_pLayoutManager = new VNVideoScreenLayoutManager(this);
    // With fewer than five windows there is no layout to choose. m_pLayoutMenu then stays null, so
    // its users have to check it.
    if (m_nWndCount < 5) {
        ui->m_pBtnLayoutMenu->hide();
    } else {
        m_pLayoutMenu = new VNVideoScreenLayoutMenu(nullptr);
        m_pLayoutMenu->setLayoutNums(m_nWndCount);
        m_pLayoutMenu->hide();
        connect(m_pLayoutMenu, &VNVideoScreenLayoutMenu::currentIndexChanged, this,
                &Widget_Playback::layoutMenuResponse);
        connect(ui->m_pBtnLayoutMenu, &QToolButton::clicked, this, &Widget_Playback::showLayoutMenu);
    }
    // The timers get only their intervals here. StartWaitForDialg starts the search timer, and
    // playVideo starts the clock once a sync group runs.
    m_searchTimer.setInterval(kSearchTimeoutMs);
    m_clockTimer.setInterval(kClockMs);

    // A non-zero login type means the client is logged in to a single device. The page then lists
    // that device's channels as check boxes instead of the group tree.
    m_bDevLogin = Model_ServiceLocator::vn_nLoginType != 0;
    DeviceIteminfo* loginDev = m_bDevLogin ? Model_ServiceLocator::getDevForDevLogin() : nullptr;
    m_bCompactOptions = loginDev != nullptr && loginDev->m_paramWrap != nullptr
                        && loginDev->m_paramWrap->getDevUIType() == kUIStyleCompact;
    // Both panels are used through the same base pointer; the compact one is placed inside the
    // left column, the other opens beside it on demand.
    if (m_bCompactOptions) {
        m_pSearchConfig = new Widget_Playback_Optionl(this);
    } else {
        m_pSearchConfig = new Widget_Playback_Option(this);
    }
    m_pSearchConfig->hide();

    m_pPicTreeView = new VnTreeView(nullptr);
    m_pPicTreeView->setFocusPolicy(Qt::NoFocus);
    m_pPicTreeView->setIconSize(QSize(24, 24));
    m_pPicTreeView->setChannelDragEnabled(true);
    m_pPicCalendar = new VnCalendar(QDate::currentDate(), true, true);
    m_pPicOperate = Model_ServiceLocator::getPicOperateObj();
    initPicturePaging();
}

// Places the parts in one of two arrangements, for a device login or for the group tree, then
// gives the strip buttons their looks. It ends with the strip disabled, since no search has found
// files yet.
void Widget_Playback::CreateLayout()
{
    auto* leftLayout = static_cast<QVBoxLayout*>(ui->m_pLeftFrame->layout());
    if (!m_bDevLogin) {
        auto* treeBox = new QVBoxLayout;
        treeBox->setContentsMargins(0, 0, 0, 0);
        treeBox->addSpacing(3);
        treeBox->addWidget(m_pTreeView, 1);
        treeBox->addSpacing(3);
        leftLayout->insertLayout(0, treeBox);
        leftLayout->addWidget(m_pCalendar);
        m_pSearchConfig->setFixedWidth(240);
        ui->m_pBtnSlower->show();
        ui->m_pBtnFaster->show();
        ui->m_pBtnReverse->show();
        ui->m_pBtnPlayControl->hide();
    } else {
        DeviceIteminfo* dev = Model_ServiceLocator::getDevForDevLogin();
        const int channels = dev != nullptr ? int(dev->ChannelNum) : 0;
        for (int i = 0; i < channels; ++i) {
            vnChannelData* channel = dev->getDevRemoteChannel(i);
            // A box is made even for a channel that is missing, with an empty label, because the
            // box's position in m_chBoxes serves as the channel number in getDevLoginChannel.
            // Skipping one would shift the channels after it.
            auto* box = new QCheckBox(channel != nullptr ? channel->itemName() : QString(), this);
            box->setChecked(false);
            // clicked comes from the user and not from setChecked, so ticking a box in code starts
            // no search.
            connect(box, &QCheckBox::clicked, this, [this, box] { devChStateChange(box); });
            m_chBoxes.append(box);
        }
        leftLayout->insertWidget(0, m_pCalendar);
        if (m_bCompactOptions) {
            // The calendar already sits at position 0, so the panel goes to 1 and the gap to 2. As
            // the panel is now in view for good, the button that opens it is hidden along with its
            // label.
            leftLayout->insertWidget(1, m_pSearchConfig);
            leftLayout->insertSpacing(2, 5);
            m_pSearchConfig->show();
            m_pSearchConfig->updateStreamRadio();
            ui->m_pSearchConfigLab->hide();
            ui->m_pBtnSearchConfig->hide();
        }
        m_pChBoxFrame = new QFrame;
        auto* frameBox = new QVBoxLayout(m_pChBoxFrame);
        frameBox->setSpacing(0);
        frameBox->setContentsMargins(5, 3, 0, 0);
        auto* boxGrid = new QGridLayout;
        boxGrid->setContentsMargins(0, 0, 0, 0);
        for (int i = 0; i < m_chBoxes.size(); ++i) {
            // Fills two columns row by row: box 5 goes to row 2, column 1.
            boxGrid->addWidget(m_chBoxes[i], i / 2, i % 2);
        }
        frameBox->addLayout(boxGrid);
        frameBox->addStretch();
        m_pChBoxArea = new QScrollArea(nullptr);
        m_pChBoxArea->setWidgetResizable(true);
        m_pChBoxArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        m_pChBoxArea->setWidget(m_pChBoxFrame);
        leftLayout->setContentsMargins(0, 0, 0, 0);
        leftLayout->addSpacing(10);
        leftLayout->addWidget(m_pChBoxArea, 1);
        leftLayout->addStretch();
        ui->m_pBtnSlower->hide();
        ui->m_pBtnFaster->hide();
        ui->m_pBtnReverse->hide();
        ui->m_pBtnPlayControl->show();
    }
    auto* timelineBox = new QVBoxLayout;
    timelineBox->addSpacing(10);
    timelineBox->addWidget(m_pTimeCtrl);
    ui->m_pLayoutRight->addLayout(timelineBox);
    // Starts with four windows. This needs the windows and the layout manager from InitWindows.
    SetScreenLayout(1);

    if (!m_bDevLogin) {
        auto* picBox = new QVBoxLayout;
        picBox->setContentsMargins(0, 0, 0, 0);
        picBox->addSpacing(3);
        picBox->addWidget(m_pPicTreeView);
        picBox->addSpacing(3);
        static_cast<QVBoxLayout*>(ui->m_pPicframe->layout())->insertLayout(0, picBox);
        ui->m_pPicframe->layout()->addWidget(m_pPicCalendar);
        vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
        tree->resetPlaybackCheckLs();
        tree->resetImagePlaybackCheckLs();
    }

    // One row of the table below. The icon size is in pixels, and the tooltip is a string id,
    // where 0 sets none: the clip button gets its text when a clip selection is reset.
    struct Look {
        SSToolButton* button;
        const char* picture;
        int iconSize;
        int tooltip;
        bool checkable;
    };
    const Look looks[] = {
        {ui->m_pBtnDownload, "playback/Download", 30, 73, false},
        {ui->m_pBtnClipVideo, "playback/Cut", 30, 0, false},
        {ui->m_pBtnPlay, "playback/Play", 30, 193, true},
        {ui->m_pBtnStop, "playback/Stop", 30, 269, true},
        {ui->m_pBtnPlayControl, "playback/faster_nor", 30, 1056, false},
        {ui->m_pBtnReverse, "playback/Backward", 30, 1132, false},
        {ui->m_pBtnSlower, "playback/slower", 30, 1131, false},
        {ui->m_pBtnFaster, "playback/Forward", 30, 1130, false},
        {ui->m_pBtnPlaySingle, "playback/Single", 30, 1057, false},
        {ui->m_pBtnSound, "playback/Mute", 30, 256, false},
        {ui->m_pBtnPlayAll, "preview/PlayAll", 32, 1049, false},
        {ui->m_pBtnStopAll, "preview/StopAll", 32, 1050, true},
        {ui->m_pBtnFisheye, "fisheye/Fisheye", 32, 88, false},
        {ui->m_pBtnLayoutMenu, "playback/layoutMenu", 32, 119, false},
        {ui->m_pBtnFullScreen, "playback/Full", 32, 99, false},
    };
    for (const Look& look : looks) {
        look.button->setFixedSize(kStripButtonSize, kStripButtonSize);
        look.button->setIconSize(QSize(look.iconSize, look.iconSize));
        look.button->setCheckable(look.checkable);
        setButtonLook(look.button, look.picture, look.tooltip);
    }
    ui->m_pSearchConfigLab->setText(LoadStringFromID(820));
    ui->m_pBtnSearch->setText(LoadStringFromID(764));
    ui->m_pBtnSearch->setObjectName(QStringLiteral("tablebtn"));
    ui->m_pBtnSearchConfig->setObjectName(QStringLiteral("tablebtn"));
    ui->m_pBtnSearch->setIcon(LazyIconEngine::fromFile(themed("playback/SearchBtn")));
    ui->m_pBtnSearchConfig->setIcon(LazyIconEngine::fromFile(themed("playback/FilterBtn")));
    ui->m_pBtnSearchConfig->setToolTip(LoadStringFromID(820));
    ui->m_pRadioVideo->setToolTip(LoadStringFromID(646));
    ui->m_pRadioImage->setToolTip(LoadStringFromID(645));

    if (m_bDevLogin) {
        ui->m_pRadioImage->hide();
        ui->m_pRadioVideo->hide();
        m_pTreeView->hide();
        ui->m_pBtnClipVideo->hide();
    } else {
        // The view shows this proxy, so the indexes it reports must pass through mapToSource
        // before the group model is asked about them. In a device login the proxy stays null,
        // which the tree slots check.
        m_pTreeProxy = new vnTreeModelProxy(true, nullptr);
        m_pTreeProxy->setRexType(1);
        m_pTreeProxy->setSourceModel(Model_ServiceLocator::getGroupModel());
        m_pTreeProxy->setDynamicSortFilter(true);
        m_pTreeView->setModel(m_pTreeProxy);
        m_pTreeView->setProxyModel(m_pTreeProxy);
        m_pTreeView->setChannelDragEnabled(true);
        m_pTreeView->setItemDelegate(new VNPlayBackModelDelege(1, m_pTreeView));
    }
    // The grid is page 0 of the stack; the fisheye view, if the setting allows it, becomes page 1.
    ui->m_pVideosStackedWidget->insertWidget(0, m_pVideos);
    ui->m_pVideosStackedWidget->setCurrentIndex(0);
    DeviceIteminfo* loginDev = m_bDevLogin ? Model_ServiceLocator::getDevForDevLogin() : nullptr;
    // The button is hidden for a wireless device even when the setting below creates the fisheye
    // view.
    if (loginDev != nullptr && loginDev->m_paramWrap != nullptr && loginDev->m_paramWrap->isWirelessDev()) {
        ui->m_pBtnFisheye->hide();
    }
    if (Model_ServiceLocator::getSettings()->m_bPlaybackFisheye) {
        m_pFisheye = new Widget_Playback_Fisheye(nullptr, 0);
        ui->m_pVideosStackedWidget->insertWidget(1, m_pFisheye);
        connect(ui->m_pBtnFisheye, &QToolButton::clicked, this, &Widget_Playback::onBtnFisheyeClicked);
        connect(m_pFisheye, &Widget_Playback_Fisheye::restoreRequest, this, &Widget_Playback::restoreFromFisheye);
    } else {
        ui->m_pBtnFisheye->hide();
    }
    setControlBtnEnable(false);
}

// Joins the page's controls, timeline, trees and option panels to its slots. Connections of single
// windows are made in InitWindows, where the windows are created.
void Widget_Playback::CreateConnection()
{
    connect(ui->m_volWid, &VnVolumeWidget::setVolumeReq, this, &Widget_Playback::setVolumeResp);
    connect(ui->m_volWid, &VnVolumeWidget::SoundControlReq, this, &Widget_Playback::setSoundResp);
    connect(ui->m_pBtnDownload, &QToolButton::clicked, this, &Widget_Playback::onBtnDownloadClicked);
    connect(ui->m_pBtnClipVideo, &QToolButton::clicked, this, &Widget_Playback::onBtnClipVideoClicked);
    connect(ui->m_pBtnPlay, &QToolButton::clicked, this, &Widget_Playback::playOrPause);
    connect(ui->m_pBtnStop, &QToolButton::clicked, this, &Widget_Playback::stopVideo);
    connect(ui->m_pBtnPlayControl, &QToolButton::clicked, this, &Widget_Playback::onBtnPlayControlClicked);
    connect(ui->m_pBtnReverse, &QToolButton::clicked, this, &Widget_Playback::reverseVideo);
    connect(ui->m_pBtnSlower, &QToolButton::clicked, this, &Widget_Playback::slowerVideo);
    connect(ui->m_pBtnFaster, &QToolButton::clicked, this, &Widget_Playback::fasterVideo);
    connect(ui->m_pBtnPlaySingle, &QToolButton::clicked, this, &Widget_Playback::onBtnPlaySingleClicked);
    connect(ui->m_pBtnSound, &QToolButton::clicked, this, &Widget_Playback::onBtnSoundClicked);
    connect(ui->m_pBtnPlayAll, &QToolButton::clicked, this, &Widget_Playback::playAll);
    connect(ui->m_pBtnStopAll, &QToolButton::clicked, this, &Widget_Playback::stopAll);
    connect(ui->m_pBtnFullScreen, &QToolButton::clicked, this, &Widget_Playback::FullScreen);
    connect(ui->m_pBtnSearch, &QPushButton::clicked, this, &Widget_Playback::searchRecFilesByDay);
    connect(ui->m_pBtnSearchConfig, &QPushButton::clicked, this, &Widget_Playback::openSearchConfig);
    // The month search holds this handler in its waiting dialog until it is over, so the day
    // search then checks for records against fresh calendar marks.
    connect(m_pCalendar, &VnCalendar::dateChanged, this, [this] {
        searchCalendarRecFilesByMonth();
        searchRecFilesByDay();
    });
    connect(m_pTreeView, &QAbstractItemView::doubleClicked, this, &Widget_Playback::onTreeViewDoubleClicked);
    connect(m_pTreeView, &QAbstractItemView::clicked, this, &Widget_Playback::syncCurrentPlaybackVideo);
    connect(m_pPicTreeView, &QAbstractItemView::doubleClicked, this, &Widget_Playback::onImageDoubleClicked);
    connect(m_pTimeCtrl, &Widget_Playback_TimeCtrl::SendChangePos, this, &Widget_Playback::changePlayPos);
    connect(m_pTimeCtrl, &Widget_Playback_TimeCtrl::ResetVideoClipRequest, this,
            &Widget_Playback::resetVideoClipRespone);
    connect(&m_searchTimer, &QTimer::timeout, this, &Widget_Playback::searchTimeOut);
    connect(&m_clockTimer, &QTimer::timeout, this, [this] { syncClockTick(); });
    // In a device login the check boxes take the tree's place and reach searchRecFilesByMonth
    // through devChStateChange.
    if (!m_bDevLogin) {
        vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
        connect(tree, &vnTreeModel::SendCkBoxChangeToPB, this, &Widget_Playback::searchRecFilesByMonth);
        connect(tree, &vnTreeModel::UpdataImagePlayView, this, [this] { m_pPicTreeView->viewport()->update(); });
    }
    // This request can come even when the fisheye view was not created; onBtnFisheyeClicked checks
    // for that.
    connect(m_pVideos, &Widget_Playback_Videos::openFisheyeRequest, this, [this] { onBtnFisheyeClicked(); });
    connect(m_pVideos, &Widget_Playback_Videos::openFullscreenRequest, this,
            [this](bool fullScreen) { m_bFullScreen = fullScreen; });
    connect(m_pVideos, &Widget_Playback_Videos::exitFullscreen, this, [this] {
        m_bFullScreen = false;
        ui->m_pVideosStackedWidget->setCurrentWidget(m_pVideos);
    });
    connect(m_pVideos, &Widget_Playback_Videos::onVideoPlayStateChange, this,
            [this](bool play) { onGridPlayStateChange(play); });
    // A refused switch is undone in the panel by switchSyncMode itself.
    connect(m_pSearchConfig, &Widget_Playback_SearchConfig::changeRemotePlayBackWay, this,
            [this](bool sync) { switchSyncMode(sync); });
    connect(m_pPlayControl, &Widget_Playback_PlayControl::updatePlaySpeed, this,
            [this](uchar step) { setVideoWndSpeed(step); });
    if (vnAccountTableModel* users = Model_ServiceLocator::getUsers()) {
        connect(users, &vnAccountTableModel::curUserChangeSingal, this, &Widget_Playback::stopAll);
    }
    // The radio buttons switch the tree side and the display side together. Mode 0 is video and
    // mode 1 is pictures; the end of a search and the time-out read it to tell which kind of
    // search they finish.
    connect(ui->m_pRadioVideo, &QRadioButton::clicked, this, [this] {
        m_nPlaybackMode = 0;
        ui->m_ptreestackedwidget->setCurrentWidget(ui->m_pVideoBack);
        ui->m_pshowstackedwidget->setCurrentWidget(ui->m_pVideoWidget);
    });
    connect(ui->m_pRadioImage, &QRadioButton::clicked, this, [this] {
        m_nPlaybackMode = 1;
        ui->m_ptreestackedwidget->setCurrentWidget(ui->m_pPicBack);
        ui->m_pshowstackedwidget->setCurrentWidget(ui->m_pPicWidget);
    });
    for (SSToolButton* button : {ui->m_pBtnFirst, ui->m_pBtnLast, ui->m_pBtnPrev, ui->m_pBtnNext}) {
        connect(button, &QToolButton::clicked, this, &Widget_Playback::OnPicPageBtnClick);
    }
    connectPicturePaging();
}

// ---- Screen layouts -----------------------------------------------------------------

void Widget_Playback::fillGrid(int layoutIndex, int firstPosition)
{
    QList<QWidget*> windows;
    for (Widget_Playback_Video* window : qAsConst(m_videoWnds)) {
        windows.append(window);
    }
    // Windows past the supported count stay out of every layout, hidden.
    const QList<QWidget*> placeable = windows.mid(0, std::min(int(windows.size()), m_nWndCount));
    for (QWidget* window : windows.mid(placeable.size())) {
        window->hide();
    }
    PlayWindowGrid::placeWindows(m_pVideos, placeable, m_pLayoutManager->getLayout(layoutIndex), firstPosition, this, 0, 1);
}

// Changes the layout and decides which window is selected afterwards. Index 0 is the single view
// and is laid out again even when it is already active, since another window may have been
// selected meanwhile.
void Widget_Playback::SetScreenLayout(int index)
{
    if (index != 0 && index == m_nCurLayout) {
        return;
    }
    // The four-window layout asks the timeline for 4, the other layouts for 1.
    m_pTimeCtrl->setSearchChlNum(index == 1 ? 4 : 1);
    const int selected = m_videoWnds.indexOf(m_pCurSelWnd);
    const bool selectedListed = selected >= 0 && selected < m_nWndCount;
    const int first = index == 0 && selectedListed ? selected : 0;
    fillGrid(index, first);
    int select = 0;
    if (index == 0) {
        select = first;
    } else {
        const int position = selectedListed ? selected : 0;
        // The selection is kept where the window's place is sure to be in view: places 0 to 3 with
        // four windows, 0 to 8 with nine. With window 6 selected, layout 4 keeps it and layout 1
        // falls back to window 0, as do the other layouts.
        if ((index == 1 && position <= 3) || (index == 4 && position <= 8)) {
            select = position;
        }
    }
    m_nSelWndIndex = select;
    if (select < m_videoWnds.size()) {
        m_videoWnds[select]->setSelected(true);
    }
    m_nCurLayout = index;
}

void Widget_Playback::layoutMenuResponse(int index)
{
    SetScreenLayout(index);
    if (m_pLayoutMenu != nullptr && m_pLayoutMenu->isVisible()) {
        m_pLayoutMenu->hide();
    }
}

// Toggles between the single view and the layout before it. From layout 4 a double click stores 4
// and goes to 0, and the next one returns to 4. With no stored layout it goes to the four-window
// one.
void Widget_Playback::mouseDoubleRes()
{
    if (m_nCurLayout != 0) {
        m_nPrevLayout = m_nCurLayout;
        SetScreenLayout(0);
    } else {
        SetScreenLayout(m_nPrevLayout != 0 ? m_nPrevLayout : 1);
    }
}

// Swaps the two windows in the list, which is what the grid is laid out from. With windows A, B,
// C, dropping A on C gives C, B, A, and A is selected in its new place. Their indexes stay, so the
// timeline rows still belong to the same windows.
void Widget_Playback::changeFramPositionRsp(Widget_Playback_Video* moved, Widget_Playback_Video* target)
{
    const int from = m_videoWnds.indexOf(moved);
    const int to = m_videoWnds.indexOf(target);
    if (from < 0 || to < 0) {
        return;
    }
    m_videoWnds[to] = moved;
    m_videoWnds[from] = target;
    setDragVideoLayout(to);
}

void Widget_Playback::setDragVideoLayout(int windowPosition)
{
    // A single view has no second place to show the swap.
    if (m_nCurLayout == 0) {
        return;
    }
    // SetScreenLayout would return at once, because the layout index has not changed, so the grid
    // is filled directly.
    fillGrid(m_nCurLayout, 0);
    const int position = windowPosition >= 0 && windowPosition < m_nWndCount ? windowPosition : 0;
    if (position < m_videoWnds.size()) {
        m_videoWnds[position]->setSelected(true);
    }
}

// The flag is set first, so that a record state signalled while the view changes already reaches
// the control bar. The grid's exitFullscreen signal clears it.
void Widget_Playback::FullScreen()
{
    m_bFullScreen = true;
    m_pVideos->doFullscreen();
}

void Widget_Playback::showLayoutMenu()
{
    if (m_pLayoutMenu == nullptr) {
        return;
    }
    const QPoint at = ui->m_pControlBar->mapToGlobal(ui->m_pBtnLayoutMenu->pos());
    // The menu opens to the left of the button, its right edge at the button's left edge and its
    // top 150 pixels higher.
    m_pLayoutMenu->move(at.x() - m_pLayoutMenu->width(), at.y() - 150);
    m_pLayoutMenu->show();
}

// ---- Waiting dialog, options panel, control strip -------------------------------------

void Widget_Playback::StartWaitForDialg()
{
    if (m_pWaitDialog != nullptr) {
        return;
    }
    // Started before exec, which does not return by itself: if the answers stay away, the time-out
    // ends the wait.
    m_searchTimer.start();
    auto* dialog = new WaitingDialog(nullptr, true);
    // Stored before the dialog runs, because StopWaitForDialg is called from inside exec and has
    // to find it.
    m_pWaitDialog = dialog;
    dialog->Start();
    const QPoint at = mapToGlobal(ui->m_pVideosStackedWidget->pos());
    dialog->move(at.x() + ui->m_pVideosStackedWidget->width() / 2 - dialog->width() / 2,
                 at.y() + ui->m_pVideosStackedWidget->height() / 2 - dialog->height() / 2);
    dialog->exec();
}

void Widget_Playback::openSearchConfig()
{
    const int x = mapToGlobal(ui->m_pshowstackedwidget->pos()).x();
    // Lines up the panel's lower edge with the button's: with the button at y 600, 30 high, and a
    // panel 300 high, the panel starts at 330 and ends at 630.
    const int y = ui->m_pLeftFrame->mapToGlobal(ui->m_pBtnSearchConfig->pos()).y() + ui->m_pBtnSearchConfig->height()
                  - m_pSearchConfig->height();
    m_pSearchConfig->move(x, y);
    if (m_bSearchConfigShown) {
        m_pSearchConfig->hide();
    } else {
        m_pSearchConfig->updateStreamRadio();
        m_pSearchConfig->show();
    }
    m_bSearchConfigShown = !m_bSearchConfigShown;
}

// Sets the strip in two passes: first the same state for the whole list of buttons, then the
// exceptions. With enable and sync mode on and the selected window playing, play, stop, speed and
// sound are on, downloading follows the user's right, and reverse, single and fisheye stay off
// from the first pass.
void Widget_Playback::setControlBtnEnable(bool enable)
{
    const bool allowed = enable && !m_bSyncPlay;
    for (QWidget* button : {static_cast<QWidget*>(ui->m_pBtnPlay), static_cast<QWidget*>(ui->m_pBtnStop),
                            static_cast<QWidget*>(ui->m_pBtnSound), static_cast<QWidget*>(ui->m_pBtnDownload),
                            static_cast<QWidget*>(ui->m_pBtnClipVideo), static_cast<QWidget*>(ui->m_pBtnFisheye),
                            static_cast<QWidget*>(ui->m_pBtnPlaySingle), static_cast<QWidget*>(ui->m_pBtnPlayControl),
                            static_cast<QWidget*>(ui->m_pBtnReverse), static_cast<QWidget*>(ui->m_pBtnFaster),
                            static_cast<QWidget*>(ui->m_pBtnSlower)}) {
        button->setEnabled(allowed);
    }
    if (!allowed) {
        ui->m_volWid->hide();
    }
    if (enable) {
        ui->m_pBtnPlay->setEnabled(true);
        ui->m_pBtnStop->setEnabled(true);
        Widget_Playback_Video* window = m_pCurSelWnd;
        VNCurUserRight* rights = Model_ServiceLocator::getCurUserRight();
        // Without a selected window or a known user there is no right to check, so downloading
        // stays off.
        const bool download = window != nullptr && rights != nullptr
                              && rights->isPermissionChannelDownRecord(window->getChannel());
        ui->m_pBtnDownload->setEnabled(download);
        ui->m_pBtnClipVideo->setEnabled(download);
        const bool playing = window != nullptr && window->m_bPlaying;
        // In sync mode these three act on one window alone and would break the group, so they keep
        // the first pass's disabled state.
        if (!m_bSyncPlay) {
            ui->m_pBtnFisheye->setEnabled(playing);
            ui->m_pBtnPlaySingle->setEnabled(playing);
            ui->m_pBtnReverse->setEnabled(playing);
        }
        for (QWidget* button : {static_cast<QWidget*>(ui->m_pBtnPlayControl), static_cast<QWidget*>(ui->m_pBtnFaster),
                                static_cast<QWidget*>(ui->m_pBtnSlower), static_cast<QWidget*>(ui->m_pBtnSound)}) {
            button->setEnabled(playing);
        }
        if (!playing) {
            ui->m_volWid->hide();
        }
    } else if (m_bSyncPlay) {
        const bool playing = anyWindowPlaying();
        ui->m_pBtnPlay->setEnabled(playing);
        ui->m_pBtnStop->setEnabled(playing);
    }
}

void Widget_Playback::onBtnPlaySingleClicked()
{
    if (m_bSyncPlay || m_pCurSelWnd == nullptr) {
        return;
    }
    m_pCurSelWnd->single();
    // Leaves the button in state 1, so the next press of play returns to normal play instead of
    // starting the recording anew.
    setPlayOrPauseState(0, 1);
}

void Widget_Playback::keyPressEvent(QKeyEvent* event)
{
    if (pageNumberEntered(event)) return;
    QFrame::keyPressEvent(event);
}

// ---- Record search --------------------------------------------------------------------

devBase* Widget_Playback::facadeOf(vnChannelData* channel) const
{
    DeviceIteminfo* dev = channel != nullptr ? channel->getDevice() : nullptr;
    return dev != nullptr ? dev->m_dev : nullptr;
}

vnChannelData* Widget_Playback::getDevLoginChannel(int n)
{
    DeviceIteminfo* dev = Model_ServiceLocator::getDevForDevLogin();
    return dev != nullptr ? dev->getDevRemoteChannel(n) : nullptr;
}

QList<vnChannelData*> Widget_Playback::getDevLoginCkChannel()
{
    QList<vnChannelData*> channels;
    for (int i = 0; i < m_chBoxes.size(); ++i) {
        if (m_chBoxes[i]->isChecked()) {
            if (vnChannelData* channel = getDevLoginChannel(i)) {
                channels.append(channel);
            }
        }
    }
    return channels;
}

// The channels to search come from the ticked boxes in a device login and from the group model's
// ticks otherwise. The search methods refuse an empty list or one with more channels than windows.
QList<vnChannelData*> Widget_Playback::checkedChannels()
{
    return m_bDevLogin ? getDevLoginCkChannel() : Model_ServiceLocator::getGroupModel()->getPlaybackCheckLs();
}

bool Widget_Playback::anyWindowPlaying() const
{
    for (Widget_Playback_Video* window : m_videoWnds) {
        if (window->m_bPlaying) {
            return true;
        }
    }
    return false;
}

Widget_Playback_Video* Widget_Playback::windowAt(quint64 address) const
{
    for (Widget_Playback_Video* window : m_videoWnds) {
        if (quint64(reinterpret_cast<quintptr>(window)) == address) {
            return window;
        }
    }
    return nullptr;
}

Widget_Playback_Video* Widget_Playback::windowShowing(vnChannelData* channel) const
{
    for (Widget_Playback_Video* window : m_videoWnds) {
        // An empty window holds a null channel, so without the first test a null argument would
        // match it.
        if (channel != nullptr && window->getChannel() == channel) {
            return window;
        }
    }
    return nullptr;
}

// ---- Opening dropped groups and channels -----------------------------------------------

namespace {

// Caps both the channels taken from one dropped group and the window positions they may fill.
constexpr int kMaxOpenChannels = 16;

// Sets the tree's mark for a channel that is shown in a playback window.
void setWindowTick(vnChannelData* channel, int state)
{
    vnTreeModel* model = Model_ServiceLocator::getGroupModel();
    if (model != nullptr && channel != nullptr) {
        model->setData(model->indexFromObject(channel), state, vnItemData::kRolePbWindowCheck);
    }
}

}  // namespace

// Opens the channels of a dropped group. One channel that is already playing refuses the whole
// group. The others are sorted by the user's playback right, channels that a window already holds
// are started there, and the rest go to openCurDevChannels for free windows.
void Widget_Playback::openDragDevResp(vnGroupData* group)
{
    vnTreeModel* model = Model_ServiceLocator::getGroupModel();
    if (group == nullptr || model == nullptr) {
        return;
    }
    QList<vnChannelData*> channels;
    model->getChnsByGroupID(channels, group->m_nID);
    for (vnChannelData* channel : qAsConst(channels)) {
        Widget_Playback_Video* window = windowShowing(channel);
        if (window != nullptr && window->m_bPlaying) {
            *Msg() << ToastKind::Failure << LoadStringFromID(1299);
            return;
        }
    }
    VNCurUserRight* rights = Model_ServiceLocator::getCurUserRight();
    QList<vnChannelData*> open;
    QList<vnChannelData*> refused;
    for (vnChannelData* channel : qAsConst(channels)) {
        // Counts only permitted channels, so refused ones do not use up places. Channels after the
        // limit are not looked at and do not appear in the message.
        if (open.size() >= kMaxOpenChannels) {
            break;
        }
        // With no current user's rights at hand, every channel counts as refused.
        if (rights != nullptr && rights->isPermissionChannelPlayback(channel)) {
            open << channel;
        } else {
            refused << channel;
        }
    }
    if (!refused.isEmpty()) {
        // One refused channel is named in the message; for several a general text is used.
        const QString text = refused.size() == 1 ? LoadStringFromID(282) + refused.first()->m_strName + ' '
                                                 : LoadStringFromID(254);
        *Msg() << ToastKind::Failure << text + LoadStringFromID(183);
    }
    // Channels handled here are taken out, because searchResponseByDrag turns away a channel that
    // a window already shows. erase returns the next element, so the iterator moves on only in the
    // other branch.
    for (auto it = open.begin(); it != open.end();) {
        Widget_Playback_Video* window = windowShowing(*it);
        if (window == nullptr) {
            ++it;
            continue;
        }
        setWindowTick(*it, Qt::Checked);
        window->setSelected(true);
        if (!window->m_bPlaying) {
            window->play();
        }
        it = open.erase(it);
    }
    openCurDevChannels(open);
}

// Puts the channels into windows that are not playing, in list order, then picks a layout that
// shows them. Channels left over when the windows run out are not opened.
void Widget_Playback::openCurDevChannels(const QList<vnChannelData*>& channels)
{
    if (m_videoWnds.isEmpty()) {
        return;
    }
    int cursor = 0;
    for (vnChannelData* channel : channels) {
        while (cursor < m_videoWnds.size() && m_videoWnds[cursor]->m_bPlaying) {
            ++cursor;
        }
        if (cursor >= kMaxOpenChannels || cursor >= m_videoWnds.size()) {
            break;
        }
        Widget_Playback_Video* window = m_videoWnds[cursor];
        // An idle window may still hold an earlier channel; its mark in the tree goes before the
        // window is given away.
        if (window->getChannel() != nullptr) {
            setWindowTick(window->getChannel(), Qt::Unchecked);
        }
        setWindowTick(channel, Qt::Checked);
        window->setSelected(true);
        // Waits for this channel's search to end before it returns, so the channels are opened one
        // after another and share the one waiting dialog.
        searchResponseByDrag(channel, window);
        if (++cursor >= m_videoWnds.size()) {
            break;
        }
    }
    // Finds the last occupied place and then the first layout that reaches it, never fewer than
    // four windows. If place 6 is the last one, 7 windows are needed; the counts 4 and 6 are too
    // small, 8 is enough, so layout 3 is chosen.
    int needed = 4;
    for (int i = m_videoWnds.size() - 1; i >= 0; --i) {
        if (m_videoWnds[i]->getChannel() != nullptr) {
            needed = i + 1;
            break;
        }
    }
    int layout = 1;
    while (layout < m_layoutWndCounts.size() - 1 && m_layoutWndCounts[layout] < needed) {
        ++layout;
    }
    SetScreenLayout(layout);
}

// Searches one channel for the window it was dropped on and plays it. Kind 2 marks this search for
// StopWaitForDialg. A channel that another window already shows is not opened twice.
void Widget_Playback::searchResponseByDrag(vnChannelData* channel, QWidget* target)
{
    m_search.clearPending();
    m_nSearchKind = 2;
    auto* window = qobject_cast<Widget_Playback_Video*>(target);
    if (window == nullptr || !m_videoWnds.contains(window) || channel == nullptr || windowShowing(channel) != nullptr) {
        return;
    }
    m_search.resetCounts();
    window->setChannel(channel);
    if (search(channel, window->getWndIndex())) {
        m_nPlaybackMode = 0;
        // Playing has to wait until the answers have filled the window's timeline row. If the
        // window was still playing something else, that is stopped first.
        StartWaitForDialg();
        if (window->m_bPlaying) {
            window->stop();
        }
        window->play();
    }
    // The calendar stays locked during play, because a day search refuses to run then.
    // onWindowPlayStateChanged unlocks it when the last window stops.
    if (window->m_bPlaying) {
        m_pCalendar->setEnabled(false);
    }
}

// Searches the selected day for the ticked channels, one window for each, and waits for the
// answers. In picture mode the search button leads to the picture search instead.
void Widget_Playback::searchRecFilesByDay()
{
    if (!ui->m_pRadioVideo->isChecked()) {
        searchPictures();
        return;
    }
    m_nPlaybackMode = 0;
    m_search.clearPending();
    m_nSearchKind = 1;
    // The marks come from earlier month searches; if there are none, no device is asked.
    if (!m_pCalendar->curMonthHasRecord()) {
        *Msg() << ToastKind::Notice << LoadStringFromID(825);
        return;
    }
    const QList<vnChannelData*> channels = checkedChannels();
    // Disabled so that a second press cannot start another search. The early exits below have to
    // enable it again; on the normal path StopWaitForDialg does it.
    ui->m_pBtnSearch->setEnabled(false);
    if (channels.isEmpty() || channels.size() > m_nWndCount) {
        ui->m_pBtnSearch->setEnabled(true);
        *Msg() << ToastKind::Failure << LoadStringFromID(285);
        return;
    }
    if (m_bSyncPlay) {
        vnChannelData* before = nullptr;
        for (vnChannelData* channel : channels) {
            if (channel == nullptr) {
                continue;
            }
            if (before != nullptr && before->getDevice() != nullptr && channel->getDevice() != nullptr
                && Model_ServiceLocator::getChFactoryType(channel) != 0) {
                ui->m_pBtnSearch->setEnabled(true);
                *Msg() << ToastKind::Failure << LoadStringFromID(278);
                return;
            }
            before = channel;
        }
    }
    // The rows about to be cleared belong to the recordings being played, so play has to stop
    // before a new search.
    if (anyWindowPlaying()) {
        ui->m_pBtnSearch->setEnabled(true);
        *Msg() << ToastKind::Failure << LoadStringFromID(826);
        return;
    }
    // The answers are added to the rows, so the files of the last search must go first. The
    // control bars come back for windows where files are found.
    for (int i = 0; i < m_nWndCount; ++i) {
        m_pTimeCtrl->ClearWndRecFile(i);
        m_videoWnds[i]->showVideoCtrlBar(false);
    }
    m_nNextWndIndex = 0;
    m_search.resetCounts();
    for (vnChannelData* channel : channels) {
        if (channel != nullptr) {
            // The result is not used: a channel that cannot be asked still takes up its window
            // index, so the next channel goes one window further.
            search(channel, m_nNextWndIndex);
            ++m_nNextWndIndex;
        }
    }
    StartWaitForDialg();
}

// Sends the day search of one channel for one window and returns whether the device accepted it.
// It gives the window its channel and the search period as well. The files themselves come later
// as events handled in dayAnswer.
bool Widget_Playback::search(vnChannelData* channel, int wndIndex)
{
    DeviceIteminfo* dev = channel != nullptr ? channel->getDevice() : nullptr;
    if (dev == nullptr) {
        return false;
    }
    m_search.clearNoAuthority();
    devBase* facade = dev->m_dev;
    if (facade == nullptr) {
        return false;
    }
    // Ends the channel's earlier day search, so its late answers do not mix with the new ones. The
    // second argument is 0 for day searches and 1 for month searches.
    channel->stopRemoteRecordSearch(facade, 0);
    // The key is the window index, by which dayAnswer later finds the timeline row. Month requests
    // use a channel key in the same field.
    SearchParamsWrap* request = m_search.newRequest(this, wndIndex, qint64(channel->m_nChannelNo));
    // Starts with the first window as a fallback, in case no window has the index.
    Widget_Playback_Video* window = m_videoWnds.value(0);
    for (Widget_Playback_Video* candidate : qAsConst(m_videoWnds)) {
        if (candidate->getWndIndex() == wndIndex) {
            window = candidate;
            break;
        }
    }
    window->setChannel(channel);
    const quint64 recordType = m_pSearchConfig->getRecordType(dev->isIPCDevice());
    const QString stream = m_pSearchConfig->getStreamType();
    const QString startTime = m_pSearchConfig->getStartTime();
    const QString endTime = m_pSearchConfig->getEndTime();
    const QDate* selected = m_pCalendar->getSelectDate();
    // With no day selected in the calendar, today is searched.
    const QDate day = selected != nullptr ? *selected : QDate::currentDate();
    m_search.setSearchDay(day, startTime, endTime);
    const QString dayText = day.toString(QStringLiteral("yyyy-MM-dd"));
    const QString begin = dayText + ' ' + startTime;
    const QString end = dayText + ' ' + endTime;
    window->setStartRecoedInfo(begin, end, stream, recordType);
    const QByteArray json = QJsonDocument(QJsonObject{{"channel", double(channel->m_nChannelNo)},
                                                      {"record type", double(recordType)},
                                                      {"stream type", stream},
                                                      {"begin time", begin},
                                                      {"end time", end}})
                                .toJson(QJsonDocument::Compact);
    qDebug() << "nIndex:" << wndIndex << "chno:" << channel->m_nChannelNo << "params_wrap:" << request->serial;
    qDebug() << "search start:" << json;
    // The request's own address travels with the call as user data and comes back in the answers,
    // which is how pendingFor finds the request.
    void* handle = facade->searchRecordByDay(_Record_Params_{this, PlaybackRecordSearch::userOf(request), json.constData()});
    if (handle == nullptr) {
        // The request is not in the pending list yet, so nobody else would free it.
        delete request;
        return false;
    }
    channel->setRecordDayID(handle);
    m_search.addPending(request);
    return true;
}

// Sends the search for the days of one month that have recordings. The caller must have checked
// facadeOf(channel) first, because the device object is used here without a test. Returns false if
// the device refuses.
bool Widget_Playback::sendMonthRequest(vnChannelData* channel)
{
    devBase* facade = facadeOf(channel);
    channel->stopRemoteRecordSearch(facade, 1);
    // Channel numbers are unique within the one device of a device login; across the group tree
    // the channel's id is needed. stopPendingMonthSearches and searchRecFilesByMonth follow the
    // same rule to find the channel or its days again.
    const qint64 key = m_bDevLogin ? qint64(channel->m_nChannelNo) : qint64(channel->m_nID);
    SearchParamsWrap* request = m_search.newRequest(this, key, 0);
    const QByteArray json =
        QJsonDocument(QJsonObject{{"channel", double(channel->m_nChannelNo)},
                                  {"record type", 4294967295.0},
                                  {"stream type", m_pSearchConfig->getStreamType()},
                                  {"time", m_pCalendar->GetCurrentDate().toString(QStringLiteral("yyyy-MM"))}})
            .toJson(QJsonDocument::Compact);
    void* handle =
        facade->searchRecordByMonth(_Record_Params_{this, PlaybackRecordSearch::userOf(request), json.constData()});
    // Stored even when null, so the channel does not keep the handle of the search stopped above.
    channel->setRecordMonID(handle);
    if (handle == nullptr) {
        delete request;
        return false;
    }
    m_search.addPending(request);
    return true;
}

// Asks again for the month the calendar shows, for all ticked channels. The collected days and
// marks are dropped first, as they belong to the month shown before.
void Widget_Playback::searchCalendarRecFilesByMonth()
{
    m_search.m_recordDays.clear();
    m_nSearchKind = 0;
    m_search.resetCounts();
    m_pCalendar->clearAllRecordFlag();
    const QList<vnChannelData*> channels = checkedChannels();
    if (channels.isEmpty() || channels.size() > m_nWndCount) {
        return;
    }
    qDebug() << "search count:" << channels.size();
    int accepted = 0;
    for (vnChannelData* channel : channels) {
        // Counts accepted requests only, because a refused one sends no end marker and the wait
        // would last until the time-out. If 2 of 3 are accepted, the search is finished after 2
        // end markers.
        if (facadeOf(channel) != nullptr && sendMonthRequest(channel)) {
            ++accepted;
        }
    }
    m_search.setMonthRequestCount(accepted);
    if (accepted == 0) {
        *Msg() << ToastKind::Failure << LoadStringFromID(229);
        return;
    }
    // Video mode has to be set before the wait, since StopWaitForDialg skips the calendar marks in
    // picture mode.
    m_nPlaybackMode = 0;
    StartWaitForDialg();
}

// Follows a channel's tick. Ticking asks for its record days without a waiting dialog, and the
// marks appear when the answer is complete. Unticking removes its days from the collected list and
// clears marks that no other channel needs.
void Widget_Playback::searchRecFilesByMonth(vnChannelData* channel)
{
    if (channel == nullptr) {
        return;
    }
    if (channel->m_nRemotePbCheck == Qt::Checked) {
        m_nSearchKind = 0;
        m_search.resetCounts();
        if (facadeOf(channel) == nullptr) {
            return;
        }
        if (!sendMonthRequest(channel)) {
            *Msg() << ToastKind::Failure << LoadStringFromID(229);
            return;
        }
        m_search.setMonthRequestCount(1);
        return;
    }
    const qint64 key = m_bDevLogin ? qint64(channel->m_nChannelNo) : qint64(channel->m_nID);
    // A copy, because the loop removes entries from the original list while it walks this one.
    const QList<MonthRecordDay> days = m_search.m_recordDays;
    const QDate month = m_pCalendar->GetCurrentDate();
    for (const MonthRecordDay& entry : days) {
        if (entry.key != key) {
            continue;
        }
        bool shared = false;
        for (const MonthRecordDay& other : qAsConst(m_search.m_recordDays)) {
            // A day stays marked while another channel has a recording on it. If one channel has
            // days 5 and 9 and another has day 5, unticking the first clears the mark on 9 and
            // keeps 5.
            shared = shared || (other.key != key && other.day == entry.day);
        }
        if (!shared) {
            m_pCalendar->clearRecordFlag(QDate(month.year(), month.month(), int(entry.day)));
        }
        for (int i = 0; i < m_search.m_recordDays.size(); ++i) {
            if (m_search.m_recordDays[i].key == entry.key && m_search.m_recordDays[i].day == entry.day) {
                m_search.m_recordDays.removeAt(i);
                break;
            }
        }
    }
}

void Widget_Playback::devChStateChange(QCheckBox* box)
{
    int checked = 0;
    for (QCheckBox* candidate : qAsConst(m_chBoxes)) {
        // Stops at the first ticked box past the number of windows: with four windows the fifth
        // one brings the message and no search.
        if (candidate->isChecked() && ++checked > m_nWndCount) {
            *Msg() << ToastKind::Failure << LoadStringFromID(285);
            return;
        }
    }
    vnChannelData* channel = getDevLoginChannel(m_chBoxes.indexOf(box));
    if (channel == nullptr) {
        return;
    }
    // Has to be written before the call, because searchRecFilesByMonth reads it to choose between
    // adding and removing the channel's days.
    channel->m_nRemotePbCheck = box->isChecked() ? Qt::Checked : Qt::Unchecked;
    searchRecFilesByMonth(channel);
}

// Receives the answers of the device calls as events and sorts them by type. Other types are
// ignored.
void Widget_Playback::customEvent(QEvent* event)
{
    switch (int(event->type())) {
    case kDayAnswerEvent:
        dayAnswer(event);
        break;
    case kMonthAnswerEvent:
        monthAnswer(event);
        break;
    case kSyncStatusEvent:
        syncStatus(event);
        break;
    default:
        break;
    }
}

void Widget_Playback::dayAnswer(QEvent* event)
{
    // A device reply's records and its end, in the order the device sent them.
    const auto* answers = static_cast<const QDevDataBatchEvent*>(event);
    void* const user = answers->user();
    for (std::size_t i = 0; i < answers->size(); ++i) {
        // The lookup can fail for an answer whose request has already been cleared; then there is
        // just no log line.
        if (const SearchParamsWrap* request = m_search.pendingFor(user)) {
            qDebug() << "search rsp wndindex:" << request->key << "chno:" << request->chNo << "Params_wrap:" << user;
        }
        const char* const text = answers->data(i);
        PlaybackRecordSearch::DayFile file;
        switch (m_search.dayAnswer(text != nullptr ? QString::fromUtf8(text) : QString(), user, file)) {
        case PlaybackRecordSearch::Answer::EndMarker:
            // A reply ends with a marker. The wait ends with the marker of the last open request,
            // not with the first one.
            if (m_search.dayRequestsFinished()) {
                StopWaitForDialg();
            }
            break;
        case PlaybackRecordSearch::Answer::File:
            // The index comes from the request and selects a timeline row, so one outside the
            // window range is dropped.
            if (file.wndIndex >= 0 && file.wndIndex < m_nWndCount) {
                _recfile_info_t record;
                record.nFileIndex = file.fileIndex;
                record.color = getRecordFileFillColor(file.record.recordType);
                record.fileInfo = file.record;
                m_pTimeCtrl->AddWndRecTime(int(file.wndIndex), record);
            }
            break;
        default:
            break;
        }
    }
}

// Collects record days in m_search; the calendar is not marked until StopWaitForDialg. That also
// serves the search after a single tick, which has no dialog to close. A missing right is reported
// at once and does not end the search.
void Widget_Playback::monthAnswer(QEvent* event)
{
    auto* answer = static_cast<QDevDataEvent*>(event);
    switch (m_search.monthAnswer(answerText(answer), answer->user())) {
    case PlaybackRecordSearch::Answer::EndMarker:
        if (m_search.monthRequestsFinished()) {
            StopWaitForDialg();
        }
        break;
    case PlaybackRecordSearch::Answer::NoAuthority:
        *Msg() << ToastKind::Failure << LoadStringFromID(183);
        break;
    default:
        break;
    }
}

// The common end of the searches, reached from the last end marker or from the time-out. It shows
// what was found, sets the control strip, then closes the dialog. In picture mode only the closing
// part runs.
void Widget_Playback::StopWaitForDialg()
{
    if (m_nPlaybackMode != 1) {
        bool succeeded = false;
        if (m_nSearchKind == 1 || m_nSearchKind == 2) {
            int counted = 0;
            Widget_Playback_Video* last = nullptr;
            for (const SearchParamsWrap* request : m_search.pending()) {
                // A request counts as successful when its window's row holds at least one file.
                if (m_pTimeCtrl->getAllRecFilesCount(int(request->key)) <= 0) {
                    continue;
                }
                ++counted;
                for (Widget_Playback_Video* window : qAsConst(m_videoWnds)) {
                    if (window->getWndIndex() == request->key) {
                        window->showVideoCtrlBar(true);
                        last = window;
                        break;
                    }
                }
            }
            const int pending = m_search.pending().size();
            if (counted == 0) {
                if (m_search.noAuthority()) {
                    notifyForNoAuthority();
                } else {
                    *Msg() << ToastKind::Notice << LoadStringFromID(155);
                }
            } else {
                succeeded = true;
                if (m_nSearchKind == 2 && last != nullptr) {
                    // The event is posted, so the window handles it after this method has finished
                    // and the dialog is gone.
                    QCoreApplication::postEvent(last, new QEvent(QEvent::Enter));
                } else if (m_nSearchKind == 1 && counted < pending) {
                    if (m_search.noAuthority()) {
                        notifyForNoAuthority();
                    } else {
                        *Msg() << ToastKind::Notice << LoadStringFromID(156);
                    }
                }
            }
        } else {
            const QDate month = m_pCalendar->GetCurrentDate();
            for (const MonthRecordDay& entry : qAsConst(m_search.m_recordDays)) {
                const QDate day(month.year(), month.month(), int(entry.day));
                // Leaves out a day number that the shown month does not have, such as 31 in a
                // month of 30 days.
                if (day.isValid()) {
                    m_pCalendar->setRecordFlag(day);
                }
            }
        }
        // The requests were still needed for the counts above. Later answers find no pending
        // request.
        m_search.clearPending();
        // After a month search succeeded is still false, so the strip goes off and a clip
        // selection ends. A day search enables it only if the selected window itself has files,
        // not just one of the others.
        const bool enable = m_pCurSelWnd != nullptr && succeeded && getCurVideoWndRecordFiles() > 0;
        setControlBtnEnable(enable);
        if (!enable) {
            resetVideoClipRespone();
        }
    }
    m_searchTimer.stop();
    if (WaitingDialog* dialog = m_pWaitDialog) {
        // Cleared before Stop, so that code run while the dialog closes does not use it again.
        m_pWaitDialog = nullptr;
        dialog->Stop();
        delete dialog;
    }
    ui->m_pBtnSearch->setEnabled(true);
}

// Month requests hold channel keys, not window indexes: their channels are found by key,
// so that a month search still running at the time-out is stopped too.
void Widget_Playback::stopPendingMonthSearches()
{
    for (const SearchParamsWrap* request : m_search.pending()) {
        // Undoes the key rule of sendMonthRequest. A channel that no longer exists gives null, and
        // facadeOf then gives null as well, so it is passed over.
        vnChannelData* channel = m_bDevLogin ? getDevLoginChannel(int(request->key))
                                             : Model_ServiceLocator::getGroupModel()->getChForID(quint64(request->key));
        if (devBase* facade = facadeOf(channel)) {
            channel->stopRemoteRecordSearch(facade, 1);
        }
    }
}

// Gives up waiting: it stops the searches that are still open and then ends like a completed
// search, so files that did arrive are shown and can be played.
void Widget_Playback::searchTimeOut()
{
    if (m_nPlaybackMode == 1) {
        *Msg() << ToastKind::Notice << LoadStringFromID(1224);
    } else if (m_nSearchKind == 0) {
        stopPendingMonthSearches();
    } else {
        for (const SearchParamsWrap* request : m_search.pending()) {
            // A window that has received files is left alone; only searches with an empty row are
            // stopped.
            if (m_pTimeCtrl->getAllRecFilesCount(int(request->key)) > 0) {
                continue;
            }
            for (Widget_Playback_Video* window : qAsConst(m_videoWnds)) {
                vnChannelData* channel = window->getChannel();
                if (window->getWndIndex() == request->key && facadeOf(channel) != nullptr) {
                    channel->stopRemoteRecordSearch(facadeOf(channel), 0);
                }
            }
        }
    }
    StopWaitForDialg();
}

void Widget_Playback::notifyForNoAuthority()
{
    *Msg() << ToastKind::Failure << m_search.noAuthorityNotice();
}

// ---- Play control ---------------------------------------------------------------------

long Widget_Playback::getCurVideoWndRecordFiles()
{
    return m_pCurSelWnd != nullptr ? m_pTimeCtrl->getAllRecFilesCount(m_pCurSelWnd->getWndIndex()) : 0;
}

// The two arguments are separate on purpose: the first picks the picture, the second is what the
// next press does. After faster play both are set to 0 and 1, so the button shows Play and a press
// returns to normal speed.
void Widget_Playback::setPlayOrPauseState(uchar playing, uint state)
{
    if (playing != 0) {
        setButtonLook(ui->m_pBtnPlay, "playback/Pause", 178);
    } else {
        setButtonLook(ui->m_pBtnPlay, "playback/Play", 193);
    }
    m_nPlayState = int(state);
}

// State 0 starts playing, 1 returns to normal play from a pause or another speed, and 2 pauses.
void Widget_Playback::playOrPause()
{
    switch (m_nPlayState) {
    case 0:
        playVideo();
        break;
    case 1:
        normalPlayVideo();
        break;
    case 2:
        pauseVideo(QStringLiteral("pause"));
        break;
    default:
        break;
    }
}

// Starts the selected window, or in sync mode the windows with files as one group. The group is
// built in two stages: each window opens its own session, then the device joins the collected
// handles into one.
void Widget_Playback::playVideo()
{
    if (!m_bSyncPlay) {
        if (Widget_Playback_Video* window = m_pCurSelWnd) {
            window->play();
            // The button turns to Pause only if the window really started, for play() may have
            // found nothing to play.
            if (window->m_bPlaying && !window->m_bPause) {
                setPlayOrPauseState(1, 2);
            }
            m_pCalendar->setEnabled(false);
        }
        return;
    }
    if (anyWindowPlaying()) {
        return;
    }
    // The group runs on one device, taken from the first window's channel. It also receives the
    // group's later commands.
    m_pSyncDev = m_videoWnds.isEmpty() ? nullptr : facadeOf(m_videoWnds[0]->getChannel());
    QList<Widget_Playback_Video*> started;
    for (int i = 0; i < m_videoWnds.size(); ++i) {
        Widget_Playback_Video* window = m_videoWnds[i];
        // Set before play(), so the window opens its session as part of a group.
        window->m_bSyncPlay = true;
        if (m_pTimeCtrl->getAllRecFilesCount(i) > 0) {
            window->play();
            started.append(window);
            m_syncHandles.append(window->m_pHandle);
        }
    }
    if (started.isEmpty()) {
        return;
    }
    if (m_pSyncHandle == nullptr && m_pSyncDev != nullptr) {
        m_pSyncHandle = m_pSyncDev->startSyncPlayback(m_syncHandles, makeStreamParams(this, this, nullptr));
        if (m_pSyncHandle != nullptr) {
            // From here on syncClockTick moves the pointer, since a group has one position for its
            // windows.
            m_clockTimer.start();
            m_pTimeCtrl->ShowPointer(0, true, true);
            ui->m_pBtnPlayControl->setEnabled(true);
            setPlayOrPauseState(1, 2);
        }
    }
    if (m_pSyncHandle == nullptr) {
        // Sessions that no group joins would play unsynchronised, and a window in sync
        // leaves its session to the group: the page stops them itself.
        for (Widget_Playback_Video* window : qAsConst(started)) {
            // Read before stop(), which may reset the window's fields.
            devBase* dev = window->m_pDev;
            void* session = window->m_pHandle;
            window->stop();
            if (dev != nullptr && session != nullptr) {
                dev->stopRemotePlay(session);
            }
        }
        // Otherwise the next attempt would hand over the handles of sessions stopped here.
        m_syncHandles.clear();
        m_pSyncDev = nullptr;
    }
    m_pCalendar->setEnabled(false);
}

// The type is the operation name sent to the device. The button changes only after success: in
// window mode the window must report a pause, in sync mode the device's result must not be
// negative.
void Widget_Playback::pauseVideo(QString type)
{
    if (!m_bSyncPlay) {
        if (Widget_Playback_Video* window = m_pCurSelWnd) {
            window->pause(type);
            if (window->m_bPause) {
                setPlayOrPauseState(0, 1);
            }
        }
        return;
    }
    if (m_pSyncHandle != nullptr && m_pSyncDev != nullptr
        && m_pSyncDev->setPlayMode(m_pSyncHandle, operationJson(type).constData()) >= 0) {
        setPlayOrPauseState(0, 1);
    }
}

void Widget_Playback::normalPlayVideo()
{
    if (!m_bSyncPlay) {
        if (Widget_Playback_Video* window = m_pCurSelWnd) {
            if (window->normalPlay() == 0) {
                // Tells the next faster or slower command to begin its cycle at the first step.
                m_bNormalSpeed = true;
                updateSpeedIcon(kNormalStep);
                setPlayOrPauseState(1, 2);
            }
            m_pCalendar->setEnabled(false);
        }
        return;
    }
    if (m_pSyncDev == nullptr) {
        return;
    }
    m_bNormalSpeed = true;
    if (m_pSyncDev->setPlayMode(m_pSyncHandle, operationJson(QStringLiteral("normal")).constData()) == 0) {
        // An empty text stands for normal speed, so the windows drop the text of the speed before.
        emit updateSyncSpeed(QString());
        updateSpeedIcon(kNormalStep);
        setPlayOrPauseState(1, 2);
    }
}

// Moves to the next faster step. In sync mode m_nSyncFastSpeed holds the step to send on the next
// press, not the one now playing. From normal speed the first press sends 6 and stores 7; the
// second sends 7 and stores the step after it.
void Widget_Playback::fasterVideo()
{
    if (!m_bSyncPlay) {
        if (Widget_Playback_Video* window = m_pCurSelWnd) {
            // Tells the window whether it starts from normal speed, and so has to be set before
            // faster().
            window->m_bRestart = m_bNormalSpeed;
            m_bNormalSpeed = false;
            window->faster();
            setPlayOrPauseState(0, 1);
        }
        return;
    }
    if (m_pSyncHandle == nullptr) {
        return;
    }
    // Puts the slow cycle back to its first step, so that a later change of direction does not go
    // on where it was left.
    m_nSyncSlowSpeed = 4;
    if (m_bNormalSpeed) {
        m_nSyncFastSpeed = 6;
        setSyncSpeedOrder(true);
        m_nSyncFastSpeed = 7;
        m_bNormalSpeed = false;
    } else if (setSyncSpeedOrder(true) >= 0) {
        m_nSyncFastSpeed = PlaySpeedSteps::next(m_nSyncFastSpeed, true);
    }
}

// The mirror of fasterVideo: from normal speed the first press sends step 4 and stores 3, and the
// fast cycle returns to 6.
void Widget_Playback::slowerVideo()
{
    if (!m_bSyncPlay) {
        if (Widget_Playback_Video* window = m_pCurSelWnd) {
            window->m_bRestart = m_bNormalSpeed;
            m_bNormalSpeed = false;
            window->slower();
            setPlayOrPauseState(0, 1);
        }
        return;
    }
    if (m_pSyncHandle == nullptr) {
        return;
    }
    m_nSyncFastSpeed = 6;
    if (m_bNormalSpeed) {
        m_nSyncSlowSpeed = 4;
        setSyncSpeedOrder(false);
        m_nSyncSlowSpeed = 3;
        m_bNormalSpeed = false;
    } else if (setSyncSpeedOrder(false) >= 0) {
        m_nSyncSlowSpeed = PlaySpeedSteps::next(m_nSyncSlowSpeed, false);
    }
}

// Sends the stored step of one direction to the group and shows its text in the windows. It
// returns the device's result, or -1 if the step is outside that cycle or there is no group
// device. The stored step is not advanced here; the callers do that.
int Widget_Playback::setSyncSpeedOrder(bool faster)
{
    const int step = faster ? m_nSyncFastSpeed : m_nSyncSlowSpeed;
    if (!PlaySpeedSteps::inCycle(step, faster)) {
        return -1;
    }
    if (m_pSyncDev == nullptr) {
        return -1;
    }
    const int result =
        m_pSyncDev->setPlayMode(m_pSyncHandle, operationJson(QString::fromLatin1(speedStep(step)->operation)).constData());
    if (result >= 0) {
        setPlayOrPauseState(0, 1);
        emit updateSyncSpeed(QString::fromLatin1(speedStep(step)->text));
    }
    return result;
}

// Applies a step chosen in the speed panel. In sync mode the number gives the direction, 1 to 4
// slower and 6 to 9 faster, and is stored before sending because setSyncSpeedOrder reads it from
// there.
void Widget_Playback::setVideoWndSpeed(uchar step)
{
    if (m_bSyncPlay) {
        if (step == kNormalStep) {
            normalPlayVideo();
        } else if (step >= 1 && step <= 4) {
            m_nSyncSlowSpeed = step;
            setSyncSpeedOrder(false);
        } else if (step >= 6 && step <= 9) {
            m_nSyncFastSpeed = step;
            setSyncSpeedOrder(true);
        } else {
            setSyncSpeedOrder(true);
        }
        updateSpeedIcon(step);
        return;
    }
    if (Widget_Playback_Video* window = m_pCurSelWnd) {
        window->setVideoSpeed(step);
        setPlayOrPauseState(0, 1);
        // Shows the speed the window has now, which need not be the one asked for.
        updateSpeedIcon(uchar(window->m_nSpeed));
    }
}

// Must be reached through a window's signal, because sender() tells which window changed; without
// one the strip is disabled. In sync mode the picture and the speed panel are left to the group
// commands.
void Widget_Playback::updateSpeed(uint step)
{
    auto* window = qobject_cast<Widget_Playback_Video*>(sender());
    if (window == nullptr) {
        setControlBtnEnable(false);
        return;
    }
    if (!m_bSyncPlay) {
        setPlayOrPauseState(window->m_bPlaying && window->m_nPlayState == 2 ? 1 : 0, uint(window->m_nPlayState));
        updateSpeedIcon(uchar(step));
        m_pPlayControl->SetCurPlaySpeed(uchar(step));
    }
    setControlBtnEnable(getCurVideoWndRecordFiles() > 0);
}

void Widget_Playback::updateSpeedIcon(uchar step)
{
    setButtonLook(ui->m_pBtnPlayControl, PlaySpeedPictures::nameOf(step));
}

void Widget_Playback::onBtnPlayControlClicked()
{
    const QPoint at = ui->m_pControlBar->mapToGlobal(ui->m_pBtnPlayControl->pos());
    m_pPlayControl->move(at.x(), at.y() + ui->m_pBtnPlayControl->height() + 5);
    m_pPlayControl->show();
}

// Plays backwards in the selected window. This is offered outside sync mode and for channels of
// factory type 0; others get a message. Afterwards the play button returns to normal play.
void Widget_Playback::reverseVideo()
{
    Widget_Playback_Video* window = m_pCurSelWnd;
    if (m_bSyncPlay || window == nullptr) {
        return;
    }
    if (Model_ServiceLocator::getChFactoryType(window->getChannel()) != 0) {
        *Msg() << ToastKind::Failure << LoadStringFromID(1147);
        return;
    }
    if (window->reverse() == 0) {
        setPlayOrPauseState(0, 1);
    }
}

// Starts the windows that are not playing yet. It counts after play(), so windows that could not
// start do not lock the calendar.
void Widget_Playback::playAll()
{
    if (m_bSyncPlay) {
        return;
    }
    int playing = 0;
    for (Widget_Playback_Video* window : qAsConst(m_videoWnds)) {
        if (!window->m_bPlaying) {
            window->play();
        }
        playing += window->m_bPlaying ? 1 : 0;
    }
    if (playing > 0) {
        m_pCalendar->setEnabled(false);
    }
}

// Stops single windows. In sync mode it turns off only the sound controls, because the group
// session must be ended through stopVideo.
void Widget_Playback::stopAll()
{
    if (!m_bSyncPlay) {
        for (Widget_Playback_Video* window : qAsConst(m_videoWnds)) {
            if (window->m_bPlaying) {
                window->stop();
            }
        }
        m_pCalendar->setEnabled(true);
        setPlayOrPauseState(0, 0);
    }
    setSoundButtonOff();
}

// Goes further than stopAll: after stopping, the windows are closed and, if asked, their timeline
// rows emptied.
void Widget_Playback::stopAllPlayBack(bool clearRecords)
{
    stopAll();
    for (Widget_Playback_Video* window : qAsConst(m_videoWnds)) {
        window->closeWnd();
        if (clearRecords) {
            m_pTimeCtrl->ClearWndRecFile(window->getWndIndex());
        }
    }
}

// Jumps to a time picked on the timeline. In sync mode the whole group moves, whichever window was
// picked, and a group that is not running is started first. Otherwise the jump goes to the window
// with that index, where -1 means none.
void Widget_Playback::changePlayPos(QTime time, int wndIndex)
{
    if (m_bSyncPlay) {
        if (m_pSyncHandle == nullptr) {
            playVideo();
        }
        // Still null if the start above failed; then there is nothing to move.
        if (m_pSyncDev != nullptr) {
            const QDate* selected = m_pCalendar->getSelectDate();
            const QDate day = selected != nullptr ? *selected : QDate::currentDate();
            const QByteArray text = QDateTime(day, time).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toUtf8();
            m_pSyncDev->switchRemotePlayTime(m_pSyncHandle, text.constData());
        }
        return;
    }
    if (wndIndex == -1) {
        return;
    }
    for (Widget_Playback_Video* window : qAsConst(m_videoWnds)) {
        if (window->getWndIndex() == wndIndex) {
            window->changeVideoPlayTime(time);
            return;
        }
    }
}

void Widget_Playback::setSoundResp(bool open)
{
    Widget_Playback_Video* window = m_pCurSelWnd;
    if (window == nullptr) {
        return;
    }
    qDebug() << "Widget_Playback::setSoundResp: " << (open ? "true" : "false");
    if (open) {
        window->openSound();
        // Applied after opening, so that the window plays at the panel's level.
        window->setVolume(ui->m_volWid->volume());
        setButtonLook(ui->m_pBtnSound, "playback/Volume", 256);
    } else {
        window->closeSound();
        setButtonLook(ui->m_pBtnSound, "playback/Mute");
    }
}

void Widget_Playback::setVolumeResp(int volume)
{
    if (m_pCurSelWnd != nullptr) {
        m_pCurSelWnd->setVolume(volume);
    }
}

void Widget_Playback::setSoundButtonOff()
{
    ui->m_volWid->Reset();
    ui->m_volWid->hide();
    setButtonLook(ui->m_pBtnSound, "playback/Mute");
}

// Runs after a window has become the selected one and stored itself in m_pCurSelWnd. It brings the
// timeline, the grid and the tree in line with it.
void Widget_Playback::curIndexChangedRes(int index)
{
    Widget_Playback_Video* window = m_pCurSelWnd;
    if (window == nullptr) {
        qDebug() << "stop";
        return;
    }
    m_pTimeCtrl->setCurSelWnd(index);
    m_pVideos->setCurSelWnd(window);
    syncPlayBackGroupTree(window);
    m_pTimeCtrl->update();
    // The strip may have hidden the panel when the former window was not playing; the flag
    // remembers that the user had it open.
    if (m_bVolumePanelOpen) {
        ui->m_volWid->show();
    }
    // The sound setting belongs to the page, so it moves on to the newly selected window with the
    // same volume.
    if (ui->m_volWid->isSoundOn()) {
        window->openSound();
        window->setVolume(ui->m_volWid->volume());
    }
}

// Selects the window's channel in the tree. The channel is found in the group model and then
// mapped to the proxy; if the proxy filters it out, the tree keeps its selection.
void Widget_Playback::syncPlayBackGroupTree(Widget_Playback_Video* window)
{
    if (window == nullptr || window->getChannel() == nullptr || m_pTreeProxy == nullptr) {
        return;
    }
    const QModelIndex source = Model_ServiceLocator::getGroupModel()->indexFromObject(window->getChannel());
    if (!source.isValid()) {
        return;
    }
    const QModelIndex shown = m_pTreeProxy->mapFromSource(source);
    if (!shown.isValid()) {
        return;
    }
    m_pTreeView->clearSelection();
    m_pTreeView->setCurrentIndex(shown);
    m_pTreeView->scrollTo(shown, QAbstractItemView::EnsureVisible);
}

// The opposite way: a click on a channel selects the window that shows it. The selection may then
// come back to syncPlayBackGroupTree, but setting the current index there causes no clicked
// signal, so this does not go round in a circle.
void Widget_Playback::syncCurrentPlaybackVideo(QModelIndex index)
{
    if (m_pTreeProxy == nullptr) {
        return;
    }
    const QModelIndex source = m_pTreeProxy->mapToSource(index);
    if (!source.isValid()) {
        return;
    }
    vnItemData* node = Model_ServiceLocator::getGroupModel()->objectPointFromIndex(source);
    if (node == nullptr || node->getTreeItemType() != kChannelNode) {
        return;
    }
    for (Widget_Playback_Video* window : qAsConst(m_videoWnds)) {
        if (window->getChannel() == node) {
            window->setSelected(true);
            return;
        }
    }
}

// Resets the clip button and the chosen span. Unlike leaveClipSelection it does not call
// setVideoClipModel, and it also answers the timeline's own reset request.
void Widget_Playback::resetVideoClipRespone()
{
    m_bClip = false;
    setButtonLook(ui->m_pBtnClipVideo, "playback/Cut", 41);
    m_pTimeCtrl->setVideoClipArgument();
}

// ---- clips and downloads ----------------------------------------------------------------

namespace {

constexpr int kClipOtherVendorText = 1170;
constexpr int kClipEmptySpanText = 1179;
constexpr int kDownloadNoFileText = 824;
constexpr int kDownloadTitleText = 72;

DateTime packedOf(const QDateTime& time)
{
    return Model_ServiceLocator::getDateTime(time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
}

} // namespace

// Goes by the window's index, not by its place in the list, because dragging changes the places.
vnChannelData* Widget_Playback::getVideoChannel(int wndIndex)
{
    for (Widget_Playback_Video* window : qAsConst(m_videoWnds)) {
        if (window->getWndIndex() == wndIndex) {
            return window->getChannel();
        }
    }
    return nullptr;
}

// Gives the stream as text, which the clip code turns into a number. An unknown window gives an
// empty text, and that converts to 0.
QString Widget_Playback::getChannelstream(int wndIndex)
{
    for (Widget_Playback_Video* window : qAsConst(m_videoWnds)) {
        if (window->getWndIndex() == wndIndex) {
            return window->StringToInt();
        }
    }
    return QString();
}

// Fills in one clip from the span chosen on the timeline, on the calendar's selected day. Returns
// false, with the clip untouched, if there is no span.
bool Widget_Playback::makeClip(int wndIndex, vnChannelData* channel, int stream, VNDownload_Cut& clip)
{
    const QDate* selected = m_pCalendar->getSelectDate();
    const QDate day = selected != nullptr ? *selected : QDate::currentDate();
    const QTime startTime = m_pTimeCtrl->getCutStartTime();
    const QTime endTime = m_pTimeCtrl->getCutEndTime();
    // A typed or dragged-off end gives no time: no span to download.
    if (!startTime.isValid() || !endTime.isValid() || startTime == endTime) {
        return false;
    }
    const QDateTime a(day, startTime);
    const QDateTime b(day, endTime);
    clip.nWndIndex = wndIndex;
    // The ends can be chosen in either order: 10:30 and 10:00 become a clip from 10:00 to 10:30.
    clip.startTime = packedOf(std::min(a, b));
    clip.endTime = packedOf(std::max(a, b));
    clip.pChannel = channel;
    clip.pRecFiles = m_pTimeCtrl->getAllRecFiles(wndIndex);
    clip.nStream = stream;
    return true;
}

void Widget_Playback::leaveClipSelection()
{
    m_bClip = false;
    setButtonLook(ui->m_pBtnClipVideo, "playback/Cut", 41);
    m_pTimeCtrl->setVideoClipModel(false);
    m_pTimeCtrl->setVideoClipArgument();
}

// Works in two presses. The first turns the timeline to clip selection and offers a default span;
// the second makes a clip for the chosen windows and opens the download. The early returns with a
// message keep the selection, so the user can correct it and press again.
void Widget_Playback::onBtnClipVideoClicked()
{
    if (m_pCurSelWnd == nullptr || m_pTimeCtrl->getAllRecFilesCount(m_pCurSelWnd->getWndIndex()) <= 0) {
        return;
    }
    if (!m_bClip) {
        m_bClip = true;
        setButtonLook(ui->m_pBtnClipVideo, "preview/SaveView", 224);
        m_pTimeCtrl->setVideoClipModel(true);
        m_pTimeCtrl->ShowDefaultThirtyMin();
        return;
    }
    QVector<VNDownload_Cut> clips;
    if (m_pTimeCtrl->isSingleRow()) {
        const int wnd = m_pTimeCtrl->GetCurSelWnd_();
        vnChannelData* channel = getVideoChannel(wnd);
        if (channel == nullptr) {
            return;
        }
        if (Model_ServiceLocator::getChFactoryType(channel) != 0) {
            *Msg() << ToastKind::Failure << LoadStringFromID(kClipOtherVendorText);
            return;
        }
        VNDownload_Cut clip;
        if (!makeClip(wnd, channel, 0, clip)) {
            *Msg() << ToastKind::Failure << LoadStringFromID(kClipEmptySpanText);
            return;
        }
        clips.append(clip);
    } else {
        const int rows = m_pTimeCtrl->GetCutCheckCount();
        for (int i = 0; i < m_videoWnds.size(); ++i) {
            vnChannelData* channel = getVideoChannel(i);
            // Bit i stands for window index i: a value of 5 selects windows 0 and 2. Windows
            // without files or without a channel are passed over.
            if (m_pTimeCtrl->getAllRecFilesCount(i) <= 0 || (rows & (1 << i)) == 0 || channel == nullptr) {
                continue;
            }
            if (Model_ServiceLocator::getChFactoryType(channel) != 0) {
                *Msg() << ToastKind::Failure << LoadStringFromID(kClipOtherVendorText);
                return;
            }
            VNDownload_Cut clip;
            // A window without a usable span is left out in silence here; if that leaves no clip,
            // downloadRecordByTime opens nothing.
            if (makeClip(i, channel, getChannelstream(i).toInt(), clip)) {
                clips.append(clip);
            }
        }
    }
    downloadRecordByTime(clips);
    leaveClipSelection();
}

void Widget_Playback::downloadRecordByTime(QVector<VNDownload_Cut>& clips)
{
    auto* dialog = new Widget_Playback_DownloadRecord_Cut(nullptr);
    for (VNDownload_Cut& clip : clips) {
        dialog->SetCutInfo(clip);
    }
    // Nothing is shown for an empty list, and as no frame receives the dialog it is deleted here.
    if (clips.isEmpty()) {
        delete dialog;
        return;
    }
    dialog->InitDownloadWnd();
    Dialog_Base frame(dialog, LoadStringFromID(kDownloadTitleText), window(), true, 0);
    frame.exec();
}

void Widget_Playback::onBtnDownloadClicked()
{
    if (m_pCurSelWnd == nullptr) {
        return;
    }
    if (m_pTimeCtrl->getAllRecFilesCount(m_pCurSelWnd->getWndIndex()) <= 0) {
        *Msg() << ToastKind::Failure << LoadStringFromID(kDownloadNoFileText);
        return;
    }
    downloadRecordByFile(m_pCurSelWnd, m_pTimeCtrl->getAllRecFiles(m_pCurSelWnd->getWndIndex()));
}

void Widget_Playback::downloadRecordByFile(Widget_Playback_Video* window, QList<_recfile_info_t>* files)
{
    vnChannelData* channel = window != nullptr ? window->getChannel() : nullptr;
    if (channel == nullptr || channel->getDevice() == nullptr || files == nullptr) {
        return;
    }
    auto* dialog = new Widget_Playback_DownloadRecord_File(nullptr);
    dialog->SetChannelInfo(channel, files);
    // this-> is needed because the parameter hides QWidget::window(), which gives the top-level
    // window for the frame.
    Dialog_Base frame(dialog, LoadStringFromID(kDownloadTitleText), this->window(), true, 0);
    frame.exec();
}

// Stops playing when the page is hidden and does nothing when it is shown. Sync mode needs
// stopVideo, since stopAll leaves a group running.
void Widget_Playback::openOrCloseSoundForPageChange(bool hide)
{
    if (!hide) {
        return;
    }
    if (m_bSyncPlay) {
        stopVideo();
    } else {
        stopAll();
    }
    if (m_pCurSelWnd != nullptr && m_pCurSelWnd->getChannel() != nullptr) {
        setSoundButtonOff();
    }
}

// Ends the group session and brings the shared state back to the start, with the speed cycles at
// their first steps, 6 and 4. The clock stops first, so that no tick asks about a session that has
// ended.
void Widget_Playback::endSyncSession()
{
    m_clockTimer.stop();
    m_pTimeCtrl->ShowPointer(0, false, true);
    // A second call does no harm: when stopVideo stops the last window, onWindowPlayStateChanged
    // may already have ended the group, and the device is null by then.
    if (m_pSyncDev != nullptr) {
        m_pSyncDev->stopRemotePlay(m_pSyncHandle);
    }
    m_syncHandles.clear();
    m_pSyncHandle = nullptr;
    m_pSyncDev = nullptr;
    m_nSyncFastSpeed = 6;
    m_nSyncSlowSpeed = 4;
}

void Widget_Playback::syncClockTick()
{
    if (m_pSyncDev == nullptr) {
        return;
    }
    char buffer[64] = {};
    // On failure the pointer stays where it was until the next tick.
    if (m_pSyncDev->getRemotePlayTime(m_pSyncHandle, buffer, int(sizeof buffer)) < 0) {
        return;
    }
    // Makes sure the text ends inside the buffer, even if the device filled it completely.
    buffer[sizeof buffer - 1] = '\0';
    const QDateTime at = QDateTime::fromString(QString::fromUtf8(buffer), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    for (Widget_Playback_Video* window : qAsConst(m_videoWnds)) {
        window->SetTitelTime();
    }
    m_pTimeCtrl->SetPointerPos(0, at.time().hour(), at.time().minute(), at.time().second(), m_bSyncPlay);
}

// Acts when the last window has stopped and ignores the signal while another still plays. It ends
// a group that is left without windows, unlocks the calendar and sets the play button back.
void Widget_Playback::onWindowPlayStateChanged()
{
    if (anyWindowPlaying()) {
        return;
    }
    if (m_bSyncPlay && m_pSyncHandle != nullptr) {
        endSyncSession();
    }
    m_pCalendar->setEnabled(true);
    m_pCalendar->clearAllRecordFlag();
    setPlayOrPauseState(0, 0);
}

// Changes between single and synchronised play, which is possible only while nothing plays,
// because the sessions of the two modes are opened differently.
void Widget_Playback::switchSyncMode(bool sync)
{
    if (anyWindowPlaying()) {
        *Msg() << ToastKind::Failure << LoadStringFromID(823);
        // The panel already shows the new choice, so it is set back to the old one.
        m_pSearchConfig->setRemotePlayWay(!sync);
        return;
    }
    m_bSyncPlay = sync;
    ui->m_pBtnPlayAll->setEnabled(!sync);
    ui->m_pBtnStopAll->setEnabled(!sync);
    ui->m_pBtnFisheye->setEnabled(!sync);
    m_pControlbar->setSyncPlay(sync);
    setPlayOrPauseState(0, 0);
    for (Widget_Playback_Video* window : qAsConst(m_videoWnds)) {
        window->m_bSyncPlay = sync;
    }
    // Has to follow the change of m_bSyncPlay, which decides which buttons may be enabled.
    setControlBtnEnable(getCurVideoWndRecordFiles() > 0);
    m_pVideos->setCurPlayMode(sync);
}

void Widget_Playback::onGridPlayStateChange(bool play)
{
    if (play) {
        m_pCalendar->setEnabled(false);
        return;
    }
    if (!anyWindowPlaying()) {
        m_pCalendar->setEnabled(true);
        setSoundButtonOff();
        m_pControlbar->setControlbarhide();
    }
}

// ---- Stop, sound, trees ---------------------------------------------------------------

void Widget_Playback::stopVideo()
{
    if (!m_bSyncPlay) {
        Widget_Playback_Video* window = m_pCurSelWnd;
        if (window == nullptr) {
            return;
        }
        window->stop();
        updateSpeedIcon(kNormalStep);
        setPlayOrPauseState(0, 0);
        m_pPlayControl->SetCurPlaySpeed(kNormalStep);
        if (anyWindowPlaying()) {
            return;
        }
        m_pCalendar->setEnabled(true);
        setSoundButtonOff();
        return;
    }
    if (m_pSyncHandle == nullptr) {
        return;
    }
    // The windows stop first and the group session last; a window in sync leaves its session to
    // the group.
    for (Widget_Playback_Video* window : qAsConst(m_videoWnds)) {
        if (window->m_bPlaying) {
            window->stop();
        }
    }
    endSyncSession();
    m_pCalendar->setEnabled(true);
    setPlayOrPauseState(0, 0);
    setSoundButtonOff();
}

// Ends the group when the device reports that there is no data or that the file is over. Text that
// is not valid JSON gives an empty status and is ignored, and so is a report that arrives outside
// sync mode.
void Widget_Playback::syncStatus(QEvent* event)
{
    if (!m_bSyncPlay) {
        return;
    }
    const QJsonDocument document = QJsonDocument::fromJson(answerText(static_cast<QDevDataEvent*>(event)).toUtf8());
    const QString status = document.object().value(QStringLiteral("status")).toString();
    if (status == QLatin1String("record no data") || status == QLatin1String("file play end")) {
        stopVideo();
    }
}

// Opens or closes the volume panel; turning the sound on is done in the panel itself. It opens
// only while the window plays, but closes at any time.
void Widget_Playback::onBtnSoundClicked()
{
    Widget_Playback_Video* window = m_pCurSelWnd;
    if (window == nullptr) {
        return;
    }
    if (ui->m_volWid->isVisible()) {
        ui->m_volWid->hide();
        m_bVolumePanelOpen = false;
    } else if (window->m_bPlaying) {
        ui->m_volWid->show();
        m_bVolumePanelOpen = true;
    }
}

// Moves the selected window's recording to the fisheye view. It needs a playing window with files
// and a channel of factory type 0.
void Widget_Playback::onBtnFisheyeClicked()
{
    Widget_Playback_Video* window = m_pCurSelWnd;
    if (m_pFisheye == nullptr || window == nullptr || window->getChannel() == nullptr
        || m_pTimeCtrl->getAllRecFilesCount(window->getWndIndex()) < 1 || !window->m_bPlaying) {
        return;
    }
    if (Model_ServiceLocator::getChFactoryType(window->getChannel()) != 0) {
        *Msg() << ToastKind::Failure << LoadStringFromID(1147);
        return;
    }
    // The windows are stopped before the hand-over, the selected one included; restoreFromFisheye
    // asks them to resume.
    for (Widget_Playback_Video* each : qAsConst(m_videoWnds)) {
        each->stop();
    }
    const int index = window->getWndIndex();
    // The fisheye view gets the channel, the files and the search period, so it can play without a
    // new search.
    m_pFisheye->SetPBChannel(window->getChannel(), index);
    m_pFisheye->SetRecordFile(m_pTimeCtrl->getWndRecTime(index));
    m_pFisheye->setStartRecoedInfo(window->m_strBeginTime, window->m_strEndTime, window->m_strStreamType,
                                   uint(window->m_nRecType));
    m_pTimeCtrl->hide();
    ui->m_pLayoutLeft->hide();
    ui->m_pControlBar->hide();
    ui->m_pVideosStackedWidget->setCurrentWidget(m_pFisheye);
}

// Brings the grid and its controls back before the windows resume, so they play into a visible
// view.
void Widget_Playback::restoreFromFisheye()
{
    ui->m_pVideosStackedWidget->setCurrentWidget(m_pVideos);
    m_pTimeCtrl->show();
    ui->m_pControlBar->show();
    ui->m_pLayoutLeft->show();
    for (Widget_Playback_Video* window : qAsConst(m_videoWnds)) {
        window->restorePlay();
    }
}

// Expands or collapses a node unless it is one of the two excluded types. The type is asked with
// the source index, while the view needs its own proxy index.
void Widget_Playback::onTreeViewDoubleClicked(QModelIndex index)
{
    if (!index.isValid() || m_pTreeProxy == nullptr) {
        return;
    }
    const int type = Model_ServiceLocator::getGroupModel()->objectTypeFromIndex(m_pTreeProxy->mapToSource(index));
    if (type != kChannelNode && type != kInvalidNode) {
        m_pTreeView->setExpanded(index, !m_pTreeView->isExpanded(index));
    }
}

// The same for the picture tree, with its own view and proxy.
void Widget_Playback::onImageDoubleClicked(QModelIndex index)
{
    if (!index.isValid() || m_pPicTreeProxy == nullptr) {
        return;
    }
    const int type = Model_ServiceLocator::getGroupModel()->objectTypeFromIndex(m_pPicTreeProxy->mapToSource(index));
    if (type != kChannelNode && type != kInvalidNode) {
        m_pPicTreeView->setExpanded(index, !m_pPicTreeView->isExpanded(index));
    }
}
