/*
 * Builds the local playback page and turns its clicks into play commands, for the selected window
 * or, with m_bSyncPlay set, for one group session over the windows with files. The page is itself
 * the selection note the windows share, so m_pSelectedWnd names the target of single-window
 * commands. m_nPlayState steers the play button: 0 starts, 1 goes back to normal play and 2
 * pauses. Record searches go to m_pSearch, whose signals come back to refresh the timeline and the
 * buttons. The calendar is locked when play starts and freed when no window plays any more.
 */
#include "Widget_LocalPlayback.h"

#include <QDebug>
#include <QGridLayout>
#include <QVBoxLayout>

#include "GlobalArg.h"
#include "Model_ServiceLocator.h"
#include "PlaySpeedPictures.h"
#include "PlaybackPageLook.h"
#include "PlaySpeedSteps.h"
#include "ResFun.h"
#include "SSToolButton.h"
#include "VNAppSettings.h"
#include "VNLocalPlayBackModelDelege.h"
#include "VNVideoScreenLayout.h"
#include "VNVideoScreenLayoutManager.h"
#include "VNVideoScreenLayoutMenu.h"
#include "VnCalendar.h"
#include "VnTreeView.h"
#include "VnVolumeWidget.h"
#include "Widget_LocalPlayback_Controlbar.h"
#include "Widget_LocalPlayback_Fisheye.h"
#include "Widget_LocalPlayback_TimeCtrl.h"
#include "Widget_LocalPlayback_Video.h"
#include "Widget_LocalPlayback_Videos.h"
#include "Widget_Playback_PlayControl.h"
#include "XmlLanguage.h"
#include "ui_Widget_LocalPlayback.h"
#include "vnChannelData.h"
#include "vnLocalTreeModel.h"
#include "vnTreeModel.h"
#include "vnTreeModelProxy.h"

namespace {

constexpr int kButtonSlice = 48;
constexpr int kTimeRowsOfGrid = 4;

QString themed(const QString& picture)
{
    return ResFun::GetPngResUrlByName(picture, true, "svg");
}

}  // namespace

// The order matters: setupUi makes the ui members that CreateWidget hands on, CreateLayout and
// InitWindows need the widgets, and CreateConnection comes last, so the first layout and selection
// run before the page's slots are connected.
Widget_LocalPlayback::Widget_LocalPlayback(QWidget* parent) : QFrame(parent), ui(new Ui::Widget_LocalPlayback)
{
    m_nMaxWnd = *GlobalArg::supportPlayBackWnd();
    m_pSyncGroup = new LocalPlaybackSyncGroup(kPosTickMs, this);
    ui->setupUi(this);
    CreateWidget();
    CreateLayout();
    InitWindows();
    CreateConnection();
}

Widget_LocalPlayback::~Widget_LocalPlayback()
{
    stopAllPlayBack(true);
    // The windows leave the selection note as they go, so they go while the page is whole.
    m_pSelectedWnd = nullptr;
    qDeleteAll(m_wndList);
    m_wndList.clear();
    // These go by hand although a layout may have given some of them a parent; Qt takes a deleted
    // child out of its parent's list, so none is freed twice. The tree view goes before the proxy
    // model it shows.
    delete m_pCalendar;
    delete m_pTreeView;
    delete m_pVideos;
    delete m_pLayoutMenu;
    delete m_pTimeCtrl;
    delete m_pTreeProxy;
    delete ui;
}

// The picture reaches an SSToolButton and is ignored for other widgets; a tooltip id of 0 leaves
// the present tooltip, which lets state changes swap the picture alone.
void Widget_LocalPlayback::setButtonLook(QWidget* button, const QString& picture, int tooltip)
{
    if (auto* tool = qobject_cast<SSToolButton*>(button)) {
        tool->setBorderImage(themed(picture), 3, kButtonSlice, 6, 0);
    }
    if (tooltip != 0) {
        button->setToolTip(LoadStringFromID(tooltip));
    }
}

// ---- Construction ---------------------------------------------------------------------

void Widget_LocalPlayback::CreateWidget()
{
    PlaybackPageLook::fillBackground(this);

    m_pTreeView = new VnTreeView(nullptr);
    m_pTreeView->setIconSize(QSize(24, 24));
    m_pTreeView->setFocusPolicy(Qt::NoFocus);
    m_pTreeView->setChannelDragEnabled(true);
    m_pCalendar = new VnCalendar(QDate::currentDate(), true, true);
    m_pTimeCtrl = new Widget_LocalPlayback_TimeCtrl(nullptr);
    m_pVideos = new Widget_LocalPlayback_Videos(nullptr);
    m_pLayoutManager = new VNVideoScreenLayoutManager(this);
    m_pControlbar = new Widget_LocalPlayback_Controlbar(m_pVideos);
    m_pControlbar->setParent1(m_pVideos);
    m_pControlbar->hide();
    m_pPlayControl = new Widget_Playback_PlayControl(this);
    m_pPlayControl->hide();
    m_pFisheye = new Widget_LocalPlayback_Fisheye(this);
    // Up to four windows get no layout menu, so the menu's users test the pointer; InitWindows
    // hides the menu's button by the same limit.
    if (m_nMaxWnd > 4) {
        m_pLayoutMenu = new VNVideoScreenLayoutMenu(nullptr);
        m_pLayoutMenu->setLayoutNums(m_nMaxWnd);
        m_pLayoutMenu->hide();
    }
    // The page derives from the note, so a window that records its selection writes straight into
    // the page's m_pSelectedWnd.
    VnLocalIndexObject* holder = this;
    for (int i = 0; i < m_nMaxWnd; ++i) {
        auto* window = new Widget_LocalPlayback_Video(this, holder);
        window->setWndIndex(i);
        window->setTimeControl(m_pTimeCtrl);
        window->installEventFilter(m_pControlbar);
        window->hide();
        m_wndList.append(window);
    }
    LocalPlaybackRecordSearch::Parts parts;
    parts.receiver = this;
    parts.calendar = m_pCalendar;
    parts.windows = &m_wndList;
    parts.selection = holder;
    parts.searchButton = ui->m_pBtnSearch;
    parts.singleButton = ui->m_pBtnPlaySingle;
    parts.dialogCentre = ui->m_pVideosStackedWidget;
    parts.maxWindows = m_nMaxWnd;
    m_pSearch = new LocalPlaybackRecordSearch(parts, this);
}

