/*
 * Keeps one ordered list of video cells and shows a stretch of it: the page that starts at
 * m_nFirstIndex and is as long as the shown layout. Openers bind channels to cells and either
 * start them at once or queue the start for a timer that works in short slices. Layout changes,
 * page turns and selection go through restoreLayout() and updatePageInfo(), which call each other
 * to turn back from a page past the last channel. The grid also filters its cells' mouse events,
 * takes drops from the channel tree, fills the cell menu and can leave its stacked widget to cover
 * the screen.
 */
#include "VNVideoScreen.h"

#include <QApplication>
#include <QWindow>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QStackedWidget>
#include <QDebug>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QEvent>
#include <QIcon>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPalette>
#include <QStringList>
#include <QTimer>

#include <algorithm>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "DeviceIteminfo.h"
#include "Dialog_Base.h"
#include "GridLastStatus.h"
#include "LazyIconEngine.h"
#include "VNEquipmentModel.h"
#include "VNWindBase.h"
#include "Widget_ConfirmBox.h"
#include "Model_MsgHelper.h"
#include "Widget_Popup.h"
#include "Model_ServiceLocator.h"
#include "PreviewMap.h"
#include "PreviewTree.h"
#include "PreviewVideo.h"
#include "PreviewVideoFrame.h"
#include "VNAppSettings.h"
#include "ResFun.h"
#include "VNCurUserRight.h"
#include "VNDevParamWrap.h"
#include "VNFaceAlarmReport.h"
#include "VNPreview.h"
#include "VNVideoScreenLayout.h"
#include "VNVideoScreenLayoutManager.h"
#include "VNVideoScreenLayoutWalk.h"
#include "VNWidgetAction.h"
#include "VideoControlBarManager.h"
#include "XmlLanguage.h"
#include "vnChannelData.h"
#include "vnItemData.h"
#include "vnTreeModel.h"

namespace {

// The selected border and the one a cell gets when it loses the selection are both one pixel wide,
// so the picture does not shift when the selection moves. The leading dot limits a rule to
// PreviewVideoFrame itself; without it subclasses match too.
const char kSelectedStyle[] = ".PreviewVideoFrame { border:1px solid #ffd237; }";
const char kLeftStyle[] = ".PreviewVideoFrame { border: 1px solid rgb(245, 247, 248); }";
const char kUnselectedStyle[] = "PreviewVideoFrame {border: 2px solid rgb(245, 247, 248);}";

// Interface texts of the openers.
constexpr int kTextNoRight = 183;
constexpr int kTextOffline = 164;
constexpr int kTextOneFailed = 282;
constexpr int kTextSomeFailed = 254;
constexpr int kTextFailedOffline = 37;
constexpr int kTextFailedBoth = 182;

// Interface texts of the cell menu.
constexpr int kMenuTextStop = 271;
constexpr int kMenuTextCapture = 30;
constexpr int kMenuTextRecord = 207;
constexpr int kMenuTextTalk = 280;
constexpr int kMenuTextFisheye = 88;
constexpr int kMenuTextColor = 311;
constexpr int kMenuTextPrevPage = 118;
constexpr int kMenuTextNextPage = 150;
constexpr int kMenuTextFullScreen = 99;
constexpr int kMenuTextExitFullScreen = 205;
constexpr int kMenuTextStartRecord = 263;
constexpr int kMenuTextStopRecord = 272;
constexpr int kMenuTextStartTalk = 266;
constexpr int kMenuTextStopTalk = 273;
const QSize kMenuActionSize(240, 40);

// The close question of the full-screen grid and its title.
constexpr int kTextCloseQuestion = 206;
constexpr int kTextCloseTitle = 108;
// Pixel columns at the grid's right edge that call the floating face panel in full screen.
constexpr int kFaceEdgeColumns = 10;
const QPoint kMenuOffset(2, 2);

// A menu entry's interface text and themed picture.
void showMenuEntry(VNWidgetAction* action, int textId, const char* picture)
{
    action->setText(LoadStringFromID(textId));
    action->setIcon(LazyIconEngine::fromFile(ResFun::GetPngResUrlByName(QLatin1String(picture), true, QStringLiteral("svg"))));
}

// Preview statuses that cannot be opened now.
bool isOffline(const vnChannelData* ch)
{
    return ch->m_nPreviewStatus == vnChannelData::kPreviewOffline ||
           ch->m_nPreviewStatus == vnChannelData::kPreviewLostWhilePlaying;
}

// Stream of a channel opened after an account login: the maker's devices open on the sub
// stream when the settings ask for it, everything else on the main stream.
quint64 accountStreamType(vnChannelData* ch)
{
    // A channel without a device counts as foreign and opens on the main stream.
    DeviceIteminfo* dev = ch->getDevice();
    const bool ownDevice = dev != nullptr && dev->FactoryType == Model_ServiceLocator::kFactoryOwn;
    return ownDevice && Model_ServiceLocator::getSettings()->genLiveDefaultStream.value() == 1 ? 1 : 0;
}

void toast(int textId)
{
    *Msg() << ToastKind::Failure << LoadStringFromID(textId);
}

} // namespace

VNVideoScreen::VNVideoScreen(QWidget* parent) : QWidget(parent)
{
    // Without tracking, moves arrive only while a button is held, and the bare pointer reaching
    // the right edge would go unnoticed.
    setMouseTracking(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::All, QPalette::Window, QColor(245, 247, 248));
    setPalette(pal);
    setAcceptDrops(true);
    m_pLastStatus = new GridLastStatus(*this);

    m_pFaceReport = new VNFaceAlarmReport(this);
    m_pFaceReport->hide();
    connect(m_pFaceReport, &VNFaceAlarmReport::Adjustlayout, this, &VNVideoScreen::AdjustFaceLayout);
    connect(m_pFaceReport, &VNFaceAlarmReport::HideFaceReport, this, &VNVideoScreen::onHideFaceReport);

    m_pControlBarMng = new VideoControlBarManager(this);

    // Layout 0 is treated as the one-window layout: later code compares the shown layout with this
    // pointer to tell a cell shown alone from an ordinary page.
    if (VNVideoScreenLayoutManager* layouts = VNVideoScreenLayoutManager::instance()) {
        m_pOneLayout = layouts->getLayout(0);
        m_pFourLayout = layouts->getLayout(1);
    }

    // A single shot of zero milliseconds fires on a later turn of the event loop, so an opener
    // returns before its queued starts begin. startNextQueued() arms the timer again while cells
    // remain.
    m_pStartTimer = new QTimer(this);
    m_pStartTimer->setSingleShot(true);
    m_pStartTimer->setInterval(0);
    connect(m_pStartTimer, &QTimer::timeout, this, &VNVideoScreen::startNextQueued);
    connect(m_pControlBarMng, &VideoControlBarManager::setVideoSelRequest, this, &VNVideoScreen::setSelectedVideo);
}

VNVideoScreen::~VNVideoScreen()
{
    // The cells go first, while the grid is still whole: their teardown may reach the grid
    // (restore timer, selection), and nothing they emit on the way may land in a half-destroyed
    // grid. The starts that wait are dropped first: none may begin on the way.
    dropQueuedStarts();
    // The member list and the selection are emptied before the first delete, so code reached from
    // a cell's teardown finds a grid without cells; the loop works on the copy.
    const QVector<PreviewVideoFrame*> cells = m_videos;
    m_videos.clear();
    m_pCurVideo = nullptr;
    for (PreviewVideoFrame* cell : cells) {
        cell->removeEventFilter(this);
        cell->removeEventFilter(m_pControlBarMng);
        disconnect(cell, nullptr, this, nullptr);
        delete cell;
    }
}

