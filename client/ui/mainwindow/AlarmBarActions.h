#pragma once

#include <QObject>

#include <functional>

class alarm_widget;

// What the docked alarm bar's buttons do to the alarm list and the alarm services: show the
// list's first tab, clear the list, switch the alarm sound and pop-ups, and hide the list's
// tabs of alarm kinds the login device lacks. The list is asked for at each action and may
// not exist yet (it is built when the dock first opens). Owned by the main window, which
// places the dock; GUI thread only.
class AlarmBarActions : public QObject
{
    Q_OBJECT
public:
    // list gives the alarm list, or null while it is not built.
    using ListSource = std::function<alarm_widget*()>;
    AlarmBarActions(ListSource list, QObject* parent);

    // A device login whose device has no I/O or PIR alarms shows no tab for them.
    void hideMissingAlarmKinds();

public slots:
    void showFirstTab();
    void clearList();
    void switchSound(bool on);
    void switchPopups(bool on);

private:
    ListSource m_list;
};