void Widget_LocalPlayback::CreateLayout()
{
    auto* treeBox = new QVBoxLayout;
    treeBox->setContentsMargins(0, 0, 0, 0);
    treeBox->addSpacing(3);
    treeBox->addWidget(m_pTreeView);
    treeBox->addSpacing(3);
    ui->verticalLayout_5->addLayout(treeBox);
    ui->verticalLayout_5->addWidget(m_pCalendar);
    auto* timelineBox = new QVBoxLayout;
    timelineBox->addSpacing(10);
    timelineBox->addWidget(m_pTimeCtrl);
    ui->m_pLayoutRight->addLayout(timelineBox);
    ui->m_pVideosStackedWidget->addWidget(m_pVideos);
    ui->m_pVideosStackedWidget->addWidget(m_pFisheye);
    ui->m_pVideosStackedWidget->setCurrentWidget(m_pVideos);
    SetScreenLayout(1);
}

void Widget_LocalPlayback::InitWindows()
{
    vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
    if (Model_ServiceLocator::vn_nLoginType != 1 && tree != nullptr) {
        tree->resetLocalPlaybackCheckLs();
    }
    struct Look {
        QWidget* button;
        const char* picture;
        int tooltip;
    };
    const Look looks[] = {
        {ui->mode, "playback/video-synchronization", 842}, {ui->m_pBtnPlay, "playback/Play", 193},
        {ui->m_pBtnStop, "playback/Stop", 269},             {ui->m_pBtnPlayControl, "playback/faster_nor", 1056},
        {ui->m_pBtnPlaySingle, "playback/Single", 1057},    {ui->m_pBtnSlower, "playback/slower", 1131},
        {ui->m_pBtnFaster, "playback/Forward", 1130},       {ui->m_pBtnSound, "playback/Mute", 256},
        {ui->m_pBtnPlayAll, "preview/PlayAll", 1049},       {ui->m_pBtnStopAll, "preview/StopAll", 1050},
        {ui->m_pBtnFisheye, "fisheye/Fisheye", 88},         {ui->m_pBtnLayoutMenu, "playback/layoutMenu", 119},
        {ui->m_pBtnFullScreen, "playback/Full", 99},
    };
    for (const Look& look : looks) {
        setButtonLook(look.button, QString::fromLatin1(look.picture), look.tooltip);
    }
    ui->m_pBtnSearch->setObjectName(QStringLiteral("tablebtn"));
    ui->m_pBtnSearch->setText(LoadStringFromID(764));
    ui->m_pSearchConfigLab->setText(LoadStringFromID(820));
    ui->m_pBtnSearchConfig->setObjectName(QStringLiteral("tablebtn"));

    if (tree != nullptr) {
        // The view shows the proxy, not the model, so indexes from the view need mapToSource
        // before the tree can read them. Without a tree no proxy is made, and the two methods that
        // sync tree and windows test for that.
        m_pTreeProxy = new vnTreeModelProxy(true, nullptr);
        m_pTreeProxy->setRexType(vnTreeModelProxy::rexType(1));
        m_pTreeProxy->setSourceModel(tree);
        m_pTreeProxy->setDynamicSortFilter(true);
        m_pTreeView->setModel(m_pTreeProxy);
        m_pTreeView->setProxyModel(m_pTreeProxy);
    }
    m_pDelegate = new VNLocalPlayBackModelDelege(m_pTreeView);
    m_pTreeView->setItemDelegate(m_pDelegate);
    if (vnLocalTreeModel* local = Model_ServiceLocator::getLocalTreeModel()) {
        local->setupModelData();
    }

    ui->m_pBtnSearchConfig->hide();
    ui->m_pSearchConfigLab->hide();
    ui->m_pBtnPlayControl->hide();
    ui->m_volWid->hide();
    VNAppSettings* settings = Model_ServiceLocator::getSettings();
    if (settings == nullptr || !settings->m_bPlaybackFisheye) {
        ui->m_pBtnFisheye->hide();
    }
    if (m_nMaxWnd <= 4) {
        ui->m_pBtnLayoutMenu->hide();
    }
    setControlBtnEnable(false);
}

