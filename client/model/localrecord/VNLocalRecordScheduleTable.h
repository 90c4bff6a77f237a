#pragma once

#include <QList>
#include <QMap>
#include <QObject>

class VNLocalRecordPlan;
class vnChannelData;

// TLocalRecordSchedule through the database worker; every value is bound.
class VNLocalRecordScheduleTable : public QObject
{
    Q_OBJECT
public:
    explicit VNLocalRecordScheduleTable(QObject* parent = nullptr);

    // Waits; new plans the caller owns; empty on failure.
    QList<VNLocalRecordPlan*> getLocalRecordSchedules(quint64 strategyId);
    // Queued: appends one plan per row to list, then posts 1045/3 with the outcome to receiver.
    void getAllLocalRecordSchedules(QList<VNLocalRecordPlan*>& list, QObject* receiver);
    bool delAllLocalRecordSchedules();
    // Queued, one transaction; true at once.
    bool delPartLocalRecodSchedules(QList<quint64> channelIds);
    // Queued; dbSaveNotify(0, ok) on the database thread when all inserts have run.
    void saveLocalRecordSchedule(QMap<quint64, vnChannelData*> channels);
    // Waits; writes IsChecked and IsStart of every channel in one transaction.
    void modifyLocalRecordSchedule(QMap<quint64, vnChannelData*> channels);

signals:
    void dbSaveNotify(int type, bool ok);
};
