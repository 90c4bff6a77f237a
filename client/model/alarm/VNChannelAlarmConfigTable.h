#pragma once

#include <QList>
#include <QObject>

class vnChannelData;
class vnDataBase;

// Table object of the channels' alarm linkage rows.
class VNChannelAlarmConfigTable : public QObject
{
    Q_OBJECT
public:
    explicit VNChannelAlarmConfigTable(QObject* parent = nullptr);

    // Inserts the default linkage rows of the channels; runs on the database thread.
    void addAlarmConfig(vnDataBase* connection, QList<vnChannelData*> channels);
};
