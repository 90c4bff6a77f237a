#pragma once

#include <QList>
#include <QMultiMap>
#include <QPointer>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTime>
#include <QWidget>

#include <functional>

#include "DevParams.h"
#include "btnStatus_s.h"

class DeviceIteminfo;
class PreviewVideoFrame;
class QCursor;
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
    // Binds a channel without the map; null is ignored. A map or alarm cell (one without a
    // frame) drops its session when the device logs out.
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
    // Paints the rubber band of a zoom drag now (the draw callback's first step).
    void drawRectForZoom();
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
    void swtichDisplayScale(int index);
    // Opens the fisheye window of the channel, modally, through the fisheye hook; the cell
    // pauses while it is open.
    void openFisheye();
    // Reads the channel's colour values from the device (blocking); zero when that fails.
    void queryRgbInfo();
    // Queries, then hands out the six colour values; returns the sharpness.
    uchar getRgbInfo(uchar& chroma, uchar& brightness, uchar& contrast, uchar& saturation, uchar& sharpness,
                     uchar& colourMode);
    void setRgbInfo(uchar chroma, uchar brightness, uchar contrast, uchar saturation, uchar sharpness, bool colourMode);
    // Opens the channel image settings dialog, modally; while it is open the cell stops
    // painting, and its stream, local recording and sound go on.
    void openLightAndRGBSetting();
    // Takes the colour values from the device's answer to the colour page; an answer that is
    // not a JSON object leaves them zero, a key of the wrong type leaves its value zero.
    void readRgbAnswer(const QByteArray& answer);
    void updatePreviewPic(int alarmType, int state);
    void drawAlarmPicForCh();
    void drawRecPicForCh();
    void drawDravoAlarmPicForCh();
    // One Dravo mark: slot 0 motion, 1 I/O, 2 PIR, 3 continuous, 4 disk; colour 1 green,
    // 2 red, 0 nothing.
    void drawPicRect(int slot, quint64 colour);
    // Record states of the channel that mean triggered (or normal) recording.
    static bool bRedMotion(int state);
    static bool bRedIo(int state);
    static bool bRedPir(int state);
    static bool bNormal(int state);

    // Runs the fisheye window of a channel for a cell: makes the window with the cell's
    // button states, pauses the cell, shows the window modally, then stops the window's
    // stream and reads its button states back. Installed by the application, which owns the
    // fisheye window; without a hook the cell opens no fisheye window.
    using FisheyeHook = std::function<void(PreviewVideo* cell, vnChannelData* ch, btnStatus_s& status)>;
    static void setFisheyeHook(FisheyeHook hook);
    // The clock of the zoom's double-release test (default: the wall clock); tests step it.
    using ZoomClock = std::function<QTime()>;
    void setZoomClock(ZoomClock clock);

    // The relay limit's interval (default kRelayLimitMs); tests shorten it.
    void setRelayLimitInterval(int ms);
    int relayLimitInterval() const { return m_relayLimitMs; }

    // Registered with the player: called on the GUI thread with the facade's session record,
    // whose second member is this cell.
    static void drawCallback(void* context, void* user);
    // Sets the application-wide cursor over the cells, changing the override cursor in place
    // rather than pushing another.
    static void setCellCursor(const QCursor& cursor);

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
    QMetaObject::Connection m_mapLogout;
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
    btnStatus_s m_btnStatus;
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
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private slots:
    void relayLimitReached();
    // A node of the group tree is being destroyed: when it is this cell's channel, the cell
    // stops and unbinds without touching it.
    void treeNodeDestroyed(vnItemData* node);

private:
    // Ends a frameless cell's session while the device's connection still exists: a logout
    // destroys it, and a later stop would reach the freed connection.
    void dropMapSession(int chNo);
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
    void connectSoundRequest();
    void disconnectSoundRequest();
    // Follows the group tree's node destruction (once per model).
    void watchTree();
    // Zoom drag on the video surface: the release ends a drag or, close after the last
    // release, resets the view to the whole picture. True when it has decided the filter's
    // answer (filterResult); false when the release goes on as a normal drag end.
    bool zoomRelease(bool& filterResult);
    // Sends m_RectLastZoom as fractions of the video surface.
    void sendViewArea();
    void sendWholeView();
    // Draws one picture of the session at a pixel rectangle of the cell.
    void drawPictureAt(void* picture, int left, int top, int right, int bottom);
    // Marks only make sense on a cell with an area: W and H divide.
    bool markable() const;
    // Codes of the raised alarms in the order they were raised; entries whose code has
    // since been cleared are skipped.
    QList<int> m_alarmRaised;
    ZoomClock m_zoomClock;

    // The channel whose videoState signal this cell listens to, and the device (and its
    // capability wrapper) whose logout and disk alarm it listens to. Guarded, so that a
    // channel or device deleted meanwhile is not touched when the cell rebinds.
    QPointer<vnChannelData> m_pConnectedChannel;
    QPointer<DeviceIteminfo> m_pConnectedDevice;
    QPointer<VNDevParamWrap> m_pConnectedWrap;
    QPointer<vnTreeModel> m_pWatchedTree;
    int m_relayLimitMs = kRelayLimitMs;
};