// Appends one hidden cell; its index is the old size of the list. Callers ask for a cell when they
// need exactly the next index, so the position in m_videos can serve as the window number.
PreviewVideoFrame* VNVideoScreen::createCell(bool forLayout)
{
    auto* cell = new PreviewVideoFrame(this);
    connect(cell, &PreviewVideoFrame::videoStatusChanged, m_pControlBarMng, &VideoControlBarManager::updateButtonStatus);
    connect(cell, &PreviewVideoFrame::ChNStalkStatusChangedreq, this, &VNVideoScreen::updateDevStalkStatus);
    connect(cell, &PreviewVideoFrame::switchVideoFrame, this, &VNVideoScreen::doSwitchVideoFrame);
    if (forLayout) {
        connect(cell, &PreviewVideoFrame::previewStoped, this, &VNVideoScreen::doPreviewStoped);
    }
    // Every new cell starts hidden, also those the openers make beyond the shown page: a cell
    // outside the layout must not appear when the grid is shown later.
    cell->hide();
    // The back pointer lets isShownHere() and videoAt() tell this grid's videos from those of
    // another grid that shows the same channel.
    cell->m_pVideo->m_pGrid = this;
    // The filter installed last runs first: the grid sees every cell event before the bar.
    cell->installEventFilter(m_pControlBarMng);
    cell->installEventFilter(this);
    m_videos.append(cell);
    return cell;
}

// Page arithmetic divides by this value, so it is at least 1 even before a layout is set. The
// upper bound matches the cut of the window list in restoreLayout().
int VNVideoScreen::pageSize() const
{
    if (m_pCurLayout == nullptr) {
        return 1;
    }
    return std::clamp(m_pCurLayout->count(), 1, kMaxPageWindows);
}

// An empty grid and a grid that uses just cell 0 both give 0, which is why there is always at
// least one page. Gaps do not matter: with channels in cells 0 and 6 the result is 6.
int VNVideoScreen::lastUsedIndex() const
{
    for (int i = m_videos.size() - 1; i >= 0; --i) {
        if (m_videos[i]->m_pChannel != nullptr) {
            return i;
        }
    }
    return 0;
}

// After a login straight to a device the small limit holds whatever the setting says; the setting
// decides only after an account login.
int VNVideoScreen::windowLimit() const
{
    if (Model_ServiceLocator::vn_nLoginType != 0) {
        return kWindowLimitSmall;
    }
    return Model_ServiceLocator::getSettings()->m_bLive64Windows ? kWindowLimitSmall : kWindowLimitLarge;
}

// Sets the chosen and the shown layout together, which also ends the state of a cell shown alone,
// and starts paging again at cell 0. The layout is kept by address, so it must live as long as the
// grid uses it.
void VNVideoScreen::setLayout(VNVideoScreenLayout& layout)
{
    endRestore();
    m_pLayout = &layout;
    m_pCurLayout = &layout;
    m_nFirstIndex = 0;
    restoreLayout(0);
    // Going back to the first page may have hidden the selected cell; the selection then moves to
    // cell 0, which the page just laid out contains.
    if (!m_videos.isEmpty() && m_pCurVideo != nullptr && m_pCurVideo->isHidden()) {
        setSelectedVideo(m_videos[0]);
    }
}

// Lays out the page that begins at cell first and returns the index after its last cell; a
// negative first counts as 0. With four windows and a channel in cell 4 or later, first 4 places
// cells 4 to 7, makes those that do not exist yet, hides the others and returns 8.
int VNVideoScreen::restoreLayout(int first)
{
    first = std::max(first, 0);
    m_nFirstIndex = first;
    if (first > lastUsedIndex()) {
        // The page lies after every cell with a channel, so the page information turns back
        // to the last used page; laying this page out first would only make cells that
        // nobody sees (any number of them, for a far page).
        updatePageInfo();
        return m_nPageEnd;
    }
    QVector<QRect> windows = VNVideoScreenLayoutWalk::windows(m_pCurLayout);
    // Cut to the same bound as pageSize(). Without this, the windows beyond it would show cells
    // that also belong to the next page.
    if (windows.size() > kMaxPageWindows) {
        windows.resize(kMaxPageWindows);
    }
    // Cells of the new page that are shown already stay shown: hiding and showing them again
    // makes every player view lay out and draw anew, which for a full grid of cells stalls the
    // window for seconds. What their hiding did besides (the control bar goes) is done here.
    const int end = first + int(windows.size());
    for (int k = 0; k < m_videos.size(); ++k) {
        PreviewVideoFrame* cell = m_videos[k];
        if (k >= first && k < end && cell->isVisibleTo(this)) {
            // isVisibleTo() above asks whether the cell would show if the grid did, so the cells
            // of a hidden grid are kept too. The control bar is told only about a cell that is
            // really on screen.
            if (cell->isVisible() && m_pControlBarMng != nullptr) {
                m_pControlBarMng->cellHidden(cell);
            }
        } else {
            cell->hide();
        }
    }

    // QWidget::setLayout() does not replace an existing layout, so the old one has to go first.
    // Deleting a layout leaves its widgets alive; the cells belong to the grid.
    delete layout();
    auto* row = new QHBoxLayout;
    row->setContentsMargins(1, 1, 1, 1);
    row->setSpacing(0);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(0);

    int i = first;
    for (const QRect& window : qAsConst(windows)) {
        while (m_videos.size() <= i) {
            createCell(true);
        }
        // The rectangle counts grid squares, not pixels: x 2, y 0, width 1 and height 2 put the
        // cell in column 2 from row 0, one column wide and two rows high.
        grid->addWidget(m_videos[i], window.y(), window.x(), window.height(), window.width());
        // Numbers count from 1 across all pages, so the first cell of the second four-window page
        // gets 5.
        m_videos[i]->setWindowNumber(i + 1);
        ++i;
    }

    row->addLayout(grid);
    placeFaceReport(row);
    // This class has its own setLayout() for window layouts, which hides the widget's function of
    // that name, so the base class is named here.
    QWidget::setLayout(row);
    // The cells take their places now, as showing them used to place them: a cell kept shown
    // that changed places (two cells traded) must not wait for a later layout pass.
    if (isVisible()) {
        row->activate();
    }
    m_nPageEnd = i;
    // Here first is not past the last used cell, so this call reports the page and does not lay it
    // out a second time.
    updatePageInfo();
    for (int k = first; k < i; ++k) {
        m_videos[k]->show();
    }
    return i;
}

// Docks the face report beside the cells when it is visible and m_nSolid is set, otherwise lets it
// float above them. Each new row needs this call, because the docked place went with the old
// layout.
void VNVideoScreen::placeFaceReport(QLayout* row)
{
    if (m_pFaceReport->isVisible() && m_pFaceReport->m_nSolid != 0) {
        row->addWidget(m_pFaceReport);
    } else {
        row->removeWidget(m_pFaceReport);
        floatFaceReport();
    }
}

// A floating report is in no layout and has to be placed by hand. It keeps one pixel free at top
// and bottom, like the row's margins: in a grid 600 pixels high it is 598 high and starts at y 1.
// The bound of 0 prevents a negative size in a very low grid.
void VNVideoScreen::floatFaceReport()
{
    m_pFaceReport->move(width() - VNFaceAlarmReport::kWidth, 1);
    m_pFaceReport->setFixedSize(VNFaceAlarmReport::kWidth, std::max(0, height() - 2));
    m_pFaceReport->raise();
    if (m_pFaceReport->isVisible()) {
        m_pFaceReport->activateWindow();
    }
}

