#pragma once

#include <QObject>

// The alarm linkage of the channels. Alarm linkage is not built yet: the store reads
// nothing and links nothing.
class vnChannelAlarm : public QObject
{
    Q_OBJECT
public:
    explicit vnChannelAlarm(QObject* parent = nullptr);

    // Loads the channels' alarm linkage into the store.
    void readAlarmConfig();
};
