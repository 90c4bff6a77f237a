#include "VNChannelRightTable.h"

VNChannelRightTable::VNChannelRightTable(QObject* parent) : QObject(parent) {}

void VNChannelRightTable::InsertForAddChannels(QList<vnChannelData*> channels, vnDataBase* connection)
{
    Q_UNUSED(channels);
    Q_UNUSED(connection);
}
