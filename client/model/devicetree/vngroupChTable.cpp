#include "vngroupChTable.h"

#include <QCoreApplication>

#include <atomic>

#include "QDataBaseEvent.h"
#include "VNEventTypes.h"
#include "vnChannelData.h"

namespace {
std::atomic<quint64> s_nextRowId{1};
}

vngroupChTable::vngroupChTable(QObject* parent) : QObject(parent) {}

void vngroupChTable::addChannels(QList<vnChannelData*> channels, QObject* receiver)
{
    for (vnChannelData* ch : channels) {
        if (ch) {
            ch->m_nID = s_nextRowId++;
        }
    }
    if (receiver) {
        QCoreApplication::postEvent(receiver, new QDataBaseEvent(VNEvent::DbGroupChannel, kOpAdded, true, nullptr));
    }
}

void vngroupChTable::modChannels(QList<vnChannelData*> channels, QObject* receiver)
{
    Q_UNUSED(channels);
    if (receiver) {
        QCoreApplication::postEvent(receiver, new QDataBaseEvent(VNEvent::DbGroupChannel, kOpModified, true, nullptr));
    }
}
