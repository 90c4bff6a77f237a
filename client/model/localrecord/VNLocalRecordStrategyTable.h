#pragma once

#include <QList>
#include <QObject>

class VNLocalRecordStrategy;

// TLocalRecordStrategy through the database worker; every value is bound.
class VNLocalRecordStrategyTable : public QObject
{
    Q_OBJECT
public:
    explicit VNLocalRecordStrategyTable(QObject* parent = nullptr);

    // Queued: appends one new strategy per row to list (which must outlive the load).
    void getAllStrategys(QList<VNLocalRecordStrategy*>& list);
    // Waits; sets strategy->ID from the new row; whether it is not 0.
    bool addRecordStrategy(VNLocalRecordStrategy* strategy);
    // Queued.
    void delRecordStrategy(quint64 id);
    // Waits; whether the update ran.
    bool modifyRecordStrategy(VNLocalRecordStrategy* strategy);
};
