#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

class DeviceIteminfo;
class vnChannelData;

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

private:
    explicit VNLog(QObject* parent = nullptr);
};
