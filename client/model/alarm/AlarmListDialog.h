#pragma once

#include <QList>

#include "EagerAlarm.h"
#include "Widget_DialogBase.h"

class QStandardItemModel;
class QTableView;

// The numbered table of pending urgent alarms, shown in a dialog frame.
class AlarmListDialog : public Widget_DialogBase
{
    Q_OBJECT
public:
    enum Column { kNumber, kAlarmName, kDevName, kTime, kInfo, kColumnCount };

    explicit AlarmListDialog(QWidget* parent = nullptr);

    // One row per alarm, in list order, numbered from 1.
    void toRowItems(const QList<EagerAlarm>& alarms);
    void setColumnWidth();

    QTableView* table() const { return m_pAlarm; }
    QStandardItemModel* model() const { return m_pModel; }

private:
    void Init();

    QTableView* m_pAlarm = nullptr;
    QStandardItemModel* m_pModel = nullptr;
};
