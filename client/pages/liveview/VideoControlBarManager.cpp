/*
 * Drives the hover bar of a live grid from cell events to button actions. The event filter turns
 * Enter, Leave, Resize, Hide and double click on a cell into calls that choose the served cell in
 * m_pCurFrame, move the one shared bar into it and refresh its buttons. The click slots act on
 * m_pCurFrame, so it has to be set before the bar is shown. Cells learn through controlBarEnter
 * whether the bar covers them and how high it is. A timer backs up the Leave handling and forgets
 * the served cell once the pointer is outside it. The bar can vanish with the cell that holds it,
 * so entry points test for null first.
 */
#include "VideoControlBarManager.h"

#include <QApplication>
#include <QCursor>
#include <QDebug>
#include <QDesktopWidget>
#include <QEvent>
#include <QTimer>

#include "DeviceIteminfo.h"
#include "Model_MsgHelper.h"
#include "Widget_Popup.h"
#include "Model_ServiceLocator.h"
#include "PreviewRgbPanel.h"
#include "PreviewVideo.h"
#include "ResFun.h"
#include "SSToolButton.h"
#include "VNCurUserRight.h"
#include "VNDevParamWrap.h"
#include "VNPreview.h"
#include "XmlLanguage.h"
#include "vnChannelData.h"

namespace {

// Ids passed to LoadStringFromID: the first five give button tooltips, the last the message shown
// when playback is clicked during a tour.
constexpr int kBarTextSnapshot = 30;
constexpr int kBarTextRecord = 207;
constexpr int kBarTextTalk = 280;
constexpr int kBarTextZoom = 318;
constexpr int kBarTextFisheye = 88;
constexpr int kBarTextStopTourFirst = 1297;
// Passed as the fourth argument of setBorderImage; makeButton picks 7 for a checkable button and 6
// otherwise.
constexpr int kBarPlainButton = 6;
constexpr int kBarCheckableButton = 7;
constexpr int kBarSpriteDirection = 3;
constexpr int kBarSpriteSlice = 32;

QString barPicture(const char* name)
{
    return ResFun::GetPngResUrlByName(QString::fromLatin1(name), true, QStringLiteral("svg"));
}

} // namespace

VideoControlBarManager::VideoControlBarManager(QWidget* grid) : QWidget(grid)
{
    // The manager lies over the grid as its child, so mouse input has to pass through to the
    // cells. The explicit hide keeps it from appearing when the grid is shown; mapping cursor
    // positions works on a hidden widget too.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();

    m_pHideTimer = new QTimer(this);
    m_pHideTimer->setInterval(kHideCheckMs);
    connect(m_pHideTimer, &QTimer::timeout, this, &VideoControlBarManager::checkHide);
    // The timer runs from construction on, before there is a bar; checkHide returns at once until
    // one is visible.
    m_pHideTimer->start();
}

Widget_Video_Controlbar* VideoControlBarManager::bar()
{
    // The flag is tested instead of the pointer: after the bar was deleted along with its cell,
    // the pointer is null but the flag still true, so null is returned and no second bar is built.
    if (!m_bBarBuilt) {
        buildBar();
    }
    return m_pBar;
}