void Widget_LocalPlayback::CreateConnection()
{
    connect(ui->mode, &QToolButton::clicked, this, &Widget_LocalPlayback::onModeClicked);
    connect(ui->m_pBtnPlay, &QToolButton::clicked, this, &Widget_LocalPlayback::playOrPause);
    connect(ui->m_pBtnStop, &QToolButton::clicked, this, &Widget_LocalPlayback::stopVideo);
    connect(ui->m_pBtnPlayControl, &QToolButton::clicked, this, &Widget_LocalPlayback::onBtnPlayControlClicked);
    connect(ui->m_pBtnPlaySingle, &QToolButton::clicked, this, &Widget_LocalPlayback::onBtnPlaySingleClicked);
    connect(ui->m_pBtnSlower, &QToolButton::clicked, this, &Widget_LocalPlayback::slowerVideo);
    connect(ui->m_pBtnFaster, &QToolButton::clicked, this, &Widget_LocalPlayback::fasterVideo);
    connect(ui->m_pBtnSound, &QToolButton::clicked, this, &Widget_LocalPlayback::onBtnSoundClicked);
    connect(ui->m_pBtnPlayAll, &QToolButton::clicked, this, &Widget_LocalPlayback::playAllVideo);
    connect(ui->m_pBtnStopAll, &QToolButton::clicked, this, &Widget_LocalPlayback::stopAllVideo);
    connect(ui->m_pBtnFisheye, &QToolButton::clicked, this, &Widget_LocalPlayback::onBtnFisheyeClicked);
    connect(ui->m_pBtnLayoutMenu, &QToolButton::clicked, this, &Widget_LocalPlayback::showLayoutMenu);
    connect(ui->m_pBtnFullScreen, &QToolButton::clicked, this, &Widget_LocalPlayback::FullScreen);
    connect(ui->m_pBtnSearch, &QPushButton::clicked, this, &Widget_LocalPlayback::onBtnSearchClicked);
    connect(ui->m_volWid, &VnVolumeWidget::setVolumeReq, this, &Widget_LocalPlayback::setVolumeResp);
    connect(ui->m_volWid, &VnVolumeWidget::SoundControlReq, this, &Widget_LocalPlayback::setSoundResp);
    for (Widget_LocalPlayback_Video* window : qAsConst(m_wndList)) {
        connect(window, &Widget_LocalPlayback_Video::mouseDoubleClickSignal, this,
                &Widget_LocalPlayback::mouseDoubleRes);
        connect(window, &Widget_LocalPlayback_Video::curIndexChanged, this, &Widget_LocalPlayback::curIndexChangedRes);
        connect(window, &Widget_LocalPlayback_Video::updateVideoSpeed, this, &Widget_LocalPlayback::updateSpeed);
        connect(window, &Widget_LocalPlayback_Video::doDragSearchPlay, this, &Widget_LocalPlayback::playDragVideo);
        connect(window, &Widget_LocalPlayback_Video::dragSearhRequest, this, &Widget_LocalPlayback::dragSearhRespone);
        connect(window, &Widget_LocalPlayback_Video::updateVideoRecord, this, [this](bool recording) {
            if (m_bFullScreen) {
                m_pControlbar->updateRecordState(recording);
            }
        });
        // One window at its end does not stop the others. When none plays any more, stopAllVideo
        // finds nothing to stop and just frees the calendar and resets the play and sound buttons.
        connect(window, &Widget_LocalPlayback_Video::curWndPlayFileEnd, this, [this] {
            if (!isVideoPlaying()) {
                stopAllVideo();
            }
        });
        connect(window, &Widget_LocalPlayback_Video::repairFileFinish, m_pSearch,
                &LocalPlaybackRecordSearch::onRepairFinished);
        connect(this, &Widget_LocalPlayback::updateSyncSpeed, window, &Widget_LocalPlayback_Video::setSyncPlaySpeed);
        connect(this, &Widget_LocalPlayback::resetTimeCtrlBarRequest, window,
                &Widget_LocalPlayback_Video::resetTimeCtrlBarRespone);
    }
    if (m_pLayoutMenu != nullptr) {
        connect(m_pLayoutMenu, &VNVideoScreenLayoutMenu::currentIndexChanged, this,
                &Widget_LocalPlayback::layoutMenuResponse);
    }
    // The group's report arrives on a player thread, so the queued connection moves the stop to
    // the GUI thread, and also keeps the session from being stopped inside its own callback.
    connect(this, &Widget_LocalPlayback::mySignal, this, &Widget_LocalPlayback::mySlot, Qt::QueuedConnection);
    connect(m_pTimeCtrl, &Widget_LocalPlayback_TimeCtrl::SendChangePos, this, &Widget_LocalPlayback::changePlayPos);
    connect(m_pSyncGroup, &LocalPlaybackSyncGroup::position, this, &Widget_LocalPlayback::syncPositionTick);
    connect(m_pCalendar, &VnCalendar::dateChanged, this, &Widget_LocalPlayback::searchCalendarRecFilesByMonth);
    connect(m_pTreeView, &QAbstractItemView::clicked, this, &Widget_LocalPlayback::syncCurrentPlaybackVideo);
    connect(m_pFisheye, &Widget_LocalPlayback_Fisheye::restoreRequest, this, &Widget_LocalPlayback::quitFisheyeMode);
    if (vnTreeModel* tree = Model_ServiceLocator::getGroupModel()) {
        connect(tree, &vnTreeModel::localPbMonthSearchReq, m_pSearch, &LocalPlaybackRecordSearch::onMonthRequest);
    }
    connect(m_pPlayControl, &Widget_Playback_PlayControl::updatePlaySpeed, this,
            &Widget_LocalPlayback::setVideoWndSpeed);
    connect(m_pVideos, &Widget_LocalPlayback_Videos::onVideoPlayStateChange, this,
            &Widget_LocalPlayback::onGridPlayStateChange);
    // Signal to signal: the arrival of a day's files goes through the page to
    // resetTimeCtrlBarRespone of each window, as connected in the loop above.
    connect(m_pSearch, &LocalPlaybackRecordSearch::dayFilesArrived, this,
            &Widget_LocalPlayback::resetTimeCtrlBarRequest);
    connect(m_pSearch, &LocalPlaybackRecordSearch::controlsEnabled, this, &Widget_LocalPlayback::setControlBtnEnable);
    connect(m_pVideos, &Widget_LocalPlayback_Videos::exitFullscreen, this, [this] {
        m_bFullScreen = false;
        ui->m_pVideosStackedWidget->setCurrentWidget(m_pVideos);
    });
}

// ---- Searches: the record search family does them -------------------------------------

void Widget_LocalPlayback::searchCalendarRecFilesByMonth()
{
    m_pSearch->searchCalendarRecFilesByMonth();
}

void Widget_LocalPlayback::localPbMonthSearchRespone(vnChannelData* channel, bool checked)
{
    m_pSearch->localPbMonthSearchRespone(channel, checked);
}

void Widget_LocalPlayback::setRecordFlags(quint64 bits)
{
    m_pSearch->setRecordFlags(bits);
}

void Widget_LocalPlayback::customEvent(QEvent* event)
{
    if (!m_pSearch->answer(event)) {
        QFrame::customEvent(event);
    }
}

void Widget_LocalPlayback::onBtnSearchClicked()
{
    m_pSearch->onSearchClicked();
}

void Widget_LocalPlayback::searchFileByDay()
{
    m_pSearch->searchFileByDay();
}

void Widget_LocalPlayback::stopSearchFileByDay()
{
    m_pSearch->stopSearchFileByDay();
}

void Widget_LocalPlayback::displayNoPermissionChInfo()
{
    m_pSearch->displayNoPermissionChInfo();
}

