#pragma once

#include "VNAlarmLog.h"
#include "vnDataBase.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class DeviceIteminfo;
class VNUser;
class vnChannelData;
class vnGroupData;

// The one way the client records a log entry: it fills a record from the object concerned,
// the current user and the clock and hands it to the table of its kind. Operation and system
// entries join the database worker's once-a-second batch; nothing is recorded while the
// operator is logged in straight to one device. It also answers the log page's questions:
// the log types of a kind and a search, whose records arrive later in one QlogEvent.
// GUI thread only (it reads the current user and the device tree), but queueOperation.
class VNLog : public QObject
{
    Q_OBJECT
public:
    // The process's facade; null once it has been destroyed at exit.
    static VNLog* instance();

    // Alarm entries. The callers skip them under a device login.
    // The statement of a channel's alarm of an alarm-handling kind, not run; an empty
    // statement for a kind without a log subtype.
    static SqlStatement chAlarm(int alarmType, vnChannelData* channel, QDateTime time);
    // The statement of a device's alarm at the given level, not run.
    static SqlStatement devAlarm(DeviceIteminfo* device, int subtype, int level, QDateTime time, int content);
    // Queues a device's own alarm (a disk alarm, a JSON alarm) with its text.
    static void addAlarmLog_dev(DeviceIteminfo* device, VNAlarmLog::AlarmSubType subtype, QDateTime time,
                                QString text);

    // Operation entries of the current user. A null object records nothing.
    static void AddDeviceOperation(DeviceIteminfo* device);
    static void ModifyDeviceOperation(DeviceIteminfo* device);
    static void DelDeviceOperation(DeviceIteminfo* device);
    static void SetDeviceParameter(DeviceIteminfo* device);
    static void AddGroupOperation(vnGroupData* group);
    static void ModifyGroupOperation(vnGroupData* group);
    static void DelGroupOperation(vnGroupData* group);
    static void AddGroupChannelOperation(vnChannelData* channel);
    static void ModifyGroupChannelOperation(vnChannelData* channel);
    static void DelGroupChannelOperation(vnChannelData* channel);
    static void StartNetworkPreviewOperation(vnChannelData* channel);
    static void StopNetworkPreviewOperation(vnChannelData* channel);
    static void PtzCtr(vnChannelData* channel);
    // The PTZ entry PtzCtr would record now, not run: an empty statement when nothing is
    // recorded. queueOperation records it later from any thread.
    static SqlStatement ptzCtrStatement(vnChannelData* channel);
    static void queueOperation(const SqlStatement& statement);
    static void SetCameraParameter(vnChannelData* channel);
    static void StartRemotePlaybackOperation(vnChannelData* channel);
    static void StopRemotePlaybackOperation(vnChannelData* channel);
    static void StartLocalPlaybackOperation(vnChannelData* channel);
    static void StopLocalPlaybackOperation(vnChannelData* channel);

    // System entries of the current user.
    static void UserLogin();
    static void UserLogoff();
    static void Lock();
    static void Unlock();
    static void LogSearchOperation();
    static void LogBackupOperation();
    static void AddUserAccountOperation(QString userName);
    static void ModifyUserAccountOperation(QString userName);
    static void DelUserAccountOperation(QString userName);

    // The display texts of the log types of a kind (0 alarm, 1 operation, 2 system) in offer
    // order; empty for any other kind.
    static QStringList getLogSubTypeList(int kind);
    // Starts a search of one log kind for the log type at typeIndex of getLogSubTypeList(kind);
    // the records arrive later in one QlogEvent posted to receiver, unless receiver is gone
    // by then. Without an account filter the current user's rule applies, so a search with
    // neither is refused, as are an unknown kind, a type index outside the list and a null
    // receiver; false when refused.
    static bool getLogs(VNUser* user, QList<vnChannelData*> channels, int typeIndex, QDateTime start,
                        QDateTime end, int kind, QObject* receiver);

private:
    explicit VNLog(QObject* parent = nullptr);
};