// Reports the shown page, counted from 0, and the number of pages, after turning back if the page
// starts behind the last used cell. With four windows, last used cell 5 and page start 8, 5 / 4 *
// 4 gives 4: cells 4 to 7 are laid out, cell 5 is selected and the signal carries 1 and 2.
void VNVideoScreen::updatePageInfo()
{
    const int last = lastUsedIndex();
    const int n = pageSize();
    if (m_nFirstIndex > last) {
        // The corrected start is never above last, so restoreLayout() passes its own check and the
        // two functions do not keep calling each other.
        m_nFirstIndex = last / n * n;
        restoreLayout(m_nFirstIndex);
        if (last < m_videos.size()) {
            setSelectedVideo(m_videos[last]);
        }
    }
    emit updatePageInfoRequest(m_nFirstIndex / n, last / n + 1);
}

int VNVideoScreen::screenPageCount()
{
    return lastUsedIndex() / pageSize() + 1;
}

// Pages count from 0 and a page out of range is ignored. This function does not move the
// selection, even when the selected cell is no longer on the shown page.
void VNVideoScreen::turnToPage(int page)
{
    if (page < 0 || page >= screenPageCount()) {
        return;
    }
    m_nFirstIndex = page * pageSize();
    restoreLayout(m_nFirstIndex);
}

// Steps back one page and wraps from the first to the last. With four windows and last used cell
// 5, start 4 goes to 0, and start 0 goes to -4, which becomes (2 - 1) * 4 = 4.
void VNVideoScreen::lastScreenPage()
{
    const int n = pageSize();
    const bool oneCell = m_pCurLayout != nullptr && m_pCurLayout == m_pOneLayout;
    if (oneCell && m_nFirstIndex < m_videos.size()) {
        m_videos[m_nFirstIndex]->m_pVideo->setStreamType(1);
    }
    m_nFirstIndex -= n;
    if (m_nFirstIndex < 0) {
        m_nFirstIndex = (screenPageCount() - 1) * n;
    }
    showTurnedPage(oneCell);
}

// Shared end of both page turns. If the turn hid the selected cell, or none was selected, the
// first cell of the new page is selected, and in the one-window layout it also takes the main
// stream (type 0).
void VNVideoScreen::showTurnedPage(bool oneCell)
{
    restoreLayout(m_nFirstIndex);
    if (m_pCurVideo != nullptr && !m_pCurVideo->isHidden()) {
        return;
    }
    if (m_nFirstIndex < m_videos.size()) {
        setSelectedVideo(m_videos[m_nFirstIndex]);
        if (oneCell) {
            m_videos[m_nFirstIndex]->m_pVideo->setStreamType(0);
        }
    }
}

// Steps forward one page and wraps to the first when the new start lies behind the last used cell.
// With four windows and last used cell 5 the starts run 0, 4, 0, because 8 is past 5.
void VNVideoScreen::nextScreenPage()
{
    const int n = pageSize();
    const bool oneCell = m_pCurLayout != nullptr && m_pCurLayout == m_pOneLayout;
    if (oneCell && m_nFirstIndex < m_videos.size()) {
        m_videos[m_nFirstIndex]->m_pVideo->setStreamType(1);
    }
    m_nFirstIndex += n;
    if (m_videos.isEmpty() || lastUsedIndex() < m_nFirstIndex) {
        m_nFirstIndex = 0;
    }
    showTurnedPage(oneCell);
}

void VNVideoScreen::setSelectedStyle(PreviewVideoFrame* cell)
{
    cell->setStyleSheet(QLatin1String(kSelectedStyle));
}

// Moves the selection together with what depends on it: border, sound, tree position and page
// information. Null clears the selection. Selecting the same cell again repeats the notices, so
// listeners can refresh after its channel or status changed.
void VNVideoScreen::setSelectedVideo(PreviewVideoFrame* cell)
{
    if (cell == m_pCurVideo) {
        syncGroupTree();
        emit curVideoStatusChanged(m_pCurVideo);
        return;
    }
    if (cell == nullptr) {
        if (m_pCurVideo != nullptr) {
            m_pCurVideo->setStyleSheet(QLatin1String(kUnselectedStyle));
            m_pCurVideo->openOrCloseSound(false);
        }
        m_pCurVideo = nullptr;
        syncGroupTree();
        emit curVideoStatusChanged(nullptr);
        updatePageInfo();
        return;
    }
    // Only cells of this grid can be selected here.
    if (!m_videos.contains(cell)) {
        return;
    }
    // Sound is heard only from the selected cell: leaving a cell closes its sound.
    if (m_pCurVideo != nullptr) {
        m_pCurVideo->setStyleSheet(QLatin1String(kLeftStyle));
        m_pCurVideo->openOrCloseSound(false);
    }
    // Stored before the signals go out, because syncGroupTree() reads it and so does
    // updatePageInfo() when it has to turn the page back.
    m_pCurVideo = cell;
    syncGroupTree();
    emit curVideoStatusChanged(cell);
    updatePageInfo();
    // The page information may have turned back to the last page with a channel and
    // selected its cell instead.
    if (m_pCurVideo != cell) {
        return;
    }
    setSelectedStyle(cell);
    // A cell from another page brings its page up: with four windows, cell 6 gives the start 6 / 4
    // * 4 = 4.
    if (cell->isHidden()) {
        const int n = pageSize();
        m_nFirstIndex = m_videos.indexOf(cell) / n * n;
        restoreLayout(m_nFirstIndex);
    }
}

// After an account login an empty cell sends an invalid index; after a device login it sends
// nothing. Without a selected cell neither signal goes out.
void VNVideoScreen::syncGroupTree()
{
    if (m_pCurVideo == nullptr) {
        return;
    }
    vnChannelData* ch = m_pCurVideo->m_pChannel;
    if (Model_ServiceLocator::vn_nLoginType == 0) {
        vnTreeModel* model = Model_ServiceLocator::getGroupModel();
        emit syncGroupTreeRequest(ch != nullptr && model != nullptr ? model->indexFromObject(ch) : QModelIndex());
    } else if (ch != nullptr) {
        emit syncChannelReq(int(ch->m_nChannelNo));
    }
}

// Selects a cell when any mouse button is pressed on it, so the menu and the openers that follow
// act on the clicked cell, and hands a double click to maxmizeOrRestoreVideo().
bool VNVideoScreen::eventFilter(QObject* watched, QEvent* event)
{
    // In full screen the cells and their pictures cover the right edge and take (or, without
    // mouse tracking, drop) the pointer's moves before they could reach the grid: the grid
    // watches them application-wide while it covers the screen.
    if (event->type() == QEvent::MouseMove && m_bFullScreen && watched != this) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // The grid's native window counts as well as the widgets inside it, because Qt delivers a
        // pointer move to the window object before the widget below the pointer gets it.
        if ((widget != nullptr && isAncestorOf(widget)) || (watched != nullptr && watched == static_cast<QObject*>(windowHandle()))) {
            showFaceReportAtEdge();
        }
    }
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        auto* cell = qobject_cast<PreviewVideoFrame*>(watched);
        if (cell != nullptr && m_videos.contains(cell)) {
            const bool left = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
            if (event->type() == QEvent::MouseButtonPress) {
                if (left) {
                    cell->m_bLeftPress = true;
                }
                setSelectedVideo(cell);
            } else {
                if (left && m_pCurVideo != nullptr) {
                    m_pCurVideo->m_bLeftPress = false;
                }
                maxmizeOrRestoreVideo(false);
            }
        }
    }
    // The base filter returns false, so the event goes on to the control bar's filter and to the
    // cell itself.
    return QWidget::eventFilter(watched, event);
}