void Widget_LocalPlayback::dragSearhRespone(vnChannelData* channel, int index)
{
    m_pSearch->dragSearhRespone(channel, index);
}

void Widget_LocalPlayback::StartWaitForDialg()
{
    m_pSearch->StartWaitForDialg();
}

// ---- Drop play and the windows --------------------------------------------------------

void Widget_LocalPlayback::playDragVideo(int index)
{
    Widget_LocalPlayback_Video* window = getPlaybackWndByIndex(index);
    // A dropped channel plays alone, which does not fit synchronised mode, where the group session
    // drives the windows.
    if (m_bSyncPlay || window == nullptr) {
        return;
    }
    window->play(false);
    window->m_bDragPlay = false;
    setSoundForPlay(window);
    // The outcome is read from the window's flags: the button turns to Pause when play really
    // began, otherwise it stays as it was.
    if (window->m_bPlaying && !window->m_bPause) {
        setPlayOrPauseState(true, 2);
    }
    m_pCalendar->setEnabled(false);
    setControlBtnEnable(true);
}

Widget_LocalPlayback_Video* Widget_LocalPlayback::getPlaybackWndByIndex(int index) const
{
    for (Widget_LocalPlayback_Video* window : m_wndList) {
        if (window->getWndIndex() == index) {
            return window;
        }
    }
    return nullptr;
}

bool Widget_LocalPlayback::isVideoPlaying() const
{
    for (Widget_LocalPlayback_Video* window : m_wndList) {
        if (window->m_bPlaying) {
            return true;
        }
    }
    return false;
}

// ---- Waiting dialog -------------------------------------------------------------------

// ---- Selection, layouts, full screen, fisheye -----------------------------------------

void Widget_LocalPlayback::curIndexChangedRes(int index)
{
    // The window comes from the shared note, which the windows keep on selection; the signal's
    // index serves the timeline alone.
    Widget_LocalPlayback_Video* window = m_pSelectedWnd;
    if (window == nullptr) {
        return;
    }
    m_pTimeCtrl->setCurSelWnd(index);
    m_pVideos->setCurSelWnd(window);
    syncPlayBackGroupTree(window);
    setSoundForPlay(window);
    m_pTimeCtrl->update();
}

// Window to tree: makes the window's channel the current row. A channel the tree lacks, or one the
// proxy filters out, maps to an invalid index, and the tree's selection is then left as it is.
void Widget_LocalPlayback::syncPlayBackGroupTree(Widget_LocalPlayback_Video* window)
{
    vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
    if (window == nullptr || tree == nullptr || m_pTreeProxy == nullptr) {
        return;
    }
    const QModelIndex source = tree->indexFromObject(window->getChannel());
    const QModelIndex shown = m_pTreeProxy->mapFromSource(source);
    if (!source.isValid() || !shown.isValid()) {
        return;
    }
    m_pTreeView->clearSelection();
    // Setting the current row in code does not raise the view's clicked signal, so
    // syncCurrentPlaybackVideo is not called back from here.
    m_pTreeView->setCurrentIndex(shown);
    m_pTreeView->scrollTo(shown);
}

// Tree to window: the clicked row is taken to the source model, must be a channel, and selects the
// first window holding that channel id. Further windows with the same channel are not reached, and
// with no match the selection stays.
void Widget_LocalPlayback::syncCurrentPlaybackVideo(QModelIndex index)
{
    vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
    if (!index.isValid() || tree == nullptr || m_pTreeProxy == nullptr) {
        return;
    }
    vnItemData* node = tree->objectPointFromIndex(m_pTreeProxy->mapToSource(index));
    if (node == nullptr || node->getTreeItemType() != vnItemData::kTypeChannel) {
        return;
    }
    for (Widget_LocalPlayback_Video* window : qAsConst(m_wndList)) {
        if (window->getChannel() != nullptr && window->getChannel()->m_nID == node->m_nID) {
            window->setSelected(true);
            return;
        }
    }
}

// Places the windows for layout n and settles which one is selected. Layout 0 starts at the
// selected window, the others at window 0. Asking for the current layout again does nothing,
// except for layout 0, whose first window follows the selection and may have changed since.
void Widget_LocalPlayback::SetScreenLayout(int n)
{
    if (n != 0 && n == m_nCurLayout) {
        return;
    }
    m_pTimeCtrl->setSearchChlNum(n == 1 ? kTimeRowsOfGrid : 1);
    // indexOf gives -1 for a null selection, which then counts as not listed and falls back to
    // window 0.
    const int selected = m_wndList.indexOf(m_pSelectedWnd);
    const bool listed = selected >= 0 && selected < m_nMaxWnd;
    const int first = n == 0 && listed ? selected : 0;
    m_pVideos->placeWindows(m_wndList.mid(0, m_nMaxWnd), m_pLayoutManager->getLayout(n), first, this);
    int select = 0;
    if (n == 0) {
        select = first;
    } else {
        const int s = listed ? selected : 0;
        // Layout 1 keeps a selection up to index 3 and layout 4 one up to index 8. With window 6
        // selected, layout 4 keeps window 6, while layout 1 leaves select at 0; layouts with other
        // numbers go to window 0 too.
        if ((n == 1 && s <= 3) || (n == 4 && s <= 8)) {
            select = s;
        }
    }
    if (select < m_wndList.size()) {
        m_wndList[select]->setSelected(true);
    }
    m_nCurLayout = n;
}

// Toggles between layout 0 and the one before it. From layout 4 the first double click stores 4
// and goes to 0, the second returns to 4; if none was stored, layout 1 is taken.
void Widget_LocalPlayback::mouseDoubleRes()
{
    if (m_nCurLayout != 0) {
        m_nLastLayout = m_nCurLayout;
        SetScreenLayout(0);
        return;
    }
    SetScreenLayout(m_nLastLayout != 0 ? m_nLastLayout : 1);
}

void Widget_LocalPlayback::showLayoutMenu()
{
    if (m_pLayoutMenu == nullptr) {
        return;
    }
    const QPoint at = ui->m_pBtnLayoutMenu->mapToGlobal(QPoint(0, 0));
    m_pLayoutMenu->move(at.x() - m_pLayoutMenu->width(), at.y() - 150);
    m_pLayoutMenu->show();
}