void VideoControlBarManager::buildBar()
{
    // Set before anything is created, so a nested call of bar() during the build cannot start a
    // second one.
    m_bBarBuilt = true;
    m_pSnapBtn = makeButton(LoadStringFromID(kBarTextSnapshot), "preview/CtrBar_snap", false);
    m_pRecordBtn = makeButton(LoadStringFromID(kBarTextRecord), "preview/CtrBar_record", false);
    m_pTalkBtn = makeButton(LoadStringFromID(kBarTextTalk), "preview/CtrBar_talk", true);
    m_pZoomBtn = makeButton(LoadStringFromID(kBarTextZoom), "preview/CtrBar_zoom", true);
    m_pRgbBtn = makeButton(QStringLiteral("RGB"), "preview/CtrBar_color", false);
    m_pFisheyeBtn = makeButton(LoadStringFromID(kBarTextFisheye), "preview/CtrBar_fisheye", false);
    m_pPlaybackBtn = makeButton(QStringLiteral("Playback"), "preview/fastplayback", false);

    // The colour button is kept off the bar: the cell applies no colour values yet.
    QList<SSToolButton*> buttons{m_pSnapBtn, m_pRecordBtn, m_pZoomBtn, m_pTalkBtn, m_pFisheyeBtn, m_pPlaybackBtn};
    // The grid is only the first parent; locateControlBar moves the bar into the served cell, and
    // from then on it is deleted with that cell.
    m_pBar = new Widget_Video_Controlbar(parentWidget(), buttons, true);
    m_pBar->setObjectName(QStringLiteral("previewControlBar"));
    m_pBar->hide();

    connect(m_pBar, &Widget_Video_Controlbar::controlBarWasHiden, this, &VideoControlBarManager::doControlBarWasHiden);
    // Direct: the bar reads the buttons' visibility right after its signal returns.
    connect(m_pBar, &Widget_Video_Controlbar::updateBtnStatus, this, &VideoControlBarManager::updateButtonStatus,
            Qt::DirectConnection);
    connect(m_pSnapBtn, &QToolButton::clicked, this, &VideoControlBarManager::OnCaptureBtnClick);
    connect(m_pRecordBtn, &QToolButton::clicked, this, &VideoControlBarManager::OnRecordBtnClick);
    connect(m_pTalkBtn, &QToolButton::clicked, this, &VideoControlBarManager::OnTalkBtnClick);
    connect(m_pZoomBtn, &QToolButton::clicked, this, &VideoControlBarManager::OnZoomBtnClick);
    connect(m_pRgbBtn, &QToolButton::clicked, this, &VideoControlBarManager::OnRGBBtnClick);
    connect(m_pFisheyeBtn, &QToolButton::clicked, this, &VideoControlBarManager::OnFisheyeBtnClick);
    connect(m_pPlaybackBtn, &QToolButton::clicked, this, &VideoControlBarManager::OnPlaybackBtnClick);
}

PreviewRgbPanel* VideoControlBarManager::rgbPanel()
{
    if (m_pRgbPanel == nullptr) {
        // Without a parent the panel is a window of its own, placed in desktop coordinates, and
        // the destructor has to delete it.
        m_pRgbPanel = new PreviewRgbPanel(nullptr);
        m_pRgbPanel->setObjectName(QStringLiteral("rgbPanel"));
        m_pRgbPanel->setFixedSize(230, 170);
        m_pRgbPanel->hide();
        connect(m_pRgbPanel, &PreviewRgbPanel::refreshRgbRequest, this, &VideoControlBarManager::doRgbRefresh);
        connect(m_pRgbPanel, &PreviewRgbPanel::resetRgbRequest, this, &VideoControlBarManager::doRgbResetDefault);
    }
    return m_pRgbPanel;
}

VideoControlBarManager::~VideoControlBarManager()
{
    if (m_pHideTimer->isActive()) {
        m_pHideTimer->stop();
    }
    // Neither has a parent: the panel is a pop-up and the colour button never joins the bar.
    // Both stay null when never built.
    delete m_pRgbPanel;
    delete m_pRgbBtn;
}

// Creates a button without a parent. Those handed to the bar's constructor are not deleted by this
// class; the colour button is not in that list, so the destructor deletes it. A checkable button
// flips its own checked state on a click, which updateButtonStatus later sets again from the
// session.
SSToolButton* VideoControlBarManager::makeButton(const QString& tooltip, const char* name, bool checkable)
{
    auto* button = new SSToolButton(nullptr);
    button->setIconSize(QSize(24, 24));
    button->setObjectName(QStringLiteral("previewCtrBtn"));
    button->setToolTip(tooltip);
    button->setCheckable(checkable);
    button->setBorderImage(barPicture(name), kBarSpriteDirection, kBarSpriteSlice,
                           checkable ? kBarCheckableButton : kBarPlainButton, 0);
    return button;
}

