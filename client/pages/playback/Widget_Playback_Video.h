#pragma once

#include <QElapsedTimer>
#include <QFrame>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTime>

namespace Ui {
class Widget_Playback_Video;
}
class QDateTime;
class QDropEvent;
class QTimer;
class VnIndexObject;
class Widget_Playback_Controlbar;
class Widget_Playback_TimeCtrl;
class Widget_Video;
class devBase;
class vnChannelData;
class vnGroupData;

// One cell of the remote playback grid: a title bar (window name, play position, speed), the
// video area the media player draws into and the control bar's button strip. The window owns
// at most one remote playback session on its channel's device, opened through the device
// facade with the range the record search gave it; it polls the play position into its title
// and its timeline row, changes speed, direction and position on request, stops on the
// session's end reports and on the device's logout, and tells the page through signals.
//
// Everything runs on the GUI thread; session statuses arrive as events posted by the facade.
// The page, the control bar and the grid read and write the state members directly.
class Widget_Playback_Video : public QFrame
{
    Q_OBJECT

public:
    // Status events of remote playback sessions.
    static constexpr int kPlayStatusEvent = 1006;
    // Play position poll and the cap on playbacks through the maker's P2P relay.
    static constexpr int kPositionPollMs = 1000;
    static constexpr int kRelayLimitMs = 300000;
    // Speed steps: 1 to 9 with 5 normal; 10 marks single-frame stepping.
    static constexpr int kNormalSpeed = 5;
    static constexpr int kSingleFrameSpeed = 10;
    // Play states read by the page.
    enum PlayState { kStopped = 0, kChanged = 1, kNormal = 2 };

    Widget_Playback_Video(QWidget* parent, VnIndexObject* indexObject);
    ~Widget_Playback_Video() override;

    // Set-up and queries.
    void setWndIndex(int index);
    int getWndIndex() const { return m_nWndIndex; }
    void setTimeControl(Widget_Playback_TimeCtrl* timeCtrl) { m_pTimeCtrl = timeCtrl; }
    void setChannel(vnChannelData* channel);
    vnChannelData* getChannel() const { return m_pChannel; }
    void setStartRecoedInfo(QString begin, QString end, QString streamType, qulonglong recordType);
    void showVideoCtrlBar(bool on);
    QString StringToInt() const;
    bool isSelectWnd() const;
    void setSelected(bool on);
    void selected(bool on);
    void hideTitleBar();
    void closeWnd();

    // Playback.
    void play();
    void stop();
    void restorePlay();
    int normalPlay();
    void pause(QString type);
    int faster();
    int slower();
    void setVideoSpeed(uchar step);
    int single();
    int reverse();
    void changeVideoPlayTime(QTime time);

    // Sound.
    void openSound();
    void closeSound();
    void setVolume(int volume);

    // Local recording and pictures of what the window plays, named after the play position;
    // digital zoom of the video area (a drag shows that part, a click shows all).
    void capture();
    void record();
    void videoZoom();
    void zoomEvent(QEvent* event);
    // Fisheye mouse mode: the video area's mouse actions go to the player's dewarping.
    void openFisheyeMode();
    void setFisheyeModeRsp(int mode);
    void fisheyeEvent(QEvent* event);
    // Registered with the player: draws the zoom drag's rectangle on each frame.
    static void drawCallback(void* context, void* user);

    // The control bar showed (true) or hid its button strip of the given height.
    void controlBarEnter(bool shown, int stripHeight);

    Widget_Playback_Controlbar* getControlbar() const { return m_pControlbar; }
    // The drag format of a window dragged onto another and the source of a drop: the drag's
    // source object, or what a test sets in its place.
    static const char* const kWindowDragMimeType;
    using DropSourceFn = QObject* (*)(const QDropEvent*);
    static void setDropSourceFn(DropSourceFn fn);
    // Test seam: the relay cap of sessions started from now on.
    void setRelayLimitMs(int ms) { m_nRelayLimitMs = ms; }