// Switches between the chosen layout (m_pLayout) and the one-window layout; m_pCurLayout tells
// which one is shown. The selected cell keeps its index: cell 5 is shown alone with page start 5,
// and going back to four windows gives 5 / 4 * 4 = 4. Nothing happens without a selection or when
// the chosen layout is itself the one-window layout. The argument is not used.
void VNVideoScreen::maxmizeOrRestoreVideo(bool)
{
    if (m_pCurVideo == nullptr || m_pLayout == nullptr || m_pLayout == m_pOneLayout || m_pOneLayout == nullptr) {
        return;
    }
    if (m_pCurLayout != m_pLayout) {
        // pageSize() reads m_pCurLayout, so the layout has to be switched back before the page
        // start is worked out.
        m_pCurLayout = m_pLayout;
        m_pCurVideo->m_pVideo->setStreamType(1);
        const int n = pageSize();
        m_nFirstIndex = m_videos.indexOf(m_pCurVideo) / n * n;
        restoreLayout(m_nFirstIndex);
        emit updateStreamBtnStatusReq(false);
    } else {
        // An empty cell behind the last used one could not be shown alone: restoreLayout() would
        // turn back to another page.
        if (m_pCurVideo->m_pChannel == nullptr) {
            return;
        }
        m_pCurLayout = m_pOneLayout;
        m_nFirstIndex = m_videos.indexOf(m_pCurVideo);
        restoreLayout(m_nFirstIndex);
        m_pCurVideo->m_pVideo->setStreamType(0);
        emit updateStreamBtnStatusReq(true);
    }
    emit curVideoStatusChanged(m_pCurVideo);
    m_pControlBarMng->updateButtonStatus();
}

void VNVideoScreen::maxmizeOrRestoreVideo()
{
    maxmizeOrRestoreVideo(false);
}

// Affects the cells with a channel on the shown page; cells of other pages keep their stream. The
// end is cut to the list because a page can reach past the last existing cell.
void VNVideoScreen::switchStreamType(int type)
{
    const int end = std::min(m_nFirstIndex + pageSize(), int(m_videos.size()));
    for (int i = m_nFirstIndex; i < end; ++i) {
        if (m_videos[i]->m_pChannel != nullptr) {
            m_videos[i]->m_pVideo->setStreamType(type);
        }
    }
}

// Unlike switchStreamType(), this also reaches the cells on pages that are not shown.
void VNVideoScreen::OnSwitchVideoScale(int index)
{
    for (PreviewVideoFrame* cell : qAsConst(m_videos)) {
        if (cell->m_pChannel != nullptr) {
            cell->switchDispalyScale(index);
        }
    }
}

// A bound channel counts as in use whether or not its stream is playing at the moment.
bool VNVideoScreen::isAllPreviewStop()
{
    return std::none_of(m_videos.cbegin(), m_videos.cend(),
                        [](PreviewVideoFrame* cell) { return cell->m_pChannel != nullptr; });
}

bool VNVideoScreen::getCurPreviewFastStatus()
{
    return std::any_of(m_videos.cbegin(), m_videos.cend(), [](PreviewVideoFrame* cell) { return cell->isPlayback(true); });
}

void VNVideoScreen::SetCuriseStatus(bool on)
{
    m_pControlBarMng->m_bCruise = on;
}

// The stop may have emptied the last used page, so the page information is renewed first, and that
// can move the selection. The status signal follows only if the stopped cell is still the selected
// one.
void VNVideoScreen::doPreviewStoped(PreviewVideoFrame* cell)
{
    updatePageInfo();
    syncGroupTree();
    if (cell != nullptr && cell == m_pCurVideo) {
        emit curVideoStatusChanged(cell);
    }
}

// While there is no rights object, every channel is refused.
bool VNVideoScreen::hasLiveRight(vnChannelData* ch) const
{
    VNCurUserRight* rights = Model_ServiceLocator::getCurUserRight();
    return rights != nullptr && rights->isPermissionChannelLiveview(ch);
}

bool VNVideoScreen::isShownHere(vnChannelData* ch) const
{
    const QList<PreviewVideo*> videos = PreviewMap::getPreviewVideo(ch);
    return std::any_of(videos.cbegin(), videos.cend(), [this](PreviewVideo* video) { return video->m_pGrid == this; });
}

// Opens one channel at once: in the selected cell, replacing what it shows, or without a selection
// in a cell of the first page. The stream type is written to the channel before the checks, so a
// refused channel carries it too.
void VNVideoScreen::openChannel(vnChannelData* ch)
{
    if (ch == nullptr) {
        return;
    }
    if (Model_ServiceLocator::vn_nLoginType != 0) {
        ch->m_nStreamType = quint64(VNPreview::s_streamType);
    } else {
        ch->m_nStreamType = accountStreamType(ch);
    }
    if (!hasLiveRight(ch)) {
        toast(kTextNoRight);
        return;
    }
    if (isOffline(ch)) {
        toast(kTextOffline);
        return;
    }
    if (m_videos.isEmpty()) {
        return;
    }
    // Starts that still wait are carried out first, so none is left over from before when a cell
    // changes its channel below.
    startQueuedNow();
    if (m_pCurVideo != nullptr) {
        m_pCurVideo->setChannel(ch, true);
    } else {
        // The first free cell among the first page's worth of cells, counted from cell 0;
        // when they are all used, the cell after them, or the last cell.
        const int n = pageSize();
        // With four windows and cells 0 and 1 in use the loop gives 2. With just four cells, all
        // in use, the index stays 4 and is cut to 3, so the last cell's channel is replaced.
        int index = n;
        for (int i = 0; i < n && i < m_videos.size(); ++i) {
            if (m_videos[i]->m_pChannel == nullptr) {
                index = i;
                break;
            }
        }
        index = std::min(index, int(m_videos.size()) - 1);
        PreviewVideoFrame* cell = m_videos[index];
        cell->setChannel(ch, true);
        setSelectedVideo(cell);
    }
    syncGroupTree();
    updatePageInfo();
}

// Gives the channels free cells in order, makes cells up to the window limit and queues the
// starts; channels beyond the limit are left out without a message. With cells 0 and 2 in use,
// three new channels go to cells 1, 3 and 4, limit permitting. A valid widgetNum chooses the
// layout asked for afterwards, any other value asks by the number of used cells, and without bSend
// nothing is asked.
void VNVideoScreen::openChannels(QList<vnChannelData*> chs, int widgetNum, bool bSend)
{
    if (!chs.isEmpty() && !m_videos.isEmpty()) {
        const int limit = windowLimit();
        int h = 0;
        int g = 0;
        // h runs over the channels and g over the cells, both only forwards. g is not moved after
        // a binding: the next round steps past the cell because it then has a channel, while a
        // cell left without one is offered to the next channel.
        do {
            // Channels this grid shows already keep their cells.
            while (h < chs.size() && (chs[h] == nullptr || isShownHere(chs[h]))) {
                ++h;
            }
            if (h >= chs.size()) {
                break;
            }
            while (g < m_videos.size() && m_videos[g]->m_pChannel != nullptr) {
                ++g;
            }
            if (g < limit && g == m_videos.size()) {
                createCell(false);
            }
            if (g >= limit) {
                break;
            }
            bindAndQueueStart(m_videos[g], chs[h]);
            ++h;
        } while (h < chs.size() && g < m_videos.size());
    }
    updatePageInfo();

    VNVideoScreenLayoutManager* layouts = VNVideoScreenLayoutManager::instance();
    VNVideoScreenLayout* wanted = nullptr;
    if (layouts != nullptr && widgetNum >= 0 && widgetNum < layouts->count()) {
        wanted = layouts->getLayout(widgetNum);
    }
    if (!bSend) {
        return;
    }
    if (wanted != nullptr) {
        emit ChangeScreenLayoutRequest(wanted->count());
    } else {
        // Cells that were in use before this call count too, so the request covers all the grid's
        // channels and not just the new ones.
        const int used = int(std::count_if(m_videos.cbegin(), m_videos.cend(),
                                           [](PreviewVideoFrame* cell) { return cell->m_pChannel != nullptr; }));
        emit ChangeScreenLayoutRequest(used);
    }
}