void VideoControlBarManager::setHideCheckInterval(int ms)
{
    m_pHideTimer->setInterval(ms);
}

QPoint VideoControlBarManager::cursorInGrid() const
{
    return mapFromGlobal(QCursor::pos());
}

// Only observes: false is returned in each case, so the cell still gets its event. Other watched
// objects, cells that play back, and any event after the bar was lost are passed over.
bool VideoControlBarManager::eventFilter(QObject* watched, QEvent* event)
{
    auto* cell = qobject_cast<PreviewVideoFrame*>(watched);
    if (cell == nullptr || barGone() || cell->isPlayback(true)) {
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
        // The pointer is in the cell: the bar is due, as it is when the pointer enters.
        bar();
        m_pCurFrame = cell;
        break;
    case QEvent::Enter:
        if (bar() != nullptr) {
            cellEntered(cell);
        }
        break;
    case QEvent::Leave:
        if (bar() != nullptr) {
            cellLeft(cell);
        }
        break;
    case QEvent::Resize:
        // The served cell is used here, not the one that was resized, since a new grid layout may
        // resize several. Placing leaves the bar hidden, so it has to be shown again, and that
        // happens only for a cell with a channel.
        if (m_pCurFrame != nullptr && locateControlBar(m_pCurFrame) && m_pCurFrame->m_pChannel != nullptr) {
            m_pBar->show();
        }
        break;
    case QEvent::Hide:
        // A bar not built yet is not shown: nothing to hide.
        cellHidden(cell);
        break;
    default:
        break;
    }
    return false;
}

void VideoControlBarManager::cellHidden(PreviewVideoFrame* cell)
{
    // Tested here as well as in the filter, because the grid also calls this directly, possibly
    // before a bar exists.
    if (cell == nullptr || m_pBar == nullptr || cell->isPlayback(true)) {
        return;
    }
    m_pBar->hide();
    m_pBar->setMenuHide();
}

void VideoControlBarManager::cellEntered(PreviewVideoFrame* cell)
{
    // Hiding, showing or reparenting the bar under the pointer can itself cause Enter and Leave
    // events. The flag, shared with cellLeft, drops those that arrive while one is being handled,
    // which would otherwise change m_pCurFrame halfway through.
    if (m_bHandling) {
        return;
    }
    m_bHandling = true;
    // A cell whose preview is not open gets no bar: the formerly served cell is released and the
    // bar hidden, but m_pCurFrame stays as it was.
    if (cell->m_pVideo != nullptr && !cell->m_pVideo->m_bPreview) {
        if (m_pCurFrame != nullptr) {
            m_pCurFrame->controlBarEnter(false, m_pBar->height());
        }
        if (m_pBar->isVisible()) {
            m_pBar->hide();
        }
    } else if (cell->geometry().contains(cursorInGrid())) {
        // The old cell is released before m_pCurFrame is overwritten; afterwards nothing would
        // tell it that the bar has gone.
        if (m_pCurFrame != nullptr && m_pCurFrame != cell) {
            m_pCurFrame->controlBarEnter(false, m_pBar->height());
            if (m_pBar->isVisible()) {
                m_pBar->hide();
            }
        }
        m_pCurFrame = cell;
        m_pBar->setMenuHide();
        // Placing hides the bar and sets its buttons for m_pCurFrame, so the assignment above has
        // to come first. The cell is told the bar's height before the bar appears.
        if (locateControlBar(cell) && !m_pBar->isVisible()) {
            cell->controlBarEnter(true, m_pBar->height());
            m_pBar->show();
        }
    }
    m_bHandling = false;
}

void VideoControlBarManager::cellLeft(PreviewVideoFrame* cell)
{
    if (m_bHandling) {
        return;
    }
    m_bHandling = true;
    // Moving onto the bar inside the cell is no leave: the bar covers the bottom row and the
    // one-pixel insets at the sides.
    const QRect inside = cell->geometry().adjusted(1, 0, -2, -1);
    if (inside.contains(cursorInGrid())) {
        m_pCurFrame = cell;
    } else {
        if (m_pBar->isVisible()) {
            m_pBar->hide();
        }
        cell->controlBarEnter(false, m_pBar->height());
    }
    m_bHandling = false;
}

