#pragma once

#include <QWidget>

class QTabWidget;
class localrecordscheduleWidget;
class vnLocalRecManger;

// The local-record window: the storage tab first, then the schedule tab.
class vnLocalRecordSchedule : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kTextStorageTab = 1149;
    static constexpr int kTextScheduleTab = 1150;

    explicit vnLocalRecordSchedule(QWidget* parent = nullptr);
    ~vnLocalRecordSchedule() override;

    QTabWidget* tabWidget = nullptr;
    vnLocalRecManger* m_pRecManger = nullptr;
    localrecordscheduleWidget* m_pScheduleWidget = nullptr;
};
