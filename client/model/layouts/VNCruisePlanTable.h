#pragma once

#include <QList>
#include <QObject>

class VNCruisePlan;

// Reads and writes the tour plans' table (TCruisePlan) on the database thread. Stateless:
// make one wherever it is needed. Every call but the delete waits for its statement; the
// delete is queued. GUI thread only, never the database thread.
class VNCruisePlanTable : public QObject
{
    Q_OBJECT
public:
    explicit VNCruisePlanTable(QObject* parent = nullptr);

    // Stores a new row and gives the plan its ID; true when the plan then has one.
    bool addCruisePlan(VNCruisePlan& plan);
    // Stores the plan's name; true when the statement succeeded.
    bool modCruisePlan(VNCruisePlan& plan);
    // Queued; its outcome is not reported.
    void delCruisePlan(qint64 id);
    // Appends one new parentless plan per row in ID order, without views; the caller owns
    // them. Nothing is appended when the read fails.
    void getCruisePlans(QList<VNCruisePlan*>& plans);
};
