#pragma once

#include <QFrame>
#include <QList>
#include <QModelIndex>
#include <QPointer>
#include <QTime>
#include <QTimer>
#include <QVector>

#include "PlaybackRecordLists.h"
#include "PlaybackRecordSearch.h"
#include "VNPageHooks.h"
#include "VnIndexObject.h"

class QCheckBox;
class QEvent;
class QKeyEvent;
class QScrollArea;
class SSToolButton;
class VnCalendar;
class VNPicOperateObj;
class VNPicPlayBackWidget;
class QIntValidator;
class VNVideoScreenLayoutManager;
class VNVideoScreenLayoutMenu;
class VnTreeView;
class WaitingDialog;
class Widget_Playback_Controlbar;
class Widget_Playback_Fisheye;
class Widget_Playback_PlayControl;
class Widget_Playback_SearchConfig;
class Widget_Playback_TimeCtrl;
class Widget_Playback_Video;
class Widget_Playback_Videos;
class devBase;
class vnChannelData;
class vnGroupData;
class vnTreeModelProxy;

namespace Ui {
class Widget_Playback;
}

// The main window's page for playing recordings kept on devices: the channel pane (channel
// tree or a device's channel boxes, record-day calendar, search options, search button),
// the grid of playback windows with its control strip and 24-hour timeline, the screen
// layouts, the record search and the play control in normal and synchronised mode. Device
// work goes through the device facade; search answers and the synchronised session's status
// come back as custom events. GUI thread only.
class Widget_Playback : public QFrame, public VnIndexObject, public VNPageHooks
{
    Q_OBJECT
public:
    // Answer types of the device facade.
    static constexpr int kDayAnswerEvent = 1004;
    static constexpr int kMonthAnswerEvent = 1005;
    static constexpr int kSyncStatusEvent = 1006;
    static constexpr int kSearchTimeoutMs = 90000;
    static constexpr int kClockMs = 1000;

    explicit Widget_Playback(QWidget* parent);
    ~Widget_Playback() override;

    // Page hooks of the main window: a page switch stops playback; closing stops all.
    void openOrCloseSoundForPageChange(bool hide) override;
    void stopAllForClose() override { stopAllPlayBack(true); }

    // Screen layouts.
    void SetScreenLayout(int index);
    void setDragVideoLayout(int windowPosition);

    // Search.
    bool search(vnChannelData* channel, int wndIndex);
    bool compareTheRecFileTime(RecordDetailRsp* file) { return m_search.compareTheRecFileTime(file); }
    static QColor getRecordFileFillColor(quint64 type) { return PlaybackRecordSearch::getRecordFileFillColor(type); }
    void notifyForNoAuthority();
    vnChannelData* getDevLoginChannel(int n);
    QList<vnChannelData*> getDevLoginCkChannel();
    void StartWaitForDialg();
    void StopWaitForDialg();
    // The search time-out; tests shorten it.
    void setSearchTimeoutMs(int ms) { m_searchTimer.setInterval(ms); }

    // Play control. switchSyncMode runs when the options panel switches synchronised play.
    void switchSyncMode(bool sync);
    void setControlBtnEnable(bool enable);
    void setPlayOrPauseState(uchar playing, uint state);
    int setSyncSpeedOrder(bool faster);
    void updateSpeedIcon(uchar step);
    void setSoundButtonOff();
    void syncPlayBackGroupTree(Widget_Playback_Video* window);
    void stopAllPlayBack(bool clearRecords);
    long getCurVideoWndRecordFiles();