bool VideoControlBarManager::locateControlBar(PreviewVideoFrame* cell)
{
    if (cell == nullptr || bar() == nullptr) {
        return false;
    }
    // Changing the parent hides a widget in Qt, so both branches end with a hidden bar and the
    // caller decides whether to show it.
    if (m_pBar->parentWidget() != cell) {
        m_pBar->setParent(cell);
    } else {
        m_pBar->hide();
    }
    // One pixel stays free at the sides and below. In a cell of 640 x 360 a bar 32 high becomes
    // 638 wide and sits at (1, 327), covering rows 327 to 358.
    m_pBar->setFixedWidth(cell->width() - 2);
    m_pBar->move(1, cell->height() - m_pBar->height() - 1);
    updateButtonStatus();
    return true;
}

void VideoControlBarManager::checkHide()
{
    if (m_pBar == nullptr || !m_pBar->isVisible() || m_pCurFrame == nullptr) {
        return;
    }
    // Geometry and cursor are both in grid coordinates here, while the menu's rectangle below is
    // compared with the global cursor position.
    if (m_pCurFrame->geometry().contains(cursorInGrid())) {
        return;
    }
    // The open menu may reach beyond the cell; while the pointer is on it, the bar it belongs to
    // has to stay.
    if (m_pBar->isShowMenu() && m_pBar->menuRect().contains(QCursor::pos())) {
        return;
    }
    m_pBar->hide();
    m_pBar->setMenuHide();
    releaseCell(m_pCurFrame);
    // Forgotten only after the release, which needs the pointer. Until another cell is entered or
    // double-clicked, the button slots then find no cell and do nothing.
    m_pCurFrame = nullptr;
}

void VideoControlBarManager::releaseCell(PreviewVideoFrame* cell)
{
    // Without a bar the height comes from the value the cell itself keeps, so a cell can be
    // released before any bar was built.
    cell->controlBarEnter(false, m_pBar != nullptr ? m_pBar->height() : cell->m_nControlBarHeight);
}

// Unlike checkHide, this leaves m_pCurFrame set, so the cell is still the served one afterwards.
void VideoControlBarManager::hideControlBar()
{
    if (barGone()) {
        return;
    }
    // A bar not built yet is not shown; the served cell is released all the same.
    if (m_pBar != nullptr) {
        m_pBar->hide();
        m_pBar->setMenuHide();
    }
    if (m_pCurFrame != nullptr) {
        releaseCell(m_pCurFrame);
    }
}

void VideoControlBarManager::doControlBarWasHiden()
{
    // The release is skipped if the bar is visible again when the signal is handled, since it then
    // still covers the cell.
    if (m_pCurFrame != nullptr && m_pBar != nullptr && !m_pBar->isVisible()) {
        releaseCell(m_pCurFrame);
    }
}

// The record button is not checkable, so its picture alone shows whether a recording runs.
void VideoControlBarManager::setRecordPicture(bool recording)
{
    m_pRecordBtn->setBorderImage(barPicture(recording ? "playback/Controlbar_recording" : "playback/Controlbar_record"),
                                 kBarSpriteDirection, kBarSpriteSlice, kBarPlainButton, 0);
}