    // State read and written by the page, the control bar, the grid and the fisheye dialog.
    qulonglong m_nRecType = 0;
    int m_nSpeed = kNormalSpeed;
    int m_nSlowSpeed = kNormalSpeed;
    int m_nFastSpeed = kNormalSpeed;
    int m_nReverseStep = 0;
    int m_nPlayState = kStopped;
    int m_nCtrlBarHeight = 30;
    bool m_bPress = false;
    bool m_bSyncPlay = false;
    bool m_bPlaying = false;
    bool m_bPause = false;
    bool m_bRecording = false;
    bool m_bZoom = false;
    bool m_bSoundOpen = false;
    bool m_bShowCtrlBar = false;
    bool m_bFisheyeMouse = false;
    bool m_bFisheyeWnd = false;
    bool m_bSingle = false;
    bool m_bStopped = false;
    bool m_bCtrlBarShown = false;
    bool m_bRestart = false;
    void* m_pHandle = nullptr;
    QRect m_zoomRect;
    QRect m_zoomView;
    QPoint m_pressPoint;
    QPoint m_lastPoint;
    QPoint m_dragStart;
    QString m_strEndTime;
    QString m_strBeginTime;
    QString m_strStreamType;
    QString m_strPicPath;
    QString m_strRecordPath;
    QString m_strLastTime;
    QString m_strFrameKind;
    devBase* m_pDev = nullptr;
    vnChannelData* m_pChannel = nullptr;
    Widget_Playback_TimeCtrl* m_pTimeCtrl = nullptr;

signals:
    void otherClientPbNow();
    void updatePbPlayState();
    void updateVideoSound(bool open);
    void updateVideoRecord(bool recording);
    void updateVideoSpeed(uint step);
    void updateFisheyeWidgetSpeed(uchar step);
    void mouseDoubleClickSignal();
    void searhRequest(vnChannelData* channel, QWidget* window);
    void changeFramPosition(Widget_Playback_Video* from, Widget_Playback_Video* to);
    void curIndexChanged(int index);
    void fisheyeModeFrameChanged();
    void openDragDev(vnGroupData* pgroup);

public slots:
    void setSyncPlaySpeed(QString text);
    void stopPlayBackStream(qulonglong devID, int chNo);
    // The channel's device lost its link: a playing window whose picture stands still stops
    // and says so; one whose stream still runs (a link that drops and comes back) plays on
    // and stops only if it stands still before the link is back.
    void deviceLinkLost(qulonglong devID);
    void SetTitelTime();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void customEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void onStatus(const QString& status);
    void watchLostLink();
    bool standingStill() const;
    void stopForLostDevice();
    void onRelayLimit();
    void startRelayLimit();
    int sendOperation(const QString& type);
    int setSpeedOrder();
    int setSpeedOrderEx(bool faster);
    int stepSpeed(bool faster);
    void reportSpeed(int step);
    void closeSoundOf(Widget_Playback_Video* window);
    void dropTreeNode(const QByteArray& payload);
    QDateTime shownPosition() const;
    void zoomRelease();
    void sendZoomView();

    char m_szTime[64] = {};
    int m_nWndIndex = -1;
    int m_nRelayLimitMs = kRelayLimitMs;
    VnIndexObject* m_pIndexObject = nullptr;
    Ui::Widget_Playback_Video* ui = nullptr;
    Widget_Video* m_pVideo = nullptr;
    Widget_Playback_Controlbar* m_pControlbar = nullptr;
    QTimer* m_pTimer = nullptr;
    QTimer* m_pRelayTimer = nullptr;
    // Since the title time last moved; and, after a lost link while it still moved, the
    // watch that stops the window once it stands still before the link is back.
    QElapsedTimer m_pictureMoved;
    QTimer* m_pLostLinkWatch = nullptr;
};
