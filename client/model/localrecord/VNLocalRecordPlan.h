#pragma once

#include <QObject>

// One local-record plan. Local-record schedules are not built yet, so no plan is ever
// loaded.
class VNLocalRecordPlan : public QObject
{
    Q_OBJECT
public:
    explicit VNLocalRecordPlan(QObject* parent = nullptr);
};
