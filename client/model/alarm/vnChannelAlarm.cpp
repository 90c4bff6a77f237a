#include "vnChannelAlarm.h"

vnChannelAlarm::vnChannelAlarm(QObject* parent) : QObject(parent)
{
}

void vnChannelAlarm::readAlarmConfig()
{
}
