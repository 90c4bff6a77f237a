/*
 * Turns tour plans into TCruisePlan rows and back, passing each statement through the viewrows
 * helpers to the database thread. Inserts, renames and reads wait for their result; the delete
 * goes into the queue and returns at once. Plans read here carry no views: a plan's getViewsForID
 * loads those once its ID is set.
 */
#include "VNCruisePlanTable.h"

#include <QSqlQuery>
#include <QVariant>

#include "DataBaseWrap.h"
#include "VNCruisePlan.h"
#include "ViewRows.h"

VNCruisePlanTable::VNCruisePlanTable(QObject* parent) : QObject(parent) {}

bool VNCruisePlanTable::addCruisePlan(VNCruisePlan& plan)
{
    const qint64 id = viewrows::insertRow(QStringLiteral("INSERT INTO TCruisePlan(Name, bDefault) VALUES(?, ?)"),
                                          {plan.Name, plan.bDefault ? 1 : 0});
    if (id > 0) {
        plan.ID = id;
    }
    return id > 0;
}

bool VNCruisePlanTable::modCruisePlan(VNCruisePlan& plan)
{
    // Name is the one column written; bDefault keeps what the insert gave it.
    return viewrows::runWaiting(QStringLiteral("UPDATE TCruisePlan SET Name = ? WHERE ID = ?"), {plan.Name, plan.ID},
                                sqlCallback());
}

void VNCruisePlanTable::delCruisePlan(qint64 id)
{
    viewrows::runQueued(QStringLiteral("DELETE FROM TCruisePlan WHERE ID = ?"), {id});
}

void VNCruisePlanTable::getCruisePlans(QList<VNCruisePlan*>& plans)
{
    // The callback runs on the database thread: it reads plain values there and the plans
    // are made on this thread afterwards.
    struct Row
    {
        qint64 id;
        QString name;
        bool isDefault;
    };
    // Filled by the callback through a reference, which holds because runWaiting returns after the
    // statement is done.
    QList<Row> rows;
    const bool ok = viewrows::runWaiting(QStringLiteral("SELECT ID, Name, bDefault FROM TCruisePlan ORDER BY ID"), {},
                                         [&rows](QSqlQuery* query, bool success) {
                                             if (query == nullptr || !success) {
                                                 return;
                                             }
                                             while (query->next()) {
                                                 rows.append({query->value(0).toLongLong(), query->value(1).toString(),
                                                              query->value(2).toBool()});
                                             }
                                         });
    if (!ok) {
        return;
    }
    // A QObject belongs to the thread that creates it, hence this second pass over the rows.
    for (const Row& row : qAsConst(rows)) {
        auto* plan = new VNCruisePlan(nullptr);
        plan->ID = row.id;
        plan->Name = row.name;
        plan->bDefault = row.isDefault;
        plans.append(plan);
    }
}
