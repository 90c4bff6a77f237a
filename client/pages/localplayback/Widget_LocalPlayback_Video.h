#pragma once

#include <QDateTime>
#include <QFrame>
#include <QList>
#include <QString>
#include <QTime>

#include <memory>

#include "vendor_dispatch.h"

namespace Ui {
class Widget_LocalPlayback_Video;
}
class QTimer;
class VNLocalRecordFileInfo;
class VNPlayMouseControl;
class VnLocalIndexObject;
class Widget_LocalPlayback_Controlbar;
class Widget_LocalPlayback_TimeCtrl;
class Widget_Video;
class repairRecFile;
class vnChannelData;

// One play window of the local playback page (and the video area of its fisheye window): it
// holds one channel's record files of one day, completes the times of unfinished files on the
// repair worker, draws the files into its timeline row and plays them all through one local
// play session of the device facade. While it plays it shows the play time once a second and
// moves its timeline pointer; it pauses, steps, changes speed, seeks, opens sound, records a
// clip, captures, zooms and passes the mouse to the fisheye dewarping. The page, the grid and
// the control bar read the state members directly.
//
// Everything runs on the GUI thread. The session's statuses arrive as events of type
// kPlayStatusEvent that name their session; the session's draw callback reaches the window
// only while the session is registered with the facade.
class Widget_LocalPlayback_Video : public QFrame
{
    Q_OBJECT

public:
    static constexpr int kPlayStatusEvent = 1036;
    static constexpr int kTitleTimeMs = 1000;
    static constexpr quint8 kNormalSpeed = 5;
    // Play states read by the page.
    enum PlayState { kStopped = 0, kChanged = 1, kNormal = 2 };

    // holder: the page's note of the selected window; none for the fisheye window's instance.
    Widget_LocalPlayback_Video(QWidget* parent, VnLocalIndexObject* holder);
    ~Widget_LocalPlayback_Video() override;

    // Set-up and queries.
    void setWndIndex(int index);
    int getWndIndex() const { return m_nWndIndex; }
    void setTimeControl(Widget_LocalPlayback_TimeCtrl* timeline) { m_pTimeCtrl = timeline; }
    void setCurChannel(vnChannelData* channel);
    vnChannelData* getChannel() const { return m_pChannel; }
    void setSearchTimeInterval(QDateTime begin, QDateTime end);
    int getRecFileCount() const { return m_nRecFileCount; }
    // The day's files; the page's day search appends to it. Not to be touched while a repair
    // pass runs (between resetTimeCtrlBarRespone and repairFileFinish).
    QList<VNLocalRecordFileInfo*>& recordFiles() { return m_lsRecFile; }
    void resetRecordFileLs();

    // Playback.
    void play(bool syncPlay);
    void stop();
    void stopOpert();
    void clearData();
    void pause(QString mode);
    int normalPlay();
    void single();
    void setVideoSpeed(quint8 code);
    int setSpeedOrder();
    int slower();
    int faster();
    int setSpeedOrderEx(bool faster);
    void changeVideoPlayTime(QTime time);
    bool isVaildSeekTime(QTime time) const;
    void SetTitelTime();

    // Sound, clips and pictures of what the window plays.
    void openSound();
    void closeSound();
    void setVolume(int volume);
    void record();
    void capture();

    // Zoom and fisheye mouse control of the video area.
    void zoom();
    bool isZoomMode() const;
    void zoomEvent(QEvent* event);
    void fisheyeEvent(QEvent* event);
    void drawRectForZoom();

    // Selection among the page's windows.
    void setSelected(bool sel);
    void selected(bool sel);
    // The control bar showed (true) or hid its bar of the given height.
    void controlBarEnter(bool shown, int barHeight);

    // Hand-over to and from the page's fisheye window.
    void openFisheyeMode();
    void restorePlay();
    void setFisheyeModeRecInfo(const QList<VNLocalRecordFileInfo*>& files);
    int setFisheyeModeRsp(vnFISHEYE_COMB_TYPE_E mode);

    // The time a "yyyy-MM-dd hh:mm:ss" text of the player names: its wall-clock fields taken
    // as UTC, as every time of local playback; invalid for any other text.
    static QDateTime playTimeOf(const QString& text);

    Widget_LocalPlayback_Controlbar* getControlbar() const { return m_pControlbar; }
    // The session, null while idle.
    void* session() const { return m_pHandle; }

    // State read and written by the page, the grid, the control bar and the fisheye window.
    int m_nVendorType = 0;
    quint8 m_nSpeed = kNormalSpeed;
    int m_nSlowSpeed = kNormalSpeed;
    int m_nFastSpeed = kNormalSpeed;
    int m_nPlayState = kStopped;
    int m_nCtrlBarHeight = 30;
    bool m_bRestartSpeedCycle = false;
    bool m_bSingle = false;
    bool m_bSyncPlay = false;
    bool m_bPlaying = false;
    bool m_bPause = false;
    bool m_bRecording = false;
    bool m_bSoundOpen = false;
    bool m_bFisheyeWnd = false;
    bool m_bFisheyeOpen = false;
    bool m_bDragPlay = false;
    bool m_bHasFiles = false;
    bool m_bCtrlBarShown = false;
    QString m_strShownTime;
    QString m_strLastSeek;
    QString m_strFisheyeOpenTime;
    QString m_strFrameKind;
    QString m_strRecordPath;
    QString m_strPicturePath;

signals:
    void curIndexChanged(int index);
    void updateVideoSound(bool open);
    void updateVideoSpeed(quint8 code);
    void mouseDoubleClickSignal();
    void updateVideoRecord(bool recording);
    void curWndPlayFileEnd();
    void doDragSearchPlay(int index);
    void dragSearhRequest(vnChannelData* channel, int index);
    void repairFileFinish();
    void fisheyeModeFrameChanged();

public slots:
    void resetTimeCtrlBarRespone();
    void repairToUISlot();
    void setSyncPlaySpeed(QString speed);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void customEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void onStatus(const QString& status);
    int sendPlayMode(const char* operation);
    int stepSpeed(bool faster);
    void closeSoundOf(Widget_LocalPlayback_Video* window);
    bool isSelectedWnd() const;
    bool stopRepair();
    void stopSideActions();
    void dropChannel(const QByteArray& payload);
    QDateTime shownWallClock() const;
    static void drawCallback(void* context, void* user);

    int m_nWndIndex = -1;
    int m_nRecFileCount = 0;
    vnChannelData* m_pChannel = nullptr;
    Widget_LocalPlayback_TimeCtrl* m_pTimeCtrl = nullptr;
    VnLocalIndexObject* m_pHolder = nullptr;
    QList<VNLocalRecordFileInfo*> m_lsRecFile;
    QDateTime m_searchBegin;
    QDateTime m_searchEnd;
    void* m_pHandle = nullptr;
    Ui::Widget_LocalPlayback_Video* ui = nullptr;
    Widget_Video* m_pVideo = nullptr;
    Widget_LocalPlayback_Controlbar* m_pControlbar = nullptr;
    QTimer* m_pTimer = nullptr;
    repairRecFile* m_pRepair = nullptr;
    bool m_bRepairing = false;
    std::unique_ptr<VNPlayMouseControl> m_mouse;
};
