#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "vnChannelData.h"

class QEvent;
class QTimer;
class devBase;
class Ui_VNFacePlaybackWidget;

// A small player beside a face, attendance or visitor result. It shows the snapped picture of
// the event until Play, then the device's recording around the event over one remote playback
// session, with pause, single frame, sound and a full-screen request for the embedding page.
// Event mode plays the 300 s from the event time; attendance mode plays the span the caller
// sets and stops by itself after a short while.
class VNFacePlaybackWidget : public QWidget
{
    Q_OBJECT

public:
    // Length of one event playback, and how long a relayed session of one of our own P2P
    // devices may run.
    static constexpr int kEventSpanSeconds = 300;
    static constexpr int kRelayLimitMs = 300000;
    // Attendance playback stops this long after it starts.
    static constexpr int kAttendanceStopMs = 10000;

    explicit VNFacePlaybackWidget(QWidget* parent = nullptr);
    ~VNFacePlaybackWidget() override;

    // Event mode: shows the picture, keeps the channel and the event time; Play and Full
    // screen are enabled only with a channel. A null channel forgets the device.
    void setPlaybackParam(vnChannelData* channel, QDateTime eventTime, QByteArray picture);
    // Attendance mode when `attendance` is true; the span is m_beginTime to m_endTime.
    void setAttendancePlaybackParam(vnChannelData* channel, QDateTime time, bool attendance);

    // Sends one play-mode operation to the open session.
    void pause(QString operation);
    // Applies the current speed step; the device's result, or -1 without a device.
    int setSpeedOrder();
    // Opens the attendance-mode session.
    void isAttendancePlayback();
    void openSound();
    void closeSound();

    // For tests: the relay timer's interval and whether it runs; the attendance stop
    // timer's interval.
    void setRelayLimitMs(int ms);
    void setAttendanceStopMs(int ms);
    bool isRelayTimerActive() const;
    bool isPaused() const { return m_bPaused; }
    bool isSingleFrame() const { return m_bSingleFrame; }
    bool isSoundOn() const { return m_bSound; }
    int speedStep() const { return m_nSpeed; }
    void* session() const { return m_pSession; }

    // The span of the attendance mode, written by the pages before they call OnPlayBtnClick.
    QDateTime m_beginTime;
    QDateTime m_endTime;
    // A session is open.
    bool m_bPlaying = false;

signals:
    void OnFullScreenReq();

public slots:
    void OnPlayBtnClick();
    void OnPauseBtnClick();
    void OnStopBtnClick();
    void OnSingleBtnClick();
    void OnSoundBtnClick();
    void OnSlowBtnClick();
    void OnFastBtnClick();
    void stopPlayBackStream(qulonglong devId, int chno);

protected:
    void customEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Init();
    void CreateConnect();
    void onRelayLimit();
    void setChannel(vnChannelData* channel, QDateTime time);
    // Opens the device's remote playback of the channel over that span; the handle or null.
    void* startSession(const QDateTime& begin, const QDateTime& end);
    // Flips the sound of the open session; the device's refusal keeps the old state.
    void toggleSound();
    void showSoundIcon();
    void setPlayingButtons(bool playing);
    // Sends the current speed step; on refusal the step goes back to `previous`.
    void applySpeed(int previous);

    Ui_VNFacePlaybackWidget* m_pUi = nullptr;
    QTimer* m_pStopTimer = nullptr;
    QTimer* m_pRelayTimer = nullptr;
    void* m_pSession = nullptr;
    devBase* m_pDev = nullptr;
    QPointer<vnChannelData> m_pChannel;
    QDateTime m_eventTime;
    bool m_bAttendance = false;
    int m_nSpeed = 5;
    bool m_bPaused = false;
    bool m_bSingleFrame = false;
    bool m_bSound = false;
    int m_nRelayLimitMs = kRelayLimitMs;
};
