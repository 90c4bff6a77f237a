#pragma once

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QTimer>

#include "PlaybackRecordSearch.h"
#include "Widget_DialogBase.h"

class QFrame;
class QLabel;
class SSToolButton;
class VNFisheyeModeWidget;
class WaitingDialog;
class Widget_Playback_TimeCtrl;
class Widget_Playback_Video;
struct _WndInfo;
class vnChannelData;

// One channel's recording played in one window with its own control bar and timeline. Mode 0
// plays a playback window's recording dewarped, with the fisheye mode panel; any other mode
// plays the recordings around an event time (event playback) and says once whether it found
// any. GUI thread only; search answers arrive as custom events.
class Widget_Playback_Fisheye : public Widget_DialogBase
{
    Q_OBJECT
public:
    static constexpr int kSearchTimeoutMs = 90000;
    static constexpr int kAnswerEvent = 1004;
    // Event playback searches this many seconds either side of the event.
    static constexpr int kEventSpanSecs = 300;

    Widget_Playback_Fisheye(QWidget* parent, long long mode);
    ~Widget_Playback_Fisheye() override;

    // Fisheye playback: the playback window's channel, timeline entry and start values.
    void SetPBChannel(vnChannelData* channel, int windowIndex);
    void SetRecordFile(_WndInfo* entry);
    void setStartRecoedInfo(QString begin, QString end, QString streamType, unsigned int recordType);

    // Event playback.
    void searchRecFile(vnChannelData* channel, int windowIndex, QDateTime centre);
    void SetDisableLayout();

    void setPlayOrPauseState(unsigned char playing);
    void updateSpeed(unsigned int step);
    bool compareTheRecFileTime(RecordDetailRsp* file) { return m_search.compareTheRecFileTime(file); }
    static QColor getRecordFileFillColor(int recordType);

    Widget_Playback_Video* video() const { return m_pVideo; }
    Widget_Playback_TimeCtrl* timeline() const { return m_pTimeCtrl; }
    VNFisheyeModeWidget* modePanel() const { return m_pModePanel; }
    SSToolButton* button(const char* name) const;

signals:
    void restoreRequest();
    void getRecSuccess(bool found);

public slots:
    void openFisheye();
    void playOrPause();
    void StartWaitForDialg() {}
    void StopWaitForDialg();
    void searchTimeOut() { StopWaitForDialg(); }

protected:
    void customEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildForm();
    void initWindow();
    void createConnections();
    SSToolButton* addButton(QLayout* layout, const char* name, const char* picture, int tooltip);
    void setLook(SSToolButton* button, const QString& picture, int style = 6);
    void soundToggle();
    void recordToggle();
    void fisheyeButton();
    void searchEnded();

    long long m_nMode = 0;
    QWidget* m_pLeft = nullptr;
    QWidget* m_pPtz = nullptr;
    QFrame* m_pControlBar = nullptr;
    QLabel* m_pSpeed = nullptr;
    VNFisheyeModeWidget* m_pModePanel = nullptr;
    Widget_Playback_Video* m_pVideo = nullptr;
    Widget_Playback_TimeCtrl* m_pTimeCtrl = nullptr;
    QTimer m_searchTimer;
    QDateTime m_centre;
    PlaybackRecordSearch m_search;
    QPointer<WaitingDialog> m_pWaitDialog;
    vnChannelData* m_pChannel = nullptr;
    int m_nFisheyeComb = 0;
    bool m_bAnswered = false;
};
