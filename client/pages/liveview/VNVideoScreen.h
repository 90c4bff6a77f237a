#pragma once

#include <QList>
#include <QMap>
#include <QModelIndex>
#include <QPointer>
#include <QVector>
#include <QWidget>

#include <functional>

#include "MainViewStatus.h"
#include "ViewChInfo.h"

class GridLastStatus;
class PreviewVideo;
class PreviewVideoFrame;
class QMenu;
class QMimeData;
class QStackedWidget;
class VNWidgetAction;
class QTimer;
class VNFaceAlarmReport;
class VNVideoScreenLayout;
class VideoControlBarManager;
class vnChannelData;
class vnItemData;

// The grid of video cells in the middle of the live view page. It keeps every cell it ever
// made in page order (cells are only appended, never deleted while the grid lives), lays out
// one page of them at a time in the current layout, keeps one selected cell, maximises the
// selected cell into the one-cell layout and back, and decides which cell receives which
// channel when channels, groups, a device or a saved view are opened. Cells outside the
// shown page are hidden but keep playing.
//
// GUI thread only. The page that owns the grid connects all its signals and reads the cell
// list and the selection directly, so they are public.
class VNVideoScreen : public QWidget
{
    Q_OBJECT
    // The restore makes cells and checks rights and bindings as the grid's own openers do.
    friend class GridLastStatus;

public:
    // Live cells allowed in a login straight to one device, or in an account login with the
    // 64-window edition flag; otherwise in an account login.
    static constexpr int kWindowLimitSmall = 64;
    static constexpr int kWindowLimitLarge = 128;
    // The most windows one page lays out: the largest built-in layout. A stored custom layout
    // may claim up to 255 x 255 windows; a page never makes more cells than this.
    static constexpr int kMaxPageWindows = 128;

    explicit VNVideoScreen(QWidget* parent = nullptr);
    ~VNVideoScreen() override;

    // The close of a full-screen grid: asks whether to leave and, when the operator agrees,
    // logs out the device of a straight login or every device of the list. True when agreed.
    static bool confirmCloseAndLogout();

    // Chosen and current layout become `layout`; shows its first page and, when the selected
    // cell fell off the page, selects cell 0.
    using QWidget::setLayout;
    void setLayout(VNVideoScreenLayout& layout);
    // Lays out the page that starts at cell `first` in the current layout, making the cells
    // it needs; returns the index just after the page's last cell.
    int restoreLayout(int first);
    // Turns back to the last page that holds a channel when the shown page lies after all of
    // them, and announces the page and the page count.
    void updatePageInfo();
    int screenPageCount();
    // Shows page `page` (from 0); a page outside 0 .. screenPageCount() - 1 changes nothing.
    void turnToPage(int page);
    // Cells per page: the current layout's window count, at least 1 and at most
    // kMaxPageWindows.
    int pageSize() const;
    // The highest index of a cell with a channel, 0 when no cell has one.
    int lastUsedIndex() const;

    void switchStreamType(int type);
    bool isAllPreviewStop();
    // Instant playback runs in one of the cells.
    bool getCurPreviewFastStatus();
    void SetCuriseStatus(bool on);

    // A cell's road: which cell receives what.
    void getCanPlayChs(QList<vnChannelData*>& chs, int& noRightCount, bool bSkipWaiting);
    void openChannelsForView(const QMap<vnChannelData*, qint64>& chs);
    void getOpenChAndVideoIndex(QMap<qint64, ViewChInfo>& chs);

    // The live cells the bulk openers may fill in the current login.
    int windowLimit() const;

    // The bulk openers bind every cell at once but start the cells' sessions (each makes a
    // player view with its own GL context) one per turn of the event loop, in cell order, so
    // that the window keeps drawing and answering while many cells open. Stopping all, stopping
    // a cell and the grid's end drop the starts that wait; a single opening, a view, the
    // restore and a trade between grids first start those that wait, so that the device sees
    // the starts in the order they were asked for.
    int queuedStarts() const { return int(m_startQueue.size()); }
    // How long one turn may start queued cells (40 ms); 0 starts one cell a turn.
    static void setStartSliceMsForTests(int ms);
    void startQueuedNow();