void VideoControlBarManager::updateButtonStatus()
{
    // The buttons live in the bar: before it is built there are none (placing the bar sets
    // them), and after the grid's teardown took the bar there are none either.
    if (m_pBar == nullptr) {
        return;
    }
    // Switched off first so that the early returns below leave it hidden; only the last step, with
    // all conditions known, can bring it back.
    m_pPlaybackBtn->hide();
    m_pPlaybackBtn->setEnabled(false);
    if (m_pCurFrame == nullptr || m_pCurFrame->m_pChannel == nullptr) {
        return;
    }
    vnChannelData* ch = m_pCurFrame->m_pChannel;
    VNCurUserRight* rights = Model_ServiceLocator::getCurUserRight();


    // A missing rights object counts as no permission, here and for recording and playback below.
    const bool mayCapture = rights != nullptr && rights->isPermissionChannelCapture(ch);
    m_pSnapBtn->setVisible(mayCapture);
    m_pSnapBtn->setEnabled(mayCapture);
    const bool mayRecord = rights != nullptr && rights->isPermissionChannelRecord(ch);
    m_pRecordBtn->setVisible(mayRecord);
    m_pRecordBtn->setEnabled(mayRecord);

    PreviewVideo* video = m_pCurFrame->m_pVideo;
    DeviceIteminfo* device = ch->getDevice();
    if (video == nullptr || device == nullptr) {
        return;
    }
    VNDevParamWrap* caps = device->m_paramWrap;

    // One talk at a time in the whole client: while another cell or the device-wide talk
    // holds it, the button is shown but disabled, except in the cell that talks.
    const bool talkFree = PreviewVideo::m_nOpenTalk <= 0 && !VNPreview::s_bOpenDevTalk;
    // Without device capabilities the talk button stays hidden, and so does the fisheye button
    // further down.
    m_pTalkBtn->setVisible(caps != nullptr && caps->isSupportChannelTalk(static_cast<int>(ch->m_nChannelNo)));
    m_pTalkBtn->setEnabled(talkFree || video->m_bTalk);
    // Brings the button back in line with the session, as a click has already flipped it whether
    // or not talk started. setChecked does not emit clicked, so this cannot call OnTalkBtnClick.
    m_pTalkBtn->setChecked(video->m_bTalk);

    setRecordPicture(video->m_bRecord);

    const bool fisheye = caps != nullptr && caps->isSupportFisheye(ch->m_nChannelNo);
    m_pFisheyeBtn->setVisible(fisheye);
    m_pFisheyeBtn->setEnabled(fisheye);

    PreviewVideo::setCellCursor(QCursor(Qt::ArrowCursor));
    m_pZoomBtn->setVisible(Model_ServiceLocator::isSupportVideoZoom(ch));
    m_pZoomBtn->setChecked(video->m_bZoom);

    // Instant playback: local accounts only, one cell of the process at a time.
    const bool mayPlayBack = Model_ServiceLocator::vn_nLoginType == 0 && !m_pCurFrame->isPlayback(false) &&
                             rights != nullptr && rights->isPermissionChannelPlayback(ch);
    m_pPlaybackBtn->setVisible(mayPlayBack);
    m_pPlaybackBtn->setEnabled(mayPlayBack);
}

void VideoControlBarManager::OnCaptureBtnClick()
{
    if (m_pCurFrame == nullptr) {
        return;
    }
    m_pCurFrame->startCapture();
    emit setVideoSelRequest(m_pCurFrame);
}

void VideoControlBarManager::OnRecordBtnClick()
{
    if (m_pCurFrame == nullptr) {
        return;
    }
    m_pCurFrame->startOrStopRecord();
    // Read back after the call, so the picture follows the state the session ended up in and not
    // the click.
    setRecordPicture(m_pCurFrame->m_pVideo->m_bRecord);
    emit setVideoSelRequest(m_pCurFrame);
}

void VideoControlBarManager::OnZoomBtnClick()
{
    if (m_pCurFrame != nullptr && m_pCurFrame->m_pChannel != nullptr) {
        m_pCurFrame->m_pVideo->Zoom();
    }
}

void VideoControlBarManager::OnTalkBtnClick()
{
    if (m_pCurFrame != nullptr && m_pCurFrame->m_pChannel != nullptr) {
        m_pCurFrame->m_pVideo->openTalk();
    }
}

void VideoControlBarManager::OnFisheyeBtnClick()
{
    if (m_pCurFrame != nullptr && m_pCurFrame->m_pChannel != nullptr) {
        m_pCurFrame->m_pVideo->openFisheye();
    }
}

