#pragma once

#include <QTimer>

#include "vnItemData.h"

class DeviceIteminfo;
class devBase;

// A channel node of the device tree: one channel of one device placed in a group (type 3),
// or a channel of the device view (type 6) or of the face-device tree (type 4). Besides its
// TGroupChannel row it carries the live state that pages read: preview status, online flag,
// record state and active alarms. A channel that goes offline or asleep while previewed asks
// its video windows to stop one second later, unless it comes back in between.
class vnChannelData : public vnItemData
{
    Q_OBJECT
public:
    // Preview status (m_nPreviewStatus).
    enum PreviewStatus {
        kPreviewOffline = 0,
        kPreviewOnline = 1,
        kPreviewPlaying = 2,
        kPreviewLostWhilePlaying = 3,
        kPreviewAlarm = 4,
        kPreviewAlarmPlaying = 5,
        kPreviewAsleep = 6,
    };
    // Events of syncStatusWithDevice; 0 to 2 are also the device's connection states.
    enum DeviceEvent { kEventOnline = 0, kEventLoggedOut = 1, kEventOffline = 2, kEventAsleep = 3 };
    static constexpr int kStopDelayMs = 1000;

    explicit vnChannelData(QObject* parent = nullptr);

    QIcon icon(int role) override;
    QColor color() override;
    QString itemName() override;
    bool compare(const QRegExp& rx, int mode) override;

    // In device-login mode the device-login device, else the device list's device with this
    // channel's device id; null when there is none.
    DeviceIteminfo* getDevice() const;
    QString getDeviceName() const;
    // Stops the day (kind 0), month (1) or both (2) record searches on the device and forgets
    // their handles; nothing for a null device.
    void stopRemoteRecordSearch(devBase* dev, quint64 kind);
    void setRecordDayID(void* id) { m_pRecordDayID = id; }
    void setRecordMonID(void* id) { m_pRecordMonID = id; }
    // Adds an active alarm type, or removes its first occurrence.
    void updateAlarmList(int alarmType, bool add);
    // Copy for the local playback page's own tree.
    void setLocalPbChannelData(vnItemData* channel);

    // Preview status as the live view sets it; update refreshes the channel's tree row.
    void setPreviewStatus(int status, bool update);
    // Preview-status transition for a device event (DeviceEvent).
    void syncStatusWithDevice(int event);
    // Online flag and record state: online only for event 0, record state 0 unless online.
    void synChnAndRecordStatus(int event, int recordState);

    QIcon m_icon;
    QTimer m_alarmTimer;
    int m_nPreviewStatus = kPreviewOffline;
    quint64 m_nGroupID = 0;
    quint64 m_nDeviceID = 0;
    quint64 m_nChannelNo = 0;
    quint64 m_nStreamType = 0;
    void* m_pRecordMonID = nullptr;
    void* m_pRecordDayID = nullptr;
    bool m_bOnline = false;
    bool m_bOnEmap = false;
    bool m_bFaceFlag = false;
    int m_nRecordState = 0;
    QList<int> m_alarmList;
    int m_nLocalRecState = 0;
    bool m_bLocalRecording = false;
    // Local recording: the row's check box in the recording channel table (0 or 2) and
    // whether the operator has started the channel's recording. The strategy is
    // m_nLocalRecordStrategy. Guarded by LocalRecOperatModel::m_mutex off the GUI thread.
    int m_localRecCheckState = 0;
    bool m_localRecStarted = false;
    int m_nBallType = 0;

signals:
    void updateListItemIcon(int chNo);
    // true: stop the preview of this channel; false: start it again.
    void videoState(bool lost);

private slots:
    void onStopDelayElapsed();

private:
    int iconState(int role) const;
};