    // What tests and the control strip read.
    const QVector<Widget_Playback_Video*>& windows() const { return m_videoWnds; }
    Widget_Playback_Video* windowAt(quint64 address) const override;
    Widget_Playback_TimeCtrl* timeline() const { return m_pTimeCtrl; }
    Widget_Playback_Videos* grid() const { return m_pVideos; }
    Widget_Playback_Fisheye* fisheyePanel() const { return m_pFisheye; }
    VnCalendar* calendar() const { return m_pCalendar; }
    Widget_Playback_SearchConfig* searchConfig() const { return m_pSearchConfig; }
    PlaybackRecordSearch& searchState() { return m_search; }
    int currentLayout() const { return m_nCurLayout; }
    VNPicPlayBackWidget* picturePane() const { return m_pSearchPlayBackPic; }
    int picturePageCount() const { return m_nPicPageCount; }
    int currentPicturePage() const { return m_nCurPicPage; }
    int playState() const { return m_nPlayState; }
    bool isSyncPlay() const { return m_bSyncPlay; }
    void* syncSession() const { return m_pSyncHandle; }
    int nextFasterStep() const { return m_nSyncFastSpeed; }
    int nextSlowerStep() const { return m_nSyncSlowSpeed; }
    Ui::Widget_Playback* form() const { return ui; }

signals:
    void updateSyncSpeed(QString text);

public slots:
    // Search.
    void searchRecFilesByDay();
    void searchCalendarRecFilesByMonth();
    void searchRecFilesByMonth(vnChannelData* channel);
    void devChStateChange(QCheckBox* box);
    void searchTimeOut();

    // Layouts.
    void layout1Response() { SetScreenLayout(0); }
    void layoutMenuResponse(int index);
    void mouseDoubleRes();
    void changeFramPositionRsp(Widget_Playback_Video* moved, Widget_Playback_Video* target);
    void FullScreen();

    // Play control.
    void playOrPause();
    void playVideo();
    void pauseVideo(QString type = QStringLiteral("pause"));
    void normalPlayVideo();
    void fasterVideo();
    void slowerVideo();
    void setVideoWndSpeed(uchar step);
    void updateSpeed(uint step);
    void onBtnPlayControlClicked();
    void reverseVideo();
    void playAll();
    void stopAll();
    void changePlayPos(QTime time, int wndIndex);
    void setSoundResp(bool open);
    void setVolumeResp(int volume);
    void curIndexChangedRes(int index);
    void syncCurrentPlaybackVideo(QModelIndex index);
    void showLayoutMenu();
    void resetVideoClipRespone();
    void onBtnPlaySingleClicked();
    void openSearchConfig();

    // Stop, sound, fisheye and the trees' double clicks.
    void stopVideo();
    void onBtnSoundClicked();
    void onBtnFisheyeClicked();
    void onTreeViewDoubleClicked(QModelIndex index);
    void onImageDoubleClicked(QModelIndex index);

    // Opening dropped groups and channels into windows.
    void openDragDevResp(vnGroupData* group);
    void searchResponseByDrag(vnChannelData* channel, QWidget* target);
    void openCurDevChannels(const QList<vnChannelData*>& channels);

