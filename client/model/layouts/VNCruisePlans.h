#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

class VNCruisePlan;

// The tour plans the whole client shares, in ID order as loaded and then in the order they
// were added. The collection owns its plans (they are its children). Loaded once, when it is
// made: an empty table gets the default plan. GUI thread only.
class VNCruisePlans : public QObject
{
    Q_OBJECT
public:
    explicit VNCruisePlans(QObject* parent = nullptr);

    // Stores the plan and appends it (the collection takes it); false when it could not be
    // stored: nothing changes and the caller keeps the object.
    bool addPlan(VNCruisePlan* plan);
    // Stores the name the caller set on the plan. When that fails the plan gets its last
    // stored name back, nothing is signalled and the result is false.
    bool modPlan(VNCruisePlan* plan);
    // Queues the deletion of the plan's row and its views' rows, signals it, and drops every
    // plan of that ID from the list; their objects and views are deleted.
    void delPlan(qint64 id);

    QList<VNCruisePlan*> m_plans;

signals:
    // op 0: added (its name); 1: renamed (the new name); 2: deleted (empty name).
    void planOPReq(qlonglong id, QString name, int op);

private:
    // The name each plan last had in the table, put back when a rename cannot be stored.
    QHash<qint64, QString> m_storedNames;
};