void Widget_LocalPlayback::layoutMenuResponse(int n)
{
    SetScreenLayout(n);
    if (m_pLayoutMenu != nullptr && !m_pLayoutMenu->isHidden()) {
        m_pLayoutMenu->hide();
    }
}

void Widget_LocalPlayback::FullScreen()
{
    m_bFullScreen = true;
    m_pVideos->doFullscreen();
}

void Widget_LocalPlayback::onBtnFisheyeClicked()
{
    if (m_pSelectedWnd == nullptr) {
        return;
    }
    // Kept apart from m_pSelectedWnd, so quitFisheyeMode restores the window that was handed over
    // even if the selection has moved since.
    m_pFisheyeWnd = m_pSelectedWnd;
    m_pFisheye->SetCurPlayVideoInfo(m_pFisheyeWnd);
    m_pTimeCtrl->hide();
    ui->m_pControlBar->hide();
    ui->m_pLayoutLeft->hide();
    ui->m_pVideosStackedWidget->setCurrentWidget(m_pFisheye);
}

// Undoes onBtnFisheyeClicked: brings back the grid, the timeline and the panels, then calls
// restorePlay on the window. The play button turns to Pause only if the window's flags say it is
// playing and not paused.
void Widget_LocalPlayback::quitFisheyeMode()
{
    ui->m_pVideosStackedWidget->setCurrentWidget(m_pVideos);
    m_pTimeCtrl->show();
    ui->m_pControlBar->show();
    ui->m_pLayoutLeft->show();
    if (m_pFisheyeWnd != nullptr) {
        m_pFisheyeWnd->restorePlay();
        if (m_pFisheyeWnd->m_bPlaying && !m_pFisheyeWnd->m_bPause) {
            setPlayOrPauseState(true, 2);
        }
    }
    m_pCalendar->setEnabled(false);
    setControlBtnEnable(true);
    m_pFisheyeWnd = nullptr;
}

// ---- Tab change and close -------------------------------------------------------------

void Widget_LocalPlayback::openOrCloseVideoForPageChange(bool change)
{
    if (!change) {
        return;
    }
    // Synchronised windows have to end through their group session, which stopVideo does;
    // stopAllVideo would stop them one by one.
    if (m_bSyncPlay) {
        stopVideo();
    } else {
        stopAllVideo();
    }
}

void Widget_LocalPlayback::stopAllPlayBack(bool reset)
{
    // A synchronised session drives the windows' sessions; it ends first so that it never
    // plays into a window whose session is gone.
    if (m_pSyncGroup->session() != nullptr) {
        stopVideo();
    }
    for (Widget_LocalPlayback_Video* window : qAsConst(m_wndList)) {
        window->stop();
        if (reset) {
            window->resetRecordFileLs();
        }
    }
}

// ---- Play control of the selected window ----------------------------------------------

void Widget_LocalPlayback::playOrPause()
{
    // State 1 covers a pause, a single step and a changed speed: the button shows Play and a click
    // returns to normal play. Any state other than 0 and 1 counts as playing.
    switch (m_nPlayState) {
    case 0:
        playVideo();
        break;
    case 1:
        normalPlayVideo();
        break;
    default:
        pauseVideo(QStringLiteral("pause"));
        break;
    }
}

void Widget_LocalPlayback::playVideo()
{
    if (m_bSyncPlay) {
        startSyncPlay();
        return;
    }
    Widget_LocalPlayback_Video* window = m_pSelectedWnd;
    if (window == nullptr) {
        return;
    }
    // The mode must not change under a running play; stopVideo enables the button again.
    ui->mode->setEnabled(false);
    // false plays the window on its own; startSyncPlay passes true for a session that joins the
    // group.
    window->play(false);
    setSoundForPlay(window);
    if (window->m_bPlaying && !window->m_bPause) {
        setPlayOrPauseState(true, 2);
    }
    m_pCalendar->setEnabled(false);
    setControlBtnEnable(true);
}

// operation is the mode word, sent on unchanged to the group session if there is one, else to the
// selected window. From the group, zero or more means accepted; a refusal leaves button and state
// as they are, so the next click tries again.
void Widget_LocalPlayback::pauseVideo(QString operation)
{
    if (m_bSyncPlay && m_pSyncGroup->session() != nullptr) {
        if (m_pSyncGroup->sendMode(operation.toLatin1().constData()) >= 0) {
            setPlayOrPauseState(false, 1);
        }
        return;
    }
    Widget_LocalPlayback_Video* window = m_pSelectedWnd;
    if (window == nullptr) {
        return;
    }
    window->pause(operation);
    if (window->m_bPause) {
        setPlayOrPauseState(false, 1);
    }
    updateSpeedIcon(PlaySpeedSteps::kNormal);
}

void Widget_LocalPlayback::normalPlayVideo()
{
    // Makes the next faster or slower click begin at the first step of its cycle instead of going
    // on from the last one.
    m_bSpeedRestart = true;
    if (m_bSyncPlay) {
        if (m_pSyncGroup->sendMode("normal") == 0) {
            emit updateSyncSpeed(QString());
            setPlayOrPauseState(true, 2);
        }
        m_pCalendar->setEnabled(false);
        return;
    }
    if (Widget_LocalPlayback_Video* window = m_pSelectedWnd) {
        if (window->normalPlay() == 0) {
            updateSpeedIcon(PlaySpeedSteps::kNormal);
            setPlayOrPauseState(true, 2);
        }
    }
    m_pCalendar->setEnabled(false);
}

