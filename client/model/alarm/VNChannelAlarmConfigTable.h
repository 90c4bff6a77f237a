#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVector>

#include "vnDataBase.h"

class VNChannelAlarmConfig;
class vnChannelData;
class vnDataBase;

// Accessor of the table TChannelAlarmConfig: the alarm linkage of each channel and alarm
// kind. Loads and saves run on the database worker; rows it reads or adds reach the shared
// linkage map on the GUI thread.
class VNChannelAlarmConfigTable : public QObject
{
    Q_OBJECT
public:
    explicit VNChannelAlarmConfigTable(QObject* parent = nullptr);

    // The alarm kinds that a new channel gets a default row for, in this order.
    static constexpr int kDefaultAlarmTypes[] = {0, 1, 2, 8, 4};

    // Queues the load of every row; dbNotifySub reports the worker's result.
    void getAllChannelAlarmConfigs();
    // The add or save statement of a row; the text is also kept until the next build.
    SqlStatement getAddSql(VNChannelAlarmConfig* row);
    SqlStatement getModifySql(VNChannelAlarmConfig* row);
    // Queues the save of every modified row of the map in one transaction; dbNotifyMain
    // reports the result. The rows are read here, on the GUI thread, when the save is queued.
    void modifyChannelAlarmConfig();
    // What the last queued save writes: a copy of each modified row, in key order.
    const QVector<VNChannelAlarmConfig*>& pendingSave() const { return m_saving; }

    // On a connection of the database thread, inside the caller's job: five default rows
    // (every trigger off) per channel, by the channel's ID, each handed to the linkage map.
    // True when all were stored.
    static bool addAlarmConfig(vnDataBase* db, QList<vnChannelData*> channels);
    // The same for channel IDs copied by the caller.
    static bool addAlarmConfigForIds(vnDataBase* db, const QList<quint64>& channelIds);

    ~VNChannelAlarmConfigTable() override;

signals:
    // The save's result, from the database thread.
    void dbNotifyMain(bool ok);
    // The load's result, from the database thread.
    void dbNotifySub(bool ok);

private:
    void clearSaving();

    SqlStatement m_sql;
    QVector<VNChannelAlarmConfig*> m_saving;
};