    void onBtnDownloadClicked();
    void onBtnClipVideoClicked();
    // Shows the time-slice download dialog for the clips; uses no page state.
    void downloadRecordByTime(QVector<VNDownload_Cut>& clips);
    // Shows the record-file download dialog for a window's channel and record list; uses no
    // page state.
    void downloadRecordByFile(Widget_Playback_Video* window, QList<_recfile_info_t>* files);
    // The channel of the first grid window with that index; null when none or no channel.
    vnChannelData* getVideoChannel(int wndIndex);
    // "0" for a window playing the main stream, "1" otherwise, empty without such a window.
    QString getChannelstream(int wndIndex);
    bool isClipSelecting() const { return m_bClip; }
    // Paged picture playback: 30 pictures a page.
    void OnPicPageBtnClick();
    void updatePicPageCountRsp(int total);
    void updatePlayBackPicForPageRsp();

protected:
    void customEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void InitWindows();
    void CreateLayout();
    void CreateConnection();
    void setButtonLook(SSToolButton* button, const QString& picture, int tooltip = 0);
    void fillGrid(int layoutIndex, int firstPosition);
    bool anyWindowPlaying() const;
    Widget_Playback_Video* windowShowing(vnChannelData* channel) const;
    QList<vnChannelData*> checkedChannels();
    devBase* facadeOf(vnChannelData* channel) const;
    bool sendMonthRequest(vnChannelData* channel);
    void dayAnswer(QEvent* event);
    void monthAnswer(QEvent* event);
    void syncStatus(QEvent* event);
    void stopPendingMonthSearches();
    void endSyncSession();
    void syncClockTick();
    void onWindowPlayStateChanged();
    void onGridPlayStateChange(bool play);
    void restoreFromFisheye();
    // One clip of the window; false when the span is empty or unreadable.
    bool makeClip(int wndIndex, vnChannelData* channel, int stream, VNDownload_Cut& clip);
    void leaveClipSelection();
    void initPicturePaging();
    void connectPicturePaging();
    void searchPictures();
    void requestPicturePage(int page);
    // Return or Enter in the page number box of the picture page; false when the key is
    // not the page's.
    bool pageNumberEntered(QKeyEvent* event);

    Ui::Widget_Playback* ui = nullptr;
    int m_nWndCount = 16;
    QVector<Widget_Playback_Video*> m_videoWnds;
    QVector<int> m_layoutWndCounts;
    VNVideoScreenLayoutManager* m_pLayoutManager = nullptr;
    VNVideoScreenLayoutMenu* m_pLayoutMenu = nullptr;
    int m_nCurLayout = -1;
    int m_nPrevLayout = 0;
    int m_nSelWndIndex = -1;
    Widget_Playback_Videos* m_pVideos = nullptr;
    Widget_Playback_TimeCtrl* m_pTimeCtrl = nullptr;
    Widget_Playback_Controlbar* m_pControlbar = nullptr;
    Widget_Playback_Fisheye* m_pFisheye = nullptr;
    Widget_Playback_PlayControl* m_pPlayControl = nullptr;
    Widget_Playback_SearchConfig* m_pSearchConfig = nullptr;
    bool m_bSearchConfigShown = false;
    VnTreeView* m_pTreeView = nullptr;
    vnTreeModelProxy* m_pTreeProxy = nullptr;
    VnCalendar* m_pCalendar = nullptr;
    VnTreeView* m_pPicTreeView = nullptr;
    vnTreeModelProxy* m_pPicTreeProxy = nullptr;
    VnCalendar* m_pPicCalendar = nullptr;
    QVector<QCheckBox*> m_chBoxes;
    QFrame* m_pChBoxFrame = nullptr;
    QScrollArea* m_pChBoxArea = nullptr;
    QTimer m_searchTimer;
    QTimer m_clockTimer;
    QPointer<WaitingDialog> m_pWaitDialog;
    VNPicOperateObj* m_pPicOperate = nullptr;
    VNPicPlayBackWidget* m_pSearchPlayBackPic = nullptr;
    QIntValidator* m_pPageValidator = nullptr;
    int m_nPicPageCount = 0;
    int m_nCurPicPage = 0;
    int m_nPlaybackMode = 0;
    bool m_bDevLogin = false;
    bool m_bCompactOptions = false;
    bool m_bFullScreen = false;
    bool m_bSyncPlay = false;
    bool m_bPicSearch = false;
    bool m_bVolumePanelOpen = false;

    // Search state.
    PlaybackRecordSearch m_search;
    int m_nSearchKind = 0;
    int m_nNextWndIndex = 0;

    // Play control state.
    int m_nPlayState = 0;
    bool m_bNormalSpeed = false;
    int m_nSyncFastSpeed = 6;
    int m_nSyncSlowSpeed = 4;
    devBase* m_pSyncDev = nullptr;
    void* m_pSyncHandle = nullptr;
    QList<void*> m_syncHandles;
    bool m_bClip = false;
};
