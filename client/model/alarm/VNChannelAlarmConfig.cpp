#include "VNChannelAlarmConfig.h"

VNChannelAlarmConfig::VNChannelAlarmConfig(QObject* parent) : QObject(parent) {}

VNChannelAlarmConfig::VNChannelAlarmConfig(quint64 channelId, ALARM_TYPE type, QObject* parent)
    : QObject(parent), ChannelID(channelId), AlarmType(type)
{
}
