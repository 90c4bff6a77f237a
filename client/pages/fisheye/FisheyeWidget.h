#pragma once

#include <QPointF>
#include <QPointer>

#include "VNFisheyeModeWidget.h"
#include "Widget_DialogBase.h"
#include "btnStatus_s.h"

class DeviceIteminfo;
class QTimer;
class devBase;
class vnChannelData;

namespace Ui {
class FisheyeWidget;
}

// The window in which the operator watches one fisheye channel live and dewarped. It runs its
// own preview of the channel into its video area from construction until stopPreview (or its
// end) and hands the device facade the combination the mode panel announces, the mouse
// gestures over the video and the PTZ panel's commands. The live cell that opens it keeps the
// panel's choice between two openings through getBtnStatus and setBtnStatus.
class FisheyeWidget : public Widget_DialogBase
{
    Q_OBJECT
public:
    // How long a preview of a device reached through a relay server may run.
    static constexpr int kRelayLimitMs = 300000;

    FisheyeWidget(vnChannelData* ch, QWidget* parent);
    ~FisheyeWidget() override;

    // Turns the sound off and ends the preview; a second stop does nothing.
    void stopPreview();
    // The checked button of the mounting list and of each page list, as indexes.
    void getBtnStatus(btnStatus_s& status);
    // Checks the saved buttons (the first of a list whose index is out of range) and clicks
    // the saved mounting, which announces the restored combination once.
    void setBtnStatus(btnStatus_s& status);

    // The relay limit (default kRelayLimitMs); a running limit starts again with it.
    void setRelayLimitInterval(int ms);

    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void setFisheyeModeRsp(FISHEYE_COMB_TYPE_E mode);
    void openOrCloseSound();
    void ptzNormalRes(int Type, bool flag, int Speed);

private:
    void startPreview();
    void Init();
    void relayLimitReached();
    // A press, release, double click, move or wheel over the video, as a mouse text.
    void sendMouseGesture(QEvent* event);
    void setSoundImage(const QString& name);
    // The facade while the preview runs on it: null once the preview is stopped or the device
    // has a different facade (a logout closes the sessions with the facade that ran them).
    devBase* runningFacade() const;

    Ui::FisheyeWidget* ui;
    QPointer<DeviceIteminfo> m_pDevice;
    devBase* m_pDev = nullptr;
    void* m_pHandle = nullptr;
    vnChannelData* m_pChannel = nullptr;
    bool m_bSound = false;
    // Pointer positions over the video, rounded to whole pixels.
    QPointF m_lastPos;
    QPointF m_pressPos;
    QTimer* m_pRelayTimer = nullptr;
};
