#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QString>

#include <atomic>
#include <cstdint>

#include "VNPlay.h"
#include "Widget_DialogBase.h"

class PreviewColourTab;
class PreviewLightTab;
class PreviewOsdTab;
class QTimer;
class devBase;
class vnChannelData;
class Ui_PreviewVideoSetting;

// The channel image settings dialog content ("Video Settings"): a small live picture of one
// channel beside three tabs for the channel's OSD, colour and light settings. The live cell
// pauses its own preview, makes the dialog, calls setChannel, runs it modally in a frame and
// deletes it. The dialog runs its own sub-stream preview whose pictures come through a
// picture callback (from the cell's session while the device refuses that stream), dispatches every device answer to its tab, sends pending colour and
// light changes on a 300 ms tick and reports the outcome in its status label.
//
// The tabs are small classes it owns (PreviewOsdTab, PreviewColourTab, PreviewLightTab);
// the slots below are the form's connections and forward to them.
//
// GUI thread only, but for pictureCb, which runs on a player thread, reads and writes only
// the atomic s_oldtime and posts an event.
class PreviewVideoSetting : public Widget_DialogBase
{
    Q_OBJECT
public:
    static constexpr int kSaveTickMs = 300;
    static constexpr int kRedrawMs = 500;
    // A picture is posted only when more than this has passed since the last one posted.
    static constexpr int kPictureGapMs = 200;
    // The redraw step repaints only when no picture came for more than this.
    static constexpr int kSilentMs = 400;
    static constexpr int kRelayLimitMs = 300000;
    static constexpr int kPictureEvent = 1037;
    static constexpr int kQueryAnswerEvent = 1027;
    static constexpr int kSetAnswerEvent = 1028;

    explicit PreviewVideoSetting(QWidget* parent = nullptr);
    ~PreviewVideoSetting() override;

    // Binds the dialog to a channel and starts the queries and the preview. Once, before
    // the dialog is shown. A null device or channel disables the dialog (toast 166).
    void setChannel(devBase* dev, vnChannelData* channel);
    // The play session of the cell that opened the dialog, on the same device. While the
    // device refuses the dialog's own stream (a device that gives a channel one stream at a
    // time), the small picture shows what that session decodes. Before setChannel; null: none.
    void setCellSession(void* session) { m_cellSession = session; }
    void stopPreview();
    // Reports the sets' outcome once none is outstanding, and enables closing.
    void SetParamRes();
    // Shows a text in the status label at once.
    void setMessage(QString text);

    // The preview's picture callback; `user` is the facade's session record.
    static void pictureCb(const VNPlayPictureInfo* info, void* user);
    // The 200 ms picture gate: true (and the gate closed again) when a picture may be posted
    // at `nowMs` of the monotonic clock.
    static bool takePictureSlot(int64_t nowMs);
    // The monotonic clock the gate reads, in milliseconds.
    static int64_t monotonicMs();

    // The tabs' operations, as the dialog starts them.
    void getRgbInfo();
    void initRgbValue();
    void getLightInfo();
    void initLightInfo();
    void queryLiveInfo();

    // Timer intervals; tests shorten them. Defaults are the constants above.
    void setSaveInterval(int ms);
    void setRedrawInterval(int ms);
    void setSilentInterval(int ms) { m_silentMs = ms; }
    void setRelayLimitInterval(int ms);

    PreviewOsdTab* osdTab() const { return m_osd; }
    PreviewColourTab* colourTab() const { return m_colour; }
    PreviewLightTab* lightTab() const { return m_light; }
    int pendingSets() const { return m_pendingSets; }
    void* previewHandle() const { return m_previewHandle; }
    const QImage& lastImage() const { return m_lastImage; }
    // Whether the small picture comes from the cell's session.
    bool showsCellPictures() const { return m_fromCell; }

public slots:
    void SetColor();
    void SetBrightness();
    void SetContrast();
    void SetSaturation();
    void SetDefault();
    void SetLightComboxParams(int index);
    void setAllInfo();
    void setLiveInfo();
    void modifyDataFormat(int index);
    void modifyTimeFormat(int index);
    void modifyChannelName(QString Name);

protected:
    void customEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void InitWindows();
    void CreateConnection();
    void setControlWidgets(bool light, bool osd);
    void startPreview();
    void onPicture(QEvent* event);
    void onQueryAnswer(int command, const QByteArray& text);
    void onSetAnswer(int command, int result);
    void redrawPicture();
    // The picture the cell's session shows now, drawn as the small picture; false when it
    // gave none.
    bool drawCellPicture();
    static void cellPictureCb(uint8_t* data, uint32_t size, int32_t tag, void* user);
    // The dialog's own stream reported this status.
    void onPreviewStatus(const QString& status);
    void relayLimitReached();
    // When every query is in: the load message, then closing is enabled.
    void completionCheck();

    Ui_PreviewVideoSetting* m_ui = nullptr;
    PreviewOsdTab* m_osd = nullptr;
    PreviewColourTab* m_colour = nullptr;
    PreviewLightTab* m_light = nullptr;
    devBase* m_dev = nullptr;
    QPointer<vnChannelData> m_channel;
    bool m_isIPC = false;
    void* m_previewHandle = nullptr;
    void* m_cellSession = nullptr;
    // The device refused the dialog's own stream: the small picture comes from the cell's.
    bool m_fromCell = false;
    bool m_cellDrawn = false;  // set by cellPictureCb during a capture
    bool m_lightReady = true;
    bool m_rgbReady = true;
    bool m_osdReady = true;
    bool m_allSetOk = true;
    bool m_allQueryOk = true;
    int m_pendingSets = 0;
    QImage m_lastImage;
    // Since the last picture arrived (or the preview started); invalid before.
    QElapsedTimer m_lastPictureTime;
    int m_silentMs = kSilentMs;
    QTimer* m_saveTimer = nullptr;
    QTimer* m_redrawTimer = nullptr;
    QTimer* m_relayLimitTimer = nullptr;
    int m_relayLimitMs = kRelayLimitMs;

    // When the last picture event was posted, on the monotonic clock; one for all dialogs.
    static std::atomic<int64_t> s_oldtime;
};
