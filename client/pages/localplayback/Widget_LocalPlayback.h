#pragma once

#include <QDateTime>
#include <QFrame>
#include <QList>
#include <QMap>
#include <QModelIndex>
#include <QString>
#include <QTime>

#include "LocalPlaybackRecordSearch.h"
#include "LocalPlaybackSyncGroup.h"
#include "VNPageHooks.h"
#include "VnLocalIndexObject.h"

class VNLocalPlayBackModelDelege;
class VNVideoScreenLayoutManager;
class VNVideoScreenLayoutMenu;
class VnCalendar;
class VnTreeView;
class Widget_LocalPlayback_Controlbar;
class Widget_LocalPlayback_Fisheye;
class Widget_LocalPlayback_TimeCtrl;
class Widget_LocalPlayback_Video;
class Widget_LocalPlayback_Videos;
class Widget_Playback_PlayControl;
class vnChannelData;
class vnTreeModelProxy;

namespace Ui {
class Widget_LocalPlayback;
}

// The main window's page for playing the recordings the client wrote itself: the channel
// tree whose local playback checks choose the channels, the calendar that marks the days with
// recordings, the grid of play windows with its 24-hour timeline, the play controls of the
// selected window, and synchronised play of every window with files under one session of the
// device facade. Searches go to the local record index on the database thread and answer as
// custom events; the synchronised session reports through a plain callback on a player thread
// that only raises a queued signal. GUI thread only.
class Widget_LocalPlayback : public QFrame, VnLocalIndexObject, public VNPageHooks
{
    Q_OBJECT

public:
    static constexpr int kPosTickMs = 1000;
    static constexpr int kMonthAnswerEvent = 1047;
    static constexpr int kDayAnswerEvent = 1046;

    explicit Widget_LocalPlayback(QWidget* parent);
    ~Widget_LocalPlayback() override;

    // Page hooks of the main window: a tab change stops playback, closing stops everything.
    void openOrCloseSoundForPageChange(bool hide) override { openOrCloseVideoForPageChange(hide); }
    void stopAllForClose() override { stopAllPlayBack(true); }

    void stopAllPlayBack(bool reset);
    void openOrCloseVideoForPageChange(bool change);
    void SetScreenLayout(int n);
    void setControlBtnEnable(bool enable);
    void pauseVideo(QString operation);
    int setSyncSpeedOrder(bool faster);
    void updateSpeedIcon(uchar code);
    void setRecordFlags(quint64 bits);
    void localPbMonthSearchRespone(vnChannelData* channel, bool checked);
    void searchFileByDay();
    void stopSearchFileByDay();
    void displayNoPermissionChInfo();
    void dragSearhRespone(vnChannelData* channel, int index);
    Widget_LocalPlayback_Video* getPlaybackWndByIndex(int index) const;
    bool isVideoPlaying() const;
    void syncPlayBackGroupTree(Widget_LocalPlayback_Video* window);
    void setSoundForPlay(Widget_LocalPlayback_Video* window = nullptr);
    void StartWaitForDialg();
    // The synchronised session's report; player thread.
    static void callback(const char* text, void* user);
    // The start of a synchronised session; the SDK wrapper's unless a test sets its own (null
    // restores it).
    using SyncStartFn = LocalPlaybackSyncGroup::StartFn;
    static void setSyncStartFn(SyncStartFn start);