void Widget_LocalPlayback::stopVideo()
{
    // With the mode on, stopping means the whole group. The mode button is freed even without a
    // session, and is shown pressed after the end because the mode itself is still on.
    if (m_bSyncPlay) {
        ui->mode->setEnabled(true);
        if (m_pSyncGroup->session() == nullptr) {
            return;
        }
        ui->mode->setDown(true);
        endSyncSession();
        m_pCalendar->setEnabled(true);
        setPlayOrPauseState(false, 0);
        setSoundButtonOff();
        return;
    }
    // Freed even if other windows still play; onModeClicked turns the click down in that case.
    ui->mode->setEnabled(true);
    Widget_LocalPlayback_Video* window = m_pSelectedWnd;
    if (window == nullptr) {
        return;
    }
    window->stop();
    updateSpeedIcon(PlaySpeedSteps::kNormal);
    setPlayOrPauseState(false, 0);
    m_pPlayControl->SetCurPlaySpeed(PlaySpeedSteps::kNormal);
    // The calendar and the sound button are shared by the windows: with two playing, the first
    // stop leaves both as they are, and the second frees the calendar and resets the sound.
    if (isVideoPlaying()) {
        return;
    }
    m_pCalendar->setEnabled(true);
    setSoundButtonOff();
}

void Widget_LocalPlayback::onBtnPlaySingleClicked()
{
    if (m_bSyncPlay || m_pSelectedWnd == nullptr) {
        return;
    }
    m_pSelectedWnd->single();
    if (m_pSelectedWnd->m_bSingle) {
        setPlayOrPauseState(false, 1);
    }
}

void Widget_LocalPlayback::fasterVideo()
{
    stepSpeed(true);
}

void Widget_LocalPlayback::slowerVideo()
{
    stepSpeed(false);
}

void Widget_LocalPlayback::stepSpeed(bool faster)
{
    if (!m_bSyncPlay) {
        if (Widget_LocalPlayback_Video* window = m_pSelectedWnd) {
            // A window keeps its own speed cycle; the page's restart flag is handed to it once and
            // cleared, so the next clicks carry on from there.
            window->m_bRestartSpeedCycle = m_bSpeedRestart;
            m_bSpeedRestart = false;
            if (faster) {
                window->faster();
            } else {
                window->slower();
            }
            setPlayOrPauseState(false, 1);
        }
        return;
    }
    // After normal speed each cycle starts again at its first step (2x or 1/2).
    if (m_bSpeedRestart) {
        // The faster button after normal play: the step is set to 2x and sent, then advance moves
        // the cycle on, so the next click sends 4x through the branch below.
        m_pSyncGroup->setStep(faster, faster ? PlaySpeedSteps::kFirstFaster : PlaySpeedSteps::kFirstSlower);
        setSyncSpeedOrder(faster);
        m_pSyncGroup->advance(faster);
        m_bSpeedRestart = false;
    } else if (setSyncSpeedOrder(faster) >= 0) {
        // Here the cycle moves on after an accepted command alone, so a refused step is sent again
        // by the next click.
        m_pSyncGroup->advance(faster);
    }
}

// Sends the current step of one cycle to the group and returns the group's result, or -1 when the
// step is not part of that cycle. The check comes before the row is looked up, because the row is
// used without a null test. On success the windows get the step's text to show.
int Widget_LocalPlayback::setSyncSpeedOrder(bool faster)
{
    const int step = m_pSyncGroup->step(faster);
    if (!PlaySpeedSteps::inCycle(step, faster)) {
        return -1;
    }
    const PlaySpeedSteps::Step* row = PlaySpeedSteps::of(step);
    const int result = m_pSyncGroup->sendMode(row->operation);
    if (result >= 0) {
        setPlayOrPauseState(false, 1);
        emit updateSyncSpeed(QString::fromLatin1(row->text));
    }
    return result;
}

// Takes a speed picked by its code. In synchronised mode, codes 1 to 4 become the slower cycle's
// step and 6 to 9 the faster one's, and the step is then sent: code 7, for example, is set on the
// faster cycle and goes out through setSyncSpeedOrder(true). kNormal goes through normalPlayVideo,
// which also restarts the cycles. Without the mode the selected window takes the code itself.
void Widget_LocalPlayback::setVideoWndSpeed(uchar code)
{
    if (m_bSyncPlay) {
        if (code >= 1 && code <= 4) {
            m_pSyncGroup->setStep(false, code);
            setSyncSpeedOrder(false);
        } else if (code == PlaySpeedSteps::kNormal) {
            normalPlayVideo();
        } else if (code >= 6 && code <= 9) {
            m_pSyncGroup->setStep(true, code);
            setSyncSpeedOrder(true);
        } else {
            setSyncSpeedOrder(true);
        }
        updateSpeedIcon(code);
        return;
    }
    if (Widget_LocalPlayback_Video* window = m_pSelectedWnd) {
        window->setVideoSpeed(code);
        setPlayOrPauseState(false, 1);
        updateSpeedIcon(window->m_nSpeed);
    }
}

void Widget_LocalPlayback::updateSpeed(uchar code)
{
    // sender() names the window that raised the signal, so this is meant to run as a slot; outside
    // a signal it is null and the controls are disabled.
    auto* window = qobject_cast<Widget_LocalPlayback_Video*>(sender());
    if (window == nullptr || !m_wndList.contains(window)) {
        setControlBtnEnable(false);
        return;
    }
    if (!m_bSyncPlay) {
        // The page takes over the window's own play state, so the next click on play fits what the
        // window does; the Pause picture needs both m_bPlaying and state 2. In synchronised mode
        // the speed is the group's, so this is left out.
        setPlayOrPauseState(window->m_bPlaying && window->m_nPlayState == 2, uint(window->m_nPlayState));
        updateSpeedIcon(code);
        m_pPlayControl->SetCurPlaySpeed(code);
    }
    setControlBtnEnable(window->getRecFileCount() > 0);
}

void Widget_LocalPlayback::updateSpeedIcon(uchar code)
{
    setButtonLook(ui->m_pBtnPlayControl, PlaySpeedPictures::nameOf(code));
}

void Widget_LocalPlayback::onBtnPlayControlClicked()
{
    const QPoint at = ui->m_pBtnPlayControl->mapToGlobal(QPoint(0, 0));
    m_pPlayControl->move(at.x(), at.y() + ui->m_pBtnPlayControl->height() + 5);
    m_pPlayControl->show();
}

