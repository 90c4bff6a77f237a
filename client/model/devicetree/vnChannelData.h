#pragma once

#include "vnItemData.h"

class DeviceIteminfo;

// A channel node of the device tree: one channel of one device placed in a group.
class vnChannelData : public vnItemData
{
    Q_OBJECT
public:
    explicit vnChannelData(QObject* parent = nullptr);

    // In device-login mode the device-login device, else the device list's device with this
    // channel's device id; null when there is none.
    DeviceIteminfo* getDevice() const;
    // 0 connected, 1 device logged out, 2 not connected, 3 the device reports channel state 6.
    void syncStatusWithDevice(int state);
    // Whether recording is possible (state 0) and the record state (0 unless state is 0).
    void synChnAndRecordStatus(int state, int recordState);

    quint64 m_nGroupID = 0;
    quint64 m_nDeviceID = 0;
    quint64 m_nChannelNo = 0;
    quint64 m_nStreamType = 0;
    int m_nPreviewStatus = 0;
    bool m_bOnline = false;
    int m_nRecordState = 0;

signals:
    void videoStateChanged(int state);
};
