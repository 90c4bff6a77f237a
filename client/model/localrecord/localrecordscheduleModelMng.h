#pragma once

#include <QList>
#include <QObject>

class VNLocalRecordPlan;

// The local-record strategies and their plans. The schedule pages are not built yet: the
// manager takes part in the start-up's loads, but loads no plans.
class localrecordscheduleModelMng : public QObject
{
    Q_OBJECT
public:
    explicit localrecordscheduleModelMng(QObject* parent = nullptr);

    // Queues the load of the plans on the database worker; reports to receiver once it is
    // over (1045, operation 3).
    void init(QObject* receiver);

    // The loaded plans; owned by the manager.
    QList<VNLocalRecordPlan*> m_plans;
};