    // The grid's last status (GridLastStatus, which keeps it): which channel sat in which cell,
    // the selection, the sound, the page shown and whether a cell was maximised.
    void getLastStatus(MainViewStatus& status);
    void restoreLayoutStatus(MainViewStatus& status);
    // An operator action on the grid ends a pending restore; the restore's own bindings do not.
    void endRestore();
    GridLastStatus* m_pLastStatus = nullptr;

    QVector<PreviewVideoFrame*> m_videos;
    QStackedWidget* m_pHome = nullptr;
    PreviewVideoFrame* m_pCurVideo = nullptr;
    VNVideoScreenLayout* m_pLayout = nullptr;
    VNVideoScreenLayout* m_pCurLayout = nullptr;
    VNVideoScreenLayout* m_pOneLayout = nullptr;
    VNVideoScreenLayout* m_pFourLayout = nullptr;
    VideoControlBarManager* m_pControlBarMng = nullptr;
    int m_nFirstIndex = 0;
    bool m_bFullScreen = false;
    VNFaceAlarmReport* m_pFaceReport = nullptr;
    // The right-click menu of the selected cell, built on the first call (the first right
    // press on the grid): its entries are set from the selected cell at every opening.
    QMenu* cellMenu();
    // The menu and its actions, in menu order; null until cellMenu() has built them.
    QMenu* m_pMenu = nullptr;
    VNWidgetAction* m_pActStop = nullptr;
    VNWidgetAction* m_pActCapture = nullptr;
    VNWidgetAction* m_pActRecord = nullptr;
    VNWidgetAction* m_pActTalk = nullptr;
    VNWidgetAction* m_pActFisheye = nullptr;
    VNWidgetAction* m_pActColor = nullptr;
    VNWidgetAction* m_pActPrevPage = nullptr;
    VNWidgetAction* m_pActNextPage = nullptr;
    VNWidgetAction* m_pActFullScreen = nullptr;

signals:
    void curVideoStatusChanged(PreviewVideoFrame* cell);
    void updatePageInfoRequest(int page, int pageCount);
    void syncGroupTreeRequest(QModelIndex index);
    void syncChannelReq(int chNo);
    void updateStreamBtnStatusReq(bool bLayoutOne);
    void updateDevStalkStatus();
    // Asks the page for a layout that shows at least chCount cells.
    void ChangeScreenLayoutRequest(int chCount);
    void UpdataStrip(bool bIcon);
    void changeCurLayoutIndex(int index);

public slots:
    void lastScreenPage();
    void nextScreenPage();
    void setSelectedVideo(PreviewVideoFrame* cell);
    void syncGroupTree();
    void maxmizeOrRestoreVideo(bool bIgnoreZeroChn);
    void maxmizeOrRestoreVideo();
    void OnSwitchVideoScale(int index);
    void doPreviewStoped(PreviewVideoFrame* cell);

    void openChannel(vnChannelData* ch);
    void openChannels(QList<vnChannelData*> chs, int widgetNum, bool bSend);
    void openChannels(QList<vnChannelData*> chs, int widgetNum);
    void openChannels(QList<vnChannelData*> chs);
    void openGroupRequest(vnItemData* item);
    void openAllPreview();
    void openDevAllPreview(bool bdevAuto);
    void openDevAllPreview();
    void stopAllPreview();

    // Takes the grid out of its page to cover the default screen as a top-level window (the
    // main window hides), or puts it back. Nothing without a stacked-widget parent.
    void dofullOrRestoreScreen();
    // The face-alarm panel was pinned (not 0: beside the cells) or unpinned (0: floating).
    void AdjustFaceLayout(int Status);
    void ShowOrHideFaceWidget(bool show);
    // The panel's global x while it is shown, else 0.
    int getFaceAlarmWidgetxPos();

