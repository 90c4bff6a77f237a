/*
 * Keeps the list of tour plans in step with the database and tells listeners of changes. Additions
 * and renames are stored first, and the list, the stored names and planOPReq follow on success
 * alone; a deletion is queued and treated as done. m_storedNames mirrors the names in the table,
 * so a new path that stores or removes a plan must update it too.
 */
#include "VNCruisePlans.h"

#include "VNCruisePlan.h"
#include "VNCruisePlanTable.h"
#include "VNViewTable.h"
#include "XmlLanguage.h"

namespace {
constexpr int kTextPlan = 274;
}

VNCruisePlans::VNCruisePlans(QObject* parent) : QObject(parent)
{
    QList<VNCruisePlan*> loaded;
    VNCruisePlanTable().getCruisePlans(loaded);
    if (loaded.isEmpty()) {
        auto* plan = new VNCruisePlan(nullptr);
        plan->bDefault = true;
        plan->Name = LoadStringFromID(kTextPlan) + QStringLiteral("0");
        if (!addPlan(plan)) {
            delete plan;
        }
        return;
    }
    for (VNCruisePlan* row : qAsConst(loaded)) {
        auto* plan = new VNCruisePlan(*row);
        plan->setParent(this);
        // Called on the copy, since the loaded views become children of the plan they are loaded
        // into and would be deleted with row.
        plan->getViewsForID();
        m_plans.append(plan);
        m_storedNames.insert(plan->ID, plan->Name);
        delete row;
    }
}

bool VNCruisePlans::addPlan(VNCruisePlan* plan)
{
    if (plan == nullptr || !VNCruisePlanTable().addCruisePlan(*plan)) {
        return false;
    }
    plan->setParent(this);
    m_plans.append(plan);
    m_storedNames.insert(plan->ID, plan->Name);
    emit planOPReq(plan->ID, plan->Name, 0);
    return true;
}

bool VNCruisePlans::modPlan(VNCruisePlan* plan)
{
    if (plan == nullptr) {
        return false;
    }
    if (!VNCruisePlanTable().modCruisePlan(*plan)) {
        // The live box and the next start must not know a name the table does not hold.
        const auto stored = m_storedNames.constFind(plan->ID);
        if (stored != m_storedNames.constEnd()) {
            plan->Name = stored.value();
        }
        return false;
    }
    m_storedNames.insert(plan->ID, plan->Name);
    emit planOPReq(plan->ID, plan->Name, 1);
    return true;
}

void VNCruisePlans::delPlan(qint64 id)
{
    VNCruisePlanTable().delCruisePlan(id);
    VNViewTable().delViewEx(id);
    // Emitted while the plan object still exists, so directly connected receivers can still find
    // it in m_plans.
    emit planOPReq(id, QString(), 2);
    for (auto it = m_plans.begin(); it != m_plans.end();) {
        if ((*it)->ID == id) {
            delete *it;
            it = m_plans.erase(it);
        } else {
            ++it;
        }
    }
    m_storedNames.remove(id);
}