    // What tests and the main window read.
    const QList<Widget_LocalPlayback_Video*>& windows() const { return m_wndList; }
    Widget_LocalPlayback_Video* selectedWindow() const { return m_pSelectedWnd; }
    VnCalendar* calendar() const { return m_pCalendar; }
    VnTreeView* channelTree() const { return m_pTreeView; }
    Widget_LocalPlayback_TimeCtrl* timeline() const { return m_pTimeCtrl; }
    Widget_LocalPlayback_Videos* grid() const { return m_pVideos; }
    Widget_LocalPlayback_Fisheye* fisheyeView() const { return m_pFisheye; }
    Widget_Playback_PlayControl* speedBar() const { return m_pPlayControl; }
    VNVideoScreenLayoutMenu* layoutMenu() const { return m_pLayoutMenu; }
    int currentLayout() const { return m_nCurLayout; }
    uint playState() const { return m_nPlayState; }
    bool isSyncPlay() const { return m_bSyncPlay; }
    bool isFullScreen() const { return m_bFullScreen; }
    void* syncSession() const { return m_pSyncGroup->session(); }
    const QList<void*>& syncHandles() const { return m_pSyncGroup->members(); }
    int nextFasterStep() const { return m_pSyncGroup->step(true); }
    int nextSlowerStep() const { return m_pSyncGroup->step(false); }
    const QMap<quint64, quint64>& monthFlags() const { return m_pSearch->monthFlags(); }
    bool isWaiting() const { return m_pSearch->isWaiting(); }
    Ui::Widget_LocalPlayback* form() const { return ui; }

signals:
    void updateSyncSpeed(QString text);
    void resetTimeCtrlBarRequest();
    void mySignal();

public slots:
    void mySlot();
    void playVideo();
    void stopVideo();
    void playOrPause();
    void FullScreen();
    void fasterVideo();
    void slowerVideo();
    void playAllVideo();
    void stopAllVideo();
    void mouseDoubleRes();
    void showLayoutMenu();
    void updateSpeed(uchar code);
    void layoutMenuResponse(int n);
    void curIndexChangedRes(int index);
    void changePlayPos(QTime time, int index);
    void onBtnPlaySingleClicked();
    void onBtnPlayControlClicked();
    void syncCurrentPlaybackVideo(QModelIndex index);
    void normalPlayVideo();
    void onBtnSoundClicked();
    void setSoundResp(bool on);
    void setSoundButtonOff();
    void setVolumeResp(int volume);
    void setPlayOrPauseState(uchar playing, uint state);
    void playDragVideo(int index);
    void quitFisheyeMode();
    void onBtnFisheyeClicked();
    void setVideoWndSpeed(uchar code);

private slots:
    void onBtnSearchClicked();
    void searchCalendarRecFilesByMonth();

protected:
    void customEvent(QEvent* event) override;

private:
    void CreateWidget();
    void CreateLayout();
    void InitWindows();
    void CreateConnection();
    void setButtonLook(QWidget* button, const QString& picture, int tooltip = 0);
    void onModeClicked();
    // A faster (true) or slower step of the selected window, or of the group in synchronised
    // mode.
    void stepSpeed(bool faster);
    void startSyncPlay();
    void endSyncSession();
    void syncPositionTick(const QDateTime& at);
    void onGridPlayStateChange(bool playing);

    Ui::Widget_LocalPlayback* ui = nullptr;
    int m_nMaxWnd = 16;
    QList<Widget_LocalPlayback_Video*> m_wndList;
    int m_nCurLayout = -1;
    int m_nLastLayout = 0;
    uint m_nPlayState = 0;
    bool m_bSpeedRestart = false;
    bool m_bSyncPlay = false;
    bool m_bFullScreen = false;
    // The operator opened the volume widget; it shows again with the next play.
    bool m_bVolumeShown = false;
    // The synchronised session with its members, clock and speed steps.
    LocalPlaybackSyncGroup* m_pSyncGroup = nullptr;
    // The month, day and drop searches with their counts and waiting dialog.
    LocalPlaybackRecordSearch* m_pSearch = nullptr;
    Widget_LocalPlayback_Video* m_pFisheyeWnd = nullptr;

    VnTreeView* m_pTreeView = nullptr;
    vnTreeModelProxy* m_pTreeProxy = nullptr;
    VNLocalPlayBackModelDelege* m_pDelegate = nullptr;
    VnCalendar* m_pCalendar = nullptr;
    Widget_LocalPlayback_TimeCtrl* m_pTimeCtrl = nullptr;
    Widget_LocalPlayback_Videos* m_pVideos = nullptr;
    VNVideoScreenLayoutManager* m_pLayoutManager = nullptr;
    Widget_LocalPlayback_Controlbar* m_pControlbar = nullptr;
    Widget_Playback_PlayControl* m_pPlayControl = nullptr;
    Widget_LocalPlayback_Fisheye* m_pFisheye = nullptr;
    VNVideoScreenLayoutMenu* m_pLayoutMenu = nullptr;
};