void Widget_LocalPlayback::changePlayPos(QTime time, int index)
{
    if (m_bSyncPlay && m_pSyncGroup->session() != nullptr) {
        // The timeline gives just a time of day, so the calendar's day, or today when it has none,
        // completes it. The whole group seeks, and index plays no part.
        const QDate* day = m_pCalendar->getSelectDate();
        m_pSyncGroup->seek(QDateTime(day != nullptr ? *day : QDate::currentDate(), time));
        return;
    }
    if (index == -1) {
        return;
    }
    if (Widget_LocalPlayback_Video* window = getPlaybackWndByIndex(index)) {
        window->changeVideoPlayTime(time);
    }
}

// playing picks the picture and tooltip, state what the next click does. They are separate because
// faster or slower play shows Play with state 1, although the window has not been stopped.
void Widget_LocalPlayback::setPlayOrPauseState(uchar playing, uint state)
{
    if (playing) {
        setButtonLook(ui->m_pBtnPlay, QStringLiteral("playback/Pause"), 178);
    } else {
        setButtonLook(ui->m_pBtnPlay, QStringLiteral("playback/Play"), 193);
    }
    m_nPlayState = state;
}

// ---- All windows ----------------------------------------------------------------------

void Widget_LocalPlayback::playAllVideo()
{
    // Turns true when at least one idle window really begins to play. Windows that already play
    // are left alone, and if none starts, the button, state and sound stay as they are.
    bool started = false;
    for (Widget_LocalPlayback_Video* window : qAsConst(m_wndList)) {
        if (!window->m_bPlaying) {
            window->play(false);
            started = started || window->m_bPlaying;
        }
    }
    if (!started) {
        return;
    }
    setControlBtnEnable(true);
    setPlayOrPauseState(true, 2);
    setSoundForPlay(m_pSelectedWnd);
}

// Stops the playing windows one by one and resets the shared controls. It does not end a group
// session; onModeClicked disables its button while synchronised mode is on.
void Widget_LocalPlayback::stopAllVideo()
{
    for (Widget_LocalPlayback_Video* window : qAsConst(m_wndList)) {
        if (window->m_bPlaying) {
            window->stop();
        }
    }
    m_pCalendar->setEnabled(true);
    setPlayOrPauseState(false, 0);
    setSoundButtonOff();
}

void Widget_LocalPlayback::onGridPlayStateChange(bool playing)
{
    if (playing) {
        setSoundForPlay(m_pSelectedWnd);
        m_pCalendar->setEnabled(false);
        return;
    }
    // One window's stop is not enough: the calendar and the sound are reset when none plays any
    // more.
    if (!isVideoPlaying()) {
        m_pCalendar->setEnabled(true);
        setSoundButtonOff();
    }
}

// ---- Synchronised play ----------------------------------------------------------------

void Widget_LocalPlayback::onModeClicked()
{
    // The mode cannot change while a window plays. The click may already have altered the button,
    // so both its down and checked states are put back to the mode in force.
    if (isVideoPlaying()) {
        ui->mode->setDown(m_bSyncPlay);
        ui->mode->setChecked(m_bSyncPlay);
        return;
    }
    m_bSyncPlay = !m_bSyncPlay;
    ui->mode->setChecked(m_bSyncPlay);
    ui->mode->setDown(m_bSyncPlay);
    ui->m_pBtnPlayAll->setEnabled(!m_bSyncPlay);
    ui->m_pBtnStopAll->setEnabled(!m_bSyncPlay);
    ui->m_pBtnFisheye->setEnabled(!m_bSyncPlay);
    m_pControlbar->setSyncPlay(m_bSyncPlay);
    setPlayOrPauseState(false, 0);
    // Windows hold their own copy of the mode, which has to change together with the page's.
    for (Widget_LocalPlayback_Video* window : qAsConst(m_wndList)) {
        window->m_bSyncPlay = m_bSyncPlay;
    }
    m_pVideos->setCurPlayMode(m_bSyncPlay);
    if (m_pSelectedWnd != nullptr) {
        setControlBtnEnable(m_pTimeCtrl->GetWndRecFileNum(m_pSelectedWnd->getWndIndex()) > 0);
    } else {
        setControlBtnEnable(false);
    }
}

// Works in two phases: each window with files prepares its session, then the group is started over
// all of them at once. On success the page shows playing; on failure the sessions are undone and
// the mode button is freed.
void Widget_LocalPlayback::startSyncPlay()
{
    ui->mode->setEnabled(false);
    if (isVideoPlaying()) {
        return;
    }
    for (Widget_LocalPlayback_Video* window : qAsConst(m_wndList)) {
        window->m_bSyncPlay = true;
        if (m_pTimeCtrl->GetWndRecFileNum(window->getWndIndex()) <= 0) {
            continue;
        }
        window->play(true);
        // play has to come first, since session() is read right after it; addMember skips a null
        // one, so a window left without a session does not join.
        m_pSyncGroup->addMember(window->session());
    }
    if (m_pSyncGroup->session() == nullptr) {
        if (m_pSyncGroup->start(&Widget_LocalPlayback::callback, this)) {
            m_pTimeCtrl->ShowPointer(0, true, true);
            ui->m_pBtnPlayControl->setEnabled(true);
            setPlayOrPauseState(true, 2);
        } else {
            // Sessions started to wait for a group that never came would never play: they
            // stop as the windows that showed them.
            for (Widget_LocalPlayback_Video* window : qAsConst(m_wndList)) {
                if (window->m_bPlaying) {
                    window->stop();
                }
            }
            // The windows have stopped these sessions, so the handles are dropped; if kept, they
            // would be joined into the next start along with the new ones.
            m_pSyncGroup->dropMembers();
            ui->mode->setEnabled(true);
        }
    }
    m_pCalendar->setEnabled(false);
    setControlBtnEnable(true);
}

// The order is fixed: the clock stops so that no tick reads the group, the windows let go through
// stopOpert, the group ends its session, and clearData comes last. Both loops pick windows by
// m_bPlaying, so a window whose flag was cleared in between would miss its clearData.
void Widget_LocalPlayback::endSyncSession()
{
    m_pSyncGroup->stopClock();
    for (Widget_LocalPlayback_Video* window : qAsConst(m_wndList)) {
        if (window->m_bPlaying) {
            window->stopOpert();
        }
    }
    m_pTimeCtrl->ShowPointer(0, false, true);
    m_pSyncGroup->end();
    for (Widget_LocalPlayback_Video* window : qAsConst(m_wndList)) {
        if (window->m_bPlaying) {
            window->clearData();
        }
    }
}

