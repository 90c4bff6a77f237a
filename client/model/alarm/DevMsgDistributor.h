#pragma once

#include <QObject>

#include <functional>

#include "VNNet.h"

class DeviceIteminfo;
class devBase;
class vnChannelData;

// The alarm distributor: takes device alarms, maps them to the client's alarm kinds and
// hands them on to the alarm list, the live view and the log. This build accepts the calls
// of the device runtime; the cache and its worker come with the alarm handling.
class DevMsgDistributor : public QObject
{
    Q_OBJECT
public:
    explicit DevMsgDistributor(QObject* parent = nullptr);

    static DevMsgDistributor* getmsgDistributor();

    void distributeAlarm(DeviceIteminfo* dev, int type, qulonglong chNo, int state, DateTime time);
    // Marks the alarm on (state non-zero) or off in the alarm lists of the channel's nodes and
    // hands it at once to the live cells that show each node, through the cell hook.
    void updatePreviewDrawPic(DeviceIteminfo* dev, int type, qulonglong chNo, int state, DateTime time);
    // What shows a channel alarm on the live cells of a channel node; installed by the
    // application, which owns the live view. Without it only the nodes' lists change.
    using PreviewPicHook = std::function<void(vnChannelData* ch, int code, int state)>;
    static void setPreviewPicHook(PreviewPicHook hook);
    void distributeHDDAlarm(DeviceIteminfo* dev, int kind, int state, DateTime time);
    // Copies `len` bytes of the text; the caller's buffer is not kept.
    void insertJsonAlarmData(DeviceIteminfo* dev, const char* text, int len);
    void videoLossRsp(DeviceIteminfo* dev, int chNo, bool lost);
    // A device is being deleted: forgets every cached alarm of it (this build caches none).
    void removeAlarmDev(DeviceIteminfo* dev);

    // Stops the periodic alarm work; the alarm handling's cache timer runs until then.
    void StopTimer();
    bool isTimerStopped() const { return m_bTimerStopped; }
    // Switches alarm sounds, respectively alarm popups, on or off.
    void alarmSoundControl(bool on);
    void alarmPopupControl(bool on);
    bool isAlarmSoundOn() const { return m_bSoundOn; }
    bool isAlarmPopupOn() const { return m_bPopupOn; }

    // Switches the sound of a live session on (flag 1) or off (0). Sound is heard from one
    // cell at a time: switching one on first asks every cell whose sound is open to silence
    // it. Nothing is sent without a facade or a session.
    void openSound(devBase* dev, void* const& session, int flag);

signals:
    // Every live cell whose sound is open silences it (it stays on for the operator).
    void closeSoundRequest();

private:
    bool m_bTimerStopped = false;
    bool m_bSoundOn = true;
    bool m_bPopupOn = true;
};