void VNVideoScreen::openChannels(QList<vnChannelData*> chs, int widgetNum)
{
    openChannels(chs, widgetNum, true);
}

void VNVideoScreen::openChannels(QList<vnChannelData*> chs)
{
    openChannels(chs, -1, true);
}

// Expects each failed channel to be counted once, as offline or as refused, so a zero in one count
// means the other explains them all. A single failure is named, several get a general text. Two
// offline and one refused end with the text for both reasons.
void VNVideoScreen::showOpenFailures(const QStringList& failedNames, int offline, int refused)
{
    if (failedNames.isEmpty()) {
        return;
    }
    QString text;
    if (failedNames.size() == 1) {
        text = LoadStringFromID(kTextOneFailed) + failedNames.first() + QLatin1Char(' ');
    } else {
        text = LoadStringFromID(kTextSomeFailed);
    }
    if (offline == 0) {
        text += LoadStringFromID(kTextNoRight);
    } else if (refused == 0) {
        text += LoadStringFromID(kTextFailedOffline);
    } else {
        text += LoadStringFromID(kTextFailedBoth);
    }
    *Msg() << ToastKind::Failure << text;
}

// Sets the stream type of each channel through streamOf, sorts out those that cannot open, reports
// them in one message and opens the rest. A null entry counts as offline with an empty name.
// openChannels() runs even when nothing is left, which still renews the page information and asks
// for a layout.
void VNVideoScreen::openCheckedChannels(const QList<vnChannelData*>& channels,
                                        const std::function<quint64(vnChannelData*)>& streamOf)
{
    QList<vnChannelData*> open;
    QStringList failed;
    int offline = 0;
    int refused = 0;
    for (vnChannelData* ch : channels) {
        if (ch == nullptr) {
            failed << QString();
            ++offline;
            continue;
        }
        ch->m_nStreamType = streamOf(ch);
        if (isOffline(ch)) {
            failed << ch->itemName();
            ++offline;
        } else if (hasLiveRight(ch)) {
            open << ch;
        } else {
            failed << ch->itemName();
            ++refused;
        }
    }
    showOpenFailures(failed, offline, refused);
    openChannels(open, -1, true);
}

// Opens the channels the group model gives for the node, on the stream type for account logins.
// The restore is ended before the item is checked, so that happens for a null item too.
void VNVideoScreen::openGroupRequest(vnItemData* item)
{
    endRestore();
    vnTreeModel* model = Model_ServiceLocator::getGroupModel();
    if (item == nullptr || model == nullptr) {
        return;
    }
    openCheckedChannels(model->getAllChannel(item), &accountStreamType);
}

// Opens the login device's channels on the page's stream type. An IPC device leaves cell 0
// selected. Other devices leave nothing selected, so a later openChannel() looks for a free cell
// instead of replacing a selected cell's channel.
void VNVideoScreen::openAllPreview()
{
    DeviceIteminfo* dev = Model_ServiceLocator::getDevForDevLogin();
    if (dev == nullptr) {
        return;
    }
    openCheckedChannels(dev->m_channels, [](vnChannelData*) { return quint64(VNPreview::s_streamType); });
    if (dev->isIPCDevice()) {
        setSelectedVideo(m_videos.isEmpty() ? nullptr : m_videos[0]);
    } else {
        setSelectedVideo(nullptr);
    }
}

// Filters chs in place and keeps the order. Null and offline channels, and sleeping ones with
// bSkipWaiting, drop out uncounted. noRightCount is added to and not reset, so the caller sets its
// start value. Dropped channels other than null still get the page's stream type.
void VNVideoScreen::getCanPlayChs(QList<vnChannelData*>& chs, int& noRightCount, bool bSkipWaiting)
{
    QList<vnChannelData*> kept;
    for (vnChannelData* ch : qAsConst(chs)) {
        if (ch == nullptr) {
            continue;
        }
        ch->m_nStreamType = quint64(VNPreview::s_streamType);
        if (isOffline(ch) || (bSkipWaiting && ch->m_nPreviewStatus == vnChannelData::kPreviewAsleep)) {
            continue;
        }
        if (hasLiveRight(ch)) {
            kept << ch;
        } else {
            ++noRightCount;
        }
    }
    chs = kept;
}

// Fills the cells from 0 upwards whatever they showed before, whereas openChannels() looks for
// free cells. With bdevAuto set, sleeping channels are left out.
void VNVideoScreen::openDevAllPreview(bool bdevAuto)
{
    DeviceIteminfo* dev = Model_ServiceLocator::getDevForDevLogin();
    if (dev == nullptr) {
        return;
    }
    QList<vnChannelData*> channels = dev->m_channels;
    if (channels.isEmpty() || channels.first() == nullptr || channels.first()->getDevice() == nullptr) {
        return;
    }
    int noRight = 0;
    getCanPlayChs(channels, noRight, bdevAuto);
    if (noRight > 0) {
        toast(kTextNoRight);
    }
    // The kept channels fill cells 0, 1, 2 ... in order. A cell is made only for a position
    // below the device's channel count and the window limit; a channel without a cell stays
    // closed.
    const int cellLimit = std::min<qint64>(qint64(dev->ChannelNum), windowLimit());
    for (int k = 0; k < channels.size(); ++k) {
        if (k < cellLimit && k == m_videos.size()) {
            createCell(false);
        }
        if (k >= m_videos.size()) {
            break;
        }
        vnChannelData* ch = channels[k];
        qDebug() << "open video ch:" << ch->itemName();
        bindAndQueueStart(m_videos[k], ch);
    }
    updatePageInfo();
    // Asks by the device's channel count and not by the number opened, so channels that were left
    // out count as well.
    emit ChangeScreenLayoutRequest(int(dev->ChannelNum));
    if (!m_videos.isEmpty()) {
        setSelectedVideo(m_videos[0]);
    }
}

void VNVideoScreen::openDevAllPreview()
{
    openDevAllPreview(false);
}

// Binds now and starts later: the cell is taken at once, which lets openChannels() go on to the
// next one, while the stream waits for the timer. A refused binding is not queued. Starting an
// active timer only sets it anew, so a burst of calls leads to one timeout.
void VNVideoScreen::bindAndQueueStart(PreviewVideoFrame* cell, vnChannelData* ch)
{
    if (!cell->setChannelStartLater(ch)) {
        return;
    }
    m_startQueue.append(cell);
    m_pStartTimer->start();
}

namespace {
// How long one turn of the event loop may go on starting queued cells (at least one starts).
// One start a turn kept the window answering but made a full grid open slowly: the cells
// already playing repaint between the turns, so a 64-cell open paid for thousands of paints
// before its last cell started. A slice this long keeps the window answering and starts a
// grid in a few turns.
int g_startSliceMs = 40;
}  // namespace

// With 0 every turn starts one cell, because the elapsed time is then never below the limit; a
// very large value starts the whole queue in one turn.
void VNVideoScreen::setStartSliceMsForTests(int ms)
{
    g_startSliceMs = ms;
}

// Starts queued cells in their order until the slice is used up. The time is checked after a
// start, so one slow start can overrun the slice but the queue always moves on. With a slice of 40
// ms and starts of 15 ms the checks read 15, 30 and 45, so three cells start in that turn.
void VNVideoScreen::startNextQueued()
{
    QElapsedTimer slice;
    slice.start();
    while (!m_startQueue.isEmpty()) {
        // The entry is null once its cell has been deleted, and a cell may have lost its pending
        // start since it was queued; such entries are passed over.
        const QPointer<PreviewVideoFrame> cell = m_startQueue.takeFirst();
        if (cell != nullptr && cell->startPending()) {
            cell->startPendingPreview();
            if (slice.elapsed() >= g_startSliceMs) {
                break;
            }
        }
    }
    if (!m_startQueue.isEmpty()) {
        m_pStartTimer->start();
    }
}

