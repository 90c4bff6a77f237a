#include "VNChannelAlarmConfigTable.h"

VNChannelAlarmConfigTable::VNChannelAlarmConfigTable(QObject* parent) : QObject(parent) {}

void VNChannelAlarmConfigTable::addAlarmConfig(vnDataBase* connection, QList<vnChannelData*> channels)
{
    Q_UNUSED(connection);
    Q_UNUSED(channels);
}