void Widget_LocalPlayback::syncPositionTick(const QDateTime& at)
{
    if (!m_bSyncPlay) {
        return;
    }
    for (Widget_LocalPlayback_Video* window : qAsConst(m_wndList)) {
        window->SetTitelTime();
    }
    // Moves the same pointer 0 that startSyncPlay shows and endSyncSession hides.
    m_pTimeCtrl->SetPointerPos(0, at.time().hour(), at.time().minute(), at.time().second(), true);
}

void Widget_LocalPlayback::setSyncStartFn(SyncStartFn start)
{
    LocalPlaybackSyncGroup::setStartFn(start);
}

// Runs on a player thread, so it touches no widget and just emits mySignal. user is the page given
// at start, which must still exist when a report comes; the destructor therefore stops the group
// before anything is deleted.
void Widget_LocalPlayback::callback(const char* text, void* user)
{
    qDebug() << "param:" << (text != nullptr ? text : "");
    if (auto* page = static_cast<Widget_LocalPlayback*>(user)) {
        emit page->mySignal();
    }
}

void Widget_LocalPlayback::mySlot()
{
    qDebug() << "mySlot";
    // If the user stopped the group before this queued call ran, and the mode is still on,
    // stopVideo finds no session and returns early.
    stopVideo();
}

// ---- Sound and the enabling of the controls ------------------------------------------

void Widget_LocalPlayback::setSoundForPlay(Widget_LocalPlayback_Video* window)
{
    if (window == nullptr) {
        window = m_pSelectedWnd;
    }
    // m_bVolumeShown remembers that the user opened the volume bar. setSoundButtonOff hides the
    // bar without clearing it, so the next play brings it back.
    if (m_bVolumeShown) {
        ui->m_volWid->show();
    }
    if (window != nullptr && ui->m_volWid->isSoundOn()) {
        window->openSound();
        window->setVolume(ui->m_volWid->volume());
    }
}

void Widget_LocalPlayback::onBtnSoundClicked()
{
    if (m_pSelectedWnd == nullptr) {
        return;
    }
    if (ui->m_volWid->isVisible()) {
        ui->m_volWid->hide();
        m_bVolumeShown = false;
    } else if (m_pSelectedWnd->m_bPlaying) {
        ui->m_volWid->show();
        m_bVolumeShown = true;
    }
}

void Widget_LocalPlayback::setSoundResp(bool on)
{
    Widget_LocalPlayback_Video* window = m_pSelectedWnd;
    if (window == nullptr) {
        return;
    }
    if (on) {
        window->openSound();
        // The level is sent right after the sound is opened, so the window plays at what the bar
        // shows.
        window->setVolume(ui->m_volWid->volume());
        setButtonLook(ui->m_pBtnSound, QStringLiteral("playback/Volume"));
    } else {
        window->closeSound();
        setButtonLook(ui->m_pBtnSound, QStringLiteral("playback/Mute"));
    }
}

void Widget_LocalPlayback::setVolumeResp(int volume)
{
    if (m_pSelectedWnd != nullptr) {
        m_pSelectedWnd->setVolume(volume);
    }
}

void Widget_LocalPlayback::setSoundButtonOff()
{
    ui->m_volWid->Reset();
        ui->m_volWid->hide();
    setButtonLook(ui->m_pBtnSound, QStringLiteral("playback/Mute"));
}

// Works in two passes. The first sets all eight buttons to enable, or off in synchronised mode;
// the second, with enable, turns play and stop on and ties the others to whether the selected
// window plays. With files but no play, for instance, play and stop are on, while sound, speed,
// single and fisheye are off.
void Widget_LocalPlayback::setControlBtnEnable(bool enable)
{
    const bool a = enable && !m_bSyncPlay;
    for (QWidget* button : {static_cast<QWidget*>(ui->m_pBtnPlay), static_cast<QWidget*>(ui->m_pBtnStop),
                            static_cast<QWidget*>(ui->m_pBtnSound), static_cast<QWidget*>(ui->m_pBtnPlaySingle),
                            static_cast<QWidget*>(ui->m_pBtnPlayControl), static_cast<QWidget*>(ui->m_pBtnFaster),
                            static_cast<QWidget*>(ui->m_pBtnSlower), static_cast<QWidget*>(ui->m_pBtnFisheye)}) {
        button->setEnabled(a);
    }
    const bool shown = m_bVolumeShown;
    ui->m_volWid->setVisible(a && shown);
    if (enable) {
        ui->m_pBtnPlay->setEnabled(true);
        ui->m_pBtnStop->setEnabled(true);
        const bool p = m_pSelectedWnd != nullptr && m_pSelectedWnd->m_bPlaying;
        // In synchronised mode these two stay off from the first pass, as they act on a single
        // window.
        if (!m_bSyncPlay) {
            ui->m_pBtnFisheye->setEnabled(p);
            ui->m_pBtnPlaySingle->setEnabled(p);
        }
        for (QWidget* button :
             {static_cast<QWidget*>(ui->m_pBtnSound), static_cast<QWidget*>(ui->m_pBtnFaster),
              static_cast<QWidget*>(ui->m_pBtnSlower), static_cast<QWidget*>(ui->m_pBtnPlayControl)}) {
            button->setEnabled(p);
        }
        // Replaces the visibility set above: the bar needs both a playing window and the user's
        // earlier choice to open it.
        ui->m_volWid->setVisible(p && shown);
    } else if (m_bSyncPlay) {
        // With enable false in synchronised mode, play and stop still stay on while a window
        // plays, so the group can be paused and stopped.
        const bool playing = isVideoPlaying();
        ui->m_pBtnPlay->setEnabled(playing);
        ui->m_pBtnStop->setEnabled(playing);
    }
}
