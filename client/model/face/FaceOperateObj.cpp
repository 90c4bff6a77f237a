#include "FaceOperateObj.h"

#include <QEvent>

FaceOperateObj::FaceOperateObj(QObject* parent) : QObject(parent) {}

void FaceOperateObj::ParseFaceAlarmData(const char* data, int len, DeviceIteminfo* dev)
{
    Q_UNUSED(data);
    Q_UNUSED(len);
    Q_UNUSED(dev);
}

void FaceOperateObj::getGroupInfo(DeviceIteminfo* dev)
{
    Q_UNUSED(dev);
}

void FaceOperateObj::customEvent(QEvent* event)
{
    QObject::customEvent(event);
}
