#include "alarm_widget.h"

#include <QHeaderView>
#include <QListWidget>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "alarm_tablemodel.h"

alarm_widget::alarm_widget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("alarm_widget"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pStack = new QStackedWidget(this);
    m_pAlarmTable = new QTableView(m_pStack);
    m_pAlarmTable->setObjectName(QStringLiteral("alarmTable"));
    alarm_tablemodel* alarms = alarm_tablemodel::getATModel();
    m_pAlarmTable->setModel(alarms->model());
    connect(alarms, &alarm_tablemodel::SetTableColumnWidth, this, &alarm_widget::setColumnWidth);
    m_pEventList = new QListWidget(m_pStack);
    m_pEventList->setObjectName(QStringLiteral("eventList"));
    m_pStack->addWidget(m_pAlarmTable);
    m_pStack->addWidget(m_pEventList);
    layout->addWidget(m_pStack);
}

void alarm_widget::setCurrentIndex(int index)
{
    if (index < 0 || index >= m_pStack->count()) return;
    m_pStack->setCurrentIndex(index);
}

int alarm_widget::currentIndex() const
{
    return m_pStack->currentIndex();
}

void alarm_widget::setColumnWidth()
{
    m_pAlarmTable->horizontalHeader()->setStretchLastSection(true);
}

void alarm_widget::SetHideIoAlarm()
{
    m_bIoHidden = true;
}

void alarm_widget::SetHidePirAlarm()
{
    m_bPirHidden = true;
}