void VideoControlBarManager::OnPlaybackBtnClick()
{
    // During a tour the click is refused with a message and the cell is left alone.
    if (m_bCruise) {
        *Msg() << ToastKind::Failure << LoadStringFromID(kBarTextStopTourFirst);
        return;
    }
    if (m_pCurFrame != nullptr) {
        m_pCurFrame->startPlayback();
        // The event filter ignores a cell for which isPlayback(true) holds, so no later Leave
        // would take the bar down; it is hidden here instead.
        hideControlBar();
    }
}

void VideoControlBarManager::OnRGBBtnClick()
{
    if (m_pBar == nullptr) {
        return;
    }
    rgbPanel();
    const QPoint bar = m_pBar->mapToGlobal(QPoint(0, 0));
    const int desktopWidth = QApplication::desktop()->width();
    int x = bar.x() + m_pBar->width();
    // The panel goes right of the bar if it fits, else left, else level with the bar's left edge.
    // On a desktop 1920 wide, a bar at x 1000 and 800 wide gives 1800, and 1800 + 230 is too far,
    // so x becomes 770. A bar at x 100 and 1800 wide gives 1900, then -130, and finally 100.
    if (x + m_pRgbPanel->width() > desktopWidth) {
        x = bar.x() - m_pRgbPanel->width();
        if (x < 0) {
            x = bar.x();
        }
    }
    // Aligns the lower edges: a bar at y 900 and 32 high puts the panel, 170 high, at y 762.
    const int y = bar.y() + m_pBar->height() - m_pRgbPanel->height();
    // Has to precede initRgbPanelData, which reads its cell from the panel. The panel keeps this
    // cell even when the bar moves on to another one.
    m_pRgbPanel->m_pVideoFrame = m_pCurFrame;
    m_pRgbPanel->move(x, y);
    m_pRgbPanel->show();
    m_pRgbPanel->setSharpnessVisible();
    initRgbPanelData();
    emit setVideoSelRequest(m_pCurFrame);
}

void VideoControlBarManager::initRgbPanelData()
{
    if (m_pRgbPanel == nullptr) {
        return;
    }
    PreviewVideoFrame* cell = m_pRgbPanel->m_pVideoFrame;
    if (cell == nullptr || cell->m_pVideo == nullptr) {
        return;
    }
    unsigned char colour = 0, brightness = 0, contrast = 0, saturation = 0, sharpness = 0, mode = 0;
    cell->m_pVideo->getRgbInfo(colour, brightness, contrast, saturation, sharpness, mode);
    qDebug() << "vColor" << colour << "vBrigthtness" << brightness << "vContrast" << contrast << "vSaturation"
             << saturation << "vSharpness" << sharpness;
    m_pRgbPanel->setRgbValue(colour, brightness, contrast, saturation, sharpness, mode);
}

// Carries the panel's values to the session of the panel's own cell, which need not be the one the
// bar serves now.
void VideoControlBarManager::doRgbRefresh()
{
    if (m_pRgbPanel == nullptr) {
        return;
    }
    PreviewVideoFrame* cell = m_pRgbPanel->m_pVideoFrame;
    if (cell == nullptr || cell->m_pVideo == nullptr) {
        return;
    }
    unsigned char colour = 0, brightness = 0, contrast = 0, saturation = 0, sharpness = 0;
    m_pRgbPanel->getRgbValue(colour, brightness, contrast, saturation, sharpness);
    cell->m_pVideo->setRgbInfo(colour, brightness, contrast, saturation, sharpness, false);
}

void VideoControlBarManager::doRgbResetDefault()
{
    if (m_pRgbPanel == nullptr) {
        return;
    }
    PreviewVideoFrame* cell = m_pRgbPanel->m_pVideoFrame;
    if (cell == nullptr || cell->m_pVideo == nullptr) {
        return;
    }
    cell->m_pVideo->setRgbInfo(0, 0, 0, 0, 120, true);
    // Reads the values back so that the panel shows what the session reports after the reset.
    initRgbPanelData();
}
