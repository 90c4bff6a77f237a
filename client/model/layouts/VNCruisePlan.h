#pragma once

#include <QList>
#include <QObject>
#include <QString>

class VNView;

// A tour plan: views shown one after another, each for its own time. The views that
// getViewsForID loads are children of the plan, so they go with it; a copy shares the same
// view objects and owns none of them.
class VNCruisePlan : public QObject
{
    Q_OBJECT
public:
    explicit VNCruisePlan(QObject* parent = nullptr);
    // ID, name, default flag and the same view pointers; no parent.
    VNCruisePlan(const VNCruisePlan& other);
    VNCruisePlan& operator=(const VNCruisePlan&) = delete;

    // Appends the plan's stored views in view-ID order, each with its channels; the list is
    // not cleared first.
    void getViewsForID();

    bool bDefault = false;
    qint64 ID = 0;            // TCruisePlan row ID; 0 until stored
    QString Name;
    QList<VNView*> m_views;   // in showing order
};
