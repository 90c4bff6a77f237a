#pragma once

#include <QMap>
#include <QObject>
#include <QPair>

#include "AlarmCache.h"

class VNChannelAlarmConfig;
class VNChannelAlarmConfigTable;

// Channel ID, then alarm kind.
using ChannelAlarmKey = QPair<quint64, int>;

// The alarm linkage store: one map of linkage rows for the whole process, filled at start
// and with default rows of new channels, read by the alarm list on every alarm and edited
// and saved by the linkage page. Every store object shares the map; the map belongs to the
// GUI thread.
class vnChannelAlarm : public QObject
{
    Q_OBJECT
public:
    explicit vnChannelAlarm(QObject* parent = nullptr);
    ~vnChannelAlarm() override;

    // Queues the load of every stored row into the map.
    void readAlarmConfig();
    // Queues the save of the modified rows; getDBnotify follows with the result. A save of an
    // incomplete change (some rows it needed were missing) writes what it has and reports
    // failure, toast 721, even when every statement succeeded.
    void saveAlarmConfig(bool complete = true);
    // Hands a row to the map (on this object's thread).
    void addAlarmConfigs(VNChannelAlarmConfig* row);
    // Hands a row made on any thread to the map on the GUI thread; the map takes ownership.
    static void handOver(VNChannelAlarmConfig* row);

    // The row of a channel and kind, or null.
    static VNChannelAlarmConfig* findRow(quint64 channelId, int alarmType);
    // Deletes every row (tests and exit).
    static void clearRows();

    static QMap<ChannelAlarmKey, VNChannelAlarmConfig*> m_alarmChs;

signals:
    void StopWaitreq();
    void addChnConfig(VNChannelAlarmConfig* ch);

public slots:
    // The save's result: toast 720 and the written rows stored and no longer modified, or
    // toast 721 and the written rows back at their stored settings (the save stores all or
    // none). A row edited after the save was queued stays modified. StopWaitreq follows.
    void getDBnotify(bool b);
    void getSubDBnotify(bool b);
    // Puts the row into the map; a row already under its key is deleted.
    void addChnConfigRes(VNChannelAlarmConfig* ch);

private:
    VNChannelAlarmConfigTable* m_pTable = nullptr;
    bool m_bSavingIncomplete = false;
};
