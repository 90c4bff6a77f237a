#pragma once

#include <QPointer>
#include <QWidget>

#include "btnStatus_s.h"

class vnChannelData;
class DeviceIteminfo;
class devBase;

// The content of a channel's fisheye window: it opens its own preview of the channel, on
// the stream type stored in the channel, into a surface of its own, and keeps the window's
// button states. The preview runs until stopPreview (or the widget's end).
class FisheyeWidget : public QWidget
{
    Q_OBJECT
public:
    FisheyeWidget(vnChannelData* ch, QWidget* parent);
    ~FisheyeWidget() override;

    void setBtnStatus(btnStatus_s& status);
    void getBtnStatus(btnStatus_s& status);
    // Stops the window's stream; a second stop does nothing.
    void stopPreview();

    void* session() const { return m_pSession; }

private:
    void startPreview(vnChannelData* ch);

    QWidget* m_pSurface = nullptr;
    btnStatus_s m_btnStatus;
    void* m_pSession = nullptr;
    // The facade the session belongs to: the device's own, which a logout may replace.
    QPointer<DeviceIteminfo> m_pDevice;
    devBase* m_pDev = nullptr;
};