    // A cell was dropped on another (the drop target emits): in one grid the two cells trade
    // places and keep playing; cells of two grids trade channels.
    void doSwitchVideoFrame(PreviewVideoFrame* from, PreviewVideoFrame* to);
    // The menu's operations on the selected cell; nothing without one.
    void stopCurPreview();
    void startCapture();
    void startOrStopRecord();
    void OpenOrCloseTalk();
    void OpenFisheyeMode();
    void lightAndRGBSetting();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Channels and groups dragged from the page's channel tree or list open in the cell
    // under the pointer.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // A right press (passed on by the cell, which the filter has already selected) shows the
    // menu of the selected cell.
    void mousePressEvent(QMouseEvent* event) override;
    // Escape toggles full screen; every key goes on to the parent.
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // In full screen the panel floats in when the pointer reaches the grid's right edge.
    void mouseMoveEvent(QMouseEvent* event) override;
    // Only the full-screen grid is a window of its own: closing it asks first, and a confirmed
    // close logs the devices out.
    void closeEvent(QCloseEvent* event) override;

private:
    // Makes the next cell; cells of a layout pass also report their stops to the page
    // information.
    PreviewVideoFrame* createCell(bool forLayout);
    // Places the face-alarm panel after a layout pass: beside the cells while it is shown and
    // pinned, else floating over the grid's right edge.
    void placeFaceReport(QLayout* row);
    void floatFaceReport();
    // Full screen, face alarms on and the panel floating: the pointer in the screen's right
    // edge shows the panel.
    void showFaceReportAtEdge();
    // Whether a cell of this grid is bound to `ch`.
    bool isShownHere(vnChannelData* ch) const;
    bool hasLiveRight(vnChannelData* ch) const;
    // The one toast of a bulk opening: which channels failed and why.
    // Lays out the page at the first index after a page turn; when the selected cell is not
    // on it, selects its first cell (in the one-cell layout on the main stream).
    void showTurnedPage(bool oneCell);
    static void showOpenFailures(const QStringList& failedNames, int offline, int refused);
    // Sets each channel's stream, opens those that may be opened and toasts the others once.
    void openCheckedChannels(const QList<vnChannelData*>& channels, const std::function<quint64(vnChannelData*)>& streamOf);
    void setSelectedStyle(PreviewVideoFrame* cell);
    void createMenu();
    VNWidgetAction* addMenuAction(int textId, const char* picture);
    // The channel a drop names, or null: a position in the logged-in device's list after a
    // login straight to one device; a group drop opens the group here and answers null.
    vnChannelData* droppedChannel(const QMimeData* data);
    // The first shown cell under the global position, or null.
    PreviewVideoFrame* cellAtGlobal(const QPoint& global) const;
    // The video of this grid that shows the selected cell's channel under the grid position.
    PreviewVideo* videoAt(vnChannelData* ch, const QPoint& pos) const;
    // Sets the channel actions for a cell that shows ch in video.
    void prepareChannelActions(vnChannelData* ch, PreviewVideo* video);

    // Binds ch to the cell and queues its start.
    void bindAndQueueStart(PreviewVideoFrame* cell, vnChannelData* ch);
    // Starts the queued cells whose starts still wait, in order, for a slice of the turn (at
    // least one); the timer comes again while the queue holds cells.
    void startNextQueued();
    void dropQueuedStarts();

    void onHideFaceReport();

    // Index just after the last cell of the page laid out last.
    int m_nPageEnd = 0;
    // Cells whose start waits, in the order their starts were asked for; a cell stopped or
    // started meanwhile stays listed but no longer waits, and is passed over.
    QList<QPointer<PreviewVideoFrame>> m_startQueue;
    // Single-shot, zero interval: one slice of starts per turn of the event loop.
    QTimer* m_pStartTimer = nullptr;
};