// Works off the whole queue without a time limit, for callers that are about to change channels
// directly.
void VNVideoScreen::startQueuedNow()
{
    m_pStartTimer->stop();
    // A start may reach back into the grid (a refused start stops its cell): take the list.
    const QList<QPointer<PreviewVideoFrame>> cells = m_startQueue;
    m_startQueue.clear();
    for (const QPointer<PreviewVideoFrame>& cell : cells) {
        if (cell != nullptr) {
            cell->startPendingPreview();
        }
    }
}

// Empties the queue without starting anything. The cells are told as well, because each keeps its
// own pending state besides its place in the queue.
void VNVideoScreen::dropQueuedStarts()
{
    m_pStartTimer->stop();
    for (const QPointer<PreviewVideoFrame>& cell : qAsConst(m_startQueue)) {
        if (cell != nullptr) {
            cell->cancelPendingStart();
        }
    }
    m_startQueue.clear();
}

// Opens each channel in the cell whose index is stored with it. The map is sorted by channel
// pointer and not by window, so the opening order says nothing about the places; if two channels
// name the same cell, the one visited last stays.
void VNVideoScreen::openChannelsForView(const QMap<vnChannelData*, qint64>& chs)
{
    startQueuedNow();
    for (auto it = chs.cbegin(); it != chs.cend(); ++it) {
        vnChannelData* ch = it.key();
        const qint64 index = it.value();
        // No cell is made for a view: windows beyond the existing cells are skipped.
        if (ch == nullptr || index < 0 || index >= m_videos.size() || !hasLiveRight(ch)) {
            continue;
        }
        m_videos[int(index)]->setChannel(ch, true);
    }
}

// Collects channel id and stream type under the cell's index, counted from cell 0 up to one page.
// Empty cells leave no entry and chs is not cleared first: channels in cells 0 and 2 add the keys
// 0 and 2.
void VNVideoScreen::getOpenChAndVideoIndex(QMap<qint64, ViewChInfo>& chs)
{
    const int end = std::min(pageSize(), int(m_videos.size()));
    for (int i = 0; i < end; ++i) {
        if (vnChannelData* ch = m_videos[i]->m_pChannel) {
            ViewChInfo info;
            info.m_nChID = ch->m_nID;
            info.m_nStreamType = ch->m_nStreamType;
            chs[i] = info;
        }
    }
}

// Stops the cells of all pages, not just the shown one. The waiting starts are cancelled
// beforehand, so none begins after the loop has passed its cell.
void VNVideoScreen::stopAllPreview()
{
    endRestore();
    m_pLastStatus->forgetAll();
    dropQueuedStarts();
    // A stop may re-lay the page and so make cells; walk the cells as they were.
    const QVector<PreviewVideoFrame*> cells = m_videos;
    const bool deviceLogin = Model_ServiceLocator::vn_nLoginType != 0;
    bool stopped = false;
    for (PreviewVideoFrame* cell : cells) {
        if (cell->m_pChannel == nullptr) {
            continue;
        }
        if (deviceLogin) {
            // The cell keeps its channel, so the stream resumes when the video comes back.
            cell->m_pVideo->videoLostForVideoScreen(true);
        } else {
            cell->stopPreview(true);
        }
        stopped = true;
    }
    m_pControlBarMng->hideControlBar();
    updatePageInfo();
#ifdef __GLIBC__
    // The sessions' decoders and pictures were freed on many threads; the allocator keeps
    // such memory for reuse, so a grid opened and stopped again and again would only grow.
    // Stopping them all hands it back to the system.
    if (stopped) {
        malloc_trim(0);
    }
#endif
}

// Builds the menu on the first call and reuses it afterwards; mousePressEvent() brings the entries
// up to date each time before the menu opens.
QMenu* VNVideoScreen::cellMenu()
{
    if (m_pMenu == nullptr) {
        createMenu();
    }
    return m_pMenu;
}

void VNVideoScreen::createMenu()
{
    m_pMenu = new QMenu(this);
    m_pActStop = addMenuAction(kMenuTextStop, "preview/action_stop");
    m_pActCapture = addMenuAction(kMenuTextCapture, "preview/action_snap");
    m_pActRecord = addMenuAction(kMenuTextRecord, "preview/action_record");
    m_pActTalk = addMenuAction(kMenuTextTalk, "preview/action_talk");
    m_pActFisheye = addMenuAction(kMenuTextFisheye, "preview/action_fisheye");
    m_pActColor = addMenuAction(kMenuTextColor, "preview/action_color");
    m_pMenu->addSeparator();
    m_pActPrevPage = addMenuAction(kMenuTextPrevPage, "preview/action_previouspage");
    m_pActNextPage = addMenuAction(kMenuTextNextPage, "preview/action_nextpage");
    m_pMenu->addSeparator();
    m_pActFullScreen = addMenuAction(kMenuTextFullScreen, "preview/action_fullscreen");

    connect(m_pActStop, &QAction::triggered, this, &VNVideoScreen::stopCurPreview);
    connect(m_pActCapture, &QAction::triggered, this, &VNVideoScreen::startCapture);
    connect(m_pActRecord, &QAction::triggered, this, &VNVideoScreen::startOrStopRecord);
    connect(m_pActTalk, &QAction::triggered, this, &VNVideoScreen::OpenOrCloseTalk);
    connect(m_pActFisheye, &QAction::triggered, this, &VNVideoScreen::OpenFisheyeMode);
    connect(m_pActColor, &QAction::triggered, this, &VNVideoScreen::lightAndRGBSetting);
    connect(m_pActPrevPage, &QAction::triggered, this, &VNVideoScreen::lastScreenPage);
    connect(m_pActNextPage, &QAction::triggered, this, &VNVideoScreen::nextScreenPage);
    connect(m_pActFullScreen, &QAction::triggered, this, &VNVideoScreen::dofullOrRestoreScreen);
}

// m_pMenu has to exist before this is called, since the action is made for it and then added to
// it. Entries appear in the order of the calls.
VNWidgetAction* VNVideoScreen::addMenuAction(int textId, const char* picture)
{
    auto* action = new VNWidgetAction(m_pMenu);
    showMenuEntry(action, textId, picture);
    action->setActionSize(kMenuActionSize);
    m_pMenu->addAction(action);
    return action;
}

void VNVideoScreen::dragEnterEvent(QDragEnterEvent* event)
{
    PreviewTree::acceptTreeDrag(event);
}

void VNVideoScreen::dragMoveEvent(QDragMoveEvent* event)
{
    PreviewTree::acceptTreeDrag(event);
}

// Opens what was dragged from the channel tree. The drop is accepted before its content is read,
// so one that leads to no channel still ends as accepted. The cell under the pointer is selected
// first, because openChannel() opens into the selection; a drop beside the cells uses the current
// selection.
void VNVideoScreen::dropEvent(QDropEvent* event)
{
    if (!event->mimeData()->hasFormat(QLatin1String(PreviewTree::kDragFormat))) {
        event->ignore();
        return;
    }
    endRestore();
    event->setDropAction(Qt::MoveAction);
    event->accept();

    vnChannelData* ch = droppedChannel(event->mimeData());
    if (ch == nullptr) {
        return;
    }
    if (PreviewVideoFrame* cell = cellAtGlobal(QCursor::pos())) {
        setSelectedVideo(cell);
    }
    openChannel(ch);
    emit curVideoStatusChanged(m_pCurVideo);
}

