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
