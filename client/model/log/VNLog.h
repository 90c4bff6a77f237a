#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

class DeviceIteminfo;
class vnChannelData;
class vnGroupData;

// Sub-types of alarm log entries.
using AlarmSubType = int;

// The log facade that records alarm, operation and system entries.
class VNLog : public QObject
{
    Q_OBJECT
public:
    static constexpr AlarmSubType kDiskAlarm = 15;

    static VNLog* instance();
    // Operation entries of the current user: the device's parameters were opened for setting;
    // a group channel was renamed or given another icon.
    static void SetDeviceParameter(DeviceIteminfo* dev);
    static void ModifyGroupChannelOperation(vnChannelData* ch);
    // System entries of the current user: the client was locked; the lock screen was unlocked.
    static void Lock();
    static void Unlock();
    static void addAlarmLog_dev(DeviceIteminfo* dev, AlarmSubType subType, QDateTime time, QString text);
    // System entries of the current user: logged in, logged off; an account deleted.
    static void UserLogin();
    static void UserLogoff();
    static void DelUserAccountOperation(QString name);
    // Operation entries of the current user: a live preview of the channel started, stopped.
    static void StartNetworkPreviewOperation(vnChannelData* ch);
    static void StopNetworkPreviewOperation(vnChannelData* ch);
    // Operation entries of the current user: a remote playback of the channel started, stopped.
    static void StartRemotePlaybackOperation(vnChannelData* ch);
    static void StopRemotePlaybackOperation(vnChannelData* ch);
    // Operation entry of the current user: a PTZ control of the channel.
    static void PtzCtr(vnChannelData* ch);
    // Operation entries of the current user: a device added to, modified in or deleted from
    // the device list; a group added, modified or deleted (the group is never null); a channel
    // placed in or removed from a group (a null channel gives an entry without its details).
    // Nothing is recorded while the operator is logged in straight to one device.
    static void AddDeviceOperation(DeviceIteminfo* dev);
    static void ModifyDeviceOperation(DeviceIteminfo* dev);
    static void DelDeviceOperation(DeviceIteminfo* dev);
    static void AddGroupOperation(vnGroupData* group);
    static void ModifyGroupOperation(vnGroupData* group);
    static void DelGroupOperation(vnGroupData* group);
    static void AddGroupChannelOperation(vnChannelData* ch);
    static void DelGroupChannelOperation(vnChannelData* ch);

private:
    explicit VNLog(QObject* parent = nullptr);
};
