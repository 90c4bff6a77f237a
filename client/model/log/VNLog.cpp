#include "VNLog.h"

VNLog::VNLog(QObject* parent) : QObject(parent) {}

VNLog* VNLog::instance()
{
    static VNLog* s_log = new VNLog(nullptr);
    return s_log;
}

void VNLog::SetDeviceParameter(DeviceIteminfo* dev)
{
    Q_UNUSED(dev);
}

void VNLog::ModifyGroupChannelOperation(vnChannelData* ch)
{
    Q_UNUSED(ch);
}

void VNLog::Lock() {}

void VNLog::Unlock() {}

void VNLog::addAlarmLog_dev(DeviceIteminfo* dev, AlarmSubType subType, QDateTime time, QString text)
{
    Q_UNUSED(dev);
    Q_UNUSED(subType);
    Q_UNUSED(time);
    Q_UNUSED(text);
}

void VNLog::UserLogin() {}

void VNLog::UserLogoff() {}

void VNLog::DelUserAccountOperation(QString name)
{
    Q_UNUSED(name);
}

void VNLog::StartNetworkPreviewOperation(vnChannelData* ch)
{
    Q_UNUSED(ch);
}

void VNLog::StopNetworkPreviewOperation(vnChannelData* ch)
{
    Q_UNUSED(ch);
}

void VNLog::StartRemotePlaybackOperation(vnChannelData* ch)
{
    Q_UNUSED(ch);
}

void VNLog::StopRemotePlaybackOperation(vnChannelData* ch)
{
    Q_UNUSED(ch);
}

void VNLog::PtzCtr(vnChannelData* ch)
{
    Q_UNUSED(ch);
}

// The log tables are not built yet: the device and group entries record nothing.
void VNLog::AddDeviceOperation(DeviceIteminfo* dev)
{
    Q_UNUSED(dev);
}

void VNLog::ModifyDeviceOperation(DeviceIteminfo* dev)
{
    Q_UNUSED(dev);
}

void VNLog::DelDeviceOperation(DeviceIteminfo* dev)
{
    Q_UNUSED(dev);
}

void VNLog::AddGroupOperation(vnGroupData* group)
{
    Q_UNUSED(group);
}

void VNLog::ModifyGroupOperation(vnGroupData* group)
{
    Q_UNUSED(group);
}

void VNLog::DelGroupOperation(vnGroupData* group)
{
    Q_UNUSED(group);
}

void VNLog::AddGroupChannelOperation(vnChannelData* ch)
{
    Q_UNUSED(ch);
}

void VNLog::DelGroupChannelOperation(vnChannelData* ch)
{
    Q_UNUSED(ch);
}