// Null tells dropEvent() that there is nothing more to open. After a device login the text is a
// position in the device's channel list, not a channel number: "3" gives the fourth channel, "x"
// and "-1" give null. After an account login the payload is read as an index of the group model.
vnChannelData* VNVideoScreen::droppedChannel(const QMimeData* data)
{
    if (Model_ServiceLocator::vn_nLoginType != 0) {
        DeviceIteminfo* dev = Model_ServiceLocator::getDevForDevLogin();
        bool ok = false;
        const int position = data->text().trimmed().toInt(&ok);
        if (dev == nullptr || !ok || position < 0 || position >= dev->m_channels.size()) {
            return nullptr;
        }
        return dev->m_channels[position];
    }
    vnTreeModel* model = Model_ServiceLocator::getGroupModel();
    if (model == nullptr) {
        return nullptr;
    }
    const QModelIndex index =
        PreviewTree::readDragPayload(data->data(QLatin1String(PreviewTree::kDragFormat)));
    const int type = model->objectTypeFromIndex(index);
    vnItemData* node = model->objectPointFromIndex(index);
    if (node == nullptr) {
        return nullptr;
    }
    // A group is opened right here, and null keeps dropEvent() from going on to open a single
    // channel.
    if (type == vnItemData::kTypeGroup) {
        openGroupRequest(node);
        setSelectedVideo(nullptr);
        return nullptr;
    }
    if (type != vnItemData::kTypeChannel) {
        return nullptr;
    }
    auto* ch = qobject_cast<vnChannelData*>(node);
    return ch != nullptr && ch->getDevice() != nullptr ? ch : nullptr;
}

// Hidden cells are left out because they keep their last geometry, which may still cover the
// point.
PreviewVideoFrame* VNVideoScreen::cellAtGlobal(const QPoint& global) const
{
    for (PreviewVideoFrame* cell : m_videos) {
        if (cell->isVisible() && cell->rect().contains(cell->mapFromGlobal(global))) {
            return cell;
        }
    }
    return nullptr;
}

// Trades the places of two cells. Within one grid the cells swap positions in the list: cells 1
// and 3 come back as windows 4 and 2 with their streams untouched. Between two grids the cells
// stay and their channels are exchanged.
void VNVideoScreen::doSwitchVideoFrame(PreviewVideoFrame* from, PreviewVideoFrame* to)
{
    if (isFullScreen() || from == nullptr || to == nullptr || from == to) {
        return;
    }
    if (from->parent() == to->parent()) {
        const int a = m_videos.indexOf(from);
        const int b = m_videos.indexOf(to);
        if (a < 0 || b < 0) {
            return;
        }
        // Only the places change: both cells keep their channels, videos and sessions.
        m_videos.swapItemsAt(a, b);
        restoreLayout(m_nFirstIndex);
        return;
    }
    // Guarded: a channel the tree destroys on the way has already left its cell, and is
    // then not bound anywhere.
    startQueuedNow();
    if (auto* fromGrid = qobject_cast<VNVideoScreen*>(from->parentWidget()); fromGrid != nullptr && fromGrid != this) {
        fromGrid->startQueuedNow();
    }
    const QPointer<vnChannelData> fromCh = from->m_pChannel;
    const QPointer<vnChannelData> toCh = to->m_pChannel;
    // The source is emptied before the target takes over its channel, so the exchange does not
    // bind that channel to both cells. If the target was empty, the source stays empty.
    from->setChannel(nullptr, true);
    to->setChannel(fromCh.data(), true);
    if (toCh != nullptr) {
        from->setChannel(toCh.data(), true);
    }
    if (auto* fromGrid = qobject_cast<VNVideoScreen*>(from->parentWidget())) {
        fromGrid->m_pControlBarMng->hideControlBar();
    }
}

// Opens the cell menu on a right click. A press on a cell has passed eventFilter() before it gets
// here, so m_pCurVideo is already the clicked cell. The event is ignored at once so that the
// parent can see it too.
void VNVideoScreen::mousePressEvent(QMouseEvent* event)
{
    event->ignore();
    if (event->button() != Qt::RightButton) {
        return;
    }
    QMenu* menu = cellMenu();
    vnChannelData* ch = m_pCurVideo != nullptr ? m_pCurVideo->m_pChannel : nullptr;
    if (ch != nullptr) {
        m_pActColor->setEnabled(true);
        m_pActStop->setEnabled(true);
        // The selected channel has to be shown by this grid under the click; otherwise no menu
        // opens.
        PreviewVideo* video = videoAt(ch, event->pos());
        if (video == nullptr) {
            return;
        }
        prepareChannelActions(ch, video);
    } else {
        // cellMenu() has made these actions by now. Without a channel the page and full-screen
        // entries remain available.
        for (VNWidgetAction* action : {m_pActStop, m_pActRecord, m_pActCapture, m_pActFisheye, m_pActTalk, m_pActColor}) {
            action->setEnabled(false);
        }
    }
    // The full-screen grid is a maximised window, not one in the window system's full-screen
    // state, so its own flag tells which way the entry leads as well.
    m_pActFullScreen->setText(
        LoadStringFromID(m_bFullScreen || isFullScreen() ? kMenuTextExitFullScreen : kMenuTextFullScreen));
    menu->popup(mapToGlobal(event->pos()) + kMenuOffset);
}

PreviewVideo* VNVideoScreen::videoAt(vnChannelData* ch, const QPoint& pos) const
{
    const QList<PreviewVideo*> videos = PreviewMap::getPreviewVideo(ch);
    for (PreviewVideo* video : videos) {
        if (video->m_pGrid == this && video->m_pFrame != nullptr && video->m_pFrame->geometry().contains(pos)) {
            return video;
        }
    }
    return nullptr;
}

// Sets the entries from the video's state, the user's rights and the device's abilities. Without a
// rights object capture and recording stay disabled. The maker check has to come last, because it
// overrides what the earlier steps enabled.
void VNVideoScreen::prepareChannelActions(vnChannelData* ch, PreviewVideo* video)
{
    if (video->m_bRecord) {
        showMenuEntry(m_pActRecord, kMenuTextStopRecord, "preview/action_record_rec");
    } else {
        showMenuEntry(m_pActRecord, kMenuTextStartRecord, "preview/action_record");
    }

    VNCurUserRight* rights = Model_ServiceLocator::getCurUserRight();
    const bool playing = ch->m_nPreviewStatus == vnChannelData::kPreviewPlaying;
    m_pActCapture->setEnabled(playing && rights != nullptr && rights->isPermissionChannelCapture(ch));
    m_pActRecord->setEnabled(playing && rights != nullptr && rights->isPermissionChannelRecord(ch));

    DeviceIteminfo* dev = ch->getDevice();
    VNDevParamWrap* wrap = dev != nullptr ? dev->m_paramWrap : nullptr;
    const int chNo = int(ch->m_nChannelNo);
    m_pActTalk->setVisible(wrap != nullptr && wrap->isSupportChannelTalk(chNo));
    m_pActTalk->setEnabled(true);
    if (video->m_bTalk) {
        showMenuEntry(m_pActTalk, kMenuTextStopTalk, "preview/action_talk_on");
    } else {
        showMenuEntry(m_pActTalk, kMenuTextStartTalk, "preview/action_talk");
        // One talk at a time: a channel talk in any cell or the device talk of the page.
        if (PreviewVideo::m_nOpenTalk > 0 || VNPreview::s_bOpenDevTalk) {
            m_pActTalk->setEnabled(false);
        }
    }

    const bool fisheye = wrap != nullptr && wrap->isSupportFisheye((unsigned long long)chNo);
    m_pActFisheye->setVisible(fisheye);
    m_pActFisheye->setEnabled(fisheye);

    // Talk, fisheye and colour speak the maker's own protocol only.
    if (dev == nullptr || dev->FactoryType != Model_ServiceLocator::kFactoryOwn) {
        m_pActFisheye->setEnabled(false);
        m_pActTalk->setEnabled(false);
        m_pActColor->setEnabled(false);
    }
}

