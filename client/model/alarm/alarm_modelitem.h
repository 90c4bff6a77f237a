#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include "AlarmCache.h"
#include "vnDataBase.h"

class DeviceIteminfo;
class QStandardItem;
class vnChannelData;

// One line of the live alarm list: the texts, time, state, linkage results and log
// statement of one cached alarm. A picture result may arrive on the picture worker through
// SendUpdataTab; it reaches RecUpdataTab on the object's own thread.
class alarm_modelitem : public QObject
{
    Q_OBJECT
public:
    alarm_modelitem(DeviceIteminfo* device, const AlarmCache& entry, QObject* parent = nullptr);

    // Fills the fields from the cached alarm; `valid` turns false when a channel alarm's
    // channel is unknown.
    void setAlarmInfo(DeviceIteminfo* device, const AlarmCache& entry);
    // The channel node of that device and channel number, or null: the device's own
    // channels under a device login, else the tree's.
    static vnChannelData* getChannel(DeviceIteminfo* device, qulonglong chNo);
    // The kind under which the row is filtered and linked.
    int alarmType() const;
    // The cells of the row: six, or four under a device login. The caller owns them.
    QList<QStandardItem*> toRowItems() const;

    QString devName;
    QString chName;
    QDateTime alarmTime;
    ALARM_TYPE type = ALARM_MOTION;
    QString text;
    bool valid = true;
    int state = 0;
    QString picPath;
    QString recPath;
    SqlStatement logSql;
    // Set by the list: the row's id for answers from the picture worker, and whether a
    // picture was asked for it (a row without one says so, not that it waits).
    quint64 id = 0;
    bool picRequested = false;
    bool picDone = false;
    bool recFailed = false;

signals:
    void SendUpdataTab(QString path);

public slots:
    // The picture result: an empty path when the capture failed.
    void RecUpdataTab(QString path);
};
