#pragma once

#include <QMap>
#include <QObject>
#include <QString>

#include "TreeNameInfo.h"
#include "ViewChInfo.h"

// A saved view: a layout slot with a channel and a stream per window. Tour steps are stored
// as views (with their dwell time and their plan); the view tree's editor uses one as its
// editing buffer. A copy has no parent and no name list.
class VNView : public QObject
{
    Q_OBJECT
public:
    explicit VNView(QObject* parent = nullptr);
    VNView(const VNView& other);
    VNView& operator=(const VNView&) = delete;

    qint64 m_nID = 0;                    // TView row ID; 0 until stored
    QString m_strName;
    int m_nLayoutIndex = 0;              // layout slot as the layout menu reports it
    int m_nTime = 0;                     // seconds on screen in a tour
    qint64 m_nPlanID = -1;               // owning tour plan; -1 for none
    QMap<qint64, ViewChInfo> m_chMap;    // window index to channel
    TreeNameList m_nameList;             // names a new or renamed view must not take
};
