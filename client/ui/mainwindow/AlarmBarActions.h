#pragma once

#include <QObject>

class alarm_widget;

// What the docked alarm bar's buttons do to the alarm list and the alarm services: show the
// list's first tab, clear the list, switch the alarm sound and pop-ups, and hide the list's
// tabs of alarm kinds the login device lacks. Owned by the main window, which places the dock;
// GUI thread only.
class AlarmBarActions : public QObject
{
    Q_OBJECT
public:
    AlarmBarActions(alarm_widget& list, QObject* parent);

    // A device login whose device has no I/O or PIR alarms shows no tab for them.
    void hideMissingAlarmKinds();

public slots:
    void showFirstTab();
    void clearList();
    void switchSound(bool on);
    void switchPopups(bool on);

private:
    alarm_widget& m_list;
};
