#pragma once

#include <QList>
#include <QObject>

class vnChannelData;
class vnDataBase;

// Accessor of the table TChannelAlarmConfig: the alarm linkage of each channel and alarm
// kind. Holds nothing between calls.
class VNChannelAlarmConfigTable : public QObject
{
    Q_OBJECT
public:
    explicit VNChannelAlarmConfigTable(QObject* parent = nullptr);

    // The alarm kinds that a new channel gets a default row for, in this order.
    static constexpr int kDefaultAlarmTypes[] = {0, 1, 2, 8, 4};

    // On a connection of the database thread, inside the caller's job: five default rows
    // (every trigger off) per channel, by the channel's ID. True when all were stored.
    static bool addAlarmConfig(vnDataBase* db, QList<vnChannelData*> channels);
    // The same for channel IDs copied by the caller.
    static bool addAlarmConfigForIds(vnDataBase* db, const QList<quint64>& channelIds);
};
