/*
 * Builds a tour plan and fills it from the database: each loaded view is copied, the copy becomes
 * the plan's child and gets its channels, and the loaded original is deleted.
 */
#include "VNCruisePlan.h"

#include "VNView.h"
#include "VNViewTable.h"

VNCruisePlan::VNCruisePlan(QObject* parent) : QObject(parent) {}

VNCruisePlan::VNCruisePlan(const VNCruisePlan& other)
    : QObject(nullptr), bDefault(other.bDefault), ID(other.ID), Name(other.Name), m_views(other.m_views)
{
}

void VNCruisePlan::getViewsForID()
{
    VNViewTable table;
    QList<VNView*> loaded;
    table.getViewsEx(loaded, ID);
    for (VNView* row : qAsConst(loaded)) {
        auto* view = new VNView(*row);
        view->setParent(this);
        table.getViewChs(view->m_chMap, view->m_nID);
        m_views.append(view);
        delete row;
    }
}
