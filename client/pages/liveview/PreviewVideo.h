#pragma once

#include <QList>
#include <QMultiMap>
#include <QPointer>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTime>
#include <QWidget>

#include "DevParams.h"

class DeviceIteminfo;
class PreviewVideoFrame;
class QTimer;
class VNDevParamWrap;
class VNVideoScreen;
class VideoScreen;
class devBase;
class vnChannelData;
class vnItemData;
class vnTreeModel;

// The live video of one channel inside one cell of the live grid: it owns the surface the
// device facade's player draws into, opens and closes the channel's preview session, turns
// the session's status events into cell states, toasts and stops, and keeps the per-cell
// flags the frame, the grid and the control bars read. Constructed without a grid it also
// serves the e-map and alarm windows through the reduced map entry.
//
// Everything runs on the GUI thread; the facade's results arrive as posted events and the
// player calls the draw callback from its paint on the GUI thread. The frame, the grid and
// the control bars read the flags and handles below directly, so they are public.
class PreviewVideo : public QWidget
{
    Q_OBJECT
public:
    // Relay limit of a preview of a device reached through a relay server.
    static constexpr int kRelayLimitMs = 300000;
    static constexpr int kStatusEvent = 1003;
    static constexpr int kTalkDevEvent = 1013;
    static constexpr int kTalkChEvent = 1014;

    PreviewVideo(PreviewVideoFrame* frame, QWidget* parent);
    ~PreviewVideo() override;

    // Binds a channel for the live grid: device signals, video-loss signal and the map.
    void setPreviewChannel(vnChannelData* ch);
    // Binds a channel without signals and without the map; null is ignored.
    void setPreviewChannelForEMap(vnChannelData* ch);
    // Opens the preview session of the bound channel.
    void startPreview();
    // Opens a sub-stream session for the e-map and alarm windows.
    void startPreviewForMap();
    // Closes the session; pause keeps the channel bound (and in the map).
    void stopVideo(bool pause);
    // Sets the pause flag and closes the session keeping the channel.
    void pausePlayer();
    // Closes the session of the e-map variant.
    void StopForMap();
    // Writes the channel's preview status after a stop.
    void setChStateForStop(bool pause);
    // Switches the running session to main (0), sub (1) or mobile (2) stream; a bound cell
    // that does not play keeps the type for its next start.
    void setStreamType(int type);

    // Starts local recording of the session to a new file of the record folder, or stops
    // the one that runs; the outcome is a toast at the start and the record popup at the end.
    void record();
    // Starts talk with the device or the channel by the device's talk mode, or ends it.
    void openTalk();
    void Zoom();
    // Writes one picture of the session under the capture folder.
    void capture();
    // The operator's sound of the cell: on and audible, or off. Every one needs a preview.
    void openSound();
    void closeSound();
    void openOrCloseSound();
    void setSound(bool on);
    // Forgets the operator's sound choice without a device call (the session is going).
    void close_Volume();
    void setVolumeResp(int volume);
    // The session's volume, 0 without a preview.
    int getRemoteVolume();
    // The cover picture of a record file: its name without the suffix, then ".png". A name
    // without a suffix keeps the whole of it (a "." in a folder name is no suffix).
    static QString recordPictureName(const QString& file);
    void swtichDisplayScale(int index);
    void updatePreviewPic(int alarmType, int state);
    void drawAlarmPicForCh();
    void drawRecPicForCh();
    void drawDravoAlarmPicForCh();

    // The relay limit's interval (default kRelayLimitMs); tests shorten it.
    void setRelayLimitInterval(int ms);
    int relayLimitInterval() const { return m_relayLimitMs; }

    // Registered with the player: called on the GUI thread with the facade's session record,
    // whose second member is this cell.
    static void drawCallback(void* context, void* user);

    QRect m_rect;
    QRect m_RectLastZoom;
    QRect m_picRect;
    QPoint m_zoomStart;
    QPoint m_zoomEnd;
    QString m_recordFile;
    int m_nChNo = 0;
    int m_nVendorType = 4;
    int m_nStreamType = 0;
    QList<void*> m_picList;
    QList<void*> m_dravoPicList;
    void* m_pCurAlarmPic = nullptr;
    void* m_pSession = nullptr;
    void* m_pTalkSession = nullptr;
    devBase* m_pDev = nullptr;
    VideoScreen* m_pVideoWidget = nullptr;
    VNVideoScreen* m_pGrid = nullptr;
    PreviewVideoFrame* m_pFrame = nullptr;
    vnChannelData* m_pChannel = nullptr;
    DeviceIteminfo* m_pDevice = nullptr;
    unsigned char m_rgb[6] = {0, 0, 0, 0, 0, 0};
    QMultiMap<int, quint64> m_alarmMap;
    bool m_bRecord = false;
    bool m_bPause = false;
    bool m_bSound = false;
    bool m_bZoom = false;
    bool m_bPreview = false;
    bool m_bMousePress = false;
    bool m_bSoundOpen = false;
    bool m_bAlarmPic = false;
    bool m_bTalk = false;
    QTimer* m_pRelayTimer = nullptr;
    int m_nHddAlarm = 0;
    QTime m_lastRelease;
    bool m_bFirstFrame = false;
    QString m_lastPrevTime;

    // Main streams open in a login straight to one device.
    static int s_mainStreamNum;
    // Talks open in all cells.
    static int m_nOpenTalk;

signals:
    void videoStatusChanged();
    void ChNStalkStatusChanged();

public slots:
    void stopPreview();
    void stopStream(qulonglong devID, int chNo);
    void openSoundSwitchVideo();
    void closeSoundSwitchVideo();
    void videoLostForVideoScreen(bool bVlost);
    void hddAlaramSlot(int flag);
    void drawHddAlarmPic(int);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void customEvent(QEvent* event) override;

private slots:
    void relayLimitReached();
    // A node of the group tree is being destroyed: when it is this cell's channel, the cell
    // stops and unbinds without touching it.
    void treeNodeDestroyed(vnItemData* node);

private:
    void onDrawCallback();
    void enterVideoMode();
    // The surface's logo goes and its own fill stops before a session starts.
    void hideLogoForVideo();
    // The preview request of the bound channel, and the stream record that carries it (the
    // record points into json, which must outlive the start).
    QByteArray previewRequest(const QString& streamType, bool autoConnect) const;
    _Stream_Params_ streamParams(const QByteArray& json);
    void leaveVideoMode();
    // The request text of a stream type, with the main-stream limit and the mobile fallback
    // applied to m_nStreamType.
    QString streamTypeText();
    void endTalk();
    void startRecord();
    void stopRecord();
    void connectSoundRequest();
    void disconnectSoundRequest();
    // Follows the group tree's node destruction (once per model).
    void watchTree();

    // The channel whose videoState signal this cell listens to, and the device (and its
    // capability wrapper) whose logout and disk alarm it listens to. Guarded, so that a
    // channel or device deleted meanwhile is not touched when the cell rebinds.
    QPointer<vnChannelData> m_pConnectedChannel;
    QPointer<DeviceIteminfo> m_pConnectedDevice;
    QPointer<VNDevParamWrap> m_pConnectedWrap;
    QPointer<vnTreeModel> m_pWatchedTree;
    int m_relayLimitMs = kRelayLimitMs;
};