// The stop can lead to doPreviewStoped(), which may turn the page and move the selection. The cell
// is therefore held in a local, and the signal names the one that was stopped.
void VNVideoScreen::stopCurPreview()
{
    PreviewVideoFrame* cell = m_pCurVideo;
    if (cell == nullptr) {
        return;
    }
    cell->m_pVideo->close_Volume();
    cell->stopPreview(true);
    m_pControlBarMng->hideControlBar();
    emit curVideoStatusChanged(cell);
}

void VNVideoScreen::startCapture()
{
    if (m_pCurVideo != nullptr) {
        m_pCurVideo->startCapture();
    }
}

// The cell is held in a local, so the signal names the cell whose recording was switched.
void VNVideoScreen::startOrStopRecord()
{
    PreviewVideoFrame* cell = m_pCurVideo;
    if (cell == nullptr) {
        return;
    }
    cell->startOrStopRecord();
    m_pControlBarMng->updateButtonStatus();
    emit curVideoStatusChanged(cell);
}

void VNVideoScreen::OpenOrCloseTalk()
{
    if (m_pCurVideo != nullptr) {
        m_pCurVideo->m_pVideo->openTalk();
    }
}

void VNVideoScreen::OpenFisheyeMode()
{
    if (m_pCurVideo != nullptr) {
        m_pCurVideo->m_pVideo->openFisheye();
    }
}

void VNVideoScreen::lightAndRGBSetting()
{
    if (m_pCurVideo != nullptr) {
        m_pCurVideo->m_pVideo->openLightAndRGBSetting();
    }
}

void VNVideoScreen::getLastStatus(MainViewStatus& status)
{
    m_pLastStatus->getLastStatus(status);
}

void VNVideoScreen::restoreLayoutStatus(MainViewStatus& status)
{
    m_pLastStatus->restoreLayoutStatus(status);
}

void VNVideoScreen::endRestore()
{
    m_pLastStatus->endRestore();
}

// Takes the grid out of its stacked widget into a window of its own over the primary screen, and
// puts it back on the next call. The stack is remembered because the grid has no parent while it
// is out. If the parent is not a stacked widget, nothing happens.
void VNVideoScreen::dofullOrRestoreScreen()
{
    if (m_pHome == nullptr) {
        m_pHome = qobject_cast<QStackedWidget*>(parentWidget());
        if (m_pHome == nullptr) {
            return;
        }
    }
    if (!m_bFullScreen) {
        // Removing a widget from the stack does not delete it, so the grid and its running cells
        // carry on in the new window.
        m_pHome->removeWidget(this);
        setParent(nullptr);
        setWindowFlags(Qt::BypassWindowManagerHint);
        m_pHome->window()->hide();
        QScreen* screen = QGuiApplication::primaryScreen();
        const QRect area = screen != nullptr ? screen->geometry() : QRect();
        setGeometry(0, 0, area.width(), area.height());
        showMaximized();
        show();
        activateWindow();
        raise();
        setFocus(Qt::OtherFocusReason);
        m_bFullScreen = true;
        // Installed for the time of full screen and taken off first on the way back; it brings the
        // pointer's moves over the cells to showFaceReportAtEdge().
        qApp->installEventFilter(this);
    } else {
        qApp->removeEventFilter(this);
        setParent(m_pHome);
        m_pHome->addWidget(this);
        m_pHome->setCurrentWidget(this);
        // Changing the window flags hides a widget, which is why showNormal() is needed
        // afterwards.
        setWindowFlags(Qt::WindowFlags());
        m_pHome->window()->show();
        // Cleared before showNormal(), so that a resize caused by it places the face report again;
        // resizeEvent() leaves the report alone while the flag is set.
        m_bFullScreen = false;
        showNormal();
        emit UpdataStrip(m_pFaceReport->isHidden());
    }
    floatFaceReport();
}

void VNVideoScreen::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        dofullOrRestoreScreen();
    }
    event->ignore();
}

void VNVideoScreen::resizeEvent(QResizeEvent* event)
{
    if (!m_bFullScreen) {
        floatFaceReport();
    }
    QWidget::resizeEvent(event);
}

void VNVideoScreen::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    showFaceReportAtEdge();
}

// Brings up the floating face report when the pointer reaches the rightmost columns in full
// screen: in a grid 1920 pixels wide, x from 1910 to 1919. The cursor is read globally because the
// move may have come from another widget. A report with m_nSolid set is left as it is.
void VNVideoScreen::showFaceReportAtEdge()
{
    if (!Model_ServiceLocator::getSettings()->m_bFaceFeature || !DeviceIteminfo::b_supportFaceAlarm || !m_bFullScreen) {
        return;
    }
    const QPoint pos = mapFromGlobal(QCursor::pos());
    if (pos.x() >= width() - kFaceEdgeColumns && pos.x() < width() && pos.y() >= 0 && pos.y() < height() &&
        m_pFaceReport->m_nSolid == 0) {
        floatFaceReport();
        m_pFaceReport->show();
    }
}

// An ignored close event makes Qt keep the window, so declining the question leaves the grid open.
void VNVideoScreen::closeEvent(QCloseEvent* event)
{
    if (!confirmCloseAndLogout()) {
        event->ignore();
        return;
    }
    event->accept();
    QWidget::closeEvent(event);
}

// A dialog result of 0 means yes. The logouts are done before true is returned: the one device
// after a device login, or all devices of the device list after an account login. Any other result
// leaves the sessions as they are.
bool VNVideoScreen::confirmCloseAndLogout()
{
    auto* box = new Widget_ConfirmBox(LoadStringFromID(kTextCloseQuestion));
    Dialog_Base dialog(box, LoadStringFromID(kTextCloseTitle), Dialog_Base::openerWindow(), true, 0);
    dialog.activateWindow();
    if (VNWindBase::runDialog(dialog) != 0) {
        return false;
    }
    if (Model_ServiceLocator::vn_nLoginType != 0) {
        if (DeviceIteminfo* dev = Model_ServiceLocator::getDevForDevLogin()) {
            dev->logout();
        }
    } else if (VNEquipmentModel* devices = Model_ServiceLocator::getDevicesModel()) {
        // A logout may change the list: walk a copy.
        const QList<DeviceIteminfo*> all = devices->m_devMap.values();
        for (DeviceIteminfo* dev : all) {
            dev->logout();
        }
    }
    return true;
}

// Outside full screen the request has no effect here.
void VNVideoScreen::onHideFaceReport()
{
    if (m_bFullScreen) {
        m_pFaceReport->hide();
    }
}

// A nonzero Status docks the report in the row that restoreLayout() built; 0 takes it out and lets
// it float. Before the first page is laid out there is no row, and only the page information is
// renewed.
void VNVideoScreen::AdjustFaceLayout(int Status)
{
    QLayout* row = layout();
    if (row != nullptr) {
        if (Status != 0) {
            row->addWidget(m_pFaceReport);
        } else {
            row->removeWidget(m_pFaceReport);
            floatFaceReport();
        }
    }
    updatePageInfo();
}

void VNVideoScreen::ShowOrHideFaceWidget(bool show)
{
    if (show) {
        // Placed before it is shown, so it does not appear at an outdated position first.
        floatFaceReport();
        m_pFaceReport->show();
    } else {
        m_pFaceReport->hide();
    }
}

// Gives the report's left edge in screen coordinates, or 0 while it is not visible. Its position
// is relative to the grid, hence the mapping through the grid.
int VNVideoScreen::getFaceAlarmWidgetxPos()
{
    return m_pFaceReport->isVisible() ? mapToGlobal(m_pFaceReport->pos()).x() : 0;
}
