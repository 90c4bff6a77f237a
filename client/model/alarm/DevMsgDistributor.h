#pragma once

#include <QList>
#include <QMultiMap>
#include <QObject>

#include <functional>
#include <mutex>

#include "AlarmCache.h"
#include "VNNet.h"

class DeviceIteminfo;
class QTimer;
class devBase;
class vnChannelData;

// The one door through which device alarms enter alarm handling (GUI thread). Overlays and
// video loss reach the live cells at once; every alarm is cached per device and a 500 ms tick
// hands the cache to the alarm list and the tick's log statements to the alarm log in one
// batch. It also keeps the operator's alarm sound and popup switches.
class DevMsgDistributor : public QObject
{
    Q_OBJECT
public:
    static constexpr int kTickMs = 500;

    explicit DevMsgDistributor(QObject* parent = nullptr);
    ~DevMsgDistributor() override;

    // The application's distributor: the service locator's object, made here if asked first.
    static DevMsgDistributor* getmsgDistributor();

    // Caches a channel alarm of a device report code; unknown codes and video loss of a
    // digital channel are dropped. Video loss of an analogue channel shows on the cells first.
    void distributeAlarm(DeviceIteminfo* dev, int type, qulonglong chNo, int state, DateTime time);
    // Marks the alarm on (state non-zero) or off in the alarm lists of the channel's nodes and
    // hands it at once to the live cells that show each node, through the cell hook.
    void updatePreviewDrawPic(DeviceIteminfo* dev, int type, qulonglong chNo, int state, DateTime time);
    // What shows a channel alarm on the live cells of a channel node; installed by the
    // application, which owns the live view. Without it only the nodes' lists change.
    using PreviewPicHook = std::function<void(vnChannelData* ch, int code, int state)>;
    static void setPreviewPicHook(PreviewPicHook hook);
    // What shows or clears video loss on the live cells of (device ID, channel number);
    // installed by the application like the cell hook.
    using VideoLossHook = std::function<void(quint64 deviceId, int chNo, bool lost)>;
    static void setVideoLossHook(VideoLossHook hook);
    // Caches a disk alarm (code 213) under channel 0; other codes are dropped.
    void distributeHDDAlarm(DeviceIteminfo* dev, int kind, int state, DateTime time);
    // Caches a JSON alarm message: a copy of `len` bytes of the text; the caller's buffer is
    // not kept. A null text or a negative length caches nothing.
    void insertJsonAlarmData(DeviceIteminfo* dev, const char* text, int len);
    void videoLossRsp(DeviceIteminfo* dev, int chNo, bool lost);
    // A device is being deleted: forgets every cached alarm of it.
    void removeAlarmDev(DeviceIteminfo* dev);

    // The tick: hands each cached alarm to the alarm list, devices in the order they first
    // reported, each device's alarms newest first, then the statements to the alarm log.
    void processAlarmCache();

    // Stops the tick for the rest of the run; alarms still arriving stay cached.
    void StopTimer();
    bool isTimerStopped() const { return m_bTimerStopped; }
    // Tests shorten the tick; the timer keeps running.
    void setTickInterval(int ms);

    // Switches alarm sounds, respectively alarm popups, on or off.
    void alarmSoundControl(bool on);
    void alarmPopupControl(bool on);
    bool isAlarmSoundOn() const { return m_bSoundOn; }
    bool isAlarmPopupOn() const { return m_bPopupOn; }
    // True when the sound switch is on and an audio output existed when this was built.
    bool getAlarmSoundSwitch() const;

    // The cache, for inspection: devices in reporting order and the entries of one device,
    // newest first.
    const QList<DeviceIteminfo*>& cachedDevices() const { return m_alarmDevs; }
    QList<AlarmCache> cachedAlarms(DeviceIteminfo* dev) const { return m_alarmCache.values(dev); }

    // Switches the sound of a live session on (flag 1) or off (0). Sound is heard from one
    // cell at a time: switching one on first asks every cell whose sound is open to silence
    // it. Nothing is sent without a facade or a session.
    void openSound(devBase* dev, void* const& session, int flag);

signals:
    // Every live cell whose sound is open silences it (it stays on for the operator).
    void closeSoundRequest();

private:
    void cacheAlarm(DeviceIteminfo* dev, const AlarmCache& entry);
    // Toasts once per failing period when the database refuses log entries; connected with
    // the first alarm log write.
    void watchLogWrites();

    QTimer* m_pTimer = nullptr;
    bool m_bWatchingLog = false;
    QList<DeviceIteminfo*> m_alarmDevs;
    QMultiMap<DeviceIteminfo*, AlarmCache> m_alarmCache;
    bool m_bTimerStopped = false;
    bool m_bSoundOn = false;
    mutable std::once_flag m_audioOutputAsked;
    mutable bool m_bHasAudioOutput = false;
    bool m_bPopupOn = false;
};
